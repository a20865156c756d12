// File-type registration as the program asks for it, and the file-type dialog.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/file_messages.h"
#include "app/file_types/file_types.h"
#include "platform/file_associations.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "support/test_env.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/file_types/file_types_dialog.h"

namespace {
// Wires the in-memory settings, the fake message boxes and the fake registrations into one
// DialogServices. Its pointers and the captured this refer to the Rig's own members, so a Rig has
// to stay where it was built and outlive a dialog made from r.s. A test can still swap one service
// before it builds the dialog, as the xdg-mime test does.
struct Rig {
  MemorySettingsStore store;
  FakeMessageBoxes boxes;
  FakeFileAssociations associations;
  QList<int> help;
  DialogServices s;
  Rig() {
    s.settings = &store;
    s.messageBoxes = &boxes;
    s.fileAssociations = &associations;
    s.appDir = "/opt/quavermoor/share/";
    s.showHelp = [this](int c) { help << c; };
  }
  QStringList linked() const {
    QStringList out;
    for (const char* k : {"MID", "WAV", "CDA", "MP3", "PLS", "M3U"}) out << store.read("Linked", k, "<none>");
    return out;
  }
  // The MIME types of every registration asked for, in order.
  QStringList registered() const {
    QStringList out;
    // A type with neither a MIME type of its own nor one of the desktop's gives an empty string
    // instead of being dropped, so the positions still match the registrations.
    for (const AssociationRequest& r : associations.requests)
      for (const FileTypeAssociation& a : r.types) out << (a.ownMimeType.isEmpty() ? a.mimeTypes.join('+') : a.ownMimeType);
    return out;
  }
};
}  // namespace

TEST(FileTypes, RegistrationsNameTheDesktopsTypesAndTheProgramsOwnPlaylist) {
  const FileTypeRegistration pll = buildRegistration("pll", "Quavermoor PlayList", "QVIcons.icl,7");
  // The extension comes out in capitals although it went in as "pll", while the glob for the same
  // row stays in small letters.
  EXPECT_EQ(pll.extension, "PLL");
  EXPECT_EQ(pll.association.ownMimeType, "application/x-quavermoor-playlist");
  EXPECT_EQ(pll.association.ownGlob, "*.pll");
  EXPECT_EQ(pll.association.ownComment, "Quavermoor PlayList");
  EXPECT_EQ(pll.association.ownIcon, "quavermoor-playlist");
  EXPECT_EQ(buildRegistration("MID", "MIDI Files", "QVIcons.icl,2").association.mimeTypes, QStringList{"audio/midi"});
  // The number after the comma picks the icon: 7 gave quavermoor-playlist above and 8 gives
  // quavermoor-wave. A plain .ico name has no number and gets the program's own icon.
  EXPECT_EQ(iconNameFor("QVIcons.icl,8"), "quavermoor-wave");
  EXPECT_EQ(iconNameFor("MID.ico"), "quavermoor");
  // The CD row: the audio CD first, then the track files, which have no type here.
  const auto cd = registrationsFor("CDA");
  // Fatal on purpose, because the lines below index both entries.
  ASSERT_EQ(cd.size(), 2u);
  EXPECT_EQ(cd[0].association.mimeTypes, QStringList{"x-content/audio-cdda"});
  EXPECT_TRUE(cd[1].association.mimeTypes.isEmpty());

  FakeFileAssociations fake;
  registerOneFileType(fake, "/opt/q/share/", "PLL", "Quavermoor PlayList", "QVIcons.icl,7");
  ASSERT_EQ(fake.requests.size(), 1u);
  // The icon folder is the application folder with "icons/" put straight after it, so the folder
  // passed in carries its final slash. The executable is the running program's path and does not
  // come from that folder.
  EXPECT_EQ(fake.requests[0].iconFolder, "/opt/q/share/icons/");
  EXPECT_EQ(fake.requests[0].executable, programExecutablePath());
  EXPECT_EQ(fake.requests[0].icon, "quavermoor");
  EXPECT_FALSE(fake.requests[0].userAsked);  // the start's own: never re-points another program's types
}

TEST(FileTypeDialog, OkRegistersTheTickedRowsInOrderAndStoresEveryChoice) {
  Rig r;
  // One row is stored as Y and one as N, so both readings are checked; the other four have nothing
  // stored.
  r.store.write("Linked", "MP3", "Y");
  r.store.write("Linked", "WAV", "N");
  FileTypesDialog d(r.s);
  EXPECT_EQ(d.windowTitle(), " Quavermoor");
  EXPECT_TRUE(d.check("MP3")->isChecked());
  EXPECT_FALSE(d.check("WAV")->isChecked());
  d.check("MID")->setChecked(true);
  d.check("CDA")->setChecked(true);
  d.check("M3U")->setChecked(true);
  d.okButtonClicked();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // All ticked rows travel in a single request, so one result decides for the whole set.
  ASSERT_EQ(r.associations.requests.size(), 1u);
  // Four ticked rows give five entries, because CDA stands for two registrations and the second
  // has no MIME type. The order is that of the rows, not of the ticking: MP3, ticked from the
  // store, comes before M3U.
  EXPECT_EQ(r.registered(), (QStringList{"audio/midi", "x-content/audio-cdda", "", "audio/mpeg", "audio/x-mpegurl"}));
  EXPECT_EQ(r.linked(), (QStringList{"Y", "N", "Y", "Y", "N", "Y"}));
  EXPECT_TRUE(r.boxes.shown.empty());
}

TEST(FileTypeDialog, NothingTickedStoresSixNoesAndRegistersNothing) {
  Rig r;
  FileTypesDialog d(r.s);
  d.okButtonClicked();
  // With no row ticked no request is made at all, yet the six answers are written. That is what
  // separates "chose nothing" from "was not asked".
  EXPECT_TRUE(r.associations.requests.empty());
  EXPECT_EQ(r.linked(), QStringList(6, "N"));
}

TEST(FileTypeDialog, CancelOnTheFirstRunLeavesItToAskAgain) {
  Rig r;
  EXPECT_TRUE(fileTypesNeverChosen(r.store));
  {
    // The dialog is destroyed before the store is looked at, so a write made while closing would
    // show up too.
    FileTypesDialog d(r.s);
    d.check("MID")->setChecked(true);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to a check box and not to the dialog, as when the user has just ticked it.
    // sendEvent delivers at once, so the result can be read on the next line.
    QApplication::sendEvent(d.check("MID"), &esc);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&d, &f1);
  }
  EXPECT_EQ(r.help, QList<int>{0});
  EXPECT_TRUE(r.associations.requests.empty());
  EXPECT_TRUE(fileTypesNeverChosen(r.store));
  EXPECT_EQ(r.store.read("Linked", "MID", "<none>"), "<none>");
}

TEST(FileTypeDialog, ARegistrationThatCannotBeWrittenIsSaidAndNotStoredAsDone) {
  Rig r;
  AssociationResult failed;
  failed.ok = false;
  failed.failedPath = "/home/u/.local/share/applications";
  failed.reason = "the folder cannot be created";
  failed.systemError = ENOTDIR;
  // The fake answers the dialog's request with this queued result, so the failure is met without
  // touching the disk.
  r.associations.results.push_back(failed);
  FileTypesDialog d(r.s);
  d.check("MID")->setChecked(true);
  d.check("PLS")->setChecked(true);
  d.okButtonClicked();
  ASSERT_EQ(r.boxes.shown.size(), 1u);
  EXPECT_TRUE(r.boxes.shown[0].text.contains("/home/u/.local/share/applications"));
  EXPECT_TRUE(r.boxes.shown[0].text.contains("could not be set as the default player"));
  // Why, from the catalogue: the system's English words in brackets were all it gave.
  EXPECT_TRUE(r.boxes.shown[0].text.endsWith(kMsgPathThroughFile.english)) << r.boxes.shown[0].text.toStdString();
  EXPECT_FALSE(r.boxes.shown[0].text.contains("the folder cannot be created"));
  EXPECT_EQ(r.boxes.shown[0].icon, MsgIcon::Critical);
  // MID and PLS were ticked but are stored as N, so the settings do not claim a link that was not
  // made. Since the rows are now written, the first-run question counts as answered.
  EXPECT_EQ(r.linked(), QStringList(6, "N"));
  EXPECT_FALSE(fileTypesNeverChosen(r.store));
}

namespace {
// Returns the tool's standard output without its line end. The wait is limited to 30 seconds, and
// a tool that does not start gives an empty string, which then fails the comparison.
QString xdgMime(const QStringList& args) {
  QProcess p;
  p.start("xdg-mime", args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
}  // namespace

// The whole way, as the user takes it: tick MID, OK, and the desktop opens MIDI files with the program.
TEST(FileTypeDialog, TickingMidiMakesTheProgramTheDesktopsDefaultForMidiFiles) {
  if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) GTEST_SKIP() << "xdg-utils is needed (scripts/deps.sh)";
  Rig r;
  XdgFileAssociations xdg;
  // From here the real registration replaces the fake. This has to come before the dialog is built
  // from r.s.
  r.s.fileAssociations = &xdg;
  r.s.appDir = resolveAppDir();
  registerOwnPlaylistType(r.s);     // as at every start: before the user registers, nothing
  EXPECT_FALSE(QFileInfo::exists(XdgFileAssociations::dataHome() + "/applications/quavermoor.desktop"));
  {
    FileTypesDialog d(r.s);
    d.check("MID")->setChecked(true);
    d.okButtonClicked();
  }
  registerOwnPlaylistType(r.s);     // the end of the same start: now the program is the registered one
  EXPECT_TRUE(r.boxes.shown.empty());
  EXPECT_EQ(r.store.read("Linked", "MID", ""), "Y");
  EXPECT_EQ(xdgMime({"query", "default", "audio/midi"}), "quavermoor.desktop");
  const QString pll = qvtest::tempPath("music/list.pll");
  QFile f(pll);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file is closed before the query because another process reads it. Its one line is just a
  // path, so the type has to be recognised by the .pll name.
  f.write("/music/a.mid\n");
  f.close();
  EXPECT_EQ(xdgMime({"query", "filetype", pll}), "application/x-quavermoor-playlist");
  EXPECT_EQ(xdgMime({"query", "default", "application/x-quavermoor-playlist"}), "quavermoor.desktop");
}

TEST(FileTypeDialog, AnApplicationsFolderThatCannotBeMadeIsSaidAndLeavesTheRowsUnlinked) {
  Rig r;
  XdgFileAssociations xdg;
  r.s.fileAssociations = &xdg;
  // A plain file under this name stops the folder from being made whatever the user's rights are,
  // which permission bits would not do for root.
  QFile blocker(XdgFileAssociations::dataHome() + "/applications");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  FileTypesDialog d(r.s);
  d.check("MID")->setChecked(true);
  d.okButtonClicked();
  ASSERT_EQ(r.boxes.shown.size(), 1u);
  EXPECT_TRUE(r.boxes.shown[0].text.contains(XdgFileAssociations::dataHome() + "/applications"));
  EXPECT_EQ(r.store.read("Linked", "MID", ""), "N");
  // No default may be written after the failure: it would name a desktop entry that does not
  // exist.
  EXPECT_FALSE(QFile::exists(XdgFileAssociations::configHome() + "/mimeapps.list"));
}

TEST(FileTypes, TheDesktopEntryNamesTheProgramInItalianTooAndStaysValid) {
  const AssociationRequest q = associationRequest("/opt/q/share/", "/opt/q/bin/quavermoor", registrationsFor("MID"));
  const QString entry = desktopEntryText(q, {"audio/midi"});
  // The leading line break ties each key to the start of a line. Without it "Name=" would also be
  // found inside "GenericName=".
  for (const char* key : {"\nName=", "\nName[it]=", "\nComment=", "\nComment[it]=", "\nGenericName[it]="})
    EXPECT_TRUE(entry.contains(QLatin1String(key))) << key << "\n" << qPrintable(entry);
  // The Italian texts are not the English ones written again.
  const auto value = [&](const QString& key) {
    // The added '=' keeps "Comment" from matching the "Comment[it]" line. A key that is absent
    // gives an empty string.
    for (const QString& line : entry.split('\n'))
      if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    return QString();
  };
  EXPECT_NE(value("Comment[it]"), value("Comment"));
  EXPECT_NE(value("GenericName[it]"), value("GenericName"));
  if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
    GTEST_SKIP() << "desktop-file-validate is needed (scripts/deps.sh)";
  // The validator also looks at the file's name, which has to end in .desktop.
  const QString file = qvtest::tempPath("entries/quavermoor.desktop");
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(entry.toUtf8());
  f.close();
  QProcess p;
  p.start("desktop-file-validate", {file});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  // The exit code can be 0 while warnings are printed, so both output streams have to be empty as
  // well.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed(), QString());
}
