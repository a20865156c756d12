#pragma once
// The scriptable fake of platform/mci_control.h, for tests and benchmarks.
#include "fakes/fake_cd_drive.h"
#include "platform/mci_control.h"

// Scripted: file lengths, a disc, failures; the test moves the position and ends the medium.
class FakeMciControl : public MciControl {
  Q_OBJECT
 public:
  using MciControl::MciControl;
  QMap<QString, long> fileLengths;   // a file not listed fails to open
  FakeCdDrive disc;                  // the disc the CD device sees
  bool failPlay = false;
  QStringList calls;                 // engine calls, in order

  long tracks() const override { return isCd() && open_ ? long(disc.tracks.size()) : 0; }
  long trackPosition() const override;
  long trackLength() const override;
  long length() const override;
  long position() const override { return position_; }

  void advanceTo(long ms) { position_ = ms; }
  void finishPlaying() { mediumEnded(); }

 protected:
  bool engineOpen() override;
  void engineClose() override;
  bool enginePlay(std::optional<long> from) override;
  void enginePause() override { calls << "pause"; }
  bool engineResume() override;

 private:
  bool open_ = false;
  long position_ = 0;
  long length_ = 0;
};
