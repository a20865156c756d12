#pragma once
// Texts that carry outside input (a path from a playlist line, a file name, a tag) are shown to the
// user cut to a length a window can lay out: a line of a megabyte with no place to wrap keeps the
// layout busy for a minute. Every message box passes its text through here.
#include <QString>

// The longest line shown whole; a longer one keeps its start and its end (where a path names its
// file) around an ellipsis in the middle.
inline constexpr qsizetype kShownLineMax = 300;
// The most characters and lines of a whole text; what is beyond ends in an ellipsis.
inline constexpr qsizetype kShownTextMax = 6000;
inline constexpr qsizetype kShownLinesMax = 60;

// `text` cut as above, each line ending (CR, LF or CR LF) kept as it stands; never between the two
// halves of one character.
QString cutForDisplay(const QString& text);
