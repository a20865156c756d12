/*
 * Collects what caption rows need to become text: message lookup, home address, version and the
 * state of the lyrics button.
 */
#include "app/captions/caption_context.h"

#include "app/medium.h"
#include "app/program_version.h"
#include "app/techmod2.h"

bool Lyrics_Button_Shows_Info(bool lyricsMode, bool fileLoaded, bool isMidi) {
  return !lyricsMode || (fileLoaded && !isMidi);
}

CaptionContext Caption_Context(const Techmod2& tm, bool lyricsMode, const QString& loadedFile) {
  CaptionContext ctx;
  // The lookup holds `tm` by reference, so the context must not outlive it.
  ctx.msg = [&tm](int number, const QString& english) { return tm.Msg(number, english); };
  ctx.homeUrl = tm.HomeURL;
  ctx.versionMajor = Program_Version_Major();
  ctx.versionMinor = Program_Version_Minor();
  ctx.lyricsButtonShowsInfo =
      Lyrics_Button_Shows_Info(lyricsMode, !loadedFile.isEmpty(), Is_Midi_Path(loadedFile));
  return ctx;
}
