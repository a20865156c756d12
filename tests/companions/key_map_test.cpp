// The computer-key map: which piano key each key plays, by code and by the key's place.
#include <gtest/gtest.h>

#include <Qt>

#include "companions/keyboard/key_map.h"

namespace {

TEST(KeyMap, EveryMappedKeyAndTheGapsBetweenThem) {
  const struct {
    int code, panel;
  } cases[] = {{vk::kOem102, 12}, {'A', 13}, {'Z', 14}, {'S', 15}, {'X', 16}, {'C', 17}, {'F', 18}, {'V', 19},
               {'G', 20},         {'B', 21}, {'H', 22}, {'N', 23}, {'M', 24}, {'K', 25}, {vk::kOemComma, 26},
               {'L', 27},         {vk::kOemPeriod, 28}, {vk::kOemMinus, 29}, {'Q', 29}, {'2', 30}, {'W', 31},
               {'3', 32},         {'E', 33}, {'4', 34}, {'R', 35}, {'T', 36}, {'6', 37}, {'Y', 38}, {'7', 39},
               {'U', 40},         {'I', 41}, {'9', 42}, {'O', 43}, {'0', 44}, {'P', 45}, {vk::kOem4, 46},
               {vk::kOem1, 47},
               // No black key lies there: D, J, 1, 5 and 8 play nothing; nor do other keys.
               {'D', -1}, {'J', -1}, {'1', -1}, {'5', -1}, {'8', -1}, {' ', -1}, {0, -1}, {13, -1}};
  int mapped = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(keyToPanel(c.code), c.panel) << c.code;
    mapped += c.panel >= 0;
  }
  EXPECT_EQ(mapped, 37);
}

TEST(KeyMap, ScanCodesGiveThePlaceWhateverTheLayoutCallsTheKey) {
  // X11 scan codes are evdev codes + 8; the Qt key a French board reports for the key left of S
  // is Q, but its place is A's.
  const struct {
    uint32_t evdev;
    int qtKey;
    int panel;
  } cases[] = {{30, Qt::Key_Q, 13},          // the key right of Caps Lock: A's place, C sharp
               {16, Qt::Key_A, 29},          // the top row's first letter: Q's place, F
               {44, Qt::Key_W, 14},          // the bottom row's first letter: Z's place
               {86, Qt::Key_Less, 12},       // the extra key beside the left Shift
               {51, Qt::Key_Semicolon, 26},  // comma's place
               {52, Qt::Key_Colon, 28},      // period's place
               {53, Qt::Key_Minus, 29},      // right of the period key
               {12, Qt::Key_Apostrophe, 46}, // right of 0
               {26, Qt::Key_Egrave, 47},     // right of P
               {2, Qt::Key_Ampersand, -1},   // the digit 1 plays nothing
               {3, Qt::Key_Eacute, 30},      // the digit 2's place
               {32, Qt::Key_D, -1},
               {105, Qt::Key_Left, -1}};
  for (const auto& c : cases) EXPECT_EQ(keyToPanel(noteKeyCode(c.evdev + 8, c.qtKey, true)), c.panel) << c.evdev;
}

TEST(KeyMap, WithoutScanCodesTheQtKeyDecides) {
  const struct {
    int qtKey, panel;
  } cases[] = {{Qt::Key_A, 13}, {Qt::Key_Q, 29},     {Qt::Key_Minus, 29}, {Qt::Key_Comma, 26},
               {Qt::Key_Period, 28}, {Qt::Key_Less, 12}, {Qt::Key_BracketLeft, 46}, {Qt::Key_Semicolon, 47},
               {Qt::Key_0, 44}, {Qt::Key_1, -1},     {Qt::Key_Up, -1},    {Qt::Key_Space, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(keyToPanel(noteKeyCode(0, c.qtKey, true)), c.panel) << c.qtKey;      // no scan code at all
    EXPECT_EQ(keyToPanel(noteKeyCode(38, c.qtKey, false)), c.panel) << c.qtKey;      // not a place
  }
}

}  // namespace
