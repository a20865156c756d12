/*
 * Splits a text into lines and puts them in the box in batches, each timer call adding one and
 * scheduling the next until none is left and textShown is emitted.
 */
#include "companions/lyrics/lyrics_text_box.h"

#include <QPalette>
#include <QTextCursor>
#include <QTimer>

#include "companions/lyrics/lyrics_texts.h"

LyricsTextBox::LyricsTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x80));
  p.setColor(QPalette::Highlight, QColor(0xFF, 0xFF, 0x80));
  p.setColor(QPalette::HighlightedText, Qt::black);
  setPalette(p);
  // A one-line box (the copyright) shows its line whole, not behind a scroll bar.
  document()->setDocumentMargin(1);
}

void LyricsTextBox::showText(const QString& text) {
  // A timer still waiting for the previous text now finds a different number and adds nothing.
  ++generation_;
  pending_ = displayLines(text);
  next_ = std::min<qsizetype>(kBatchLines, pending_.size());
  setPlainText(pending_.mid(0, next_).join(QLatin1Char('\n')));
  continueOrFinish();
}

void LyricsTextBox::appendBatch() {
  const qsizetype end = std::min<qsizetype>(next_ + kBatchLines, pending_.size());
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  // The batch before ended without a line break, so this one starts with it. 12000 lines arrive as
  // 5000, 5000 and 2000.
  c.insertText(QLatin1Char('\n') + pending_.mid(next_, end - next_).join(QLatin1Char('\n')));
  next_ = end;
  continueOrFinish();
}

void LyricsTextBox::continueOrFinish() {
  if (!arriving()) {
    // Cleared before the signal, so that a receiver finds arriving() false and can call showText
    // itself.
    pending_.clear();
    next_ = 0;
    emit textShown();
    return;
  }
  const quint64 g = generation_;
  QTimer::singleShot(0, this, [this, g] {
    if (g == generation_) appendBatch();
  });
}
