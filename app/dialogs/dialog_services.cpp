/*
 * Gathers what a dialog needs from the main program into one object, so that dialogs work through
 * it and not through Techmod2. Help and the bracket are optional callbacks: without them help does
 * nothing and an action runs bare.
 */
#include "app/dialogs/dialog_services.h"

#include <QWidget>

#include "app/captions/caption_context.h"
#include "app/ini_reader.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"

QString DialogServices::msg(int number, const char* english) const {
  const QString e = QString::fromUtf8(english);
  return captions.msg ? captions.msg(number, e) : ini::Shape_Default(e);
}

void DialogServices::help(int context) const {
  if (showHelp) showHelp(context);
}

void DialogServices::inBracket(const std::function<void()>& action) const {
  if (bracketed) bracketed(action);
  else action();
}

void DialogServices::openAddress(const QString& target) const {
  Open_URL(shellOpener, messageBoxes, captions.msg, captions.homeUrl, target);
}

// The raw pointers stay owned by tm and the two lambdas hold it by reference, so tm must outlive
// the result and its copies.
DialogServices Dialog_Services(Techmod2& tm) {
  DialogServices s;
  s.settings = tm.settings.get();
  s.messageBoxes = tm.messageBoxes.get();
  s.shellOpener = tm.shellOpener.get();
  s.fileDialogs = tm.fileDialogs.get();
  s.fileAssociations = tm.fileAssociations.get();
  s.captions = Caption_Context(tm);
  s.appDir = tm.AppDir;
  s.langCode = tm.LangCode;
  s.shrinkerUrl = tm.ShrinkerURL;
  s.tagEditorUrl = tm.TagEditorURL;
  s.tooltipsOn = tm.config.TooltipsOn;
  s.owner = tm.MainWindow;
  s.showHelp = [&tm](int context) { Show_Help(tm, context); };
  s.bracketed = [&tm](const std::function<void()>& action) {
    // Scoped to the lambda, so it is destroyed only after the action has returned.
    TopmostBracket bracket(tm);
    action();
  };
  return s;
}
