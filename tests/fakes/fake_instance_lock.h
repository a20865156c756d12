#pragma once
// The scriptable fake of platform/instance_lock.h, for tests and benchmarks.
#include "platform/instance_lock.h"

class FakeInstanceLock : public InstanceLock {
 public:
  bool other = false;
  bool anotherInstanceRunning() override { return other; }
};
