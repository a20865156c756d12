#pragma once
// A read-only text box for texts of any length: the first lines show at once and the rest follow
// a batch at a time from the event loop, so that a song with a huge lyric text never freezes the
// window. A new text replaces one still arriving.
#include <QPlainTextEdit>
#include <QStringList>

class LyricsTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  // About ten milliseconds of work for the text layout.
  static constexpr int kBatchLines = 5000;

  explicit LyricsTextBox(QWidget* parent = nullptr);
  void showText(const QString& text);
  // True while lines of the last text are still to come.
  bool arriving() const { return next_ < pending_.size(); }

 signals:
  void textShown();  // the whole of the last text is in the box

 private:
  void appendBatch();
  void continueOrFinish();

  QStringList pending_;
  qsizetype next_ = 0;
  quint64 generation_ = 0;
};
