#pragma once
// The program's entry, in the library the launcher (launcher.cpp) loads once it has begun what
// the command line's song needs. `start` is the launcher's; it outlives the call.
class ProcessStart;

extern "C" __attribute__((visibility("default"))) int quavermoorProgramMain(int argc, char** argv,
                                                                           ProcessStart* start);
inline constexpr char kProgramEntryName[] = "quavermoorProgramMain";
// The library's file beside the executable in a build tree, and where an installed one lies from there.
inline constexpr char kProgramLibraryFile[] = "quavermoor-program.so";
inline constexpr char kInstalledProgramLibraryFromBin[] = "../lib/quavermoor/quavermoor-program.so";
