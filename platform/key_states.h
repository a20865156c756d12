#pragma once
// Whether a key of the computer keyboard is held down now, as the window system knows it. An X
// server repeats a held key as a release and a press; Qt marks the pair as a repeat only when the
// press has already reached it with the release, so a release that arrives on its own may still
// belong to a held key. Real: the X server's keymap, asked with a round trip on the xcb platform
// (elsewhere nothing is known down: a release is taken as it comes); fake: answers from a script.
#include <cstdint>

class KeyStates {
 public:
  virtual ~KeyStates() = default;
  // True while the key of this native scan code (the X key code on xcb) is down.
  virtual bool isDown(uint32_t nativeScanCode) const = 0;
};

class WindowSystemKeyStates : public KeyStates {
 public:
  bool isDown(uint32_t nativeScanCode) const override;
};
