#pragma once
// The scriptable fake of platform/mixer_launcher.h, for tests and benchmarks.
#include "platform/mixer_launcher.h"

class FakeMixerLauncher : public MixerLauncher {
 public:
  struct Start {
    QString program;
    QStringList arguments;
  };
  std::vector<Start> starts;
  std::set<qint64> running;  // ids the fake treats as alive; tests erase one to "close" it
  bool fail = false;         // the next starts fail
  qint64 nextPid = 1000;
  int activations = 0;
  qint64 start(const QString& program, const QStringList& arguments) override {
    starts.push_back({program, arguments});
    if (fail) return 0;
    running.insert(nextPid);
    return nextPid++;
  }
  bool isRunning(qint64 pid) override { return running.count(pid) > 0; }
  bool windowSeen = true;  // the window manager lists the running mixer's window
  Activation activate(qint64 pid) override {
    if (!isRunning(pid)) return Activation::Gone;
    ++activations;
    return windowSeen ? Activation::Raised : Activation::RunsUnseen;
  }
};
