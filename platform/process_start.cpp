/*
 * Reads the song named on the command line and, when its head is MIDI and a sound font is found,
 * makes a synth on a second thread meanwhile. The constructor fills recipe_ before it starts that
 * thread; afterwards synthSetUp_, made_ and synth_ pass between the threads under mu_, with cv_
 * telling of each change. waitUntilSynthIsSetUp can return at the earlier stage, while takeSynth
 * waits for the finished synth.
 */
#include "platform/process_start.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/midi_head.h"
#include "platform/regular_file_open.h"

namespace {
std::atomic<ProcessStart*> g_processStart{nullptr};

}  // namespace

StartSong readStartSong(const std::string& path) {
  StartSong song;
  const OpenedRegularFile file = openRegularFileToRead(path.c_str());
  if (file.status != FileReadStatus::Ok) return song;
  song.identity = file.identity;
  // The head tells the kind; a song of ordinary size is read whole in the same read.
  const int64_t wanted = file.size <= kSongReadAtProcessStartBytes ? file.size : 12;
  // At least 12 bytes are asked for; a 5-byte file gives got = 5 and the buffer is cut to that.
  std::string bytes(size_t(std::max<int64_t>(wanted, 12)), '\0');
  int error = 0;
  const int64_t got = readOpenedFileAt(file.fd, bytes.data(), 0, int64_t(bytes.size()), &error);
  ::close(file.fd);
  if (got < 0) return song;
  bytes.resize(size_t(got));
  song.midi = midiSongHead(bytes.data(), bytes.size());
  // Bytes are kept only when they are the whole file: a song over the limit had just 12 read, so
  // it keeps its verdict alone.
  if (song.midi && got == file.size) song.bytes = std::move(bytes);
  return song;
}

void useProcessStart(ProcessStart* start) { g_processStart.store(start); }
ProcessStart* processStart() { return g_processStart.load(); }

BegunProcessStart::BegunProcessStart(const std::string& commandLine) {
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
  // Only after the join is synth_ final and readable without the lock.
  if (!taken_) deleteFluidSynth(synth_);
}

void BegunProcessStart::makeSynth() {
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
}

void BegunProcessStart::waitUntilSynthIsSetUp() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(mu_);
  // made_ also ends the wait, in case makeFluidSynth returns without having called back.
  cv_.wait(lock, [this] { return synthSetUp_ || made_; });
}

const StartSong* BegunProcessStart::song() const { return songRead_ ? &song_ : nullptr; }

MadeFluidSynth BegunProcessStart::takeSynth(const FluidSynthRecipe& recipe) {
  if (!thread_.joinable()) return {};
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return made_; });
  if (taken_) return {};
  // Set before the recipes are compared: a mismatch uses the synth up too, and the destructor must
  // not delete it again.
  taken_ = true;
  MadeFluidSynth made = synth_;
  synth_ = MadeFluidSynth{};
  if (!(recipe == recipe_)) {
    deleteFluidSynth(made);
    return {};
  }
  return made;
}
