#include "platform/end_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int endPipe[2] = {-1, -1};
volatile std::sig_atomic_t requests = 0;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool readerMade = false;

// Only async-signal-safe calls here.
extern "C" void onEndSignal(int sig) {
  if (requests > 0) _exit(128 + sig);
  requests = 1;
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = write(endPipe[1], &number, 1);
  errno = saved;
}
}  // namespace

bool EndSignals::catchFromNow() {
  if (endPipe[0] >= 0) return true;
  if (pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    endPipe[0] = endPipe[1] = -1;
    return false;
  }
  requests = 0;
  struct sigaction sa {};
  sa.sa_handler = onEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int s : kSignals) {
    // A signal the caller chose to ignore (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
  return true;
}

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  if (readerMade || !catchFromNow()) return;  // one reader per process
  readerMade = true;
  // What came before this reader existed is still in the pipe: the notifier reports it as soon
  // as the event loop runs.
  notifier_ = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readPipe);
}

EndSignals::~EndSignals() {
  if (!notifier_) return;
  for (const int s : kSignals) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == onEndSignal) std::signal(s, SIG_DFL);
  }
  notifier_->setEnabled(false);
  close(endPipe[0]);
  close(endPipe[1]);
  endPipe[0] = endPipe[1] = -1;
  readerMade = false;
}

void EndSignals::readPipe() {
  unsigned char number = 0;
  bool any = false;
  int last = 0;
  while (read(endPipe[0], &number, 1) == 1) {
    any = true;
    last = number;
  }
  if (!any) return;
  // The handler writes once; the pipe is not read again.
  notifier_->setEnabled(false);
  emit endRequested(last);
}
