#pragma once
// What the process does before the program's toolkit is loaded. The toolkit's libraries take tens
// of milliseconds to load and bind, all before the program's first line could run, and a song
// named on the command line waits for the synth that plays it. So the executable is a small
// launcher without the toolkit: it reads the command line's song and, when that is a MIDI song,
// begins making the synth on a thread of its own; then it loads the program, which takes the song
// and the synth instead of doing the work again.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "start/fluid_synth_making.h"
#include "start/regular_file_open.h"

class EndRequests;

// Songs up to this size are read whole as the process starts, so that the instruments they select
// load beside the start; their reading takes well under a millisecond.
constexpr int64_t kSongReadAtProcessStartBytes = 256 * 1024;

// The command line's song as the start found it.
struct StartSong {
  bool midi = false;  // a regular file holding a MIDI song
  std::string bytes;  // the whole file when it is a MIDI song of up to kSongReadAtProcessStartBytes
  FileIdentity identity;  // of the file read
};

// The file `path` names (in the file system's encoding), read with the rules of every reader of
// the program's inputs: only a regular file, and an open that cannot block.
StartSong readStartSong(const std::string& path);

// What the program takes from its start.
class ProcessStart {
 public:
  // The song of this process's command line as the start read it; null when the start did not
  // read it (a file:// address is the program's to read).
  virtual const StartSong* song() const = 0;
  // The synth begun for `recipe`, once it is made (this waits for it). Empty when none was begun,
  // its making failed, or it was begun for another recipe (then it is deleted). Given once.
  virtual MadeFluidSynth takeSynth(const FluidSynthRecipe& recipe) = 0;
  // The end requests the launcher caught from its first step on (start/end_requests.h), for the
  // program to answer; null when it caught none.
  virtual EndRequests* endRequests() const = 0;

 protected:
  ~ProcessStart() = default;
};

// The start of this process, set by the program's entry before anything loads a synth; null when
// the program runs without the launcher (in the tests).
void useProcessStart(ProcessStart* start);
ProcessStart* processStart();

// The launcher's start: the work for `commandLine` (the command line's words joined by spaces, as
// the program reads them) begins when it is made. `endRequests` is what the launcher caught.
class BegunProcessStart final : public ProcessStart {
 public:
  explicit BegunProcessStart(const std::string& commandLine, EndRequests* endRequests = nullptr);
  // Waits for a synth still being made and deletes one the program did not take.
  ~BegunProcessStart();
  BegunProcessStart(const BegunProcessStart&) = delete;
  BegunProcessStart& operator=(const BegunProcessStart&) = delete;

  const StartSong* song() const override;
  MadeFluidSynth takeSynth(const FluidSynthRecipe& recipe) override;
  EndRequests* endRequests() const override { return endRequests_; }

  // Waits until FluidSynth's library is loaded and the synth made, its SoundFont not yet read,
  // when a synth is being made. The toolkit's load holds the dynamic loader and the memory map
  // for as long as it takes: begun first, it would hold up the synth's set-up by as long. Meanwhile
  // it makes present the memory the synth's thread will load the SoundFont into.
  void waitUntilSynthIsSetUp();

 private:
  void makeSynth();

  EndRequests* endRequests_;
  bool songRead_ = false;
  StartSong song_;
  FluidSynthRecipe recipe_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool heapBlockFreed_ = false;
  uintptr_t heapBlockFrom_ = 0;
  uintptr_t heapBlockTo_ = 0;
  bool synthSetUp_ = false;
  bool made_ = false;
  bool taken_ = false;
  MadeFluidSynth synth_;
  std::thread thread_;
};
