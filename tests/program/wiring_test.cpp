// The whole program on fake devices, as a user meets its joins: the keyboard window at start and
// through its port, the lyrics window with a song's words, the notepad's questions before a song
// change and before the end, the recent files, F2 over every loaded window, every menu item and
// toggle button against what it reaches, the instrument picker in the grid, the start's dialogs
// and the settings-save notice.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>

#include "app/twips.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/notepad/notepad_window.h"
#include "companions/picker/instrument_picker_window.h"
#include "platform/toolkit_language.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "windows/captions/caption_context.h"

namespace {
// The text of a Yes button in a message box as Qt makes it now.
QString yesButtonText() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  return box.button(QMessageBox::Yes)->text();
}

void key(QWidget* window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, k, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, k, mods, text);
  QApplication::sendEvent(target, &release);
}

// The song written at test time, and known to the scripted media players of `run`.
QString writeSong(FakeDeviceProgram& run, const QString& name, const QByteArray& bytes) {
  const QString path = qvtest::tempPath("wiring/" + name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  run.playable(path);
  return path;
}

// A short song on channel 1 with words and a copyright line; `keyboard`: the keyboard values a
// saved song carries (channel, volume, octave, instrument controllers on the first track).
QByteArray wordySong(bool keyboard = false) {
  qvtest::TrackBytes t;
  t.meta(0, 2, "(c) Quavermoor tests").program(0, 1, 40);
  if (keyboard) t.msg(0, 0xB0, 21, 4).msg(0, 0xB0, 22, 100).msg(0, 0xB0, 23, 1).msg(0, 0xB0, 24, 19);
  for (const char* w : {"Tan", "to ", "can", "tar"}) t.meta(0, 5, w).on(0, 1, 60).off(48, 1, 60);
  t.end();
  return qvtest::song(1, 96, {t});
}

QAbstractButton* button(Program& p, const char* name) { return p.mainWindow()->button(QLatin1String(name)); }
}  // namespace

TEST(ProgramWiring, TheKeyboardOpensAtStartDockedBelowAndPlaysThroughItsPort) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "Octave", "9");  // hand-edited past the range: the top octave
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  MainWindow& main = *run.program->mainWindow();
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->isVisible());
  EXPECT_TRUE(run.program->mainWindow()->keyboardShown);
  EXPECT_TRUE(button(*run.program, "keyboardButton")->isChecked());
  EXPECT_TRUE(button(*run.program, "keyboardButton")->isEnabled());
  EXPECT_EQ(k->keyboardValues().octave, 3);
  // Below the main window and the playlist window, at the main window's left edge.
  EXPECT_EQ(k->x(), main.x());
  const QWidget* pll = run.program->playlistWindowOf();
  ASSERT_NE(pll, nullptr);
  EXPECT_GE(k->y(), pll->y() + pll->height());

  // A computer key plays on the keyboard's port and ends at its release.
  run.out->clearLog();
  key(k, Qt::Key_A);
  const auto n = run.notes();
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0][0], 0x90);
  EXPECT_EQ(n[0][1], 13 + 12 * 3);  // the key's place, three octaves up
  EXPECT_EQ(n[0][2], 80);
  EXPECT_EQ(n[1][2], 0);
  // An outside keyboard plays through it and lights its key.
  run.out->clearLog();
  run.in->inject(0x90, 60, 100);
  QCoreApplication::processEvents();
  ASSERT_EQ(run.notes().size(), 1u);
  EXPECT_EQ(run.notes()[0], (std::array<int, 3>{0x90, 60, 100}));
  EXPECT_TRUE(k->keys().lowered(60 - 12 * 3));  // the key of note 60, three octaves up
  run.in->inject(0x80, 60, 0);
  QCoreApplication::processEvents();

  // A song that carries keyboard values hands them over as it opens.
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.program->mainWindow()->trackModeOn = true;
  run.program->openMediaFile(writeSong(run, "keys.mid", wordySong(true)), OpenRequest::ListInRecent, 0, false);
  EXPECT_EQ(k->keyboardValues().channel, 4);
  EXPECT_EQ(k->keyboardValues().volume, 100);
  EXPECT_EQ(k->keyboardValues().octave, 1);
  EXPECT_EQ(k->keyboardValues().patch, 19);
  main.stopButtonClicked();

  // The values are stored at the end, and the main window's keyboard button hides the window.
  button(*run.program, "keyboardButton")->click();
  EXPECT_FALSE(k->isVisible());
  EXPECT_FALSE(button(*run.program, "keyboardButton")->isChecked());
  main.closeButtonClicked();
  EXPECT_EQ(run.services.getSetting("UserDef", "Channel", ""), "4");
  EXPECT_EQ(run.services.getSetting("UserDef", "Patch", ""), "19");
}

TEST(ProgramWiring, WithItsSwitchOffTheKeyboardWaitsForItsButtonAndNeverFollowsTheMainWindow) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWKEY", "0");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_NE(k, nullptr);  // loaded hidden
  EXPECT_FALSE(k->isVisible());
  EXPECT_FALSE(main.action("keyboardAtStartItem")->isChecked());
  ASSERT_TRUE(button(*run.program, "compactKeyboardButton")->isEnabled());
  button(*run.program, "compactKeyboardButton")->click();  // the compact twin does the same
  EXPECT_TRUE(k->isVisible());

  // A drag of the main window leaves it where it is, docked or dragged away itself.
  main.setScreenTw(QRect(0, 0, 30000, 20000));
  const QPoint before = k->pos();
  const QPoint mainAt = main.geometryTw().topLeft();
  main.dragStart(mainAt.x() + 100, mainAt.y() + 100);
  main.dragEnd(mainAt.x() + 100 + 600, mainAt.y() + 100 + 300);
  EXPECT_EQ(k->pos(), before);
  k->frame->beginDrag(QPoint(twips::fromPx(k->x()) + 100, twips::fromPx(k->y()) + 100));
  ASSERT_TRUE(k->frame->endDrag(QPoint(twips::fromPx(k->x()) + 400, twips::fromPx(k->y()) + 100)));
  const QPoint dragged = k->pos();
  main.dragStart(mainAt.x() + 100, mainAt.y() + 100);
  main.dragEnd(mainAt.x() + 100 - 600, mainAt.y() + 100);
  EXPECT_EQ(k->pos(), dragged);

  // The switch is stored at the end as the menu's mark shows it.
  main.action("keyboardAtStartItem")->trigger();
  EXPECT_TRUE(main.action("keyboardAtStartItem")->isChecked());
  main.closeButtonClicked();
  EXPECT_EQ(run.services.getSetting("UserDef", "SWKEY", ""), "-1");
}

TEST(ProgramWiring, ASongWithWordsFillsTheLyricsWindow) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");  // track mode: the lyrics window follows
  run.services.saveSetting("FontLirycs", "Size", "11");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  EXPECT_EQ(run.program->lyricsWindowOf(), nullptr);  // made on first use only
  run.program->openMediaFile(writeSong(run, "words.mid", wordySong()), OpenRequest::ListInRecent, 0, false);
  LyricsWindow* l = run.program->lyricsWindowOf();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->isVisible());
  while (l->lyricsView->arriving()) QCoreApplication::processEvents();
  EXPECT_EQ(l->lyricsView->toPlainText(), "Tanto cantar");
  EXPECT_EQ(l->copyrightView->toPlainText(), "(c) Quavermoor tests");
  EXPECT_EQ(l->frame->caption()->text(), "LYRICS");
  EXPECT_EQ(l->fontSize(), 11);
  EXPECT_TRUE(button(*run.program, "lyricsButton")->isChecked());
  main.stopButtonClicked();
  // A wave file next: the window empties, then shows what its header says.
  const QString wav = qvtest::tempPath("wiring/tone.wav");
  QFile::remove(wav);
  QFile::copy(qvtest::fixture("media/tone.wav"), wav);
  run.playable(wav);
  run.program->openMediaFile(wav, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  // The file's information is read on a worker and comes by the event loop.
  EXPECT_TRUE(qvtest::waitUntil([&] { return l->frame->caption()->text() == "INFO" && !l->lyricsView->arriving(); }));
  EXPECT_TRUE(l->lyricsView->toPlainText().startsWith("WaveAudio")) << qPrintable(l->lyricsView->toPlainText());
  EXPECT_EQ(l->frame->caption()->text(), "INFO");

  // The lyrics buttons hide and show it again; its text size is stored at the end.
  button(*run.program, "lyricsButton")->click();
  EXPECT_FALSE(l->isVisible());
  EXPECT_FALSE(run.program->mainWindow()->lyricsWindowShown);
  button(*run.program, "lyricsButton")->click();
  EXPECT_TRUE(l->isVisible());
  l->largerTextButtonClicked();
  main.closeButtonClicked();
  EXPECT_NE(run.services.getSetting("FontLirycs", "Size", ""), "11");
}

TEST(ProgramWiring, TheNotepadStaysOverASongChangeAndAsksBeforeTheProgramEnds) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  const QString first = writeSong(run, "first.mid", wordySong());
  const QString second = writeSong(run, "second.mid", wordySong());
  run.program->openMediaFile(first, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  ASSERT_TRUE(button(*run.program, "notepadButton")->isEnabled());
  button(*run.program, "notepadButton")->click();
  NotepadSlot& notepad = *run.program->notepad();
  NotepadWindow* n = notepad.window();
  ASSERT_NE(n, nullptr);
  n->noteEditor->setPlainText("Capo on the 2nd fret");

  // Another song: nothing asked (a question would take the keys typed into the note); the note
  // stays open with its changes, and the song opens.
  run.boxes->shown.clear();
  run.boxes->answers = {MsgResult::No};
  run.program->openMediaFile(second, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  EXPECT_TRUE(run.boxes->shown.empty());
  EXPECT_EQ(notepad.window(), n);
  EXPECT_EQ(n->noteEditor->toPlainText(), "Capo on the 2nd fret");
  EXPECT_EQ(run.program->transport()->currentFile(), second);

  // The program's close: asked; Cancel keeps the program running, No lets it end.
  run.boxes->answers = {MsgResult::Cancel};
  main.closeButtonClicked();
  EXPECT_EQ(run.end->calls, 0);
  EXPECT_FALSE(main.unloaded());
  run.boxes->answers = {MsgResult::No};
  main.closeButtonClicked();
  EXPECT_EQ(run.end->calls, 1);
  EXPECT_EQ(run.boxes->shown.size(), 2u);  // and the end itself asks no more
}

TEST(ProgramWiring, TheRecentMenuGetsEveryOpenedFileAndOpensItAgain) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  QMenu* recent = main.openMenu()->findChild<QMenu*>("recentFilesMenu");
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->menuAction()->isEnabled());  // nothing opened yet
  const QString a = writeSong(run, "a.mid", wordySong());
  const QString b = writeSong(run, "b.mid", wordySong());
  run.program->openMediaFile(a, OpenRequest::ListInRecent, 0, false);
  run.program->openMediaFile(b, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  EXPECT_EQ(run.services.getSetting("Recent", "0", ""), b);
  EXPECT_EQ(run.services.getSetting("Recent", "1", ""), a);
  QList<QAction*> items;
  for (QAction* x : recent->actions())
    if (x->objectName() == "recentFileItem" && x->isVisible()) items << x;
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), b);
  EXPECT_TRUE(recent->menuAction()->isEnabled());
  // Chosen from the menu, the file opens again and the list keeps its order.
  items[1]->trigger();
  main.stopButtonClicked();
  EXPECT_EQ(run.program->transport()->currentFile(), a);
  EXPECT_EQ(run.services.getSetting("Recent", "0", ""), b);
  EXPECT_EQ(run.program->playlist().count(), 1);
}

TEST(ProgramWiring, F2RecaptionsEveryLoadedWindow) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  button(*run.program, "lyricsButton")->click();  // the lyrics window loaded too
  KeyboardWindow* k = run.program->keyboardWindowOf();
  LyricsWindow* l = run.program->lyricsWindowOf();
  ASSERT_TRUE(k && l);
  EXPECT_EQ(k->channelLabel->text(), "Channel");
  // F2 in the keyboard window: the language dialog (answered Italian), then every window.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "LanguageDialog" && w->isVisible())
        if (auto* it = w->findChild<QAbstractButton*>("italianButton")) it->click();
  });
  k->activateWindow();
  key(k, Qt::Key_F2);
  EXPECT_EQ(run.services.languageCode(), "IT");
  EXPECT_EQ(k->channelLabel->text(), "Canale");
  EXPECT_EQ(button(*run.program, "repeatButton")->text(), "RIPETI");
  EXPECT_EQ(run.program->playlistWindowOf()->findChild<QAbstractButton*>("addButton")->text(), "AGGIUNGI");
  EXPECT_EQ(l->frame->caption()->text(), "TESTI");
  EXPECT_EQ(l->largerTextButton->toolTip().trimmed(), run.services.msg(10736, "Increase Character Size").trimmed());
  // What Qt draws itself follows: a message box's buttons, and back to English with the next F2.
  const bool haveItalianQt = QFile::exists(toolkitTranslationsFolder() + "/qtbase_it.qm");
  if (haveItalianQt) {
    EXPECT_EQ(yesButtonText(), "&S\u00ec");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), "File &name:");
  }
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "LanguageDialog" && w->isVisible())
        if (auto* en = w->findChild<QAbstractButton*>("englishButton")) en->click();
  });
  k->activateWindow();
  key(k, Qt::Key_F2);
  EXPECT_EQ(run.services.languageCode(), "EN");
  EXPECT_EQ(k->channelLabel->text(), "Channel");
  EXPECT_EQ(yesButtonText(), "&Yes");
  main.closeButtonClicked();
  if (!haveItalianQt) GTEST_SKIP() << "Qt's Italian translations are not installed (qt6-translations-l10n, scripts/deps.sh)";
}

TEST(ProgramWiring, EveryMenuItemRunsItsCommand) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  const QString song = writeSong(run, "menu.mid", wordySong());
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  ModalAnswerer answer;
  int searches = 0;
  QObject::connect(run.program->transport(), &PlayerTransport::searchWanted, [&] { ++searches; });
  auto visible = [](const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return true;
    return false;
  };
  auto lastDialogFilter = [&run] { return run.dialogs->shown.empty() ? -1 : run.dialogs->shown.back().selectedFilter; };
  struct Row {
    const char* item;
    std::function<bool()> done;
  };
  const bool autoPlay = run.services.settings().autoPlay, top = run.services.settings().alwaysOnTop,
             tips = run.services.settings().tooltipsOn;
  const Row rows[] = {
      {"openMidiItem", [&] { return lastDialogFilter() == 2; }},
      {"openMp3Item", [&] { return lastDialogFilter() == 3; }},
      {"openWmaItem", [&] { return lastDialogFilter() == 4; }},
      {"openWaveItem", [&] { return lastDialogFilter() == 5; }},
      {"openMediaItem", [&] { return lastDialogFilter() == 7; }},
      {"openAddressItem", [&] { return answer.seen.contains("AddressDialog"); }},
      {"searchItem", [&] { return searches == 1; }},
      {"addFavouriteItem", [&] { return run.services.getSetting("Favor", "0", "") == song; }},
      {"organiseFavouritesItem", [&] { return answer.seen.contains("FavouritesOrganiserDialog"); }},
      {"immediatePlayItem",
       [&] {
         return run.services.settings().autoPlay != autoPlay &&
                main.action("immediatePlayItem")->isChecked() == run.services.settings().autoPlay;
       }},
      {"alwaysOnTopItem", [&] { return run.services.settings().alwaysOnTop != top && !run.topmost->calls.empty(); }},
      {"soundSettingsItem", [&] { return run.mixer->starts.size() == 1; }},
      {"volumeControlItem", [&] { return run.mixer->activations == 1; }},  // already running: brought forward
      {"fileTypesItem", [&] { return answer.seen.contains("FileTypesDialog"); }},
      {"homePageItem", [&] { return run.opener->opened.size() == 1; }},
      {"downloadsItem", [&] { return run.opener->opened.size() == 2; }},
      {"helpTopicsItem", [&] { return visible("HelpWindow"); }},
      {"tooltipsItem",
       [&] {
         return run.services.settings().tooltipsOn != tips &&
                main.action("tooltipsItem")->isChecked() == run.services.settings().tooltipsOn;
       }},
      {"tipsAtStartItem", [&] { return answer.seen.contains("TipOfTheDay") || visible("TipOfTheDay"); }},
      {"aboutItem", [&] { return answer.seen.contains("AboutBox"); }},
      {"clearRecentItem", [&] { return run.services.getSetting("Recent", "0", "").isEmpty(); }},
  };
  for (const Row& r : rows) {
    QAction* a = main.action(QLatin1String(r.item));
    ASSERT_NE(a, nullptr) << r.item;
    a->trigger();
    for (int i = 0; i < 50 && !r.done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(r.done()) << r.item;
  }
  // A favourite chosen from its menu opens; Exit ends the program.
  run.program->transport()->setCurrentFile(QString());
  for (QAction* x : main.openMenu()->findChild<QMenu*>("favouritesMenu")->actions())
    if (x->objectName() == "favdummy" && x->isVisible()) {
      x->trigger();
      break;
    }
  main.stopButtonClicked();
  EXPECT_EQ(run.program->transport()->currentFile(), song);
  main.action("fileclose")->trigger();
  EXPECT_EQ(run.end->calls, 1);
}

TEST(ProgramWiring, TheToggleButtonsAndTheirCompactTwins) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  const QString song = writeSong(run, "toggles.mid", wordySong());
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  struct Row {
    const char* button;
    std::function<bool()> done;
  };
  auto lyricsShown = [&] { return run.program->lyricsWindowOf() && run.program->lyricsWindowOf()->isVisible(); };
  auto keyboardShown = [&] { return run.program->keyboardWindowOf()->isVisible(); };
  auto help = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "HelpWindow" && w->isVisible()) return true;
    return false;
  };
  const Row rows[] = {
      {"lyricsButton", [&] { return lyricsShown(); }},
      {"compactLyricsButton", [&] { return !lyricsShown(); }},
      {"keyboardButton", [&] { return !keyboardShown(); }},
      {"compactKeyboardButton", [&] { return keyboardShown(); }},
      {"notepadButton", [&] { return run.program->notepad()->window() != nullptr; }},
      {"shortcutsButton", [&] { return help(); }},
      {"volumeControlButton", [&] { return run.mixer->starts.size() == 1; }},
      {"playlistButton", [&] { return !run.program->playlist().playlistShown; }},
      {"compactPlaylistButton", [&] { return run.program->playlist().playlistShown; }},
  };
  for (const Row& r : rows) {
    QAbstractButton* b = button(*run.program, r.button);
    ASSERT_NE(b, nullptr) << r.button;
    b->setEnabled(true);  // the twins of the compact layout are enabled with it
    b->click();
    EXPECT_TRUE(r.done()) << r.button;
  }
  run.boxes->answers = {MsgResult::No};
  main.closeButtonClicked();
}

TEST(ProgramWiring, ThePickerOpensOverAGridRowAndChangesItsChannelAtOnce) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  run.program->openMediaFile(writeSong(run, "picker.mid", wordySong()), OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  ASSERT_GE(main.trackGrid()->rowCount(), 1);
  main.trackPanel()->host().showInstrumentPicker(1, 40);
  InstrumentPickerWindow* picker = run.program->instrumentPicker()->window();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->instrumentCombo->currentIndex(), 40);
  run.out->clearLog();
  picker->instrumentComboClicked(56);
  bool sent = false;
  for (const RecordedMidi& m : run.out->log()) sent |= m.status == 0xC0 && m.data1 == 56;
  EXPECT_TRUE(sent);
  EXPECT_EQ(main.trackGrid()->item(0, 3)->text(), "Trumpet");
  // Opening a file unloads it.
  main.trackPanel()->host().showInstrumentPicker(1, 56);
  ASSERT_NE(run.program->instrumentPicker()->window(), nullptr);
  run.program->openMediaFile(writeSong(run, "picker2.mid", wordySong()), OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  EXPECT_EQ(run.program->instrumentPicker()->window(), nullptr);
}

TEST(ProgramWiring, ThePickerFitsItsCellInTheGridsFontAndShowsTheNameWholeOrElided) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  qvtest::TrackBytes t;
  t.program(0, 1, 33).program(0, 2, 0).on(0, 1, 40).on(0, 2, 60).off(96, 1, 40).off(0, 2, 60).end();
  run.program->openMediaFile(writeSong(run, "bass.mid", qvtest::song(1, 96, {t})), OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  QTableWidget* grid = main.trackGrid();
  ASSERT_GE(grid->rowCount(), 2);
  ASSERT_EQ(grid->item(0, 3)->text(), "Electric Bass (finger)");
  main.trackPanel()->host().showInstrumentPicker(1, 33);
  InstrumentPickerWindow* picker = run.program->instrumentPicker()->window();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->isVisible());
  const QRect cell = grid->visualRect(grid->model()->index(0, 3));
  const QRect next = grid->visualRect(grid->model()->index(1, 3));
  const QPoint origin = grid->viewport()->mapToGlobal(QPoint(0, 0));
  // Exactly over its cell: not over the next row, not wider than the column.
  EXPECT_EQ(picker->geometry(), cell.translated(origin));
  EXPECT_LE(picker->geometry().bottom(), next.translated(origin).top() - 1);
  EXPECT_EQ(picker->instrumentCombo->geometry(), picker->rect());
  // In the grid's font.
  EXPECT_EQ(picker->instrumentCombo->font().pointSizeF(), grid->font().pointSizeF());
  EXPECT_EQ(picker->instrumentCombo->font().family(), grid->font().family());
  // The name whole, or cut with an ellipsis where the cell has no room, never cut bare.
  const QString shown = picker->instrumentCombo->shownText();
  EXPECT_TRUE(shown == "Electric Bass (finger)" || (shown.endsWith(QChar(0x2026)) && shown.size() > 1)) << qPrintable(shown);
  // The open list shows every name whole.
  const QFontMetrics fm(picker->instrumentCombo->view()->font());
  EXPECT_GE(picker->instrumentCombo->listWidth(), fm.horizontalAdvance("Electric Bass (finger)"));
  picker->instrumentCombo->showPopup();
  EXPECT_GE(picker->instrumentCombo->view()->width(), fm.horizontalAdvance("Electric Bass (finger)"));
  picker->instrumentCombo->hidePopup();
  main.closeButtonClicked();
}

TEST(ProgramWiring, TheStartShowsTheTipAndTheFileTypesAsStoredAndRegistersThePlaylistType) {
  for (const bool firstTime : {true, false}) {
    FakeDeviceProgram run;
    run.services.saveSetting("UserDef", "ShowTips", firstTime ? "1" : "0");
    if (firstTime) run.services.saveSetting("Linked", "MID", "");
    ModalAnswerer answer;
    run.start({});
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.seen.contains("FileTypesDialog"), firstTime);
    bool tip = answer.seen.contains("TipOfTheDay");
    for (QWidget* w : QApplication::topLevelWidgets()) tip |= w->objectName() == "TipOfTheDay" && w->isVisible();
    EXPECT_EQ(tip, firstTime);
    // The playlist type at every start.
    bool pll = false;
    for (const AssociationRequest& r : run.associations->requests)
      for (const FileTypeAssociation& t : r.types) pll |= t.ownGlob == "*.pll";
    EXPECT_TRUE(pll);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    run.program->mainWindow()->closeButtonClicked();
  }
}

TEST(ProgramWiring, AFailedSettingsSaveIsToldOnceForEveryFlushOfTheEnd) {
  FakeDeviceProgram run;
  auto* store = static_cast<MemorySettingsStore*>(&run.services.settingsStore());
  run.start({});
  store->flushResult = SettingsSaveResult::Failed;
  run.boxes->shown.clear();
  run.program->mainWindow()->closeButtonClicked();
  EXPECT_EQ(run.end->calls, 1);
  int told = 0;
  for (const MsgBoxRequest& b : run.boxes->shown) told += b.text.startsWith("Your settings could not be saved");
  EXPECT_EQ(told, 1);  // the main window's store, the core's and the end's: one notice
}
