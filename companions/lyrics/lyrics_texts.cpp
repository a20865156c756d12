#include "companions/lyrics/lyrics_texts.h"

#include <algorithm>
#include <cmath>

#include "companions/text_printing.h"
#include "engine/song_texts.h"
#include "player/media/media_info.h"

namespace {
constexpr double kLargestStep = 22.0;
constexpr double kSmallestStep = 1.5;
}  // namespace

double largerFontSize(double size) { return size < kLargestStep ? size + 1 : size; }
double smallerFontSize(double size) { return size > kSmallestStep ? size - 1 : size; }

void LyricsContent::clear() {
  lyric_.clear();
  copyright_.clear();
  printEnabled_ = false;
}

void LyricsContent::showSongTexts(const SongTextDelivery& texts) {
  lyric_ = texts.lyricText;
  if (texts.enablePrint) printEnabled_ = true;
  copyright_ = texts.copyrightText;
}

void LyricsContent::showMediaInfo(const MediaInfo& info) {
  if (info.isMidi()) {
    maximiseEnabled_ = true;
    return;
  }
  maximiseEnabled_ = false;
  lyric_ = info.text;
  copyright_ = info.tags.copyright;
  printEnabled_ = true;
}

QString LyricsContent::printText(const QString& songTitle, const QString& path) const {
  return textPrintBlock(QStringLiteral("File : ") + songTitle, path, {lyric_, copyright_});
}

QStringList displayLines(const QString& text, int maxLine) {
  maxLine = std::max(maxLine, 1);
  QStringList lines;
  QString line;
  auto flush = [&] {
    // Lines beyond the limit are broken at the last blank of their final fifth, else at the limit.
    qsizetype start = 0;
    while (line.size() - start > maxLine) {
      qsizetype cut = start + maxLine;
      const qsizetype blank = line.lastIndexOf(QLatin1Char(' '), cut - 1);
      if (blank >= start + maxLine * 4 / 5) {
        cut = blank + 1;
      } else if (line.at(cut).isLowSurrogate()) {
        // Never between the halves of one character; a line too short for the pair takes it whole.
        cut += cut - 1 > start ? -1 : 1;
      }
      lines << line.mid(start, cut - start);
      start = cut;
    }
    // A character taken whole can end the line at the last cut: no empty line after it.
    if (start == 0 || start < line.size()) lines << (start ? line.mid(start) : line);
    line.clear();
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
      flush();
    } else if (c.unicode() >= 32 || c == QLatin1Char('\t')) {
      line += c;
    }
  }
  flush();
  return lines;
}
