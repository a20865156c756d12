/*
 * Checks that one notice object shows a failed settings save once, while still returning the
 * failure to its caller on a repeated call. A store whose flush fails drives the first half, and a
 * plain memory store shows that success stays silent.
 */
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/file_messages.h"
#include "app/services.h"
#include "app/settings_save_notice.h"
#include "support/test_env.h"

namespace {
class FailingStore : public MemorySettingsStore {
 public:
  // Only the flush fails; saving and reading values still work as in the memory store.
  SettingsSaveResult flush() override { return SettingsSaveResult::Failed; }
};
}  // namespace

TEST(SettingsSaveNotice, AFailedSaveIsToldOnceInTheCurrentLanguage) {
  Services services;
  services.setSettingsStore(std::make_unique<FailingStore>());
  auto* boxes = qvtest::installFake<FakeMessageBoxes>(services, &Services::setMessageBoxes);
  setAppDir(services, resolveAppDir());
  services.setLanguage("IT");
  // Built after the folder and the language are set, so that the message is found in Italian.
  buildLanguagePaths(services);
  SettingsSaveNotice notice;
  EXPECT_EQ(notice.flushAndTell(services), SettingsSaveResult::Failed);
  EXPECT_EQ(notice.flushAndTell(services), SettingsSaveResult::Failed);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_TRUE(boxes->shown[0].text.startsWith("Non è stato possibile salvare le impostazioni"));
  EXPECT_EQ(boxes->shown[0].buttons, MsgButtons::Ok);
  // A save that works says nothing.
  Services ok;
  ok.setSettingsStore(std::make_unique<MemorySettingsStore>());
  auto* quiet = qvtest::installFake<FakeMessageBoxes>(ok, &Services::setMessageBoxes);
  // A fresh notice, so its silence cannot come from the message already shown above.
  SettingsSaveNotice second;
  EXPECT_EQ(second.flushAndTell(ok), SettingsSaveResult::Saved);
  EXPECT_TRUE(quiet->shown.empty());
}
