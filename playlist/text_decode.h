#pragma once
// Text files: UTF-8 when the bytes are valid UTF-8, else Windows-1252; a byte-order mark is dropped.
#include <QByteArray>
#include <QString>

QString Decode_Text_File(const QByteArray& bytes);
