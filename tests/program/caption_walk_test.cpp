// Every row of the caption table against the real windows, in English and in Italian: the named
// control exists once in its window and shows the row's text; the language switch re-captions
// every loaded window at once; tooltips go off and on.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "player/transport/player_transport.h"
#include "app/captions/caption_context.h"
#include "app/captions/caption_table.h"
#include "app/core_paths.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/frmtip.h"
#include "app/dialogs/techcre.h"
#include "app/dialogs/techurl.h"
#include "app/favourites/techfav.h"
#include "app/file_types/techlink.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "engine/song_engine.h"
#include "player/mainwindow/techplay.h"
#include "player/tracks/main_track_panel.h"
#include "playlist/playlist_model.h"
#include "playlist/techpll.h"
#include "player/save_song/save_song_host.h"
#include "player/save_song/techqmv.h"
#include "playlist/search/frm_file_search.h"
#include "playlist/search/techmod2_search_host.h"
#include "companions/notepad/technote.h"
#include "program_run.h"
#include "support/test_env.h"

namespace {
// The save-song window's host without a song (the window is only captioned here).
struct CaptionSaveHost : Techmod2SaveSongHost {
  using Techmod2SaveSongHost::Techmod2SaveSongHost;
  QString chosenFile() const override { return QString(); }
  bool songLoaded() const override { return false; }
  SongSaveInput songToSave() override { return {}; }
  bool busy() const override { return false; }
  bool playbackActive() const override { return false; }
  void playOrPause() override {}
  void stop() override {}
  bool showNotepad(const QString&, QWidget*) override { return false; }
  void showAbout(QWidget*) override {}
  void setTooltipsOn(bool) override {}
};

// The whole program on fake devices with every window of the caption table loaded: the main
// window, the playlist window, the keyboard and lyrics windows, the notepad, the search and
// save-song windows and the small dialogs.
struct LoadedWindows {
  FakeDeviceProgram run;
  Techmod2& tm = run.tm;
  MidiPorts& ports = run.program->midiPorts();
  TechPlay* main = nullptr;
  std::unique_ptr<Techmod2FileSearchHost> searchHost;
  std::unique_ptr<CaptionSaveHost> saveHost;
  std::vector<std::unique_ptr<QWidget>> dialogs;
  std::map<QString, QWidget*> byName;

  explicit LoadedWindows(const QString& lang) {
    tm.SaveSetting("UserDef", "Language", lang);
    run.start({});
    main = run.program->mainWindow();
    main->button("cmdInfo")->click();  // the lyrics window, made on first use
    run.program->notepad()->open(qvtest::tempPath("captions/notes.txt"), false);
    searchHost = std::make_unique<Techmod2FileSearchHost>(run.program->playlist(), run.program->transport());
    saveHost = std::make_unique<CaptionSaveHost>(tm);
    const DialogServices s = Dialog_Services(tm);
    dialogs.emplace_back(new MIDISetupPlay(tm, ports, {}));
    dialogs.emplace_back(new MIDISetupForm(tm, ports, {}));
    dialogs.emplace_back(new TechFav(s, nullptr));
    dialogs.emplace_back(new TechURL(s));
    dialogs.emplace_back(new TechLink(s));
    dialogs.emplace_back(new TechCre(s, nullptr));
    dialogs.emplace_back(new frmTip(s));
    auto* search = new frmFileSearch(*searchHost);
    dialogs.emplace_back(search);
    search->Form_Load();  // its captions come with its load
    search->show();       // laid out: its controls take the sizes their captions need
    auto* save = new TechQMV(*saveHost);
    dialogs.emplace_back(save);
    save->showForSaving();  // its captions come with its load
    QCoreApplication::processEvents();
    for (QWidget* w : all()) byName[w->objectName()] = w;
  }
  ~LoadedWindows() {
    dialogs.clear();
    run.boxes->answers = {MsgResult::No};
    if (!main->unloaded()) main->cmdExit_Click();
  }
  void setLanguage(const QString& lang) {
    tm.LangCode = lang;
    Build_Language_Paths(tm);
    Build_Web_Addresses(tm);
  }
  // Every loaded window, as the language switch finds them.
  QList<QWidget*> all() { return run.program->loadedWindows(); }
};

// Every row of the table shows its text in the windows as they stand.
void walk(LoadedWindows& lw, bool tooltipsOn) {
  const CaptionContext ctx = Caption_Context(lw.tm, lw.ports.LyricsMode, lw.run.program->currentFile());
  const QString section = Msg_Section_For(lw.tm.LangCode);
  for (const CaptionRow& row : Caption_Rows()) {
    const QString where = QStringLiteral("%1.%2 (%3)").arg(row.window, row.control, lw.tm.LangCode);
    ASSERT_TRUE(lw.byName.count(row.window)) << "no real window for " << qPrintable(where);
    QWidget* window = lw.byName[row.window];
    QObject* control = Caption_Control(window, row.control);
    ASSERT_NE(control, nullptr) << qPrintable(where);
    if (*row.control) {
      EXPECT_EQ(Caption_Controls_Named(window, row.control).size(), 1) << qPrintable(where);
    }
    if (row.number > 0) {
      // The shipped message file has the text in this language.
      const QString probe = QStringLiteral("\x01");
      EXPECT_NE(Read_Ini_String(section, QString::number(row.number), probe, lw.tm.MsgFile), probe) << qPrintable(where);
    }
    QObject* source = row.shape == CaptionShape::CopyOf ? Caption_Control(window, row.english) : nullptr;
    if (row.shape == CaptionShape::CopyOf) {
      ASSERT_NE(source, nullptr) << qPrintable(where);
    }
    if (row.part == CaptionPart::Caption) {
      const QString expected = source               ? Shown_Caption(source)
                               : control == window ? Window_Title_Text(Caption_Text(row, ctx))
                                                    : Caption_For_Control(control, Caption_Text(row, ctx));
      // A button that breaks a long caption in two lines shows the same words.
      EXPECT_EQ(Shown_Caption(control).replace(QLatin1Char('\n'), QLatin1Char(' ')), expected) << qPrintable(where);
      EXPECT_FALSE(Shown_Caption(control).isEmpty()) << qPrintable(where);
      // A button's caption shows whole, each of its lines.
      if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        QString text = b->text();
        text.remove(QRegularExpression("&(?!&)"));
        for (const QString& line : text.split(QLatin1Char('\n')))
          EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(line), b->width() - 4) << qPrintable(where);
      }
    } else if (row.shape == CaptionShape::CheckedWhenOn) {
      EXPECT_EQ(qobject_cast<QAction*>(control)->isChecked(), tooltipsOn) << qPrintable(where);
    } else {
      const QString expected = !tooltipsOn ? QString() : source ? Shown_Tooltip(source) : Caption_Text(row, ctx);
      EXPECT_EQ(Shown_Tooltip(control), expected) << qPrintable(where);
      if (tooltipsOn) {
        EXPECT_FALSE(expected.isEmpty()) << qPrintable(where);
      }
    }
  }
}
}  // namespace

TEST(CaptionTable, EveryRowShowsInTheRealWindowsInBothLanguagesAndTheSwitchRecaptionsThemAll) {
  LoadedWindows lw("EN");
  // The track panel's controls are made on first use, after the window took its captions and
  // tooltips: they come with their own.
  ASSERT_FALSE(lw.main->trackPanel()->widgetMade());
  lw.main->trackPanel()->widget();
  walk(lw, true);
  EXPECT_EQ(lw.main->button("cmdPlayList")->text(), "PLAYLIST");
  EXPECT_EQ(lw.byName["TechURL"]->findChild<QObject*>("LabURL")->property("text").toString(),
            "URL: (e.g.: " + lw.tm.HomeURL + ")");

  // The language switch: one call, every loaded window in the new language.
  lw.setLanguage("IT");
  lw.run.program->languageChosen();
  QCoreApplication::processEvents();  // the laid-out windows take their new sizes
  walk(lw, true);
  EXPECT_EQ(lw.main->button("cmdRepeat")->text(), "RIPETI");
  EXPECT_EQ(lw.byName["TechPLL"]->findChild<QAbstractButton*>("cmdAdd")->text(), "AGGIUNGI");
  EXPECT_EQ(lw.byName["TechFav"]->windowTitle(), "Preferiti");
  EXPECT_EQ(lw.byName["TechKey"]->findChild<QLabel*>("LabChan")->text(), "Canale");
  EXPECT_EQ(lw.byName["TechNote"]->windowTitle(), " Quavermoor   NOTE");

  // Tooltips off everywhere, then on again (the main window's Show Tooltips item).
  lw.main->action("Helptool")->trigger();
  walk(lw, false);
  lw.main->action("Helptool")->trigger();
  walk(lw, true);
}

TEST(CaptionTable, LyricsButtonKeepsInfoWhereOnlyMediaInformationIsOffered) {
  LoadedWindows lw("EN");
  auto info = [&] { return lw.main->button("cmdInfo")->text(); };
  EXPECT_EQ(info(), "LYRICS");
  lw.run.program->transport()->setCurrentFile("/music/a.mp3");
  lw.main->Set_Captions();
  EXPECT_EQ(info(), "INFO");
  EXPECT_EQ(lw.main->button("cmdInfo2")->text(), "INFO");
  lw.run.program->transport()->setCurrentFile("/music/a.mid");
  lw.setLanguage("IT");
  Recaption_Windows(lw.all(), Caption_Context(lw.tm, lw.ports.LyricsMode, "/music/a.mid"), true);
  EXPECT_EQ(info(), "TESTI");
  lw.ports.LyricsMode = false;  // no MIDI device
  lw.main->Set_Captions();
  EXPECT_EQ(info(), "INFO");
}

TEST(CaptionTable, WindowsOutsideTheTableAreLeftAlone) {
  QWidget w;
  w.setObjectName("TechLan");
  w.setWindowTitle(" Quavermoor");
  CaptionContext ctx;
  Set_Captions(&w, ctx);
  Set_Tooltips(&w, ctx, true);
  EXPECT_EQ(w.windowTitle(), " Quavermoor");
}
