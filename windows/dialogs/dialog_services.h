#pragma once
// What the core's small dialogs need of the program, handed to them whole: the settings store,
// message boxes, the desktop's opener, file dialogs, file associations, the texts, the help and
// the always-on-top bracket. makeDialogServices builds it for the running program; tests fill it with
// fakes.
#include <QString>
#include <functional>

#include "windows/captions/caption_table.h"

class FileAssociations;
class FileDialogs;
class MessageBoxes;
class QWidget;
class SettingsStore;
class ShellOpener;
class Services;

struct DialogServices {
  SettingsStore* settings = nullptr;
  MessageBoxes* messageBoxes = nullptr;
  ShellOpener* shellOpener = nullptr;
  FileDialogs* fileDialogs = nullptr;
  FileAssociations* fileAssociations = nullptr;
  CaptionContext captions;  // the message lookup, home page and version
  QString appDir;           // the program's data folder, ending with "/"
  QString langCode;         // "EN" or "IT"
  QString shrinkerUrl, tagEditorUrl;  // the home page is captions.homeUrl
  bool tooltipsOn = true;
  QWidget* owner = nullptr;               // the main window, over which the dialogs open
  std::function<void(int)> showHelp;      // a help topic (0: contents)
  // Runs the action with the main window's always-on-top state off (when that switch is on).
  std::function<void(const std::function<void()>&)> bracketed;

  QString msg(int number, const char* english) const;
  void help(int context) const;
  void inBracket(const std::function<void()>& action) const;
  // Opens an address or document through the desktop; an empty one opens the home page. A
  // failure is reported in an OK box without icon.
  void openAddress(const QString& target) const;
};

DialogServices makeDialogServices(Services& services);
