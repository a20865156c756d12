// The desktop's file associations on a temporary home: the files written, what the desktop's own
// tools make of them, and what stays of the user's other associations.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/file_associations.h"
#include "support/test_env.h"

namespace {
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Runs a desktop tool; its standard output, trimmed; `ok` false when it is missing or fails.
QString tool(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool done = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = done;
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

bool have(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

FileTypeAssociation midi() {
  FileTypeAssociation a;
  a.mimeTypes = {"audio/midi"};
  return a;
}

FileTypeAssociation playlist() {
  FileTypeAssociation a;
  a.ownMimeType = "application/x-quavermoor-playlist";
  a.ownGlob = "*.pll";
  a.ownComment = "Quavermoor PlayList";
  a.ownIcon = "quavermoor-playlist";
  a.ownParent = "text/plain";
  return a;
}

AssociationRequest request(const QString& exe, std::vector<FileTypeAssociation> types) {
  AssociationRequest r;
  r.executable = exe;
  r.iconFolder = QStringLiteral(QV_DATA_DIR) + "icons/";
  r.name = "Quavermoor";
  r.genericName = "Media Player";
  r.comment = "Play MIDI songs";
  r.icon = "quavermoor";
  r.types = std::move(types);
  return r;
}

QString entryPath() { return XdgFileAssociations::dataHome() + "/applications/quavermoor.desktop"; }
QString listPath() { return XdgFileAssociations::configHome() + "/mimeapps.list"; }
}  // namespace

TEST(DesktopEntry, ExecQuotesAndEscapesTheProgramPath) {
  const std::pair<QString, QString> cases[] = {
      {"/usr/bin/quavermoor", "/usr/bin/quavermoor"},
      {"/opt/My Apps/quavermoor", "\"/opt/My Apps/quavermoor\""},
      {"/opt/a$b/quavermoor", "\"/opt/a\\\\$b/quavermoor\""},
      {"/opt/it's/quavermoor", "\"/opt/it's/quavermoor\""},
      {"/opt/100%/quavermoor", "/opt/100%%/quavermoor"},
      {"/opt/a\\b/quavermoor", "\"/opt/a\\\\\\\\b/quavermoor\""},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(desktopExecProgram(path), exec) << qPrintable(path);
  if (!have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  for (const auto& [path, exec] : cases) {
    const QString file = qvtest::tempPath("entries/quavermoor.desktop");
    write(file, desktopEntryText(request(path, {}), {"audio/midi"}).toUtf8());
    bool ok = false;
    const QString said = tool("desktop-file-validate", {file}, &ok);
    EXPECT_TRUE(ok && said.isEmpty()) << qPrintable(path) << ": " << qPrintable(said);
  }
}

TEST(MimeDefaults, MergeKeepsEveryForeignLineAndPutsTheProgramFirst) {
  const QString id = "quavermoor.desktop";
  struct Case {
    QString before, after;
  };
  const Case cases[] = {
      {"", "[Default Applications]\naudio/midi=quavermoor.desktop;\n"},
      // Lines before any section, a comment and an odd line stay; the section is added after them.
      {"stray line\n# note\n", "stray line\n# note\n\n[Default Applications]\naudio/midi=quavermoor.desktop;\n"},
      // Another default of the type stays behind the program; other types and sections are kept.
      {"[Added Associations]\naudio/midi=timidity.desktop;\n\n[Default Applications]\ntext/plain=gedit.desktop;\n"
       "audio/midi = timidity.desktop;vlc.desktop\nodd\n\n[Removed Associations]\nx/y=z.desktop;\n",
       "[Added Associations]\naudio/midi=timidity.desktop;\n\n[Default Applications]\ntext/plain=gedit.desktop;\n"
       "audio/midi=quavermoor.desktop;timidity.desktop;vlc.desktop;\nodd\n\n[Removed Associations]\nx/y=z.desktop;\n"},
      // A missing key goes after the section's last line; the blank line before the next section stays.
      {"[Default Applications]\r\ntext/plain=gedit.desktop;\r\n\r\n[Other]\r\nk=v",
       "[Default Applications]\r\ntext/plain=gedit.desktop;\r\naudio/midi=quavermoor.desktop;\r\n\r\n[Other]\r\nk=v\n"},
      // Already the default: nothing changes.
      {"[Default Applications]\naudio/midi=quavermoor.desktop;vlc.desktop;\n",
       "[Default Applications]\naudio/midi=quavermoor.desktop;vlc.desktop;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(mergeMimeDefaults(c.before, {"audio/midi"}, id), c.after) << qPrintable(c.before);
}

TEST(XdgFileAssociations, RegistersForTheUserOnlyAndTheDesktopToolsAgree) {
  if (!have("xdg-mime") || !have("update-mime-database"))
    GTEST_SKIP() << "xdg-utils and shared-mime-info are needed (scripts/deps.sh installs them)";
  // The user's own associations before the program's registration, with bytes that are no UTF-8.
  const QByteArray foreign = "# mine\n[Default Applications]\ntext/html=firefox.desktop;\naudio/midi=timidity.desktop;\n"
                             "note\xe9=odd\n\n[Added Associations]\nimage/png=gimp.desktop;\n";
  write(listPath(), foreign);

  XdgFileAssociations xdg;
  const AssociationRequest r = request("/opt/My Apps/quavermoor", {playlist(), midi()});
  const AssociationResult result = xdg.registerTypes(r);
  ASSERT_TRUE(result.ok) << qPrintable(result.failedPath) << " " << qPrintable(result.reason);

  const QString entry = QString::fromUtf8(bytesOf(entryPath()));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/My Apps/quavermoor\" %f\n")) << qPrintable(entry);
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-quavermoor-playlist;audio/midi;\n")) << qPrintable(entry);
  if (have("desktop-file-validate")) {
    bool ok = false;
    const QString said = tool("desktop-file-validate", {entryPath()}, &ok);
    EXPECT_TRUE(ok && said.isEmpty()) << qPrintable(said);
  }
  EXPECT_EQ(tool("xdg-mime", {"query", "default", "audio/midi"}), "quavermoor.desktop");
  const QString pll = qvtest::tempPath("music/x.pll");
  write(pll, "/music/a.mid\n");
  EXPECT_EQ(tool("xdg-mime", {"query", "filetype", pll}), "application/x-quavermoor-playlist");

  // Every byte of the user's file is still there, the program only added its own defaults.
  const QByteArray merged = bytesOf(listPath());
  EXPECT_EQ(merged, QByteArray("# mine\n[Default Applications]\ntext/html=firefox.desktop;\n"
                               "audio/midi=quavermoor.desktop;timidity.desktop;\nnote\xe9=odd\n"
                               "application/x-quavermoor-playlist=quavermoor.desktop;\n\n"
                               "[Added Associations]\nimage/png=gimp.desktop;\n"));
  const QString icons = XdgFileAssociations::dataHome() + "/icons/hicolor/scalable/";
  EXPECT_EQ(bytesOf(icons + "apps/quavermoor.svg"), bytesOf(QStringLiteral(QV_DATA_DIR) + "icons/quavermoor.svg"));
  EXPECT_TRUE(QFileInfo::exists(icons + "mimetypes/quavermoor-playlist.svg"));

  // A second run (the start-up registers the playlist type every time) changes no file.
  const QStringList files = {entryPath(), listPath(), XdgFileAssociations::dataHome() + "/mime/packages/quavermoor.xml",
                             XdgFileAssociations::dataHome() + "/mime/mime.cache", icons + "apps/quavermoor.svg"};
  std::vector<QByteArray> before;
  std::vector<QDateTime> stamps;
  for (const QString& f : files) {
    before.push_back(bytesOf(f));
    stamps.push_back(QFileInfo(f).lastModified());
  }
  ASSERT_TRUE(xdg.registerTypes(r).ok);
  ASSERT_TRUE(xdg.registerTypes(request("/opt/My Apps/quavermoor", {playlist()})).ok);
  for (int i = 0; i < files.size(); ++i) {
    EXPECT_EQ(bytesOf(files[i]), before[size_t(i)]) << qPrintable(files[i]);
    EXPECT_EQ(QFileInfo(files[i]).lastModified(), stamps[size_t(i)]) << qPrintable(files[i]);
  }
}

TEST(XdgFileAssociations, AnUnwritableApplicationsFolderIsReportedAndNoDefaultNamesAMissingEntry) {
  // A file where the folder should be: no folder can be made there, whoever runs the test.
  write(XdgFileAssociations::dataHome() + "/applications", "not a folder");
  write(listPath(), "[Default Applications]\naudio/midi=timidity.desktop;\n");
  XdgFileAssociations xdg;
  const AssociationResult result = xdg.registerTypes(request("/usr/bin/quavermoor", {midi()}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failedPath, XdgFileAssociations::dataHome() + "/applications");
  EXPECT_FALSE(result.reason.isEmpty());
  EXPECT_EQ(bytesOf(listPath()), QByteArray("[Default Applications]\naudio/midi=timidity.desktop;\n"));
}

// A type the user once took the program off is listed under [Removed Associations]; registering
// the program for it again takes it off that line, so that the desktop offers it for the type.
TEST(MimeDefaults, RegisteringATypeTakesTheProgramOffItsRemovedLine) {
  const QString id = "quavermoor.desktop";
  struct Case {
    const char* what;
    QString before, after;
  };
  const Case cases[] = {
      {"the only one named: the line goes",
       "[Removed Associations]\naudio/midi=quavermoor.desktop;\n",
       "[Removed Associations]\n\n[Default Applications]\naudio/midi=quavermoor.desktop;\n"},
      {"others named stay, in order; CR LF kept",
       "[Default Applications]\r\naudio/midi=vlc.desktop;\r\n\r\n[Removed Associations]\r\naudio/midi=a.desktop; quavermoor.desktop;b.desktop\r\n",
       "[Default Applications]\r\naudio/midi=quavermoor.desktop;vlc.desktop;\r\n\r\n[Removed Associations]\r\naudio/midi=a.desktop;b.desktop;\r\n"},
      {"another type's line, a comment and another section's line stay",
       "[Added Associations]\naudio/midi=quavermoor.desktop;\n[Removed Associations]\n# audio/midi=quavermoor.desktop;\n"
       "audio/x-wav=quavermoor.desktop;\n",
       "[Added Associations]\naudio/midi=quavermoor.desktop;\n[Removed Associations]\n# audio/midi=quavermoor.desktop;\n"
       "audio/x-wav=quavermoor.desktop;\n\n[Default Applications]\naudio/midi=quavermoor.desktop;\n"},
      {"a line that does not name the program stays as it was",
       "[Removed Associations]\naudio/midi=vlc.desktop\n",
       "[Removed Associations]\naudio/midi=vlc.desktop\n\n[Default Applications]\naudio/midi=quavermoor.desktop;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(mergeMimeDefaults(c.before, {"audio/midi"}, id), c.after) << c.what;
}

// The start's own registration (unasked) never re-points the user's file types at whichever
// build happens to run: it writes nothing until the user registered, nothing for another
// executable, and for the registered one only what differs.
TEST(XdgFileAssociations, TheStartsRegistrationWritesOnlyForTheRegisteredProgram) {
  XdgFileAssociations xdg;
  auto unasked = [](const QString& exe, std::vector<FileTypeAssociation> types) {
    AssociationRequest r = request(exe, std::move(types));
    r.userAsked = false;
    return r;
  };
  // Never registered: nothing at all is written.
  ASSERT_TRUE(xdg.registerTypes(unasked("/usr/bin/quavermoor", {playlist()})).ok);
  EXPECT_FALSE(QFileInfo::exists(entryPath()));
  EXPECT_FALSE(QFileInfo::exists(listPath()));
  EXPECT_FALSE(QFileInfo::exists(XdgFileAssociations::dataHome() + "/mime/packages/quavermoor.xml"));
  EXPECT_FALSE(QFileInfo::exists(XdgFileAssociations::dataHome() + "/icons"));

  // The user registers the installed program for MIDI files.
  ASSERT_TRUE(xdg.registerTypes(request("/usr/bin/quavermoor", {midi()})).ok);
  const QByteArray entry = bytesOf(entryPath()), list = bytesOf(listPath());
  ASSERT_TRUE(entry.contains("\nExec=/usr/bin/quavermoor %f\n"));

  // A build run from elsewhere: the entry, the defaults and the MIME package stay as they are.
  ASSERT_TRUE(xdg.registerTypes(unasked("/home/u/src/build/quavermoor", {playlist()})).ok);
  EXPECT_EQ(bytesOf(entryPath()), entry);
  EXPECT_EQ(bytesOf(listPath()), list);
  EXPECT_FALSE(QFileInfo::exists(XdgFileAssociations::dataHome() + "/mime/packages/quavermoor.xml"));

  // The registered program itself: its playlist type is added.
  ASSERT_TRUE(xdg.registerTypes(unasked("/usr/bin/quavermoor", {playlist()})).ok);
  EXPECT_TRUE(bytesOf(entryPath()).contains("MimeType=audio/midi;application/x-quavermoor-playlist;"));
  EXPECT_TRUE(bytesOf(listPath()).contains("application/x-quavermoor-playlist=quavermoor.desktop;"));

  // The user registers from the other build: asked, it is written.
  ASSERT_TRUE(xdg.registerTypes(request("/home/u/src/build/quavermoor", {midi()})).ok);
  EXPECT_TRUE(bytesOf(entryPath()).contains("\nExec=/home/u/src/build/quavermoor %f\n"));
}
