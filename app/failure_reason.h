#pragma once
// Why a file could not be saved, moved or deleted, in the user's language: one rule for every box
// that says why such a failure happened. The reason comes from the system's error number, never
// from the system's own text (strerror, a QFile's errorString), which is English whatever the
// language the user chose.
#include <QString>
#include <functional>

#include "formats/whole_file.h"

// The catalogue's text for a message number, or the English one it falls back on.
using MessageLookup = std::function<QString(int number, const QString& english)>;

// One line for the system's error number `systemError`. `ofFolder`: the error came from making a
// file in a folder, so that a refusal is the folder's rather than the file's.
QString failureReason(const MessageLookup& msg, int systemError, bool ofFolder = false);

// Why the write of `path` failed: a folder that takes no file is named first ("No file can be
// written in this folder:", the folder, the reason); any other failure is its reason alone. Empty
// when the writer knew of no system error.
QString writeFailureReason(const MessageLookup& msg, const WriteFailure& failure, const QString& path,
                           const QString& crLf);
