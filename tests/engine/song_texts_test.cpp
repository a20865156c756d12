#include <gtest/gtest.h>

#include "app/techmod2.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "platform/midi_file.h"
#include "support/smf_builder.h"
#include "fakes/fakes.h"

using qvtest::TrackBytes;

namespace {
Midifile load(const std::vector<TrackBytes>& tracks) {
  Midifile f;
  const QByteArray bytes = qvtest::song(1, 96, tracks);
  EXPECT_TRUE(f.LoadBytes(bytes.constData(), bytes.size()));
  return f;
}
}  // namespace

TEST(SongTexts, CleaningRule) {
  const QString n = "\r\n";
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
  for (const auto& [in, out] : cases) EXPECT_EQ(Clean_Song_Text(in, n), out) << in.toStdString();
}

TEST(SongTexts, TextsAreDecodedAsUtf8OrWindows1252) {
  EXPECT_EQ(DecodeSongText("caf\xc3\xa9"), QString::fromUtf8("café"));
  EXPECT_EQ(DecodeSongText("caf\xe9"), QString::fromUtf8("café"));
  EXPECT_EQ(DecodeSongText("\x80 \x93quoted\x94"), QString::fromUtf8("€ “quoted”"));
  EXPECT_EQ(DecodeSongText("\xEF\xBB\xBFplain"), QString("plain"));
  EXPECT_EQ(DecodeSongText(QByteArray("a\0b", 3)), QString(QByteArray("a\0b", 3)));
}

TEST(SongTexts, LyricsCopyrightAndTrackNames) {
  TrackBytes t1, t2, t3, t4;
  t1.meta(0, 3, "Melody").meta(0, 3, "Second").meta(0, 5, "Hel").meta(0, 5, "lo|").meta(0, 2, "(c) ").end();
  t2.meta(0, 3, "").meta(0, 5, "World").meta(0, 2, std::string("caf\xe9", 4)).end();
  t3.on(0, 1, 60).end();
  t4.meta(0, 3, "\xc3\xa9t\xc3\xa9").end();
  const Midifile song = load({t1, t2, t3, t4});
  EXPECT_EQ(Get_Track_Name(song, 1), "Melody");
  EXPECT_EQ(Get_Track_Name(song, 2), "Track 2 (null)");
  EXPECT_EQ(Get_Track_Name(song, 3), "Track 3");
  EXPECT_EQ(Get_Track_Name(song, 4), QString::fromUtf8("été"));

  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  MidiPorts ports;
  SongEngine engine(tm, ports);
  engine.LyricsText = "old";
  Carica_Midifile_Text(engine, song);
  EXPECT_EQ(engine.LyricsText, "Hello\r\nWorld");
  EXPECT_EQ(engine.CopyrightText, QString::fromUtf8("(c) café"));
  SongTextDelivery d = Deliver_Song_Texts(engine);
  EXPECT_EQ(d.lyricText, engine.LyricsText);
  EXPECT_TRUE(d.enablePrint);

  SongEngine empty(tm, ports);
  Carica_Midifile_Text(empty, load({t3}));
  d = Deliver_Song_Texts(empty);
  EXPECT_EQ(d.lyricText, "No Lyrics founded ...");
  EXPECT_EQ(d.copyrightText, " No Copyright Info founded ...");
  EXPECT_FALSE(d.enablePrint);
  // With no track nothing is read.
  SongEngine none(tm, ports);
  none.LyricsText = "old";
  Carica_Midifile_Text(none, load({}));
  EXPECT_TRUE(none.LyricsText.isEmpty());
}
