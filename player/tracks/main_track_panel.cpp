/*
 * Joins the main window's track panel to the player: the panel's data side sends MIDI through the
 * song port and asks the transport for restarts and positions, while a widget laid over the
 * window's picture shows it. A scan fills the panel first and then brings the widget up to date;
 * lamps and instrument cells are stored in the grid data and copied to the one control concerned.
 * The widget is built on the first request for it, and without a picture only the data is kept.
 */
#include "player/tracks/main_track_panel.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

#include "app/services.h"
#include "engine/instrument_names.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "formats/midi_file.h"
#include "platform/midi_out.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"

// --- the song port ---------------------------------------------------------------------------

void SongPortSink::queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t v) {
  // Tested for each message, as the song port can be absent; a message without a port is dropped.
  if (ports_.songPort) ports_.songPort->queue(t, s, d1, d2, v);
}
void SongPortSink::queueInOrder(std::vector<MidiQueuedMessage>& messages) {
  for (const MidiQueuedMessage& m : messages) queue(m.timeMs, m.status, m.data1, m.data2, m.userValue);
  // The caller's list is emptied even when no port took the messages, so they are not queued again
  // with the next batch.
  messages.clear();
}
// Appending is no different from queueing here, so the flag has no effect.
void SongPortSink::appendInOrder(std::vector<MidiQueuedMessage>& messages, bool) { queueInOrder(messages); }
void SongPortSink::clearQueue() {
  if (ports_.songPort) ports_.songPort->clearQueue();
}
void SongPortSink::send(uint8_t s, uint8_t d1, uint8_t d2) {
  if (ports_.songPort) ports_.songPort->send(s, d1, d2);
}
ChannelSilencer* SongPortSink::channelSilencer() { return ports_.songPort ? ports_.songPort->channelSilencer() : nullptr; }
void SongPortSink::setChannelMuted(int ch, bool muted) {
  if (ports_.songPort) ports_.songPort->setChannelMuted(ch, muted);
}

// --- the host --------------------------------------------------------------------------------

void SongPanelHost::restart(double startMs) {
  if (PlayerTransport* t = win_.transport()) t->restartFrom(startMs, false);
}

double SongPanelHost::playPositionMs() const {
  // The port's own place while it plays: the position clock runs up to a tenth of a second off.
  if (const std::optional<double> at = engine_.portSongPositionMs()) return *at;
  // The transport's clock answers only when the port gives no position; no transport means 0.
  const PlayerTransport* t = win_.transport();
  return t ? t->playPosition() : 0.0;
}

void SongPanelHost::showInstrumentPicker(int row, int program) {
  // The grid shows the row where it now stands first (a function key may have scrolled it into
  // view), so that the picker opens over its instrument cell.
  if (MainTrackPanel* p = win_.trackPanel())
    if (TrackPanelWidget* w = p->widget()) w->refresh();
  if (showPicker) showPicker(row, program);
}

void SongPanelHost::commitInstrumentPicker() {
  if (commitPicker) commitPicker();
}

void SongPanelHost::focusKeyboard() {
  if (PlayerTransport* t = win_.transport()) t->focusKeyboard();
}

bool SongPanelHost::keyboardShown() const { return win_.keyboardShown; }

// --- the panel -------------------------------------------------------------------------------

MainTrackPanel::MainTrackPanel(SongEngine& engine, MainWindow& window, QWidget* picture)
    : QObject(&window),
      services_(engine.services()),
      win_(window),
      sink_(engine.ports()),
      host_(engine, window),
      panel_(engine, grid_, sink_, sink_, host_),
      picture_(picture) {}

TrackPanelWidget* MainTrackPanel::widget() {
  // Without a picture there is no parent to build on and the result stays null, so callers must
  // test it.
  if (widget_ || !picture_) return widget_.data();
  widget_ = new TrackPanelWidget(panel_, picture_);
  widget_->move(0, 0);
  widget_->show();  // a child made after its window showed stays hidden unless told
  connect(widget_.data(), &TrackPanelWidget::applyClicked, this, [this] { panel_.apply(); });
  connect(widget_.data(), &TrackPanelWidget::midiOutClicked, this, [this] {
    showPlaybackDeviceDialog(services_, panel_.engine().ports(), &win_, [this] { panel_.enableApply(); });
  });
  connect(widget_.data(), &TrackPanelWidget::saveClicked, this, &MainTrackPanel::saveClicked);
  // Comes last, when the widget is already shown and connected, and once for a widget built.
  if (onWidgetMade) onWidgetMade(*widget_);
  return widget_.data();
}

MainTrackPanel::~MainTrackPanel() {
  // The controls go first: they speak to the panel until they are gone.
  delete widget_.data();
}

void MainTrackPanel::prepareForSong(bool keep) { panel_.prepareForSong(keep); }

SongScanResult MainTrackPanel::songScan(const Midifile& song) {
  SongScanResult r = scanSongIntoPanel(panel_, song);
  // Asked for after the scan, so that a widget made only now is built over a filled panel.
  TrackPanelWidget* w = widget();
  if (w) w->setTimeSignature(r.timeSignature.value_or(QString()));
  panel_.afterScan();
  // Drawn last, once afterScan() has also had its turn at the panel.
  if (w) w->refresh();
  return r;
}

void MainTrackPanel::setRowLamp(int lamp, const QColor& colour) {
  // Numbers outside 0 to kVisibleRows - 1 have no lamp and are ignored; the unsigned index below
  // relies on this.
  if (lamp < 0 || lamp >= TrackGrid::kVisibleRows) return;
  // Only opaque pure red counts as red: 0xFE, 0, 0 already gives dark grey.
  const LampColour c = colour == QColor(0xFF, 0, 0) ? LampColour::Red : LampColour::DarkGrey;
  grid_.lamps[size_t(lamp)].colour = c;
  // One lamp, not the whole panel: this runs for every note that sounds.
  if (TrackPanelWidget* w = widget()) w->lamp(lamp)->setColour(c);
}

void MainTrackPanel::setInstrumentCell(int row, int program) {
  if (!grid_.isChannelRow(row)) return;
  const QString instrument = instrumentName(program);
  grid_.row(row).instrument = instrument;
  grid_.row(row).program = program;
  TrackPanelWidget* w = widget();
  if (!w) return;
  QTableWidget* g = w->grid();
  // Data rows are numbered one above the table's: row 5 is shown in table row 4. When the table is
  // too short for it, the data has changed all the same.
  if (row - 1 >= g->rowCount()) return;
  // Keeps the table from reporting this as the user's choice or edit: setCurrentCell() and
  // setText() would otherwise make it emit its change signals.
  const QSignalBlocker block(g);
  g->setCurrentCell(row - 1, 3);
  if (QTableWidgetItem* it = g->item(row - 1, 3)) it->setText(TrackGrid::cleanCell(instrument));
}

void MainTrackPanel::showSpeedFactor() { panel_.showSpeedFactor(); }

void MainTrackPanel::setSpeedBar(int value) { panel_.setSpeedBar(value); }
void MainTrackPanel::resetTransposition() { panel_.resetTransposition(); }

void MainTrackPanel::openPanel() { win_.openTrackPanel(); }

void MainTrackPanel::shutPanel() { win_.shutTrackPanel(); }

bool MainTrackPanel::panelShown() const { return win_.trackPanelShown; }
