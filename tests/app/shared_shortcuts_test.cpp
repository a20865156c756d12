// The shared shortcut keys: every key of the table sent to every window that passes keys on,
// checked against the commands that ran and whether the key went any further.
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/shortcuts/shared_shortcuts.h"
#include "app/shortcuts/shortcut_commands.h"
#include "app/shortcuts/shortcut_keys_qt.h"

namespace {

// The player as a shortcut sees it. The defaults describe an idle player with nothing loaded, Play
// enabled and tooltips on; the table names only what differs. The flag playing also stands for a
// paused song, since it answers playingOrPaused.
struct PlayerState {
  bool file = false, song = false, playOn = true, playing = false;
  bool playlist = false, keyboard = false, panel = false, tooltips = true, busy = false;
};

// Stands in for the program behind the shortcuts: questions are answered from s, and commands do
// nothing but add a text to calls, in the order they ran. No command changes s, so a play does not
// make playing true; a test has to set that itself.
struct Recorder : ShortcutCommands {
  PlayerState s;
  QStringList calls;
  bool busy() const override { return s.busy; }
  bool fileLoaded() const override { return s.file; }
  bool songLoaded() const override { return s.song; }
  bool playEnabled() const override { return s.playOn; }
  bool playingOrPaused() const override { return s.playing; }
  bool playlistShown() const override { return s.playlist; }
  bool keyboardShown() const override { return s.keyboard; }
  bool trackPanelShown() const override { return s.panel; }
  bool tooltipsOn() const override { return s.tooltips; }
  void play() override { calls << "play"; }
  void pause() override { calls << "pause"; }
  void stop() override { calls << "stop"; }
  void openFile() override { calls << "open"; }
  void volumeControl() override { calls << "volume"; }
  void focusPlaylist() override { calls << "focus playlist"; }
  // The table expects this exact word, so changing it here means changing it in the rows too.
  void focusOffscreenButton() override { calls << "trucco"; }
  // The key name is Qt's portable text, the same in any system language. Page Up therefore reads
  // "alt PgUp" in the table.
  void altFunction(int key) override { calls << "alt " + QKeySequence(key).toString(); }
  // Both arguments are folded into one number: n of 1 with plusTwelve gives "row 13", and so does
  // n of 13 without it.
  void selectTrackRow(int n, bool plusTwelve) override { calls << QStringLiteral("row %1").arg(n + (plusTwelve ? 12 : 0)); }
  void showHelp(int topic) override { calls << QStringLiteral("help %1").arg(topic); }
  void chooseLanguage() override { calls << "language"; }
  void refreshMainTooltips() override { calls << "main tooltips"; }
  void closeWindow() override { calls << "close"; }
  void captionsAgain() override { calls << "captions"; }
  void applyPick() override { calls << "pick"; }
};

// The order is a contract: the window names below and the seven expected texts of a table row are
// found by the same index. A window added or moved here must be added or moved in both.
constexpr ShortcutWindow kWindows[] = {ShortcutWindow::Main,   ShortcutWindow::Playlist, ShortcutWindow::Keyboard,
                                       ShortcutWindow::Lyrics, ShortcutWindow::Picker,   ShortcutWindow::AboutBox,
                                       ShortcutWindow::SaveSong};
const char* const kWindowNames[] = {"main", "playlist", "keyboard", "lyrics", "picker", "about", "save-song"};

// Short names to keep the table rows readable; they combine with |, so S | C means Shift and Ctrl
// held together.
constexpr int S = kShiftMask, C = kCtrlMask, A = kAltMask;

// Builds a first press, not a repeat. typed is the character the key produces, with 0 for none, so
// a Space row has to pass the blank itself.
ShortcutKey press(int key, int mask = 0, char16_t typed = 0) {
  ShortcutKey k;
  k.key = key;
  k.mask = mask;
  k.typed = typed;
  return k;
}
// A release carries no typed character, which is also how shortcutKeyOf reads one from Qt.
ShortcutKey release(int key, int mask = 0) {
  ShortcutKey k = press(key, mask);
  k.phase = ShortcutKey::Phase::Release;
  return k;
}
// Marks a copy as coming from a held key. It takes a press or a release, since both can repeat.
ShortcutKey repeated(ShortcutKey k) {
  k.autoRepeat = true;
  return k;
}

// What one window does with the key: the commands that ran ("" for none, "|" between them), and
// "*" in front when the key goes no further.
struct Case {
  const char* what;
  ShortcutKey key;
  PlayerState state;
  // Found by the index of the window in kWindows. A text left out would be null and compare as "",
  // which claims that nothing ran and the key went on, so write all seven.
  const char* expected[7];  // main, playlist, keyboard, lyrics, picker, about box, save-song
};

// Starts from the defaults, then sets the members in on and clears those in off. As off is applied
// last, it wins for a member named in both. Only playOn and tooltips start as true, so off is of
// use for these two.
PlayerState with(std::initializer_list<bool PlayerState::*> on, std::initializer_list<bool PlayerState::*> off = {}) {
  PlayerState s;
  for (auto f : on) s.*f = true;
  for (auto f : off) s.*f = false;
  return s;
}
using P = PlayerState;

// To read a row: "*play|trucco" means that play ran, then focusOffscreenButton, and the key went
// no further. "pause" without the star ran the command and still let the key through, and "*"
// alone swallowed the key with nothing run, as busy or held keys often do. The same key can differ
// by window: Alt+P acts on the press in six windows' terms except that the about box waits for the
// release. Held Alt+Right and Alt+PgUp go on acting, while a held Alt+P does not.
const Case kCases[] = {
    // Space
    {"Space, a medium loaded, Play enabled", press(Qt::Key_Space, 0, u' '), with({&P::file}),
     {"*play|trucco", "*play|trucco", "*play", "*play|trucco", "*play|trucco", "", ""}},
    {"Space, a song playing, keyboard shown", press(Qt::Key_Space, 0, u' '), with({&P::file, &P::song, &P::playing, &P::keyboard}, {&P::playOn}),
     {"*pause", "*pause|trucco", "*pause", "*pause|trucco", "*pause|trucco", "*pause", "pause"}},
    {"Ctrl+Space, a song loaded", press(Qt::Key_Space, C), with({&P::file, &P::song}),
     {"*play|trucco", "*play|trucco", "*play", "*play|trucco", "*play|trucco", "", ""}},
    {"Space, nothing loaded", press(Qt::Key_Space, 0, u' '), P{}, {"", "", "", "", "", "", ""}},
    {"Alt+Space, nothing loaded", press(Qt::Key_Space, A), P{},
     {"*alt Space", "alt Space", "*alt Space", "*alt Space", "*alt Space", "", ""}},
    // Esc
    {"Esc while a song plays", press(Qt::Key_Escape), with({&P::file, &P::song, &P::playing}),
     {"*stop", "*stop", "*stop", "*stop", "*stop", "*stop", "*stop"}},
    {"Esc, a medium that is no song plays", press(Qt::Key_Escape), with({&P::file, &P::playing}),
     {"*stop", "*stop", "*stop", "*stop", "*stop", "*stop", ""}},
    {"Esc while stopped", press(Qt::Key_Escape), with({&P::file, &P::song}), {"*", "*", "*", "*", "*", "*", "*"}},
    {"Esc, nothing loaded", press(Qt::Key_Escape), P{}, {"", "", "", "", "", "", ""}},
    // The volume control
    {"Shift pressed while Ctrl is held", press(Qt::Key_Shift, S | C), P{},
     {"*volume", "*volume", "*volume", "*volume", "*volume", "*volume", "*volume"}},
    {"Ctrl pressed while Shift is held", press(Qt::Key_Control, S | C), with({&P::playlist}),
     {"*focus playlist", "*focus playlist", "*focus playlist", "", "", "", ""}},
    // Shift+Alt
    {"Shift+Alt+O", press(Qt::Key_O, S | A), P{}, {"*open", "*open", "*open", "*open", "*open", "", ""}},
    {"Shift+Alt+F4 opens, it does not close", press(Qt::Key_F4, S | A), P{},
     {"*open", "*open", "*open", "*open", "*open", "", ""}},
    {"Shift then Alt alone", press(Qt::Key_Alt, S | A), P{}, {"", "", "", "", "", "", ""}},
    // Ctrl
    {"the Ctrl key, playlist shown", press(Qt::Key_Control, C), with({&P::playlist}),
     {"*focus playlist", "*focus playlist", "*focus playlist", "", "", "", ""}},
    {"the Ctrl key, playlist closed", press(Qt::Key_Control, C), P{}, {"", "", "", "", "", "", ""}},
    // Alt
    {"Alt+P pressed", press(Qt::Key_P, A), P{}, {"*alt P", "alt P", "*alt P", "*alt P", "*alt P", "", ""}},
    {"Alt+P released", release(Qt::Key_P, A), P{}, {"", "", "", "", "", "*alt P", ""}},
    {"the Alt key", press(Qt::Key_Alt, A), P{}, {"*", "", "*", "*", "*", "", ""}},
    {"Alt+Home with a song loaded", press(Qt::Key_Home, A), with({&P::file, &P::panel}),
     {"*alt Home", "alt Home", "*alt Home", "*alt Home", "*alt Home", "", ""}},
    // Alt+F4
    {"Alt+F4", press(Qt::Key_F4, A), P{}, {"*close", "*close", "*close", "*close", "*alt F4", "*close", "*close"}},
    // Help and the function keys, track panel shut
    {"F1, panel shut", press(Qt::Key_F1), P{}, {"help 114", "", "", "", "*pick|row 1", "*help 126", "*help 106"}},
    {"Shift+F1, panel shut", press(Qt::Key_F1, S), P{}, {"help 114", "", "", "", "*pick|row 13", "*help 126", "*help 106"}},
    {"Ctrl+F1, panel shut", press(Qt::Key_F1, C), P{}, {"help 114", "", "", "", "*pick|row 13", "*help 126", "*help 106"}},
    {"Alt+F1, panel shut", press(Qt::Key_F1, A), P{},
     {"*help 114|alt F1", "*help 102", "*help 104", "*help 103", "*help 114", "*help 126", "*help 106"}},
    {"F2, panel shut", press(Qt::Key_F2), P{},
     {"language|captions|main tooltips", "language|captions|main tooltips", "*language|captions|main tooltips",
      "language|captions|main tooltips", "*pick|row 2", "", ""}},
    {"F2, panel shut, tooltips off", press(Qt::Key_F2), with({}, {&P::tooltips}),
     {"language|captions", "language|captions", "*language|captions", "language|captions", "*pick|row 2", "", ""}},
    {"Alt+F2, panel shut", press(Qt::Key_F2, A), P{},
     {"*language|captions|main tooltips|alt F2", "alt F2", "*alt F2", "*alt F2", "*alt F2", "", ""}},
    {"F5, panel shut", press(Qt::Key_F5), P{}, {"", "", "", "", "*pick|row 5", "", ""}},
    // Help and the function keys, track panel open
    {"F1, panel open", press(Qt::Key_F1), with({&P::panel}),
     {"row 1", "row 1", "row 1", "row 1", "*pick|row 1", "*help 126", "*help 106"}},
    {"Shift+F1, panel open", press(Qt::Key_F1, S), with({&P::panel}),
     {"", "row 13", "", "row 13", "*pick|row 13", "*help 126", "*help 106"}},
    {"Alt+F1, panel open", press(Qt::Key_F1, A), with({&P::panel}),
     {"*help 114|alt F1", "*help 102", "*help 104", "*help 103", "*help 114", "*help 126", "*help 106"}},
    {"F2, panel open", press(Qt::Key_F2), with({&P::panel}), {"row 2", "row 2", "row 2", "row 2", "*pick|row 2", "", ""}},
    {"Shift+F2, panel open", press(Qt::Key_F2, S), with({&P::panel}),
     {"row 14", "row 14", "row 14", "row 14", "*pick|row 14", "", ""}},
    {"Alt+F2, panel open", press(Qt::Key_F2, A), with({&P::panel}),
     {"*row 14|alt F2", "alt F2", "*alt F2", "*alt F2", "*alt F2", "", ""}},
    {"Ctrl+F12, panel open", press(Qt::Key_F12, C), with({&P::panel}),
     {"row 24", "row 24", "*row 24", "row 24", "*pick|row 24", "", ""}},
    {"F11, panel open", press(Qt::Key_F11), with({&P::panel}), {"row 11", "row 11", "row 11", "row 11", "*pick|row 11", "", ""}},
    {"F13, panel open", press(Qt::Key_F13), with({&P::panel}), {"row 13", "row 13", "", "row 13", "*row 13", "", ""}},
    {"Shift+F16, panel open", press(Qt::Key_F16, S), with({&P::panel}), {"row 28", "row 28", "", "row 28", "*row 28", "", ""}},
    // A key that no row takes
    {"Enter", press(Qt::Key_Return), with({&P::file, &P::playing}), {"", "", "", "", "", "", ""}},
    // Busy: a song is being queued
    {"Space while busy", press(Qt::Key_Space, 0, u' '), with({&P::file, &P::song, &P::busy}),
     {"*", "*", "*", "*", "*", "*", ""}},
    {"Esc while busy", press(Qt::Key_Escape), with({&P::file, &P::song, &P::playing, &P::busy}),
     {"*", "*", "*", "*", "*", "*", "*"}},
    {"Alt+P while busy", press(Qt::Key_P, A), with({&P::busy}), {"*", "", "*", "*", "*", "", ""}},
    {"F2 while busy, panel open", press(Qt::Key_F2), with({&P::panel, &P::busy}), {"", "", "", "", "*", "", ""}},
    // Held keys
    {"Space held", repeated(press(Qt::Key_Space, 0, u' ')), with({&P::file, &P::song}),
     {"*", "*", "*", "*", "*", "*", ""}},
    {"Alt+Right held", repeated(press(Qt::Key_Right, A)), with({&P::panel}),
     {"*alt Right", "alt Right", "*alt Right", "*alt Right", "*alt Right", "", ""}},
    {"Alt+PgUp held", repeated(press(Qt::Key_PageUp, A)), with({&P::panel}),
     {"*alt PgUp", "alt PgUp", "*alt PgUp", "*alt PgUp", "*alt PgUp", "", ""}},
    {"Alt+P held", repeated(press(Qt::Key_P, A)), P{}, {"*", "", "*", "*", "*", "", ""}},
    {"Alt+P held, its repeated release", repeated(release(Qt::Key_P, A)), P{}, {"", "", "", "", "", "", ""}},
    {"Shift held while Ctrl is held", repeated(press(Qt::Key_Shift, S | C)), P{}, {"*", "*", "*", "*", "*", "*", "*"}},
    {"F3 held, panel open", repeated(press(Qt::Key_F3)), with({&P::panel}), {"", "", "", "", "*", "", ""}},
};

// Writes an outcome in the notation of the table, so that one text comparison covers the commands,
// their order and whether the key was consumed. With two calls and consumed set it gives
// "*play|trucco"; with neither it gives an empty text.
QString outcomeText(const ShortcutOutcome& o, const QStringList& calls) {
  return (o.consumed ? QStringLiteral("*") : QString()) + calls.join('|');
}

}  // namespace

TEST(SharedShortcuts, EveryKeyOfTheTableInEveryWindow) {
  for (const Case& c : kCases) {
    for (size_t w = 0; w < std::size(kWindows); ++w) {
      // A new recorder for each window, because calls only grows and the commands of one window
      // would show up in the next.
      Recorder r;
      r.s = c.state;
      const ShortcutOutcome o = sharedShortcut(kWindows[w], c.key, r);
      EXPECT_EQ(outcomeText(o, r.calls), QString::fromUtf8(c.expected[w])) << c.what << " in the " << kWindowNames[w] << " window";
      // ran is checked apart from the star, since the two are independent: a busy Space in the
      // main window is consumed without running anything, and Space in the save-song window pauses
      // without being consumed.
      EXPECT_EQ(o.ran, !r.calls.isEmpty()) << c.what << " in the " << kWindowNames[w] << " window";
    }
  }
}

TEST(SharedShortcuts, AKeyDroppedWhileBusySaysSoAndAnIdleEscSaysNothingRan) {
  Recorder r;
  // A song is loaded and the player is busy, but nothing plays yet. The three steps below change
  // one flag at a time on the same recorder.
  r.s = with({&P::file, &P::song, &P::busy});
  ShortcutOutcome o = sharedShortcut(ShortcutWindow::AboutBox, press(Qt::Key_Escape), r);
  // The row is reported even though no command ran, so a caller can tell which shortcut the key
  // belonged to.
  EXPECT_EQ(o.row, ShortcutRow::Stop);
  EXPECT_FALSE(o.dropped);  // nothing plays: there was nothing to drop
  EXPECT_FALSE(o.ran);
  // Now Esc has something to stop, so being busy turns it into a dropped key.
  r.s.playing = true;
  o = sharedShortcut(ShortcutWindow::AboutBox, press(Qt::Key_Escape), r);
  EXPECT_TRUE(o.dropped);
  EXPECT_FALSE(o.ran);
  // With busy gone the same key runs its command.
  r.s.busy = false;
  o = sharedShortcut(ShortcutWindow::AboutBox, press(Qt::Key_Escape), r);
  EXPECT_TRUE(o.ran);
  // The recorder was kept over all three presses, so a single stop proves that the first two ran
  // nothing.
  EXPECT_EQ(r.calls, QStringList{"stop"});
}

// Covers the step from a Qt event to the ShortcutKey that the table works with, then sends one
// event all the way to a command.
TEST(SharedShortcuts, AQtKeyEventReadsAsTheTableReadsKeys) {
  struct EventCase {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool repeat;
    // mask and typed are the expected results; the five fields before them build the event.
    int mask;
    char16_t typed;
  };
  // The event's own modifiers are not enough: Shift pressed with only ControlModifier reported
  // must read as S | C, or the volume control shortcut would not be recognised. In the last case
  // the event carries the text "p", yet typed is 0 because it is a release.
  const EventCase cases[] = {
      // The desktop reports the modifiers before the press: the pressed modifier counts as held.
      {QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, {}, false, S | C, 0},
      {QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, {}, false, C, 0},
      {QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier, {}, false, S | A, 0},
      // The keypad modifier is no modifier of the table.
      {QEvent::KeyPress, Qt::Key_0, Qt::AltModifier | Qt::KeypadModifier, "0", false, A, u'0'},
      {QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true, 0, u' '},
      // A Space made by a program, without its text, still types a blank; with Ctrl it types none.
      {QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, {}, false, S, u' '},
      {QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, {}, false, C, 0},
      {QEvent::KeyRelease, Qt::Key_P, Qt::AltModifier, "p", false, A, 0},
  };
  for (const EventCase& c : cases) {
    const QKeyEvent e(c.type, c.key, c.mods, c.text, c.repeat);
    const ShortcutKey k = shortcutKeyOf(e);
    // Compares two yes or no answers, so a press read as a release fails as well as the reverse.
    EXPECT_EQ(k.phase == ShortcutKey::Phase::Release, c.type == QEvent::KeyRelease) << c.key;
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.mask, c.mask) << c.key;
    EXPECT_EQ(k.typed, c.typed) << c.key;
    EXPECT_EQ(k.autoRepeat, c.repeat) << c.key;
  }
  Recorder r;
  r.s = with({&P::file});
  const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  // The true result means the key was consumed, matching the star in the table.
  EXPECT_TRUE(passShortcutKey(ShortcutWindow::Keyboard, space, r));
  // The keyboard window expects play alone; in the main window the same key would also add
  // "trucco".
  EXPECT_EQ(r.calls, QStringList{"play"});
}
