/*
 * Checks that a stored text that is no number, or a key never saved, yields the default passed by
 * the caller.
 */
#include <gtest/gtest.h>

#include "app/services.h"
#include "fakes/fakes.h"

TEST(Services, NonNumericStoredValuesFallBackToDefaults) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.saveSetting("UserDef", "SWPLAY", "garbage");
  // -1 is a number other than zero, so it reads as on although the default given is false.
  services.saveSetting("UserDef", "SWTOP", "-1");
  services.saveSetting("UserDef", "Volume", "8x");
  EXPECT_TRUE(services.getSwitch("UserDef", "SWPLAY", true));
  EXPECT_TRUE(services.getSwitch("UserDef", "SWTOP", false));
  EXPECT_FALSE(services.getSwitch("UserDef", "SWKEY", false));
  EXPECT_EQ(services.getNumber("UserDef", "Volume", 80), 80);
}
