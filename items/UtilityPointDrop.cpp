/*
 * Carries out the utility tree's point grant and its reset, and supplies the icons and texts of
 * both. A point grant checks Amount, fetches the talent record, raises its total and saves it
 * through the same table; a failed check logs an error and refuses before anything changes. The
 * reset hands its work to the save data and has no refusal path. The point drop also has a mail
 * form, with its writer and reader registered under one content kind.
 */
#include "items/UtilityPointDrop.h"

#include "social/MailboxContentForm.h"
#include "items/DropIcons.h"
#include "items/DropKinds.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "app/MenuSprites.h"

#include <algorithm>
#include <cstdint>
#include <limits>

VALDRENN_RECORD_TABLES(Valdrenn::UtilityPointDrop, Valdrenn::UtilityResetDrop)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(UtilityPointDrop, IDropable);
VALDRENN_REGISTER_TYPE(UtilityResetDrop, IDropable);

std::int64_t UtilityPointDrop::MutatedValueCount() { return Amount; }

AssetReference UtilityPointDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::UtilityPointDrop);
}

std::string UtilityPointDrop::Name()
{
    // Plural takes the plural form first. An Amount of 5 gives "+5 Utility Points"; the tooltip
    // uses the same text as its title.
    return engine::StringFormat("+{0} Utility {1}", Amount, Plural(Amount, "Points", "Point"));
}

std::string UtilityPointDrop::GetRuntimeTooltipLeft()
{
    return "~" + Name() + "\n`Utility points can be spent in the utility tree. Use these points wisely!";
}

DropGrantResult UtilityPointDrop::Grant(PlayerSaveData& save) const
{
    // A grant below one point (mail content, patched data) would take
    // earned points away: it grants nothing.
    if (Amount < 1) {
        engine::Debug::LogError(engine::StringFormat("A utility point grant of {0} points was refused: a grant gives at "
                                                     "least one point. Fix the reward's \"amt\".", Amount));
        return DropGrantResult::Refused;
    }
    const std::shared_ptr<UserTalentDB> table = save.Talent().CurrentData();
    // A missing table and a missing record both end up as a null record, so the single check below
    // covers the two cases.
    const std::shared_ptr<UserTalentSaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        engine::Debug::LogError("Utility points were claimed before the talent record loaded; nothing was granted. "
                                "Claim them after sign-in.");
        return DropGrantResult::Refused;
    }
    // Saturated: a large amount never wraps the earned points.
    const std::int64_t points = std::int64_t{record->MaxUtilityPoints} + Amount;
    // The sum is formed in 64 bits and clamped before narrowing: 2147483640 plus 10 is stored as
    // 2147483647. As Amount is at least 1 here, only the upper limit can take effect.
    record->MaxUtilityPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(points, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    table->SaveData(record);
    return DropGrantResult::Granted;
}

AssetReference UtilityResetDrop::IconAssetReference()
{
    // Shares the point drop's sprite; the red IconColor in the header tells the two apart.
    return DropIcon(MenuSprite::UtilityPointDrop);
}

std::string UtilityResetDrop::GetRuntimeTooltipLeft()
{
    return "~Utility Reset\n`Resets all spent utility points in the utility tree.";
}

DropGrantResult UtilityResetDrop::Grant(PlayerSaveData& save) const
{
    save.ResetUserUtility();
    return DropGrantResult::Granted;
}

bool UtilityPointDrop::StoreInMail(MailBoxContent& content)
{
    // The content kind must match the one registered below with ReadMailDrop, or a stored drop
    // would not find its reader.
    return StoreMailForm(content, MailBoxContent::ContentType::UtilityDrop, *this);
}
VALDRENN_REGISTER_MAIL_FORM(UtilityDrop, &ReadMailDrop<UtilityPointDrop>);

std::optional<std::int32_t> UtilityPointDrop::MailRank() { return 140; }

std::string UtilityPointDrop::MailName(const std::optional<std::string>& title)
{
    // Unlike Name, this text has no plus sign: an Amount of 5 gives "5 Utility points".
    return MailTitleOr(title, engine::StringFormat("{0} Utility points", Amount));
}

}  // namespace Valdrenn
