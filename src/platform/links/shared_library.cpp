/*
 * Opens the library once, at the first call of Symbol or Error from any thread; a failure is kept
 * and not tried again.
 */
#include "platform/links/shared_library.h"

#include <dlfcn.h>

#include <iostream>

namespace zolt {

void SharedLibrary::Open() {
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (handle_) return;
  const char* why = dlerror();
  error_ = std::string(use_) + " needs " + soname_ + ": " + (why ? why : "it cannot be opened");
  if (say_missing_) std::cerr << "zolt: " << error_ << "\n";
}

void* SharedLibrary::Symbol(const char* name) {
  std::call_once(once_, [this] { Open(); });
  return handle_ ? dlsym(handle_, name) : nullptr;
}

const std::string& SharedLibrary::Error() {
  std::call_once(once_, [this] { Open(); });
  return error_;
}

}  // namespace zolt
