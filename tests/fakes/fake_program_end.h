#pragma once
// The scriptable fake of platform/program_end.h, for tests and benchmarks.
#include "platform/program_end.h"

class FakeProgramEnd : public ProgramEnd {
 public:
  int calls = 0;
  int lastCode = 0;
  void end(int code = 0) override { ++calls; lastCode = code; }
};
