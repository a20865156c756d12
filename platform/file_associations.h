#pragma once
// Making the program the user's default for kinds of files. Real backend: the freedesktop way, for
// the current user only: a desktop entry in $XDG_DATA_HOME/applications, the defaults in
// $XDG_CONFIG_HOME/mimeapps.list (merged with what is there), the program's own MIME types in
// $XDG_DATA_HOME/mime/packages followed by update-mime-database, and the program's icons in the
// hicolor theme under $XDG_DATA_HOME/icons. Files are written only when their content changes.
// Fake: records every request and answers from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// One kind of file the program is to open.
struct FileTypeAssociation {
  QStringList mimeTypes;  // the program becomes the default application of each
  // A MIME type of the program's own, made known to the desktop (empty for the desktop's types).
  QString ownMimeType;
  QString ownGlob;     // e.g. "*.pll"
  QString ownComment;  // the type's description
  QString ownIcon;     // icon name in the theme
  QString ownParent;   // the type it is a kind of (e.g. "text/plain"), or empty
};

// The desktop entry's texts in one more language, written as Name[locale] and so on.
struct TranslatedEntryTexts {
  QString locale;  // e.g. "it"
  QString name;
  QString genericName;
  QString comment;
};

struct AssociationRequest {
  QString executable;   // absolute path of the program
  QString iconFolder;   // folder of the program's SVG icons, ending with "/"; empty: none installed
  QString name;         // the desktop entry's Name
  QString genericName;  // its GenericName
  QString comment;      // its Comment
  QString icon;         // its Icon (a name in the theme)
  std::vector<TranslatedEntryTexts> translations;  // the desktop shows these in the user's language
  std::vector<FileTypeAssociation> types;
  // The user registers (the file-type dialog). False for the program's own registration at each
  // start, which writes only when the desktop entry already runs this very executable (and then
  // only what differs).
  bool userAsked = true;
};

struct AssociationResult {
  bool ok = true;
  QString failedPath;  // the file or folder that could not be written
  QString reason;      // the system's words for it (English), for the log
  // Why, as the user is told it (app/failure_reason.h words a system error).
  enum class Cause { SystemError, NotARegularFile, MimeDatabaseNotRebuilt } cause = Cause::SystemError;
  int systemError = 0;
  bool folderRefused = false;  // no file could be made in the folder at all
};

class FileAssociations {
 public:
  virtual ~FileAssociations() = default;
  // Registers every type of the request; earlier registrations stay (nothing is ever removed).
  virtual AssociationResult registerTypes(const AssociationRequest& request) = 0;
};

class XdgFileAssociations : public FileAssociations {
 public:
  AssociationResult registerTypes(const AssociationRequest& request) override;

  // The desktop entry's file name; also its id in mimeapps.list.
  static constexpr const char* kDesktopId = "quavermoor.desktop";
  // $XDG_DATA_HOME, else ~/.local/share; $XDG_CONFIG_HOME, else ~/.config (no trailing "/").
  static QString dataHome();
  static QString configHome();
};

// --- the texts the backend writes, apart so that tests read them directly ---

// The program path as one argument of a desktop entry's Exec key: quoted when it holds a blank or
// another reserved character, with the escapes of the desktop-entry format.
QString desktopExecProgram(const QString& executable);
// The whole desktop entry, listing `mimeTypes` (in the order given).
QString desktopEntryText(const AssociationRequest& request, const QStringList& mimeTypes);
// The MIME types an existing desktop entry lists (its MimeType key), in order.
QStringList desktopEntryMimeTypes(const QString& entryText);
// `existing` (a mimeapps.list, possibly empty or odd) with `desktopId` made the first default of
// each of `mimeTypes` in its [Default Applications] section, and taken off those types' lines of
// [Removed Associations] (a line left naming nobody goes); every other line stays as it was.
QString mergeMimeDefaults(const QString& existing, const QStringList& mimeTypes, const QString& desktopId);
// The raw value of `key` in the [Desktop Entry] group of a desktop entry; empty when missing.
QString desktopEntryValue(const QString& entryText, const QString& key);
// True when the desktop entry starts `executable` (its Exec is the one this program writes).
bool entryRuns(const QString& entryText, const QString& executable);
// The MIME package that describes the program's own types.
QString mimePackageText(const std::vector<FileTypeAssociation>& ownTypes);
