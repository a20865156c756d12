/*
 * Gives the controls of the program's windows their captions and tooltips from one table, kRows. A
 * row ties a window's and a control's object name to a message number, an English default, a shape
 * and a part. Each pass walks the rows in table order, finds the control by name, builds the text
 * with captionText from the caller's CaptionContext and writes it with the setter for the
 * control's type. No state is kept between passes: a row that copies another control reads what
 * that control shows at that moment, so the order of rows matters.
 */
#include "windows/captions/caption_table.h"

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
// Every row ends in one of these two. A control with both a caption and a tooltip has a row for
// each, as playAllButton has with messages 854 and 10725.
constexpr CaptionPart C = CaptionPart::Caption;
constexpr CaptionPart T = CaptionPart::Tooltip;

// Put into the about title, the notepad title and the site tooltip by captionText. Several texts
// in the table spell the name out themselves, so a change of name must be made there as well.
constexpr const char* kProgramName = "Quavermoor";

// The interface vocabulary of every window. Rows of one window stay together; a row that copies
// another control's text comes after that control's row.
const std::vector<CaptionRow> kRows = {
    // Tip of the day.
    {"TipOfTheDay", "", 20, "Tip of the Day", S::BlankBefore, C},
    {"TipOfTheDay", "tipsAtStartCheck", 21, "&Show Tips at Startup", S::AsIs, C},
    {"TipOfTheDay", "okButton", 105, "OK", S::AsIs, C},
    {"TipOfTheDay", "nextTipButton", 376, "Next", S::AccessKey, C},
    {"TipOfTheDay", "previousTipButton", 378, "Previous", S::AccessKey, C},
    {"TipOfTheDay", "helpButton", 350, "Help", S::AccessKey, C},

    // Main window: buttons and labels (those of the track panel included).
    {"MainWindow", "playlistButton", 370, "Playlist", S::Upper, C},
    {"MainWindow", "compactPlaylistButton", 0, "playlistButton", S::CopyOf, C},
    {"MainWindow", "repeatButton", 861, "Repeat", S::Upper, C},
    {"MainWindow", "shuffleButton", 862, "Shuffle", S::Upper, C},
    {"MainWindow", "keyboardButton", 863, "Keyboard", S::Upper, C},
    {"MainWindow", "compactKeyboardButton", 0, "keyboardButton", S::CopyOf, C},
    {"MainWindow", "lyricsButton", 864, "Lyrics", S::LyricsButton, C},
    {"MainWindow", "compactLyricsButton", 0, "lyricsButton", S::CopyOf, C},
    {"MainWindow", "shortcutsButton", 865, "Keys", S::Upper, C},
    {"MainWindow", "tracksButton", 852, "Tracks", S::Upper, C},
    {"MainWindow", "speedLabel", 853, "- Speed +", S::AsIs, C},
    {"MainWindow", "transposeLabel", 858, "Transpose", S::AsIs, C},
    {"MainWindow", "playAllButton", 854, "Play All", S::Upper, C},
    {"MainWindow", "muteAllButton", 855, "Mute All", S::Upper, C},
    {"MainWindow", "applyButton", 856, "Apply", S::Upper, C},
    {"MainWindow", "midiOutButton", 859, "MIDI Out", S::Upper, C},
    {"MainWindow", "notepadButton", 804, "Notepad", S::Upper, C},
    {"MainWindow", "saveButton", 205, "Save", S::Upper, C},
    {"MainWindow", "trackVolumeLabel", 0, "Vol   80", S::Fixed, C},
    // Main window: the menu, in the order of its pop-up menu.
    {"MainWindow", "openMidiItem", 314, "Open MIDI file ...", S::AsIs, C},
    {"MainWindow", "openMp3Item", 319, "Open MP3 file ...", S::AsIs, C},
    {"MainWindow", "openWmaItem", 329, "Open WindowsMedia ...", S::AsIs, C},
    {"MainWindow", "openWaveItem", 315, "Open WaveAudio file ...", S::AsIs, C},
    {"MainWindow", "openMediaItem", 321, "Open Other Multimedia file ...", S::AsIs, C},
    {"MainWindow", "openCdItem", 334, "Open CD Audio", S::AsIs, C},
    {"MainWindow", "openAddressItem", 313, "Open URL ...", S::AsIs, C},
    {"MainWindow", "searchItem", 354, "Search Files ...", S::AsIs, C},
    {"MainWindow", "favouritesMenu", 330, "Favourites", S::AsIs, C},
    {"MainWindow", "addFavouriteItem", 331, "Add to favourites ...", S::AsIs, C},
    {"MainWindow", "organiseFavouritesItem", 332, "Organize favourites ...", S::AsIs, C},
    {"MainWindow", "recentFilesMenu", 312, "Open Recent", S::AsIs, C},
    {"MainWindow", "clearRecentItem", 325, "Clear Recent", S::AsIs, C},
    {"MainWindow", "optionsMenu", 320, "Options", S::AsIs, C},
    {"MainWindow", "immediatePlayItem", 324, "Immediate Play", S::AsIs, C},
    {"MainWindow", "alwaysOnTopItem", 323, "Always on Top", S::AsIs, C},
    {"MainWindow", "keyboardAtStartItem", 328, "Show Keyboard at startup", S::AsIs, C},
    {"MainWindow", "soundSettingsItem", 326, "MultiMedia settings", S::AsIs, C},
    {"MainWindow", "volumeControlItem", 322, "Volume Setting", S::AsIs, C},
    {"MainWindow", "fileTypesItem", 401, "Set as default player", S::AsIs, C},
    {"MainWindow", "sitesMenu", 340, "Sites", S::AsIs, C},
    {"MainWindow", "homePageItem", 341, "Home Page", S::AsIs, C},
    {"MainWindow", "downloadsItem", 342, "Free Downloads", S::AsIs, C},
    {"MainWindow", "menuhelp", 350, "Help", S::AsIs, C},
    {"MainWindow", "helpTopicsItem", 351, "Help Topics", S::AsIs, C},
    {"MainWindow", "tooltipsItem", 352, "Show Tooltips", S::AsIs, C},
    {"MainWindow", "tipsAtStartItem", 327, "Show Tips", S::AsIs, C},
    {"MainWindow", "aboutItem", 353, "About", S::AsIs, C},
    {"MainWindow", "fileclose", 316, "Exit                     (Alt+f4)", S::AsIs, C},
    // Main window: tooltips.
    {"MainWindow", "menuButton", 0, "Quavermoor Menu ", S::Fixed, T},
    {"MainWindow", "songTitleLabel", 10701, "Selected MIDI file", S::BlankAround, T},
    {"MainWindow", "totalTimeLabel", 10711, "Play Duration", S::BlankAround, T},
    {"MainWindow", "runningTimeLabel", 10712, "Elapsed Time", S::BlankAround, T},
    {"MainWindow", "positionSlider", 10713, "Progress / Skip Slider", S::BlankAround, T},
    {"MainWindow", "playButton", 10721, "Play", S::BlankAround, T},
    {"MainWindow", "pauseButton", 10722, "Pause", S::BlankAround, T},
    {"MainWindow", "stopButton", 10723, "Stop", S::BlankAround, T},
    {"MainWindow", "openButton", 10724, "Open", S::BlankAround, T},
    {"MainWindow", "playAllButton", 10725, "Select all tracks", S::BlankAround, T},
    {"MainWindow", "muteAllButton", 10726, "Deselect all tracks", S::BlankAround, T},
    {"MainWindow", "volumeControlButton", 11103, "Play Control", S::BlankAround, T},
    {"MainWindow", "speedValueLabel", 11104, "Sets Playback Rate", S::BlankAround, T},
    {"MainWindow", "transposeValueLabel", 11105, "Sets Note Transposition", S::BlankAround, T},
    {"MainWindow", "midiOutButton", 11106, "MIDI Output selection", S::BlankAround, T},
    {"MainWindow", "notepadButton", 11107, "Notepad for Annotations", S::BlankAround, T},
    {"MainWindow", "saveButton", 11108, "Save Current Settings", S::BlankAround, T},
    {"MainWindow", "applyButton", 11109, "Apply Current Settings", S::BlankAround, T},
    {"MainWindow", "repeatButton", 11110, "Repeat playing file", S::BlankAround, T},
    {"MainWindow", "shuffleButton", 11111, "Random Repeat in Playtlist", S::BlankAround, T},
    {"MainWindow", "playlistButton", 11115, "Show Playtlist Window", S::BlankAround, T},
    {"MainWindow", "lyricsButton", 11116, "Show MIDI-contained Lyrics", S::BlankAround, T},
    {"MainWindow", "tracksButton", 11118, " Manage MIDI Tracks", S::BlankAround, T},
    {"MainWindow", "keyboardButton", 11119, "Virtual Keyboard", S::BlankAround, T},
    {"MainWindow", "shortcutsButton", 11120, "Show Shortcuts", S::BlankAround, T},
    {"MainWindow", "closeButton", 10731, "Close", S::BlankAround, T},
    {"MainWindow", "minimiseButton", 10732, "Minimize", S::BlankAround, T},
    {"MainWindow", "rollUpButton", 10733, "Toolbar", S::BlankAround, T},
    {"MainWindow", "resetSpeedTransposeButton", 10739, "Reset Speed & Transpose", S::BlankAround, T},
    {"MainWindow", "transposeAllButton", 10740, "Apply Transpose to All Tracks", S::BlankAround, T},
    {"MainWindow", "trackVolumeSlider", 10750, "Volume of the Selected Track", S::BlankAround, T},
    {"MainWindow", "searchButton", 10727, "Search File", S::BlankAround, T},
    {"MainWindow", "compactCloseButton", 0, "closeButton", S::CopyOf, T},
    {"MainWindow", "compactMinimiseButton", 0, "minimiseButton", S::CopyOf, T},
    {"MainWindow", "compactRollUpButton", 0, "rollUpButton", S::CopyOf, T},
    {"MainWindow", "compactPlaylistButton", 0, "playlistButton", S::CopyOf, T},
    {"MainWindow", "compactKeyboardButton", 0, "keyboardButton", S::CopyOf, T},
    {"MainWindow", "tooltipsItem", 0, "", S::CheckedWhenOn, T},

    // Playlist window.
    {"PlaylistWindow", "addButton", 371, "Add", S::Upper, C},
    {"PlaylistWindow", "removeButton", 372, "Remove", S::Upper, C},
    {"PlaylistWindow", "clearAllButton", 373, "Clear", S::Upper, C},
    {"PlaylistWindow", "saveButton", 374, "Save", S::Upper, C},
    {"PlaylistWindow", "loadButton", 375, "Load", S::Upper, C},
    // The playlist's Next button has a word of its own: the longer word of the other windows
    // ("Successivo") would only fit its button at an unreadable size.
    {"PlaylistWindow", "nextButton", 23904, "Next", S::Upper, C},
    {"PlaylistWindow", "addFilesItem", 371, "Add files to Playlist", S::AsIs, C},
    {"PlaylistWindow", "deleteItem", 372, "Remove", S::AsIs, C},
    {"PlaylistWindow", "openItem", 377, "Open", S::AsIs, C},
    {"PlaylistWindow", "fileInfoItem", 821, "File Info", S::AsIs, C},
    {"PlaylistWindow", "addToFavouritesItem", 822, "Add to Favourites", S::AsIs, C},
    {"PlaylistWindow", "closeItem", 810, "Close", S::AsIs, C},
    {"PlaylistWindow", "addButton", 10771, "Add a File to playlist", S::BlankAround, T},
    {"PlaylistWindow", "removeButton", 10772, "Remove a File from playlist", S::BlankAround, T},
    {"PlaylistWindow", "clearAllButton", 10773, "Remove all Files from playlist", S::BlankAround, T},
    {"PlaylistWindow", "saveButton", 10774, "Save playlist to a file", S::BlankAround, T},
    {"PlaylistWindow", "loadButton", 10775, "Load playlist from a file", S::BlankAround, T},
    {"PlaylistWindow", "nextButton", 10776, "Play next in list", S::BlankAround, T},
    {"PlaylistWindow", "closeButton", 10731, "Close", S::BlankAround, T},
    {"PlaylistWindow", "rollUpButton", 10733, "Toolbar", S::BlankAround, T},

    // About box.
    {"AboutBox", "", 1901, "About", S::AboutTitle, C},
    {"AboutBox", "versionLabel", 903, "Version", S::VersionLine, C},
    {"AboutBox", "rightsLabel", 901, "Copyright (C) 2026 the Quavermoor developers. All rights reserved.", S::AsIs, C},
    {"AboutBox", "homePageLabel", 17, "Visit the Quavermoor Home Page", S::AsIs, C},
    {"AboutBox", "copyrightNoticeLabel", 904,
     "This program is provided as is, without any warranty. It plays sound through Qt, GStreamer, FluidSynth, "
     "ALSA, TagLib and libcdio, each used under the terms of its own licence.",
     S::AsIs, C},
    {"AboutBox", "wmaConverterLabel", 61,
     "Want to reduce your MP3 files to 50% size at same quality? Convert them to WMA with Sondrafel", S::AsIs, C},
    {"AboutBox", "tagEditorLabel", 62,
     "Need a simple, easy-to-use MP3 Tag && Rename editor and player? Try Brisko now!", S::AsIs, C},
    {"AboutBox", "webSiteLabel", 10901, "Web Site", S::SiteTooltip, T},

    // Device dialogs.
    {"KeyboardDeviceDialog", "cancelButton", 504, "Cancel", S::AsIs, C},
    {"KeyboardDeviceDialog", "okButton", 505, "OK", S::AsIs, C},
    {"KeyboardDeviceDialog", "midiInCombo", 11210, "Input Device to open", S::BlankAround, T},
    {"KeyboardDeviceDialog", "midiOutCombo", 11220, "Output Device to open", S::BlankAround, T},
    {"KeyboardDeviceDialog", "okButton", 11230, "Confirm Device settings", S::BlankAround, T},
    {"KeyboardDeviceDialog", "cancelButton", 10601, "Abort & go back", S::BlankAround, T},
    {"PlaybackDeviceDialog", "cancelButton", 504, "Cancel", S::AsIs, C},
    {"PlaybackDeviceDialog", "okButton", 505, "OK", S::AsIs, C},
    {"PlaybackDeviceDialog", "midiOutCombo", 11220, "Output Device to open", S::BlankAround, T},
    {"PlaybackDeviceDialog", "okButton", 11230, "Confirm Device settings", S::BlankAround, T},
    {"PlaybackDeviceDialog", "cancelButton", 10601, "Abort & go back", S::BlankAround, T},

    // Address dialog.
    {"AddressDialog", "", 101, "Open &Location", S::BlankBefore, C},
    {"AddressDialog", "addressLabel", 102, "URL: (e.g.: ", S::AddressLabel, C},
    {"AddressDialog", "openButton", 103, "Browse", S::AsIs, C},
    {"AddressDialog", "clearButton", 203, "&Clear", S::AsIs, C},
    {"AddressDialog", "cancelButton", 104, "&Cancel", S::AsIs, C},
    {"AddressDialog", "okButton", 105, "&OK", S::AsIs, C},

    // Favourites organiser.
    {"FavouritesOrganiserDialog", "", 201, "Favourites", S::AsIs, C},
    {"FavouritesOrganiserDialog", "removeButton", 202, "&Remove", S::AsIs, C},
    {"FavouritesOrganiserDialog", "clearAllButton", 203, "&Clear", S::AsIs, C},
    {"FavouritesOrganiserDialog", "cancelButton", 104, "&Cancel", S::AsIs, C},
    {"FavouritesOrganiserDialog", "okButton", 105, "&OK", S::AsIs, C},
    {"FavouritesOrganiserDialog", "addToPlaylistItem", 823, "Add to Playlist", S::AsIs, C},
    {"FavouritesOrganiserDialog", "deleteItem", 372, "Remove", S::AsIs, C},
    {"FavouritesOrganiserDialog", "openItem", 377, "Open", S::AsIs, C},
    {"FavouritesOrganiserDialog", "fileInfoItem", 821, "File Info", S::AsIs, C},
    {"FavouritesOrganiserDialog", "removeButton", 10202, "Remove a selected item", S::BlankAround, T},
    {"FavouritesOrganiserDialog", "clearAllButton", 10203, "Remove ALL items", S::BlankAround, T},
    {"FavouritesOrganiserDialog", "cancelButton", 10601, "Abort & go back", S::BlankAround, T},

    // File-type dialog.
    {"FileTypesDialog", "", 0, " Quavermoor", S::Fixed, C},
    {"FileTypesDialog", "fileTypesGroup", 402, "Set as default player for file types:", S::BlankAround, C},
    {"FileTypesDialog", "cancelButton", 104, "&Cancel", S::AsIs, C},
    {"FileTypesDialog", "okButton", 105, "&OK", S::AsIs, C},

    // Keyboard window (its title shows while it is rolled up).
    {"KeyboardWindow", "captionLabel", 866, "Keyboard", S::Upper, C},
    {"KeyboardWindow", "closeItem", 810, "Close", S::AsIs, C},
    {"KeyboardWindow", "midisetup", 0, "MIDI SET", S::Fixed, C},
    {"KeyboardWindow", "channelLabel", 95, "Channel", S::AsIs, C},
    {"KeyboardWindow", "volumeLabel", 96, "Volume", S::AsIs, C},
    {"KeyboardWindow", "octaveLabel", 97, "Octave", S::AsIs, C},
    {"KeyboardWindow", "instrumentCombo", 92, " Select an Instrument from Picklist (Shift+Up/Down)", S::BlankAround, T},
    {"KeyboardWindow", "midisetup", 11100, " MIDI Input/Output Device selection", S::BlankAround, T},
    {"KeyboardWindow", "channelSlider", 11114, "Change Keyboard Output Channel - (left/right arrow)", S::BlankAround,
     T},
    {"KeyboardWindow", "octaveSlider", 11101, "Change Octave - (left/right arrow)", S::BlankAround, T},
    {"KeyboardWindow", "volumeSlider", 11102, "Note Volume", S::BlankAround, T},
    {"KeyboardWindow", "volumeControlButton", 11103, "Play Control", S::BlankAround, T},
    {"KeyboardWindow", "rollUpButton", 10733, "Toolbar", S::BlankAround, T},
    {"KeyboardWindow", "closeButton", 10731, "Close", S::BlankAround, T},

    // Lyrics and information window: its title reads INFO where the lyrics button does.
    {"LyricsWindow", "captionLabel", 99, "Lyrics", S::LyricsButton, C},
    {"LyricsWindow", "closeItem", 810, "Close", S::AsIs, C},
    {"LyricsWindow", "rollUpButton", 10733, "Toolbar", S::BlankAround, T},
    {"LyricsWindow", "maximiseButton", 10741, "Maximize", S::BlankAround, T},
    {"LyricsWindow", "normalTextButton", 10735, "Restore", S::BlankAround, T},
    {"LyricsWindow", "closeButton", 10731, "Close", S::BlankAround, T},
    {"LyricsWindow", "largerTextButton", 10736, "Increase Character Size", S::BlankAround, T},
    {"LyricsWindow", "smallerTextButton", 10737, "Decrease Character Size", S::BlankAround, T},
    {"LyricsWindow", "printButton", 10738, "Print Lyrics", S::BlankAround, T},

    // Notepad.
    {"NotepadWindow", "", 1201, "NOTEPAD", S::ProgramTitle, C},
    {"NotepadWindow", "fileMenu", 310, "&File", S::AsIs, C},
    {"NotepadWindow", "saveItem", 361, "&Save As ...", S::AsIs, C},
    {"NotepadWindow", "fileimport", 206, "&Import ...", S::AsIs, C},
    {"NotepadWindow", "printItem", 207, "&Print ...", S::AsIs, C},
    {"NotepadWindow", "fileclose", 316, "&Exit", S::AsIs, C},
    {"NotepadWindow", "menuhelp", 350, "&Help", S::AsIs, C},
    {"NotepadWindow", "helpTopicsItem", 351, "Help &Topics", S::AsIs, C},
    {"NotepadWindow", "tooltipsItem", 352, "&Show Tooltips", S::AsIs, C},
    {"NotepadWindow", "sitesMenu", 340, "&Sites", S::AsIs, C},
    {"NotepadWindow", "homePageItem", 341, "&Home Page", S::AsIs, C},
    {"NotepadWindow", "downloadsItem", 342, "&Free Downloads", S::AsIs, C},
    {"NotepadWindow", "aboutItem", 353, "&About", S::AsIs, C},
    {"NotepadWindow", "tooltipsItem", 0, "", S::CheckedWhenOn, T},

    // Folder search.
    {"FileSearchWindow", "", 451, "Search", S::AsIs, C},
    {"FileSearchWindow", "addToPlaylistButton", 824, "Add to Playlist", S::AsIs, C},
    {"FileSearchWindow", "playButton", 10721, "Play", S::AsIs, C},
    {"FileSearchWindow", "titleLabel", 551, "Title", S::AsIs, C},
    {"FileSearchWindow", "artistLabel", 552, "Artist", S::AsIs, C},
    {"FileSearchWindow", "copyrightLabel", 553, "Copyright", S::AsIs, C},
    {"FileSearchWindow", "albumLabel", 555, "Album", S::AsIs, C},
    {"FileSearchWindow", "descriptionLabel", 554, "Description", S::AsIs, C},
    {"FileSearchWindow", "genreLabel", 557, "Genre", S::AsIs, C},
    {"FileSearchWindow", "yearLabel", 558, "Year", S::AsIs, C},
    {"FileSearchWindow", "browseButton", 301, "&Browse", S::AsIs, C},
    {"FileSearchWindow", "searchButton", 451, "Search", S::AccessKey, C},
    {"FileSearchWindow", "searchForLabel", 452, "Files Named:", S::AsIs, C},
    {"FileSearchWindow", "lookInLabel", 453, "Look In:", S::AsIs, C},
    {"FileSearchWindow", "subfoldersCheck", 454, "Search In Subdirectories", S::AsIs, C},
    {"FileSearchWindow", "tagsCheck", 455, "Only files whose Tag contains :", S::AsIs, C},
    {"FileSearchWindow", "allResultsCheck", 115, "All/None", S::AsIs, C},
    {"FileSearchWindow", "addToPlaylistItem", 823, "Add to Playlist", S::AsIs, C},

    // Save-song window (its title names the kind of saving, set as it opens).
    {"SaveSongWindow", "menufile", 310, "&File", S::AsIs, C},
    {"SaveSongWindow", "fileclose", 316, "&Exit", S::AsIs, C},
    {"SaveSongWindow", "menurefr", 303, "&Refresh", S::AsIs, C},
    {"SaveSongWindow", "toolsMenu", 306, "&Tools", S::AsIs, C},
    {"SaveSongWindow", "goToItem", 307, "&Go To ..", S::AsIs, C},
    {"SaveSongWindow", "menuhelp", 350, "&Help", S::AsIs, C},
    {"SaveSongWindow", "helpTopicsItem", 351, "Help &Topics", S::AsIs, C},
    {"SaveSongWindow", "tooltipsItem", 352, "&Show Tooltips", S::AsIs, C},
    {"SaveSongWindow", "sitesMenu", 340, "&Sites", S::AsIs, C},
    {"SaveSongWindow", "homePageItem", 341, "&Home Page", S::AsIs, C},
    {"SaveSongWindow", "downloadsItem", 342, "&Free Downloads", S::AsIs, C},
    {"SaveSongWindow", "aboutItem", 353, "&About", S::AsIs, C},
    {"SaveSongWindow", "operationLabel", 360, "SAVING ...", S::AsIs, C},
    {"SaveSongWindow", "notepadButton", 804, "Notepad", S::AccessKey, C},
    {"SaveSongWindow", "cancelButton", 104, "&Cancel", S::AsIs, C},
    {"SaveSongWindow", "okButton", 105, "&OK", S::AsIs, C},
    {"SaveSongWindow", "nameGroup", 805, " Select SONG Name and Location ( MID files ) ", S::AsIs, C},
    {"SaveSongWindow", "fileInfoItem", 821, "File Info", S::AsIs, C},
    {"SaveSongWindow", "cutItem", 422, "Cut", S::AsIs, C},
    {"SaveSongWindow", "copyItem", 423, "Copy", S::AsIs, C},
    {"SaveSongWindow", "pasteItem", 424, "Paste", S::AsIs, C},
    {"SaveSongWindow", "deleteItem", 425, "Delete", S::AsIs, C},
    {"SaveSongWindow", "renameItem", 426, "Rename", S::AsIs, C},
};

}  // namespace

// Turns a caption into a window title. Titles know no access keys and would show the marker as a
// plain "&", so each marker is dropped and the character after it kept.
QString windowTitleText(const QString& text) {
  // A doubled marker shows once.
  QString out;
  // Dropping markers only shortens the text, so this one reservation is enough.
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Stepping past the marker means the next character is added without being tested itself:
    // "Open &Location" gives "Open Location", and in "Tag && Rename" the second "&" stays as text.
    // A "&" at the very end has nothing after it and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

namespace {
// Writes the property that shownCaption reads for the same type of control. An object of another
// type, such as a plain widget, is left as it is. Only labels pass through captionForControl,
// because menus, actions, group boxes and buttons turn "&&" into one ampersand themselves.
void setCaption(QObject* control, const QString& text) {
  if (auto* menu = qobject_cast<QMenu*>(control)) menu->setTitle(text);
  else if (auto* action = qobject_cast<QAction*>(control)) action->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(control)) box->setTitle(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(captionForControl(label, text));
}

// Actions need a branch of their own because a QAction is no QWidget, though both have a tooltip.
void setTooltip(QObject* control, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(control)) action->setToolTip(text);
  else if (auto* w = qobject_cast<QWidget*>(control)) w->setToolTip(text);
}

// The objects named `name` inside `o`, in the order findChild meets them, not looking into the
// windows `o` owns (a dialog made over the main window has rows of its own); its menus are its own.
void namedIn(const QObject* o, const QString& name, QList<QObject*>& out) {
  // All direct children are compared before any of them is entered, so a control directly inside
  // `o` is listed ahead of a namesake deeper down, and controlIn picks it. An owned window can
  // itself be listed here; it is only its contents that are left out below.
  for (QObject* c : o->children())
    if (c->objectName() == name) out << c;
  for (QObject* c : o->children()) {
    auto* w = qobject_cast<QWidget*>(c);
    // Qt counts a QMenu as a window because it is a popup. Without the exception, the actions and
    // submenus owned by menus would not be found and would keep their old texts.
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    namedIn(c, name, out);
  }
}

// A control named inside `root`, or the window itself for "" when `root` is the window.
QObject* controlIn(QWidget* root, const QString& name, bool rootIsWindow) {
  // The row for a window's title has an empty control name. In a mere part of a window it finds
  // nothing and is skipped, so the part is not given the window's title.
  if (name.isEmpty()) return rootIsWindow ? root : nullptr;
  QList<QObject*> found;
  namedIn(root, name, found);
  // With several controls of one name the table reaches just the first; captionControlsNamed lists
  // them all.
  return found.isEmpty() ? nullptr : found.first();
}

// Does the caption pass for a whole window and for a part of one. `window` is the name looked up
// in the table and need not be the object name of `root`: setCaptionsWithin passes a panel
// together with the name of the window whose rows it uses. Rows whose control is not inside `root`
// are skipped, so a panel takes just the rows for the controls it holds.
void applyCaptions(QWidget* root, const QString& window, const CaptionContext& ctx, bool rootIsWindow) {
  for (const CaptionRow& row : kRows) {
    // Window names are compared exactly, case included. The test of the part keeps out the tooltip
    // rows, which often name the same controls.
    if (row.part != C || window != QLatin1String(row.window)) continue;
    QObject* target = controlIn(root, QString::fromLatin1(row.control), rootIsWindow);
    if (!target) continue;
    // In a copying row `english` holds the object name of the source control, not a text. The
    // source's own row must have run already: compactPlaylistButton takes "PLAYLIST" from
    // playlistButton, and if its row stood first it would take the caption from before this pass.
    if (row.shape == S::CopyOf) {
      // The source is looked for inside `root` too. When it is not there, the target keeps the
      // caption it has.
      if (QObject* source = controlIn(root, QString::fromLatin1(row.english), rootIsWindow))
        setCaption(target, shownCaption(source));
      continue;
    }
    const QString text = captionText(row, ctx);
    // Only the title row can yield `root` itself, since the search by name starts at the children.
    // A title needs its markers taken out, while controls get theirs unchanged so that the access
    // keys work.
    if (target == root && rootIsWindow) root->setWindowTitle(windowTitleText(text));
    else setCaption(target, text);
  }
}

// Runs the tooltip rows as the function above runs the caption rows, with `on` deciding whether
// texts are set or cleared. Switching off erases the texts in the controls, so switching on again
// takes a full pass with a context to build them anew.
void applyTooltips(QWidget* root, const QString& window, const CaptionContext& ctx, bool on, bool rootIsWindow) {
  for (const CaptionRow& row : kRows) {
    if (row.part != T || window != QLatin1String(row.window)) continue;
    QObject* target = controlIn(root, QString::fromLatin1(row.control), rootIsWindow);
    if (!target) continue;
    switch (row.shape) {
      // This row sets the check mark of the menu item instead of a text, so that the item agrees
      // with `on` wherever the switch was made. In Qt, setChecked emits toggled when the state
      // changes, but not triggered; a handler connected to toggled must therefore cope with being
      // called from within this pass.
      case S::CheckedWhenOn:
        if (auto* action = qobject_cast<QAction*>(target)) action->setChecked(on);
        break;
      case S::CopyOf:
        // `on` needs no test here: the source's row comes earlier in the table, so with tooltips
        // off the source is already empty and the copy becomes empty as well.
        if (QObject* source = controlIn(root, QString::fromLatin1(row.english), rootIsWindow))
          setTooltip(target, shownTooltip(source));
        break;
      default:
        // An empty text makes Qt show no tooltip for a widget, and it also removes one left from
        // an earlier pass.
        setTooltip(target, on ? captionText(row, ctx) : QString());
    }
  }
}

// A row of either part is enough for a window to count as known.
bool inTable(const QString& window) {
  for (const CaptionRow& row : kRows)
    if (window == QLatin1String(row.window)) return true;
  return false;
}
}  // namespace

// Returns the table itself, not a copy. It is filled when this file's static objects are
// initialised, so static initialisers in other files must not rely on it.
const std::vector<CaptionRow>& captionRows() { return kRows; }

// Returns copies of the rows in table order, so a copying row still comes after its source. A
// window without such rows gives an empty list.
std::vector<CaptionRow> captionRowsOf(const QString& window, CaptionPart part) {
  std::vector<CaptionRow> out;
  for (const CaptionRow& row : kRows)
    if (row.part == part && window == QLatin1String(row.window)) out.push_back(row);
  return out;
}

// Serves callers that have a lookup and nothing else. The remaining fields keep the defaults of
// CaptionContext, and rows showing the version, the home page or the lyrics state are built from
// those.
CaptionContext captionContextOf(MessageLookup msg) {
  CaptionContext ctx;
  ctx.msg = std::move(msg);
  return ctx;
}

// Builds a row's text in two steps: the message is looked up by its number, with the English text
// as default, and the shape then adds blanks, a marker, capitals or program data. It touches no
// control, so a row's text can be had without a window. The table's strings are read as Latin-1,
// so a UTF-8 character outside ASCII in a row would come out as several wrong ones.
QString captionText(const CaptionRow& row, const CaptionContext& ctx) {
  const QString english = QString::fromLatin1(row.english);
  // Leaves before lookup and shaping, so the run of blanks in "Vol   80" reaches the label as
  // written, whatever the language.
  if (row.shape == S::Fixed) return english;
  // Neither shape has a text of its own: a copying row's `english` is a control name that must not
  // be shown, and the other shape only drives a check mark.
  if (row.shape == S::CopyOf || row.shape == S::CheckedWhenOn) return QString();
  // Without a lookup the text is what a lookup in no message file gives: the English default.
  const QString t = row.number == 0 ? english : ctx.msg ? ctx.msg(row.number, english) : ini::shapeDefault(english);
  const QString name = QString::fromLatin1(kProgramName);
  switch (row.shape) {
    // Capitals are made after the lookup, so messages can be stored in normal case: "Play All"
    // becomes "PLAY ALL". The result can be longer than the message, as "ß" becomes "SS".
    case S::Upper: return t.toUpper();
    // Puts the access key on the first letter of whatever the lookup gave: "Next" becomes "&Next",
    // which answers to Alt+N.
    case S::AccessKey: return QLatin1Char('&') + t;
    case S::BlankBefore: return QLatin1Char(' ') + t;
    // "Play" becomes " Play ", which keeps the words off the edges of the tooltip.
    case S::BlankAround: return QLatin1Char(' ') + t + QLatin1Char(' ');
    // "INFO" is the same in every language; only the lyrics wording comes from the message.
    case S::LyricsButton: return ctx.lyricsButtonShowsInfo ? QStringLiteral("INFO") : t.toUpper();
    // With the English text this gives " About Quavermoor".
    case S::AboutTitle: return QLatin1Char(' ') + t + QLatin1Char(' ') + name;
    case S::VersionLine:
      // Both numbers are written without padding, so major 3 and minor 10 give "Version 3.10", and
      // minor 1 gives "Version 3.1".
      return t + QLatin1Char(' ') + QString::number(ctx.versionMajor) + QLatin1Char('.') +
             QString::number(ctx.versionMinor);
    // Closes the parenthesis that the message opens with "(e.g.:", so a translation has to open
    // one and leave it open.
    case S::AddressLabel: return t + QLatin1Char(' ') + ctx.homeUrl + QLatin1Char(')');
    // With the English text this gives " Quavermoor   Web Site ", the name first and three blanks
    // between.
    case S::SiteTooltip: return QLatin1Char(' ') + name + QStringLiteral("   ") + t + QLatin1Char(' ');
    // Differs from the site tooltip by having no blank at the end: " Quavermoor   NOTEPAD".
    case S::ProgramTitle: return QLatin1Char(' ') + name + QStringLiteral("   ") + t;
    // Takes in AsIs, where the message is shown just as the lookup gave it.
    default: return t;
  }
}

// Finds a control by the same rule as the caption passes, so a caller gets the very object the
// table writes to. An empty name gives the window, and an unknown one gives null.
QObject* captionControl(QWidget* window, const QString& name) { return controlIn(window, name, true); }

// Here an empty name does not stand for the window: it is compared like any other and matches the
// objects that have no name.
QList<QObject*> captionControlsNamed(QWidget* window, const QString& name) {
  QList<QObject*> found;
  namedIn(window, name, found);
  return found;
}

// Reads back what setCaption wrote, and is what copying rows take their text from. The text comes
// with its access-key markers, except for a window title, where they were removed. Null gives an
// empty text.
QString shownCaption(const QObject* control) {
  if (auto* menu = qobject_cast<const QMenu*>(control)) return menu->title();
  if (auto* action = qobject_cast<const QAction*>(control)) return action->text();
  if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  // Must stay the last of the tests: menus, group boxes, buttons and labels are widgets too and
  // would otherwise answer with their window title.
  if (auto* w = qobject_cast<const QWidget*>(control)) return w->windowTitle();
  return QString();
}

// The counterpart of setTooltip. It returns an empty text for null and for objects that are
// neither action nor widget.
QString shownTooltip(const QObject* control) {
  if (auto* action = qobject_cast<const QAction*>(control)) return action->toolTip();
  if (auto* w = qobject_cast<const QWidget*>(control)) return w->toolTip();
  return QString();
}

// Gives the text to store in a control so that it shows as the table means it. Code that compares
// or measures a label's text should pass it through here first, or "&&" will not match what the
// label holds.
QString captionForControl(const QObject* control, const QString& text) {
  auto* label = qobject_cast<const QLabel*>(control);
  // A QLabel treats "&" as a marker only while it has a buddy; without one it draws every "&" it
  // holds. A buddy must therefore be set before the captions are applied, or the doubled marker is
  // reduced too early.
  if (!label || label->buddy()) return text;
  QString t = text;
  // "Tag && Rename" is stored as "Tag & Rename". A single "&" stays and is drawn.
  return t.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The window's object name selects its rows, so it must be set before this call and match the
// table exactly.
void applyCaptions(QWidget* window, const CaptionContext& ctx) {
  // A window unknown to the table is left alone altogether and does not get the event below
  // either.
  if (!window || !inTable(window->objectName())) return;
  applyCaptions(window, window->objectName(), ctx, true);
  // Sent once all captions are in place, so the window's handler already sees the new texts, for
  // instance to fit them to their controls.
  QEvent changed(QEvent::LanguageChange);
  // sendEvent runs the handler before it returns, which is why an event on the stack is enough.
  // The handler may destroy the window, so nothing here touches `window` afterwards.
  QCoreApplication::sendEvent(window, &changed);
}

void applyTooltips(QWidget* window, const CaptionContext& ctx, bool on) {
  if (!window) return;
  // No check for an unknown window is needed: its name matches no row, and only the repaint
  // request below remains. Unlike the caption pass, this one sends no language event.
  applyTooltips(window, window->objectName(), ctx, on, true);
  window->update();
}

// Captions a panel with the rows of another window, for instance one that is built after its
// window was captioned. The panel's own object name plays no role, its title is not set, and no
// language event is sent, so the caller must do any fitting itself.
void setCaptionsWithin(QWidget* part, const QString& tableWindow, const CaptionContext& ctx) {
  if (part) applyCaptions(part, tableWindow, ctx, false);
}

// Does the same for a panel's tooltips. It requests no repaint.
void setTooltipsWithin(QWidget* part, const QString& tableWindow, const CaptionContext& ctx, bool on) {
  if (part) applyTooltips(part, tableWindow, ctx, on, false);
}

void recaptionWindows(const QList<QWidget*>& windows, const CaptionContext& ctx, bool tooltipsOn) {
  // Guarded: a window's own handling of the change may close another one.
  QList<QPointer<QWidget>> alive;
  // The whole list is wrapped before the first event goes out, because a handler can destroy a
  // window that comes later in the list, and a plain pointer to it would then dangle.
  for (QWidget* w : windows) alive << QPointer<QWidget>(w);
  for (const QPointer<QWidget>& w : alive) {
    // A QPointer becomes null when its object is destroyed, not when a window is merely closed, so
    // closed windows that still exist are given the new language as well.
    if (!w) continue;
    applyCaptions(w, ctx);
    // Tested again because the language event sent in the line above may have destroyed this very
    // window.
    if (w) applyTooltips(w, ctx, tooltipsOn);
  }
}

// Switches tooltips without renewing captions. Null entries are skipped, and all others must point
// to living windows.
void setTooltipsEverywhere(const QList<QWidget*>& windows, const CaptionContext& ctx, bool on) {
  for (QWidget* w : windows)
    if (w) applyTooltips(w, ctx, on);
}

// Makes the lookup that a CaptionContext carries: a function from message number and English
// default to the text in one language of one message file.
MessageLookup messageFileLookup(const QString& messageFile, const QString& langCode) {
  // The section is settled here, once. A lookup stays with its language, so a change of language
  // needs a new lookup and a new context.
  const QString section = msgSectionFor(langCode);
  // Both strings are captured by value, so the lookup stays valid after the caller's arguments are
  // gone and can be copied freely.
  return [messageFile, section](int number, const QString& english) {
    // The number in decimal digits is the key, so message 370 is read from key "370", with the
    // English text handed over as the default.
    return readIniString(section, QString::number(number), english, messageFile);
  };
}
