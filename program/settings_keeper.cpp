#include "program/settings_keeper.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>

#include "app/services.h"
#include "platform/settings_store.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/program.h"

namespace {
// Stands in for the settings store while the values are gathered: writes are caught, reads see
// them over the real store.
class CaughtWrites {
 public:
  CaughtWrites(Services& services, QMap<QString, QString>& caught)
      : services_(services) {
    real_ = services_.swapSettingsStore(std::make_unique<Store>(services_.settingsStore(), caught));
  }
  ~CaughtWrites() { services_.setSettingsStore(std::move(real_)); }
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
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, &SettingsKeeper::storeNow);
}

void SettingsKeeper::start() {
  stop();
  // What the start showed is where the keeping begins: only a change of the list stores it.
  playlistChangesStored_ = p_.playlist().changeCount();
  playlistSeen_ = true;
  running_ = true;
  auto seen = [this] { changeSeen(); };
  PlaylistModel& list = p_.playlist();
  joins_ << connect(&list, &QAbstractItemModel::rowsInserted, this, seen)
         << connect(&list, &QAbstractItemModel::rowsRemoved, this, seen)
         << connect(&list, &QAbstractItemModel::rowsMoved, this, seen)
         << connect(&list, &QAbstractItemModel::dataChanged, this, seen)
         << connect(&list, &QAbstractItemModel::layoutChanged, this, seen)
         << connect(&list, &QAbstractItemModel::modelReset, this, seen);
  if (PlayerTransport* t = p_.transport()) joins_ << connect(t, &PlayerTransport::stateChanged, this, seen);
  if (MainWindow* main = p_.mainWindow())
    for (QAction* a : main->findChildren<QAction*>()) joins_ << connect(a, &QAction::triggered, this, seen);
  if (qApp) qApp->installEventFilter(this);
  changeSeen();
}

void SettingsKeeper::stop() {
  running_ = false;
  timer_.stop();
  for (const QMetaObject::Connection& c : joins_) disconnect(c);
  joins_.clear();
  if (qApp) qApp->removeEventFilter(this);
}

void SettingsKeeper::changeSeen() {
  if (running_ && !timer_.isActive()) timer_.start();
}

bool SettingsKeeper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
      changeSeen();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void SettingsKeeper::storeNow() {
  MainWindow* main = p_.mainWindow();
  // Before the end of the start the values are not all the run's yet (the devices not scanned).
  if (!main || main->unloaded() || p_.programEnding() || p_.starting()) return;
  Services& services = p_.services();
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
      services.settingsStore().write(it.key().left(slash), it.key().mid(slash + 1), it.value());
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
  services.settingsStore().flush();
}

QString unsavedNotesFolderOf(const Services& services) {
  const auto* ini = dynamic_cast<const IniSettingsStore*>(&services.settingsStore());
  if (!ini) return {};
  return QFileInfo(ini->path()).absolutePath() + QStringLiteral("/unsaved-notes");
}
