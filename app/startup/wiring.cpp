// Where the windows and back ends of the other parts join the start-up and the main window. Each
// part sets its slots here; a slot left empty skips its step.
#include "app/startup/startup.h"

void Wire_Startup_Hooks(Techmod2& /*tm*/, StartupHooks& /*hooks*/) {}
