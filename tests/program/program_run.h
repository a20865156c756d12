#pragma once
// The whole program as a test runs it: in-memory settings of a user who has run it before, fake
// message boxes, program end and instance lock, and the program object joining every real part.
#include <memory>

#include "app/techmod2.h"
#include "program/program.h"
#include "support/test_env.h"

struct WholeProgram {
  Techmod2 tm;
  FakeProgramEnd* end = nullptr;
  std::unique_ptr<Program> program;

  WholeProgram() {
    tm.settings = std::make_unique<MemorySettingsStore>();
    tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
    end = qvtest::installFake<FakeProgramEnd>(tm.programEnd);
    tm.instanceLock = std::make_unique<FakeInstanceLock>();
    tm.SaveSetting("UserDef", "Language", "EN");
    tm.SaveSetting("Linked", "MID", "-1");
    tm.SaveSetting("UserDef", "ShowTips", "0");
    program = std::make_unique<Program>(tm);
  }
  void start(const QStringList& args) { program->start(args); }
};
