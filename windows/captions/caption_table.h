#pragma once
// The texts of every window in the current language: one table of caption and tooltip rows, and
// the procedures that apply a window's rows to its live widgets by object name. A window is found
// in the table by its own object name ("MainWindow", "PlaylistWindow", ...); each new window only adds its
// rows to the table in caption_table.cpp.
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QObject;
class QWidget;

// The text of message `number` in the current language, else `english`.
using MessageLookup = std::function<QString(int number, const QString& english)>;

// How a row's looked-up text is shown.
enum class CaptionShape {
  AsIs,
  Upper,          // in capitals, in either language
  AccessKey,      // preceded by "&"
  BlankBefore,    // one blank before
  BlankAround,    // one blank before and one after
  Fixed,          // `english` is the text itself, the same in every language
  CopyOf,         // `english` names the control of the same window whose text is copied
  LyricsButton,   // in capitals, or "INFO" where the lyrics button only offers media information
  AboutTitle,     // one blank, the text, one blank, the program name
  VersionLine,    // the text, one blank, the program's major and minor version joined by "."
  AddressLabel,   // the text, one blank, the home page address, ")"
  SiteTooltip,    // one blank, the program name, three blanks, the text, one blank
  ProgramTitle,   // one blank, the program name, three blanks, the text
  CheckedWhenOn,  // tooltip rows only: the menu item is checked while tooltips are on
};

enum class CaptionPart { Caption, Tooltip };

struct CaptionRow {
  const char* window;   // the window's object name
  const char* control;  // the control's object name; "" for the window's own caption
  int number;           // message number; 0 when the text is not looked up
  const char* english;  // the built-in English text (or the fixed text, or the copied control)
  CaptionShape shape;
  CaptionPart part;
};

// What the texts depend on besides the table.
struct CaptionContext {
  MessageLookup msg;
  QString homeUrl;
  int versionMajor = 0;
  int versionMinor = 0;
  // No MIDI device, or a file loaded that is no MIDI song: the lyrics button reads "INFO".
  bool lyricsButtonShowsInfo = false;
};

// The context of a window that only looks its texts up.
CaptionContext captionContextOf(MessageLookup msg);

// Every row, in table order.
const std::vector<CaptionRow>& captionRows();
// The rows of one window and part, in table order (empty for a window not in the table).
std::vector<CaptionRow> captionRowsOf(const QString& window, CaptionPart part);

// The text a row gives its control (for a tooltip row: its text in the on state). A CopyOf row
// gives an empty text: its text is the copied control's.
QString captionText(const CaptionRow& row, const CaptionContext& ctx);
// The control a row names inside `window` (the window itself for ""); nullptr when there is none.
// The windows `window` owns (a dialog made over it) are not looked into; its menus are.
QObject* captionControl(QWidget* window, const QString& name);
// Every object of that name there, by the same rule (a row must name exactly one).
QList<QObject*> captionControlsNamed(QWidget* window, const QString& name);
// What a control shows as its caption: a window's title, a button's, label's, check box's or menu
// item's text, a frame's or submenu's title.
QString shownCaption(const QObject* control);
QString shownTooltip(const QObject* control);
// `text` as `control` shows it: a label that is nobody's buddy shows "&&" as it stands, so a
// label gets a single "&" where the text has two.
QString captionForControl(const QObject* control, const QString& text);
// `text` as a title bar shows it: a title offers no access keys, so the markers are dropped.
QString windowTitleText(const QString& text);

// Sets the captions of the window in the table under its object name; a window not in the table is
// left unchanged. Afterwards the window gets a LanguageChange event, so that a window that fits
// its texts to its controls can do so.
void applyCaptions(QWidget* window, const CaptionContext& ctx);
// On: every tooltip row of the window; off: each of those controls gets the empty tooltip. The
// window is redrawn in both cases, whatever its name.
void applyTooltips(QWidget* window, const CaptionContext& ctx, bool on);
// The rows of table window `tableWindow` whose controls lie inside `part` (a piece of that window
// built on its own); rows naming other controls are skipped.
void setCaptionsWithin(QWidget* part, const QString& tableWindow, const CaptionContext& ctx);
void setTooltipsWithin(QWidget* part, const QString& tableWindow, const CaptionContext& ctx, bool on);

// The language switch: every loaded window takes its captions, and its tooltips as `tooltipsOn`
// says. Windows that are gone (null) are skipped.
void recaptionWindows(const QList<QWidget*>& windows, const CaptionContext& ctx, bool tooltipsOn);
// The Show Tooltips switch of a window that acts on every loaded window.
void setTooltipsEverywhere(const QList<QWidget*>& windows, const CaptionContext& ctx, bool on);

// A lookup in a message file, for the language `langCode` ("EN", "IT").
MessageLookup messageFileLookup(const QString& messageFile, const QString& langCode);
