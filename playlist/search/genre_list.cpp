/*
 * Keeps two tables of the same 126 genre names, one ordered by ID3v1 number and one in the order
 * the filter list shows them, and translates a tag's genre into the list's spelling. A tag's text
 * is looked up in the tag library's names, and the index found there serves as the number into the
 * first table. The two library-independent tables must therefore agree in spelling, since a
 * translated name can only match a list entry that is written the same way.
 */
#include "playlist/search/genre_list.h"

#include "formats/id3_tag.h"

namespace {
// By genre number, as the list spells them.
const char* const kByNumber[126] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel",
    "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
    "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock",
    "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde",
    "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
    "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House",
    "Dance Hall"};
}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Positions differ from numbers: "Blues" is number 0 but stands at position 15, and "A capella" is
// number 123 but stands at position 1.
const QStringList& genreListEntries() {
  static const QStringList entries = {
      "[none]", "A capella", "Acid Jazz", "Acid Punk", "Acid", "Acoustic", "Alternative", "AlternRock", "Ambient",
      "Avantgarde", "Ballad", "Bass", "Bebob", "Big Band", "Bluegrass", "Blues", "Booty Bass", "Cabaret", "Celtic",
      "Chamber Music", "Chanson", "Chorus", "Christian Rap", "Classic Rock", "Classical", "Club", "Comedy",
      "Country", "Cult", "Dance Hall", "Dance", "Darkwave", "Death Metal", "Disco", "Dream", "Drum Solo", "Duet",
      "Easy Listening", "Electronic", "Ethnic", "Eurodance", "Euro-House", "Euro-Techno", "Fast Fusion", "Folk",
      "Folklore", "Folk-Rock", "Freestyle", "Funk", "Fusion", "Game", "Gangsta", "Gospel", "Gothic Rock", "Gothic",
      "Grunge", "Hard Rock", "Hip-Hop", "House", "Humour", "Industrial", "Instrumental Pop", "Instrumental Rock",
      "Instrumental", "Jazz", "Jazz+Funk", "Jungle", "Latin", "Lo-Fi", "Meditative", "Metal", "Musical",
      "National Folk", "Native American", "New Age", "New Wave", "Noise", "Oldies", "Opera", "Other", "Polka",
      "Pop", "Pop/Funk", "Pop-Folk", "Porn Groove", "Power Ballad", "Pranks", "Primus", "Progressive Rock",
      "Psychadelic", "Psychedelic Rock", "Punk Rock", "Punk", "R&B", "Rap", "Rave", "Reggae", "Retro", "Revival",
      "Rhythmic Soul", "Rock & Roll", "Rock", "Samba", "Satire", "Showtunes", "Ska", "Slow Jam", "Slow Rock",
      "Sonata", "Soul", "Sound Clip", "Soundtrack", "Southern Rock", "Space", "Speech", "Swing", "Symphonic Rock",
      "Symphony", "Tango", "Techno", "Techno-Industrial", "Top 40", "Trailer", "Trance", "Tribal", "Trip-Hop",
      "Vocal"};
  return entries;
}

// The range test comes before the indexing because 125 ("Dance Hall") is the last element; 126 or
// -1 would read outside the array.
QString genreListName(int number) {
  return number >= 0 && number < 126 ? QString::fromLatin1(kByNumber[number]) : QString();
}

// The lookup is exact, including case, and relies on the library's names being in number order. A
// text already in the list's own spelling may not be found there, and then comes back unchanged,
// which is still the right answer.
QString genreAsListed(const QString& tagGenre) {
  static const QStringList libraryNames = Id3TagReader::genreNames();
  const qsizetype n = libraryNames.indexOf(tagGenre);
  // An absent name gives -1, and a library name numbered 126 or above has no list entry; both fall
  // through to the unchanged text. "Alternative Rock" found at 40 gives "AlternRock".
  if (n >= 0 && n < 126) return genreListName(int(n));
  return tagGenre;
}
