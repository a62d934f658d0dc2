// The skin screens over the player's records without a server: a catalogue
// of skins (rarities, passives, sockets, resistances, focus groups and
// factions), owned skins and skin records in the user record, a skin
// experience curve of 100 per star (three stars), and the attribute
// colours. Screens are built from their templates and set up as the menu
// manager sets up a screen.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/records/AnimationCurve.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/records/UserSkinData.h"
#include "rewards/tests/RewardFixture.h"
#include "screens/shop/SkinData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// A passive whose description is a plain text (design passives read theirs
// from the language packs).
class TextPassive final : public PassiveTalentAction {
public:
    std::string text;
    std::string TalentDescription() const override { return text; }
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override
    {
        UISpellInfo info = PassiveTalentAction::GetSkillInfo(fromMonster, unitLevel);
        info.Description = text;
        return info;
    }

protected:
    // The talent's copy rule (the base kind is not copyable as a whole).
    std::shared_ptr<TalentAction> CopyForClone() const override
    {
        auto copy = std::make_shared<TextPassive>();
        copy->Id = Id;
        copy->PassiveAbilityName = PassiveAbilityName;
        copy->text = text;
        return copy;
    }
};

inline FocusGroup Focus(std::int32_t id, const char* name)
{
    FocusGroup group;
    group.GroupId = id;
    group.GroupName = name;
    return group;
}

class HeroSkinMenuFixture : public RewardFixture {
protected:
    struct CatalogueSkin {
        std::int32_t index;
        Rarities rarity;
        bool owned;
    };

    void SetUp() override
    {
        RewardFixture::SetUp();
        // 100 experience per star, three stars.
        curve = std::make_shared<AnimationCurve>();
        curve->keys = {Keyframe{1, 100, 0, 0}, Keyframe{3, 100, 0, 0}};
        hooks = PlayerDataHooks::Current();
        hooks.SkinExperienceCurve = [this] { return std::shared_ptr<const AnimationCurve>(curve); };
        scopedHooks.emplace(hooks);
        Game().AttributeColor = std::map<UnitAttributeType, Color>{{UnitAttributeType::Red, Color{1, 0, 0, 1}},
            {UnitAttributeType::Green, Color{0, 1, 0, 1}}, {UnitAttributeType::Blue, Color{0, 0, 1, 1}}};
        data->Unit->FocusGroups = std::vector<FocusGroup>{Focus(1, "Undead"), Focus(2, "Beasts"), Focus(3, "Brutes")};
        data->Unit->FactionGroups = std::vector<FactionGroup>{{7, "Outlaws"}};
        shop = manager->ShopUI();
        Catalogue({{0, Rarities::Common, true}, {1, Rarities::Rare, false}, {2, Rarities::Epic, true},
            {3, Rarities::Rare, true}, {4, Rarities::Legendary, false}});
        CleanTables();
    }

    static std::shared_ptr<TextPassive> Passive(std::int32_t id, std::string text)
    {
        auto passive = std::make_shared<TextPassive>();
        passive->Id = id;
        passive->SetAbilityName("Passive " + std::to_string(id));
        passive->text = std::move(text);
        return passive;
    }

    // The catalogue, in SkinObjects order; every skin has a passive, three
    // red sockets, a red resistance, red focus groups and a red faction.
    void Catalogue(const std::vector<CatalogueSkin>& skins)
    {
        shop->SkinObjects.clear();
        user->PurchasedSkins = std::vector<std::int32_t>{};
        for (const CatalogueSkin& entry : skins) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = entry.index;
            skin->Rarity = entry.rarity;
            skin->Name = "Skin " + std::to_string(entry.index);
            skin->SkinPassive = Passive(100 + entry.index, "Own passive " + std::to_string(entry.index));
            skin->SkinSocketsByAttribute[UnitAttributeType::Red] = {
                Passive(200, "Socket one"), Passive(201, "Socket two"), Passive(202, "Socket three")};
            skin->ResistanceSkinByAttribute[UnitAttributeType::Red] = Passive(300, "Fire resistance");
            skin->SkinFocusesByAttribute.emplace();
            (*skin->SkinFocusesByAttribute)[UnitAttributeType::Red] = {
                VelkoFocusGroupId(1), VelkoFocusGroupId(2), VelkoFocusGroupId(1), VelkoFocusGroupId(1)};
            skin->SkinFactionByAttribute[UnitAttributeType::Red] = VelkoFactionGroupId(7);
            if (entry.owned) user->PurchasedSkins->push_back(entry.index);
            shop->SkinObjects.push_back(skin);
        }
        userTable->SaveData(user);
    }
    std::shared_ptr<SkinData> Skin(std::int32_t index) const
    {
        for (const auto& skin : shop->SkinObjects) {
            if (skin && skin->SkinIndex == index) return skin;
        }
        return nullptr;
    }
    // Puts a record of the skin into the user record.
    void Record(std::int32_t skin, UnitAttributeType attribute, std::int32_t experience = 0, std::int32_t pulled = 0,
        std::int32_t converted = 0)
    {
        if (!user->UserSkinDatas) user->UserSkinDatas.emplace();
        UserSkinData record;
        record.SkinId = skin;
        record.SelectedAttribute = attribute;
        record.SkinExperience = experience;
        record.SkinAmountPulled = pulled;
        record.SkinAmountConverted = converted;
        user->UserSkinDatas->push_back(record);
        userTable->SaveData(user);
    }
    const UserSkinData* StoredRecord(std::int32_t skin) const
    {
        const auto live = Save().UserRecord();
        if (!live || !live->UserSkinDatas) return nullptr;
        for (const UserSkinData& record : *live->UserSkinDatas) {
            if (record.SkinId == skin) return &record;
        }
        return nullptr;
    }

    std::shared_ptr<AnimationCurve> curve;
    PlayerDataHooks hooks;
    std::optional<ScopedPlayerDataHooks> scopedHooks;
    std::shared_ptr<ShopUIData> shop;
};

}  // namespace Valdrenn::testing
