#pragma once
class MidiPorts;

// Opens the keyboard's ports again after a load or a start. When the keyboard shares the device
// of a song that sounds, the device is not reset on the way: that would cut the song's notes.
void openKeyboardPortsBesideSong(MidiPorts& ports);
