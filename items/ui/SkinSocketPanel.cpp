/*
 * Shows one skin's progress in one attribute as a row of stars, the experience needed next and a
 * tooltip of socket lines. SetDataMain redraws its parts on each call, while SetDataSub adds to
 * the stored lines and writes the whole tooltip again. Calling SetDataSub in socket order
 * therefore gives the tooltip its order, and calling it twice for a socket lists that socket
 * twice.
 */
#include "items/ui/SkinSocketPanel.h"

#include "abilities/TalentAction.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/shop/ShopIds.h"
#include "screens/shop/SkinData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

void Show(engine::Component* part, bool on)
{
    if (part != nullptr) part->gameObject()->SetActive(on);
}

}  // namespace

void SkinSocketPanel::SetDataMain(const std::optional<UserSkinData>& skinData, UnitAttributeType unitAttributeType)
{
    if (ExpRoot) ExpRoot->SetActive(true);
    Show(TryUpgradeButton.get(), false);
    Show(StarText.get(), true);
    // Without a record the star and experience texts stay as they were, with both groups left
    // visible.
    if (!skinData) {
        return;
    }
    std::int32_t level = 0;
    skinData->GetCurrentExperience(unitAttributeType, level);
    // Whether the attribute can still be raised, up to the skin's socket
    // count in that attribute (no skin definition or sockets: it cannot).
    std::int32_t maxUpgrades = 0;
    const std::shared_ptr<SkinData> skin = VelkoSkinId(skinData->SkinId).GetData();
    if (skin) {
        if (const auto sockets = skin->SkinSocketsByAttribute.find(unitAttributeType);
            sockets != skin->SkinSocketsByAttribute.end()) {
            maxUpgrades = static_cast<std::int32_t>(sockets->second.size());
        }
    }
    // maxUpgrades stays 0 when the skin or its sockets are not found, which hides the experience
    // group. Otherwise the number shown is for the level after the current one: at level 2 it is
    // the requirement of level 3.
    if (maxUpgrades > 0 && skinData->CanUpgrade(unitAttributeType, maxUpgrades)) {
        if (ExpText) ExpText->SetText(std::to_string(UserSkinData::GetRequiredExperience(level + 1)));
    } else if (ExpRoot) {
        ExpRoot->SetActive(false);
    }
    // The lower bound of 0 matters: std::clamp is undefined when its upper limit is below its
    // lower one. With a maximum of 5 and level 3, three filled stars and two empty ones are drawn.
    const std::int32_t maxLevel = std::max(0, UserSkinData::GetMaxLevel());
    const std::int32_t filled = std::clamp(level, 0, maxLevel);
    std::string stars;
    for (std::int32_t i = 0; i < maxLevel; ++i) stars += i < filled ? FilledStar : EmptyStar;
    if (StarText) StarText->SetText("<color=yellow>" + stars + "</color>");
}

void SkinSocketPanel::SetDataSub(const std::optional<UserSkinData>& skinData, UnitAttributeType unitAttributeType,
                                 std::int32_t index, const std::shared_ptr<TalentAction>& passive)
{
    // Socket 0 fills from level 1, socket 2 from level 3. The 64-bit sum keeps index + 1 from
    // overflowing.
    const bool filled = skinData && std::int64_t{skinData->GetLevel(unitAttributeType)} >= std::int64_t{index} + 1;
    std::string line = "<size=" + std::to_string(StarSize) + "><color=yellow>" + (filled ? FilledStar : EmptyStar) +
                       "</color></size> " + (filled ? "<color=white>" : "<color=#6F6F6F>") +
                       GetRuntimeDescription(passive) + "</color>";
    // Stored before the label check, so Lines() is complete even without a tooltip label.
    _lines.push_back(std::move(line));
    if (!ToolTipText) {
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < _lines.size(); ++i) text += (i == 0 ? "" : "\n") + _lines[i];
    ToolTipText->SetText(std::move(text));
}

std::string SkinSocketPanel::GetRuntimeDescription(const std::shared_ptr<TalentAction>& skinPassive)
{
    // A socket without a passive still gets its line, with the star and no text.
    if (!skinPassive) {
        return {};
    }
    return skinPassive->GetRuntimeDescription(skinPassive->TalentDescription(), 0);
}

}  // namespace Valdrenn
