#pragma once
// How an audio-CD track is named, in one place: the open procedure's reference "CD n", the
// playlist's title "CD Track n", and the ".cda" file names other systems show for a disc's tracks
// (the two characters before the extension carry the number: "Track05.cda").
#include <QString>

// The number a ".cda" file name carries; 0 when it carries none above 0.
int cdaTrackNumber(const QString& fileName);
// The number at the end of a track text ("CD 7", "CD Track 12"); 0 when it ends in none.
int cdTextTrackNumber(const QString& text);
QString cdTrackRef(int track);      // "CD 7"
QString cdTrackTitle(int track);    // "CD Track 7"
