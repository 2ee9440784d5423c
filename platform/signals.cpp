#include "platform/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::array<int, 8> guarded_signals = {SIGINT,  SIGTERM, SIGHUP, SIGSEGV,
                                                SIGBUS,  SIGFPE,  SIGILL, SIGABRT};

// What the handler needs, set up before the handlers are installed. A signal
// handler can reach nothing else, so this one record is the module's state.
struct Guard {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  bool have_modes = false;
  termios modes{};
  std::array<char, 256> reset{};
  volatile sig_atomic_t reset_length = 0;
  std::array<bool, guarded_signals.size()> installed{};
  std::array<struct sigaction, guarded_signals.size()> previous{};
};
Guard guard;

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

void restore_terminal() {
  if (!guard.active) return;
  guard.active = 0;
  const char* p = guard.reset.data();
  ssize_t left = guard.reset_length;
  while (left > 0) {
    ssize_t n = write(guard.fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  if (guard.have_modes) tcsetattr(guard.fd, TCSANOW, &guard.modes);
}

void on_signal(int sig, siginfo_t* info, void*) {
  int saved_errno = errno;
  restore_terminal();
  for (size_t i = 0; i < guarded_signals.size(); ++i) {
    if (guarded_signals[i] == sig && guard.installed[i]) {
      sigaction(sig, &guard.previous[i], nullptr);
      guard.installed[i] = false;
    }
  }
  // A real fault happens again when the handler returns; a sent signal does
  // not, so it is raised again (pending until this handler returns).
  bool sent = info == nullptr || info->si_code <= 0;
  if (!is_fault(sig) || sent) raise(sig);
  errno = saved_errno;
}

}  // namespace

void guard_terminal(int fd) {
  if (guard.active) return;
  guard.fd = fd;
  guard.have_modes = tcgetattr(fd, &guard.modes) == 0;
  guard.active = 1;
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : guarded_signals) sigaddset(&action.sa_mask, sig);
  for (size_t i = 0; i < guarded_signals.size(); ++i) {
    int sig = guarded_signals[i];
    if (guard.installed[i] || sigaction(sig, nullptr, &guard.previous[i]) != 0) continue;
    // A signal the process was told to ignore stays ignored.
    if (!(guard.previous[i].sa_flags & SA_SIGINFO) && guard.previous[i].sa_handler == SIG_IGN) continue;
    guard.installed[i] = sigaction(sig, &action, nullptr) == 0;
  }
}

void set_terminal_reset_text(std::string_view text) {
  guard.reset_length = 0;
  size_t n = text.size() < guard.reset.size() ? text.size() : guard.reset.size() - 1;
  std::memcpy(guard.reset.data(), text.data(), n);
  guard.reset_length = static_cast<sig_atomic_t>(n);
}

void release_terminal_guard() {
  guard.active = 0;
  for (size_t i = 0; i < guarded_signals.size(); ++i) {
    if (guard.installed[i]) sigaction(guarded_signals[i], &guard.previous[i], nullptr);
    guard.installed[i] = false;
  }
}
