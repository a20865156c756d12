#pragma once
// Text files written by other programs arrive in any 8-bit code page: bytes that form valid UTF-8
// are read as UTF-8, anything else as Windows-1252. A leading byte-order mark is dropped.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

bool isValidUtf8(const QByteArray& bytes);
QString decodeWindows1252(const QByteArray& bytes);
QString decodeText(const QByteArray& bytes);
// One line (or any piece of text) on its own: UTF-8 when valid, else Windows-1252.
QString decodeLine8bit(QByteArrayView bytes);
