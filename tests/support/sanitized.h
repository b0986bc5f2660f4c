// Whether this is an AddressSanitizer build, in which some measurements
// and some libraries' behaviour (their memory kept until exit) mean nothing.
#pragma once

namespace zolt {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace zolt
