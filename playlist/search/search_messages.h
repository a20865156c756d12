#pragma once
// Texts of the search window that the catalogue did not have, so that the whole window speaks the
// user's language: each is joined to a number or a folder with a blank.
#include "app/file_messages.h"

// The status while the scan lists a folder: this text, a blank and the folder.
inline constexpr MessageText kMsgSearchingFolder{23601, "Searching folder"};
// The count during a run: the position of the file listed last, a blank and this text.
inline constexpr MessageText kMsgFilesRunning{23602, "Files ..."};
// The count after a click or All/None: the rows, this text, the checked rows and message 190.
inline constexpr MessageText kMsgFilesChecked{23603, "Files -"};
// The result line: message 456, the rows, this text, the seconds and message 457.
inline constexpr MessageText kMsgFilesIn{23604, "files in"};
// The genre list's first entry, which stands for no genre filter.
inline constexpr MessageText kMsgNoGenre{23605, "[none]"};
