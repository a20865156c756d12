/*
 * Turns the file kinds a user ticks into one request to the file-association adapter and remembers
 * the outcome in the settings. A row key expands to one or two registrations, each gets its MIME
 * types and icon name, and associationRequest gathers them with the program's own details.
 * FileTypeChoices holds the ticks between its construction and confirm, which registers first and
 * stores afterwards, so the stored letters reflect the result. registerOneFileType builds its
 * request the same way for a single kind, without touching ticks or settings.
 */
#include "app/file_types/file_types.h"

#include <QCoreApplication>

#include "app/stored_settings.h"
#include "platform/settings_store.h"

namespace {
struct RowRegistration {
  const char* extension;
  const char* description;
  const char* icon;
};

// What each row of the dialog registers, as the Windows program named its types and icons.
std::vector<RowRegistration> rowRegistrations(const QString& key) {
  if (key == QLatin1String("MID")) return {{"MID", "MIDI Files", "QVIcons.icl,2"}};
  if (key == QLatin1String("WAV")) return {{"WAV", "WaveAudio Files", "QVIcons.icl,8"}};
  if (key == QLatin1String("CDA"))
    return {{"AudioCD", "CD Audio Files", "QVIcons.icl,1"}, {"CDA", "CD Audio Files", "QVIcons.icl,0"}};
  if (key == QLatin1String("MP3")) return {{"MP3", "MP3 Files", "QVIcons.icl,4"}};
  if (key == QLatin1String("PLS")) return {{"PLS", "PLS Playlist File", "QVIcons.icl,7"}};
  if (key == QLatin1String("M3U")) return {{"M3U", "M3U Playlist Files", "QVIcons.icl,7"}};
  // An unknown key gives an empty list, so registrationsFor returns nothing for it. Keys match in
  // capitals only: "mid" ends here too.
  return {};
}
}  // namespace

QStringList mimeTypesForExtension(const QString& extension) {
  const QString e = extension.toUpper();
  if (e == QLatin1String("MID")) return {QStringLiteral("audio/midi")};
  if (e == QLatin1String("WAV")) return {QStringLiteral("audio/x-wav")};
  if (e == QLatin1String("MP3")) return {QStringLiteral("audio/mpeg")};
  if (e == QLatin1String("PLS")) return {QStringLiteral("audio/x-scpls")};
  if (e == QLatin1String("M3U")) return {QStringLiteral("audio/x-mpegurl")};
  // The CD row registers this kind as "AudioCD"; it matches because the argument was put in
  // capitals first. "CDA" and "PLL" fall through to the empty list.
  if (e == QLatin1String("AUDIOCD")) return {QStringLiteral("x-content/audio-cdda")};
  return {};
}

QString iconNameFor(const QString& iconValue) {
  const int comma = iconValue.lastIndexOf(QLatin1Char(','));
  bool ok = false;
  // A missing comma and text that is not a number both leave ok false, so the -1 never reaches the
  // switch. "QVIcons.icl,7" gives 7 and the playlist icon; "QVIcons.icl" gives the program's own.
  const int index = comma < 0 ? -1 : iconValue.mid(comma + 1).trimmed().toInt(&ok);
  if (!ok) return QStringLiteral("quavermoor");
  switch (index) {
    case 0:
    case 1: return QStringLiteral("quavermoor-cd");
    case 2: return QStringLiteral("quavermoor-midi");
    case 4: return QStringLiteral("quavermoor-mp3");
    case 7: return QStringLiteral("quavermoor-playlist");
    case 8: return QStringLiteral("quavermoor-wave");
    default: return QStringLiteral("quavermoor");
  }
}

FileTypeRegistration buildRegistration(const QString& extension, const QString& description, const QString& icon) {
  FileTypeRegistration r;
  r.extension = extension.toUpper();
  r.description = description;
  r.iconName = iconNameFor(icon);
  r.association.mimeTypes = mimeTypesForExtension(r.extension);
  // The extension is already in capitals, so "pll" takes this branch too. mimeTypes is empty for
  // this kind and the own fields describe it instead; iconName must be set before it is copied to
  // ownIcon.
  if (r.extension == QLatin1String("PLL")) {
    // The program's own playlists: one path per line, so a kind of plain text.
    r.association.ownMimeType = QString::fromLatin1(kPlaylistMimeType);
    r.association.ownGlob = QStringLiteral("*.pll");
    r.association.ownComment = description;
    r.association.ownIcon = r.iconName;
    r.association.ownParent = QStringLiteral("text/plain");
  }
  return r;
}

AssociationRequest associationRequest(const QString& appDir, const QString& executable,
                                       const std::vector<FileTypeRegistration>& registrations) {
  AssociationRequest q;
  q.executable = executable;
  // appDir must end in a slash, since the folder name is simply appended. An empty appDir keeps
  // the icon folder empty rather than giving the relative path "icons/".
  q.iconFolder = appDir.isEmpty() ? QString() : appDir + QStringLiteral("icons/");
  q.name = QStringLiteral("Quavermoor");
  q.genericName = QStringLiteral("Media Player");
  q.comment = QStringLiteral("Play MIDI songs with control of every channel, MP3 and WAV files and audio CDs");
  q.icon = QStringLiteral("quavermoor");
  // The program speaks English and Italian; the desktop shows its entry in the same two.
  q.translations.push_back({QStringLiteral("it"), QStringLiteral("Quavermoor"),
                            QStringLiteral("Lettore multimediale"),
                            QStringLiteral("Suona brani MIDI controllando ogni canale, file MP3 e WAV e CD audio")});
  for (const FileTypeRegistration& r : registrations) q.types.push_back(r.association);
  return q;
}

AssociationResult registerOneFileType(FileAssociations& associations, const QString& appDir, const QString& extension,
                                     const QString& description, const QString& icon) {
  AssociationRequest q =
      associationRequest(appDir, programExecutablePath(), {buildRegistration(extension, description, icon)});
  q.userAsked = false;
  return associations.registerTypes(q);
}

QString programExecutablePath() { return QCoreApplication::applicationFilePath(); }

const std::vector<FileTypeChoice>& fileTypeChoicesShown() {
  // A key added here must also be in rowRegistrations and fileTypeKeysInOrder, or its tick would
  // be neither read, registered nor stored.
  static const std::vector<FileTypeChoice> rows = {
      {"MID", "CheckMID", "MIDI file  (*.MID)"},     {"WAV", "CheckWAV", "WAVE file  (*.WAV)"},
      {"MP3", "CheckMP3", "MP3 file  (*.MP3)"},      {"CDA", "CheckCDA", "CD Audio  (*.CDA)"},
      {"PLS", "CheckPLS", "PLS Playlist  (*.PLS)"},  {"M3U", "CheckM3U", "M3U Playlist  (*.M3U)"},
  };
  return rows;
}

const QStringList& fileTypeKeysInOrder() {
  static const QStringList keys = {"MID", "WAV", "CDA", "MP3", "PLS", "M3U"};
  return keys;
}

std::vector<FileTypeRegistration> registrationsFor(const QString& key) {
  std::vector<FileTypeRegistration> out;
  for (const RowRegistration& r : rowRegistrations(key))
    out.push_back(buildRegistration(QString::fromLatin1(r.extension), QString::fromLatin1(r.description),
                                     QString::fromLatin1(r.icon)));
  return out;
}

FileTypeChoices::FileTypeChoices(SettingsStore& store) : store_(store) {
  // Only an exact "Y" ticks a row; "N" and a missing entry leave it unticked.
  for (const QString& key : fileTypeKeysInOrder())
    if (store_.read(QLatin1String(setting::LinkedKindsSection), key, QString()) == QLatin1String("Y")) ticked_ << key;
}

void FileTypeChoices::setTicked(const QString& key, bool on) {
  // Removing first keeps a key in the list at most once, even when it is ticked twice.
  ticked_.removeAll(key);
  if (on) ticked_ << key;
}

AssociationResult FileTypeChoices::confirm(FileAssociations& associations, const QString& appDir,
                                           const QString& executable) {
  std::vector<FileTypeRegistration> regs;
  // Follows the fixed key order, not the order of ticking.
  for (const QString& key : fileTypeKeysInOrder())
    if (ticked(key))
      for (FileTypeRegistration& r : registrationsFor(key)) regs.push_back(std::move(r));
  AssociationResult result;
  // With nothing ticked the adapter is not called, and the loop below still writes "N" for all
  // keys, because ticked is false whatever result.ok holds. The result covers the whole request:
  // if WAV and MP3 are ticked and it fails, both are stored as "N".
  if (!regs.empty()) result = associations.registerTypes(associationRequest(appDir, executable, regs));
  for (const QString& key : fileTypeKeysInOrder())
    store_.write(QLatin1String(setting::LinkedKindsSection), key,
                 ticked(key) && result.ok ? QStringLiteral("Y") : QStringLiteral("N"));
  return result;
}

bool fileTypesNeverChosen(const SettingsStore& store) {
  // One key is enough to test, because confirm writes "Y" or "N" for MID whether or not that row
  // is ticked.
  return storedText(store, setting::LinkedKindsSection, "MID", QString()).isEmpty();
}
