#include "platform/file_associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "formats/whole_file.h"

namespace {
QString homeBased(const char* variable, const char* fallback) {
  // The base-directory rules: a variable that is unset, empty or relative is ignored.
  const QString v = qEnvironmentVariable(variable);
  if (!v.isEmpty() && QDir::isAbsolutePath(v)) return QDir::cleanPath(v);
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

// The escapes of a desktop entry's string values.
QString escapeValue(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

struct Written {
  bool ok = true;
  bool changed = false;
  QString path, reason;
  AssociationResult::Cause cause = AssociationResult::Cause::SystemError;
  WriteFailure failure;
};

// Writes `bytes` to `path` whole (temporary file, then rename), only when the file's content differs.
Written writeIfChanged(const QString& path, const QByteArray& bytes) {
  Written w;
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    // A folder, a device or a pipe in that place: opening it could block, replacing it is not ours to do.
    w.ok = false;
    w.path = path;
    w.reason = QStringLiteral("it is not a regular file");
    w.cause = AssociationResult::Cause::NotARegularFile;
    return w;
  }
  QFile current(path);
  if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return w;
  current.close();
  const QString folder = QFileInfo(path).absolutePath();
  errno = 0;
  if (!QDir().mkpath(folder)) {
    w.ok = false;
    w.path = folder;
    w.reason = QStringLiteral("the folder cannot be created");
    // The last mkdir's reason (a file in the folder's place: ENOTDIR or EEXIST).
    w.failure = {errno == EEXIST ? ENOTDIR : errno, false};
    return w;
  }
  if (!writeWholeFile(path, bytes, &w.reason, &w.failure)) {
    w.ok = false;
    w.path = path;
    return w;
  }
  w.changed = true;
  return w;
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QString readText(const QString& path) { return QString::fromUtf8(readBytes(path)); }

// Text of another program's file, and the same text as bytes again: a file that is not valid UTF-8
// is taken byte for byte, so that writing it back changes none of the bytes that were there.
struct ForeignText {
  QString text;
  bool utf8 = true;
  QByteArray encode(const QString& t) const { return utf8 ? t.toUtf8() : t.toLatin1(); }
};
ForeignText readForeign(const QString& path) {
  const QByteArray bytes = readBytes(path);
  ForeignText f;
  f.text = QString::fromUtf8(bytes);
  if (f.text.toUtf8() != bytes) {
    f.utf8 = false;
    f.text = QString::fromLatin1(bytes);
  }
  return f;
}

// Runs a tool of the desktop with its arguments (never through a shell); false when it is missing
// or fails.
bool runTool(const char* tool, const QStringList& args) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return false;
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(program, args);
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

AssociationResult failure(const Written& w) {
  AssociationResult r;
  r.ok = false;
  r.failedPath = w.path;
  r.reason = w.reason;
  r.cause = w.cause;
  r.systemError = w.failure.systemError;
  r.folderRefused = w.failure.folderRefused;
  return r;
}

void installIcons(const QString& iconFolder, const QString& dataHome) {
  if (iconFolder.isEmpty()) return;
  const QString theme = dataHome + QStringLiteral("/icons/hicolor/scalable/");
  const QFileInfoList icons = QDir(iconFolder).entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  for (const QFileInfo& icon : icons) {
    QFile source(icon.filePath());
    if (!source.open(QIODevice::ReadOnly)) continue;
    // The program's own icon is an application icon, the others stand for kinds of files.
    const bool application = !icon.completeBaseName().contains(QLatin1Char('-'));
    // An icon that cannot be installed leaves the desktop's generic one: no reason to give up.
    writeIfChanged(theme + (application ? "apps/" : "mimetypes/") + icon.fileName(), source.readAll());
  }
}
}  // namespace

QString XdgFileAssociations::dataHome() { return homeBased("XDG_DATA_HOME", ".local/share"); }
QString XdgFileAssociations::configHome() { return homeBased("XDG_CONFIG_HOME", ".config"); }

QString desktopExecProgram(const QString& executable) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (const QChar c : executable)
    if (reserved.contains(c)) quote = true;
  QString arg;
  if (quote) {
    arg += QLatin1Char('"');
    for (const QChar c : executable) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        arg += QLatin1Char('\\');
      arg += c;
    }
    arg += QLatin1Char('"');
  } else {
    arg = executable;
  }
  arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return escapeValue(arg);
}

QString desktopEntryText(const AssociationRequest& request, const QStringList& mimeTypes) {
  QString t = QStringLiteral("[Desktop Entry]\nType=Application\n");
  t += QStringLiteral("Name=") + escapeValue(request.name) + QLatin1Char('\n');
  if (!request.genericName.isEmpty()) t += QStringLiteral("GenericName=") + escapeValue(request.genericName) + QLatin1Char('\n');
  if (!request.comment.isEmpty()) t += QStringLiteral("Comment=") + escapeValue(request.comment) + QLatin1Char('\n');
  for (const TranslatedEntryTexts& tr : request.translations) {
    if (tr.locale.isEmpty()) continue;
    const QString suffix = QLatin1Char('[') + tr.locale + QStringLiteral("]=");
    if (!tr.name.isEmpty()) t += QStringLiteral("Name") + suffix + escapeValue(tr.name) + QLatin1Char('\n');
    if (!tr.genericName.isEmpty()) t += QStringLiteral("GenericName") + suffix + escapeValue(tr.genericName) + QLatin1Char('\n');
    if (!tr.comment.isEmpty()) t += QStringLiteral("Comment") + suffix + escapeValue(tr.comment) + QLatin1Char('\n');
  }
  // The file arrives as one argument: the program takes its whole command line as one path.
  t += QStringLiteral("Exec=") + desktopExecProgram(request.executable) + QStringLiteral(" %f\n");
  if (!request.icon.isEmpty()) t += QStringLiteral("Icon=") + escapeValue(request.icon) + QLatin1Char('\n');
  t += QStringLiteral("Terminal=false\nCategories=AudioVideo;Audio;Player;\n");
  if (!mimeTypes.isEmpty()) t += QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
  return t;
}

QStringList desktopEntryMimeTypes(const QString& entryText) {
  QStringList types;
  bool inEntry = false;
  for (QString line : entryText.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed() != QLatin1String("MimeType")) continue;
    for (const QString& t : line.mid(eq + 1).split(QLatin1Char(';'))) {
      const QString type = t.trimmed();
      if (!type.isEmpty() && !types.contains(type)) types << type;
    }
  }
  return types;
}

QString mergeMimeDefaults(const QString& existing, const QStringList& mimeTypes, const QString& desktopId) {
  QStringList lines = existing.split(QLatin1Char('\n'));
  // A final line break leaves one empty piece; it is put back at the end.
  const bool endedWithBreak = existing.isEmpty() || existing.endsWith(QLatin1Char('\n'));
  if (endedWithBreak) lines.removeLast();

  auto bare = [](const QString& line) { return line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line; };
  auto isHeader = [&](const QString& line) {
    const QString t = bare(line).trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
  };

  int start = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (bare(lines[i]).trimmed() == QLatin1String("[Default Applications]")) {
      start = i;
      break;
    }
  if (start < 0) {
    if (!lines.isEmpty() && !bare(lines.last()).trimmed().isEmpty()) lines << QString();
    lines << QStringLiteral("[Default Applications]");
    start = int(lines.size()) - 1;
  }

  for (const QString& type : mimeTypes) {
    int end = start + 1;
    while (end < lines.size() && !isHeader(lines[end])) ++end;
    int found = -1;
    for (int i = start + 1; i < end; ++i) {
      const QString line = bare(lines[i]);
      const int eq = line.indexOf(QLatin1Char('='));
      if (eq > 0 && !line.trimmed().startsWith(QLatin1Char('#')) && line.left(eq).trimmed() == type) {
        found = i;
        break;
      }
    }
    QStringList apps{desktopId};
    if (found >= 0) {
      const QString line = bare(lines[found]);
      for (const QString& a : line.mid(line.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(';'))) {
        const QString app = a.trimmed();
        if (!app.isEmpty() && !apps.contains(app)) apps << app;
      }
      const QString ending = lines[found].endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
      lines[found] = type + QLatin1Char('=') + apps.join(QLatin1Char(';')) + QLatin1Char(';') + ending;
    } else {
      // After the section's last line that is not blank, so the blank line before the next section stays.
      int at = end;
      while (at > start + 1 && bare(lines[at - 1]).trimmed().isEmpty()) --at;
      // With the line ending of the line before it, in a file written with CR LF.
      const QString ending = lines[at - 1].endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
      lines.insert(at, type + QLatin1Char('=') + desktopId + QLatin1Char(';') + ending);
    }
  }

  // A type the user once took the program off (the desktop writes that under [Removed
  // Associations]) would keep the program out of that type's applications although it is now the
  // default: the program's id leaves those lines of the types it becomes the default of.
  bool inRemoved = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = bare(lines[i]);
    if (isHeader(line)) {
      inRemoved = line.trimmed() == QLatin1String("[Removed Associations]");
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (!inRemoved || eq <= 0 || line.trimmed().startsWith(QLatin1Char('#'))) continue;
    const QString type = line.left(eq).trimmed();
    if (!mimeTypes.contains(type)) continue;
    QStringList apps;
    bool named = false;
    for (const QString& a : line.mid(eq + 1).split(QLatin1Char(';'))) {
      const QString app = a.trimmed();
      if (app == desktopId) named = true;
      else if (!app.isEmpty()) apps << app;
    }
    if (!named) continue;
    if (apps.isEmpty()) {
      lines.removeAt(i--);
    } else {
      const QString ending = lines[i].endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
      lines[i] = type + QLatin1Char('=') + apps.join(QLatin1Char(';')) + QLatin1Char(';') + ending;
    }
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString desktopEntryValue(const QString& entryText, const QString& key) {
  bool inEntry = false;
  for (QString line : entryText.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (inEntry && eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
  }
  return {};
}

bool entryRuns(const QString& entryText, const QString& executable) {
  return !entryText.isEmpty() &&
         desktopEntryValue(entryText, QStringLiteral("Exec")) == desktopExecProgram(executable) + QStringLiteral(" %f");
}

QString mimePackageText(const std::vector<FileTypeAssociation>& ownTypes) {
  QString t = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
  for (const FileTypeAssociation& a : ownTypes) {
    if (a.ownMimeType.isEmpty()) continue;
    t += QStringLiteral("  <mime-type type=\"") + xmlEscaped(a.ownMimeType) + QStringLiteral("\">\n");
    if (!a.ownComment.isEmpty()) t += QStringLiteral("    <comment>") + xmlEscaped(a.ownComment) + QStringLiteral("</comment>\n");
    if (!a.ownParent.isEmpty())
      t += QStringLiteral("    <sub-class-of type=\"") + xmlEscaped(a.ownParent) + QStringLiteral("\"/>\n");
    if (!a.ownIcon.isEmpty()) t += QStringLiteral("    <icon name=\"") + xmlEscaped(a.ownIcon) + QStringLiteral("\"/>\n");
    if (!a.ownGlob.isEmpty()) t += QStringLiteral("    <glob pattern=\"") + xmlEscaped(a.ownGlob) + QStringLiteral("\"/>\n");
    t += QStringLiteral("  </mime-type>\n");
  }
  t += QStringLiteral("</mime-info>\n");
  return t;
}

AssociationResult XdgFileAssociations::registerTypes(const AssociationRequest& request) {
  const QString data = dataHome();
  const QString applications = data + QStringLiteral("/applications");
  const QString entryPath = applications + QLatin1Char('/') + QLatin1String(kDesktopId);
  const QString oldEntry = readText(entryPath);
  // Unasked (the start's own registration), nothing is touched unless the user registered this
  // very program: a build or copy run from elsewhere must not take the user's file types over.
  if (!request.userAsked && !entryRuns(oldEntry, request.executable)) return {};
  installIcons(request.iconFolder, data);

  QStringList types;
  std::vector<FileTypeAssociation> own;
  for (const FileTypeAssociation& a : request.types) {
    for (const QString& m : a.mimeTypes)
      if (!types.contains(m)) types << m;
    if (!a.ownMimeType.isEmpty()) {
      own.push_back(a);
      if (!types.contains(a.ownMimeType)) types << a.ownMimeType;
    }
  }

  // The entry lists every type registered so far: registrations are never taken back.
  QStringList listed = desktopEntryMimeTypes(oldEntry);
  for (const QString& m : types)
    if (!listed.contains(m)) listed << m;
  const Written entry = writeIfChanged(entryPath, desktopEntryText(request, listed).toUtf8());
  // Without the entry a default would name a program the desktop cannot find: stop here.
  if (!entry.ok) return failure(entry);
  if (entry.changed) runTool("update-desktop-database", {applications});

  if (!types.isEmpty()) {
    const QString listPath = configHome() + QStringLiteral("/mimeapps.list");
    const ForeignText current = readForeign(listPath);
    const QString merged = mergeMimeDefaults(current.text, types, QLatin1String(kDesktopId));
    const Written defaults = writeIfChanged(listPath, current.encode(merged));
    if (!defaults.ok) return failure(defaults);
  }

  if (!own.empty()) {
    const QString mime = data + QStringLiteral("/mime");
    const Written package = writeIfChanged(mime + QStringLiteral("/packages/quavermoor.xml"), mimePackageText(own).toUtf8());
    if (!package.ok) return failure(package);
    if ((package.changed || !QFileInfo::exists(mime + QStringLiteral("/mime.cache"))) &&
        !runTool("update-mime-database", {mime})) {
      Written w;
      w.path = mime;
      w.reason = QStringLiteral("update-mime-database could not rebuild the MIME database");
      w.cause = AssociationResult::Cause::MimeDatabaseNotRebuilt;
      return failure(w);
    }
  }
  return {};
}
