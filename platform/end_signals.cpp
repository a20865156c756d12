#include "platform/end_signals.h"

#include <QSocketNotifier>
#include <unistd.h>

#include "start/end_requests.h"
#include "start/process_start.h"

namespace {
bool readerMade = false;

EndRequests* caught() {
  // The launcher's catch is the one in force: its handler writes to its pipe.
  if (ProcessStart* start = processStart())
    if (EndRequests* requests = start->endRequests()) return requests;
  return catchEndRequestsFromNow();
}
}  // namespace

bool EndSignals::catchFromNow() { return caught() != nullptr; }

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  if (readerMade) return;  // one reader per process
  requests_ = caught();
  if (!requests_) return;
  readerMade = true;
  // What came before this reader existed is still in the pipe: the notifier reports it as soon
  // as the event loop runs.
  notifier_ = new QSocketNotifier(requests_->pipeToRead(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readPipe);
}

EndSignals::~EndSignals() {
  if (!notifier_) return;
  notifier_->setEnabled(false);
  requests_->stopCatching();
  readerMade = false;
}

void EndSignals::readPipe() {
  unsigned char number = 0;
  bool any = false;
  int last = 0;
  while (read(requests_->pipeToRead(), &number, 1) == 1) {
    any = true;
    last = number;
  }
  if (!any) return;
  // The handler writes once; the pipe is not read again.
  notifier_->setEnabled(false);
  emit endRequested(last);
}
