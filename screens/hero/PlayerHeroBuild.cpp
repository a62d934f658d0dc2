/*
 * Turns the stored player records into a build on a Unit and lets the unit compute stats from it.
 * The usual path is to load the template, dress the Hero handed to the callback, then compute its
 * stats. Gear is passed separately from the other records, so a caller can dress the unit in a
 * different set without touching the inventory record. The save tables are only read here, and
 * unit and template belong to the caller's side.
 */
#include "screens/hero/PlayerHeroBuild.h"

#include "abilities/records/CharacterData.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <exception>
#include <string>

namespace Valdrenn {

namespace {

std::vector<std::int32_t> Copy(const UserDataIntList& list) { return list.value_or(std::vector<std::int32_t>{}); }

ParagonAttributeTable ReadParagon(const UserDataSaveData& user)
{
    if (!user.ParagonAttributes || !user.ParagonAttributes->is_object()) {
        return {};
    }
    // An exception from the conversion ends here: the hero gets no paragon points and the rest of
    // its build still stands.
    try {
        return engine::serializer::FromJson<ParagonAttributeTable>(*user.ParagonAttributes);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("Hero build: unreadable paragon points: ") + error.what());
        return {};
    }
}

}  // namespace

HeroGear PlayerWornGear()
{
    HeroGear gear;
    const auto table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (inventory && inventory->EquippedItems) {
        for (const auto& [slot, item] : *inventory->EquippedItems) {
            // Each item is copied into an object of its own, and empty slots are left out of the
            // map.
            if (item) gear[slot] = std::make_shared<ItemData>(*item);
        }
    }
    return gear;
}

void DressAsPlayerHero(Unit& hero, const HeroGear& gear)
{
    // An existing CharacterData is changed in place, so anything sharing it sees the new build
    // too.
    if (!hero.CharacterData) hero.CharacterData = std::make_shared<CharacterData>();
    CharacterData& build = *hero.CharacterData;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const auto userTable = save.UserData().CurrentData();
    const std::shared_ptr<UserDataSaveData> user = userTable ? userTable->GetData(true) : nullptr;
    const auto talentTable = save.Talent().CurrentData();
    const std::shared_ptr<UserTalentSaveData> talents = talentTable ? talentTable->GetData(true) : nullptr;

    // The overrides and paragon points are assigned or cleared before the test for a user record.
    // A unit may be dressed more than once, and without this an earlier skin, pet or skill list
    // would survive.
    build.OverrideEquippedItems = gear;
    build.OverrideSpentUtilities.clear();
    if (talents && talents->SpentUtils) build.OverrideSpentUtilities = *talents->SpentUtils;
    build.OverrideSelectedActiveSkills = user ? Copy(user->SelectedActiveSkills) : std::vector<std::int32_t>{};
    build.OverrideSelectedPassiveSkills = user ? Copy(user->SelectedPassiveSkills) : std::vector<std::int32_t>{};
    build.OverrideSelectedActiveRunes = user ? Copy(user->SelectedActiveRunes) : std::vector<std::int32_t>{};
    build.OverrideSelectedPassiveRunes = user ? Copy(user->SelectedPassiveRunes) : std::vector<std::int32_t>{};
    build.OverrideSelectedSkin.reset();
    build.OverrideSelectedPet.reset();
    build.OverrideSelectedSkinData = nullptr;
    build.OverrideSelectedPetData = nullptr;
    hero.ParagonAttributes.clear();
    if (!user) {
        return;
    }
    build.OverrideSelectedSkin = user->SelectedSkin;
    build.OverrideSelectedPet = user->SelectedPet;
    if (user->UserSkinDatas) {
        for (const UserSkinData& entry : *user->UserSkinDatas) {
            // The first record with the selected id is copied, so the build does not point into
            // the save's list. If none matches, the id stays set and its record stays null; the
            // pet below follows the same rule.
            if (entry.SkinId == user->SelectedSkin) { build.OverrideSelectedSkinData = std::make_shared<UserSkinData>(entry); break; }
        }
    }
    if (user->UserPetDatas) {
        for (const UserPetData& entry : *user->UserPetDatas) {
            if (entry.PetId == user->SelectedPet) { build.OverrideSelectedPetData = std::make_shared<UserPetData>(entry); break; }
        }
    }
    hero.Level = user->Level;
    hero.ParagonLevel = user->ParagonLevel;
    hero.ParagonAttributes = ReadParagon(*user);
}

// The result reflects the build the unit holds at this moment, so dress it first.
UnitStatsData ComputeHeroStats(Unit& hero) { return hero.GetUnitStats(false, true, true); }

engine::Routine LoadHeroTemplate(std::function<void(Hero*)> done)
{
    GameManager* game = GameManager::Instance();
    AddressablesManager* assets = AddressablesManager::Instance();
    const engine::AssetReferenceGameObjectPtr reference = game != nullptr ? game->HeroAssetAddressable : nullptr;
    if (assets == nullptr || !VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        // On this path the callback runs before the function returns, so it must not rely on the
        // caller already holding the routine.
        if (done) done(nullptr);
        return engine::Routines::Nothing();
    }
    return assets->LoadAssetCoroutine<engine::GameObject>(AddressableGroupType::Lobby, reference,
        [done = std::move(done)](engine::GameObject* loaded) {
            // A failed load reaches the callback as null without a message from here; only an
            // object that loaded but has no Hero is logged.
            Hero* hero = loaded != nullptr ? loaded->GetComponent<Hero>() : nullptr;
            if (loaded != nullptr && hero == nullptr) engine::Debug::LogError("Hero template carries no Hero: no stats are shown.");
            if (done) done(hero);
        });
}

}  // namespace Valdrenn
