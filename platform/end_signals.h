#pragma once
// The desktop's requests to end the program: SIGTERM (a logout, a shutdown), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal went away). The handler only writes the signal's number to a
// pipe; the event loop reads it and asks for the orderly end, so nothing runs inside the handler.
// A second request while the first is being answered ends the process at once: the user (or the
// session) who asks twice does not wait for a stuck end.
//
// The catching starts before anything else of the process is made (catchFromNow, the first thing
// in main): a request that comes while the program still starts waits in the pipe and is
// answered once the event loop runs, with the same orderly end as later.
#include <QObject>

class QSocketNotifier;

class EndSignals : public QObject {
  Q_OBJECT
 public:
  // Catches the three signals from now on, into the pipe; needs nothing of Qt. False without a
  // pipe (the signals keep their default action). Once per process; later calls only answer.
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
  QSocketNotifier* notifier_ = nullptr;
};
