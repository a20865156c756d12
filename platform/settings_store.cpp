#include "platform/settings_store.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QIODevice>
#include <QSettings>

#include "formats/regular_file.h"
#include "formats/settings_ini.h"
#include "formats/whole_file.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool readIni(QIODevice& device, QSettings::SettingsMap& map) {
  map = settings_ini::parse(device.readAll());
  return true;
}

// Temporary copies that an earlier save left when it was killed half-way (the name of the file, a
// dot and six letters or digits, as the save makes them). QSettings holds its lock file while it
// writes, so no other save of ours is running now; the copy being written is left alone.
// Stale copies are removed while the new one is written, so that they do not pile up.
void removeStaleCopies(const QString& path, const QFileDevice* writing) {
  const QFileInfo target(path);
  struct stat own {};
  const bool haveOwn = writing && writing->handle() >= 0 && fstat(writing->handle(), &own) == 0;
  static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
  const QString prefix = target.fileName();
  const QDir dir = target.dir();
  for (const QFileInfo& f : dir.entryInfoList({prefix + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
    const QString letters = f.fileName().mid(prefix.size() + 1);
    if (!tail.match(f.fileName().mid(prefix.size())).hasMatch() || f.isSymLink()) continue;
    // The six characters are drawn at random from letters and digits; a name of one kind only
    // ("backup", "201212") is more likely one the user gave a copy, and it stays.
    const bool lower = std::any_of(letters.begin(), letters.end(), [](QChar c) { return c.isLower(); });
    const bool upper = std::any_of(letters.begin(), letters.end(), [](QChar c) { return c.isUpper(); });
    const bool digit = std::any_of(letters.begin(), letters.end(), [](QChar c) { return c.isDigit(); });
    if (int(lower) + int(upper) + int(digit) < 2) continue;
    struct stat st {};
    if (lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != geteuid()) continue;
    if (haveOwn && st.st_ino == own.st_ino && st.st_dev == own.st_dev) continue;
    QFile::remove(f.absoluteFilePath());
  }
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& map) {
  // The file as it stands, so that its comments keep their places.
  QByteArray previous;
  const auto* file = qobject_cast<const QFileDevice*>(&device);
  if (file && !file->fileName().isEmpty()) {
    removeStaleCopies(file->fileName(), file);
    if (checkRegularFile(file->fileName()) == FileReadStatus::Ok) {
      QFile old(file->fileName());
      if (old.open(QIODevice::ReadOnly)) previous = old.readAll();
    }
  }
  const QByteArray bytes = previous.isEmpty() ? settings_ini::write(map) : settings_ini::write(map, previous);
  return writeAll(device, bytes);
}

QSettings::Format iniFormat() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni);
  return format;
}
}  // namespace

QString IniSettingsStore::defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/Quavermoor/Quavermoor.conf";
}

IniSettingsStore::IniSettingsStore(const QString& path) : path_(path.isEmpty() ? defaultPath() : path) {
  // QSettings would open a FIFO standing at the path and wait for ever.
  const FileReadStatus st = checkRegularFile(path_);
  if (st == FileReadStatus::Ok || st == FileReadStatus::NotFound) s_ = std::make_unique<QSettings>(path_, iniFormat());
}

IniSettingsStore::~IniSettingsStore() {
  if (s_) s_->sync();
}

QString IniSettingsStore::path() const { return path_; }

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& def) const {
  if (!s_) return unsaved_.value(section + "/" + key, def);
  const QVariant v = s_->value(section + "/" + key);
  return v.isValid() ? settings_ini::textOf(v) : def;
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
  if (!s_) {
    unsaved_.insert(section + "/" + key, value);
    return;
  }
  // An unchanged value is no change: the file is not written again for it.
  const QString k = section + "/" + key;
  if (s_->contains(k) && settings_ini::textOf(s_->value(k)) == value) return;
  s_->setValue(k, value);
}

SettingsSaveResult IniSettingsStore::flush() {
  if (!s_) return SettingsSaveResult::Failed;
  s_->sync();
  return s_->status() == QSettings::NoError ? SettingsSaveResult::Saved : SettingsSaveResult::Failed;
}

