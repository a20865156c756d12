#pragma once
// The whole program as a test runs it: in-memory settings of a user who has run it before, fake
// message boxes, program end and instance lock, and the program object joining every real part.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <array>
#include <memory>

#include "app/services.h"
#include "player/media/media_hosts.h"
#include "program/program.h"
#include "support/test_env.h"

struct WholeProgram {
  Services services;
  FakeProgramEnd* end = nullptr;
  std::unique_ptr<Program> program;

  WholeProgram() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    end = qvtest::installFake<FakeProgramEnd>(services, &Services::setProgramEnd);
    services.setInstanceLock(std::make_unique<FakeInstanceLock>());
    services.saveSetting("UserDef", "Language", "EN");
    services.saveSetting("Linked", "MID", "-1");
    services.saveSetting("UserDef", "ShowTips", "0");
    program = std::make_unique<Program>(services);
  }
  void start(const QStringList& args) { program->start(args); }
  MidiPorts& ports() { return program->midiPorts(); }
  // Started in `language` with the track panel's switch on and nothing playing by itself, `song`
  // opened: the song's channels fill the main window's track panel.
  void startWithSongInTrackPanel(const QString& language, const QString& song) {
    services.saveSetting("UserDef", "Language", language);
    services.saveSetting("UserDef", "SWEDIT", "-1");
    services.saveSetting("UserDef", "SWPLAY", "0");
    start({});
    program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  }
};

// The whole program on fake devices: one synth (device -1) for the song and the keyboard, one
// MIDI input, scripted media back ends, and fakes of every desktop service a command may reach
// (dialogs, the desktop's opener, the mixer, the window manager, file associations, which keys are
// held down).
struct FakeDeviceProgram : WholeProgram {
  std::shared_ptr<FakeMidiOutDevices> out = std::make_shared<FakeMidiOutDevices>(QStringList{"Fake Synth"});
  std::shared_ptr<FakeMidiInDevices> in = std::make_shared<FakeMidiInDevices>(QStringList{"Fake Keys"});
  FakeMessageBoxes* boxes = nullptr;
  FakeFileDialogs* dialogs = nullptr;
  FakeShellOpener* opener = nullptr;
  FakeMixerLauncher* mixer = nullptr;
  FakeWindowTopmost* topmost = nullptr;
  FakeFileAssociations* associations = nullptr;
  FakeKeyStates* keyStates = nullptr;

  FakeDeviceProgram() {
    MidiOutput::Options o;
    o.devices = out;
    putTestPorts(ports(), o, in);
    boxes = qvtest::installFake<FakeMessageBoxes>(services, &Services::setMessageBoxes);
    dialogs = qvtest::installFake<FakeFileDialogs>(services, &Services::setFileDialogs);
    opener = qvtest::installFake<FakeShellOpener>(services, &Services::setShellOpener);
    mixer = qvtest::installFake<FakeMixerLauncher>(services, &Services::setMixer);
    topmost = qvtest::installFake<FakeWindowTopmost>(services, &Services::setTopmost);
    associations = qvtest::installFake<FakeFileAssociations>(services, &Services::setFileAssociations);
    keyStates = qvtest::installFake<FakeKeyStates>(services, &Services::setKeyStates);
    program->setMediaHosts(std::make_unique<MediaHosts>(fakeMediaHosts()));
  }
  // The scripted media players measure `path` as `seconds` long (one not listed fails to open).
  void playable(const QString& path, double seconds = 2) {
    MediaHosts* h = program->mediaHosts();
    for (MediaPlayer* p : {h->mediaPlayer.get(), h->mediaProbe.get()})
      if (auto* f = dynamic_cast<FakeMediaPlayer*>(p)) f->durations[path] = seconds;
  }
  // The notes of the fake synth's log (status, data 1, data 2), the note-offs as note-ons at 0.
  std::vector<std::array<int, 3>> notes() const {
    std::vector<std::array<int, 3>> n;
    for (const RecordedMidi& m : out->log()) {
      const int kind = m.status & 0xF0;
      if (kind == 0x90) n.push_back({m.status, m.data1, m.data2});
      if (kind == 0x80) n.push_back({0x90 | (m.status & 0x0F), m.data1, 0});
    }
    return n;
  }
};

// Answers every modal dialog that opens while it lives with its Cancel (reject), noting the
// window's object name and the texts of its labels: the commands that open a dialog and wait for
// it return at once.
class ModalAnswerer : public QObject {
 public:
  QStringList seen;
  QStringList texts;  // per dialog seen, its labels' texts joined by line breaks
  ModalAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m) return;
      seen << m->objectName();
      QStringList labels;
      for (const QLabel* l : m->findChildren<QLabel*>()) labels << l->text();
      texts << labels.join('\n');
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
      else m->close();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};
