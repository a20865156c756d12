#include "app/cd_track.h"

int Cda_Track_Number(const QString& fileName) {
  if (fileName.size() < 6) return 0;
  bool ok = false;
  const int n = fileName.mid(fileName.size() - 6, 2).trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

int Cd_Text_Track_Number(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = t.size();
  while (i > 0 && t.at(i - 1).isDigit()) --i;
  bool ok = false;
  const int n = t.mid(i).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

QString Cd_Track_Ref(int track) { return QStringLiteral("CD ") + QString::number(track); }
QString Cd_Track_Title(int track) { return QStringLiteral("CD Track ") + QString::number(track); }
