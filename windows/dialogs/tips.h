#pragma once
// The tips of the day: one tip per line of a per-language text file ("QVTIP_" and the language
// code in the data folder); every line is a tip, an empty one too. Moving past the last tip comes
// back to the first, and before the first to the last.
#include <QString>
#include <QStringList>

// The file's name for a language: "QVTIP_" followed by the code.
QString tipsFileName(const QString& langCode);
// The text shown when the tips file cannot be read (English in every language).
QString tipsMissingText(const QString& fileName, const QString& appDir);

class TipList {
 public:
  // Reads the file: false for an empty path, a path that is no regular file (a folder, a pipe), a
  // file that cannot be read or one that holds no text (NUL bytes). On success the first tip is
  // the current one. Lines end at CR LF, CR or LF; a final line end adds no tip.
  bool loadTips(const QString& path);
  // The tips of `text`, split as the file's lines.
  static QStringList splitTips(const QString& text);

  void nextTip();
  void previousTip();
  int current() const { return current_; }  // 1-based; 0 before the first tip is shown
  int count() const { return int(tips_.size()); }
  // The current tip; empty when there is none.
  QString tip() const;
  // The first tip stands under its own heading with a picture.
  bool onFirstTip() const { return current_ == 1; }

 private:
  QStringList tips_;
  int current_ = 0;
};
