#pragma once
// The copy of a note that had unsaved changes when the program was ended without a chance to ask
// (a signal from the desktop, a lost display). It is kept in a folder of the program's own beside
// the settings, never in place of the user's notes file, one file per notes file; the next opening
// of that note offers it.
#include <QString>
#include <optional>

// Keeps `text` as the unsaved state of `notesFile` in `folder` (made when missing). False when it
// could not be written whole.
bool keepUnsavedNote(const QString& folder, const QString& notesFile, const QString& text);
// The kept text of `notesFile`, if there is one.
std::optional<QString> keptUnsavedNote(const QString& folder, const QString& notesFile);
// The kept copy of `notesFile` is no longer needed (offered and answered).
void dropUnsavedNote(const QString& folder, const QString& notesFile);
