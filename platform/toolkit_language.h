#pragma once
// The language of what the toolkit draws itself (message-box buttons, file and print dialogs,
// the standard context menus): Qt's own translations, installed from Qt's translations folder
// (Debian: qt6-translations-l10n) for the program's chosen language.
#include <QString>

// Switches the toolkit's texts to `languageCode` ("EN", "IT", any case; the part before "_"
// counts). English, an unknown language or a missing translation file leaves Qt's English.
// Returns true when a translation is installed afterwards. Needs the application object;
// without one it does nothing and returns false.
bool applyToolkitLanguage(const QString& languageCode);

// The folder Qt's translation files are read from.
QString toolkitTranslationsFolder();
