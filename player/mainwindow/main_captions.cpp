#include "player/mainwindow/main_captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"

namespace {
struct Row {
  const char* control;
  int number;
  const char* english;
  bool upper;
};

// Buttons and labels; controls of the track panel are set when that panel exists.
const Row kCaptions[] = {
    {"cmdPlayList", 370, "Playlist", true}, {"cmdRepeat", 861, "Repeat", true},
    {"cmdShuffle", 862, "Shuffle", true},   {"cmdKey", 863, "Keyboard", true},
    {"cmdInfo", 864, "Lyrics", true},       {"cmdShort", 865, "Keys", true},
    {"cmdTracks", 852, "Tracks", true},     {"LabSpeed", 853, "- Speed +", false},
    {"LabTrans", 858, "Transpose", false},  {"cmdAll", 854, "Play All", true},
    {"cmdNone", 855, "Mute All", true},     {"cmdApply", 856, "Apply", true},
    {"cmdQMDD", 859, "MIDI Out", true},     {"CmdNote", 804, "Notepad", true},
    {"cmdSave", 205, "Save", true},
};

const Row kMenu[] = {
    {"fileMidi", 314, "Open MIDI file ...", false},
    {"fileMP3", 319, "Open MP3 file ...", false},
    {"fileWMA", 329, "Open WindowsMedia ...", false},
    {"fileWave", 315, "Open WaveAudio file ...", false},
    {"fileMultim", 321, "Open Other Multimedia file ...", false},
    {"fileCD", 334, "Open CD Audio", false},
    {"fileURL", 313, "Open URL ...", false},
    {"mnuSearch", 354, "Search Files ...", false},
    {"Menufav", 330, "Favourites", false},
    {"Favadd", 331, "Add to favourites ...", false},
    {"Favorg", 332, "Organize favourites ...", false},
    {"fileRec", 312, "Open Recent", false},
    {"optClear", 325, "Clear Recent", false},
    {"MenuOpt", 320, "Options", false},
    {"OptPlay", 324, "Immediate Play", false},
    {"Opttop", 323, "Always on Top", false},
    {"optKey", 328, "Show Keyboard at startup", false},
    {"optMM", 326, "MultiMedia settings", false},
    {"optVol", 322, "Volume Setting", false},
    {"optLink", 401, "Set as default player", false},
    {"Helpsite", 340, "Sites", false},
    {"HelpInternet", 341, "Home Page", false},
    {"Helpdown", 342, "Free Downloads", false},
    {"menuhelp", 350, "Help", false},
    {"HelpTL", 351, "Help Topics", false},
    {"Helptool", 352, "Show Tooltips", false},
    {"mnuStartTips", 327, "Show Tips", false},
    {"HelpAbout", 353, "About", false},
    {"fileclose", 316, "Exit                     (Alt+f4)", false},
};

const Row kTips[] = {
    {"LabMIDI", 10701, "Selected MIDI file", false},
    {"LabTot", 10711, "Play Duration", false},
    {"LabRun", 10712, "Elapsed Time", false},
    {"Slider1", 10713, "Progress / Skip Slider", false},
    {"cmdPlay", 10721, "Play", false},
    {"CmdPause", 10722, "Pause", false},
    {"cmdStop", 10723, "Stop", false},
    {"cmdApri", 10724, "Open", false},
    {"cmdAll", 10725, "Select all tracks", false},
    {"cmdNone", 10726, "Deselect all tracks", false},
    {"cmdVol", 11103, "Play Control", false},
    {"LabValue", 11104, "Sets Playback Rate", false},
    {"LabValTrans", 11105, "Sets Note Transposition", false},
    {"cmdQMDD", 11106, "MIDI Output selection", false},
    {"CmdNote", 11107, "Notepad for Annotations", false},
    {"cmdSave", 11108, "Save Current Settings", false},
    {"cmdApply", 11109, "Apply Current Settings", false},
    {"cmdRepeat", 11110, "Repeat playing file", false},
    {"cmdShuffle", 11111, "Random Repeat in Playtlist", false},
    {"cmdPlayList", 11115, "Show Playtlist Window", false},
    {"cmdInfo", 11116, "Show MIDI-contained Lyrics", false},
    {"cmdTracks", 11118, " Manage MIDI Tracks", false},
    {"cmdKey", 11119, "Virtual Keyboard", false},
    {"cmdShort", 11120, "Show Shortcuts", false},
    {"cmdExit", 10731, "Close", false},
    {"cmdMinim", 10732, "Minimize", false},
    {"cmdBar", 10733, "Toolbar", false},
    {"cmdZero", 10739, "Reset Speed & Transpose", false},
    {"cmdTranspAll", 10740, "Apply Transpose to All Tracks", false},
    {"SlidVol", 10750, "Volume of the Selected Track", false},
    {"cmdSearch", 10727, "Search File", false},
};

const char* const kTwins[][2] = {{"cmdExitSmall", "cmdExit"}, {"cmdMinimSmall", "cmdMinim"}, {"cmdBarSmall", "cmdBar"},
                                 {"cmdPlayList2", "cmdPlayList"}, {"cmdKey2", "cmdKey"}};

void setText(QObject* o, const QString& text) {
  if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
}
}  // namespace

void Apply_Main_Captions(Techmod2& tm, TechPlay& w) {
  for (const Row& r : kCaptions) {
    QWidget* c = w.control(r.control);
    if (!c) continue;
    QString t = tm.Msg(r.number, r.english);
    if (r.upper) t = t.toUpper();
    // Without a MIDI device the lyrics button shows media information only.
    if (QString(r.control) == "cmdInfo" && tm.NoMidiDevice)
      t = QStringLiteral("INFO");
    setText(c, t);
  }
  for (const char* twin : {"cmdPlayList2", "cmdKey2", "cmdInfo2"}) {
    QString orig(twin);
    orig.chop(1);
    if (auto* b = w.button(twin))
      if (auto* o = w.button(orig)) b->setText(o->text());
  }
  if (auto* v = w.label("LabVolume")) v->setText(QStringLiteral("Vol   80"));
  for (const Row& r : kMenu) {
    QObject* o = w.menuOpen()->objectName() == r.control ? static_cast<QObject*>(w.menuOpen())
                                                           : w.menuOpen()->findChild<QMenu*>(r.control);
    if (!o) o = w.action(r.control);
    if (o) setText(o, tm.Msg(r.number, r.english));
  }
}

void Apply_Main_Tooltips(Techmod2& tm, TechPlay& w, bool on) {
  if (QWidget* m = w.control("cmdMenu")) m->setToolTip(on ? QStringLiteral("Quavermoor Menu ") : QString());
  for (const Row& r : kTips)
    if (QWidget* c = w.control(r.control)) c->setToolTip(on ? " " + tm.Msg(r.number, r.english) + " " : QString());
  for (const auto& t : kTwins)
    if (QWidget* c = w.control(t[0]))
      if (QWidget* o = w.control(t[1])) c->setToolTip(o->toolTip());
  if (QAction* a = w.action("Helptool")) a->setChecked(on);
  w.update();
}
