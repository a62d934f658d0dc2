/*
 * Checks how a tooltip's text and style reach its panel. The simple tooltip holds the raw texts
 * and hands them, with its style, to the controller on the same object when UpdateTooltip is
 * called. The controller replaces the style's tags with rich text markup, colours the panel and
 * fits its height to the labels. MakePanel has to build the whole object before switching it on,
 * because the controller looks up its parts by itself.
 */
#include "ui/tests/MenuFixture.h"

#include "app/gamedata/GameDataAccessors.h"

#include "platform/engine/assets/Resources.h"
#include "platform/engine/ui/Layout.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {
namespace {

namespace eui = engine::ui;

class StyledTooltipTest : public testing::MenuFixture {
protected:
    // A panel with its two labels; the simple tooltip on the same object.
    VelkoSimpleTooltip* MakePanel()
    {
        engine::GameObject* root = engine::GameObject::Create("Tooltip");
        // Kept inactive until the labels and both components are attached, so that set-up, which
        // also hides the panel, finds them all.
        root->SetActive(false);
        root->AddComponent<eui::Image>();
        root->AddComponent<eui::RectTransform>()->sizeDelta = {300.0f, 10.0f};
        root->AddComponent<eui::LayoutElement>();
        // The controller finds its labels by these names, so they must match what it searches for.
        for (const char* name : {"_left", "_right"}) {
            engine::GameObject* label = engine::GameObject::Create(name);
            label->transform()->SetParent(root->transform());
            label->AddComponent<eui::MeshText>();
        }
        root->AddComponent<VelkoSTController>();
        auto* simple = root->AddComponent<VelkoSimpleTooltip>();
        root->SetActive(true);
        return simple;
    }
};

TEST(TooltipColors, ChannelsAreTruncated)
{
    EXPECT_EQ(VelkoSTController::ColorToHex({0.5f, 0.5f, 0.5f, 1.0f}), "7F7F7F");
    EXPECT_EQ(VelkoSTController::ColorToHex({1.0f, 0.0f, 0.0f, 0.2f}), "FF0000");
    EXPECT_EQ(VelkoSTController::ColorToHex({2.0f, -1.0f, 0.999f, 1.0f}), "FF00FE");
}

TEST_F(StyledTooltipTest, TagsBecomeStyledRunsAndTheDefaultStyleLoads)
{
    // The tooltip is given no style of its own, so UpdateTooltip has to fetch this one by its
    // name. It must be registered before that call.
    engine::Resources::Register("STDefault", [] {
        auto style = engine::Asset::Create<VelkoTooltipStyle>("STDefault");
        style->color = {0.1f, 0.2f, 0.3f, 1.0f};
        style->fontStyles.push_back({"#r", {1, 0, 0, 1}, true});
        // Not bold, but italic, underlined and struck through, which is why this tag opens i, u
        // and s below while #r opens only b.
        style->fontStyles.push_back({"#i", {0, 0, 1, 1}, false, true, true, true});
        std::vector<std::unique_ptr<engine::Asset>> out;
        out.push_back(std::move(style));
        return out;
    });
    VelkoSimpleTooltip* simple = MakePanel();
    EXPECT_FALSE(simple->gameObject()->activeSelf()) << "the panel hides at set-up";
    simple->infoLeft = "Deals #r50#i damage";
    simple->infoRight = "#r";
    simple->UpdateTooltip();
    ASSERT_NE(simple->simpleTooltipStyle, nullptr) << "STDefault without a style";
    VelkoSTController* controller = simple->tooltipController.get();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->gameObject()->activeSelf());
    // Every tag turns into the same four closing tags, then its colour, then its own styles. The
    // closing tags are written even before the first tag, where nothing is open yet, and the
    // colour is never closed, so " damage" keeps the blue of #i.
    EXPECT_EQ(controller->toolTipTextLeft->text(),
        "Deals </b></i></u></s><color=#FF0000><b>50</b></i></u></s><color=#0000FF><i><u><s> damage");
    EXPECT_EQ(controller->toolTipTextRight->text(), "</b></i></u></s><color=#FF0000><b>");
    EXPECT_EQ(controller->panel->color(), (eui::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(controller->TargetRectTransform(), simple->GetComponent<eui::RectTransform>());
    simple->HideTooltip();
    EXPECT_FALSE(controller->gameObject()->activeSelf());
}

TEST_F(StyledTooltipTest, PanelTakesTheTallerTextPlusMargins)
{
    VelkoSimpleTooltip* simple = MakePanel();
    VelkoSTController* controller = simple->GetComponent<VelkoSTController>();
    ASSERT_TRUE(controller->toolTipTextLeft && controller->toolTipTextRight) << "found by name";
    controller->toolTipTextLeft->preferredHeight = 40.0f;
    controller->toolTipTextLeft->marginTop = 5.0f;
    controller->toolTipTextRight->preferredHeight = 60.0f;
    // Raw text skips the tag replacement, so #r stays as typed. The same call also fits the panel:
    // the taller label gives max(40, 60) = 60, the margins add 10, and the width of 300 is left
    // alone.
    controller->SetRawText("plain #r", VelkoSTController::TextAlign::Left);
    EXPECT_EQ(controller->toolTipTextLeft->text(), "plain #r");
    EXPECT_EQ(controller->rect->sizeDelta, glm::vec2(300.0f, 70.0f));
    EXPECT_EQ(controller->layoutElement->preferredHeight, 70.0f);
    // A value outside the two known sides matches neither label, so the right one, never set in
    // this test, stays empty.
    controller->SetRawText("ignored", static_cast<VelkoSTController::TextAlign>(5));
    EXPECT_EQ(controller->toolTipTextRight->text(), "") << "another align sets no text";
}

TEST_F(StyledTooltipTest, MissingControllerIsLogged)
{
    engine::GameObject* lonely = engine::GameObject::Create("Lonely");
    // This object has no controller beside the tooltip; UpdateTooltip must report that and return
    // instead of using a null pointer.
    auto* simple = lonely->AddComponent<VelkoSimpleTooltip>();
    simple->UpdateTooltip();
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "Could not find the VelkoSTController"));
}

}  // namespace
}  // namespace Valdrenn
