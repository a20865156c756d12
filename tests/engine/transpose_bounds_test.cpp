// A transposed note at the edges of the note range, as the song is played and as it is saved: a
// note that lands on 0 or 127 still sounds there, one a semitone beyond keeps its own number and
// sounds as a note off, so that its note on and note off stay paired; the drum channel is never
// moved.
#include <gtest/gtest.h>

#include "app/services.h"
#include "engine/song_engine.h"
#include "engine/song_saver.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_out.h"
#include "support/forwarding_sink.h"
#include "support/smf_builder.h"

namespace {

struct NoteMessage {
  int64_t ms;
  int status, note, velocity;
  bool operator==(const NoteMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NoteMessage& m) {
  return os << "{" << m.ms << " ms, " << m.status << ", " << m.note << ", " << m.velocity << "}";
}

class NoteRecordingSink : public qvtest::ForwardingSink {
 public:
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t) override {
    if ((s & 0xE0) == 0x80) notes.push_back({t, s, d1, d2});
  }
  void clearQueue() override { notes.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  ChannelSilencer* channelSilencer() override { return nullptr; }
  std::vector<NoteMessage> notes;
};

std::vector<NoteMessage> savedNotes(const QByteArray& bytes) {
  Midifile saved;
  EXPECT_TRUE(saved.loadBytes(bytes.constData(), bytes.size()));
  std::vector<NoteMessage> out;
  int64_t tick = 0;
  for (const MidiTrack& t : saved.tracks())
    for (const MidiEvent& e : t.events) {
      tick += e.delta;
      if (e.isChannel() && (e.status & 0xE0) == 0x80) out.push_back({tick, e.status, e.data1, e.data2});
    }
  return out;
}

}  // namespace

TEST(TranspositionBounds, ANoteMovedOntoTheEdgeOfTheRangeSoundsAndOneBeyondItIsANoteOff) {
  struct Case {
    const char* what;
    int channel;
    int note;
    int transpose;
    int heard;      // the note number that goes out
    bool sounding;  // false: the note on goes out with velocity 0
  };
  const Case cases[] = {
      {"up onto 127", 1, 115, 12, 127, true},
      {"up one beyond 127", 1, 116, 12, 116, false},
      {"127 itself, a semitone up", 3, 127, 1, 127, false},
      {"127 a semitone down", 2, 127, -1, 126, true},
      {"down onto 0", 2, 12, -12, 0, true},
      {"down one beyond 0", 2, 11, -12, 11, false},
      {"0 itself, a semitone down", 16, 0, -1, 0, false},
      {"the whole range up", 1, 0, 127, 127, true},
      {"the whole range down", 1, 127, -127, 0, true},
      {"the drum channel, moved far beyond the range", 10, 120, 48, 120, true},
      {"the drum channel, moved down", 10, 36, -40, 36, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TrackBytes t;
    t.tempo(0, 1000000).on(0, c.channel, c.note, 90).off(10, c.channel, c.note).end();  // 1 ms a tick
    Services services;
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    MidiPorts ports;
    SongEngine engine{services, ports};
    ASSERT_TRUE(engine.loadBytes(qvtest::song(1, 1000, {t})));
    engine.channels().channel(c.channel).transposeSemitones = c.transpose;

    const int on = 0x90 + c.channel - 1;
    const int off = 0x80 + c.channel - 1;
    const std::vector<NoteMessage> expected = {{0, on, c.heard, c.sounding ? 90 : 0},
                                               {10, off, c.heard, c.sounding ? 64 : 0}};
    NoteRecordingSink played;
    engine.queueTo(played, SongQueue::Request{false});
    EXPECT_EQ(played.notes, expected) << "as played";

    QByteArray bytes;
    ASSERT_TRUE(buildSavedSong(engine.songToSave(), bytes));
    EXPECT_EQ(savedNotes(bytes), expected) << "as saved";
  }
}
