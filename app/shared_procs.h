#pragma once
// Shared window and shell procedures and the language choice, used by every window.
#include <QString>
#include <QStringList>

class QWidget;
class Techmod2;

// Folder part of a path, ending with "/"; empty when there is none.
QString Folder_Of(const QString& path);
// File-name part of a path.
QString File_Name_Of(const QString& path);
bool File_Exists(const QString& path);
// Text up to the first NUL character.
QString Strip_Null(const QString& text);
QStringList Split_String(const QString& text, const QString& separator);
// Size in kilobytes rounded to a whole number, followed by " K".
QString Format_File_Size(qint64 bytes);

void Center_Form(QWidget* window);
// Switches the main window's always-on-top state (true: topmost).
void Set_Topmost(Techmod2& tm, QWidget* window, bool topmost);
// Opens help topic `context` (0 = contents) in the help window.
void Show_Help(Techmod2& tm, int context);
// Opens a web address or document; empty opens the home page.
void Open_URL(Techmod2& tm, const QString& address = QString());
void Show_Volume_Control(Techmod2& tm);
// Shows the language dialog and applies the choice.
void Choose_Language(Techmod2& tm);
// The text of a message-file key, or `def` (at most 299 characters).
QString Read_Ini_String(const QString& section, const QString& key, const QString& def, const QString& file);
