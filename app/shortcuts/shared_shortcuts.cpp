#include "app/shortcuts/shared_shortcuts.h"

#include <array>
#include <initializer_list>

#include "app/help_topics.h"
#include "app/shortcuts/shortcut_commands.h"

namespace {

using Row = ShortcutRow;
using Phase = ShortcutKey::Phase;

enum class Needs { FileLoaded, SongLoaded };                   // what Space and Esc ask first
enum class FocusAfterSpace { Never, Always, KeyboardHidden };  // hiddenFocusButton after Space
enum class HelpKey {
  AltF1,     // Alt+F1
  F1,        // F1 with any modifiers
  MainF1,    // F1 with any modifiers while the track panel is shut, Alt+F1 while it is open
};

// One window's form of the table.
struct WindowTable {
  std::array<Row, 10> order{};  // the rows in the order the window tries them
  int rows = 0;
  // The main window goes on to its Alt row after a help, language or track-row key.
  bool altAfterPanelKeys = false;

  // Space
  Needs spaceNeeds = Needs::FileLoaded;
  bool spaceTyped = false;  // on the typed character rather than the key
  FocusAfterSpace spaceFocus = FocusAfterSpace::Always;
  bool spaceConsumed = true;
  // Esc
  Needs stopNeeds = Needs::FileLoaded;
  // Alt
  Phase altPhase = Phase::Press;
  bool altConsumed = true;
  // Help
  HelpKey helpKey = HelpKey::AltF1;
  int helpTopic = helpContext::MainWindow;
  bool helpConsumed = true;
  // Function keys
  int lastRowKey = 16;       // F1 to F<lastRowKey>
  bool f1PlainOnly = false;  // F1 selects row 1 only without modifiers (it means help otherwise)
  bool rowsNeedPanel = true;
  int pickBeforeRowsUpTo = 0;  // F1 to F<n> first apply the picker's pick
  int rowsConsumedFrom = 99;   // F<n> and above are consumed
  bool languageConsumed = false;
};

WindowTable table(std::initializer_list<Row> order) {
  WindowTable t;
  for (Row r : order) t.order[size_t(t.rows++)] = r;
  return t;
}

WindowTable mainTable() {
  WindowTable t = table({Row::PlayPause, Row::CloseWindow, Row::Stop, Row::VolumeControl, Row::Open,
                         Row::FocusPlaylist, Row::Help, Row::TrackRow, Row::Language, Row::AltFunction});
  t.altAfterPanelKeys = true;
  t.spaceFocus = FocusAfterSpace::KeyboardHidden;
  t.helpKey = HelpKey::MainF1;
  t.helpConsumed = false;
  t.f1PlainOnly = true;
  return t;
}

WindowTable playlistTable() {
  WindowTable t = table({Row::VolumeControl, Row::PlayPause, Row::CloseWindow, Row::Help, Row::AltFunction,
                         Row::Open, Row::Stop, Row::FocusPlaylist, Row::TrackRow, Row::Language});
  t.altConsumed = false;
  t.helpTopic = helpContext::Playlist;
  return t;
}

WindowTable keyboardTable() {
  WindowTable t = table({Row::PlayPause, Row::CloseWindow, Row::Help, Row::AltFunction, Row::Open, Row::Stop,
                         Row::VolumeControl, Row::FocusPlaylist, Row::TrackRow, Row::Language});
  t.spaceFocus = FocusAfterSpace::Never;
  t.helpTopic = helpContext::Keyboard;
  t.lastRowKey = 12;
  t.f1PlainOnly = true;
  t.rowsConsumedFrom = 12;
  t.languageConsumed = true;
  return t;
}

WindowTable lyricsTable() {
  WindowTable t = table({Row::PlayPause, Row::CloseWindow, Row::Help, Row::AltFunction, Row::Open, Row::Stop,
                         Row::VolumeControl, Row::TrackRow, Row::Language});
  t.helpTopic = helpContext::Lyrics;
  return t;
}

WindowTable pickerTable() {
  // Alt+F4 goes to the Alt row. Every key the picker takes is consumed: its list would act on
  // Space, F4 and the Alt keys as well.
  WindowTable t = table({Row::VolumeControl, Row::PlayPause, Row::Help, Row::AltFunction, Row::Open, Row::Stop,
                         Row::TrackRow});
  t.rowsNeedPanel = false;  // the picker exists only while the track panel is open
  t.pickBeforeRowsUpTo = 12;
  t.rowsConsumedFrom = 1;
  return t;
}

WindowTable aboutTable() {
  // Every key-down is consumed by the box itself; the Alt keys act at their release.
  WindowTable t = table({Row::CloseWindow, Row::Stop, Row::VolumeControl, Row::Help, Row::AltFunction, Row::PlayPause});
  t.spaceNeeds = Needs::SongLoaded;
  t.spaceTyped = true;
  t.spaceFocus = FocusAfterSpace::Never;
  t.altPhase = Phase::Release;
  t.helpKey = HelpKey::F1;
  t.helpTopic = helpContext::About;
  return t;
}

WindowTable saveSongTable() {
  // The typed blank still reaches the control that has the focus (the name box takes it).
  WindowTable t = table({Row::CloseWindow, Row::Stop, Row::VolumeControl, Row::Help, Row::PlayPause});
  t.spaceNeeds = Needs::SongLoaded;
  t.spaceTyped = true;
  t.spaceFocus = FocusAfterSpace::Never;
  t.spaceConsumed = false;
  t.stopNeeds = Needs::SongLoaded;
  t.helpKey = HelpKey::F1;
  t.helpTopic = helpContext::SaveSong;
  return t;
}

const WindowTable& tableOf(ShortcutWindow w) {
  static const WindowTable tables[] = {mainTable(),  playlistTable(), keyboardTable(), lyricsTable(),
                                       pickerTable(), aboutTable(),    saveSongTable()};
  return tables[int(w)];
}

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

bool isRealKey(int key) { return key != 0 && key != Qt::Key_unknown; }

int functionKeyNumber(int key) {
  const int n = key - int(Qt::Key_F1) + 1;
  return n >= 1 && n <= 16 ? n : 0;
}

// The Alt commands that step a bar go on while the key is held.
bool altKeyRepeats(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

bool has(const ShortcutCommands& c, Needs n) { return n == Needs::FileLoaded ? c.fileLoaded() : c.songLoaded(); }

// What one row makes of a key: whether it takes it, whether it is consumed, and the command.
struct Match {
  bool takes = false;
  bool consumed = false;
  bool repeats = false;  // runs again for an auto-repeated press
  enum class Act { Nothing, PlayPause, Close, Stop, Volume, Open, FocusPlaylist, Help, TrackRow, Language, Alt };
  Act act = Act::Nothing;
  int n = 0;  // TrackRow: the row number
};

Match matchRow(Row row, const WindowTable& t, const ShortcutKey& k, const ShortcutCommands& c) {
  using A = Match::Act;
  Match m;
  auto take = [&m](bool consumed, A act) {
    m.takes = true;
    m.consumed = consumed;
    m.act = act;
    return m;
  };
  const bool press = k.phase == Phase::Press;
  switch (row) {
    case Row::PlayPause: {
      const bool space = t.spaceTyped ? press && k.typed == u' ' : press && k.key == Qt::Key_Space;
      if (space && has(c, t.spaceNeeds)) return take(t.spaceConsumed, A::PlayPause);
      break;
    }
    case Row::CloseWindow:
      if (press && k.key == Qt::Key_F4 && k.mask == kAltMask) return take(true, A::Close);
      break;
    case Row::Stop:
      // Consumed whenever a file is there, also when nothing plays.
      if (press && k.key == Qt::Key_Escape && has(c, t.stopNeeds))
        return take(true, c.playingOrPaused() ? A::Stop : A::Nothing);
      break;
    case Row::VolumeControl:
      if (press && k.key == Qt::Key_Shift && k.mask == (kShiftMask | kCtrlMask)) return take(true, A::Volume);
      break;
    case Row::Open:
      // A modifier pressed alone only begins a chord (Shift+Alt also switches keyboard layouts).
      if (press && k.mask == (kShiftMask | kAltMask) && isRealKey(k.key) && !isModifierKey(k.key))
        return take(true, A::Open);
      break;
    case Row::FocusPlaylist:
      if (press && k.key == Qt::Key_Control && c.playlistShown()) return take(true, A::FocusPlaylist);
      break;
    case Row::Help: {
      if (!press || k.key != Qt::Key_F1) break;
      bool help = false;
      switch (t.helpKey) {
        case HelpKey::AltF1: help = k.mask == kAltMask; break;
        case HelpKey::F1: help = true; break;
        case HelpKey::MainF1: help = c.trackPanelShown() ? k.mask == kAltMask : true; break;
      }
      if (help) return take(t.helpConsumed, A::Help);
      break;
    }
    case Row::TrackRow: {
      const int n = functionKeyNumber(k.key);
      if (!press || n == 0 || n > t.lastRowKey || (t.rowsNeedPanel && !c.trackPanelShown())) break;
      // F1 with a modifier means help in these windows, never row 13.
      take(n >= t.rowsConsumedFrom, t.f1PlainOnly && n == 1 && k.mask != 0 ? A::Nothing : A::TrackRow);
      m.n = n;
      return m;
    }
    case Row::Language:
      if (press && k.key == Qt::Key_F2 && !c.trackPanelShown()) return take(t.languageConsumed, A::Language);
      break;
    case Row::AltFunction:
      if (k.phase != t.altPhase || k.mask != kAltMask || !isRealKey(k.key)) break;
      take(t.altConsumed, isModifierKey(k.key) ? A::Nothing : A::Alt);
      m.repeats = altKeyRepeats(k.key);
      return m;
    case Row::None: break;
  }
  return m;
}

void run(const Match& m, const WindowTable& t, const ShortcutKey& k, ShortcutCommands& c) {
  using A = Match::Act;
  switch (m.act) {
    case A::Nothing: break;
    case A::PlayPause:
      if (c.playEnabled()) c.play();
      else c.pause();
      if (t.spaceFocus == FocusAfterSpace::Always ||
          (t.spaceFocus == FocusAfterSpace::KeyboardHidden && !c.keyboardShown()))
        c.focusOffscreenButton();
      break;
    case A::Close: c.closeWindow(); break;
    case A::Stop: c.stop(); break;
    case A::Volume: c.volumeControl(); break;
    case A::Open: c.openFile(); break;
    case A::FocusPlaylist: c.focusPlaylist(); break;
    case A::Help: c.showHelp(t.helpTopic); break;
    case A::TrackRow:
      if (m.n <= t.pickBeforeRowsUpTo) c.applyPick();
      c.selectTrackRow(m.n, k.mask != 0);
      break;
    case A::Language:
      c.chooseLanguage();
      c.captionsAgain();
      if (c.tooltipsOn()) c.refreshMainTooltips();
      break;
    case A::Alt: c.altFunction(k.key); break;
  }
}

bool isPanelKeyRow(Row r) { return r == Row::Help || r == Row::TrackRow || r == Row::Language; }

}  // namespace

ShortcutOutcome sharedShortcut(ShortcutWindow window, const ShortcutKey& key, ShortcutCommands& commands) {
  const WindowTable& t = tableOf(window);
  // A held key's repeated releases say nothing: the key is still down.
  if (key.autoRepeat && key.phase == Phase::Release) return {};
  ShortcutOutcome out;
  for (int i = 0; i < t.rows; ++i) {
    const Row row = t.order[size_t(i)];
    const Match m = matchRow(row, t, key, commands);
    if (!m.takes) continue;
    out.row = row;
    out.consumed = out.consumed || m.consumed;
    const bool wouldRun = m.act != Match::Act::Nothing && (!key.autoRepeat || m.repeats);
    if (wouldRun && commands.busy()) {
      out.dropped = true;
    } else if (wouldRun) {
      run(m, t, key, commands);
      out.ran = true;
    }
    if (!(t.altAfterPanelKeys && isPanelKeyRow(row))) break;
  }
  return out;
}
