#pragma once
// The track panel of the main window: the panel's commands (TrackPanel) over the song port, its
// grid and its controls (TrackPanelWidget) inside the window's trackPanelFrame, and what the panel asks
// of the player (SongPanelHost): restarts through the window's transport at the place it has
// reached, the keyboard window's focus.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

#include "engine/song_scan.h"
#include "engine/track_grid.h"
#include "engine/track_panel.h"
#include "engine/track_panel_host.h"
#include "player/tracks/track_panel_widget.h"
#include "platform/midi_sink.h"
#include "player/transport/transport_links.h"

class Midifile;
class MidiPorts;
class SongEngine;
class Services;
class MainWindow;

// The program's song port as the panel's port and the silencer of its channels; follows the port
// that MidiPorts holds at each call, so that a port made or replaced later is the one used.
// Without a port nothing is sent and nothing silenced.
class SongPortSink : public MidiEventSink, public ChannelSilencer {
 public:
  explicit SongPortSink(MidiPorts& ports) : ports_(ports) {}
  void queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) override;
  // The panel only sends; songs are queued on the port itself. A pass or a slice handed here goes
  // to the port message by message, and the sink counts none of the port's clears.
  void queueInOrder(std::vector<MidiQueuedMessage>& messages) override;
  void appendInOrder(std::vector<MidiQueuedMessage>& messages, bool more) override;
  void reserveQueue(size_t) override {}
  uint64_t queueEpoch() const override { return 0; }
  void clearQueue() override;
  void send(uint8_t status, uint8_t data1, uint8_t data2) override;
  ChannelSilencer* channelSilencer() override;
  void setChannelMuted(int ch, bool muted) override;

 private:
  MidiPorts& ports_;
};

class SongPanelHost : public TrackPanelHost {
 public:
  SongPanelHost(SongEngine& engine, MainWindow& window) : engine_(engine), win_(window) {}
  void restart(double startMs) override;
  double playPositionMs() const override;
  void showInstrumentPicker(int row, int program) override;
  void commitInstrumentPicker() override;
  void focusKeyboard() override;
  bool keyboardShown() const override;

  // The instrument picker, where the program has one.
  std::function<void(int row, int program)> showPicker;
  std::function<void()> commitPicker;

 private:
  SongEngine& engine_;
  MainWindow& win_;
};

class MainTrackPanel : public QObject, public TransportTracks {
  Q_OBJECT
 public:
  // The panel over `engine`'s song and channels; its controls go into `picture` (the window's
  // trackPanelFrame), filling it.
  MainTrackPanel(SongEngine& engine, MainWindow& window, QWidget* picture);
  ~MainTrackPanel() override;

  TrackPanel& panel() { return panel_; }
  TrackGrid& grid() { return grid_; }
  SongPanelHost& host() { return host_; }
  // The panel's controls, made on their first use (the panel opened, a song scanned): a start
  // that does not show the panel does not wait for them. Null once the window's trackPanelFrame is gone.
  TrackPanelWidget* widget();
  bool widgetMade() const { return !widget_.isNull(); }
  // Called once the controls are made, so that the window captions them and takes them in.
  std::function<void(TrackPanelWidget&)> onWidgetMade;

  // A new song: no row selected, the slider bound to none; unless `keep`, the buttons off and
  // the grid emptied.
  void prepareForSong(bool keep) override;
  void clearSelection() override { panel_.clearSelection(); }
  // The song scan of a loaded song, and after it the slider and the buttons as a scanned song
  // leaves them; the song's time signature is shown, or none for a song that has none (as in a
  // program just started, never an earlier song's). The result's texts and keyboard settings are for
  // the lyrics and keyboard windows.
  SongScanResult songScan(const Midifile& song);

  // What the transport drives (TransportTracks).
  void openPanel() override;
  void shutPanel() override;
  bool panelShown() const override;
  SongScanResult scanSong(const Midifile& song) override { return songScan(song); }
  int topRow() const override { return grid_.topRow; }
  void setRowLamp(int lamp, const QColor& colour) override;
  void setInstrumentCell(int row, int program) override;
  // The speed label shows the current speed factor; the speed bar takes `value`.
  void showSpeedFactor() override;
  void setSpeedBar(int value) override;
  void resetTransposition() override;

 signals:
  // The panel's Save button, whenever its controls are made.
  void saveClicked();

 private:
  Services& services_;
  MainWindow& win_;
  TrackGrid grid_;
  SongPortSink sink_;
  SongPanelHost host_;
  TrackPanel panel_;
  QPointer<QWidget> picture_;
  QPointer<TrackPanelWidget> widget_;
};
