#include "playlist/search/search_run.h"

#include <QDir>
#include <QElapsedTimer>

#include "platform/file_system.h"
#include "playlist/search/folder_scanner.h"

QString Normalise_Search_Folder(const QString& typed, const QString& homeFolder) {
  QString f = Trim_Blanks(typed);
  if (f.isEmpty()) f = homeFolder;
  if (f.size() > 1 && f.endsWith('/')) f.chop(1);
  return f;
}

QString Normalise_Search_Pattern(const QString& typed) {
  const QString p = Trim_Blanks(typed);
  if (p.isEmpty() || p.startsWith('.')) return QStringLiteral("*.mp3");
  if (!p.contains('.')) return p + QStringLiteral(".mp3");
  return p;
}

QString Running_Count_Text(long position) { return QString::number(position) + QStringLiteral(" Files ..."); }

QString Checked_Count_Text(int rows, int checked, const QString& selectedWord) {
  return QString::number(rows) + QStringLiteral(" Files - ") + QString::number(checked) + " " + selectedWord;
}

FileSearchRun::FileSearchRun(colFiles& files, bool& searchStop, SearchTagSource& tags, SearchRunView& view,
                             std::function<QString(int, const QString&)> msg)
    : files_(files), searchStop_(searchStop), tags_(tags), view_(view), msg_(std::move(msg)) {
  homeFolder = QDir::homePath();
}

bool FileSearchRun::passes(const clsFile& file, const TagFilters& filters) {
  switch (Tag_Kind_Of(file.sExtension())) {
    case TagKind::Mp3: {
      const auto tag = tags_.readMp3(file.sFilename());
      view_.yield();
      return tag && Mp3_Passes(*tag, filters);
    }
    case TagKind::Wma: {
      // A WMA file that cannot be loaded is left out like an MP3 file whose tag cannot be read;
      // the run goes on with the next file.
      const auto info = tags_.readWma(file.sFilename());
      view_.yield();
      return info && Wma_Passes(*info, filters);
    }
    case TagKind::None: return true;
  }
  return true;
}

QString FileSearchRun::Search_Files(const SearchRequest& request) {
  const QString folder = Normalise_Search_Folder(request.folderText, homeFolder);
  const QString pattern = Normalise_Search_Pattern(request.patternText);
  const bool filtering = request.tagFiltering;
  const TagFilters filters = filtering ? Read_Tag_Filters(request.fields) : TagFilters{};

  QElapsedTimer steady;
  steady.start();
  const auto now = [&] { return clockMs ? clockMs() : steady.elapsed(); };
  const qint64 startMs = now();

  view_.clearRows();
  files_.Clear();
  bool& stop = searchStop_;
  files_.LoadFiles(Path_Of_Text(ts::Ensure_Suffix(folder, "/") + pattern), request.subfolders, stop);

  const long n = files_.Count();
  bool completed = true;
  std::string folderBytes;
  QString folderText;
  for (long i = 1; i <= n; ++i) {
    if (searchStop_) {
      completed = false;
      break;
    }
    view_.yield();
    if (i > files_.Count()) {
      completed = false;
      break;
    }
    // A copy when the tag test yields in between: other handlers run there.
    const clsFile file = filtering ? files_.Item(i) : clsFile();
    const clsFile& f = filtering ? file : files_.Item(i);
    if (!filtering || passes(f, filters)) {
      // Files of one folder come one after the other: they share the folder's text.
      const std::string& bytes = f.pathBytes();
      const std::size_t slash = bytes.rfind('/') + 1;
      if (folderBytes.size() != slash || bytes.compare(0, slash, folderBytes) != 0) {
        folderBytes.assign(bytes, 0, slash);
        folderText = Path_Text_Of_Bytes(folderBytes);
      }
      view_.addRow({i, bytes, Path_Text_Of_Bytes(std::string_view(bytes).substr(slash)), folderText, false});
      view_.setListedPosition(i);
    }
    view_.yield();
  }
  if (completed) view_.repaint();
  const qint64 seconds = (now() - startMs) / 1000;
  view_.setStatusText(msg_(456, "Found") + " " + QString::number(view_.rowCount()) + " files in " +
                      QString::number(seconds) + " " + msg_(457, "second(s)"));
  return folder;
}
