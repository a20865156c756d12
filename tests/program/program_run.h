#pragma once
// The whole program as a test runs it: in-memory settings of a user who has run it before, fake
// message boxes, program end and instance lock, and the real wiring of every part.
#include <memory>

#include "program/startup.h"
#include "app/techmod2.h"
#include "support/test_env.h"

struct WholeProgram {
  Techmod2 tm;
  StartupHooks hooks;
  FakeProgramEnd* end = nullptr;

  WholeProgram() {
    tm.settings = std::make_unique<MemorySettingsStore>();
    tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
    end = qvtest::installFake<FakeProgramEnd>(tm.programEnd);
    tm.instanceLock = std::make_unique<FakeInstanceLock>();
    tm.SaveSetting("UserDef", "Language", "EN");
    tm.SaveSetting("Linked", "MID", "-1");
    tm.SaveSetting("UserDef", "ShowTips", "0");
    Wire_Startup_Hooks(tm, hooks);
  }
  ~WholeProgram() { Release_Windows(); }
};
