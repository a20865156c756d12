#pragma once
// The reader of initialisation-format files (the message file): the rules of the classic
// profile-string reader, which the message file was always written for.
//  - section and key names match without regard to case, blanks around them ignored;
//  - the value is the text after the first "=", trimmed; one pair of enclosing double or single
//    quotes is removed; a value has at most 299 characters;
//  - lines starting with ";" and lines without "=" are ignored; the first matching key wins;
//  - bytes are UTF-8 when valid, else Windows-1252; a byte-order mark is skipped.
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

namespace ini {
constexpr int kMaxValue = 299;
// Looks `key` up in `section` of the already loaded file text. True when found.
bool findValue(const QString& text, const QString& section, const QString& key, QString* value);
// The default as the reader hands it back: trailing blanks removed, cut to 299 characters.
QString shapeDefault(const QString& def);
// Cut to 299 characters, never splitting a surrogate pair.
QString cutValue(const QString& value);
// Every key of `section` with its value, keys lower-cased; the first of two equal keys wins.
QHash<QString, QString> readSection(const QString& text, const QString& section);
// The text of an initialisation-format file: a regular file only, at most 16 MiB of it, read
// within a time limit; empty when it cannot be read.
QString readFileText(const QString& file);
}  // namespace ini

// The message file of one language, read once and then looked up from memory. Asking for
// another file or section (a language switch) reads the file again.
class MessageCatalogue {
 public:
  // The text of message `number` in `section` of `file`, else `english` as the reader shapes a
  // default (trailing blanks removed, at most 299 characters).
  QString lookup(const QString& file, const QString& section, int number, const QString& english);
  // Forgets what was read: the next lookup reads the file again.
  void reload();
  // How many times the file has been read, for tests.
  int reads() const { return reads_; }

 private:
  QMutex lock_;
  bool loaded_ = false;
  QString file_, section_;
  QHash<QString, QString> values_;
  int reads_ = 0;
};

// The catalogue the program's lookups share.
MessageCatalogue& messageCatalogue();

// The catalogue's section of a language: "msg" followed by the language code, cut or filled with
// blanks to five characters.
QString msgSectionFor(const QString& langCode);
