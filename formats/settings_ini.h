#pragma once
// The text of the settings file, read and written by our own rules so that what the user wrote
// by hand survives the program's saves:
//  - each line is decoded on its own, UTF-8 when valid, else Windows-1252 (a Latin-1 byte stays
//    the letter it was, never U+FFFD);
//  - a value runs to the end of its line: ";" and "," are text, not a comment or a list;
//  - the quoting and backslash escapes that QSettings' own INI format writes are understood, so
//    files it wrote before read the same; an unknown escape is kept as written;
//  - lines starting with ";" or "#", and lines without "=", are comments: a save keeps them where
//    they stand, between the same lines as before.
// Writing gives text that reads back to the very same values.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace settings_ini {
// Keys are "section/key"; keys of the [General] section have no section part.
using Values = QMap<QString, QVariant>;

Values parse(const QByteArray& bytes);
QByteArray write(const Values& values);
// The same values written over the file's `previous` text: its comments, blank lines and the order
// of its sections and keys stay; a changed value is written in its line, a key that is gone loses
// its line, a new key goes at the end of its section and a new section at the end.
QByteArray write(const Values& values, const QByteArray& previous);
// A value as read back: the text of a string, or of anything else that reached the map.
QString textOf(const QVariant& v);
}  // namespace settings_ini
