#include "platform/links/shared_library.h"

#include <gtest/gtest.h>

namespace zolt {
namespace {

TEST(SharedLibrary, GivesTheFunctionsOfALibraryItOpens) {
  SharedLibrary libm("libm.so.6", "arithmetic", false);
  using Cos = double (*)(double);
  const auto cos = reinterpret_cast<Cos>(libm.Symbol("cos"));
  ASSERT_NE(cos, nullptr);
  EXPECT_DOUBLE_EQ(cos(0.0), 1.0);
  EXPECT_EQ(libm.Symbol("no_such_function_here"), nullptr);
  EXPECT_EQ(libm.Error(), "");
}

TEST(SharedLibrary, AMissingLibrarySaysWhatNeedsItAndGivesNoFunction) {
  SharedLibrary missing("libzolt-missing.so.9", "the window", false);
  EXPECT_EQ(missing.Symbol("SDL_Init"), nullptr);
  const std::string& error = missing.Error();
  EXPECT_EQ(error.rfind("the window needs libzolt-missing.so.9: ", 0), 0u) << error;
  EXPECT_NE(error.find("libzolt-missing.so.9"), std::string::npos);
}

}  // namespace
}  // namespace zolt

namespace {
zolt::SharedLibrary absent("libzolt-absent.so.3", "the test", false);
}  // namespace

// A function of a library that cannot be opened answers as its library
// would on failure, so that its caller's own error path runs.
ZOLT_FORWARD(absent, int, zolt_test_absent_open, (int flags), (flags), -1)
ZOLT_FORWARD_VOID(absent, zolt_test_absent_close, (int* handle), (handle))

namespace zolt {
namespace {

TEST(SharedLibrary, ForwardersOfAMissingLibraryGiveTheirFailureValue) {
  EXPECT_EQ(zolt_test_absent_open(3), -1);
  int handle = 7;
  zolt_test_absent_close(&handle);
  EXPECT_EQ(handle, 7);
  EXPECT_NE(absent.Error().find("the test needs libzolt-absent.so.3"), std::string::npos) << absent.Error();
}

}  // namespace
}  // namespace zolt
