#pragma once
// Where the program's data files are and the paths and addresses built from the language.
#include <QString>

#include "app/settings.h"

class Services;

// The web-site host of the program's pages (no scheme) when none is stored, and the page that
// offers the multimedia packages the player needs.
inline constexpr const char* kWebHost = setting::WebHost.def;
inline constexpr const char* kMediaPackagesURL = "https://gstreamer.freedesktop.org/download/";

// The English text of message 1001, shown when the media back end cannot be created; callers
// append two line breaks and kMediaPackagesURL.
inline constexpr const char* kMsg1001English =
    "Attention ! Quavermoor requires the GStreamer packages correctly installed: "
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly and "
    "gstreamer1.0-libav. Install them with your package manager; more on the GStreamer Web site : ";

// The data folder: QUAVERMOOR_DATA_DIR when set, else <executable>/../share/quavermoor/ when it
// exists, else the executable's folder. Always ends with "/". `exeDir` empty: the running program's.
QString resolveAppDir(const QString& exeDir = QString());

// The language whose files (tips, help pages, web pages) a code reads: no language chosen yet
// (the first-run dialog closed without a choice) reads the English ones.
QString filesLanguage(const QString& langCode);

// Sets the data folder and, from the language, the help folder, the help index and the message
// file; buildLanguagePaths also switches Qt's own texts to the language.
void setAppDir(Services& services, const QString& appDir);
void buildLanguagePaths(Services& services);
// The web addresses (home, music, tag editor, shrinker) in the language.
void buildWebAddresses(Services& services);

// The folder of the help window's cache files (the help index lives there): below
// $XDG_CACHE_HOME (else ~/.cache), ending with "/".
QString helpCacheDir();

// The user's music folder, else the home folder, ending with "/": the default remembered folder.
QString defaultMediaFolder();

// A folder text with exactly one trailing "/" (empty stays empty).
QString withTrailingSlash(const QString& folder);
