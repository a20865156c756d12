#pragma once
// The scriptable fake of platform/key_states.h, for tests and benchmarks: a key is down while its
// scan code is listed.
#include <set>

#include "platform/key_states.h"

class FakeKeyStates : public KeyStates {
 public:
  std::set<uint32_t> down;
  bool isDown(uint32_t nativeScanCode) const override { return down.count(nativeScanCode) > 0; }
};
