// Shows the search window after a search over a few tagged files, a result clicked and two checked.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include "app/services.h"
#include "platform/file_system.h"
#include "playlist/playlist_model.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/services_file_search_host.h"
#include "support/mp3_builder.h"
#include "fakes/fake_playlist_host.h"
#include "fakes/fakes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString lang = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("EN");
  QTemporaryDir dir;
  const QString music = dir.filePath("Music");
  const char* artists[] = {"The Quay Band", "Gale Ensemble", "Harbour Lights Orchestra"};
  for (int i = 0; i < 24; ++i) {
    const QString folder = QString("%1/%2/Album %3").arg(music, artists[i % 3]).arg(i % 2 + 1);
    std::filesystem::create_directories(pathOfText(folder));
    QFile f(QString("%1/%2 - Track %3.mp3").arg(folder, artists[i % 3]).arg(i + 1, 2, 10, QChar('0')));
    f.open(QIODevice::WriteOnly);
    f.write(qvtest::mp3Bytes({QString("Track %1").arg(i + 1), artists[i % 3], QString("Album %1").arg(i % 2 + 1),
                              QString::number(1990 + i), "remastered", 17 + i % 3, "", i % 4 == 0, true, true}));
  }
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  ProgramPaths paths = services.paths();
  paths.msgFile = QStringLiteral(QV_DATA_DIR) + "QVMSG";
  services.setPaths(paths);
  services.setLanguage(lang);
  FakePlaylistHost player;
  PlaylistModel playlist(services, player);
  ServicesFileSearchHost host(playlist, nullptr);
  FileSearchWindow w(host);
  w.loadWindow();
  w.show();
  w.folderCombo->setEditText(music);
  w.tagsCheck->click();
  // What follows needs the rows: it waits for the search's end.
  QObject::connect(&w, &FileSearchWindow::searchProgressed, [&] {
    if (w.searching()) return;
    w.resultsList->setCurrentIndex(w.results().index(1, 0));
    w.resultsListClicked();
    w.results().setChecked(0, true);
    w.results().setChecked(2, true);
    // The picture tool ends the program without letting it clean up: the files go now, once the
    // list has read what it shows of them.
    for (int i = 0; i < w.results().count(); ++i) w.results().factText(i, SearchResultsModel::FileSize);
    dir.remove();
  });
  w.searchButtonClicked();
  return app.exec();
}
