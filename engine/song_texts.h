#pragma once
// Lyrics, copyright notes and track names of a loaded song.
#include <QByteArray>
#include <QString>

class Midifile;
class SongEngine;

// The text of a meta event: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is
// dropped), else Windows-1252.
QString decodeSongText(const QByteArray& bytes);

// The cleaning rule for the text of one lyric or copyright event; `crLf` is the line break.
QString cleanSongText(const QString& text, const QString& crLf);

// The display name of track n (1..trackCount): the text of its first track-name event; "Track n
// (null)" when that text is empty; "Track n" when it has none (or there is no such track).
QString getTrackName(const Midifile& song, int track);

// Gathers the cleaned lyric and copyright texts of every track, in track and event order, into
// the engine's lyricsText and copyrightText (emptied first).
void gatherSongTexts(SongEngine& engine, const Midifile& song);

// What the lyrics window shows for the gathered texts.
struct SongTextDelivery {
  QString lyricText;      // the lyrics, or message 98
  QString copyrightText;  // the copyright notes, or message 23060
  bool enablePrint = false;  // true when there are lyrics; otherwise the print button is left as it is
};
SongTextDelivery deliverSongTexts(const SongEngine& engine);
