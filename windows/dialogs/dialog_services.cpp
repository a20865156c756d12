/*
 * Bundles what the dialogs use of the running program and supplies fallbacks for the callbacks.
 * Without a lookup the English text serves, without help nothing happens, and without a bracket
 * the action still runs.
 */
#include "windows/dialogs/dialog_services.h"

#include <QWidget>

#include "app/ini_reader.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "windows/captions/caption_context.h"
#include "windows/help_window.h"

QString DialogServices::msg(int number, const char* english) const {
  const QString e = QString::fromUtf8(english);
  return captions.msg ? captions.msg(number, e) : ini::shapeDefault(e);
}

void DialogServices::help(int context) const {
  if (showHelp) showHelp(context);
}

void DialogServices::inBracket(const std::function<void()>& action) const {
  if (bracketed) bracketed(action);
  else action();
}

void DialogServices::openAddress(const QString& target) const {
  openUrl(shellOpener, messageBoxes, captions.msg, captions.homeUrl, target);
}

// Folder, language code and switches are copied as they stand now, so a later change needs a new
// bundle. The store and the other services are pointers, and the callbacks hold `services` by
// reference: it must outlive each copy of the result.
DialogServices makeDialogServices(Services& services) {
  DialogServices s;
  s.settings = &services.settingsStore();
  s.messageBoxes = &services.messageBoxes();
  s.shellOpener = &services.shellOpener();
  s.fileDialogs = &services.fileDialogs();
  s.fileAssociations = &services.fileAssociations();
  s.captions = captionContextFor(services);
  s.appDir = services.paths().appDir;
  s.langCode = services.languageCode();
  s.shrinkerUrl = services.paths().shrinkerURL;
  s.tagEditorUrl = services.paths().tagEditorURL;
  s.tooltipsOn = services.settings().tooltipsOn;
  s.owner = services.mainWindow();
  s.showHelp = [&services](int context) { openHelp(services, context); };
  s.bracketed = [&services](const std::function<void()>& action) {
    // Its scope ends after the action, so the bracket closes even if the action throws.
    TopmostBracket bracket(services);
    action();
  };
  return s;
}
