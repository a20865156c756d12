#pragma once
// The end of the process. Real: quits the Qt event loop; fake: records that the end was asked for,
// so that tests can drive every path that ends the program.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  virtual void end(int code = 0) = 0;
};

class QtProgramEnd : public ProgramEnd {
 public:
  void end(int code = 0) override;
};
