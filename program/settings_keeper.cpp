#include "program/settings_keeper.h"

#include <QFileInfo>

#include "app/services.h"
#include "platform/settings_store.h"
#include "player/mainwindow/main_window.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/program.h"

namespace {
// Stands in for the settings store while the values are gathered: writes are caught, reads see
// them over the real store.
class CaughtWrites {
 public:
  CaughtWrites(Services& services, QMap<QString, QString>& caught)
      : services_(services), real_(std::move(services.settings)) {
    services_.settings = std::make_unique<Store>(*real_, caught);
  }
  ~CaughtWrites() { services_.settings = std::move(real_); }
  CaughtWrites(const CaughtWrites&) = delete;
  CaughtWrites& operator=(const CaughtWrites&) = delete;

 private:
  class Store : public SettingsStore {
   public:
    Store(SettingsStore& real, QMap<QString, QString>& caught) : real_(real), caught_(caught) {}
    QString read(const QString& section, const QString& key, const QString& def) const override {
      const auto it = caught_.constFind(section + u'/' + key);
      return it != caught_.cend() ? *it : real_.read(section, key, def);
    }
    void write(const QString& section, const QString& key, const QString& value) override {
      caught_.insert(section + u'/' + key, value);
    }
    SettingsSaveResult flush() override { return SettingsSaveResult::Saved; }

   private:
    SettingsStore& real_;
    QMap<QString, QString>& caught_;
  };
  Services& services_;
  std::unique_ptr<SettingsStore> real_;
};
}  // namespace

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
  MainWindow* main = p_.mainWindow();
  // Before the end of the start the values are not all the run's yet (the devices not scanned).
  if (!main || main->unloaded() || p_.programEnding() || p_.starting()) return;
  Services& services = p_.services();
  if (!services.settings) return;
  try {
    // The values as the end would store them, caught on their way to the store.
    QMap<QString, QString> now;
    {
      CaughtWrites catcher(services, now);
      main->storeSettings();
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
      auto was = stored_.constFind(it.key());
      if (was != stored_.cend() && *was == it.value()) continue;
      const qsizetype slash = it.key().indexOf(u'/');
      services.settings->write(it.key().left(slash), it.key().mid(slash + 1), it.value());
      stored_.insert(it.key(), it.value());
    }
    PlaylistModel& list = p_.playlist();
    if (playlistSeen_ && list.changeCount() != playlistChangesStored_ && list.loaded && !list.reading &&
        list.count() > 0) {
      storePlaylistAtEnd(list);
      playlistChangesStored_ = list.changeCount();
    }
  } catch (...) {
    // The next pass, and the end, try again.
  }
  // A failure is told once, at the end: a message every second would stand in the user's way.
  services.settings->flush();
}

QString unsavedNotesFolderOf(const Services& services) {
  const auto* ini = dynamic_cast<const IniSettingsStore*>(services.settings.get());
  if (!ini) return {};
  return QFileInfo(ini->path()).absolutePath() + QStringLiteral("/unsaved-notes");
}
