/*
 * Reads track numbers out of file names and texts, and builds the texts that carry them.
 */
#include "app/cd_track.h"

int cdaTrackNumber(const QString& fileName) {
  if (fileName.size() < 6) return 0;
  bool ok = false;
  const int n = fileName.mid(fileName.size() - 6, 2).trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

int cdTextTrackNumber(const QString& text) {
  const QString t = text.trimmed();
  // Walks back over the closing digits; more digits than an int holds make toInt fail and give 0.
  qsizetype i = t.size();
  while (i > 0 && t.at(i - 1).isDigit()) --i;
  bool ok = false;
  const int n = t.mid(i).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

QString cdTrackRef(int track) { return QStringLiteral("CD ") + QString::number(track); }
QString cdTrackTitle(int track) { return QStringLiteral("CD Track ") + QString::number(track); }
