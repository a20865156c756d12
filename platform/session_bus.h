#pragma once
// The desktop's session bus, when there is one, is named by DBUS_SESSION_BUS_ADDRESS or listens at
// $XDG_RUNTIME_DIR/bus. With neither, the D-Bus library starts a helper of its own the first time
// the bus is asked for ("dbus-launch --autolaunch", which leaves a bus daemon behind for the
// display), and the toolkit's accessibility bridge asks for it as the first window is built: a
// start without a bus would start one every time. Where there is none, the address is set to the
// standard place, where nothing listens: the bridge finds no bus and nothing is started.
// Called before the application object exists. True when it set the address.
bool pointAtTheAbsentSessionBus();
