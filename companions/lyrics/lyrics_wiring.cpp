#include "companions/lyrics/lyrics_wiring.h"

#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/techinfo.h"
#include "player/media/media_info.h"
#include "player/transport/player_transport.h"

void Join_Lyrics_Window(PlayerTransport& t, LyricsHost& host, std::function<MediaInfoReaders()> readers,
                        std::function<void(bool, bool)> mirror) {
  auto window = [&host, mirror]() -> TechInfo& {
    const bool made = !TechInfo::instance();
    TechInfo& w = TechInfo::ensure(host);
    if (made && mirror)
      QObject::connect(&w, &TechInfo::stateChanged, &w, [&w, mirror] { mirror(w.infoShown(), w.detached()); });
    return w;
  };
  QObject::connect(&t, &PlayerTransport::songTextsCleared, &t, [window] { window().clearTexts(); });
  QObject::connect(&t, &PlayerTransport::songTextsRead, &t,
                   [window](const SongTextDelivery& d) { window().showSongTexts(d); });
  QObject::connect(&t, &PlayerTransport::lyricsWindowWanted, &t, [window] { window().showWindow(); });
  QObject::connect(
      &t, &PlayerTransport::mediaInfoWanted, &t, [window, &host, readers](const QString& path, const QString& kind) {
        MediaInfoReaders r = readers ? readers() : MediaInfoReaders{};
        r.invalidFormatText = host.msg(1199, QStringLiteral("INVALID FILE FORMAT !!!"));
        const MediaInfo info = Read_Media_Info(path, kind, r);
        TechInfo& w = window();
        // The title strip names what the window shows, as the main window's info button does.
        w.setCaptionText(info.isMidi() ? host.msg(864, QStringLiteral("Lyrics")).toUpper() : QStringLiteral("INFO"));
        w.showMediaInfo(info);
      });
}
