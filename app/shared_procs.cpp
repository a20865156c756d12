// Provisional bodies so that callers link while the real procedures are written.
#include "app/shared_procs.h"

#include <QFileInfo>
#include <QWidget>

#include "app/techmod2.h"

QString Folder_Of(const QString& path) {
  const int i = path.lastIndexOf('/');
  return i < 0 ? QString() : path.left(i + 1);
}
QString File_Name_Of(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }
bool File_Exists(const QString& path) { return QFileInfo(path).isFile(); }
QString Strip_Null(const QString& text) {
  const int i = text.indexOf(QChar(0));
  return i < 0 ? text : text.left(i);
}
QStringList Split_String(const QString& text, const QString& separator) { return text.split(separator); }
QString Format_File_Size(qint64 bytes) { return QString::number(qRound64(bytes / 1024.0)) + " K"; }
void Center_Form(QWidget*) {}
void Set_Topmost(Techmod2&, QWidget*, bool) {}
void Show_Help(Techmod2&, int) {}
void Open_URL(Techmod2&, const QString&) {}
void Show_Volume_Control(Techmod2&) {}
void Choose_Language(Techmod2&) {}
QString Read_Ini_String(const QString&, const QString&, const QString& def, const QString&) { return def.left(299); }
