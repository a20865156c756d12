#include "companions/keyboard/key_map.h"

#include <Qt>

int keyToPanel(int code) {
  // Lower manual: the bottom letter row gives the white keys from C, the row above the black ones;
  // upper manual: the top letter row white keys from F, the digit row the black ones.
  switch (code) {
    case vk::kOem102: return 12;
    case 'A': return 13;
    case 'Z': return 14;
    case 'S': return 15;
    case 'X': return 16;
    case 'C': return 17;
    case 'F': return 18;
    case 'V': return 19;
    case 'G': return 20;
    case 'B': return 21;
    case 'H': return 22;
    case 'N': return 23;
    case 'M': return 24;
    case 'K': return 25;
    case vk::kOemComma: return 26;
    case 'L': return 27;
    case vk::kOemPeriod: return 28;
    case vk::kOemMinus:
    case 'Q': return 29;
    case '2': return 30;
    case 'W': return 31;
    case '3': return 32;
    case 'E': return 33;
    case '4': return 34;
    case 'R': return 35;
    case 'T': return 36;
    case '6': return 37;
    case 'Y': return 38;
    case '7': return 39;
    case 'U': return 40;
    case 'I': return 41;
    case '9': return 42;
    case 'O': return 43;
    case '0': return 44;
    case 'P': return 45;
    case vk::kOem4: return 46;
    case vk::kOem1: return 47;
    default: return -1;
  }
}

namespace {
// evdev key codes of the rows, left to right, as on a US QWERTY board.
int codeOfPlace(int evdev) {
  static constexpr char digits[] = "1234567890";  // evdev 2..11
  static constexpr char top[] = "QWERTYUIOP";     // 16..25
  static constexpr char home[] = "ASDFGHJKL";     // 30..38
  static constexpr char bottom[] = "ZXCVBNM";     // 44..50
  if (evdev >= 2 && evdev <= 11) return digits[evdev - 2];
  if (evdev >= 16 && evdev <= 25) return top[evdev - 16];
  if (evdev >= 30 && evdev <= 38) return home[evdev - 30];
  if (evdev >= 44 && evdev <= 50) return bottom[evdev - 44];
  switch (evdev) {
    case 12: return vk::kOem4;       // right of 0
    case 26: return vk::kOem1;       // right of P
    case 51: return vk::kOemComma;
    case 52: return vk::kOemPeriod;
    case 53: return vk::kOemMinus;   // right of the period key
    case 86: return vk::kOem102;     // left of Z
    default: return 0;
  }
}

int codeOfQtKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  switch (key) {
    case Qt::Key_Comma: return vk::kOemComma;
    case Qt::Key_Period: return vk::kOemPeriod;
    case Qt::Key_Minus: return vk::kOemMinus;
    case Qt::Key_Less: return vk::kOem102;
    case Qt::Key_BracketLeft:
    case Qt::Key_Apostrophe: return vk::kOem4;
    case Qt::Key_Semicolon:
    case Qt::Key_Egrave: return vk::kOem1;
    default: return 0;
  }
}
}  // namespace

int noteKeyCode(uint32_t nativeScanCode, int qtKey, bool scanCodesArePlaces) {
  if (scanCodesArePlaces && nativeScanCode > 8) return codeOfPlace(int(nativeScanCode) - 8);
  return codeOfQtKey(qtKey);
}
