#include <gtest/gtest.h>

#include "app/services.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "support/smf_builder.h"

using qvtest::TrackBytes;

namespace {
Midifile load(const std::vector<TrackBytes>& tracks) {
  Midifile f;
  const QByteArray bytes = qvtest::song(1, 96, tracks);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(f.loadBytes(bytes.constData(), bytes.size()));
  return f;
}
}  // namespace

TEST(SongTexts, CleaningRule) {
  const QString n = "\r\n";
  // A '|' at the end, or with one space after it, turns into the line break: "lo| " gives "lo" and
  // a break. A text that is empty or starts with CR or LF gives a break alone, but a lone '|'
  // stays as it is.
  const std::vector<std::pair<QString, QString>> cases = {
      {"Hel", "Hel"},
      {"lo|", "lo" + n},
      {"lo| ", "lo" + n},
      {"lo |", "lo " + n},
      {"\r\nwhatever", n},
      {"word\r", "word"},
      {"", n},
      {"\n", n},
      {"|", "|"},
      {"a", "a"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(cleanSongText(in, n), out) << in.toStdString();
}

TEST(SongTexts, TextsAreDecodedAsUtf8OrWindows1252) {
  EXPECT_EQ(decodeSongText("caf\xc3\xa9"), QString::fromUtf8("café"));
  // A lone E9 byte is not valid UTF-8, so the text is read as Windows-1252.
  EXPECT_EQ(decodeSongText("caf\xe9"), QString::fromUtf8("café"));
  EXPECT_EQ(decodeSongText("\x80 \x93quoted\x94"), QString::fromUtf8("€ “quoted”"));
  EXPECT_EQ(decodeSongText("\xEF\xBB\xBFplain"), QString("plain"));
  EXPECT_EQ(decodeSongText(QByteArray("a\0b", 3)), QString(QByteArray("a\0b", 3)));
}

TEST(SongTexts, LyricsCopyrightAndTrackNames) {
  TrackBytes t1, t2, t3, t4;
  t1.meta(0, 3, "Melody").meta(0, 3, "Second").meta(0, 5, "Hel").meta(0, 5, "lo|").meta(0, 2, "(c) ").end();
  t2.meta(0, 3, "").meta(0, 5, "World").meta(0, 2, std::string("caf\xe9", 4)).end();
  t3.on(0, 1, 60).end();
  t4.meta(0, 3, "\xc3\xa9t\xc3\xa9").end();
  const Midifile song = load({t1, t2, t3, t4});
  EXPECT_EQ(getTrackName(song, 1), "Melody");
  // An empty name event and no name event at all give different fallbacks, as tracks 2 and 3 show.
  EXPECT_EQ(getTrackName(song, 2), "Track 2 (null)");
  EXPECT_EQ(getTrackName(song, 3), "Track 3");
  EXPECT_EQ(getTrackName(song, 4), QString::fromUtf8("été"));

  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  engine.lyricsText = "old";
  gatherSongTexts(engine, song);
  EXPECT_EQ(engine.lyricsText, "Hello\r\nWorld");
  EXPECT_EQ(engine.copyrightText, QString::fromUtf8("(c) café"));
  SongTextDelivery d = deliverSongTexts(engine);
  EXPECT_EQ(d.lyricText, engine.lyricsText);
  EXPECT_TRUE(d.enablePrint);

  SongEngine empty(services, ports);
  gatherSongTexts(empty, load({t3}));
  d = deliverSongTexts(empty);
  EXPECT_EQ(d.lyricText, "No Lyrics founded ...");
  EXPECT_EQ(d.copyrightText, " No Copyright Info founded ...");
  EXPECT_FALSE(d.enablePrint);
  // With no track nothing is read.
  SongEngine none(services, ports);
  // Gathering clears this leftover text even when there is no track to read.
  none.lyricsText = "old";
  gatherSongTexts(none, load({}));
  EXPECT_TRUE(none.lyricsText.isEmpty());
}
