#include "ui/tests/WidgetFixture.h"

#include "app/AddressableAssetHelper.h"
#include "app/GameDataManager.h"
#include "app/GameManagerData.h"
#include "items/ItemPrefabData.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/widgets/GameLockButton.h"

namespace Valdrenn {

// The plainest slot: an int per slot.
class TestPlainSlot final : public engine::CopyableComponent<TestPlainSlot, VelkoSlot<TestPlainSlot, int>> {
public:
    std::vector<bool> tooltips;

protected:
    void OnTooltip(bool show) override { tooltips.push_back(show); }
};

namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;

class SlotTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        for (const char* guid : {"g-border-epic", "g-border-none", "g-locked", "g-unlocked", "g-icon", "g-pet"}) {
            engine::AssetCatalog::RegisterAsset(guid, std::string("Icons/") + guid,
                [guid] { return engine::Asset::Create<engine::Sprite>(guid); });
        }
        ui->RarityBorderAssetReference[Rarities::Epic] = Ref("g-border-epic");
        ui->RarityBorderAssetReference[Rarities::None] = Ref("g-border-none");
        ui->RarityBorderColor[Rarities::Epic] = {0.5f, 0.0f, 0.5f, 1.0f};
        ui->LockedSpriteAssetReference = Ref("g-locked");
        ui->UnlockedSpriteAssetReference = Ref("g-unlocked");
    }
    static engine::AssetReferenceSpritePtr Ref(std::string guid) { return std::make_shared<engine::AssetReferenceSprite>(std::move(guid)); }
    static engine::Ref<eui::Image> NewImage(const char* name)
    {
        return engine::Ref<eui::Image>(engine::GameObject::Create(name)->AddComponent<eui::Image>());
    }
    template <class T>
    T* NewSlot()
    {
        engine::GameObject* object = engine::GameObject::Create("Slot");
        object->SetActive(false);
        T* slot = object->AddComponent<T>();
        slot->IconGraphic = engine::Ref<eui::Graphic>(NewImage("Icon").get());
        return slot;
    }
    void Load() { StepUntil([] { return false; }, 5); }
    std::shared_ptr<ItemData> Item(Rarities rarity, bool locked)
    {
        auto item = std::make_shared<ItemData>();
        item->UniqueInstanceId = ++nextId;
        item->Rarity = rarity;
        item->IsLocked = locked;
        return item;
    }

    VelkoCore::ScopedAssetOwner owner{&AddressableAssetOwner::Shared()};
    int nextId = 0;
};

TEST_F(SlotTest, PointerNotificationsAndTooltipState)
{
    auto* slot = NewSlot<TestPlainSlot>();
    slot->gameObject()->SetActive(true);
    engine.Step();
    EXPECT_FALSE(slot->IconGraphic->gameObject()->activeSelf()) << "an empty slot hides its icon";
    int clicks = 0;
    int enters = 0;
    auto a = slot->OnClick().Subscribe([&](TestPlainSlot*) { ++clicks; });
    auto b = slot->PointerEnterEvent().Subscribe([&](const eui::PointerEventData&) { ++enters; });
    const eui::PointerEventData data;
    slot->OnPointerEnter(data);
    slot->OnPointerEnter(data);
    EXPECT_EQ(slot->tooltips, std::vector<bool>{true}) << "a second enter shows nothing more";
    slot->OnPointerExit(data);
    slot->OnPointerExit(data);
    EXPECT_EQ(slot->tooltips, (std::vector<bool>{true, false}));
    slot->OnPointerClick(data);
    EXPECT_EQ(clicks, 1) << "an empty slot is clickable";

    slot->TooltipEnabled = false;
    slot->OnPointerEnter(data);
    EXPECT_EQ(slot->tooltips.size(), 2u) << "hover shows no tooltip when disabled";
    slot->OnPointerDown(data);
    EXPECT_TRUE(slot->IsTooltipShown()) << "pressing shows it anyway";
    slot->OnPointerUp(data);
    EXPECT_FALSE(slot->IsTooltipShown());

    slot->Disabled = true;
    const std::size_t before = slot->tooltips.size();
    slot->OnPointerEnter(data);
    slot->OnPointerDown(data);
    slot->OnPointerClick(data);
    EXPECT_EQ(slot->tooltips.size(), before);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(enters, 3);
}

TEST_F(SlotTest, SpritesAndUnassign)
{
    auto* slot = NewSlot<TestPlainSlot>();
    slot->gameObject()->SetActive(true);
    EXPECT_FALSE(slot->SetTexture("", eui::Color::white())) << "no texture";
    EXPECT_FALSE(slot->SetTexture("tex", eui::Color::white())) << "the icon is an image";
    engine::Sprite* sprite = engine::Asset::Create<engine::Sprite>("Loose").release();
    EXPECT_TRUE(slot->SetSprite(sprite, {1, 0, 0, 1}));
    EXPECT_TRUE(slot->IconGraphic->gameObject()->activeSelf());
    EXPECT_TRUE(slot->SetSprite(nullptr, eui::Color::white()));
    EXPECT_FALSE(slot->IconGraphic->gameObject()->activeSelf());

    std::vector<std::shared_ptr<int>> removed;
    auto listen = slot->OnUnassign().Subscribe([&](TestPlainSlot*, std::shared_ptr<int> old) { removed.push_back(old); });
    slot->Data = std::make_shared<int>(5);
    slot->Unassign();
    slot->Unassign();
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(*removed[0], 5);
    EXPECT_EQ(removed[1], nullptr) << "an empty slot still reports, with none";
    slot->IconGraphic = {};
    slot->Data = std::make_shared<int>(6);
    slot->Unassign();
    EXPECT_NE(slot->Data, nullptr) << "without an icon nothing happens";
    EXPECT_EQ(removed.size(), 2u);
    engine::Object::DestroyImmediate(sprite);
}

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
    slot->gameObject()->SetActive(true);
    int assigns = 0;
    auto listen = slot->OnAssign().Subscribe([&](VelkoItemSlot*, std::shared_ptr<ItemData>) { ++assigns; });

    auto item = Item(Rarities::Epic, true);
    EXPECT_TRUE(slot->Assign(item));
    EXPECT_FALSE(slot->Assign(std::make_shared<ItemData>(*item))) << "an equal item changes nothing";
    EXPECT_EQ(assigns, 1);
    EXPECT_TRUE(slot->IsLockedItemRoot->activeSelf());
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
    Save().ItemPowerUpEvent.Invoke(other);
    EXPECT_FALSE(slot->ItemLevelPowerUpText->gameObject()->activeSelf()) << "another item leaves the slot alone";
    slot->Data->PowerUpItemLevel = 1;
    Save().ItemPowerUpEvent.Invoke(*slot->Data);
    EXPECT_TRUE(slot->ItemLevelPowerUpText->gameObject()->activeSelf());
    EXPECT_EQ(slot->ItemLevelPowerUpText->text(), "+1");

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
    slot->IgnoreLockState = true;
    slot->gameObject()->SetActive(true);
    int assigns = 0;
    auto listen = slot->OnAssign().Subscribe([&](VelkoEquipSlot*, std::shared_ptr<ItemData>) { ++assigns; });
    auto item = Item(Rarities::Epic, true);
    EXPECT_TRUE(slot->Assign(item));
    EXPECT_TRUE(slot->Assign(std::make_shared<ItemData>(*item)));
    EXPECT_EQ(assigns, 2) << "the equipment slot redraws an equal item";
    EXPECT_FALSE(slot->IsLockedItemRoot->activeSelf());
    EXPECT_EQ(slot->SlotImage->color(), eui::Color::clear()) << "transparent until the frame sprite loads";
    Load();
    EXPECT_EQ(slot->LockImage->sprite()->name(), "g-locked") << "the closed padlock all the same";
    EXPECT_EQ(slot->SlotImage->color(), eui::Color::white());
    EXPECT_FALSE(slot->Assign(nullptr));
}

TEST_F(SlotTest, SelectionPulseStartsAndStops)
{
    auto* slot = NewSlot<VelkoItemSlot>();
    slot->SelectedBorder = NewImage("Selected");
    slot->SelectedCheckMark = engine::Ref<engine::GameObject>(engine::GameObject::Create("Check"));
    slot->StartingBorderColor = {0.2f, 0.2f, 0.2f, 1.0f};
    slot->TargetBorderColor = {1.0f, 1.0f, 1.0f, 1.0f};
    slot->gameObject()->SetActive(true);
    slot->SetSelected(true, false, true);
    EXPECT_TRUE(slot->SelectionPulsing());
    EXPECT_FALSE(slot->SelectedCheckMark->activeSelf());
    Run(0.5);
    EXPECT_NE(slot->SelectedBorder->color(), slot->StartingBorderColor);
    slot->SetSelected(false, true, true);
    EXPECT_FALSE(slot->SelectionPulsing());
    EXPECT_EQ(slot->SelectedBorder->color(), slot->StartingBorderColor);
}

TEST_F(SlotTest, SameTypeHighlightFollowsTheSelectedType)
{
    const auto group = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>();
    auto prefab = std::make_shared<ItemPrefabData>();
    prefab->Id = 91001;
    prefab->ItemType = ItemTypes::Barrel;
    group->CachedItemDict[prefab->Id] = prefab;
    auto* slot = NewSlot<VelkoItemSlot>();
    slot->SimilarSlotSelectedIcon = NewImage("Similar");
    slot->gameObject()->SetActive(true);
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
    slot->UpdateSelectedItemType(ItemTypes::Barrel);
    slot->UpdateSelectedItemType(std::nullopt);
    EXPECT_FALSE(slot->SimilarPulsing()) << "no type clears the highlight";
    EXPECT_EQ(slot->SimilarSlotSelectedIcon->color(), slot->StartingBorderColor);
}

TEST_F(SlotTest, PetAndSkinCountsAndOwnership)
{
    LoadData();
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
    EXPECT_FALSE(pet->Assign(petData)) << "the same pet again";
    EXPECT_EQ(assigns, 1);
    EXPECT_FALSE(pet->PullAmountText->gameObject()->activeSelf()) << "one duplicate: no count for a pet";
    EXPECT_EQ(pet->SlotImage->color(), pet->NotOwnedFrameColor);
    Load();
    EXPECT_EQ(pet->IconGraphic->color(), (eui::Color{0, 0, 0, 1})) << "black until owned";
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
    skin->Refresh();
    EXPECT_EQ(unassigns, 1);
    EXPECT_EQ(skin->Data, skinData);

    pet->SelectedBorder = NewImage("Border");
    pet->SelectedBorder->SetColor({0.9f, 0.1f, 0.1f, 1.0f});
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
    auto* lock = rune->gameObject()->AddComponent<GameLockButton>();
    rune->gameObject()->SetActive(true);
    engine.Step();
    int refreshes = 0;
    auto counted = lock->UpdateButtonEvent.Subscribe([&](GameLockButton*) { ++refreshes; });

    rune->Assign(std::make_shared<RuneAbilityTalentAction>(), false, LevelUnlock{LevelUnlockType::ParagonLevelUnlock});
    EXPECT_TRUE(rune->LockedRoot->activeSelf());
    EXPECT_FALSE(rune->UnlockTextRoot->activeSelf()) << "a paragon rule of 0 shows no number";
    EXPECT_FALSE(lock->IsUnlocked()) << "the lock button answers from the rune slot";
    EXPECT_EQ(refreshes, 1);
    ASSERT_NE(rune->Tooltip(), nullptr);
    EXPECT_EQ(rune->Tooltip()->leftText.rfind("<color=#fcc80dff><size=32><b>", 0), 0u);
    rune->Assign(nullptr, false, LevelUnlock{LevelUnlockType::LevelUnlock, 12});
    EXPECT_TRUE(rune->UnlockTextRoot->activeSelf());
    EXPECT_EQ(rune->UnlockText->text(), "12");
    EXPECT_EQ(rune->Tooltip(), nullptr) << "no rune: the tooltip goes";
    rune->Unassign();
    EXPECT_TRUE(lock->IsUnlocked());
}

TEST_F(SlotTest, SliderPercentAndToggleChildren)
{
    engine::GameObject* sliderObject = engine::GameObject::Create("Slider");
    auto* slider = sliderObject->AddComponent<eui::Slider>();
    engine::GameObject* label = engine::GameObject::Create("SliderValue");
    label->transform()->SetParent(sliderObject->transform());
    label->AddComponent<eui::Text>();
    auto* percent = sliderObject->AddComponent<VelkoSlider>();
    engine.Step();
    ASSERT_TRUE(percent->SliderValue);
    EXPECT_EQ(percent->SliderValue->text(), "0%");
    slider->SetValue(0.004f);
    EXPECT_EQ(percent->SliderValue->text(), "1%") << "rounded up";
    slider->SetValue(1.0f);
    EXPECT_EQ(percent->SliderValue->text(), "100%");

    engine::GameObject* toggleObject = engine::GameObject::Create("Toggle");
    auto* toggle = toggleObject->AddComponent<eui::Toggle>();
    for (const char* name : {"On", "Off"}) engine::GameObject::Create(name)->transform()->SetParent(toggleObject->transform());
    auto* shown = toggleObject->AddComponent<VelkoToggle>();
    engine.Step();
    EXPECT_FALSE(shown->TransformOn->activeSelf());
    EXPECT_TRUE(shown->TransformOff->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(shown->TransformOn->activeSelf());
    toggle->SetIsOnWithoutNotify(false);
    engine.Step();
    EXPECT_FALSE(shown->TransformOn->activeSelf()) << "within a frame without a notification";
}

}  // namespace
}  // namespace Valdrenn
