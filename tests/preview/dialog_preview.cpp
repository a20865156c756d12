// Shows one of the core's dialogs with sample content, in the language given:
//   dialog_preview about|tip|filetypes|favourites|address EN|IT
// Nothing is stored and nothing is opened: the settings live in memory, the desktop's opener is a
// stand-in.
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

#include "app/program_version.h"
#include "fakes/fakes.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/file_types/file_types_dialog.h"

// Fills an in-memory settings store and fake desktop services, builds the one dialog named on the
// command line from them, and runs the event loop until it closes. The store and the fakes are
// locals handed over by address, so they must stay in scope until app.exec() returns.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Taken from Qt rather than argv, so options Qt consumes itself, such as -platform, don't shift
  // the two positions read below.
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: dialog_preview about|tip|filetypes|favourites|address EN|IT\n");
    return 2;
  }
  const QString which = args[0], lang = args[1];
  const QString dir = QStringLiteral(QV_DATA_DIR);

  MemorySettingsStore store;
  const QStringList favourites = {"/home/anna/Music/MIDI/Bach - Toccata and Fugue in D minor.mid",
                                  "/home/anna/Music/Jazz/Take Five.mp3",
                                  "/media/old-disk/gone/Moonlight Sonata (first movement).mid", "CD Track 5",
                                  "/home/anna/Music/Choir/Ave verum corpus - soprano part only, slower tempo.mid"};
  // The keys are the list positions, "0" to "4".
  for (int i = 0; i < favourites.size(); ++i) store.write("Favor", QString::number(i), favourites[i]);
  store.write("URL", "0", "www.quavermoor.org/music.htm");
  store.write("Linked", "MID", "Y");
  store.write("Linked", "MP3", "Y");
  FakeShellOpener opener;
  FakeFileAssociations associations;

  DialogServices s;
  s.settings = &store;
  s.shellOpener = &opener;
  s.fileAssociations = &associations;
  s.appDir = dir;
  s.langCode = lang;
  // The file name is joined on without a separator, so QV_DATA_DIR has to end in a slash.
  s.captions.msg = messageFileLookup(dir + "QVMSG", lang);
  // The comparison is exact: IT gives a page ending in default_IT.htm, and so would a lower-case
  // en give default_en.htm.
  s.captions.homeUrl = lang == "EN" ? "www.quavermoor.org" : "www.quavermoor.org/default_" + lang + ".htm";
  s.captions.versionMajor = programVersionMajor();
  s.captions.versionMinor = programVersionMinor();

  QWidget* dialog = nullptr;
  if (which == "about") dialog = new AboutBox(s, nullptr);
  else if (which == "tip") dialog = new TipOfTheDay(s);
  else if (which == "filetypes") dialog = new FileTypesDialog(s);
  else if (which == "address") dialog = new AddressDialog(s);
  else if (which == "favourites") {
    auto* fav = new FavouritesOrganiserDialog(s, nullptr);
    fav->favouritesList->setCurrentRow(1);
    dialog = fav;
  }
  // Still null when no branch matched; only the dialog's name is checked, not the language.
  if (!dialog) {
    std::fprintf(stderr, "dialog_preview: no dialog named %s\n", qPrintable(which));
    return 2;
  }
  // The dialog has no parent to delete it, so closing it must. As the last window, its closing
  // also ends app.exec() by Qt's default.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->move(80, 60);
  dialog->show();
  return app.exec();
}
