#pragma once
// The genre field of the search's tag filters: a fixed list of "[none]" and the 126 genres of the
// ID3v1 table, in the program's own order, and the link between a tag's genre and that list.
// Genres are matched by their ID3 number, so a genre the tag library spells otherwise
// ("Alternative Rock") is the list's entry of the same number ("AlternRock").
#include <QString>
#include <QStringList>

// The 127 entries in list order; position 0 is "[none]". A position is not a genre number.
const QStringList& genreListEntries();
// The list's name of ID3v1 genre `number` (0 to 125); "" for any other number.
QString genreListName(int number);
// A tag's genre as the list names it: a genre known by its number (in the tag library's spelling
// or the list's) gives the list's spelling; any other text is returned as it is.
QString genreAsListed(const QString& tagGenre);
