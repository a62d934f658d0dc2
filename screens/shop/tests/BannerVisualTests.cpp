// A summon banner over the player's user record: padding the progress
// lists, recording a new period (with and without resetting the progress),
// the progress texts, a banner without reward, the fades ending with the
// banner's input switched to match, and the time-left text once a second.
#include "screens/shop/tests/ShopFixture.h"

#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/shop/summon/ui/BannerVisual.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Drives one BannerVisual, wired by hand to a small object tree, against the user record and craft
// data of the shop fixture. The tests call SetBannerData with a banner id and a shown flag, then
// read the outcome from the banner's fields, the user's progress lists, the save request count or
// the canvas group. The reward lists and UI references have to be in place before that call, since
// it uses both. What takes time, the fade and the time-left text, moves on only when engine frames
// are stepped.
class BannerVisualTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        design = manager->CraftManager();
        design->NextIndexInXDays = 7;
        auto xp = std::make_shared<XpDrop>();
        xp->Amount = 100;
        // Banner 1 gets a single reward at 40 points, which is the 40 in the "10/40" text and the
        // divisor of the fill.
        design->SummonBannerDropListByBannerIds[1] = {{xp, 40}};
        auto* root = engine::GameObject::Create("Banner");
        banner = root->AddComponent<BannerVisual>();
        group = root->AddComponent<engine::ui::CanvasGroup>();
        banner->CanvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
        // The content is a child object, so switching it off leaves the banner's own object
        // active.
        banner->BannerRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Content", root->transform()));
        const auto label = [root](const char* name) {
            return engine::Ref<engine::ui::TextLabel>(
                engine::GameObject::Create(name, root->transform())->AddComponent<engine::ui::Text>());
        };
        banner->BannerValueText = label("Value");
        banner->BannerTimeLeftText = label("TimeLeft");
        banner->BannerValueFillImage = engine::Ref<engine::ui::Image>(
            engine::GameObject::Create("Fill", root->transform())->AddComponent<engine::ui::Image>());
    }

    std::shared_ptr<CraftManagerData> design;
    BannerVisual* banner = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
};

TEST_F(BannerVisualTest, ANewPeriodIsRecordedAndTheProgressShownOrReset)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        design->SummonBannerResetProgressionOnChange = reset;
        user->SummonBannerIndex = std::vector<std::int32_t>{0};  // short lists are padded
        // An absent list has to be created as well as padded: banner id 1 needs index 1, hence two
        // entries.
        user->SummonBannerOffsetIndex.reset();
        user->SummonBannerCurrentValue = std::vector<std::int32_t>{0, 10};
        userTable->IsDirty = false;
        // Requests add up over both passes, so each pass compares with its own starting count.
        const int saves = Save().SaveRequestCount();
        banner->SetBannerData(1, true);
        ASSERT_TRUE(banner->BannerReward.has_value());
        EXPECT_EQ(banner->BannerReward->Value, 40);
        ASSERT_EQ(user->SummonBannerIndex->size(), 2u);
        EXPECT_EQ(user->SummonBannerOffsetIndex->size(), 2u);
        EXPECT_EQ((*user->SummonBannerIndex)[1], banner->BannerWeekIndex());
        // The stored 10 points survive without a reset, giving "10/40" and a fill of 0.25; with
        // one, both fall to zero.
        const int progress = reset ? 0 : 10;
        EXPECT_EQ((*user->SummonBannerCurrentValue)[1], progress);
        EXPECT_EQ(banner->BannerValueText->text(), fmt::format("{}/40", progress));
        EXPECT_FLOAT_EQ(banner->BannerValueFillImage->fillAmount(), progress / 40.0f);
        EXPECT_TRUE(userTable->IsDirty);
        EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
        EXPECT_TRUE(banner->BannerRoot->activeSelf());
        EXPECT_TRUE(banner->DoUpdateBanner);

        // The same period again stores nothing.
        userTable->IsDirty = false;
        banner->SetBannerData(1, true);
        EXPECT_FALSE(userTable->IsDirty);
        EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
        // Hiding the banner makes the next pass start from a hidden one again.
        banner->SetBannerData(1, false);
    }
}

TEST_F(BannerVisualTest, ABannerWithoutRewardHidesItsContentAndStoresNothing)
{
    for (const std::int32_t days : {7, 0}) {
        SCOPED_TRACE(days);
        design->NextIndexInXDays = days;
        userTable->IsDirty = false;
        banner->SetBannerData(days == 7 ? 3 : 1, false);  // no list for banner 3; no period at all
        EXPECT_FALSE(banner->BannerReward.has_value());
        EXPECT_FALSE(banner->BannerRoot->activeSelf());
        EXPECT_FALSE(banner->DoUpdateBanner);
        EXPECT_FALSE(userTable->IsDirty);
    }
}

TEST_F(BannerVisualTest, AShownBannerEndsInteractableAndAHiddenOneDoesNot)
{
    // Both switches start off, so finding them on later shows that the fade's end set them.
    group->interactable = false;
    group->blocksRaycasts = false;
    banner->SetBannerData(1, true);
    EXPECT_TRUE(banner->Visible);
    // At 60 frames a second, 70 frames are about 1.17 seconds.
    engine.StepFrames(70);  // past the one-second fade
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    banner->SetBannerData(1, true);  // no second fade for the same state
    banner->SetBannerData(1, false);
    engine.StepFrames(70);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(banner->Visible);
}

TEST_F(BannerVisualTest, TheTimeLeftCountsDownAboutOnceASecond)
{
    banner->SetBannerData(1, true);
    ASSERT_TRUE(banner->BannerResetDate.has_value());
    const std::string first = banner->BannerTimeLeftText->text();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, "0sec");
    // The clock jumps five minutes without a frame, so any refresh from here on must change the
    // text. It stays the same after 30 frames (0.5 s) and has changed after 70 (about 1.17 s).
    SetServerTime(::VelkoTime::CurrentServerTime().AddMinutes(5));
    engine.StepFrames(30);
    EXPECT_EQ(banner->BannerTimeLeftText->text(), first);  // not yet a second
    engine.StepFrames(40);
    EXPECT_NE(banner->BannerTimeLeftText->text(), first);
}

}  // namespace
}  // namespace Valdrenn::testing
