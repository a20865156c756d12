/*
 * Builds a synth in a fixed order: settings, synth, SoundFont loader, SoundFont. When the
 * settings, the synth or the SoundFont fails, what was made before is deleted and the result
 * carries only the reason. FluidSynth's logging is silenced before its first object is made.
 */
#include "start/fluid_synth_making.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "start/soundfont_file.h"

bool loadFluidSynthLibrary() {
  // FluidSynth would print its warnings (an audio server missing, a driver it cannot open) on the
  // terminal; the program reports what matters itself.
  static const bool loaded = [] {
    if (!fluidSynthLibraryOpened()) return false;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  return loaded;
}

MadeFluidSynth makeFluidSynth(const FluidSynthRecipe& recipe, const std::function<void()>& beforeSoundFont) {
  MadeFluidSynth made;
  if (recipe.soundFont.empty()) {
    made.failure = FluidSynthFailure::NoSoundFont;
    return made;
  }
  // The result can be ignored: without the library the next call gives null, reported as
  // NoSettings.
  loadFluidSynthLibrary();
  made.settings = new_fluid_settings();
  if (!made.settings) {
    made.failure = FluidSynthFailure::NoSettings;
    return made;
  }
  fluid_settings_setnum(made.settings, "synth.sample-rate", recipe.sampleRate);
  fluid_settings_setint(made.settings, "synth.dynamic-sample-loading", recipe.dynamicSampleLoading ? 1 : 0);
  fluid_settings_setint(made.settings, "synth.midi-channels", recipe.midiChannels);
  made.synth = new_fluid_synth(made.settings);
  if (!made.synth) {
    // Deleting resets the whole struct, its failure field included, so the reason is set
    // afterwards.
    deleteFluidSynth(made);
    made.failure = FluidSynthFailure::NoSynth;
    return made;
  }
  // Tried before the synth's own loader, which opens the file again for every instrument.
  if (fluid_sfloader_t* loader = new_fluid_defsfloader(made.settings)) {
    readSoundFontThroughOneFile(loader);
    fluid_synth_add_sfloader(made.synth, loader);
  }
  if (beforeSoundFont) beforeSoundFont();
  made.soundFontId = fluid_synth_sfload(made.synth, recipe.soundFont.c_str(), 0);
  if (made.soundFontId == FLUID_FAILED) {
    deleteFluidSynth(made);
    made.failure = FluidSynthFailure::SoundFontUnreadable;
  }
  return made;
}

void deleteFluidSynth(MadeFluidSynth& made) {
  // The synth goes before the settings it was made from, since it may still use them.
  if (made.synth) delete_fluid_synth(made.synth);
  if (made.settings) delete_fluid_settings(made.settings);
  made = MadeFluidSynth{};
}

std::string findGeneralMidiSoundFont() {
  const char* chosen = std::getenv("QUAVERMOOR_SOUNDFONT");
  // F_OK asks only whether the path exists: a file FluidSynth cannot load is still returned, and
  // makeFluidSynth() then reports SoundFontUnreadable. An unset, empty or missing path falls
  // through to the list.
  if (chosen && *chosen && ::access(chosen, F_OK) == 0) return chosen;
  for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                        "/usr/share/sounds/sf2/default-GM.sf2"}) {
    if (::access(p, F_OK) == 0) return p;
  }
  return {};
}
