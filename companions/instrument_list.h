#pragma once
// The drop-down list of the 128 instrument names, as the keyboard window and the instrument
// picker show it: a plain list under the box (not a menu over it), wide enough for every name.
class QComboBox;

void fillInstrumentNames(QComboBox* list);
