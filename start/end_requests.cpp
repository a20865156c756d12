/*
 * The signal handler and the event loop meet in one process-wide pipe: the handler writes the
 * signal's number, the loop reads it. The pipe's descriptors double as the state, -1 meaning that
 * nothing is caught, so catching again after stopCatching() opens a new pipe.
 */
#include "start/end_requests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int endPipe[2] = {-1, -1};
volatile std::sig_atomic_t requests = 0;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls here.
extern "C" void onEndSignal(int sig) {
  // A second request by SIGTERM (15), for example, ends the process with status 143.
  if (requests > 0) _exit(128 + sig);
  requests = 1;
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = write(endPipe[1], &number, 1);
  errno = saved;
}

class PipedEndRequests final : public EndRequests {
 public:
  int pipeToRead() const override { return endPipe[0]; }
  void stopCatching() override {
    // Handlers go first, so that no later signal writes to a closed descriptor; one replaced
    // elsewhere since is left alone.
    for (const int s : kSignals) {
      struct sigaction now {};
      if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == onEndSignal) std::signal(s, SIG_DFL);
    }
    close(endPipe[0]);
    close(endPipe[1]);
    endPipe[0] = endPipe[1] = -1;
  }
};
PipedEndRequests theRequests;
}  // namespace

EndRequests* catchEndRequestsFromNow() {
  if (endPipe[0] >= 0) return &theRequests;
  if (pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    endPipe[0] = endPipe[1] = -1;
    return nullptr;
  }
  requests = 0;
  struct sigaction sa {};
  sa.sa_handler = onEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int s : kSignals) {
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
  return &theRequests;
}
