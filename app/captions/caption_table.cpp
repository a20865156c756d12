/*
 * Gives the windows their visible texts from one table, kRows, whose rows tie a window and a
 * control name to a message number, an English default and a shape. The setters walk the table in
 * order, find each control by object name below a root, let Caption_Text look the message up and
 * shape it, and store the result in the control. Captions and tooltips are separate passes, and a
 * copy row reads what its source control shows at that moment. The language lives in the context's
 * lookup, so changing it means a new context and another pass.
 */
#include "app/captions/caption_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/shared_procs.h"

namespace {
using S = CaptionShape;
constexpr CaptionPart C = CaptionPart::Caption;
constexpr CaptionPart T = CaptionPart::Tooltip;

// The shapes for the About title, the site tooltip and the Notepad title add this name in code, so
// it is not looked up in a message file. Some rows also spell it out, such as the tooltip of
// cmdMenu and the title of TechLink, so a change of name has to reach both places.
constexpr const char* kProgramName = "Quavermoor";

// The interface vocabulary of every window. Rows of one window stay together; a row that copies
// another control's text comes after that control's row.
const std::vector<CaptionRow> kRows = {
    // Tip of the day.
    {"frmTip", "", 20, "Tip of the Day", S::BlankBefore, C},
    {"frmTip", "chkLoadTipsAtStartup", 21, "&Show Tips at Startup", S::AsIs, C},
    {"frmTip", "CmdOk", 105, "OK", S::AsIs, C},
    {"frmTip", "cmdNextTip", 376, "Next", S::AccessKey, C},
    {"frmTip", "cmdPrevTip", 378, "Previous", S::AccessKey, C},
    {"frmTip", "cmdHelp", 350, "Help", S::AccessKey, C},

    // Main window: buttons and labels (those of the track panel included).
    {"TechPlay", "cmdPlayList", 370, "Playlist", S::Upper, C},
    {"TechPlay", "cmdPlayList2", 0, "cmdPlayList", S::CopyOf, C},
    {"TechPlay", "cmdRepeat", 861, "Repeat", S::Upper, C},
    {"TechPlay", "cmdShuffle", 862, "Shuffle", S::Upper, C},
    {"TechPlay", "cmdKey", 863, "Keyboard", S::Upper, C},
    {"TechPlay", "cmdKey2", 0, "cmdKey", S::CopyOf, C},
    {"TechPlay", "cmdInfo", 864, "Lyrics", S::LyricsButton, C},
    {"TechPlay", "cmdInfo2", 0, "cmdInfo", S::CopyOf, C},
    {"TechPlay", "cmdShort", 865, "Keys", S::Upper, C},
    {"TechPlay", "cmdTracks", 852, "Tracks", S::Upper, C},
    {"TechPlay", "LabSpeed", 853, "- Speed +", S::AsIs, C},
    {"TechPlay", "LabTrans", 858, "Transpose", S::AsIs, C},
    {"TechPlay", "cmdAll", 854, "Play All", S::Upper, C},
    {"TechPlay", "cmdNone", 855, "Mute All", S::Upper, C},
    {"TechPlay", "cmdApply", 856, "Apply", S::Upper, C},
    {"TechPlay", "cmdQMDD", 859, "MIDI Out", S::Upper, C},
    {"TechPlay", "CmdNote", 804, "Notepad", S::Upper, C},
    {"TechPlay", "cmdSave", 205, "Save", S::Upper, C},
    {"TechPlay", "LabVolume", 0, "Vol   80", S::Fixed, C},
    // Main window: the menu, in the order of its pop-up menu.
    {"TechPlay", "fileMidi", 314, "Open MIDI file ...", S::AsIs, C},
    {"TechPlay", "fileMP3", 319, "Open MP3 file ...", S::AsIs, C},
    {"TechPlay", "fileWMA", 329, "Open WindowsMedia ...", S::AsIs, C},
    {"TechPlay", "fileWave", 315, "Open WaveAudio file ...", S::AsIs, C},
    {"TechPlay", "fileMultim", 321, "Open Other Multimedia file ...", S::AsIs, C},
    {"TechPlay", "fileCD", 334, "Open CD Audio", S::AsIs, C},
    {"TechPlay", "fileURL", 313, "Open URL ...", S::AsIs, C},
    {"TechPlay", "mnuSearch", 354, "Search Files ...", S::AsIs, C},
    {"TechPlay", "Menufav", 330, "Favourites", S::AsIs, C},
    {"TechPlay", "Favadd", 331, "Add to favourites ...", S::AsIs, C},
    {"TechPlay", "Favorg", 332, "Organize favourites ...", S::AsIs, C},
    {"TechPlay", "fileRec", 312, "Open Recent", S::AsIs, C},
    {"TechPlay", "optClear", 325, "Clear Recent", S::AsIs, C},
    {"TechPlay", "MenuOpt", 320, "Options", S::AsIs, C},
    {"TechPlay", "OptPlay", 324, "Immediate Play", S::AsIs, C},
    {"TechPlay", "Opttop", 323, "Always on Top", S::AsIs, C},
    {"TechPlay", "optKey", 328, "Show Keyboard at startup", S::AsIs, C},
    {"TechPlay", "optMM", 326, "MultiMedia settings", S::AsIs, C},
    {"TechPlay", "optVol", 322, "Volume Setting", S::AsIs, C},
    {"TechPlay", "optLink", 401, "Set as default player", S::AsIs, C},
    {"TechPlay", "Helpsite", 340, "Sites", S::AsIs, C},
    {"TechPlay", "HelpInternet", 341, "Home Page", S::AsIs, C},
    {"TechPlay", "Helpdown", 342, "Free Downloads", S::AsIs, C},
    {"TechPlay", "menuhelp", 350, "Help", S::AsIs, C},
    {"TechPlay", "HelpTL", 351, "Help Topics", S::AsIs, C},
    {"TechPlay", "Helptool", 352, "Show Tooltips", S::AsIs, C},
    {"TechPlay", "mnuStartTips", 327, "Show Tips", S::AsIs, C},
    {"TechPlay", "HelpAbout", 353, "About", S::AsIs, C},
    {"TechPlay", "fileclose", 316, "Exit                     (Alt+f4)", S::AsIs, C},
    // Main window: tooltips.
    {"TechPlay", "cmdMenu", 0, "Quavermoor Menu ", S::Fixed, T},
    {"TechPlay", "LabMIDI", 10701, "Selected MIDI file", S::BlankAround, T},
    {"TechPlay", "LabTot", 10711, "Play Duration", S::BlankAround, T},
    {"TechPlay", "LabRun", 10712, "Elapsed Time", S::BlankAround, T},
    {"TechPlay", "Slider1", 10713, "Progress / Skip Slider", S::BlankAround, T},
    {"TechPlay", "cmdPlay", 10721, "Play", S::BlankAround, T},
    {"TechPlay", "CmdPause", 10722, "Pause", S::BlankAround, T},
    {"TechPlay", "cmdStop", 10723, "Stop", S::BlankAround, T},
    {"TechPlay", "cmdApri", 10724, "Open", S::BlankAround, T},
    {"TechPlay", "cmdAll", 10725, "Select all tracks", S::BlankAround, T},
    {"TechPlay", "cmdNone", 10726, "Deselect all tracks", S::BlankAround, T},
    {"TechPlay", "cmdVol", 11103, "Play Control", S::BlankAround, T},
    {"TechPlay", "LabValue", 11104, "Sets Playback Rate", S::BlankAround, T},
    {"TechPlay", "LabValTrans", 11105, "Sets Note Transposition", S::BlankAround, T},
    {"TechPlay", "cmdQMDD", 11106, "MIDI Output selection", S::BlankAround, T},
    {"TechPlay", "CmdNote", 11107, "Notepad for Annotations", S::BlankAround, T},
    {"TechPlay", "cmdSave", 11108, "Save Current Settings", S::BlankAround, T},
    {"TechPlay", "cmdApply", 11109, "Apply Current Settings", S::BlankAround, T},
    {"TechPlay", "cmdRepeat", 11110, "Repeat playing file", S::BlankAround, T},
    {"TechPlay", "cmdShuffle", 11111, "Random Repeat in Playtlist", S::BlankAround, T},
    {"TechPlay", "cmdPlayList", 11115, "Show Playtlist Window", S::BlankAround, T},
    {"TechPlay", "cmdInfo", 11116, "Show MIDI-contained Lyrics", S::BlankAround, T},
    {"TechPlay", "cmdTracks", 11118, " Manage MIDI Tracks", S::BlankAround, T},
    {"TechPlay", "cmdKey", 11119, "Virtual Keyboard", S::BlankAround, T},
    {"TechPlay", "cmdShort", 11120, "Show Shortcuts", S::BlankAround, T},
    {"TechPlay", "cmdExit", 10731, "Close", S::BlankAround, T},
    {"TechPlay", "cmdMinim", 10732, "Minimize", S::BlankAround, T},
    {"TechPlay", "cmdBar", 10733, "Toolbar", S::BlankAround, T},
    {"TechPlay", "cmdZero", 10739, "Reset Speed & Transpose", S::BlankAround, T},
    {"TechPlay", "cmdTranspAll", 10740, "Apply Transpose to All Tracks", S::BlankAround, T},
    {"TechPlay", "SlidVol", 10750, "Volume of the Selected Track", S::BlankAround, T},
    {"TechPlay", "cmdSearch", 10727, "Search File", S::BlankAround, T},
    {"TechPlay", "cmdExitSmall", 0, "cmdExit", S::CopyOf, T},
    {"TechPlay", "cmdMinimSmall", 0, "cmdMinim", S::CopyOf, T},
    {"TechPlay", "cmdBarSmall", 0, "cmdBar", S::CopyOf, T},
    {"TechPlay", "cmdPlayList2", 0, "cmdPlayList", S::CopyOf, T},
    {"TechPlay", "cmdKey2", 0, "cmdKey", S::CopyOf, T},
    {"TechPlay", "Helptool", 0, "", S::CheckedWhenOn, T},

    // Playlist window.
    {"TechPLL", "cmdAdd", 371, "Add", S::Upper, C},
    {"TechPLL", "cmdRemove", 372, "Remove", S::Upper, C},
    {"TechPLL", "cmdAll", 373, "Clear", S::Upper, C},
    {"TechPLL", "cmdSave", 374, "Save", S::Upper, C},
    {"TechPLL", "cmdLoad", 375, "Load", S::Upper, C},
    {"TechPLL", "cmdNext", 376, "Next", S::Upper, C},
    {"TechPLL", "QMAdd", 371, "Add files to Playlist", S::AsIs, C},
    {"TechPLL", "QMDelete", 372, "Remove", S::AsIs, C},
    {"TechPLL", "QMOpen", 377, "Open", S::AsIs, C},
    {"TechPLL", "QMInfo", 821, "File Info", S::AsIs, C},
    {"TechPLL", "QMFav", 822, "Add to Favourites", S::AsIs, C},
    {"TechPLL", "SPClose", 810, "Close", S::AsIs, C},
    {"TechPLL", "cmdAdd", 10771, "Add a File to playlist", S::BlankAround, T},
    {"TechPLL", "cmdRemove", 10772, "Remove a File from playlist", S::BlankAround, T},
    {"TechPLL", "cmdAll", 10773, "Remove all Files from playlist", S::BlankAround, T},
    {"TechPLL", "cmdSave", 10774, "Save playlist to a file", S::BlankAround, T},
    {"TechPLL", "cmdLoad", 10775, "Load playlist from a file", S::BlankAround, T},
    {"TechPLL", "cmdNext", 10776, "Play next in list", S::BlankAround, T},
    {"TechPLL", "cmdExit", 10731, "Close", S::BlankAround, T},
    {"TechPLL", "cmdBar", 10733, "Toolbar", S::BlankAround, T},

    // About box.
    {"TechCre", "", 1901, "About", S::AboutTitle, C},
    {"TechCre", "LabVers", 903, "Version", S::VersionLine, C},
    {"TechCre", "LabRights", 901, "Copyright (C) 2026 the Quavermoor developers. All rights reserved.", S::AsIs, C},
    {"TechCre", "LabHome", 17, "Visit the Quavermoor Home Page", S::AsIs, C},
    {"TechCre", "LabCopyr", 904,
     "This program is provided as is, without any warranty. It plays sound through Qt, GStreamer, FluidSynth, "
     "ALSA, TagLib and libcdio, each used under the terms of its own licence.",
     S::AsIs, C},
    {"TechCre", "LabAud", 61,
     "Want to reduce your MP3 files to 50% size at same quality? Convert them to WMA with Sondrafel", S::AsIs, C},
    {"TechCre", "LabTag", 62, "Need a simple, easy-to-use MP3 Tag && Rename editor and player? Try Brisko now!",
     S::AsIs, C},
    {"TechCre", "LabInt", 10901, "Web Site", S::SiteTooltip, T},

    // Device dialogs.
    {"MIDISetupForm", "CmdCancel", 504, "Cancel", S::AsIs, C},
    {"MIDISetupForm", "CmdOk", 505, "OK", S::AsIs, C},
    {"MIDISetupForm", "ComboMidiIn", 11210, "Input Device to open", S::BlankAround, T},
    {"MIDISetupForm", "ComboMidiOut", 11220, "Output Device to open", S::BlankAround, T},
    {"MIDISetupForm", "CmdOk", 11230, "Confirm Device settings", S::BlankAround, T},
    {"MIDISetupForm", "CmdCancel", 10601, "Abort & go back", S::BlankAround, T},
    {"MIDISetupPlay", "CmdCancel", 504, "Cancel", S::AsIs, C},
    {"MIDISetupPlay", "CmdOk", 505, "OK", S::AsIs, C},
    {"MIDISetupPlay", "ComboMidiOut", 11220, "Output Device to open", S::BlankAround, T},
    {"MIDISetupPlay", "CmdOk", 11230, "Confirm Device settings", S::BlankAround, T},
    {"MIDISetupPlay", "CmdCancel", 10601, "Abort & go back", S::BlankAround, T},

    // Address dialog.
    {"TechURL", "", 101, "Open &Location", S::BlankBefore, C},
    {"TechURL", "LabURL", 102, "URL: (e.g.: ", S::AddressLabel, C},
    {"TechURL", "cmdApri", 103, "Browse", S::AsIs, C},
    {"TechURL", "cmdClear", 203, "&Clear", S::AsIs, C},
    {"TechURL", "CmdCancel", 104, "&Cancel", S::AsIs, C},
    {"TechURL", "CmdOk", 105, "&OK", S::AsIs, C},

    // Favourites organiser.
    {"TechFav", "", 201, "Favourites", S::AsIs, C},
    {"TechFav", "cmdDel", 202, "&Remove", S::AsIs, C},
    {"TechFav", "cmdAll", 203, "&Clear", S::AsIs, C},
    {"TechFav", "CmdCancel", 104, "&Cancel", S::AsIs, C},
    {"TechFav", "CmdOk", 105, "&OK", S::AsIs, C},
    {"TechFav", "QMPll", 823, "Add to Playlist", S::AsIs, C},
    {"TechFav", "QMDelete", 372, "Remove", S::AsIs, C},
    {"TechFav", "QMOpen", 377, "Open", S::AsIs, C},
    {"TechFav", "QMInfo", 821, "File Info", S::AsIs, C},
    {"TechFav", "cmdDel", 10202, "Remove a selected item", S::BlankAround, T},
    {"TechFav", "cmdAll", 10203, "Remove ALL items", S::BlankAround, T},
    {"TechFav", "CmdCancel", 10601, "Abort & go back", S::BlankAround, T},

    // File-type dialog.
    {"TechLink", "", 0, " Quavermoor", S::Fixed, C},
    {"TechLink", "Frame1", 402, "Set as default player for file types:", S::BlankAround, C},
    {"TechLink", "CmdCancel", 104, "&Cancel", S::AsIs, C},
    {"TechLink", "CmdOk", 105, "&OK", S::AsIs, C},

    // Keyboard window (its title shows while it is rolled up).
    {"TechKey", "LabCaption", 866, "Keyboard", S::Upper, C},
    {"TechKey", "SPClose", 810, "Close", S::AsIs, C},
    {"TechKey", "midisetup", 0, "MIDI SET", S::Fixed, C},
    {"TechKey", "LabChan", 95, "Channel", S::AsIs, C},
    {"TechKey", "LabVol", 96, "Volume", S::AsIs, C},
    {"TechKey", "LabOct", 97, "Octave", S::AsIs, C},
    {"TechKey", "ComboPatch", 92, " Select an Instrument from Picklist (Shift+Up/Down)", S::BlankAround, T},
    {"TechKey", "midisetup", 11100, " MIDI Input/Output Device selection", S::BlankAround, T},
    {"TechKey", "HSliderMIDIChannel", 11114, "Change Keyboard Output Channel - (left/right arrow)", S::BlankAround, T},
    {"TechKey", "HSliderOctave", 11101, "Change Octave - (left/right arrow)", S::BlankAround, T},
    {"TechKey", "HSliderVolume", 11102, "Note Volume", S::BlankAround, T},
    {"TechKey", "cmdVol", 11103, "Play Control", S::BlankAround, T},
    {"TechKey", "cmdBar", 10733, "Toolbar", S::BlankAround, T},
    {"TechKey", "cmdExit", 10731, "Close", S::BlankAround, T},

    // Lyrics and information window: its title reads INFO where the lyrics button does.
    {"TechInfo", "LabCaption", 99, "Lyrics", S::LyricsButton, C},
    {"TechInfo", "SPClose", 810, "Close", S::AsIs, C},
    {"TechInfo", "CmdBar", 10733, "Toolbar", S::BlankAround, T},
    {"TechInfo", "cmdMax", 10741, "Maximize", S::BlankAround, T},
    {"TechInfo", "cmdNormal", 10735, "Restore", S::BlankAround, T},
    {"TechInfo", "cmdExit", 10731, "Close", S::BlankAround, T},
    {"TechInfo", "cmdBig", 10736, "Increase Character Size", S::BlankAround, T},
    {"TechInfo", "cmdSmall", 10737, "Decrease Character Size", S::BlankAround, T},
    {"TechInfo", "cmdPrint", 10738, "Print Lyrics", S::BlankAround, T},

    // Notepad.
    {"TechNote", "", 1201, "NOTEPAD", S::ProgramTitle, C},
    {"TechNote", "Menufile", 310, "&File", S::AsIs, C},
    {"TechNote", "mnuFileSave", 361, "&Save As ...", S::AsIs, C},
    {"TechNote", "fileimport", 206, "&Import ...", S::AsIs, C},
    {"TechNote", "mnuFilePrint", 207, "&Print ...", S::AsIs, C},
    {"TechNote", "fileclose", 316, "&Exit", S::AsIs, C},
    {"TechNote", "menuhelp", 350, "&Help", S::AsIs, C},
    {"TechNote", "HelpTL", 351, "Help &Topics", S::AsIs, C},
    {"TechNote", "Helptool", 352, "&Show Tooltips", S::AsIs, C},
    {"TechNote", "Helpsite", 340, "&Sites", S::AsIs, C},
    {"TechNote", "HelpInternet", 341, "&Home Page", S::AsIs, C},
    {"TechNote", "HelpDown", 342, "&Free Downloads", S::AsIs, C},
    {"TechNote", "HelpAbout", 353, "&About", S::AsIs, C},
    {"TechNote", "Helptool", 0, "", S::CheckedWhenOn, T},

    // Folder search.
    {"frmFileSearch", "", 451, "Search", S::AsIs, C},
    {"frmFileSearch", "cmdPLL", 824, "Add to Playlist", S::AsIs, C},
    {"frmFileSearch", "cmdPlay", 10721, "Play", S::AsIs, C},
    {"frmFileSearch", "LabTit", 551, "Title", S::AsIs, C},
    {"frmFileSearch", "LabAut", 552, "Artist", S::AsIs, C},
    {"frmFileSearch", "LabCop", 553, "Copyright", S::AsIs, C},
    {"frmFileSearch", "LabAlb", 555, "Album", S::AsIs, C},
    {"frmFileSearch", "LabDes", 554, "Description", S::AsIs, C},
    {"frmFileSearch", "LabGenre", 557, "Genre", S::AsIs, C},
    {"frmFileSearch", "LabYear", 558, "Year", S::AsIs, C},
    {"frmFileSearch", "cmdBrowse", 301, "&Browse", S::AsIs, C},
    {"frmFileSearch", "cmdSearch", 451, "Search", S::AccessKey, C},
    {"frmFileSearch", "lblSearchFor", 452, "Files Named:", S::AsIs, C},
    {"frmFileSearch", "lblLookIn", 453, "Look In:", S::AsIs, C},
    {"frmFileSearch", "chkSubDirs", 454, "Search In Subdirectories", S::AsIs, C},
    {"frmFileSearch", "chkTag", 455, "Only files whose Tag contains :", S::AsIs, C},
    {"frmFileSearch", "chkAll", 115, "All/None", S::AsIs, C},
    {"frmFileSearch", "mnuPLL", 823, "Add to Playlist", S::AsIs, C},

    // Save-song window (its title names the kind of saving, set as it opens).
    {"TechQMV", "menufile", 310, "&File", S::AsIs, C},
    {"TechQMV", "fileclose", 316, "&Exit", S::AsIs, C},
    {"TechQMV", "menurefr", 303, "&Refresh", S::AsIs, C},
    {"TechQMV", "mnuToolsTop", 306, "&Tools", S::AsIs, C},
    {"TechQMV", "mnuToolsGoTo", 307, "&Go To ..", S::AsIs, C},
    {"TechQMV", "menuhelp", 350, "&Help", S::AsIs, C},
    {"TechQMV", "HelpTL", 351, "Help &Topics", S::AsIs, C},
    {"TechQMV", "Helptool", 352, "&Show Tooltips", S::AsIs, C},
    {"TechQMV", "Helpsite", 340, "&Sites", S::AsIs, C},
    {"TechQMV", "HelpInternet", 341, "&Home Page", S::AsIs, C},
    {"TechQMV", "HelpDown", 342, "&Free Downloads", S::AsIs, C},
    {"TechQMV", "HelpAbout", 353, "&About", S::AsIs, C},
    {"TechQMV", "LabOper", 360, "SAVING ...", S::AsIs, C},
    {"TechQMV", "CmdNote", 804, "Notepad", S::AccessKey, C},
    {"TechQMV", "cmdAbort", 104, "&Cancel", S::AsIs, C},
    {"TechQMV", "cmdOK", 105, "&OK", S::AsIs, C},
    {"TechQMV", "FraCombo", 805, " Select SONG Name and Location ( MID files ) ", S::AsIs, C},
    {"TechQMV", "QMInfo", 821, "File Info", S::AsIs, C},
    {"TechQMV", "QMCut", 422, "Cut", S::AsIs, C},
    {"TechQMV", "QMCopy", 423, "Copy", S::AsIs, C},
    {"TechQMV", "QMPaste", 424, "Paste", S::AsIs, C},
    {"TechQMV", "QMDelete", 425, "Delete", S::AsIs, C},
    {"TechQMV", "QMRename", 426, "Rename", S::AsIs, C},
};

}  // namespace

// An ampersand is dropped and the character after it is copied unexamined: "Open &Location" gives
// "Open Location" and "A && B" gives "A & B".
QString Window_Title_Text(const QString& text) {
  // A doubled marker shows once.
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The bounds test keeps a marker that ends the text as an ordinary character and keeps the
    // index below inside the string. With "A&" the loop reaches index 1, finds nothing after it
    // and copies the "&".
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

namespace {
// Stores a text through the property that the control's type shows. The types tested exclude one
// another, so the order of the casts is free; a control of another type, such as a slider, keeps
// what it has. Only labels need the text adapted first, since the other types show "&&" as one
// ampersand themselves.
void setCaption(QObject* control, const QString& text) {
  if (auto* menu = qobject_cast<QMenu*>(control)) menu->setTitle(text);
  else if (auto* action = qobject_cast<QAction*>(control)) action->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(control)) box->setTitle(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(Caption_For_Control(label, text));
}

void setTooltip(QObject* control, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(control)) action->setToolTip(text);
  else if (auto* w = qobject_cast<QWidget*>(control)) w->setToolTip(text);
}

// The objects named `name` inside `o`, in the order findChild meets them, not looking into the
// windows `o` owns (a dialog made over the main window has rows of its own); its menus are its own.
void namedIn(const QObject* o, const QString& name, QList<QObject*>& out) {
  // Direct children are all tested before their own children are searched, so a match at this
  // level wins over one nested in an earlier sibling. controlIn relies on this order when a name
  // occurs twice.
  for (QObject* c : o->children())
    if (c->objectName() == name) out << c;
  for (QObject* c : o->children()) {
    auto* w = qobject_cast<QWidget*>(c);
    // A child window is skipped only for what lies inside it; the loop above has already tested
    // its own name. Menus count as windows in Qt, so without the exception the actions and
    // submenus owned by a pop-up menu would be missed.
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    namedIn(c, name, out);
  }
}

// A control named inside `root`, or the window itself for "" when `root` is the window.
QObject* controlIn(QWidget* root, const QString& name, bool rootIsWindow) {
  // The empty name must be handled before the search, where it would match an object without a
  // name. A part of a window has no title to set, so null makes the callers pass over the row.
  if (name.isEmpty()) return rootIsWindow ? root : nullptr;
  QList<QObject*> found;
  namedIn(root, name, found);
  return found.isEmpty() ? nullptr : found.first();
}

// A row whose control is absent is passed over, which lets the same rows serve a whole window or a
// part of it. Names are compared with their case: TechInfo has CmdBar where TechPLL has cmdBar.
void applyCaptions(QWidget* root, const QString& window, const CaptionContext& ctx, bool rootIsWindow) {
  for (const CaptionRow& row : kRows) {
    if (row.part != C || window != QLatin1String(row.window)) continue;
    QObject* target = controlIn(root, QString::fromLatin1(row.control), rootIsWindow);
    if (!target) continue;
    // For a copy row the `english` field holds the name of the source control, not a text. In
    // TechPlay, cmdPlayList2 takes what the row before it has just put on cmdPlayList. If the
    // source is not found below `root`, the target keeps its caption.
    if (row.shape == S::CopyOf) {
      if (QObject* source = controlIn(root, QString::fromLatin1(row.english), rootIsWindow))
        setCaption(target, Shown_Caption(source));
      continue;
    }
    const QString text = Caption_Text(row, ctx);
    if (target == root && rootIsWindow) root->setWindowTitle(Window_Title_Text(text));
    else setCaption(target, text);
  }
}

// `on` decides the result: false stores an empty text in the listed controls. Nothing has to be
// remembered for switching the tips on again, as they are then made anew from the table.
void applyTooltips(QWidget* root, const QString& window, const CaptionContext& ctx, bool on, bool rootIsWindow) {
  for (const CaptionRow& row : kRows) {
    if (row.part != T || window != QLatin1String(row.window)) continue;
    QObject* target = controlIn(root, QString::fromLatin1(row.control), rootIsWindow);
    if (!target) continue;
    switch (row.shape) {
      // This shape sets no tooltip: it keeps the check mark of a menu entry in step with `on`.
      // setChecked emits toggled only when the state changes and does not emit triggered, so a
      // slot on triggered is not run by this.
      case S::CheckedWhenOn:
        if (auto* action = qobject_cast<QAction*>(target)) action->setChecked(on);
        break;
      // Copies follow `on` without testing it: with tips off, the source's own row has already
      // emptied the source, and the empty text is copied.
      case S::CopyOf:
        if (QObject* source = controlIn(root, QString::fromLatin1(row.english), rootIsWindow))
          setTooltip(target, Shown_Tooltip(source));
        break;
      default:
        setTooltip(target, on ? Caption_Text(row, ctx) : QString());
    }
  }
}

bool inTable(const QString& window) {
  for (const CaptionRow& row : kRows)
    if (window == QLatin1String(row.window)) return true;
  return false;
}
}  // namespace

// The reference stays valid until the program ends. The table is filled during static
// initialisation, whose order across source files is not fixed, so no other file's static
// initialiser may rely on it.
const std::vector<CaptionRow>& Caption_Rows() { return kRows; }

std::vector<CaptionRow> Caption_Rows_Of(const QString& window, CaptionPart part) {
  std::vector<CaptionRow> out;
  for (const CaptionRow& row : kRows)
    if (row.part == part && window == QLatin1String(row.window)) out.push_back(row);
  return out;
}

// Makes a context for callers that have only a lookup. The other fields keep the defaults of
// CaptionContext, which then show in the version line, the address label and the lyrics button.
// `msg` may be empty: Caption_Text then falls back on the English text.
CaptionContext Caption_Context_Of(MessageLookup msg) {
  CaptionContext ctx;
  ctx.msg = std::move(msg);
  return ctx;
}

// Makes the text of one row: shapes that need no message leave early, the message is fetched, then
// the shape adds case, blanks, marker or name. Table texts are read as Latin-1, so a character
// beyond that set cannot be written in kRows.
QString Caption_Text(const CaptionRow& row, const CaptionContext& ctx) {
  const QString english = QString::fromLatin1(row.english);
  if (row.shape == S::Fixed) return english;
  // Neither shape has a text of its own: a copy's `english` is a control name and must not be
  // shown, and CheckedWhenOn only sets a check mark.
  if (row.shape == S::CopyOf || row.shape == S::CheckedWhenOn) return QString();
  // Without a lookup the text is what a lookup in no message file gives: the English default.
  const QString t = row.number == 0 ? english : ctx.msg ? ctx.msg(row.number, english) : ini::Shape_Default(english);
  const QString name = QString::fromLatin1(kProgramName);
  // Shaping follows the lookup, so it applies to translations too: for "Save", Upper gives "SAVE";
  // for "Next", AccessKey gives "&Next"; for "Play", BlankAround gives " Play ".
  switch (row.shape) {
    case S::Upper: return t.toUpper();
    case S::AccessKey: return QLatin1Char('&') + t;
    case S::BlankBefore: return QLatin1Char(' ') + t;
    case S::BlankAround: return QLatin1Char(' ') + t + QLatin1Char(' ');
    // "INFO" is fixed and skips translation. The title of TechInfo uses the same shape and flag,
    // so button and title agree when both are filled from the same context.
    case S::LyricsButton: return ctx.lyricsButtonShowsInfo ? QStringLiteral("INFO") : t.toUpper();
    case S::AboutTitle: return QLatin1Char(' ') + t + QLatin1Char(' ') + name;
    case S::VersionLine:
      return t + QLatin1Char(' ') + QString::number(ctx.versionMajor) + QLatin1Char('.') +
             QString::number(ctx.versionMinor);
    // Closes the bracket that the message opens: "URL: (e.g.: " is followed by a blank, the home
    // address and ")". A translation has to leave its bracket open too.
    case S::AddressLabel: return t + QLatin1Char(' ') + ctx.homeUrl + QLatin1Char(')');
    case S::SiteTooltip: return QLatin1Char(' ') + name + QStringLiteral("   ") + t + QLatin1Char(' ');
    case S::ProgramTitle: return QLatin1Char(' ') + name + QStringLiteral("   ") + t;
    default: return t;
  }
}

// Searches by the rules the setters use, so the caller gets the very object a row would fill. An
// unknown name gives null, and "" gives the window itself.
QObject* Caption_Control(QWidget* window, const QString& name) { return controlIn(window, name, true); }

// Lists each object with the name, where the setters fill only the first. An empty name does not
// stand for the window here: it matches the objects that have no name.
QList<QObject*> Caption_Controls_Named(QWidget* window, const QString& name) {
  QList<QObject*> found;
  namedIn(window, name, found);
  return found;
}

// Reads a caption back from the property setCaption writes, markers included, so a button set to
// "&Next" returns "&Next". A null control gives an empty text, as the casts then yield null.
QString Shown_Caption(const QObject* control) {
  if (auto* menu = qobject_cast<const QMenu*>(control)) return menu->title();
  if (auto* action = qobject_cast<const QAction*>(control)) return action->text();
  if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  // Menus, group boxes, buttons and labels are widgets too, so this general case has to come last,
  // or their window titles would be read in place of their captions.
  if (auto* w = qobject_cast<const QWidget*>(control)) return w->windowTitle();
  return QString();
}

QString Shown_Tooltip(const QObject* control) {
  if (auto* action = qobject_cast<const QAction*>(control)) return action->toolTip();
  if (auto* w = qobject_cast<const QWidget*>(control)) return w->toolTip();
  return QString();
}

// A label takes ampersands as access-key markers only when it has a buddy; without one it draws
// them as they stand, and "Tag && Rename" would show both. Doubled markers are therefore made
// single here, while a single one is left and stays visible.
QString Caption_For_Control(const QObject* control, const QString& text) {
  auto* label = qobject_cast<const QLabel*>(control);
  if (!label || label->buddy()) return text;
  QString t = text;
  return t.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The window's object name picks its rows, so it has to be set before this call. A window the
// table does not list is left alone and gets no event.
void Set_Captions(QWidget* window, const CaptionContext& ctx) {
  if (!window || !inTable(window->objectName())) return;
  applyCaptions(window, window->objectName(), ctx, true);
  // Sent after the captions are in place, so that the window's handler finds the new texts.
  // sendEvent runs the handler before it returns and takes no ownership, so the event can live on
  // the stack. The window is not touched afterwards, as the handler may have deleted it.
  QEvent changed(QEvent::LanguageChange);
  QCoreApplication::sendEvent(window, &changed);
}

void Set_Tooltips(QWidget* window, const CaptionContext& ctx, bool on) {
  if (!window) return;
  applyTooltips(window, window->objectName(), ctx, on, true);
  window->update();
}

// Fills a piece of a window by itself: `tableWindow` names the rows, as the part's own object name
// is not looked at. The title row is skipped, no language event is sent, and a copy row works only
// if its source lies inside the part as well.
void Set_Captions_Within(QWidget* part, const QString& tableWindow, const CaptionContext& ctx) {
  if (part) applyCaptions(part, tableWindow, ctx, false);
}

void Set_Tooltips_Within(QWidget* part, const QString& tableWindow, const CaptionContext& ctx, bool on) {
  if (part) applyTooltips(part, tableWindow, ctx, on, false);
}

void Recaption_Windows(const QList<QWidget*>& windows, const CaptionContext& ctx, bool tooltipsOn) {
  // Guarded: a window's own handling of the change may close another one.
  QList<QPointer<QWidget>> alive;
  for (QWidget* w : windows) alive << QPointer<QWidget>(w);
  for (const QPointer<QWidget>& w : alive) {
    if (!w) continue;
    Set_Captions(w, ctx);
    // Tested again because the event that Set_Captions sends may have deleted this very window.
    if (w) Set_Tooltips(w, ctx, tooltipsOn);
  }
}

// The loop holds plain pointers, so the listed windows must last through it, also past slots that
// setChecked sets off. Captions and titles stay as they are.
void Set_Tooltips_Everywhere(const QList<QWidget*>& windows, const CaptionContext& ctx, bool on) {
  for (QWidget* w : windows)
    if (w) Set_Tooltips(w, ctx, on);
}

// The file and the language section are fixed here and captured by value, so the lookup can
// outlive its arguments; another language needs a new lookup. The number serves as a decimal key,
// 370 as "370", with the English text as the default handed to Read_Ini_String.
MessageLookup Message_File_Lookup(const QString& messageFile, const QString& langCode) {
  const QString section = Msg_Section_For(langCode);
  return [messageFile, section](int number, const QString& english) {
    return Read_Ini_String(section, QString::number(number), english, messageFile);
  };
}
