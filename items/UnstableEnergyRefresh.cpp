/*
 * Works out how much unstable energy a refill gives, describes it in a tooltip and adds it to the
 * player's balance. RefillAmount is the one source of the number for both tooltip and grant. Each
 * call computes it afresh, so the amount granted can differ from one shown earlier if the player's
 * maximum or the design data changed in between.
 */
#include "items/UnstableEnergyRefresh.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "items/DropIcons.h"
#include "platform/engine/Debug.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/PlayerSaveData.h"
#include "app/MenuSprites.h"

#include <string>

VALDRENN_RECORD_TABLES(Valdrenn::UnstableEnergyRefresh)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(UnstableEnergyRefresh, IDropable);

namespace {

void ReplaceAll(std::string& text, const std::string& key, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again and the loop ends. `key` must not be empty, as an empty key matches at every
    // position.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

std::int32_t CurrentEnergy()
{
    const ICurrencySaveDataHelper* energy = PlayerSaveData::Instance().GetCurrency<UnstableEnergy>();
    return energy != nullptr ? energy->GetValue() : 0;
}

}  // namespace

AssetReference UnstableEnergyRefresh::IconAssetReference()
{
    return DropIcon(MenuSprite::UnstableEnergyRefresh);
}

std::int32_t UnstableEnergyRefresh::RefillAmount() const
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> design = data ? data->DimensionManager() : nullptr;
    // The drop's own flag is tested first and works without design data; the design's flag is read
    // only when the design exists.
    const bool byMaximum = FillByUserMaxUnstableEnergy || (design && design->RefreshUnstableEnergyByUserMaxTotalEnergy);
    if (byMaximum) {
        return PlayerSaveData::Instance().GetUserMaxUnstableEnergy();
    }
    return design ? design->RefreshUnstableEnergyAmount : 0;  // no dimension design data: nothing to refill
}

std::string UnstableEnergyRefresh::GetRuntimeTooltipLeft()
{
    // Both numbers are widened to 64 bits so that their sum below cannot overflow. With 40 energy
    // and a refill of 60 the last line reads "40 > 100".
    const std::int64_t amount = RefillAmount();
    const std::int64_t current = CurrentEnergy();
    std::string body = "Refills Unstable Energy by {RefreshUnstableEnergyAmount}.\nUnstable Energy: {From} > {To}";
    ReplaceAll(body, "{RefreshUnstableEnergyAmount}", std::to_string(amount));
    ReplaceAll(body, "{From}", std::to_string(current));
    ReplaceAll(body, "{To}", std::to_string(current + amount));
    return "~Unstable Energy Refresh\n`" + body;
}

DropGrantResult UnstableEnergyRefresh::Grant(PlayerSaveData& save) const
{
    ICurrencySaveDataHelper* energy = save.GetCurrency<UnstableEnergy>();
    // Both conditions are checked before anything is added, so a refused claim leaves the balance
    // as it was.
    if (energy == nullptr || !save.UserRecord()) {
        engine::Debug::LogError("An unstable energy refill was claimed before the player's data loaded; nothing was "
                                "granted.");
        return DropGrantResult::Refused;
    }
    energy->Add(RefillAmount());
    return DropGrantResult::Granted;
}

}  // namespace Valdrenn
