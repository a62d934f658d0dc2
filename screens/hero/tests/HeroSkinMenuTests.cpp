// What the skin screens share, on a small screen built on it: the list
// order and badges, the selection (record attribute, the screen's attribute
// without a record, stored values that are no attribute kind), the passive
// tooltip, the main socket, one sub panel of socket lines per redraw, the
// faction and focus groups; and the design-data record's focus and faction
// members.
#include "screens/hero/tests/HeroSkinMenuFixture.h"

#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Json.h"
#include "screens/hero/ui/HeroSkinMenu.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using A = UnitAttributeType;

// A skin screen with only the shared steps.
class SharedSkinScreen final : public engine::CopyableComponent<SharedSkinScreen, HeroSkinMenu> {
public:
    // What the screen answers when the selected skin has no record. Open sets it before Show,
    // because Show can already select a skin and ask for it.
    A noRecord = A::Neutral;
    // Passed to BuildSkinSlots as the skin to select at once. The default -1 matches no skin in
    // the list, so the screen opens with nothing selected.
    std::int32_t selectIndex = -1;
    bool badges = false;
    // Count the calls of Refresh and OnSkinSelected, so a case can tell a click that was ignored
    // from one that redrew the same content.
    int refreshes = 0, selections = 0;

    void Show() override
    {
        // The base menu is shown first and the slots are built on top of it. Building may select a
        // skin and so reach Refresh before this method returns.
        UIMenu::Show();
        BuildSkinSlots(selectIndex, badges);
    }
    void Refresh() override
    {
        // Counted before the early return, so a redraw without a selected skin is counted as well.
        ++refreshes;
        if (!SelectedSkin) return;
        // Both steps below get the same value, so tooltip, main socket, sub panel, tag and focus
        // agree on one skin and one attribute within a redraw.
        const ShownSkin shown = CurrentSkin();
        RefreshPassiveAndMainSocket(shown);
        RefreshSocketsTagAndFocus(shown);
    }

protected:
    A NoRecordAttribute() const override { return noRecord; }
    void OnSkinSelected(VelkoSkinSlot&) override { ++selections; }
};

// Builds the screen in code. The component is added before BuildSkinMenuLayout runs, since the
// layout step receives it together with the root object.
engine::Prefab SharedSkinScreenTemplate()
{
    return engine::Prefab("SharedSkinScreen", [](engine::GameObject& root) {
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>();
        BuildSkinMenuLayout(root, *root.AddComponent<SharedSkinScreen>());
    });
}

class HeroSkinMenuTest : public HeroSkinMenuFixture {
protected:
    // The screen goes before the fixture is torn down. The null check covers a case that has
    // already destroyed its own screen and cleared the pointer.
    void TearDown() override
    {
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        HeroSkinMenuFixture::TearDown();
    }
    // Opens a fresh screen. The order matters: the object is switched off first, then the three
    // options are set, then InternalInit and Show run, because Show reads the options while it
    // builds the slots. A caller that opens twice must destroy the first screen itself, since the
    // pointer is overwritten here.
    void Open(std::int32_t selectIndex, A noRecord = A::Neutral, bool badges = false)
    {
        object = engine::Object::Instantiate(SharedSkinScreenTemplate());
        object->SetActive(false);
        screen = object->GetComponent<SharedSkinScreen>();
        screen->selectIndex = selectIndex;
        screen->noRecord = noRecord;
        screen->badges = badges;
        screen->InternalInit();
        screen->Show();
        engine.StepFrames(2);
    }
    // Skin indices in the order the slots are listed. A slot without data yields -1, so it shows
    // up as a mismatch instead of being read through a null pointer.
    std::vector<std::int32_t> Listed() const
    {
        std::vector<std::int32_t> order;
        for (const auto& slot : screen->SkinSlots()) order.push_back(slot->Data ? slot->Data->SkinIndex : -1);
        return order;
    }
    // One flag per slot, in the same order as Listed, so the position of a true value names the
    // skin.
    std::vector<bool> Selected() const
    {
        std::vector<bool> selected;
        for (const auto& slot : screen->SkinSlots()) selected.push_back(slot->IsSelected);
        return selected;
    }
    std::string TooltipText() const { return screen->Tooltip->infoLeft; }

    engine::GameObject* object = nullptr;
    SharedSkinScreen* screen = nullptr;
};

TEST_F(HeroSkinMenuTest, TheListPutsOwnedSkinsFirstThenRarityAndIndexDescending)
{
    Open(-1, A::Neutral, true);
    // The order is compared as a whole, because each sort key only decides between skins that are
    // equal in the keys before it.
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{2, 3, 0, 4, 1}));
    for (const auto& slot : screen->SkinSlots()) {
        const std::int32_t index = slot->Data->SkinIndex;
        SCOPED_TRACE(index);
        EXPECT_EQ(slot->gameObject()->name(), "Skin" + std::to_string(index));
        EXPECT_EQ(slot->IsOwned, Save().HasSkin(index));
        // The slots carry a badge here because Open was given true for badges. The pointer is
        // asserted, as the next checks read through it.
        const GameLockButton* badge = slot->GetComponent<GameLockButton>();
        ASSERT_NE(badge, nullptr);
        // An owned skin carries a Visit notification and one not owned carries None. The badge
        // itself is there in both cases.
        EXPECT_EQ(badge->GameNotification.NotificationType,
            Save().HasSkin(index) ? GameNotificationType::Visit : GameNotificationType::None);
        // The key is the prefix followed by the skin index, for example "ski2" for skin 2, so each
        // badge refers to its own skin.
        EXPECT_EQ(badge->GameNotification.Data, "ski" + std::to_string(index));
    }
    EXPECT_EQ(screen->SelectedSkin, nullptr) << "no listed skin was asked for";

    // Showing again builds the list afresh: no slot is left from before.
    screen->Hide();
    screen->Show();
    engine.StepFrames(2);
    EXPECT_EQ(Listed().size(), 5u);
    // The children of the content object are counted besides the slot list, so an old slot object
    // left in the scene would be noticed even if the list had dropped it.
    EXPECT_EQ(screen->SkinSlotPrefabContent->childCount(), 5);
}

TEST_F(HeroSkinMenuTest, SelectingShowsTheRecordsAttributeOrTheScreensOwnWithoutARecord)
{
    // Skins 2, 3 and 0 get a record and skin 1 gets none, which gives the table below its three
    // kinds of outcome.
    Record(2, A::Green);
    Record(3, static_cast<A>(3));   // no attribute kind
    Record(0, static_cast<A>(16));  // no attribute kind
    // The screen's own attribute counts only when there is no record. Skin 2 shows its recorded
    // Green even with Red as the fallback, and skin 1 shows whatever the fallback is. Skins 3 and
    // 0 have a record with an unusable value, which gives Neutral and not the Red fallback.
    struct Case {
        std::int32_t skin;
        A noRecord, shown;
    } cases[] = {{2, A::Neutral, A::Green}, {2, A::Red, A::Green}, {1, A::Neutral, A::Neutral}, {1, A::Red, A::Red},
        {3, A::Red, A::Neutral}, {0, A::Red, A::Neutral}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        // Each row opens its own screen, so the two counters start from zero every time and can be
        // compared with 1 below.
        Open(c.skin, c.noRecord);
        ASSERT_NE(screen->SelectedSkin, nullptr);
        EXPECT_EQ(screen->SelectedSkin->SkinIndex, c.skin);
        EXPECT_EQ(screen->SelectedAttribute, c.shown);
        const VelkoSkinSlot* chosen = screen->SlotOf(c.skin);
        // Compared by slot address, which demands that the chosen slot is marked and that no other
        // slot is.
        for (const auto& slot : screen->SkinSlots()) EXPECT_EQ(slot->IsSelected, slot.get() == chosen);
        // Opening with a skin index selects and draws once. A second redraw during opening would
        // show up here.
        EXPECT_EQ(screen->refreshes, 1);
        EXPECT_EQ(screen->selections, 1);
        engine::Object::DestroyImmediate(object);
        // TearDown destroys whatever this pointer names, so it must be null once the screen is
        // gone.
        object = nullptr;
    }
}

TEST_F(HeroSkinMenuTest, ASlotAlreadyShownWithItsAttributeIsLeftAloneAndAnotherMovesTheMark)
{
    Record(2, A::Red);
    Open(2);
    ASSERT_EQ(screen->refreshes, 1);
    VelkoSkinSlot* shown = screen->SlotOf(2);
    // The click event carries the slot as its argument, so the slot is passed to its own event
    // just as a real click would do.
    shown->OnClick().Invoke(shown);
    EXPECT_EQ(screen->refreshes, 1) << "the same skin and attribute: nothing to do";

    // Changes only the attribute on show. The record of skin 2 still says Red, which is what the
    // next click on its slot falls back to.
    screen->OnAttributeClicked(A::Blue);
    EXPECT_EQ(screen->refreshes, 2);
    // The slot is already selected, but the screen shows Blue while the record says Red. The skin
    // alone is therefore not enough to skip a click: the attribute must match too.
    shown->OnClick().Invoke(shown);
    EXPECT_EQ(screen->SelectedAttribute, A::Red) << "another attribute on show: the record's is shown again";
    EXPECT_EQ(screen->refreshes, 3);

    VelkoSkinSlot* other = screen->SlotOf(4);
    other->OnClick().Invoke(other);
    EXPECT_EQ(screen->SelectedSkin->SkinIndex, 4);
    // Skin 4 stands fourth in the list order 2, 3, 0, 4, 1, so only the fourth flag is true and
    // the mark on skin 2 is gone.
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(HeroSkinMenuTest, TheAttributeButtonsShowTheirAttribute)
{
    Open(0);
    ASSERT_EQ(screen->AttributeButtons.size(), 4u);
    for (const auto& [attribute, button] : screen->AttributeButtons) {
        SCOPED_TRACE(static_cast<int>(attribute));
        ASSERT_TRUE(button);
        // Press goes through the button itself and not through OnAttributeClicked, so this also
        // covers the wiring between each button and its attribute.
        EXPECT_TRUE(button->Press());
        EXPECT_EQ(screen->SelectedAttribute, attribute);
    }
}

TEST_F(HeroSkinMenuTest, TheTooltipShowsTheFirstPassiveAndTheResistanceOfTheShownAttribute)
{
    Record(2, A::Red, 100);  // one star: the first socket is unlocked
    Open(2);
    EXPECT_TRUE(screen->Tooltip->gameObject()->activeSelf());
    // The first line is the passive and the second the resistance of the attribute on show. The
    // second line is left out entirely when the skin has no resistance for that attribute, as with
    // Blue below.
    EXPECT_EQ(TooltipText(), "Own passive 2\nResistance: Fire resistance");
    EXPECT_EQ(screen->Tooltip->infoRight, "");

    screen->OnAttributeClicked(A::Blue);
    EXPECT_EQ(TooltipText(), "Own passive 2") << "no blue resistance";

    // The skin data is changed behind the open screen. The text follows only because the next
    // attribute click redraws the tooltip from the data.
    Skin(2)->SkinPassive = nullptr;
    screen->OnAttributeClicked(A::Red);
    EXPECT_EQ(TooltipText(), "Socket one\nResistance: Fire resistance") << "the first passive is the unlocked socket";

    // Without a record no socket of skin 0 is unlocked, so once its own passive is removed no
    // passive is left and the whole tooltip object is switched off.
    Skin(0)->SkinPassive = nullptr;
    VelkoSkinSlot* bare = screen->SlotOf(0);
    bare->OnClick().Invoke(bare);
    EXPECT_FALSE(screen->Tooltip->gameObject()->activeSelf()) << "no record and no own passive: nothing to show";
}

TEST_F(HeroSkinMenuTest, TheSocketPassivesFillOneSubPanelPerRedraw)
{
    // A star costs 100, so 150 fills the first star only. The half-finished second star still
    // counts as empty, which the second line below relies on.
    Record(2, A::Red, 150);  // one star and half of the next
    Open(2);
    EXPECT_TRUE(screen->SkinSocketMain->gameObject()->activeSelf()) << "a colour is shown";
    // The list has one entry per passive, but the entries may repeat the same panel. Its size is
    // therefore a count of lines and not of panel objects.
    ASSERT_EQ(screen->SocketPanels().size(), 3u) << "one entry per socket passive";
    SkinSocketPanel* panel = screen->SocketPanels().front().get();
    for (const auto& entry : screen->SocketPanels()) EXPECT_EQ(entry.get(), panel) << "all in one sub panel";
    ASSERT_EQ(panel->Lines().size(), 3u);
    // An unlocked line has a filled star and white text, a locked one an empty star and grey text.
    // Only this fragment is searched for, so markup before the star is not pinned down.
    EXPECT_NE(panel->Lines()[0].find(std::string(SkinSocketPanel::FilledStar) + "</color></size> <color=white>Socket one"),
        std::string::npos);
    EXPECT_NE(panel->Lines()[1].find(std::string(SkinSocketPanel::EmptyStar) + "</color></size> <color=#6F6F6F>Socket two"),
        std::string::npos);

    screen->Refresh();
    // The frame gives the replaced panel time to leave the scene before the children are counted.
    engine.StepFrames(1);
    EXPECT_EQ(screen->SkinSocketContentTransform->childCount(), 1) << "the last redraw's panel is gone";
    ASSERT_EQ(screen->SocketPanels().size(), 3u);
    EXPECT_EQ(screen->SocketPanels().front()->Lines().size(), 3u);

    // Neutral takes away both parts: the main socket is hidden and, with no passives to list, no
    // sub panel is created at all.
    screen->OnAttributeClicked(A::Neutral);
    engine.StepFrames(1);
    EXPECT_FALSE(screen->SkinSocketMain->gameObject()->activeSelf()) << "Neutral is no colour";
    EXPECT_TRUE(screen->SocketPanels().empty()) << "no Neutral sockets";
    EXPECT_EQ(screen->SkinSocketContentTransform->childCount(), 0);
}

TEST_F(HeroSkinMenuTest, TheTagAndFocusNameTheFactionAndTheFocusGroupsWithTheirCounts)
{
    Open(2);
    screen->OnAttributeClicked(A::Red);
    EXPECT_EQ(screen->TagImage->color(), (engine::ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(screen->TagText->text(), "Outlaws");
    EXPECT_TRUE(screen->FocusRoot->activeSelf());
    // Undead is listed three times for red and Beasts once. A group named once gets no numeral.
    EXPECT_EQ(screen->FocusText->text(), "Undead III, Beasts");

    screen->OnAttributeClicked(A::Green);
    EXPECT_EQ(screen->TagImage->color(), (engine::ui::Color{0, 1, 0, 1}));
    EXPECT_FALSE(screen->FocusRoot->activeSelf()) << "no green focus list";
    // The colour and the text are set independently: the image turns green while the text keeps
    // what the red redraw wrote.
    EXPECT_EQ(screen->TagText->text(), "Outlaws") << "no green faction: the tag text stays";

    // Here the whole focus map is missing, while the green step above had a map without a green
    // entry. Both must hide the focus area.
    Skin(2)->SkinFocusesByAttribute.reset();
    screen->OnAttributeClicked(A::Red);
    EXPECT_FALSE(screen->FocusRoot->activeSelf()) << "a skin without any focus";
}

TEST_F(HeroSkinMenuTest, FocusGroupsKeepTheirFirstPlaceCountInRomanNumeralsAndSkipUnknownGroups)
{
    auto ids = [](std::initializer_list<std::int32_t> list) {
        std::vector<VelkoFocusGroupId> out;
        for (std::int32_t id : list) out.emplace_back(id);
        return out;
    };
    // In the third row group 3 comes first because it is met first, and its four entries give IV;
    // group 1 follows with II. In the last row group 9 is unknown and is dropped, so it leaves
    // neither a name nor a stray comma.
    const std::pair<std::vector<VelkoFocusGroupId>, const char*> cases[] = {
        {ids({}), ""},
        {ids({2}), "Beasts"},
        {ids({3, 1, 3, 3, 3, 1}), "Brutes IV, Undead II"},
        {ids({1, 9, 2, 9}), "Undead, Beasts"},
    };
    for (const auto& [focuses, text] : cases) EXPECT_EQ(HeroSkinMenu::FocusListText(focuses), text);
}

TEST(SkinDataRecord, FocusesAndFactionsPerAttributeTravelWithTheDesignData)
{
    SkinData skin;
    skin.SkinIndex = 3;
    // The map is optional, so it has to be created before the next line may write into it.
    skin.SkinFocusesByAttribute.emplace();
    (*skin.SkinFocusesByAttribute)[A::Red] = {VelkoFocusGroupId(1), VelkoFocusGroupId(1), VelkoFocusGroupId(4)};
    skin.SkinFactionByAttribute[A::Blue] = VelkoFactionGroupId(7);
    const auto json = engine::serializer::ToJson(skin);
    std::vector<std::string> keys;
    // The keys are collected in the order the json yields them. Alphabetical order would put the
    // faction key before the focus key, so the checks below hold only if the written order is
    // kept.
    for (const auto& item : json.items()) keys.push_back(item.key());
    const auto at = std::find(keys.begin(), keys.end(), "ResistanceSkinByAttribute");
    ASSERT_NE(at, keys.end());
    // The two keys after the one found are read next, so both must exist.
    ASSERT_LT(at + 2, keys.end());
    EXPECT_EQ(at[1], "SkinFocusesByAttribute") << "written in the order the record declares them";
    EXPECT_EQ(at[2], "SkinFactionByAttribute");

    const SkinData read = engine::serializer::FromJson<SkinData>(json);
    ASSERT_TRUE(read.SkinFocusesByAttribute);
    ASSERT_EQ(read.SkinFocusesByAttribute->count(A::Red), 1u);
    const auto& red = read.SkinFocusesByAttribute->at(A::Red);
    // The repeated group 1 must survive the round trip, because repeats are what the focus text
    // counts.
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(red[0].GroupId, 1);
    EXPECT_EQ(red[2].GroupId, 4);
    ASSERT_EQ(read.SkinFactionByAttribute.count(A::Blue), 1u);
    EXPECT_EQ(read.SkinFactionByAttribute.at(A::Blue).GroupId, 7);

    SkinData plain;
    const SkinData plainRead = engine::serializer::FromJson<SkinData>(engine::serializer::ToJson(plain));
    // An absent map has to come back absent and not as an empty map, since the optional tells the
    // two apart.
    EXPECT_FALSE(plainRead.SkinFocusesByAttribute) << "a skin without focus lists keeps none";
    EXPECT_TRUE(plainRead.SkinFactionByAttribute.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
