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

#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "companions/notepad/notepad_window.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_host.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_window.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/services_file_search_host.h"
#include "program_run.h"
#include "support/test_env.h"
#include "windows/captions/caption_context.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/file_types/file_types_dialog.h"

namespace {
// The save-song window's host without a song (the window is only captioned here).
struct CaptionSaveHost : ServicesSaveSongHost {
  using ServicesSaveSongHost::ServicesSaveSongHost;
  QString songFile() const override { return QString(); }
  bool songLoaded() const override { return false; }
  quint64 songIdentity() const override { return 0; }
  bool mediumOpening() const override { return false; }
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
  Services& services = run.services;
  MidiPorts& ports = run.program->midiPorts();
  MainWindow* main = nullptr;
  std::unique_ptr<ServicesFileSearchHost> searchHost;
  std::unique_ptr<CaptionSaveHost> saveHost;
  std::vector<std::unique_ptr<QWidget>> dialogs;
  std::map<QString, QWidget*> byName;

  explicit LoadedWindows(const QString& lang) {
    services.saveSetting("UserDef", "Language", lang);
    run.start({});
    main = run.program->mainWindow();
    main->button("lyricsButton")->click();  // the lyrics window, made on first use
    run.program->notepad()->open(qvtest::tempPath("captions/notes.txt"), false);
    searchHost = std::make_unique<ServicesFileSearchHost>(run.program->playlist(), run.program->transport());
    saveHost = std::make_unique<CaptionSaveHost>(services);
    const DialogServices s = makeDialogServices(services);
    dialogs.emplace_back(new PlaybackDeviceDialog(services, ports, {}));
    dialogs.emplace_back(new KeyboardDeviceDialog(services, ports, {}));
    dialogs.emplace_back(new FavouritesOrganiserDialog(s, nullptr));
    dialogs.emplace_back(new AddressDialog(s));
    dialogs.emplace_back(new FileTypesDialog(s));
    dialogs.emplace_back(new AboutBox(s, nullptr));
    dialogs.emplace_back(new TipOfTheDay(s));
    auto* search = new FileSearchWindow(*searchHost);
    dialogs.emplace_back(search);
    search->loadWindow();  // its captions come with its load
    search->show();       // laid out: its controls take the sizes their captions need
    auto* save = new SaveSongWindow(*saveHost);
    dialogs.emplace_back(save);
    save->showForSaving();  // its captions come with its load
    QCoreApplication::processEvents();
    for (QWidget* w : all()) byName[w->objectName()] = w;
  }
  ~LoadedWindows() {
    dialogs.clear();
    run.boxes->answers = {MsgResult::No};
    if (!main->unloaded()) main->closeButtonClicked();
  }
  void setLanguage(const QString& lang) {
    services.setLanguage(lang);
    buildLanguagePaths(services);
    buildWebAddresses(services);
  }
  // Every loaded window, as the language switch finds them.
  QList<QWidget*> all() { return run.program->loadedWindows(); }
};

// Every row of the table shows its text in the windows as they stand.
void walk(LoadedWindows& lw, bool tooltipsOn) {
  const CaptionContext ctx = captionContextFor(lw.services, lw.ports.lyricsMode, lw.run.program->currentFile());
  const QString section = msgSectionFor(lw.services.languageCode());
  for (const CaptionRow& row : captionRows()) {
    const QString where = QStringLiteral("%1.%2 (%3)").arg(row.window, row.control, lw.services.languageCode());
    ASSERT_TRUE(lw.byName.count(row.window)) << "no real window for " << qPrintable(where);
    QWidget* window = lw.byName[row.window];
    QObject* control = captionControl(window, row.control);
    ASSERT_NE(control, nullptr) << qPrintable(where);
    if (*row.control) {
      EXPECT_EQ(captionControlsNamed(window, row.control).size(), 1) << qPrintable(where);
    }
    if (row.number > 0) {
      // The shipped message file has the text in this language.
      const QString probe = QStringLiteral("\x01");
      EXPECT_NE(readIniString(section, QString::number(row.number), probe, lw.services.paths().msgFile), probe) << qPrintable(where);
    }
    QObject* source = row.shape == CaptionShape::CopyOf ? captionControl(window, row.english) : nullptr;
    if (row.shape == CaptionShape::CopyOf) {
      ASSERT_NE(source, nullptr) << qPrintable(where);
    }
    if (row.part == CaptionPart::Caption) {
      const QString expected = source               ? shownCaption(source)
                               : control == window ? windowTitleText(captionText(row, ctx))
                                                    : captionForControl(control, captionText(row, ctx));
      // A button that breaks a long caption in two lines shows the same words.
      EXPECT_EQ(shownCaption(control).replace(QLatin1Char('\n'), QLatin1Char(' ')), expected) << qPrintable(where);
      EXPECT_FALSE(shownCaption(control).isEmpty()) << qPrintable(where);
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
      const QString expected = !tooltipsOn ? QString() : source ? shownTooltip(source) : captionText(row, ctx);
      EXPECT_EQ(shownTooltip(control), expected) << qPrintable(where);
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
  EXPECT_EQ(lw.main->button("playlistButton")->text(), "PLAYLIST");
  EXPECT_EQ(lw.byName["AddressDialog"]->findChild<QObject*>("addressLabel")->property("text").toString(),
            "URL: (e.g.: " + lw.services.paths().homeURL + ")");

  // The language switch: one call, every loaded window in the new language.
  lw.setLanguage("IT");
  lw.run.program->languageChosen();
  QCoreApplication::processEvents();  // the laid-out windows take their new sizes
  walk(lw, true);
  EXPECT_EQ(lw.main->button("repeatButton")->text(), "RIPETI");
  EXPECT_EQ(lw.byName["PlaylistWindow"]->findChild<QAbstractButton*>("addButton")->text(), "AGGIUNGI");
  EXPECT_EQ(lw.byName["FavouritesOrganiserDialog"]->windowTitle(), "Preferiti");
  EXPECT_EQ(lw.byName["KeyboardWindow"]->findChild<QLabel*>("channelLabel")->text(), "Canale");
  EXPECT_EQ(lw.byName["NotepadWindow"]->windowTitle(), " Quavermoor   NOTE");

  // Tooltips off everywhere, then on again (the main window's Show Tooltips item).
  lw.main->action("tooltipsItem")->trigger();
  walk(lw, false);
  lw.main->action("tooltipsItem")->trigger();
  walk(lw, true);
}

TEST(CaptionTable, LyricsButtonKeepsInfoWhereOnlyMediaInformationIsOffered) {
  LoadedWindows lw("EN");
  auto lyricsCaption = [&] { return lw.main->button("lyricsButton")->text(); };
  EXPECT_EQ(lyricsCaption(), "LYRICS");
  lw.run.program->transport()->setCurrentFile("/music/a.mp3");
  lw.main->applyCaptions();
  EXPECT_EQ(lyricsCaption(), "INFO");
  EXPECT_EQ(lw.main->button("compactLyricsButton")->text(), "INFO");
  lw.run.program->transport()->setCurrentFile("/music/a.mid");
  lw.setLanguage("IT");
  recaptionWindows(lw.all(), captionContextFor(lw.services, lw.ports.lyricsMode, "/music/a.mid"), true);
  EXPECT_EQ(lyricsCaption(), "TESTI");
  lw.ports.lyricsMode = false;  // no MIDI device
  lw.main->applyCaptions();
  EXPECT_EQ(lyricsCaption(), "INFO");
}

TEST(CaptionTable, WindowsOutsideTheTableAreLeftAlone) {
  QWidget w;
  w.setObjectName("LanguageDialog");
  w.setWindowTitle(" Quavermoor");
  CaptionContext ctx;
  applyCaptions(&w, ctx);
  applyTooltips(&w, ctx, true);
  EXPECT_EQ(w.windowTitle(), " Quavermoor");
}
