// The executable. The toolkit's libraries take tens of milliseconds to load and bind before any
// line of a program linked with them runs; this launcher is linked without them. It catches the
// desktop's requests to end the program, reads the command line's song and, for a MIDI song,
// begins making the synth (process_start.h), then loads the program from its library beside it and
// runs it.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "program/program_entry.h"
#include "start/end_requests.h"
#include "start/process_start.h"

namespace {
// Found from the executable's own place only, never from the current folder.
std::string programLibrary() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string dir(self, size_t(n));
  dir.resize(dir.rfind('/'));
  const std::string beside = dir + "/" + kProgramLibraryFile;
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  return dir + "/" + kInstalledProgramLibraryFromBin;
}
}  // namespace

int main(int argc, char** argv) {
  // A logout while the program starts must find the signals caught already: it then ends in order
  // as soon as the program can answer, as it would a moment later.
  EndRequests* endRequests = catchEndRequestsFromNow();
  // The program reads its whole command line as one path.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  BegunProcessStart start(commandLine, endRequests);
  start.waitUntilSynthIsSetUp();
  const std::string library = programLibrary();
  if (library.empty()) {
    std::fprintf(stderr, "quavermoor: the program's own place cannot be read from /proc/self/exe\n");
    return 127;
  }
  // Bound as each function is first called: the toolkit's own libraries are bound whole anyway.
  void* program = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!program) {
    std::fprintf(stderr, "quavermoor: the program cannot be loaded: %s\n", dlerror());
    return 127;
  }
  auto entry = reinterpret_cast<decltype(&quavermoorProgramMain)>(dlsym(program, kProgramEntryName));
  if (!entry) {
    std::fprintf(stderr, "quavermoor: %s is not the program's library\n", library.c_str());
    return 127;
  }
  return entry(argc, argv, &start);
}
