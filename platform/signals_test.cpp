/*
 * Checks the terminal guard by letting real signals strike child processes. Each child guards the
 * write end of a pipe in place of a terminal, and the parent collects the bytes written there and
 * then the child's wait status. A guarded signal must do both things: write the reset text and
 * still end the child.
 */
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct ChildEnd {
  std::string written;  // what the child's guard wrote to the "terminal"
  int status = 0;
};

// Runs `body` in a child process whose guarded "terminal" is a pipe.
ChildEnd run_guarded_child(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // A pipe has no terminal modes to save, so the handler only writes the reset text here.
    guard_terminal(fds[1]);
    set_terminal_reset_text("RESET");
    body();
    // Leaves without running the exit handlers and output buffers that fork copied from the test
    // program.
    _exit(0);
  }
  // The read loop below ends only when every write end is closed, the parent's own included.
  close(fds[1]);
  ChildEnd end;
  char buffer[64];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) end.written.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, &end.status, 0);
  return end;
}

TEST(Signals, SentSignalRestoresTheTerminalThenEndsTheProcess) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    ChildEnd end = run_guarded_child([sig] { raise(sig); });
    EXPECT_EQ(end.written, "RESET") << sig;
    ASSERT_TRUE(WIFSIGNALED(end.status)) << sig;
    EXPECT_EQ(WTERMSIG(end.status), sig);
  }
}

TEST(Signals, AbortRestoresTheTerminal) {
  ChildEnd end = run_guarded_child([] { std::abort(); });
  EXPECT_EQ(end.written, "RESET");
  ASSERT_TRUE(WIFSIGNALED(end.status));
  EXPECT_EQ(WTERMSIG(end.status), SIGABRT);
}

TEST(Signals, RealFaultRestoresTheTerminalAndStillEndsTheProcess) {
  ChildEnd end = run_guarded_child([] {
    // Storing into a page without access rights is a true fault: it happens again once the handler
    // has put the earlier action back and returned.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  });
  EXPECT_EQ(end.written, "RESET");
  // Killed by the fault, or ended by a sanitizer's own fault handler.
  EXPECT_FALSE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
}

TEST(Signals, ReleasedGuardLeavesSignalsAlone) {
  ChildEnd end = run_guarded_child([] {
    release_terminal_guard();
    raise(SIGTERM);
  });
  EXPECT_EQ(end.written, "");
  ASSERT_TRUE(WIFSIGNALED(end.status));
  EXPECT_EQ(WTERMSIG(end.status), SIGTERM);
}

TEST(Signals, IgnoredSignalStaysIgnored) {
  ChildEnd end = run_guarded_child([] {
    // The helper has already set the guard, and guard_terminal returns at once while one is
    // active, so it is released first.
    release_terminal_guard();
    signal(SIGHUP, SIG_IGN);
    guard_terminal(STDERR_FILENO);
    // The guard left the ignored signal alone, so raise returns and the child reaches its
    // _exit(0).
    raise(SIGHUP);
  });
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
}

}  // namespace
