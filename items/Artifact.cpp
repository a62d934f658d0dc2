// Artifact rules: its name, where it applies, when an item is maxed and the
// cost of the next application.
#include "items/Artifact.h"

#include "social/MailboxContentForm.h"
#include "abilities/SkillPerkValue.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "framework/StringExtensions.h"
#include "items/Currency.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/RaritiesExtensions.h"
#include "items/records/ItemContentIds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include "items/DropKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/DropClaim.h"

namespace Valdrenn {

// The boss name is added only when it is asked for and both the drop stage and its boss resolve;
// otherwise the bare name comes back, without colour tags even if withoutColorCode is false. Boss
// "Mora" and artifact "Ember" give "Mora Ember" in the plain form.
std::string Artifact::GetArtifactName(bool withBossName, bool withoutColorCode) const
{
    const auto stage = ArtifactDropLocation.GetData();
    if (!stage || !withBossName) {
        return ArtifactName;
    }
    const auto boss = stage->BossId.GetData();
    if (!boss) {
        return ArtifactName;
    }
    if (withoutColorCode) {
        return boss->BossName + " " + ArtifactName;
    }
    // The manager may not exist yet, or may have no dimension data; the artifact's part of the
    // name is white then.
    const auto dimensions = GameDataManager::RuntimeInstance() ? GameDataManager::RuntimeInstance()->DimensionManager()
                                                               : nullptr;
    const Color nameColor = dimensions ? dimensions->ArtifactNameColor : Color::white();
    return "<color=#" + ColorToHex(boss->NameColor) + ">" + boss->BossName + "</color> <color=#" +
           ColorToHex(nameColor) + ">" + ArtifactName + "</color>";
}

std::string Artifact::GetRuntimeDescription(const std::shared_ptr<ItemData>& sourceItem, bool fromRecipe,
                                            VelkoLocalizationId& localizationId) const
{
    // Set before the first return, so the caller gets the description's id even for an artifact
    // without an effect.
    localizationId = ArtifactDescription;
    if (!ArtifactEffect) {
        return "No effect";
    }
    const std::string text = ArtifactDescription.GetDataDirect().first;
    if (auto* artifact = dynamic_cast<IArtifactTalentAction*>(ArtifactEffect.get())) {
        // The effect object belongs to the artifact and is reused between calls, so the item is
        // lent to it just for this one description. It must be set before the text is built and
        // cleared afterwards, or a later description would be worked out for the wrong item. This
        // happens although the method itself is const.
        artifact->SetFromRecipe(fromRecipe);
        artifact->SetSourceItem(sourceItem);
        std::string description = artifact->GetRuntimeDescription(text, 0);
        artifact->SetSourceItem(nullptr);
        return description;
    }
    return ArtifactEffect->GetRuntimeDescription(text, 0);
}

std::string Artifact::GetCurrentArtifactValue(const std::shared_ptr<ItemData>& sourceItem, float& parsedValue,
                                              std::int32_t levelOffset) const
{
    parsedValue = 0;
    if (!ArtifactEffect) {
        return {};
    }
    std::string value;
    if (auto* artifact = dynamic_cast<IArtifactTalentAction*>(ArtifactEffect.get())) {
        artifact->SetSourceItem(sourceItem);
        // A pattern of nothing but the placeholder makes the talent's formatter return the value
        // alone, with the level offset applied.
        value = artifact->GetRuntimeDescription("{Value}", levelOffset);
        artifact->SetSourceItem(nullptr);
    } else {
        value = ArtifactEffect->GetRuntimeDescription("{Value}", levelOffset);
    }
    // Read without its colour tags, the affix's characters and "%" trimmed
    // from both ends.
    const std::string plain = VelkoCore::StringExtensions::NoRichText(value);
    // These characters act as a set, not as a suffix: each one is stripped from either end in any
    // order, and those inside the text stay. With the affix " sec", "12.5 sec" is cut to "12.5".
    const std::string trim = ArtifactEffect->CustomStringAffix + "%";
    const std::size_t first = plain.find_first_not_of(trim);
    const std::size_t last = plain.find_last_not_of(trim);
    // If nothing but trimmed characters is left, number is empty, std::stof throws and the value
    // becomes 0.
    const std::string number = first == std::string::npos ? std::string() : plain.substr(first, last - first + 1);
    try {
        std::size_t used = 0;
        const float parsed = std::stof(number, &used);
        // The whole text must be a number: "12.5/20" stops after 4 of 7 characters and counts as
        // 0, and so does "inf". A number too large for a float throws and ends at 0 too.
        parsedValue = used == number.size() && std::isfinite(parsed) ? parsed : 0.0f;
    } catch (const std::exception&) {
        parsedValue = 0;
    }
    // Added after the parsing, so the item's name cannot disturb parsedValue.
    if (dynamic_cast<const ArtifactIncreaseStatWeaponTypeTalentAction*>(ArtifactEffect.get()) != nullptr) {
        const auto equipped = PlayerEquippedItems();
        if (const auto body = equipped.find(ItemTypes::Body); body != equipped.end() && body->second) {
            value += " (<color=#2aebe4>" + body->second->GetItemName() + "</color>)";
        }
    }
    return value;
}

bool Artifact::IsMaxedOn(const ItemData& item) const
{
    if (!ArtifactEffect || item.ArtifactLinkId != ArtifactId) {
        return false;
    }
    // The limit is one above the effect's maximum points: with a maximum of 4, an item is maxed at
    // 5 applications and not at 4. The sum is done in 64 bits so that the added 1 cannot overflow.
    return std::int64_t{item.AmountApplyArtifact} >= std::int64_t{ArtifactEffect->MaxPoints()} + 1;
}

bool Artifact::CanApplyTo(ItemTypes type) const
{
    // An unset list means no restriction, whereas a list that is set but empty allows no item
    // type.
    return !AvailableItemItems ||
           std::find(AvailableItemItems->begin(), AvailableItemItems->end(), type) != AvailableItemItems->end();
}

// The base costs count once, and the extra costs once more for each application already on the
// item. With a base of 100, an extra of 50 and 3 applications, the parts are 100, 50, 50 and 50
// before merging. An item linked to a different artifact pays just the base costs.
std::vector<std::shared_ptr<Currency>> Artifact::GetApplyCost(const ItemData& item) const
{
    std::vector<std::shared_ptr<IDropable>> parts;
    for (const auto& cost : ArtifactCosts) {
        if (cost) parts.push_back(cost);
    }
    if (item.ArtifactLinkId == ArtifactId) {
        for (std::int32_t i = 0; i < item.AmountApplyArtifact; ++i) {
            for (const auto& cost : ExtraArtifactCosts) {
                if (cost) parts.push_back(cost);
            }
        }
    }
    std::vector<std::shared_ptr<Currency>> merged;
    for (const auto& drop : IDropableExtensions::MergeObjectsTogether(parts, false)) {
        // Merged drops that are not a Currency are left out of the result.
        if (auto currency = std::dynamic_pointer_cast<Currency>(drop)) {
            // Never a design record itself: the caller may roll or spend it.
            merged.push_back(currency->Clone());
        }
    }
    return merged;
}


void Artifact::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // Granted as the drop of its id; an artifact already held drops out.
    if (PlayerSaveData::Instance().CanObtainArtifact(this)) {
        auto drop = std::make_shared<ArtifactDrop>();
        drop->ArtifactId = VelkoArtifactId(ArtifactId);
        expansion.Output.push_back(std::move(drop));
    }
}

void Artifact::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    // The result list gets the shared pointer passed in, since this alone could not share
    // ownership.
    claim.Result.push_back(self);
    claim.Save.AddArtifact(this);
}

bool Artifact::StoreInMail(MailBoxContent& content)
{
    content.Type = MailBoxContent::ContentType::Artifact;
    // Only the id travels in the mail, as decimal text: artifact 42 is stored as "42". The reader
    // registered below depends on that form.
    content.Data = std::to_string(ArtifactId);
    return true;
}
// Text without a readable id gives null, so no drop is made from it. A readable id is looked up
// again, so the mail shows the artifact's present data, not that of the time it was sent.
VALDRENN_REGISTER_MAIL_FORM(Artifact, [](const std::string& data, MailBoxContent::ContentType) -> std::shared_ptr<IDropable> {
    const std::optional<std::int32_t> id = ReadMailId(data);
    return id ? VelkoArtifactId(*id).GetData() : nullptr;
});

std::optional<std::int32_t> Artifact::MailRank() { return 100; }

// The name includes the boss and the colour tags when the boss resolves; the optional text passed
// in is ignored.
std::string Artifact::MailName(const std::optional<std::string>&) { return "Artifact: " + GetArtifactName(true, false); }

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::Artifact, Valdrenn::ArtifactList)
