// The desktop's end requests: the first is handed on, a second one ends a
// program that did not answer the first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/desktop/close_signals.h"

namespace zolt {
namespace {

// D-134
TEST(CloseSignals, TheFirstIsHandedOnAndASecondEndsAProgramThatHeldOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const int told = fds[1];
    CloseSignals signals([told](int number) {
      const char c = static_cast<char>(number);
      (void)!write(told, &c, 1);
    });
    const char ready = 'r';
    (void)!write(told, &ready, 1);
    // Held: the program never comes back to a wait that would end it.
    for (;;) pause();
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  ASSERT_EQ(c, 'r');
  kill(child, SIGTERM);
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  EXPECT_EQ(c, SIGTERM);  // handed to the callback; the program goes on
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);
  kill(child, SIGINT);
  pid_t ended = 0;
  for (int i = 0; i < 250 && ended == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = waitpid(child, &status, WNOHANG);
  }
  if (ended != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the second request did not end the program";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  close(fds[0]);
}

}  // namespace
}  // namespace zolt
