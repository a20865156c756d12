#pragma once
// File-type registration: the program asks the desktop to open kinds of files with it, and the
// file-type dialog remembers which kinds the user asked for (section "Linked"). The registration
// itself goes through the file-association adapter (platform/file_associations.h).
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/file_associations.h"

class SettingsStore;

// One kind of file as the program registers it.
struct FileTypeRegistration {
  QString extension;    // in capitals, without the dot
  QString description;  // what the kind is called
  QString iconName;     // the program's icon for it in the hicolor theme
  FileTypeAssociation association;
};

// The MIME types the desktop gives files of an extension (none for ".CDA", which does not exist here).
QStringList mimeTypesForExtension(const QString& extension);
// The icon named by an icon value such as "QVIcons.icl,7": the index picks the kind (0 CD track,
// 1 audio CD, 2 MIDI, 4 MP3, 7 playlists, 8 wave); without one, the program's own icon.
QString iconNameFor(const QString& iconValue);
// The program's own playlist type.
inline constexpr const char* kPlaylistMimeType = "application/x-quavermoor-playlist";

// A registration: extension (any case), description, icon value. "PLL" is the program's own type,
// described to the desktop with its glob; the others name the desktop's own types.
FileTypeRegistration buildRegistration(const QString& extension, const QString& description, const QString& icon);
// What the adapter is asked: the program `executable` with its icons from `appDir`/icons/.
AssociationRequest associationRequest(const QString& appDir, const QString& executable,
                                       const std::vector<FileTypeRegistration>& registrations);
// The running program, as the desktop is to start it.
QString programExecutablePath();
// Registers one kind at once (the start-up's registration of the playlist type): unasked, so it
// writes only where the user registered this very program before.
AssociationResult registerOneFileType(FileAssociations& associations, const QString& appDir, const QString& extension,
                                     const QString& description, const QString& icon);

// --- the file-type dialog's choices ---

struct FileTypeChoice {
  const char* key;       // the "Linked" key: MID, WAV, CDA, MP3, PLS, M3U
  const char* checkBox;  // the dialog's check box
  const char* label;     // its text, the same in every language
};
// The rows in the order the dialog shows them (MID, WAV, MP3, CDA, PLS, M3U).
const std::vector<FileTypeChoice>& fileTypeChoicesShown();
// The keys in the order OK registers them (MID, WAV, CDA, MP3, PLS, M3U).
const QStringList& fileTypeKeysInOrder();
// The registrations of a row (the CD row registers the audio CD, then the track files).
std::vector<FileTypeRegistration> registrationsFor(const QString& key);

// The dialog's working state: which rows are ticked; read from "Linked", written only by confirm.
class FileTypeChoices {
 public:
  explicit FileTypeChoices(SettingsStore& store);
  bool ticked(const QString& key) const { return ticked_.contains(key); }
  void setTicked(const QString& key, bool on);
  // OK: registers every ticked row in one go and stores "Y" for the rows that are registered and
  // "N" for all others (a ticked row whose registration could not be written included).
  AssociationResult confirm(FileAssociations& associations, const QString& appDir, const QString& executable);

 private:
  SettingsStore& store_;
  QStringList ticked_;
};
// True when the choices were never confirmed (the first run): "Linked"\"MID" is empty.
bool fileTypesNeverChosen(const SettingsStore& store);
