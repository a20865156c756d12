#include "start/soundfont_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {
namespace soundfont_file {
// The parse reads the file a few bytes at a time (each field of each header): those reads are
// served from a buffer, the samples' long ones straight from the file.
constexpr fluid_long_long_t kBuffer = 64 * 1024;
// An instrument's samples land in memory FluidSynth has just allocated, so each of its pages is
// first touched by the copy: one fault per 4 KB, which on a virtual machine costs several
// microseconds each, a third of the instrument's load. The pages of a long read are made present
// in one call first. Only advice: a kernel without it leaves the faults as they were.
constexpr fluid_long_long_t kPresentFirst = 16 * 1024;

void makePresent(void* buf, fluid_long_long_t count) {
  if (count < kPresentFirst) return;
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(buf) + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(buf) + uintptr_t(count)) & ~(kPage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

struct Reader {
  int fd;
  fluid_long_long_t size;
  fluid_long_long_t at = 0;
  std::vector<char> buffer;
  fluid_long_long_t bufferAt = 0;  // the file offset of buffer[0]
};

// The one open file, for the whole process. It is never destroyed: the synth's own thread may still
// be loading the SoundFont while the process's static objects go at its end.
struct OpenFile {
  std::mutex mu;
  std::string path;
  int fd = -1;
  fluid_long_long_t size = 0;
};
OpenFile& theFile() {
  static OpenFile* const file = new OpenFile;
  return *file;
}

void* open(const char* path) {
  OpenFile& f = theFile();
  std::lock_guard<std::mutex> lock(f.mu);
  if (f.fd < 0 || f.path != path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    if (f.fd >= 0) ::close(f.fd);
    f.fd = fd;
    f.path = path;
    f.size = st.st_size;
  }
  auto* reader = new Reader{};
  reader->fd = f.fd;
  reader->size = f.size;
  return reader;
}

bool readFile(int fd, char* to, fluid_long_long_t count, fluid_long_long_t at) {
  while (count > 0) {
    const ssize_t n = pread(fd, to, size_t(count), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    count -= n;
    at += n;
  }
  return true;
}

int read(void* buf, fluid_long_long_t count, void* handle) {
  auto* r = static_cast<Reader*>(handle);
  if (count < 0 || r->at + count > r->size) return FLUID_FAILED;
  auto* to = static_cast<char*>(buf);
  makePresent(buf, count);
  const auto held = fluid_long_long_t(r->buffer.size());
  if (r->at >= r->bufferAt && r->at + count <= r->bufferAt + held) {
    std::memcpy(to, r->buffer.data() + (r->at - r->bufferAt), size_t(count));
  } else if (count >= kBuffer) {
    if (!readFile(r->fd, to, count, r->at)) return FLUID_FAILED;
  } else {
    r->buffer.resize(size_t(std::min(kBuffer, r->size - r->at)));
    r->bufferAt = r->at;
    if (!readFile(r->fd, r->buffer.data(), fluid_long_long_t(r->buffer.size()), r->at)) {
      r->buffer.clear();
      return FLUID_FAILED;
    }
    std::memcpy(to, r->buffer.data(), size_t(count));
  }
  r->at += count;
  return FLUID_OK;
}

int seek(void* handle, fluid_long_long_t offset, int origin) {
  auto* r = static_cast<Reader*>(handle);
  const fluid_long_long_t base = origin == SEEK_CUR ? r->at : origin == SEEK_END ? r->size : 0;
  if (base + offset < 0) return FLUID_FAILED;
  r->at = base + offset;
  return FLUID_OK;
}

fluid_long_long_t tell(void* handle) { return static_cast<Reader*>(handle)->at; }

int close(void* handle) {
  delete static_cast<Reader*>(handle);
  return FLUID_OK;
}
}  // namespace soundfont_file
}  // namespace

void readSoundFontThroughOneFile(fluid_sfloader_t* loader) {
  fluid_sfloader_set_callbacks(loader, soundfont_file::open, soundfont_file::read, soundfont_file::seek,
                               soundfont_file::tell, soundfont_file::close);
}
