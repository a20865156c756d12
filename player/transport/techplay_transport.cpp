// The main window's transport handlers: thin calls into its PlayerTransport.
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"

// The empty name matches any object name, so the type alone selects among the window's direct
// children; null when none is there.
PlayerTransport* TechPlay::transport() const { return findChild<PlayerTransport*>(QString(), Qt::FindDirectChildrenOnly); }

// Does nothing when there is no transport. The bare if would capture a following else, so each use
// stays a statement of its own. The commas inside the call's parentheses do not split the macro
// argument.
#define QV_FORWARD(call) \
  if (PlayerTransport* t = transport()) t->call

void TechPlay::Apri_file(const QString& mode, double startMs) { QV_FORWARD(Apri_file(mode, startMs)); }
void TechPlay::cmdPlay_Click() { QV_FORWARD(cmdPlay_Click()); }
void TechPlay::CmdPause_Click() { QV_FORWARD(CmdPause_Click()); }
void TechPlay::cmdStop_Click() { QV_FORWARD(cmdStop_Click()); }
void TechPlay::cmdApri_Click() { QV_FORWARD(cmdApri_Click()); }
void TechPlay::cmdApply_Click() { QV_FORWARD(cmdApply_Click()); }
void TechPlay::ScrSpeed_Change(int value) { QV_FORWARD(ScrSpeed_Change(value)); }
void TechPlay::Dragga_File(const QStringList& files) { QV_FORWARD(Dragga_File(files)); }
void TechPlay::MIDIOutput2_MessagePlayed(int userValue) { QV_FORWARD(MIDIOutput2_MessagePlayed(userValue)); }
void TechPlay::Timer1_Timer() { QV_FORWARD(Timer1_Timer()); }
void TechPlay::Timer2_Timer() { QV_FORWARD(Timer2_Timer()); }
void TechPlay::Timer3_Timer() { QV_FORWARD(Timer3_Timer()); }

#undef QV_FORWARD
