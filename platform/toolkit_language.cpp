#include "platform/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
// One translator for the whole run: switching languages replaces it, so the texts of two
// languages never stack.
struct Installed {
  std::unique_ptr<QTranslator> translator;
  QString locale;
};
Installed& installed() {
  static Installed i;
  return i;
}
}  // namespace

QString toolkitTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool applyToolkitLanguage(const QString& languageCode) {
  if (!QCoreApplication::instance()) return false;
  const QString locale = languageCode.section(QLatin1Char('_'), 0, 0).toLower();
  Installed& current = installed();
  if (current.translator && current.locale == locale) return true;
  if (current.translator) {
    QCoreApplication::removeTranslator(current.translator.get());
    current.translator.reset();
    current.locale.clear();
  }
  if (locale.isEmpty() || locale == QLatin1String("en")) return false;
  auto next = std::make_unique<QTranslator>();
  // "qt_<lang>" is the catalogue that pulls in qtbase and the other modules' files.
  if (!next->load(QStringLiteral("qt_") + locale, toolkitTranslationsFolder()) &&
      !next->load(QStringLiteral("qtbase_") + locale, toolkitTranslationsFolder()))
    return false;
  if (!QCoreApplication::installTranslator(next.get())) return false;
  current.translator = std::move(next);
  current.locale = locale;
  return true;
}
