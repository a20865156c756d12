#pragma once
#include <fluidsynth.h>

// The SoundFont as FluidSynth reads it: the parse at the load, then the samples of each instrument
// as it is first selected, each of which would open the file anew. The file is opened once, and
// every reader FluidSynth asks for reads it at a place of its own. It stays open for the process.
void readSoundFontThroughOneFile(fluid_sfloader_t* loader);
