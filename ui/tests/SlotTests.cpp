// Slots in general: pointer notifications and the tooltip, sprites and
// unassigning, the selection pulse, and the slider and toggle children.
#include "ui/tests/SlotFixture.h"

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoItemSlot.h"

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::SlotTest;

TEST_F(SlotTest, PointerNotificationsAndTooltipState)
{
    auto* slot = NewSlot<TestPlainSlot>();
    slot->gameObject()->SetActive(true);
    // The icon is checked only after a frame has run on the enabled slot.
    engine.Step();
    EXPECT_FALSE(slot->IconGraphic->gameObject()->activeSelf()) << "an empty slot hides its icon";
    int clicks = 0;
    int enters = 0;
    auto a = slot->OnClick().Subscribe([&](TestPlainSlot*) { ++clicks; });
    auto b = slot->PointerEnterEvent().Subscribe([&](const eui::PointerEventData&) { ++enters; });
    const eui::PointerEventData data;
    slot->OnPointerEnter(data);
    slot->OnPointerEnter(data);
    // The vector holds one entry per OnTooltip call, so comparing it whole shows both the order of
    // the calls and that a repeated enter or exit made none.
    EXPECT_EQ(slot->tooltips, std::vector<bool>{true}) << "a second enter shows nothing more";
    slot->OnPointerExit(data);
    slot->OnPointerExit(data);
    EXPECT_EQ(slot->tooltips, (std::vector<bool>{true, false}));
    slot->OnPointerClick(data);
    EXPECT_EQ(clicks, 1) << "an empty slot is clickable";

    slot->TooltipEnabled = false;
    slot->OnPointerEnter(data);
    // The two entries are the show and the hide from above; the hover added no third.
    EXPECT_EQ(slot->tooltips.size(), 2u) << "hover shows no tooltip when disabled";
    slot->OnPointerDown(data);
    EXPECT_TRUE(slot->IsTooltipShown()) << "pressing shows it anyway";
    slot->OnPointerUp(data);
    EXPECT_FALSE(slot->IsTooltipShown());

    slot->Disabled = true;
    // Pressing and releasing have added to the history by now, so the disabled part compares
    // against a fresh count instead of a fixed number.
    const std::size_t before = slot->tooltips.size();
    slot->OnPointerEnter(data);
    slot->OnPointerDown(data);
    slot->OnPointerClick(data);
    EXPECT_EQ(slot->tooltips.size(), before);
    EXPECT_EQ(clicks, 1);
    // Two enters at the start and one with the tooltip switched off make 3. Enter notifications
    // therefore do not depend on the tooltip being shown, while the enter on the disabled slot is
    // not reported.
    EXPECT_EQ(enters, 3);
}

TEST_F(SlotTest, SpritesAndUnassign)
{
    auto* slot = NewSlot<TestPlainSlot>();
    slot->gameObject()->SetActive(true);
    EXPECT_FALSE(slot->SetTexture("", eui::Color::white())) << "no texture";
    EXPECT_FALSE(slot->SetTexture("tex", eui::Color::white())) << "the icon is an image";
    const auto loose = engine::Asset::Create<engine::Sprite>("Loose");  // a sprite no catalog owns
    engine::Sprite* sprite = loose.get();
    EXPECT_TRUE(slot->SetSprite(sprite, {1, 0, 0, 1}));
    EXPECT_TRUE(slot->IconGraphic->gameObject()->activeSelf());
    // A null sprite is accepted and returns true like a real one; it hides the icon object, which
    // is how a slot shows that it has no picture.
    EXPECT_TRUE(slot->SetSprite(nullptr, eui::Color::white()));
    EXPECT_FALSE(slot->IconGraphic->gameObject()->activeSelf());

    std::vector<std::shared_ptr<int>> removed;
    auto listen = slot->OnUnassign().Subscribe([&](TestPlainSlot*, std::shared_ptr<int> old) { removed.push_back(old); });
    slot->Data = std::make_shared<int>(5);
    // The listener gets the data the slot held before the call, so the first report carries the 5
    // and the second, on the slot now empty, carries null.
    slot->Unassign();
    slot->Unassign();
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(*removed[0], 5);
    EXPECT_EQ(removed[1], nullptr) << "an empty slot still reports, with none";
    // Dropping the icon makes Unassign leave early: the new data stays in place and no listener is
    // called, so the count of reports stays at 2.
    slot->IconGraphic = {};
    slot->Data = std::make_shared<int>(6);
    slot->Unassign();
    EXPECT_NE(slot->Data, nullptr) << "without an icon nothing happens";
    EXPECT_EQ(removed.size(), 2u);
    engine::Object::DestroyImmediate(sprite);
}

TEST_F(SlotTest, SelectionPulseStartsAndStops)
{
    auto* slot = NewSlot<VelkoItemSlot>();
    slot->SelectedBorder = NewImage("Selected");
    slot->SelectedCheckMark = engine::Ref<engine::GameObject>(engine::GameObject::Create("Check"));
    slot->StartingBorderColor = {0.2f, 0.2f, 0.2f, 1.0f};
    slot->TargetBorderColor = {1.0f, 1.0f, 1.0f, 1.0f};
    // NewSlot returns the slot on an inactive object, so the border, check mark and both colours
    // are in place before the slot is first enabled.
    slot->gameObject()->SetActive(true);
    slot->SetSelected(true, false, true);
    EXPECT_TRUE(slot->SelectionPulsing());
    EXPECT_FALSE(slot->SelectedCheckMark->activeSelf());
    // Half a second of frames lets the pulse move the border away from its starting colour. The
    // test asks only for a difference, because the exact colour depends on where in the pulse the
    // last frame falls.
    Run(0.5);
    EXPECT_NE(slot->SelectedBorder->color(), slot->StartingBorderColor);
    // Deselecting ends the pulse although the third argument is still true, and the border is back
    // at its starting colour when the call returns, with no frame in between.
    slot->SetSelected(false, true, true);
    EXPECT_FALSE(slot->SelectionPulsing());
    EXPECT_EQ(slot->SelectedBorder->color(), slot->StartingBorderColor);
}

TEST_F(SlotTest, SliderPercentAndToggleChildren)
{
    engine::GameObject* sliderObject = engine::GameObject::Create("Slider");
    auto* slider = sliderObject->AddComponent<eui::Slider>();
    engine::GameObject* label = engine::GameObject::Create("SliderValue");
    label->transform()->SetParent(sliderObject->transform());
    label->AddComponent<eui::Text>();
    // SliderValue is never assigned here; the component has to find the child label by itself, so
    // the label is attached before the component is added.
    auto* percent = sliderObject->AddComponent<VelkoSlider>();
    engine.Step();
    ASSERT_TRUE(percent->SliderValue);
    EXPECT_EQ(percent->SliderValue->text(), "0%");
    // 0.004 is 0.4 percent, which rounding to the nearest would show as 0%. The label changes
    // within SetValue, without a step.
    slider->SetValue(0.004f);
    EXPECT_EQ(percent->SliderValue->text(), "1%") << "rounded up";
    slider->SetValue(1.0f);
    EXPECT_EQ(percent->SliderValue->text(), "100%");

    engine::GameObject* toggleObject = engine::GameObject::Create("Toggle");
    auto* toggle = toggleObject->AddComponent<eui::Toggle>();
    // VelkoToggle picks up these two children as TransformOn and TransformOff without being given
    // them, so they must exist before it is added.
    for (const char* name : {"On", "Off"}) engine::GameObject::Create(name)->transform()->SetParent(toggleObject->transform());
    auto* shown = toggleObject->AddComponent<VelkoToggle>();
    engine.Step();
    EXPECT_FALSE(shown->TransformOn->activeSelf());
    EXPECT_TRUE(shown->TransformOff->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(shown->TransformOn->activeSelf());
    // No value event is raised here, so the component cannot learn of the change through a
    // listener. It has to compare the toggle's state during the frame, which is why this check
    // needs a step and the one after SetIsOn does not.
    toggle->SetIsOnWithoutNotify(false);
    engine.Step();
    EXPECT_FALSE(shown->TransformOn->activeSelf()) << "within a frame without a notification";
}

}  // namespace
}  // namespace Valdrenn
