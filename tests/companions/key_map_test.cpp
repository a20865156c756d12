// The computer-key map: which piano key each key plays, by code and by the key's place.
#include <gtest/gtest.h>

#include <Qt>
#include <map>
#include <vector>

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

// Every place of a US QWERTY board, by its evdev code, with the piano key it plays written out by
// row; every other code plays nothing, whatever key the layout names there.
TEST(KeyMap, EveryPlaceOnTheBoardPlaysItsOwnKeyAndNoOtherPlacePlaysOne) {
  struct Row {
    const char* what;
    int firstPlace;
    std::vector<int> panels;  // left to right from the first place; -1 where no piano key lies
  };
  const Row rows[] = {
      {"digits 1 to 0 and the key right of 0", 2, {-1, 30, 32, 34, -1, 37, 39, -1, 42, 44, 46}},
      {"top letters Q to P and the key right of P", 16, {29, 31, 33, 35, 36, 38, 40, 41, 43, 45, 47}},
      {"home letters A to L", 30, {13, 15, -1, 18, 20, 22, -1, 25, 27}},
      {"bottom letters Z to M, comma, period and the key right of it", 44, {14, 16, 17, 19, 21, 23, 24, 26, 28, 29}},
      {"the extra key beside the left Shift", 86, {12}},
  };
  std::map<int, int> panelOfPlace;
  std::map<int, const char*> rowOfPlace;
  for (const Row& r : rows)
    for (size_t i = 0; i < r.panels.size(); ++i) {
      rowOfPlace[r.firstPlace + int(i)] = r.what;
      if (r.panels[i] >= 0) panelOfPlace[r.firstPlace + int(i)] = r.panels[i];
    }
  ASSERT_EQ(panelOfPlace.size(), 37u);
  for (int evdev = 1; evdev <= 255 - 8; ++evdev) {
    const int expected = panelOfPlace.contains(evdev) ? panelOfPlace[evdev] : -1;
    for (const int qtKey : {int(Qt::Key_A), int(Qt::Key_D), int(Qt::Key_Space), 0})
      EXPECT_EQ(keyToPanel(noteKeyCode(uint32_t(evdev + 8), qtKey, true)), expected)
          << "evdev " << evdev << ", " << (rowOfPlace.contains(evdev) ? rowOfPlace[evdev] : "in no row") << ", Qt key "
          << qtKey;
  }
}

// Without places, every Latin-1 key Qt names: letters and digits play by their own names, the
// punctuation keys by the places they stand on in the layouts they come from; no other key plays.
TEST(KeyMap, WithoutPlacesEveryLatinKeyPlaysByItsNameAndNoOtherKeyPlays) {
  std::map<int, int> panelOfKey = {
      {Qt::Key_A, 13},          {Qt::Key_Z, 14},         {Qt::Key_S, 15},      {Qt::Key_X, 16},
      {Qt::Key_C, 17},          {Qt::Key_F, 18},         {Qt::Key_V, 19},      {Qt::Key_G, 20},
      {Qt::Key_B, 21},          {Qt::Key_H, 22},         {Qt::Key_N, 23},      {Qt::Key_M, 24},
      {Qt::Key_K, 25},          {Qt::Key_L, 27},         {Qt::Key_Q, 29},      {Qt::Key_W, 31},
      {Qt::Key_E, 33},          {Qt::Key_R, 35},         {Qt::Key_T, 36},      {Qt::Key_Y, 38},
      {Qt::Key_U, 40},          {Qt::Key_I, 41},         {Qt::Key_O, 43},      {Qt::Key_P, 45},
      {Qt::Key_2, 30},          {Qt::Key_3, 32},         {Qt::Key_4, 34},      {Qt::Key_6, 37},
      {Qt::Key_7, 39},          {Qt::Key_9, 42},         {Qt::Key_0, 44},      {Qt::Key_Less, 12},
      {Qt::Key_Comma, 26},      {Qt::Key_Period, 28},    {Qt::Key_Minus, 29},  {Qt::Key_BracketLeft, 46},
      {Qt::Key_Apostrophe, 46}, {Qt::Key_Semicolon, 47}, {Qt::Key_Egrave, 47},
  };
  for (int qtKey = 0; qtKey <= 0xFF; ++qtKey) {
    const int expected = panelOfKey.contains(qtKey) ? panelOfKey[qtKey] : -1;
    EXPECT_EQ(keyToPanel(noteKeyCode(0, qtKey, true)), expected) << "Qt key " << qtKey;
    EXPECT_EQ(keyToPanel(noteKeyCode(8, qtKey, true)), expected) << "Qt key " << qtKey << ", scan code 8";
    EXPECT_EQ(keyToPanel(noteKeyCode(38, qtKey, false)), expected) << "Qt key " << qtKey << ", not a place";
  }
}

}  // namespace
