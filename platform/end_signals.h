#pragma once
// The desktop's requests to end the program: SIGTERM (a logout, a shutdown), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal went away). The handler only writes the signal's number to a
// pipe; the event loop reads it and asks for the orderly end, so nothing runs inside the handler.
// A second request while the first is being answered ends the process at once: the user (or the
// session) who asks twice does not wait for a stuck end.
#include <QObject>

class QSocketNotifier;

class EndSignals : public QObject {
  Q_OBJECT
 public:
  // Takes over the three signals for the life of the object; without a pipe it leaves them alone.
  explicit EndSignals(QObject* parent = nullptr);
  ~EndSignals() override;  // the signals go back to their default action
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
