#include "playlist/search/search_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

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

QString runningCountText(long files, const QString& filesWord) {
  return QString::number(files) + QLatin1Char(' ') + filesWord;
}

QString checkedCountCaption(int rows, int checked, const QString& selectedWord, const QString& filesWord) {
  return QString::number(rows) + QLatin1Char(' ') + filesWord + QLatin1Char(' ') + QString::number(checked) +
         QLatin1Char(' ') + selectedWord;
}

// What the GUI thread and a run's worker share: the batch on its way and the stop request.
struct FileSearchRun::Channel {
  std::mutex lock;
  std::condition_variable taken;  // the mailbox was emptied, or the stop raised
  std::optional<SearchBatch> mailbox;
  std::atomic<bool> stop{false};
};

namespace {
// What a worker needs of its run, copied so that it reads nothing the GUI thread may change.
struct RunJob {
  std::uint64_t serial = 0;
  std::filesystem::path fileSpec;
  bool subfolders = true;
  bool filtering = false;
  TagFilters filters;
  QString statusWord;
  std::size_t readAhead = 256, filesPerBatch = 8192;
  std::chrono::milliseconds handEvery{30};
};
}  // namespace

// One run on its own thread: the scan, the tag tests in scan order, the rows, the batches.
class FileSearchRun::Worker {
 public:
  Worker(FileSearchRun& run, std::shared_ptr<Channel> channel, RunJob job)
      : run_(run), tags_(run.tags_), fs_(run.fs_), ch_(std::move(channel)), job_(std::move(job)) {
    thread_ = std::thread([this] { work(); });
  }
  ~Worker() {
    if (thread_.joinable()) thread_.join();
  }
  bool left() const { return left_.load(); }

 private:
  struct Pending {
    long position = 0;
    std::future<FileTagFields> reading;  // valid while the reading has not been taken
    std::optional<bool> passes;
  };

  bool stopped() const { return ch_->stop.load(std::memory_order_relaxed); }

  void work() {
    FoundFiles files(ch_->stop, fs_);
    files_ = &files;
    files.statusWord = job_.statusWord;
    files.status = [this](const QString& s) {
      batch_.status = s;
      offer(false);
    };
    files.found = [this](long position) { found(position); };
    bool ownStop = false;
    files.loadFiles(job_.fileSpec, job_.subfolders, ownStop);
    while (!pending_.empty() && !stopped()) waitForFront();
    if (!stopped()) offer(true);
    // Readings not begun yet are skipped; those under way are given a moment to end, so that none
    // is left reading when the run (or the program) is over, unless its disk has stopped answering.
    *cancelled_ = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    for (Pending& p : pending_)
      if (p.reading.valid()) p.reading.wait_until(until);
    files_ = nullptr;
    left_ = true;
  }

  // The scan has added record `position`.
  void found(long position) {
    if (stopped()) return;
    if (!job_.filtering) {
      list(position);
      examined_ = position;
      offer(false);
      return;
    }
    const FileProperties& file = files_->item(position);
    const TagKind kind = tagKindOf(file.extension());
    Pending p{position, {}, std::nullopt};
    if (kind == TagKind::None) {
      p.passes = true;
    } else if (TagReading reading = tags_.detachedReading(file.filePath(), kind)) {
      p.reading = probeAsync([reading = std::move(reading), cancelled = cancelled_, kind] {
        return *cancelled ? FileTagFields{kind, std::nullopt, std::nullopt} : reading();
      });
    } else {
      p.passes = tagsPass(readFileTags(tags_, file.filePath(), kind), job_.filters);
    }
    pending_.push_back(std::move(p));
    takeReady();
    offer(false);
    while (!stopped() && pending_.size() > std::max<std::size_t>(job_.readAhead, 1)) waitForFront();
  }

  bool ready(Pending& p) {
    if (!p.passes && p.reading.valid() && p.reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      p.passes = tagsPass(p.reading.get(), job_.filters);
    return p.passes.has_value();
  }

  // Lists the files at the front whose readings are in.
  void takeReady() {
    while (!pending_.empty() && ready(pending_.front())) {
      if (*pending_.front().passes) list(pending_.front().position);
      examined_ = pending_.front().position;
      pending_.pop_front();
      frontSince_.invalidate();
    }
  }

  // Waits a little for the front file's reading; a reading that does not come back in time
  // rejects its file.
  void waitForFront() {
    Pending& front = pending_.front();
    if (!ready(front)) {
      if (!frontSince_.isValid()) frontSince_.start();
      if (front.reading.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
          frontSince_.hasExpired(kTagReadBudget.count()))
        front.passes = false;
    }
    takeReady();
    offer(false);
  }

  void list(long position) {
    const FileProperties& f = files_->item(position);
    // Files of one folder come one after the other: they share the folder's text.
    const std::string& bytes = f.pathBytes();
    const std::size_t slash = bytes.rfind('/') + 1;
    if (folderBytes_.size() != slash || bytes.compare(0, slash, folderBytes_) != 0) {
      folderBytes_.assign(bytes, 0, slash);
      folderText_ = pathTextOfBytes(folderBytes_);
    }
    batch_.rows.push_back({position, bytes, pathTextOfBytes(std::string_view(bytes).substr(slash)), folderText_, false});
  }

  // Hands what was gathered when it is due and the GUI thread has taken the batch before; else
  // gathers on, unless the batch is full or the run's end is to be told: then it waits its turn.
  void offer(bool last) {
    const bool news = !batch_.rows.empty() || !batch_.status.isNull() || examined_ != handedExamined_;
    if (!last && !news) return;
    const auto now = std::chrono::steady_clock::now();
    const bool full = batch_.rows.size() >= job_.filesPerBatch;
    const bool due = last || full || (!rowsHanded_ && !batch_.rows.empty()) || now - handedAt_ >= job_.handEvery;
    if (!due) return;
    std::unique_lock<std::mutex> hold(ch_->lock);
    if (ch_->mailbox) {
      if (!last && !full) return;
      ch_->taken.wait(hold, [this] { return !ch_->mailbox || stopped(); });
    }
    if (stopped()) return;
    rowsHanded_ = rowsHanded_ || !batch_.rows.empty();
    batch_.serial = job_.serial;
    batch_.examined = handedExamined_ = examined_;
    batch_.last = last;
    ch_->mailbox = std::move(batch_);
    hold.unlock();
    batch_ = SearchBatch{};
    handedAt_ = now;
    emit run_.handed(QPrivateSignal{});
  }

  FileSearchRun& run_;
  SearchTagSource& tags_;
  const FileSystem* fs_;
  const std::shared_ptr<Channel> ch_;
  const RunJob job_;
  FoundFiles* files_ = nullptr;
  std::deque<Pending> pending_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
  QElapsedTimer frontSince_;
  long examined_ = 0, handedExamined_ = 0;
  SearchBatch batch_;
  bool rowsHanded_ = false;
  std::chrono::steady_clock::time_point handedAt_{};
  std::string folderBytes_;
  QString folderText_;
  std::atomic<bool> left_{false};
  std::thread thread_;
};

FileSearchRun::FileSearchRun(SearchTagSource& tags, std::function<QString(int, const QString&)> msg,
                             const FileSystem* fileSystem, QObject* parent)
    : QObject(parent), tags_(tags), msg_(std::move(msg)), fs_(fileSystem) {
  homeFolder = QDir::homePath();
  // Queued: the worker hands from its own thread.
  connect(this, &FileSearchRun::handed, this, &FileSearchRun::take, Qt::QueuedConnection);
}

FileSearchRun::~FileSearchRun() {
  halt();
  workers_.clear();
}

QString FileSearchRun::text(const MessageText& message) const {
  return msg_(message.number, QString::fromLatin1(message.english));
}

qint64 FileSearchRun::now() const {
  static const QElapsedTimer steady = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clockMs ? clockMs() : steady.elapsed();
}

std::uint64_t FileSearchRun::start(const SearchRequest& request) {
  halt();
  // Workers of halted runs are let go once they have left; one still leaving is not waited for.
  std::erase_if(workers_, [](const std::unique_ptr<Worker>& w) { return w->left(); });

  folder_ = normaliseSearchFolder(request.folderText, homeFolder);
  RunJob job;
  job.fileSpec = pathOfText(file_search::ensureSuffix(folder_, "/") + normaliseSearchPattern(request.patternText));
  job.subfolders = request.subfolders;
  job.filtering = request.tagFiltering;
  if (job.filtering) job.filters = readTagFilters(request.fields);
  // The genre list's first entry, in whatever language it shows, is no filter.
  if (job.filters.genre == text(kMsgNoGenre).toUpper()) job.filters.genre.clear();
  job.statusWord = text(kMsgSearchingFolder);
  job.readAhead = std::size_t(std::max(readAhead, 1));
  job.filesPerBatch = std::size_t(std::max(filesPerBatch, 1));
  job.handEvery = std::chrono::milliseconds(std::max(handEveryMs, 0));
  job.serial = serial_ = ++lastSerial_;
  startMs_ = now();
  channel_ = std::make_shared<Channel>();
  workers_.push_back(std::make_unique<Worker>(*this, channel_, std::move(job)));
  return serial_;
}

bool FileSearchRun::halt() {
  if (!serial_) return false;
  {
    const std::lock_guard<std::mutex> hold(channel_->lock);
    channel_->stop = true;
    channel_->mailbox.reset();
  }
  channel_->taken.notify_all();
  serial_ = 0;
  return true;
}

void FileSearchRun::take() {
  if (!serial_) return;  // halted: what its worker still hands is dropped
  std::optional<SearchBatch> batch;
  {
    const std::lock_guard<std::mutex> hold(channel_->lock);
    batch.swap(channel_->mailbox);
  }
  channel_->taken.notify_all();
  if (!batch || batch->serial != serial_) return;
  if (batch->last) serial_ = 0;
  emit progressed(*batch);
}

QString FileSearchRun::resultLine(int rows) const {
  const qint64 seconds = (now() - startMs_) / 1000;
  return msg_(456, "Found") + " " + QString::number(rows) + " " + text(kMsgFilesIn) + " " + QString::number(seconds) +
         " " + msg_(457, "second(s)");
}
