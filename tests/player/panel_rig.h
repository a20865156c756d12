#pragma once
// The transport rig with the main window's track panel joined to its transport, in track mode.
#include <QTableWidget>
#include <optional>

#include "player/tracks/track_panel_widget.h"
#include "player/tracks/main_track_panel.h"
#include "transport_rig.h"

namespace transporttest {

struct PanelRig : Rig {
  SongTextDelivery texts;
  std::optional<StoredKeyboardSettings> keyboard;
  PanelRig() {
    t->setTracks(win->trackPanel());
    QObject::connect(t, &PlayerTransport::songTextsRead, [this](const SongTextDelivery& d) { texts = d; });
    QObject::connect(t, &PlayerTransport::keyboardSettingsRead, [this](const StoredKeyboardSettings& k) { keyboard = k; });
    win->trackModeOn = true;
  }
  TrackPanelWidget& widget() { return *win->trackPanel()->widget(); }
  QTableWidget& grid() { return *widget().grid(); }
  // A click on a grid cell, as the user makes it (row 1 is the first channel row).
  void click(int row, int col) { emit grid().cellClicked(row - 1, col); }
};

}  // namespace transporttest
