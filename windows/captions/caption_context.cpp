/*
 * Collects the run-time values that caption texts are built from, deciding the lyrics flag once
 * from the device and the loaded file.
 */
#include "windows/captions/caption_context.h"

#include "app/medium.h"
#include "app/program_version.h"
#include "app/services.h"

bool lyricsButtonShowsInfo(bool lyricsMode, bool fileLoaded, bool isMidi) {
  return !lyricsMode || (fileLoaded && !isMidi);
}

CaptionContext captionContextFor(const Services& services, bool lyricsMode, const QString& loadedFile) {
  CaptionContext ctx;
  // Holds `services` by reference, so it must outlive every copy of the context.
  ctx.msg = [&services](int number, const QString& english) { return services.msg(number, english); };
  ctx.homeUrl = services.paths().homeURL;
  ctx.versionMajor = programVersionMajor();
  ctx.versionMinor = programVersionMinor();
  ctx.lyricsButtonShowsInfo =
      lyricsButtonShowsInfo(lyricsMode, !loadedFile.isEmpty(), isMidiPath(loadedFile));
  return ctx;
}
