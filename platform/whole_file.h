#pragma once
// Writing a file whole. A write to a file can take fewer bytes than it was given with no error set
// (a nearly full disk takes what fits), and a temporary file renamed over the old one still
// commits that short copy: every writer of the program goes through these, which count every byte.
#include <QByteArray>
#include <QString>

class QIODevice;

// Every byte of `bytes` into `device`: a short count is written on from where it stopped, until
// the device takes the rest or refuses (false then, with the device's error set when it has one).
bool writeAll(QIODevice& device, const QByteArray& bytes);

// `bytes` as the whole new content of `path`, written to a temporary file beside it, flushed to the
// disk and renamed over it: the name holds the old content or the new, never part of either. False
// with `error` (when given) set, and the old file untouched, when any byte or the rename failed.
// A symbolic link at `path` is followed (its target is replaced); callers that must not write
// through one check first (symbolicLinkTarget).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Where the symbolic link at `path` finally leads (followed link by link, the last one possibly
// dangling); empty when `path` is no symbolic link.
QString symbolicLinkTarget(const QString& path);
