#pragma once
// What the lyrics and information window holds: the lyric (or information) text, the copyright
// text, which of its buttons are on, the text size, and the block it prints. Written by the song
// engine's delivery, the media information and the open procedure; the window only shows it.
#include <QString>
#include <QStringList>

#include "app/stored_settings.h"  // lyricsFontSizeOf, the stored size's rule

struct SongTextDelivery;
struct MediaInfo;


// One point larger below 22 points, else unchanged.
double largerFontSize(double size);
// One point smaller above 1.5 points, else unchanged.
double smallerFontSize(double size);

class LyricsContent {
 public:
  QString lyricText() const { return lyric_; }
  QString copyrightText() const { return copyright_; }
  bool printEnabled() const { return printEnabled_; }
  bool maximiseEnabled() const { return maximiseEnabled_; }

  // A file is being opened while the window is shown: both boxes empty, nothing to print.
  void clear();
  // The song's texts: the lyrics (or message 98) and the copyright notes (or message 23060); the
  // print button comes on with lyrics and is otherwise left as it is.
  void showSongTexts(const SongTextDelivery& texts);
  // The media information of the opened file. For a MIDI song only the maximise button comes on
  // and the song's texts stay; any other file shows its information (empty for kinds without a
  // reader) and its copyright text, maximise off and print on.
  void showMediaInfo(const MediaInfo& info);

  // The printed block: "File : " and the song's title, its path, the lyrics and the copyright.
  QString printText(const QString& songTitle, const QString& path) const;

 private:
  QString lyric_, copyright_;
  bool printEnabled_ = false;
  bool maximiseEnabled_ = false;
};

// The lines a text box shows for `text`: split at CR LF, CR or LF; control characters other than
// the tab left out; a line longer than `maxLine` characters broken at a blank near its end (or at
// the limit), since the text layout of one huge line takes seconds.
QStringList displayLines(const QString& text, int maxLine = 1000);
