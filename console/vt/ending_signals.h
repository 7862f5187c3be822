// The signals that end a process, as what must be undone before the end (the terminal's
// settings, a temporary file) sees them. Each handler of such a signal does its work and
// then raises the signal again under the disposition it found, so that the process ends
// as it would have.
#pragma once

#include <signal.h>

namespace tincta::posix {

// Signals from outside that ask the program to end; to the console, Ctrl-Break.
inline constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Signals that end the program at once: raised again under their previous disposition
// (the default, or a sanitizer's report).
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE};
// The other signals whose default action ends the process (the real-time ones too, see
// for_each_terminating_signal): handled only while that default is in force, so that one
// somebody else handles (a profiler's SIGPROF) stays theirs.
inline constexpr int kTerminatingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM,
                                              SIGPROF, SIGXCPU, SIGXFSZ,   SIGPOLL,
                                              SIGSYS,  SIGTRAP, SIGSTKFLT, SIGPWR};
// Above every signal number.
inline constexpr int kMaxSignal = 65;

enum class Taking { kUnlessIgnored, kOnlyDefault };

// Puts `action` in place for `sig` and keeps the disposition found in `previous`; true
// when it did. A signal ignored by whoever started the program (nohup, a background job)
// stays ignored, and with kOnlyDefault one that somebody else handles stays theirs.
inline bool take_signal(int sig, const struct sigaction& action, Taking taking,
                        struct sigaction& previous) {
  if (sig <= 0 || sig >= kMaxSignal) return false;
  struct sigaction found {};
  ::sigaction(sig, nullptr, &found);
  const bool handled = (found.sa_flags & SA_SIGINFO) != 0;
  if (!handled && found.sa_handler == SIG_IGN) return false;
  if (taking == Taking::kOnlyDefault && (handled || found.sa_handler != SIG_DFL)) return false;
  previous = found;
  ::sigaction(sig, &action, nullptr);
  return true;
}

template <class Action>
void for_each_terminating_signal(Action action) {
  for (const int sig : kTerminatingSignals) action(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) action(sig);
}

}  // namespace tincta::posix
