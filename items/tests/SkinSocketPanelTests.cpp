// The skin socket panel: level stars, the experience of the next level and
// the socket lines of its tooltip.

#include "app/gamedata/GameDataRecords.h"
#include "items/tests/ItemsTestSupport.h"
#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

const std::string F = SkinSocketPanel::FilledStar;
const std::string E = SkinSocketPanel::EmptyStar;

// Adds an experience curve and a skin with three red sockets to the live item data, so that a
// panel can work out level, stars and socket lines from a record.
class SkinSocketPanels : public LiveItemData {
protected:
    void SetUp() override
    {
        // The base has to run first, as the manager used below comes from it.
        LiveItemData::SetUp();
        // 100 experience per level, five levels.
        curve = std::make_shared<AnimationCurve>();
        // Both keys hold 100, so the curve is flat, and the last key at 5 sets the number of
        // levels. 250 experience therefore pays for two levels and leaves 50.
        curve->keys = {Keyframe{0, 100, 0, 0}, Keyframe{5, 100, 0, 0}};
        // The lambda reads the member at call time through this, so the hook may only be used
        // while the fixture is alive.
        hooks.SkinExperienceCurve = [this] { return curve; };
        scoped.emplace(hooks);
        auto shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = 1;
        // The sockets are null because only their number counts here: three sockets limit the red
        // level to 3, below the curve's five.
        skin->SkinSocketsByAttribute[UnitAttributeType::Red] = {nullptr, nullptr, nullptr};
        // An empty skin fills position 0, so the prepared one sits at position 1, in line with its
        // SkinIndex and the SkinId of Record.
        shop->SkinObjects = {std::make_shared<SkinData>(), skin};
    }

    // Builds a panel with the parts the tests touch already linked. A new one per case keeps text
    // and visibility of one case out of the next, which matters as tooltip lines add up.
    SkinSocketPanel* NewPanel()
    {
        auto* root = engine::GameObject::Create("SkinSocketPanel");
        auto* panel = root->AddComponent<SkinSocketPanel>();
        const auto label = [root](const char* name) {
            return engine::Ref<engine::ui::TextLabel>(
                engine::GameObject::Create(name, root->transform())->AddComponent<engine::ui::MeshText>());
        };
        panel->StarText = label("Stars");
        panel->ToolTipText = label("ToolTip");
        panel->ExpRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Exp", root->transform()));
        // The text is a child of ExpRoot, so hiding that group hides the number too.
        panel->ExpText = engine::Ref<engine::ui::TextLabel>(
            engine::GameObject::Create("ExpText", panel->ExpRoot->transform())->AddComponent<engine::ui::MeshText>());
        panel->TryUpgradeButton = engine::Ref<engine::ui::Button>(
            engine::GameObject::Create("Upgrade", root->transform())->AddComponent<engine::ui::Button>());
        return panel;
    }
    // A record for the prepared skin with Red selected; only the experience varies, and with it
    // the level: 50 gives 0, 250 gives 2, 300 gives 3.
    static UserSkinData Record(std::int32_t experience)
    {
        UserSkinData record;
        record.SkinId = 1;
        record.SelectedAttribute = UnitAttributeType::Red;
        record.SkinExperience = experience;
        return record;
    }

    std::shared_ptr<AnimationCurve> curve;
    PlayerDataHooks hooks;
    // Declared last and so destroyed first: the hooks are withdrawn before the curve they hand out
    // is released.
    std::optional<ScopedPlayerDataHooks> scoped;
};

TEST_F(SkinSocketPanels, StarsShowTheLevelAndTheNextLevelsExperienceWhileItCanRise)
{
    // The row has five stars, after the curve, while the experience group follows the sockets: at
    // 300 the level is 3 of 3 sockets and the group disappears, although two stars are still
    // empty.
    struct Case {
        const char* what;
        std::int32_t experience;
        std::string stars;
        bool expShown;
    } const cases[] = {
        {"level 2 of 5", 250, F + F + E + E + E, true},
        {"level 0", 50, E + E + E + E + E, true},
        {"level 3 reaches the skin's three sockets", 300, F + F + F + E + E, false},
    };
    for (const Case& c : cases) {
        SkinSocketPanel* panel = NewPanel();
        panel->SetDataMain(Record(c.experience), UnitAttributeType::Red);
        EXPECT_EQ(panel->StarText->text(), "<color=yellow>" + c.stars + "</color>") << c.what;
        EXPECT_EQ(panel->ExpRoot->activeSelf(), c.expShown) << c.what;
        EXPECT_FALSE(panel->TryUpgradeButton->gameObject()->activeSelf());
        if (c.expShown) {
            // The text shows the full price of the next level. At 250 experience it is still 100,
            // not the 50 that are left to gain.
            EXPECT_EQ(panel->ExpText->text(), "100") << c.what;
        }
    }
    SkinSocketPanel* green = NewPanel();
    // The record has enough experience for level 2, but it belongs to Red, so Green shows five
    // empty stars.
    green->SetDataMain(Record(250), UnitAttributeType::Green);
    EXPECT_EQ(green->StarText->text(), "<color=yellow>" + E + E + E + E + E + "</color>")
        << "an attribute other than the selected one is at level 0";
    EXPECT_FALSE(green->ExpRoot->activeSelf()) << "the skin has no green sockets";

    SkinSocketPanel* none = NewPanel();
    // A marker text, so that a panel which rewrites the stars without a record would be noticed.
    none->StarText->SetText("old");
    none->SetDataMain(std::nullopt, UnitAttributeType::Red);
    EXPECT_TRUE(none->ExpRoot->activeSelf());
    EXPECT_EQ(none->StarText->text(), "old") << "no record: only the groups are switched";
}

TEST_F(SkinSocketPanels, SocketLinesAccumulateWithAFilledStarUpToTheLevel)
{
    SkinSocketPanel* panel = NewPanel();
    const std::optional<UserSkinData> record = Record(250);  // level 2
    // Each call appends one line for socket i, so the calls must run in socket order. At level 2
    // the sockets 0 and 1 get a filled star and socket 2 an empty one.
    for (std::int32_t i = 0; i < 3; ++i) panel->SetDataSub(record, UnitAttributeType::Red, i, nullptr);
    // The expected line has nothing between the colour tag and its end, because a null socket has
    // an empty description.
    const auto line = [](const std::string& star, const char* colour) {
        return "<size=42><color=yellow>" + star + "</color></size> " + colour + "</color>";
    };
    EXPECT_EQ(panel->ToolTipText->text(), line(F, "<color=white>") + "\n" + line(F, "<color=white>") + "\n" +
                                              line(E, "<color=#6F6F6F>"));
    SkinSocketPanel* unowned = NewPanel();
    // Has to be set before SetDataSub, which writes the size into the line as it appends it.
    unowned->StarSize = 30;
    unowned->SetDataSub(std::nullopt, UnitAttributeType::Red, 0, nullptr);
    EXPECT_EQ(unowned->ToolTipText->text(), "<size=30><color=yellow>" + E + "</color></size> <color=#6F6F6F></color>");
    EXPECT_EQ(SkinSocketPanel::GetRuntimeDescription(nullptr), "");
}

}  // namespace
}  // namespace Valdrenn::testing
