// The appearance screen pressed like a player: the list with owned skins
// first and the equipped one selected, a skin not owned previewed on the
// model but not selectable, Select equipping an owned skin with the shown
// attribute, closing dressing the model back, the visit badges, a skin
// outside the design data shown as "??", a purchase redrawing the open
// screen, and its showing and hiding reported as screen events.
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "items/skins/Skins.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AnalyticsEvents.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/tests/ShopFixture.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Attr = UnitAttributeType;

// The fixture stands a model and a five-skin catalogue beside the screen. The helpers that look up
// entries, buttons and labels go through the object that Open creates, so a test calls Open before
// it uses them. Dressed reads the model alone and does not need the screen.
class AppearanceScreenTest : public ShopFixture {
protected:
    // One row of the test catalogue. Ownership and the record are set apart on purpose: skin 2 is
    // owned without a record, and skin 3 has a record without being owned.
    struct CatalogueSkin {
        std::int32_t index;
        Rarities rarity;
        bool owned;
        std::optional<Attr> record;
    };

    void SetUp() override
    {
        ShopFixture::SetUp();
        // The empty module list is in place before the GameManager component is added. The setting
        // is static, so TearDown has to take it back.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        model = engine::GameObject::Create("HubHero")->AddComponent<Skins>();
        // Owned: 0 (Common, Green), 2 (Epic, no record), 4 (Rare, Blue);
        // not owned: 1 (Rare), 3 (Mythic, pulled once long ago).
        Catalogue({{0, Rarities::Common, true, Attr::Green}, {1, Rarities::Rare, false, std::nullopt},
                   {2, Rarities::Epic, true, std::nullopt}, {3, Rarities::Mythic, false, Attr::Red},
                   {4, Rarities::Rare, true, Attr::Blue}});
        // The equipped skin is an owned one with a Green record. Tests that need another start
        // change this before Open.
        user->SelectedSkin = 0;
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        ShopFixture::TearDown();
    }
    // Replaces the catalogue and the player's lists instead of adding to them. Both player lists
    // are given an empty vector first, because the loop pushes into them through the arrow and
    // needs a value there.
    void Catalogue(const std::vector<CatalogueSkin>& skins)
    {
        shop->SkinObjects.clear();
        user->PurchasedSkins = std::vector<std::int32_t>{};
        user->UserSkinDatas = std::vector<UserSkinData>{};
        for (const CatalogueSkin& entry : skins) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = entry.index;
            skin->Rarity = entry.rarity;
            skin->Name = "Skin " + std::to_string(entry.index);
            shop->SkinObjects.push_back(skin);
            if (entry.owned) user->PurchasedSkins->push_back(entry.index);
            // Without a record nothing is stored for the skin, which is how the tests reach the
            // Neutral fallback. With one, the skin counts as pulled once, whether it is owned or
            // not.
            if (entry.record) {
                UserSkinData record;
                record.SkinId = entry.index;
                record.SkinAmountPulled = 1;
                record.SelectedAttribute = *entry.record;
                user->UserSkinDatas->push_back(record);
            }
        }
    }
    void Open()
    {
        object = engine::Object::Instantiate(AppearanceUITemplate());
        // The copy is switched off before it is initialised, so that Show is what brings the
        // screen up. The hero is assigned before Show, since showing the screen already dresses
        // the model.
        object->SetActive(false);
        screen = object->GetComponent<AppearanceUI>();
        screen->InternalInit();
        screen->AssignHero(model, true);
        screen->Show();
        engine.StepFrames(2);
    }
    // Skin indices in the order of the slots. A slot without data counts as -1, so it shows up as
    // a failed comparison and not as a null access.
    std::vector<std::int32_t> Order() const
    {
        std::vector<std::int32_t> indices;
        for (const auto& slot : screen->SkinSlots()) indices.push_back(slot->Data ? slot->Data->SkinIndex : -1);
        return indices;
    }
    // Finds a slot by its object name, for example "SkinSlots/Skin3" for index 3. The result is
    // null when no such object exists. Press checks for that, while the tests that read a slot
    // directly rely on the index being in the catalogue.
    VelkoSkinSlot* Entry(std::int32_t index) const
    {
        engine::Transform* found = object->transform()->Find("SkinSlots/Skin" + std::to_string(index));
        return found != nullptr ? found->gameObject()->GetComponent<VelkoSkinSlot>() : nullptr;
    }
    // Sends the click straight to the slot's handler, without a screen position or a hit test. A
    // failed assertion here returns from Press alone, so the calling test still runs on.
    void Press(std::int32_t index) const
    {
        VelkoSkinSlot* entry = Entry(index);
        ASSERT_NE(entry, nullptr) << index;
        entry->OnPointerClick(engine::ui::PointerEventData{});
    }
    engine::ui::Button* Button(const char* name) const
    {
        return object->transform()->Find(name)->gameObject()->GetComponent<engine::ui::Button>();
    }
    // Reads the object's own active flag and ignores its parents. The name may be a path, as in
    // "FocusRoot/FocusText", but it has to exist in the template.
    bool Shown(const char* name) const { return object->transform()->Find(name)->gameObject()->activeSelf(); }
    std::string Name() const { return object->transform()->Find("NameText")->gameObject()->GetComponent<engine::ui::TextLabel>()->text(); }
    // Skin and attribute as one pair, so a single comparison covers both. A model that wears
    // nothing gives -1 as its index.
    std::pair<std::int32_t, Attr> Dressed() const
    {
        return {model->CurrentSkin() ? model->CurrentSkin()->SkinIndex : -1, model->CurrentSkinAttribute()};
    }
    // False also when the slot has no lock or the lock has no badge object, so a false result does
    // not prove that a lock is there. The badge test looks at the lock itself for that reason.
    bool Badged(std::int32_t index) const
    {
        auto* lock = Entry(index)->gameObject()->GetComponent<GameLockButton>();
        return lock != nullptr && lock->IsNewRoot && lock->IsNewRoot->gameObject()->activeSelf();
    }

    Skins* model = nullptr;
    // Null until Open, like the screen below, which is a component of this object.
    engine::GameObject* object = nullptr;
    AppearanceUI* screen = nullptr;
};

// Skin 3 is the rarest of the five and still comes fourth, behind the Common skin 0: ownership is
// compared before rarity.
TEST_F(AppearanceScreenTest, OwnedSkinsComeFirstAndTheEquippedOneIsSelectedWithItsAttribute)
{
    Open();
    // Owned by rarity then index, both descending: 2 (Epic), 4 (Rare), 0
    // (Common); then 3 (Mythic) and 1 (Rare).
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{2, 4, 0, 3, 1}));
    for (std::int32_t index : {0, 2, 4}) EXPECT_TRUE(Entry(index)->IsOwned) << index;
    for (std::int32_t index : {1, 3}) EXPECT_FALSE(Entry(index)->IsOwned) << index;
    for (std::int32_t index : {1, 2, 3, 4}) EXPECT_FALSE(Entry(index)->IsSelected) << index;
    EXPECT_TRUE(Entry(0)->IsSelected);
    EXPECT_EQ(screen->SelectedSkin->SkinIndex, 0);
    EXPECT_EQ(screen->SelectedAttribute, Attr::Green);
    EXPECT_EQ(Dressed(), std::make_pair(0, Attr::Green));
    EXPECT_EQ(Name(), "Skin 0");
    EXPECT_TRUE(Shown("SelectButton"));
    EXPECT_FALSE(Shown("AttributeRoot")) << "the record's attribute is the one shown";

    // The selection changes while the screen is hidden, and the second Show has to pick it up from
    // the player's record. Skin 2 has no record, so both the Neutral fallback and the hidden
    // awaken part are seen here.
    screen->Hide();
    user->SelectedSkin = 2;
    screen->AssignHero(model, true);
    screen->Show();
    engine.StepFrames(1);  // the last list's slots go at the end of the frame
    EXPECT_TRUE(Entry(2)->IsSelected);
    EXPECT_EQ(Dressed(), std::make_pair(2, Attr::Neutral)) << "a skin without a record shows Neutral";
    EXPECT_FALSE(Shown("AwakenRoot"));
}

// The preview touches the model but not the player's record: after two previews SelectedSkin is
// still 0, and closing dresses the model from it.
TEST_F(AppearanceScreenTest, ASkinNotOwnedIsPreviewedButNotSelectableAndClosingPutsTheEquippedOneBack)
{
    Open();
    Press(3);
    EXPECT_EQ(Dressed(), std::make_pair(3, Attr::Red)) << "previewed with its record's attribute";
    EXPECT_EQ(Name(), "Skin 3");
    EXPECT_FALSE(Shown("SelectButton"));
    EXPECT_FALSE(Button("SelectButton")->interactable());
    // The awaken part follows the record and not ownership. Skin 3 is not owned but has a record
    // and shows it, while the owned skin 2 without a record does not.
    EXPECT_TRUE(Shown("AwakenRoot")) << "a record exists";

    // A second preview directly after the first. Skin 1 has no record and must come up Neutral,
    // not with the Red left over from skin 3.
    Press(1);
    EXPECT_EQ(Dressed(), std::make_pair(1, Attr::Neutral));
    ASSERT_TRUE(Button("CloseButton")->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(user->SelectedSkin, 0);
    EXPECT_EQ(Dressed(), std::make_pair(0, Attr::Green)) << "the preview is taken off again";
}

TEST_F(AppearanceScreenTest, SelectEquipsAnOwnedSkinWithTheShownAttributeAndClosingKeepsIt)
{
    Open();
    // Pressing the slot only chooses what is shown. The equipped skin becomes 4 through the Select
    // button, which also closes the screen.
    Press(4);
    EXPECT_TRUE(Shown("SelectButton"));
    EXPECT_TRUE(Button("SelectButton")->interactable());
    ASSERT_TRUE(Button("SelectButton")->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(user->SelectedSkin, 4);
    // The record is searched by skin id because its place in the list is not its index: the
    // records here belong to skins 0, 3 and 4, so skin 4 starts out third.
    const auto record = std::find_if(user->UserSkinDatas->begin(), user->UserSkinDatas->end(),
                                     [](const UserSkinData& r) { return r.SkinId == 4; });
    ASSERT_NE(record, user->UserSkinDatas->end());
    EXPECT_EQ(record->SelectedAttribute, Attr::Blue);
    EXPECT_EQ(Dressed(), std::make_pair(4, Attr::Blue)) << "hiding dresses the model in the equipped skin";
}

TEST_F(AppearanceScreenTest, OwnedSkinsCarryAVisitBadgeUntilTheirSlotIsPressed)
{
    Open();
    for (std::int32_t index : {0, 2, 4}) {
        auto* lock = Entry(index)->gameObject()->GetComponent<GameLockButton>();
        ASSERT_NE(lock, nullptr);
        // The badge id is "ski" followed by the skin index, "ski2" for skin 2. Visits are looked
        // up by this id further down, so the two spellings have to agree.
        EXPECT_EQ(lock->GameNotification.Data, "ski" + std::to_string(index));
        EXPECT_EQ(lock->GameNotification.NotificationType, GameNotificationType::Visit);
    }
    for (std::int32_t index : {1, 3}) {
        // Skins not owned carry a lock as well, with the type None. The lock is read without a
        // null check, so this line also needs it to exist.
        EXPECT_EQ(Entry(index)->gameObject()->GetComponent<GameLockButton>()->GameNotification.NotificationType, GameNotificationType::None);
        EXPECT_FALSE(Badged(index));
    }
    EXPECT_TRUE(Badged(2));
    Press(2);
    EXPECT_TRUE(GameLockButton::HasVisitedId("ski2"));
    EXPECT_FALSE(Badged(2));
    // Skin 4 was not pressed and keeps its badge: a visit counts for one skin, not for the whole
    // list.
    EXPECT_TRUE(Badged(4));
}

TEST_F(AppearanceScreenTest, AnEquippedSkinOutsideTheDesignDataShowsQuestionMarksAndNoSelect)
{
    // Skin 9 is made owned as well as equipped, but no SkinData has that index. The missing design
    // data is therefore what hides Select, not missing ownership.
    user->PurchasedSkins->push_back(9);
    user->SelectedSkin = 9;
    Open();
    EXPECT_EQ(Name(), "??");
    EXPECT_FALSE(Shown("SelectButton"));
    EXPECT_FALSE(Shown("FocusRoot/FocusText"));
    for (std::int32_t index : {0, 1, 2, 3, 4}) EXPECT_FALSE(Entry(index)->IsSelected) << index;
    // Pressing a listed skin brings the name and the button back, so the screen is not stuck on
    // the unknown one.
    Press(0);
    EXPECT_EQ(Name(), "Skin 0");
    EXPECT_TRUE(Shown("SelectButton"));
}

TEST_F(AppearanceScreenTest, APurchaseWhileOpenShowsTheBoughtSkinAsOwned)
{
    Open();
    Press(1);
    EXPECT_FALSE(Shown("SelectButton"));
    // The list is changed before the event is raised, because the redraw reads ownership from it.
    // The event's product carries nothing but a guid here and adds no skin by itself. Skin 1 stays
    // the shown one through the redraw.
    user->PurchasedSkins->push_back(1);
    ShopProductData product;
    product.ProductGuid = "skin-1";
    Save().ProductPurchaseEvent.Invoke(product);
    EXPECT_TRUE(Shown("SelectButton")) << "redrawn as owned";
    EXPECT_EQ(Dressed(), std::make_pair(1, Attr::Neutral));
}

TEST_F(AppearanceScreenTest, OpeningAndClosingAreReportedAsScreenEvents)
{
    auto& analytics = engine::services::RecordingAnalyticsEvents::Default();
    // The recorder is a shared default instance, so it is emptied before this test counts events.
    analytics.Reset();
    engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    // Lets the two managers run a frame before the screen opens, so that the opening can be
    // reported.
    engine.Step();
    // Goes through the whole recording at each call and keeps the show and hide events of this one
    // screen. The list grows from call to call, which is why the last check expects both names and
    // not just the hide. Events without a menu name fall back to "" and are skipped.
    const auto screenEvents = [&analytics] {
        std::vector<std::string> names;
        for (const auto& sent : analytics.events) {
            if ((sent.name == "menu_show" || sent.name == "menu_hide") && sent.parameters.value("menu_name", "") == "AppearanceUI") {
                names.push_back(sent.name);
            }
        }
        return names;
    };
    Open();
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show"}));
    ASSERT_TRUE(Button("CloseButton")->Press());
    engine.StepFrames(2);
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show", "menu_hide"}));
}

}  // namespace
}  // namespace Valdrenn::testing
