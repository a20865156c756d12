#pragma once
// Every way the loaded medium is replaced while windows stand over it, named once for the tables
// that check each window against each: the user opens another file (by key, by menu, from the
// recent files or the favourites, by a drop, from the search window's results, from the playlist)
// or the playlist moves on by itself at the end of a song. The program runs whole on fake devices,
// in track mode.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <vector>

#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "program/wire_playlist.h"
#include "program_run.h"

enum class SongChange { Key, Menu, Recent, Favourite, Drop, SearchResult, PlaylistEntry, PlaylistMovesOn };

inline const std::vector<SongChange>& everySongChange() {
  static const std::vector<SongChange> all = {SongChange::Key,          SongChange::Menu,
                                              SongChange::Recent,       SongChange::Favourite,
                                              SongChange::Drop,         SongChange::SearchResult,
                                              SongChange::PlaylistEntry, SongChange::PlaylistMovesOn};
  return all;
}

inline const char* nameOf(SongChange c) {
  switch (c) {
    case SongChange::Key: return "opened by Alt+F";
    case SongChange::Menu: return "opened by File > Open Media";
    case SongChange::Recent: return "opened from the recent files";
    case SongChange::Favourite: return "opened from the favourites";
    case SongChange::Drop: return "dropped on the main window";
    case SongChange::SearchResult: return "played from the search window's results";
    case SongChange::PlaylistEntry: return "double-clicked in the playlist";
    case SongChange::PlaylistMovesOn: return "next in the playlist when the song ends";
  }
  return "?";
}

// The whole program on fake devices in track mode, with the media it may open: each is a recent
// file and a favourite, and the fake players measure it as `seconds` long.
struct SongChangeRun {
  FakeDeviceProgram run;
  QStringList media;

  explicit SongChangeRun(const QStringList& files, double seconds = 2,
                         const std::function<void(Services&)>& settings = {}) : media(files) {
    if (settings) settings(run.services);
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    for (int i = 0; i < files.size(); ++i) run.services.saveSetting("Favor", QString::number(i), files[i]);
    run.start({});
    run.program->loadFavouritesMenu();
    run.program->setRepeatOn(false);
    for (const QString& f : files) run.playable(f, seconds);
    for (const QString& f : files) opened(f);
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  PlaylistModel& list() { return run.program->playlist(); }
  bool loaded(const QString& file) { return transport().currentFile() == file && !transport().busy(); }

  // `file` opened as the open dialog leaves it, stopped.
  void opened(const QString& file) {
    transport().setChosenFile(file);
    run.program->openMediaFile(file, OpenRequest::ListInRecent, 0, false);
    EXPECT_TRUE(qvtest::waitUntil([&] { return loaded(file); }));
    main().stopButtonClicked();
  }

  // `first` loaded so that `change` can replace it by `next`: for the playlist moving on, the
  // list of the two playing `first` in turn; otherwise `first` opened and stopped.
  void load(SongChange change, const QString& first, const QString& next) {
    if (change != SongChange::PlaylistMovesOn) return opened(first);
    run.program->clear();
    addEntries(list(), {first, next});
    ASSERT_TRUE(qvtable::settle([&] { return !list().lengths().busy(); }));
    selectEntry(list(), 0);
    playlistViewDoubleClicked(list());
    ASSERT_TRUE(qvtest::waitUntil([&] { return loaded(first); }));
  }

  // `next` replaces the loaded medium in the way `change` names; returns once it is loaded (and,
  // but for the playlist moving on, stopped).
  void change(SongChange change, const QString& next) {
    switch (change) {
      case SongChange::Key:
        run.dialogs->answers.push_back({true, {next}, 0});
        main().activateWindow();
        qvtable::key(&main(), Qt::Key_F, Qt::AltModifier);
        break;
      case SongChange::Menu:
        run.dialogs->answers.push_back({true, {next}, 0});
        main().action("openMediaItem")->trigger();
        break;
      case SongChange::Recent: entry(main().recentMenu(), "recentFileItem", next)->trigger(); break;
      case SongChange::Favourite:
        entry(main().openMenu()->findChild<QMenu*>("favouritesMenu"), "favdummy", next)->trigger();
        break;
      case SongChange::Drop: qvtable::drop(main().control("titleFrame"), {next}); break;
      case SongChange::SearchResult: searchAndPlay(next); break;
      case SongChange::PlaylistEntry: {
        run.program->clear();
        addEntries(list(), {next});
        ASSERT_TRUE(qvtable::settle([&] { return !list().lengths().busy(); }));
        selectEntry(list(), 0);
        playlistViewDoubleClicked(list());
        break;
      }
      case SongChange::PlaylistMovesOn: break;  // the song ends by itself
    }
    ASSERT_TRUE(qvtest::waitUntil([&] { return loaded(next); })) << nameOf(change);
    if (change != SongChange::PlaylistMovesOn) main().stopButtonClicked();
  }

  // The entry of `menu` named `name` that shows `file`.
  static QAction* entry(QMenu* menu, const char* name, const QString& file) {
    if (menu)
      for (QAction* item : menu->actions())
        if (item->objectName() == QLatin1String(name) && item->isVisible() &&
            item->text().contains(QFileInfo(file).fileName()))
          return item;
    ADD_FAILURE() << "no entry " << name << " for " << file.toStdString();
    static QAction none;
    return &none;
  }

  // The search window, found `file` by its name in its folder, plays it by a double-click.
  void searchAndPlay(const QString& file) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [this, poll, file] {
      FileSearchWindow* s = run.program->playlistWiring().searchWindow();
      if (!s || !s->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      s->folderCombo->setEditText(QFileInfo(file).absolutePath());
      s->namePatternBox->setText(QFileInfo(file).fileName());
      s->subfoldersCheck->setChecked(false);
      s->searchButtonClicked();
      EXPECT_TRUE(qvtest::waitUntil([s] { return !s->searching(); }));
      ASSERT_EQ(s->results().count(), 1);
      s->resultsList->selectionModel()->select(s->results().index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      s->resultsListDoubleClicked();
      if (s->isVisible()) s->hide();
    });
    poll->start();
    main().action("searchItem")->trigger();
  }
};
