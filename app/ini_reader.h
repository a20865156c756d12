#pragma once
// The reader of initialisation-format files (the message file): the rules of the classic
// profile-string reader, which the message file was always written for.
//  - section and key names match without regard to case, blanks around them ignored;
//  - the value is the text after the first "=", trimmed; one pair of enclosing double or single
//    quotes is removed; a value has at most 299 characters;
//  - lines starting with ";" and lines without "=" are ignored; the first matching key wins;
//  - bytes are UTF-8 when valid, else Windows-1252; a byte-order mark is skipped.
#include <QByteArray>
#include <QString>

namespace ini {
constexpr int kMaxValue = 299;
// Looks `key` up in `section` of the already loaded file text. True when found.
bool Find_Value(const QString& text, const QString& section, const QString& key, QString* value);
// The default as the reader hands it back: trailing blanks removed, cut to 299 characters.
QString Shape_Default(const QString& def);
// Cut to 299 characters, never splitting a surrogate pair.
QString Cut_Value(const QString& value);
}  // namespace ini
