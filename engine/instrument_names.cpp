/*
 * Turns program numbers into instrument names and back, from one fixed table. Both lookups go
 * through a shared list of strings that is built from the table on first use and then kept, so an
 * index in the list, an index in the table and a program number are the same thing. Nothing has to
 * be set up before a call.
 */
#include "engine/instrument_names.h"

namespace {

// Position is the program number, so inserting or moving an entry renames those after it: "Violin"
// must stay at index 40. Too many entries fail to compile, but too few leave null pointers at the
// end.
constexpr const char* kNames[kInstrumentCount] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Rhodes Piano", "Chorus Piano", "Harpsichord", "Clavinet",
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular Bells",
    "Dulcimer",
    "Hammond Organ", "Percuss. Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion",
    "Harmonica", "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)",
    "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass", "Slap Bass 1",
    "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
    "Violin", "Viola", "Cello", "Contra Bass", "Tremolo Strings", "Pizzicato Strings",
    "Orchestral Harp", "Timpani",
    "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs",
    "Voice Oohs", "Synth Voice", "Orchestra Hit",
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle Blow", "Shaku", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (saw tooth)", "Lead 3 (calliope lead)", "Lead 4 (chiff lead)",
    "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
    "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (poly synth)", "Pad 4 (choir)", "Pad 5 (bowed)",
    "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (sound track)", "FX 3 (crystal)", "FX 4 (atmo - sphere)", "FX 5 (bright)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bag Pipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Wood block", "Taiko Drum", "Melodic Tom", "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter",
    "Applause", "Gunshot",
};

}  // namespace

const QStringList& instrumentNames() {
  // Built once, on the first call; the language makes that safe with several threads. The
  // reference returned stays valid until static objects are destroyed.
  static const QStringList names = [] {
    QStringList l;
    l.reserve(kInstrumentCount);
    for (const char* n : kNames) l << QString::fromLatin1(n);
    return l;
  }();
  return names;
}

QString instrumentName(int program) {
  // The range check must come first, because QStringList::at requires a valid index.
  if (program < 0 || program >= kInstrumentCount) return QString();
  return instrumentNames().at(program);
}

// A linear, case-sensitive search, so "violin" gives -1.
int instrumentIndex(const QString& name) { return int(instrumentNames().indexOf(name)); }
