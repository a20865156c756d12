#pragma once
// What an open does beyond loading its medium. A file the user chooses afresh goes to the top of
// the recent files; reopening an entry of that list (or a command-line item) must not reorder it.
// Whether the loaded medium then starts by itself is the options' choice (startsByItself), unless
// the open asks it to wait for Play.
enum class OpenRequest {
  ListInRecent,            // the file goes to the top of the recent files
  KeepRecentOrder,         // the recent files stay as they are
  KeepRecentOrderAndWait,  // as KeepRecentOrder, and the medium waits for Play whatever the options say
};

// The opened file is listed at the top of the recent files.
inline bool listsInRecent(OpenRequest request) { return request == OpenRequest::ListInRecent; }
