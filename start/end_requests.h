#pragma once
// The desktop's requests to end the program: SIGTERM (a logout, a shutdown), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal went away), caught into a pipe that the program's event loop
// reads (platform/end_signals.h), so that nothing runs inside the handler. A second request while
// the first is being answered ends the process at once: the user (or the session) who asks twice
// does not wait for a stuck end. Without the toolkit: the launcher catches them before it does
// anything else, and the program reads the launcher's pipe.
class EndRequests {
 public:
  // Read end of the pipe; each request writes its signal's number there once.
  virtual int pipeToRead() const = 0;
  // The signals caught here go back to their default action, and the pipe is closed.
  virtual void stopCatching() = 0;

 protected:
  ~EndRequests() = default;
};

// Catches the three signals from now on, into the pipe. A signal the process was started to ignore
// (nohup) stays ignored. Null without a pipe (the signals keep their default action). Once per
// process: a later call gives the same catch, until stopCatching().
EndRequests* catchEndRequestsFromNow();
