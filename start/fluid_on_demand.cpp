// FluidSynth is loaded when the synth is first needed, not when the program starts: the library
// pulls in some forty others (sound servers, SDL, sample formats), and loading them all before
// the main window shows costs a start more than its whole window does. The program's calls into
// FluidSynth land here and go on to the library, opened on the first call (from whichever thread
// makes it). Without the library, each call fails as FluidSynth's own calls fail (a null object
// or FLUID_FAILED), so the synth reports that it cannot sound and the rest of the program runs.
#include <dlfcn.h>
#include <fluidsynth.h>

#include "start/fluid_synth_making.h"

namespace {
void* fluidLibrary() {
  // Bound as each function is first called: binding all forty libraries at once holds the loader
  // for as long as the toolkit, loading its own plugins meanwhile, waits on it.
  static void* const handle = [] {
    void* h = dlopen("libfluidsynth.so.3", RTLD_LAZY | RTLD_LOCAL);
    return h ? h : dlopen("libfluidsynth.so", RTLD_LAZY | RTLD_LOCAL);
  }();
  return handle;
}

}  // namespace

bool fluidSynthLibraryOpened() { return fluidLibrary() != nullptr; }

namespace {
template <typename F>
F fluidSymbol(const char* name) {
  void* h = fluidLibrary();
  return h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
}
}  // namespace

// Each forwarder looks its function up once; `failed` is what the call gives without the library.
#define QV_FLUID_CALL(ret, name, params, args, failed)                     \
  extern "C" ret name params {                                             \
    static const auto real = fluidSymbol<decltype(&::name)>(#name);        \
    if (!real) return failed;                                              \
    return real args;                                                      \
  }
#define QV_FLUID_VOID(name, params, args)                                  \
  extern "C" void name params {                                            \
    static const auto real = fluidSymbol<decltype(&::name)>(#name);        \
    if (real) real args;                                                   \
  }

QV_FLUID_CALL(fluid_settings_t*, new_fluid_settings, (void), (), nullptr)
QV_FLUID_VOID(delete_fluid_settings, (fluid_settings_t * s), (s))
QV_FLUID_CALL(int, fluid_settings_setint, (fluid_settings_t * s, const char* n, int v), (s, n, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_settings_setnum, (fluid_settings_t * s, const char* n, double v), (s, n, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_settings_setstr, (fluid_settings_t * s, const char* n, const char* v), (s, n, v),
              FLUID_FAILED)
QV_FLUID_CALL(fluid_synth_t*, new_fluid_synth, (fluid_settings_t * s), (s), nullptr)
QV_FLUID_VOID(delete_fluid_synth, (fluid_synth_t * s), (s))
QV_FLUID_CALL(fluid_audio_driver_t*, new_fluid_audio_driver2, (fluid_settings_t * s, fluid_audio_func_t f, void* d),
              (s, f, d), nullptr)
QV_FLUID_VOID(delete_fluid_audio_driver, (fluid_audio_driver_t * d), (d))
QV_FLUID_CALL(fluid_log_function_t, fluid_set_log_function, (int level, fluid_log_function_t f, void* d),
              (level, f, d), nullptr)
QV_FLUID_CALL(char*, fluid_version_str, (void), (), const_cast<char*>("-"))
QV_FLUID_CALL(fluid_sfloader_t*, new_fluid_defsfloader, (fluid_settings_t * s), (s), nullptr)
QV_FLUID_VOID(delete_fluid_sfloader, (fluid_sfloader_t * l), (l))
QV_FLUID_CALL(int, fluid_sfloader_set_callbacks,
              (fluid_sfloader_t * l, fluid_sfloader_callback_open_t o, fluid_sfloader_callback_read_t r,
               fluid_sfloader_callback_seek_t s, fluid_sfloader_callback_tell_t t, fluid_sfloader_callback_close_t c),
              (l, o, r, s, t, c), FLUID_FAILED)
QV_FLUID_VOID(fluid_synth_add_sfloader, (fluid_synth_t * s, fluid_sfloader_t * l), (s, l))
QV_FLUID_CALL(int, fluid_synth_sfload, (fluid_synth_t * s, const char* file, int reset), (s, file, reset), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_system_reset, (fluid_synth_t * s), (s), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_all_sounds_off, (fluid_synth_t * s, int c), (s, c), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_noteon, (fluid_synth_t * s, int c, int k, int v), (s, c, k, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_noteoff, (fluid_synth_t * s, int c, int k), (s, c, k), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_cc, (fluid_synth_t * s, int c, int n, int v), (s, c, n, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_get_cc, (fluid_synth_t * s, int c, int n, int* v), (s, c, n, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_get_program, (fluid_synth_t * s, int c, int* f, int* b, int* p), (s, c, f, b, p),
              FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_pitch_bend, (fluid_synth_t * s, int c, int v), (s, c, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_channel_pressure, (fluid_synth_t * s, int c, int v), (s, c, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_key_pressure, (fluid_synth_t * s, int c, int k, int v), (s, c, k, v), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_program_change, (fluid_synth_t * s, int c, int p), (s, c, p), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_bank_select, (fluid_synth_t * s, int c, int b), (s, c, b), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_program_select, (fluid_synth_t * s, int c, int sf, int bank, int preset),
              (s, c, sf, bank, preset), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_set_channel_type, (fluid_synth_t * s, int c, int type), (s, c, type), FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_get_active_voice_count, (fluid_synth_t * s), (s), 0)
QV_FLUID_CALL(int, fluid_synth_process,
              (fluid_synth_t * s, int len, int nfx, float* fx[], int nout, float* out[]), (s, len, nfx, fx, nout, out),
              FLUID_FAILED)
QV_FLUID_CALL(int, fluid_synth_write_float,
              (fluid_synth_t * s, int len, void* l, int loff, int lincr, void* r, int roff, int rincr),
              (s, len, l, loff, lincr, r, roff, rincr), FLUID_FAILED)
