// The item upgrade and crafting screens over the player's records without a
// server: the records of RecordRulesFixture, perk pools of six perks (one
// slot per 5 power-up levels, 10 at most), four sub-stat kinds, a power-up
// price curve, and one owned Epic helmet (uid 1234, one perk) in the
// inventory. The analytics and shop slots are recorded by a fake service.
#pragma once

#include "abilities/ItemPerk.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "app/records/AnimationCurve.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/Seam.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "ui/menus/ModalPopupMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Builds the records, perk pools and price data that the upgrade and crafting tests share, with
// helpers to drive and read the power-up screen. RecordedServices stands in for the inventory
// services and keeps each submitted event. UpgradeRecordsFixture fills the item settings first and
// then creates the owned helmet, whose rolls depend on them; UpgradeScreenFixture adds a screen on
// top. Tests usually call Open, press buttons by their path, and compare the screen with the item
// that Stored returns.
struct RecordedServices : IInventoryServices {
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
        std::vector<std::type_index> currencies;
    };
    void SubmitAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters,
        const std::vector<std::type_index>& currencyTypes) override
    {
        // Recorded before the throw below, so a refused event still shows up in events.
        events.push_back({name, parameters, currencyTypes});
        if (refuse) throw std::runtime_error("analytics refused");
    }
    // The value of parameter `key` of the last event named `name`.
    const AnalyticsValue* Parameter(const std::string& name, const std::string& key) const
    {
        // Searches from the newest event backwards. The pointer returned refers into the recorded
        // events, so it must not outlive them; nullptr means that nothing matched.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->name != name) continue;
            for (const auto& [k, v] : it->parameters) {
                if (k == key) return &v;
            }
        }
        return nullptr;
    }
    std::vector<Event> events;
    bool refuse = false;
};

class UpgradeRecordsFixture : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // The popup queue is static and survives a test, so it is cleared here and in TearDown;
        // otherwise LastPopup could return a popup of an earlier test.
        ModalPopupMenu::ClearQueue();
        Game().MaxUpgradePowerLevel = 10;
        Game().MaxItemLevel = 100;
        // One perk slot per 5 power-up levels: the default helmet at 5 has one, and the maximum of
        // 10 gives two.
        Item().ItemUpgradePerPerk = 5;
        for (std::int32_t id = 1; id <= 6; ++id) {
            Item().ItemGlobalPerks.push_back(
                std::make_shared<ItemPerk>(id, "Perk " + std::to_string(id), std::make_shared<DisabledItemPerkAction>()));
        }
        // Copied after the loop so that it lists all six perks; both lists point to the same perk
        // objects.
        Item().AllItemPerks = Item().ItemGlobalPerks;
        using Type = SubStat::SubStatTypes;
        // Equal weights, and below an equal range of 1 to 20, so no kind of sub-stat is favoured.
        Item().SubstatTypeDropChance = {{Type::Damage, 1.0f}, {Type::Health, 1.0f}, {Type::CriticalChance, 1.0f}, {Type::Armor, 1.0f}};
        std::vector<SubStat> tier;
        for (Type type : {Type::Damage, Type::Health, Type::CriticalChance, Type::Armor}) {
            SubStat stat;
            stat.SubStatType = type;
            stat.MinMaxValue = {1.0f, 20.0f};
            tier.push_back(stat);
        }
        Item().SubStats = {{0, tier}};
        Item().SubStatTypeMaxLevelCap.clear();
        Item().RollFactorByRarity = {{Rarities::Epic, {0.0f, 1.0f}}, {Rarities::Rare, {0.0f, 1.0f}}, {Rarities::Common, {0.0f, 1.0f}}};
        auto curve = std::make_shared<AnimationCurve>();
        // Both keys hold 100 with flat tangents, so the curve gives 100 for any item level from 0
        // to 1000.
        curve->keys = {{0, 100.0f, 0, 0}, {1000, 100.0f, 0, 0}};
        Item().PowerUpCostItemLevelCurve = curve;
        Item().PowerUpPriceByRarity.clear();
        // Comes last because MakeHelmet rolls from the perks, sub-stats and roll factors set
        // above.
        Own({MakeHelmet()});
    }

    void TearDown() override
    {
        ModalPopupMenu::ClearQueue();
        RecordRulesFixture::TearDown();
    }

    // The fixed seed gives the same item on each call with the same settings. The power-up level
    // is set before UpdateItemPerks, which needs it to know how many slots to fill: 5 gives one
    // perk. Sub-stats are rolled first from the same generator, so changing the order of the calls
    // would change the perks as well.
    static ItemData MakeHelmet(std::int32_t uid = 1234, std::int32_t powerUps = 5)
    {
        ItemData item = MakeItem(uid, 1, 10);
        item.Rarity = Rarities::Epic;
        item.PowerUpItemLevel = powerUps;
        VelkoCore::MersenneTwisterRandom rolls(7);
        if (const auto prefab = item.GetPrefab()) prefab->GenerateSubStats(item, std::nullopt, nullptr, rolls);
        item.UpdateItemPerks(rolls);
        item.UpdateItemData(true, std::nullopt, nullptr);
        return item;
    }

    // Replaces the whole bag and saves it. CleanTables runs after the save, so this setup write is
    // already behind it when the test starts.
    void Own(std::vector<ItemData> bag)
    {
        inventory->SetInventory(bag);
        inventoryTable->SaveData(inventory);
        CleanTables();
    }
    std::shared_ptr<InventorySaveData> Record() const { return inventoryTable->GetData(true); }
    // Returns a copy, so changing it leaves the record alone; at() throws if the index is past the
    // end.
    ItemData Stored(std::size_t i = 0) const { return Record()->GetInventory().at(i); }
    static std::vector<std::int32_t> PerkIds(const ItemData& item)
    {
        std::vector<std::int32_t> ids;
        for (const auto& slot : item.ItemPerks) ids.push_back(slot.Key);
        return ids;
    }
    // The pointer refers into the queue and is no longer valid after ClearQueue.
    static const ModalPopupMenu::PopupQueueData* LastPopup()
    {
        const auto& queue = ModalPopupMenu::PopupQueueDatas();
        return queue.empty() ? nullptr : &queue.back();
    }

    RecordedServices services;
    // Declared after services so that it is destroyed first and never refers to a dead object.
    VelkoCore::ScopedSeam<IInventoryServices> installed{services};
};

class UpgradeScreenFixture : public UpgradeRecordsFixture {
protected:
    void SetUp() override
    {
        UpgradeRecordsFixture::SetUp();
        NewScreen();
    }

    // A fresh screen, as after a restart of the client.
    void NewScreen()
    {
        // There is no screen yet on the first call, from SetUp; later calls remove the old one
        // before building the next.
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        screenObject = engine::Object::Instantiate(PowerUpUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<PowerUpUI>();
        screen->InternalInit();
    }

    // Opens the screen on the stored item, as the item panel does.
    void Open(std::size_t index = 0)
    {
        // The screen gets an item of its own, separate from the one in the record, so a test can
        // compare the two after a change.
        item = std::make_shared<ItemData>(Stored(index));
        PowerUpUI::Open(item);
        engine.Step();
    }
    engine::ui::Button* Button(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        return at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::Button>();
    }
    void Press(const std::string& path)
    {
        engine::ui::Button* button = Button(path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Press()) << path << " was not usable";
    }
    // Asks for more than interactable(): a button that is enabled but sits under an inactive
    // parent, such as a hidden tab, counts as not usable.
    bool Usable(const std::string& path) const
    {
        engine::ui::Button* button = Button(path);
        return button != nullptr && button->interactable() && button->gameObject()->activeInHierarchy();
    }
    bool Shown(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        auto* label = at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::TextLabel>();
        return label == nullptr ? std::string() : label->text();
    }
    void Tab(const char* name) { Press(std::string("Tabs/") + name); }
    // A side is picked when the pointer is released over its panel, so the release is sent
    // straight to the panel's handler.
    void Pick(ItemInfoPanel* panel)
    {
        panel->gameObject()->GetComponent<ReforgePickPointerHandler>()->OnPointerUp(engine::ui::PointerEventData{});
    }

    engine::GameObject* screenObject = nullptr;
    PowerUpUI* screen = nullptr;
    std::shared_ptr<ItemData> item;
};

}  // namespace Valdrenn::testing
