#pragma once
// The messages about files the program read but could not use, and about settings it could not
// save: numbers of the program's own, above the original catalogue, with the English text each
// call site falls back on. Each is shown followed by two line breaks and the file's name.
struct MessageText {
  int number;
  const char* english;
};

// A file that was read whole but is no valid file of its kind: an empty or cut song, a song with
// division 0, a text file named .mp3 or .wav. Nothing to retry.
inline constexpr MessageText kMsgBadContent{
    23201, "This file was read, but it is not a valid file of its kind (it is damaged, empty or of another format):"};
// The settings file could not be written; the one from before is kept.
inline constexpr MessageText kMsgSettingsNotSaved{
    23202, "Your settings could not be saved (the folder is read-only or the disk is full). The settings file "
           "from before is kept:"};
inline constexpr MessageText kMsgPlaylistTooLarge{23203,
                                                  "This playlist is larger than 64 MB, the most Quavermoor reads:"};
inline constexpr MessageText kMsgPlaylistNotText{
    23204, "This file is not a playlist: it is not text that Quavermoor can read:"};
inline constexpr MessageText kMsgPlaylistUnreadable{23205, "This playlist cannot be read:"};
// A FIFO, a device or a socket stands where a file was expected.
inline constexpr MessageText kMsgNotRegularFile{
    23206, "This is not a regular file (a pipe or a device), so Quavermoor does not read it:"};
// A file could not be made in its folder: the folder is named after the first line, and one of the
// reasons below follows it.
inline constexpr MessageText kMsgFolderRefusesFile{23801, "No file can be written in this folder:"};
inline constexpr MessageText kMsgFolderNotWritable{
    23802, "The folder is read-only, or you are not allowed to write in it."};
inline constexpr MessageText kMsgMediumReadOnly{23803, "The folder is on a medium that is read-only."};
inline constexpr MessageText kMsgDiskFull{23804, "The disk that holds the folder is full."};
// Why a file could not be saved, moved or deleted, beside the three above (failureReason in
// app/failure_reason.h chooses among them by the system's error number).
inline constexpr MessageText kMsgFileNotWritable{24101, "The file is read-only, or you are not allowed to change it."};
inline constexpr MessageText kMsgNoSuchPlace{24102, "The folder does not exist, or the file is no longer there."};
inline constexpr MessageText kMsgNameTooLong{24103, "The name is too long."};
inline constexpr MessageText kMsgFolderOfThatName{24104, "There is a folder of this name."};
inline constexpr MessageText kMsgPathThroughFile{24105, "A part of the path is a file, not a folder."};
inline constexpr MessageText kMsgDiskError{
    24106, "The disk could not be read or written: it may be damaged or no longer connected."};
inline constexpr MessageText kMsgFileInUse{24107, "The file is in use."};
inline constexpr MessageText kMsgFileTooLarge{24108, "The file is larger than this disk or this session allows."};
inline constexpr MessageText kMsgFolderNotEmpty{
    24109, "A folder of this name holds other folders, so it cannot be replaced."};
// Any other refusal: the system's name for the error follows in brackets.
inline constexpr MessageText kMsgSystemRefused{24110, "The system did not allow it."};
// A note is not written through a symbolic link: the place the link leads to follows.
inline constexpr MessageText kMsgNoteThroughLink{
    24111, "This name is a symbolic link; notes are not written through a link. It leads to:"};
// The desktop's file types could not be recorded: something that is no file stands where one of
// its files goes, or its tool did not rebuild the list of types.
inline constexpr MessageText kMsgNotAFileThere{
    24112, "Something that is not a file (a folder, a pipe or a device) has this name."};
inline constexpr MessageText kMsgMimeDatabaseNotRebuilt{
    24113, "The desktop's tool update-mime-database could not rebuild its list of file types."};
