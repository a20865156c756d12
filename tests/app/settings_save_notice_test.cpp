#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/file_messages.h"
#include "app/settings_save_notice.h"
#include "app/techmod2.h"
#include "support/test_env.h"

namespace {
class FailingStore : public MemorySettingsStore {
 public:
  SettingsSaveResult flush() override { return SettingsSaveResult::Failed; }
};
}  // namespace

TEST(SettingsSaveNotice, AFailedSaveIsToldOnceInTheCurrentLanguage) {
  Techmod2 tm;
  tm.settings = std::make_unique<FailingStore>();
  auto* boxes = qvtest::installFake<FakeMessageBoxes>(tm.messageBoxes);
  Set_App_Dir(tm, Resolve_App_Dir());
  tm.LangCode = "IT";
  Build_Language_Paths(tm);
  SettingsSaveNotice notice;
  EXPECT_EQ(notice.flushAndTell(tm), SettingsSaveResult::Failed);
  EXPECT_EQ(notice.flushAndTell(tm), SettingsSaveResult::Failed);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_TRUE(boxes->shown[0].text.startsWith("Non è stato possibile salvare le impostazioni"));
  EXPECT_EQ(boxes->shown[0].buttons, MsgButtons::Ok);
  // A save that works says nothing.
  Techmod2 ok;
  ok.settings = std::make_unique<MemorySettingsStore>();
  auto* quiet = qvtest::installFake<FakeMessageBoxes>(ok.messageBoxes);
  SettingsSaveNotice second;
  EXPECT_EQ(second.flushAndTell(ok), SettingsSaveResult::Saved);
  EXPECT_TRUE(quiet->shown.empty());
}
