#pragma once
// What the program runs on: the system and the libraries it really uses, with their versions as
// loaded (where a library reports it) and their licences.
#include <QString>
#include <vector>

struct LibraryInfo {
  QString name;
  QString version;  // empty when unknown
  QString licence;
};

// Qt, FluidSynth, GStreamer, TagLib, libcdio and the General MIDI SoundFont the synth loads.
std::vector<LibraryInfo> librariesInUse();
// The system: its distribution's name, the kernel and the processor architecture.
QString systemDescription();
// The licence of a SoundFont known by its file name; empty when the file is not known.
QString soundFontLicence(const QString& path);
