/*
 * Checks that GetSwitch and GetNumber return the caller's default for a missing key or text that
 * is not wholly a number: "8x" gives 80, not 8.
 */
#include <gtest/gtest.h>

#include "app/techmod2.h"
#include "fakes/fakes.h"

TEST(Techmod2, NonNumericStoredValuesFallBackToDefaults) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  tm.SaveSetting("UserDef", "SWPLAY", "garbage");
  tm.SaveSetting("UserDef", "SWTOP", "-1");
  tm.SaveSetting("UserDef", "Volume", "8x");
  EXPECT_TRUE(tm.GetSwitch("UserDef", "SWPLAY", true));
  EXPECT_TRUE(tm.GetSwitch("UserDef", "SWTOP", false));
  EXPECT_FALSE(tm.GetSwitch("UserDef", "SWKEY", false));
  EXPECT_EQ(tm.GetNumber("UserDef", "Volume", 80), 80);
}
