// The reward tile's drawing of each kind of drop, keyed by the kind it
// draws as (IDropable::DrawKind()): a new kind that needs more than its icon
// adds its entry here.
#include "rewards/ui/RewardPanelEntry.h"

#include "dimensions/UserDimensionSaveData.h"
#include "items/AbilityDrops.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/UtilityPointDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/ui/RewardPanelParts.h"

#include <boost/describe/enum_to_string.hpp>

#include <typeindex>
#include <unordered_map>

namespace Valdrenn {

using namespace RewardPanelParts;

// A table here maps the kind a drop draws as to the functions that draw it, name its reveal rarity
// and, for generators, expand it into tiles. DrawingOf builds that table on its first call and
// hands out one entry or null. Draw functions set border, texts and markers on the tile, reading
// the player's save for the upgrade and new markers. Generator entries leave Draw null: the item
// generators pass a drop description with a count range to SetData, on the given tile through
// DrawHelper or on new tiles from the sink through Tiles.
void RewardPanelEntry::SetBorder(Rarities rarity)
{
    if (ui::Image* border = BorderImage.get()) {
        border->SetColor(ToUi(RarityColor(rarity)));
    }
}

// The label is made visible even for an empty text, so a kind that wants no amount must not call
// this. An absent label is passed over, here and in SetShown.
void RewardPanelEntry::SetAmount(const std::string& text)
{
    if (ui::TextLabel* label = AmountText.get()) {
        label->SetText(text);
    }
    SetShown(AmountText, true);
}

void RewardPanelEntry::SetTypeText(const std::string& text)
{
    if (ui::TextLabel* label = ItemTypeText.get()) {
        label->SetText(text);
    }
    SetShown(ItemTypeText, true);
}

// Returns null for a null drop or a kind with no entry. A found entry may still have null function
// pointers, since many kinds fill just one or two of them, so test a pointer before calling it.
const RewardPanelEntry::KindDrawing* RewardPanelEntry::DrawingOf(IDropable* drop)
{
    using Table = std::unordered_map<std::type_index, KindDrawing>;
    // Built once, by the first call, and never changed afterwards. That is why a pointer to one of
    // its entries stays valid for later use.
    static const Table table = [] {
        Table t;
        // The members are given by position: Draw, Rarity, RarityAudio. The casts inside hold
        // because an entry is reached through the drop's DrawKind(), so that kind must name the
        // drop's own class or a base of it.
        t[typeid(ItemData)] = KindDrawing{
            [](RewardPanelEntry& tile, IDropable& drop) {
                auto& item = static_cast<ItemData&>(drop);
                tile.SetBorder(item.Rarity);
                if (ui::Image* border = tile.PowerLevelBorderImage.get()) {
                    border->SetColor(ToUi(RarityColor(item.Rarity)));
                }
                if (ui::TextLabel* text = tile.PowerLevelText.get()) {
                    text->SetText(std::to_string(item.GetPowerLevel()));
                }
                SetShown(tile.PowerLevelRoot, true);
                // The equipped item comes back through this optional; the call's own result is not
                // used. An empty optional counts as nothing to compare with.
                std::optional<ItemData> equipped;
                PlayerSaveData::Instance().HasItemEquipped(item, equipped);
                // The marker needs a strictly higher power level, or no equipped item at all. With
                // level 12 equipped, a drop of 13 shows it and another 12 does not.
                SetShown(tile.IsUpgradeIcon, !equipped || equipped->GetPowerLevel() < item.GetPowerLevel());
                tile.RarityEffects(item.Rarity);
            },
            [](IDropable& drop) { return static_cast<ItemData&>(drop).Rarity; }, true};
        t[typeid(Blueprint)] = KindDrawing{
            [](RewardPanelEntry& tile, IDropable& drop) {
                auto& blueprint = static_cast<Blueprint&>(drop);
                tile.SetBorder(blueprint.Rarity);
                SetShown(tile.BlueprintShineRoot, true);
                tile.RarityEffects(blueprint.Rarity);
                // With HideIsNew set the marker is not touched at all, so it keeps the state it
                // had before this function ran.
                if (!tile.HideIsNew) {
                    SetShown(tile.IsNewObjectRectTransform, BlueprintIsNew(blueprint.InternalBlueprintId));
                }
            },
            [](IDropable& drop) { return static_cast<Blueprint&>(drop).Rarity; }, true};
        t[typeid(BlueprintDrop)] = KindDrawing{
            [](RewardPanelEntry& tile, IDropable& drop) {
                auto& blueprintDrop = static_cast<BlueprintDrop&>(drop);
                tile.SetBorder(blueprintDrop.Rarity());
                SetShown(tile.BlueprintShineRoot, true);
                tile.RarityEffects(blueprintDrop.Rarity());
                // The blueprint behind the drop can be null. The border, shine and rarity effects
                // above do not need it, so just the new marker is left out then.
                if (const std::shared_ptr<Blueprint> data = blueprintDrop.GetData(); data && !tile.HideIsNew) {
                    SetShown(tile.IsNewObjectRectTransform, BlueprintIsNew(data->InternalBlueprintId));
                }
            },
            [](IDropable& drop) { return static_cast<BlueprintDrop&>(drop).Rarity(); }};
        t[typeid(XpDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(engine::StringFormat("+{0}", static_cast<XpDrop&>(drop).GetXpValue()));
        };
        t[typeid(RestedXpDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(engine::StringFormat("+{0}", static_cast<RestedXpDrop&>(drop).GetXpValue()));
        };
        t[typeid(XpBoostDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(static_cast<XpBoostDrop&>(drop).GetBoostDurationText());
        };
        t[typeid(StorageSlotDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(engine::StringFormat("+{0}", static_cast<StorageSlotDrop&>(drop).Amount));
        };
        t[typeid(UtilityPointDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(engine::StringFormat("+{0}", static_cast<UtilityPointDrop&>(drop).Amount));
        };
        t[typeid(InventorySlotDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetAmount(engine::StringFormat("+{0}", static_cast<InventorySlotDrop&>(drop).Amount));
        };
        t[typeid(SkinDrop)] = KindDrawing{
            [](RewardPanelEntry& tile, IDropable& drop) {
                auto& skin = static_cast<SkinDrop&>(drop);
                tile.SetBorder(skin.Rarity());
                if (!tile.HideIsNew) {
                    PlayerSaveData& save = PlayerSaveData::Instance();
                    // The record is asked for only once the save is loaded. With no record the
                    // marker is shown, so a skin counts as new until the save says otherwise;
                    // blueprints go the other way and are not new without a record.
                    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
                    SetShown(tile.IsNewObjectRectTransform, !user || PulledNever(user->UserSkinDatas, skin.GetSkinId().SkinId));
                }
                tile.RarityEffects(skin.Rarity());
            },
            [](IDropable& drop) { return static_cast<SkinDrop&>(drop).Rarity(); }};
        t[typeid(PetDrop)] = KindDrawing{
            [](RewardPanelEntry& tile, IDropable& drop) {
                auto& pet = static_cast<PetDrop&>(drop);
                tile.SetBorder(pet.Rarity());
                if (!tile.HideIsNew) {
                    PlayerSaveData& save = PlayerSaveData::Instance();
                    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
                    SetShown(tile.IsNewObjectRectTransform, !user || PulledNever(user->UserPetDatas, pet.PetId));
                }
                tile.RarityEffects(pet.Rarity());
            },
            [](IDropable& drop) { return static_cast<PetDrop&>(drop).Rarity(); }};
        // A chat colour has no count, so its name goes to the type text and the amount label is
        // not touched.
        t[typeid(ChatColorDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetTypeText(static_cast<ChatColorDrop&>(drop).ColorName);
        };
        t[typeid(HunterUpgradeDrop)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            auto& hunter = static_cast<HunterUpgradeDrop&>(drop);
            // "Unknown" is the text for a value that has no described enumerator, so the name is
            // never null when SpacedName walks it.
            const char* name = boost::describe::enum_to_string(hunter.UpgradeType, "Unknown");
            // Stays 0 when the hunter has no upgrade data or no level for this type, which makes
            // the tile read "Level 1".
            std::int32_t level = 0;
            if (const std::shared_ptr<HunterUpgradeData> upgrades = hunter.HunterId.GetUpgradeData()) {
                if (const std::int32_t* current = upgrades->Level(hunter.UpgradeType)) {
                    level = *current;
                }
            }
            // The text names the level the drop leads to, not the present one: a stored level of 3
            // reads "Level 4" on the second line.
            tile.SetTypeText(engine::StringFormat("{0}\nLevel {1}", SpacedName(name), level + 1));
        };
        // Every currency kind draws as a currency (Currency::DrawKind).
        t[typeid(Currency)].Draw = [](RewardPanelEntry& tile, IDropable& drop) {
            // HideAmountText skips DrawCurrency as a whole, not just its text, so anything else it
            // draws is skipped too.
            if (!tile.HideAmountText) {
                tile.DrawCurrency(static_cast<Currency&>(drop));
            }
        };
        // Ability drops reveal with the legendary timings.
        for (const std::type_index kind : {std::type_index(typeid(AbilityRuneDrop)), std::type_index(typeid(ActiveAbilityDrop)),
                 std::type_index(typeid(PassiveAbilityDrop))}) {
            // Only Rarity is set for these kinds. Draw stays null, so they add no parts of their
            // own to the tile.
            t[kind].Rarity = [](IDropable&) { return Rarities::Legendary; };
        }

        // ---- generators: drawn by their visible parts ----
        KindDrawing& multi = t[typeid(MultiRandomItemDrop)];
        // One tile must stand for the whole generator, so the first part found wins: the first
        // guaranteed entry, then the first chance entry, then the filler. Just the front of each
        // list is tested, so a null front entry passes the choice on to the next source.
        multi.DrawHelper = [](RewardPanelEntry& tile, IDropable& drop) {
            auto& m = static_cast<MultiRandomItemDrop&>(drop);
            const auto& guaranteed = m.GuaranteedDrops;
            const auto& chance = m.RandomDrops;
            if (guaranteed && !guaranteed->empty() && guaranteed->front()) {
                const std::int32_t n = guaranteed->front()->Value;
                // A fixed count is given as an equal pair: a Value of 3 becomes {3, 3}, which
                // Range writes as "x3". The clone gives the tile a drop of its own rather than the
                // generator's entry.
                tile.SetData(std::static_pointer_cast<DropData>(guaranteed->front()->Clone()), {n, n}, true);
            } else if (chance && !chance->empty() && chance->front()) {
                // A chance entry may drop once or not at all, hence {0, 1}, whatever its Value
                // says.
                tile.SetData(chance->front()->Clone(), {0, 1}, true);
            } else if (!m.FillerDrops) {
                // Nothing was drawn and the tile was not changed; this differs from Hidden, where
                // the tile has been switched off.
                return HelperDrawn::No;
            } else {
                const glm::ivec2 range = FillerRange(m, 0, 0);
                if (range.y < 1) {
                    // An upper count below 1 means no filler item can drop, so the whole tile is
                    // hidden rather than showing a count of zero.
                    tile.gameObject()->SetActive(false);
                    return HelperDrawn::Hidden;
                }
                tile.SetData(m.FillerDrops->Clone(), range, true);
            }
            return HelperDrawn::Drawn;
        };
        multi.Tiles = [](IDropable& drop, const TileSink& sink) {
            auto& m = static_cast<MultiRandomItemDrop&>(drop);
            // s sums the guaranteed item counts and r counts the chance entries. Both must be
            // complete before FillerRange is called, so the filler comes last. They are 64-bit so
            // that adding up 32-bit values does not overflow.
            std::int64_t s = 0;
            std::int64_t r = 0;
            if (m.GuaranteedDrops) {
                for (const auto& entry : *m.GuaranteedDrops) {
                    if (!entry) continue;
                    // Counted before the tile is made, so the filler range stays the same even
                    // when Make returns null. Two entries with Values 2 and 1 make two tiles but
                    // add 3 to s.
                    s += entry->Value;
                    if (RewardPanelEntry* tile = sink.Make()) {
                        tile->SetData(entry->Clone(), {entry->Value, entry->Value}, true);
                        sink.Append(tile);
                    }
                }
            }
            if (m.RandomDrops) {
                for (const auto& entry : *m.RandomDrops) {
                    if (!entry) continue;
                    ++r;
                    if (RewardPanelEntry* tile = sink.Make()) {
                        tile->SetData(entry->Clone(), {0, 1}, true);
                        sink.Append(tile);
                    }
                }
            }
            if (m.FillerDrops) {
                const glm::ivec2 range = FillerRange(m, s, r);
                if (range.y >= 1) {
                    if (RewardPanelEntry* tile = sink.Make()) {
                        tile->SetData(m.FillerDrops->Clone(), range, true);
                        sink.Append(tile);
                    }
                }
            }
        };
        // References into an unordered_map survive later insertions, so adding this entry does not
        // disturb the one held in multi.
        KindDrawing& random = t[typeid(RandomItemDrop)];
        // One generator gives one item, so the range is {1, 1}. DescriptionOf carries over the
        // conditions of the roll, as no item has been rolled yet.
        random.DrawHelper = [](RewardPanelEntry& tile, IDropable& drop) {
            tile.SetData(DescriptionOf(static_cast<RandomItemDrop&>(drop)), {1, 1}, true);
            return HelperDrawn::Drawn;
        };
        random.Tiles = [](IDropable& drop, const TileSink& sink) {
            if (RewardPanelEntry* tile = sink.Make()) {
                tile->SetData(DescriptionOf(static_cast<RandomItemDrop&>(drop)), {1, 1}, true);
                sink.Append(tile);
            }
        };
        KindDrawing& blueprint = t[typeid(RandomBlueprintDrop)];
        blueprint.DrawHelper = [](RewardPanelEntry& tile, IDropable&) {
            tile.SetDataBlueprint();
            return HelperDrawn::Drawn;
        };
        blueprint.Tiles = [](IDropable&, const TileSink& sink) {
            if (RewardPanelEntry* tile = sink.Make()) {
                // This path does not go through SetData, so the set-up is run here by hand before
                // the tile is used and appended.
                tile->Setup();
                tile->SetDataBlueprint();
                sink.Append(tile);
            }
        };
        return t;
    }();
    if (drop == nullptr) {
        return nullptr;
    }
    // The lookup uses DrawKind() rather than the drop's own type, which lets a family of classes
    // share one entry, as the currencies do.
    const auto it = table.find(drop->DrawKind());
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace Valdrenn
