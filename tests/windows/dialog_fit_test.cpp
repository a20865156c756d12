// The core's dialogs in both languages: no caption is cut by its control.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <gtest/gtest.h>
#include <memory>

#include "app/core_paths.h"
#include "fakes/fakes.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/file_types/file_types_dialog.h"

namespace {
// Gives the text as it is drawn. Doubled markers are parked as \x01 first, because removing single
// ones straight away would delete both halves: "R&&B &Mix" has to become "R&B Mix".
QString shown(QString text) {
  // An access-key marker takes no room; a doubled one shows once.
  text.replace("&&", "\x01");
  text.remove('&');
  return text.replace('\x01', '&');
}

// Measures each visible control against its own font and size. The added pixels stand for the
// frame, the indicator or the margins around the text, so a caption must fit with some room to
// spare.
void expectFits(QWidget* dialog, const QString& lang) {
  // Laid out as the user sees it.
  dialog->show();
  // Pending layout and resize events have to be delivered first, or the widths read below could be
  // those from before the layout.
  QApplication::processEvents();
  const QString where = dialog->objectName() + " " + lang + ": ";
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    // Hidden controls may have no proper size, and child windows such as menus are laid out on
    // their own.
    if (!w->isVisibleTo(dialog) || w->window() != dialog) continue;
    const QFontMetrics fm(w->font());
    // A check box is also a QAbstractButton, so it has to be tried first; otherwise it would get
    // the button's 8 pixels instead of the 22 that leave room for its box.
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      EXPECT_LE(fm.horizontalAdvance(shown(box->text())) + 22, box->width()) << qPrintable(where + box->text());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_LE(fm.horizontalAdvance(shown(b->text())) + 8, b->width()) << qPrintable(where + b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      EXPECT_LE(fm.horizontalAdvance(g->title()) + 16, g->width()) << qPrintable(where + g->title());
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty()) continue;
      // Wrapped text may be wider than the label, so what counts is the height it needs at the
      // label's width.
      if (l->wordWrap()) {
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << qPrintable(where + l->text());
      } else {
        EXPECT_LE(fm.horizontalAdvance(l->text()), l->contentsRect().width()) << qPrintable(where + l->text());
      }
    }
  }
  dialog->hide();
}
}  // namespace

TEST(DialogLook, EveryCaptionFitsItsControlInBothLanguages) {
  const QString dir = resolveAppDir();
  for (const char* lang : {"EN", "IT"}) {
    MemorySettingsStore store;
    // A long entry fills the organiser's list, so that its dialog is laid out with real content.
    store.write("Favor", "0", "/music/a rather long folder name/and a song with a long name too.mid");
    DialogServices s;
    s.settings = &store;
    s.appDir = dir;
    s.langCode = lang;
    s.captions.msg = messageFileLookup(dir + "QVMSG", lang);
    s.captions.homeUrl = QString(lang) == "EN" ? "www.quavermoor.org" : "www.quavermoor.org/default_IT.htm";
    // Built only once the captions are set, and declared after store and s so that the dialogs are
    // destroyed before the services they were given.
    std::unique_ptr<QWidget> dialogs[] = {std::make_unique<FavouritesOrganiserDialog>(s, nullptr),
                                          std::make_unique<AddressDialog>(s), std::make_unique<FileTypesDialog>(s),
                                          std::make_unique<AboutBox>(s, nullptr), std::make_unique<TipOfTheDay>(s)};
    for (auto& d : dialogs) expectFits(d.get(), lang);
  }
}
