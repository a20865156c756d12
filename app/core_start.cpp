#include "app/core_start.h"

#include "app/settings_save_notice.h"

#include <QFile>

#include "app/core_paths.h"
#include "app/help.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"

void Init_Core(Techmod2& tm) {
  Set_App_Dir(tm, Resolve_App_Dir());
  tm.LangCode = Read_Language(tm);
  if (tm.LangCode.isEmpty()) Choose_Language(tm);
  Build_Language_Paths(tm);
  Build_Web_Addresses(tm);
}

void Read_Start_Values(Techmod2& tm) {
  Read_Remembered_Folders(tm);
  Apply_Stored_Switches(tm);
}

void End_Core(Techmod2& tm, SettingsSaveNotice* notice) {
  Close_Help_Window();
  if (!tm.HelpIndex.isEmpty() && QFile::exists(tm.HelpIndex)) {
    QFile::setPermissions(tm.HelpIndex, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(tm.HelpIndex);
  }
  Flush_Settings(tm, notice);
}
