#pragma once
// Where a window opens: centred over the window it belongs to, wholly on the screen.
class QWidget;

// Centres `window` over its parent window (over the screen without one).
void centreWindow(QWidget* window);
// Centres `form` over `over`, then moves it back inside the screen; a minimised or maximised
// form is left alone.
void centreWindow(QWidget* form, QWidget* over);
