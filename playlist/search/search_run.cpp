#include "playlist/search/search_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <atomic>
#include <deque>
#include <future>
#include <memory>

#include "platform/file_system.h"
#include "platform/probe_worker.h"
#include "playlist/search/folder_scanner.h"

QString normaliseSearchFolder(const QString& typed, const QString& homeFolder) {
  QString f = trimBlanks(typed);
  if (f.isEmpty()) f = homeFolder;
  if (f.size() > 1 && f.endsWith('/')) f.chop(1);
  return f;
}

QString normaliseSearchPattern(const QString& typed) {
  const QString p = trimBlanks(typed);
  if (p.isEmpty() || p.startsWith('.')) return QStringLiteral("*.mp3");
  if (!p.contains('.')) return p + QStringLiteral(".mp3");
  return p;
}

QString runningCountText(long position, const QString& filesWord) {
  return QString::number(position) + QLatin1Char(' ') + filesWord;
}

QString checkedCountCaption(int rows, int checked, const QString& selectedWord, const QString& filesWord) {
  return QString::number(rows) + QLatin1Char(' ') + filesWord + QLatin1Char(' ') + QString::number(checked) +
         QLatin1Char(' ') + selectedWord;
}

FileSearchRun::FileSearchRun(FoundFiles& files, bool& searchStop, SearchTagSource& tags, SearchRunView& view,
                             std::function<QString(int, const QString&)> msg)
    : files_(files), searchStop_(searchStop), tags_(tags), view_(view), msg_(std::move(msg)) {
  homeFolder = QDir::homePath();
}

QString FileSearchRun::text(const MessageText& message) const {
  return msg_(message.number, QString::fromLatin1(message.english));
}

// The files of a run from the moment the scan finds them to their row: in scan order, each waits
// for its tag reading (when filtering) and is listed when it passes.
class FileSearchRun::Listing {
 public:
  Listing(FileSearchRun& run, bool filtering, TagFilters filters)
      : run_(run), filtering_(filtering), filters_(std::move(filters)) {}
  // Readings not begun yet are skipped; those under way are given a moment to end, so that none
  // is left reading when the run (or the program) is over, unless its disk has stopped answering.
  ~Listing() {
    *cancelled_ = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    for (Pending& p : pending_)
      if (p.reading.valid()) p.reading.wait_until(until);
  }

  bool stopped() const { return stopped_; }

  // The scan has added record `position`.
  void found(long position) {
    if (stopped_ || run_.searchStop_) {
      stopped_ = true;
      return;
    }
    if (!filtering_) {
      list(position);
      // The scan lists a folder's own files without a pass of the event loop; the run lets one
      // through (as often as the view allows), so that Halt acts in a folder of many files too.
      run_.view_.yield();
      return;
    }
    const FileProperties& file = run_.files_.item(position);
    const TagKind kind = tagKindOf(file.sExtension());
    Pending p{position, {}, std::nullopt};
    if (kind == TagKind::None) {
      p.passes = true;
    } else if (TagReading reading = run_.tags_.detachedReading(file.sFilename(), kind)) {
      p.reading = probeAsync([reading = std::move(reading), cancelled = cancelled_, kind] {
        return *cancelled ? FileTagFields{kind, std::nullopt, std::nullopt} : reading();
      });
    } else {
      // Read here, letting the event loop run after the reading as the run always has.
      const FileTagFields tags = readFileTags(run_.tags_, file.sFilename(), kind);
      p.passes = tagsPass(tags, filters_);
    }
    pending_.push_back(std::move(p));
    takeReady();
    run_.view_.yield();
    while (!stopped_ && pending_.size() > std::size_t(std::max(run_.readAhead, 1))) waitForFront();
  }

  // The scan has ended: the files still waiting for their readings are listed as they come.
  void finish() {
    while (!pending_.empty() && !stopped_) waitForFront();
  }

 private:
  struct Pending {
    long position = 0;
    std::future<FileTagFields> reading;  // valid while the reading has not been taken
    std::optional<bool> passes;
  };

  bool ready(Pending& p) {
    if (!p.passes && p.reading.valid() &&
        p.reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      p.passes = tagsPass(p.reading.get(), filters_);
    return p.passes.has_value();
  }

  // Lists the files at the front whose readings are in.
  void takeReady() {
    while (!pending_.empty() && ready(pending_.front())) {
      if (*pending_.front().passes) list(pending_.front().position);
      pending_.pop_front();
      frontSince_.invalidate();
    }
  }

  // Waits a little for the front file's reading, the event loop running; a stop request ends the
  // wait, a reading that does not come back in time rejects its file.
  void waitForFront() {
    if (run_.searchStop_) {
      stopped_ = true;
      return;
    }
    Pending& front = pending_.front();
    if (!ready(front)) {
      if (!frontSince_.isValid()) frontSince_.start();
      if (front.reading.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        run_.view_.yield();
        if (frontSince_.hasExpired(kTagReadBudget.count())) front.passes = false;
      }
    }
    takeReady();
  }

  void list(long position) {
    const FileProperties& f = run_.files_.item(position);
    // Files of one folder come one after the other: they share the folder's text.
    const std::string& bytes = f.pathBytes();
    const std::size_t slash = bytes.rfind('/') + 1;
    if (folderBytes_.size() != slash || bytes.compare(0, slash, folderBytes_) != 0) {
      folderBytes_.assign(bytes, 0, slash);
      folderText_ = pathTextOfBytes(folderBytes_);
    }
    run_.view_.addRow({position, bytes, pathTextOfBytes(std::string_view(bytes).substr(slash)), folderText_, false});
    run_.view_.setListedPosition(position);
  }

  FileSearchRun& run_;
  const bool filtering_;
  const TagFilters filters_;
  std::deque<Pending> pending_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
  QElapsedTimer frontSince_;
  bool stopped_ = false;
  std::string folderBytes_;
  QString folderText_;
};

QString FileSearchRun::searchFiles(const SearchRequest& request) {
  const QString folder = normaliseSearchFolder(request.folderText, homeFolder);
  const QString pattern = normaliseSearchPattern(request.patternText);
  TagFilters filters = request.tagFiltering ? readTagFilters(request.fields) : TagFilters{};
  // The genre list's first entry, in whatever language it shows, is no filter.
  if (filters.genre == text(kMsgNoGenre).toUpper()) filters.genre.clear();

  QElapsedTimer steady;
  steady.start();
  const auto now = [&] { return clockMs ? clockMs() : steady.elapsed(); };
  const qint64 startMs = now();

  view_.clearRows();
  files_.clear();
  files_.statusWord = text(kMsgSearchingFolder);
  {
    Listing listing(*this, request.tagFiltering, std::move(filters));
    files_.found = [&listing](long position) { listing.found(position); };
    struct Unhook {
      FoundFiles& files;
      ~Unhook() { files.found = nullptr; }
    } unhook{files_};
    bool& stop = searchStop_;
    files_.loadFiles(pathOfText(ts::ensureSuffix(folder, "/") + pattern), request.subfolders, stop);
    listing.finish();
    if (!listing.stopped() && !searchStop_) view_.repaint();
  }
  const qint64 seconds = (now() - startMs) / 1000;
  view_.setStatusText(msg_(456, "Found") + " " + QString::number(view_.rowCount()) + " " + text(kMsgFilesIn) + " " +
                      QString::number(seconds) + " " + msg_(457, "second(s)"));
  return folder;
}
