#pragma once
// Which piano key a computer key plays. The table is kept in Windows virtual-key codes, the codes
// the keyboard's layout was drawn up in; the key events are first turned into those codes by the
// key's physical place, so that the two manuals lie where the fingers expect them whatever the
// national layout says the keys are.
#include <cstdint>

namespace vk {
// Letters and digits are their upper-case character codes ('A' = 65, '0' = 48).
constexpr int kOem102 = 226;    // the extra key beside the left Shift
constexpr int kOemComma = 188;
constexpr int kOemPeriod = 190;
constexpr int kOemMinus = 189;  // right of the period key on the layout the map follows
constexpr int kOem4 = 219;      // right of 0
constexpr int kOem1 = 186;      // right of P
}  // namespace vk

// Panel 12..47 played by virtual-key code `vk`, or -1 for a key that plays nothing.
int keyToPanel(int vk);

// The virtual-key code of a key event for the map above. With `scanCodesArePlaces` (X11 and
// Wayland, where a native scan code is the evdev code + 8) the key's physical place decides, as on
// a US QWERTY board; otherwise (no scan code, as on the offscreen platform) its Qt key code does.
// 0 for a key that has no code here.
int noteKeyCode(uint32_t nativeScanCode, int qtKey, bool scanCodesArePlaces);
