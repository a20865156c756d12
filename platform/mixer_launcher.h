#pragma once
// The volume control: an outside mixer program started detached with an argument list (never a
// shell), then looked after by its process id. The fake records starts and plays the processes.
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

class MixerLauncher {
 public:
  virtual ~MixerLauncher() = default;
  // Starts the program; its process id, or 0 when it could not be started.
  virtual qint64 start(const QString& program, const QStringList& arguments) = 0;
  // True while the process with that id still runs.
  virtual bool isRunning(qint64 pid) = 0;
  // Brings its window forward where the desktop allows it.
  enum class Activation { Gone, Raised, RunsUnseen };
  virtual Activation activate(qint64 pid) = 0;

  // The volume control started in this run (0: none yet): the volume command brings it forward
  // rather than starting another.
  qint64 startedPid = 0;
};

class ProcessMixerLauncher : public MixerLauncher {
 public:
  qint64 start(const QString& program, const QStringList& arguments) override;
  bool isRunning(qint64 pid) override;
  // Asks the window manager to activate the process's window (X11 only); RunsUnseen when it has
  // none that the window manager lists, or the desktop is not X11.
  Activation activate(qint64 pid) override;
};
