#pragma once
// The core's part of start-up and end: folder, language, paths and addresses, stored values.
#include <QString>
#include <functional>

class SettingsSaveNotice;
class Services;

// The language QUAVERMOOR_LANGUAGE names ("EN" or "IT", in any case), else empty.
QString languageOfEnvironment();
// The data folder and the message file; the language the environment names, else the stored one,
// calling `askLanguage` when there is neither (a first run: the program shows its language dialog
// there); the help paths and the web addresses.
void initCore(Services& services, const std::function<void()>& askLanguage);
// The remembered folders and the user's options (the main window takes track mode and the info
// window from the store when it is made).
void readStartValues(Services& services);
// The core's share of the program's end, after its windows are closed: the help index file
// deleted, the settings made durable (a failure told through `notice`, once in the run).
void endCore(Services& services, SettingsSaveNotice* notice = nullptr);
