#pragma once
// The desktop's requests to end the program (SIGTERM, SIGINT, SIGHUP; start/end_requests.h), read
// on the event loop: each asks for the orderly end once.
//
// The catching starts before anything else of the process is made: the launcher catches them as
// its first step and hands its pipe on through the process start (start/process_start.h); without
// the launcher (the tests) catchFromNow does it. A request that comes while the program still
// starts waits in the pipe and is answered once the event loop runs, with the same orderly end as
// later.
#include <QObject>

class EndRequests;
class QSocketNotifier;

class EndSignals : public QObject {
  Q_OBJECT
 public:
  // The launcher's catch when the process has one, else the signals caught from now on, into the
  // pipe; needs nothing of Qt. False without a pipe (the signals keep their default action).
  static bool catchFromNow();
  // Reads what was caught (since catchFromNow, which it calls when nothing was caught yet) for the
  // life of the object; without a pipe it leaves the signals alone.
  explicit EndSignals(QObject* parent = nullptr);
  ~EndSignals() override;  // the signals go back to their default action, the pipe is closed
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  bool active() const { return notifier_ != nullptr; }

 signals:
  // Once, on the event loop, for the first request (`signal` is its number).
  void endRequested(int signal);

 private:
  void readPipe();
  EndRequests* requests_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
};
