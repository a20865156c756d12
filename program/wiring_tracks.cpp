// Where the main window's track panel joins the transport.
#include "program/startup.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"

void Wire_Tracks(Techmod2& tm, StartupHooks& hooks) {
  (void)tm;
  (void)hooks;
  // The panel belongs to the main window of the run, made later by the start-up.
  Join_Track_Panel(Transport_Hooks(), [] { return Program_Windows().main.get(); });
}
