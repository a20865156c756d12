#include "platform/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include "platform/warm_up_thread.h"

namespace {
void readFonts() {
  // The toolkit's own first call then finds the configuration made (fontconfig keeps one current
  // configuration and makes it once, whichever thread asks first) and the cache files mapped.
  if (!FcInit()) return;
  FcPattern* any = FcPatternCreate();
  FcObjectSet* what = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  if (any && what) {
    if (FcFontSet* fonts = FcFontList(nullptr, any, what)) FcFontSetDestroy(fonts);
  }
  if (what) FcObjectSetDestroy(what);
  if (any) FcPatternDestroy(any);
}
}  // namespace

void warmUpFonts() {
  static WarmUpThread thread;
  thread.startOnce(readFonts);
}
