// The core's presenters: the popup notices, the menu manager's sprites and
// the player record. Each is installed at start-up by the folder that
// answers it; its default (nothing installed) never reports success.
#include "app/MenuSprites.h"
#include "app/PlayerRecord.h"
#include "app/PopupNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn {
namespace {

TEST(PresenterTest, EveryPresenterIsInstalledWhereItsAnswerIsLinked)
{
    EXPECT_NE(VelkoCore::Seam<IPopupNotices>::Installed(), nullptr);
    EXPECT_NE(VelkoCore::Seam<IMenuSprites>::Installed(), nullptr);
    EXPECT_NE(VelkoCore::Seam<IPlayerRecord>::Installed(), nullptr);
}

TEST(PresenterTest, WithoutPopupScreensAQuestionTakesItsNoPathAndANoticeItsOnlyOne)
{
    IPopupNotices none;
    std::vector<std::string> ran;
    none.ShowYesNo("t", "d", "Yes", "No", [&] { ran.push_back("yes"); }, [&] { ran.push_back("no"); });
    none.ShowOk("t", "d", "Ok", [&] { ran.push_back("ok"); });
    none.ShowYesNo("t", "d", "Yes", "No");  // no actions: nothing to run
    EXPECT_EQ(ran, (std::vector<std::string>{"no", "ok"}));
}

TEST(PresenterTest, WithoutMenuScreensEverySpriteIsNone)
{
    IMenuSprites none;
    for (MenuSprite sprite : {MenuSprite::XpDrop, MenuSprite::SubscriptionDeluxe, MenuSprite::EmptyRuneSlot}) {
        EXPECT_FALSE(none.Sprite(sprite).RuntimeKeyIsValid());
    }
}

TEST(PresenterTest, WithoutPlayerDataThereIsNoRecordAndDataNeverLoads)
{
    IPlayerRecord none;
    EXPECT_EQ(none.UserRecord(), nullptr);
    bool ran = false;
    none.InvokeOnDataLoaded([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(none.AddUserSaveListener([&] { ran = true; }));
    none.StoreUserRecord();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace Valdrenn
