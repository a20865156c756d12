#include "start/process_start.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "start/midi_head.h"
#include "start/regular_file_open.h"

namespace {
std::atomic<ProcessStart*> g_processStart{nullptr};

// Parsing the SoundFont allocates some 10 MB (FluidR3), most of it in small pieces (its presets,
// zones and sample headers), each page first touched by the parse itself: one fault for every
// 4 KB, several microseconds each on a virtual machine, a third of the parse. So the synth's
// thread first takes that much from its own heap in pieces below the allocator's threshold for a
// mapping of their own, and frees them at once: one free block the parse's allocations are then
// carved from, whose pages the launcher's thread, idle while FluidSynth's library loads, makes
// present in one call. A small allocation after the block keeps it from being given back to the
// system, as free memory at the heap's top would be, until the SoundFont is loaded; what the load
// left unused then goes back.
constexpr size_t kHeapPiece = 96 * 1024;
// 12 MB: FluidR3's parse. No instrument is loaded with it (fluid_synth_making.h), and those loaded
// later take memory on the synth engine's threads, from heaps of their own: a larger block would
// only make the library's load wait longer for its pages (the two contend for the memory map).
constexpr size_t kHeapPieces = 128;

struct ThreadHeapBlock {
  uintptr_t from = 0;  // the block's whole pages, empty when its pieces were not one block
  uintptr_t to = 0;
  void* keep = nullptr;
};

ThreadHeapBlock freeBlockInThreadHeap() {
  std::vector<void*> pieces;
  pieces.reserve(kHeapPieces);
  for (size_t i = 0; i < kHeapPieces; ++i)
    if (void* p = std::malloc(kHeapPiece)) pieces.push_back(p);
  ThreadHeapBlock block;
  if (pieces.size() == kHeapPieces) {
    constexpr uintptr_t kPage = 4096;
    const uintptr_t first = reinterpret_cast<uintptr_t>(pieces.front());
    const uintptr_t last = reinterpret_cast<uintptr_t>(pieces.back());
    // Pieces from a fresh heap follow one another; anything else (an allocator tuned otherwise)
    // is left as it is.
    if (last > first && last - first < kHeapPieces * (kHeapPiece + 64)) {
      block.keep = std::malloc(16);
      block.from = (first + kPage - 1) & ~(kPage - 1);
      block.to = (last + kHeapPiece) & ~(kPage - 1);
    }
  }
  for (void* p : pieces) std::free(p);
  return block;
}

}  // namespace

StartSong readStartSong(const std::string& path) {
  StartSong song;
  const OpenedRegularFile file = openRegularFileToRead(path.c_str());
  if (file.status != FileReadStatus::Ok) return song;
  song.identity = file.identity;
  // The head tells the kind; a song of ordinary size is read whole in the same read.
  const int64_t wanted = file.size <= kSongReadAtProcessStartBytes ? file.size : 12;
  std::string bytes(size_t(std::max<int64_t>(wanted, 12)), '\0');
  int error = 0;
  const int64_t got = readOpenedFileAt(file.fd, bytes.data(), 0, int64_t(bytes.size()), &error);
  ::close(file.fd);
  if (got < 0) return song;
  bytes.resize(size_t(got));
  song.midi = midiSongHead(bytes.data(), bytes.size());
  if (song.midi && got == file.size) song.bytes = std::move(bytes);
  return song;
}

void useProcessStart(ProcessStart* start) { g_processStart.store(start); }
ProcessStart* processStart() { return g_processStart.load(); }

BegunProcessStart::BegunProcessStart(const std::string& commandLine, EndRequests* endRequests)
    : endRequests_(endRequests) {
  // The program trims the line and reads a file:// address as the local file it names.
  const size_t first = commandLine.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return;
  const std::string path = commandLine.substr(first, commandLine.find_last_not_of(" \t\r\n") - first + 1);
  if (path.compare(0, 7, "file://") == 0) return;
  songRead_ = true;
  song_ = readStartSong(path);
  if (!song_.midi) return;
  recipe_.soundFont = findGeneralMidiSoundFont();
  if (recipe_.soundFont.empty()) return;
  thread_ = std::thread([this] { makeSynth(); });
}

BegunProcessStart::~BegunProcessStart() {
  if (thread_.joinable()) thread_.join();
  if (!taken_) deleteFluidSynth(synth_);
}

void BegunProcessStart::makeSynth() {
  const ThreadHeapBlock heap = freeBlockInThreadHeap();
  {
    std::lock_guard<std::mutex> lock(mu_);
    heapBlockFrom_ = heap.from;
    heapBlockTo_ = heap.to;
    heapBlockFreed_ = true;
  }
  cv_.notify_all();
  MadeFluidSynth made = makeFluidSynth(recipe_, [this] {
    {
      std::lock_guard<std::mutex> lock(mu_);
      synthSetUp_ = true;
    }
    cv_.notify_all();
  });
  {
    std::lock_guard<std::mutex> lock(mu_);
    synth_ = made;
    made_ = true;
  }
  cv_.notify_all();
  std::free(heap.keep);
}

void BegunProcessStart::waitUntilSynthIsSetUp() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return heapBlockFreed_; });
  if (heapBlockTo_ > heapBlockFrom_) {
    const uintptr_t from = heapBlockFrom_, to = heapBlockTo_;
    lock.unlock();
    // Only advice, and harmless beside the synth's thread using the block: it changes no byte.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    lock.lock();
  }
  cv_.wait(lock, [this] { return synthSetUp_ || made_; });
}

const StartSong* BegunProcessStart::song() const { return songRead_ ? &song_ : nullptr; }

MadeFluidSynth BegunProcessStart::takeSynth(const FluidSynthRecipe& recipe) {
  if (!thread_.joinable()) return {};
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return made_; });
  if (taken_) return {};
  taken_ = true;
  MadeFluidSynth made = synth_;
  synth_ = MadeFluidSynth{};
  if (!(recipe == recipe_)) {
    deleteFluidSynth(made);
    return {};
  }
  return made;
}
