#include "program/settings_keeper.h"

#include <QFileInfo>

#include "app/techmod2.h"
#include "platform/settings_store.h"
#include "player/mainwindow/techplay.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/program.h"

SettingsKeeper::SettingsKeeper(Program& program) : p_(program) {
  timer_.setInterval(kIntervalMs);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &SettingsKeeper::storeNow);
}

void SettingsKeeper::start() {
  // What the start showed is where the keeping begins: only a change of the list stores it.
  playlistChangesStored_ = p_.playlist().changeCount();
  playlistSeen_ = true;
  timer_.start();
}

void SettingsKeeper::stop() { timer_.stop(); }

void SettingsKeeper::storeNow() {
  TechPlay* main = p_.mainWindow();
  // Before the end of the start the values are not all the run's yet (the devices not scanned).
  if (!main || main->unloaded() || p_.programEnding() || p_.starting()) return;
  Techmod2& tm = p_.services();
  try {
    // Unchanged values do not make the file change.
    main->storeSettings();
    PlaylistModel& list = p_.playlist();
    if (playlistSeen_ && list.changeCount() != playlistChangesStored_ && list.loaded && !list.reading &&
        list.count() > 0) {
      Save_Playlist_Registry(list);
      playlistChangesStored_ = list.changeCount();
    }
  } catch (...) {
    // The next pass, and the end, try again.
  }
  // A failure is told once, at the end: a message every second would stand in the user's way.
  if (tm.settings) tm.settings->flush();
}

QString Unsaved_Notes_Folder(const Techmod2& tm) {
  const auto* ini = dynamic_cast<const IniSettingsStore*>(tm.settings.get());
  if (!ini) return {};
  return QFileInfo(ini->path()).absolutePath() + QStringLiteral("/unsaved-notes");
}
