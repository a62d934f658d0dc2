// Slots of items and collections: rarity, lock and bonus of an item slot,
// the equip slot, the same-type highlight, pet and skin counts, and the
// rune slot with its lock button.
#include "ui/tests/SlotFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/widgets/GameLockButton.h"

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::SlotTest;

TEST_F(SlotTest, ItemSlotDrawsRarityLockAndBonus)
{
    LoadData();
    auto* slot = NewSlot<VelkoItemSlot>();
    slot->BorderImage = NewImage("Border");
    slot->SlotImage = NewImage("Background");
    slot->LockImage = NewImage("Padlock");
    slot->IsLockedItemRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Locked"));
    slot->ItemLevelPowerUpText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Bonus")->AddComponent<eui::Text>());
    slot->PowerLevelText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Power")->AddComponent<eui::Text>());
    // Activated only after its images and labels are in place, so code that runs on activation
    // finds them.
    slot->gameObject()->SetActive(true);
    int assigns = 0;
    auto listen = slot->OnAssign().Subscribe([&](VelkoItemSlot*, std::shared_ptr<ItemData>) { ++assigns; });

    auto item = Item(Rarities::Epic, true);
    EXPECT_TRUE(slot->Assign(item));
    // The copy is a different object with the same content, so the slot must compare values and
    // not pointers. The refused call raises no OnAssign either.
    EXPECT_FALSE(slot->Assign(std::make_shared<ItemData>(*item))) << "an equal item changes nothing";
    EXPECT_EQ(assigns, 1);
    EXPECT_TRUE(slot->IsLockedItemRoot->activeSelf());
    // The rarity colour is there at once, while the border and padlock sprites come from asset
    // loads that finish in Load below.
    EXPECT_EQ(slot->SlotImage->color(), (eui::Color{0.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(slot->ItemLevelPowerUpText->gameObject()->activeSelf()) << "no bonus levels";
    Load();
    ASSERT_NE(slot->SlotImage->sprite(), nullptr);
    EXPECT_EQ(slot->SlotImage->sprite()->name(), "g-border-epic");
    ASSERT_NE(slot->LockImage->sprite(), nullptr);
    EXPECT_EQ(slot->LockImage->sprite()->name(), "g-locked");
    EXPECT_TRUE(slot->PowerUpSubscribed());

    ItemData powered = *item;
    powered.PowerUpItemLevel = 1;
    ItemData other = *Item(Rarities::Epic, false);
    other.PowerUpItemLevel = 3;
    // The event reaches every subscribed slot, so the slot has to compare the item it carries with
    // its own. If it did not, "+3" would appear here.
    Save().ItemPowerUpEvent.Invoke(other);
    EXPECT_FALSE(slot->ItemLevelPowerUpText->gameObject()->activeSelf()) << "another item leaves the slot alone";
    // The level is changed on the slot's own item and then announced with that same item; a level
    // of 1 is drawn as "+1".
    slot->Data->PowerUpItemLevel = 1;
    Save().ItemPowerUpEvent.Invoke(*slot->Data);
    EXPECT_TRUE(slot->ItemLevelPowerUpText->gameObject()->activeSelf());
    EXPECT_EQ(slot->ItemLevelPowerUpText->text(), "+1");

    // Unassigning ends the power-up subscription and hides the lock at once, but the empty frame
    // is again an asset and needs a load.
    slot->Unassign();
    EXPECT_FALSE(slot->PowerUpSubscribed());
    EXPECT_FALSE(slot->IsLockedItemRoot->activeSelf());
    Load();
    EXPECT_EQ(slot->SlotImage->sprite()->name(), "g-border-none");
}

TEST_F(SlotTest, EquipSlotRedrawsAndIgnoresTheLockMarker)
{
    LoadData();
    auto* slot = NewSlot<VelkoEquipSlot>();
    slot->LockImage = NewImage("Padlock");
    slot->SlotImage = NewImage("Background");
    slot->IsLockedItemRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Locked"));
    // The item below is locked, so a hidden marker can only come from this flag. The flag does not
    // touch the padlock image, which still gets its sprite.
    slot->IgnoreLockState = true;
    slot->gameObject()->SetActive(true);
    int assigns = 0;
    auto listen = slot->OnAssign().Subscribe([&](VelkoEquipSlot*, std::shared_ptr<ItemData>) { ++assigns; });
    auto item = Item(Rarities::Epic, true);
    EXPECT_TRUE(slot->Assign(item));
    // The same equal copy that VelkoItemSlot refuses is accepted here and raises OnAssign again,
    // so listeners must cope with repeats.
    EXPECT_TRUE(slot->Assign(std::make_shared<ItemData>(*item)));
    EXPECT_EQ(assigns, 2) << "the equipment slot redraws an equal item";
    EXPECT_FALSE(slot->IsLockedItemRoot->activeSelf());
    EXPECT_EQ(slot->SlotImage->color(), eui::Color::clear()) << "transparent until the frame sprite loads";
    Load();
    EXPECT_EQ(slot->LockImage->sprite()->name(), "g-locked") << "the closed padlock all the same";
    // White leaves the loaded sprite in its own colours; the clear colour before it keeps an empty
    // image from showing as a plain block.
    EXPECT_EQ(slot->SlotImage->color(), eui::Color::white());
    // Assigning null reports false, though the slot held an item until then.
    EXPECT_FALSE(slot->Assign(nullptr));
}

TEST_F(SlotTest, SameTypeHighlightFollowsTheSelectedType)
{
    // The highlight compares the selected type with the type of the item's prefab, found by id.
    // Entering prefab 91001 as a Barrel in the live configuration and giving that id to the item
    // makes the match possible; it must be there before the slot looks it up.
    const auto group = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>();
    auto prefab = std::make_shared<ItemPrefabData>();
    prefab->Id = 91001;
    prefab->ItemType = ItemTypes::Barrel;
    group->CachedItemDict[prefab->Id] = prefab;
    auto* slot = NewSlot<VelkoItemSlot>();
    slot->SimilarSlotSelectedIcon = NewImage("Similar");
    slot->gameObject()->SetActive(true);
    // The step lets the slot's start-up code run, which hides the icon.
    engine.Step();
    EXPECT_FALSE(slot->SimilarSlotSelectedIcon->gameObject()->activeSelf()) << "hidden at start-up";
    auto item = Item(Rarities::Epic, false);
    item->ItemId = prefab->Id;
    slot->Assign(item);
    slot->UpdateSelectedItemType(ItemTypes::Barrel);
    EXPECT_TRUE(slot->SimilarSlotSelectedIcon->gameObject()->activeSelf());
    EXPECT_TRUE(slot->SimilarPulsing());
    slot->UpdateSelectedItemType(ItemTypes::Helmet);
    EXPECT_FALSE(slot->SimilarSlotSelectedIcon->gameObject()->activeSelf());
    // Highlighted again first, so that clearing has a running pulse to stop.
    slot->UpdateSelectedItemType(ItemTypes::Barrel);
    slot->UpdateSelectedItemType(std::nullopt);
    EXPECT_FALSE(slot->SimilarPulsing()) << "no type clears the highlight";
    // The pulse changes the icon's colour, so stopping it must put the starting colour back, or
    // the next highlight would begin from a half-way tint.
    EXPECT_EQ(slot->SimilarSlotSelectedIcon->color(), slot->StartingBorderColor);
}

TEST_F(SlotTest, PetAndSkinCountsAndOwnership)
{
    LoadData();
    // The pet row and the skin row differ only in their first number, the id, so the different
    // counts below come from the kind of slot and not from the data.
    User().UserPetDatas = std::vector<UserPetData>{{7, 2, 1}};
    User().UserSkinDatas = std::vector<UserSkinData>{{3, 2, 1}};
    auto* pet = NewSlot<VelkoPetSlot>();
    pet->PullAmountText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Count")->AddComponent<eui::Text>());
    pet->SlotImage = NewImage("Frame");
    pet->NotOwnedFrameColor = {0.3f, 0.3f, 0.3f, 1.0f};
    pet->gameObject()->SetActive(true);
    auto petData = std::make_shared<PetData>();
    petData->PetId = 7;
    petData->Rarity = Rarities::Epic;
    petData->ContentImageAssetReference = AssetReference{"g-pet"};
    int assigns = 0;
    auto listen = pet->OnAssign().Subscribe([&](VelkoPetSlot*, std::shared_ptr<PetData>) { ++assigns; });
    EXPECT_TRUE(pet->Assign(petData));
    // A repeated pet is refused without an event, as with an item slot.
    EXPECT_FALSE(pet->Assign(petData)) << "the same pet again";
    EXPECT_EQ(assigns, 1);
    EXPECT_FALSE(pet->PullAmountText->gameObject()->activeSelf()) << "one duplicate: no count for a pet";
    // Ownership has not been set, so the frame takes the not-owned colour instead of the Epic one,
    // which appears after SetIsOwned.
    EXPECT_EQ(pet->SlotImage->color(), pet->NotOwnedFrameColor);
    Load();
    EXPECT_EQ(pet->IconGraphic->color(), (eui::Color{0, 0, 0, 1})) << "black until owned";
    // Owning the pet recolours icon and frame in place; no new Assign or load is needed.
    pet->SetIsOwned(true);
    EXPECT_EQ(pet->IconGraphic->color(), eui::Color::white());
    EXPECT_EQ(pet->SlotImage->color(), (eui::Color{0.5f, 0.0f, 0.5f, 1.0f}));

    auto* skin = NewSlot<VelkoSkinSlot>();
    skin->PullAmountText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Count")->AddComponent<eui::Text>());
    skin->gameObject()->SetActive(true);
    auto skinData = std::make_shared<SkinData>();
    skinData->SkinIndex = 3;
    EXPECT_TRUE(skin->Assign(skinData));
    EXPECT_TRUE(skin->PullAmountText->gameObject()->activeSelf()) << "one duplicate shows for a skin";
    EXPECT_EQ(skin->PullAmountText->text(), "1");
    int unassigns = 0;
    auto gone = skin->OnUnassign().Subscribe([&](VelkoSkinSlot*, std::shared_ptr<SkinData>) { ++unassigns; });
    // Refresh goes through an unassign and then restores the same data. A listener must not take
    // OnUnassign to mean that the slot stays empty.
    skin->Refresh();
    EXPECT_EQ(unassigns, 1);
    EXPECT_EQ(skin->Data, skinData);

    pet->SelectedBorder = NewImage("Border");
    pet->SelectedBorder->SetColor({0.9f, 0.1f, 0.1f, 1.0f});
    // Deselecting restores a colour only after a pulse. This border was set late and never
    // selected, so its own red has to survive.
    pet->SetSelected(false);
    EXPECT_EQ(pet->SelectedBorder->color(), (eui::Color{0.9f, 0.1f, 0.1f, 1.0f})) << "never pulsed: left as it was";
}

TEST_F(SlotTest, RuneSlotLockAndTheLockButtonOnIt)
{
    LoadData();
    auto* rune = NewSlot<VelkoRuneSlot>();
    rune->LockedRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Lock"));
    rune->UnlockTextRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Number"));
    rune->UnlockText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Text")->AddComponent<eui::Text>());
    // The lock button sits on the same object as the rune slot, which is where it gets its answer
    // from.
    auto* lock = rune->gameObject()->AddComponent<GameLockButton>();
    rune->gameObject()->SetActive(true);
    engine.Step();
    int refreshes = 0;
    // Subscribed after the start-up step, so the count covers only the refreshes caused by Assign.
    auto counted = lock->UpdateButtonEvent.Subscribe([&](GameLockButton*) { ++refreshes; });

    // No level is given, so the rule's number is 0: the lock shows, the number does not.
    rune->Assign(std::make_shared<RuneAbilityTalentAction>(), false, LevelUnlock{LevelUnlockType::ParagonLevelUnlock});
    EXPECT_TRUE(rune->LockedRoot->activeSelf());
    EXPECT_FALSE(rune->UnlockTextRoot->activeSelf()) << "a paragon rule of 0 shows no number";
    EXPECT_FALSE(lock->IsUnlocked()) << "the lock button answers from the rune slot";
    EXPECT_EQ(refreshes, 1);
    ASSERT_NE(rune->Tooltip(), nullptr);
    // rfind with position 0 can match only at the very start, so a result of 0 means the tooltip
    // begins with this title markup.
    EXPECT_EQ(rune->Tooltip()->leftText.rfind("<color=#fcc80dff><size=32><b>", 0), 0u);
    // The lock state does not depend on a rune: with null and level 12 the number is still drawn,
    // while the tooltip from the rune before is removed.
    rune->Assign(nullptr, false, LevelUnlock{LevelUnlockType::LevelUnlock, 12});
    EXPECT_TRUE(rune->UnlockTextRoot->activeSelf());
    EXPECT_EQ(rune->UnlockText->text(), "12");
    EXPECT_EQ(rune->Tooltip(), nullptr) << "no rune: the tooltip goes";
    // The last Assign left the slot locked, so Unassign has to clear that state too for the button
    // to answer unlocked.
    rune->Unassign();
    EXPECT_TRUE(lock->IsUnlocked());
}

}  // namespace
}  // namespace Valdrenn
