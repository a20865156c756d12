#pragma once
// What the tables of the lyrics window and the notepad share: a program printing to a PDF file
// through the fake print dialog, and help found on the screen at a topic.
#include <QFile>
#include <QPrinter>
#include <QTextBrowser>
#include <memory>

#include "app/services.h"
#include "fakes/fake_print_dialogs.h"
#include "support/test_env.h"
#include "windows/help_window.h"

namespace qvtable {

// The program's printer is a PDF file at `pdf`; its print dialog answers from the fake returned.
inline FakePrintDialogs* printToPdf(Services& services, const QString& pdf) {
  FakePrintDialogs* dialogs = qvtest::installFake<FakePrintDialogs>(services, &Services::setPrintDialogs);
  services.setPrinter(std::make_unique<QPrinter>());
  services.printer()->setOutputFormat(QPrinter::PdfFormat);
  services.printer()->setOutputFileName(pdf);
  return dialogs;
}

// The next print dialog is answered OK, and nothing is printed yet.
inline void printAnswered(FakePrintDialogs& dialogs, const QString& pdf) {
  QFile::remove(pdf);
  PrintDialogResult ok;
  ok.accepted = true;
  dialogs.answers.push_back(ok);
}

// Help is on the screen at `topic`: its page, or the notice naming the page it lacks.
inline bool helpAt(int topic) {
  HelpWindow* h = helpWindow();
  if (!h || !h->isVisible()) return false;
  const QString page = helpPageName(topic);
  return h->currentPage().endsWith(page) || h->browser()->toPlainText().contains(page);
}

}  // namespace qvtable
