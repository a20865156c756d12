#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <QFile>
#include <QMap>
#include <map>
#include <utility>
#include <vector>

#include "app/services.h"
#include "fakes/fake_playlist_host.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "support/test_env.h"


// Files are measured on the length pool's workers: `files` is written before the measures start.
struct FakeProbe : EntryLengthProbe {
  std::map<QString, qint64> files;
  std::map<int, qint64> tracks;
  std::atomic<int> calls = 0;
  std::optional<qint64> fileLengthMs(const QString& path) override {
    ++calls;
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  qint64 cdTrackLengthMs(int track) override {
    auto it = tracks.find(track);
    return it == tracks.end() ? 0 : it->second;
  }
};

class PlaylistTest : public ::testing::Test {
 protected:
  Services services;
  FakePlaylistHost host;
  std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
  FakeMessageBoxes* boxes = nullptr;
  MemorySettingsStore* store = nullptr;
  PlaylistModel playlist{services, host};

  void SetUp() override {
    auto s = std::make_unique<MemorySettingsStore>();
    store = s.get();
    services.setSettingsStore(std::move(s));
    auto b = std::make_unique<FakeMessageBoxes>();
    boxes = b.get();
    services.setMessageBoxes(std::move(b));
    model().setProbe(probe);
    model().loaded = true;
  }
  PlaylistModel& model() { return playlist; }
  // Runs the event loop until the lengths being measured are all in.
  void settle() {
    QElapsedTimer t;
    t.start();
    while (model().lengths().busy() && t.elapsed() < 30000) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Runs the event loop until the playlist file being read is in and what follows its read has run.
  void readEnded() {
    QElapsedTimer t;
    t.start();
    while (model().reading && t.elapsed() < 30000) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
  }
  // A file on disk, with a length known to the probe when ms >= 0.
  QString file(const QString& rel, qint64 ms = -1, const QByteArray& bytes = "x") {
    const QString p = qvtest::tempPath(rel);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    if (ms >= 0) probe->files[p] = ms;
    return p;
  }
  QStringList paths() const {
    QStringList out;
    for (int i = 0; i < playlist.count(); ++i) out << playlist.pathAt(i);
    return out;
  }
};
