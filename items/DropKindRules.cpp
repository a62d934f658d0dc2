// The claim road's part of the fixed drop kinds of DropKinds.h: each kind's
// one player operation (GrantTo) and what its claim adds around it (a
// screen that shows what changed, a boost the claim may not grant); and
// their stored form, place and name in the mail.
#include "items/DropKinds.h"

#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/hero/Hero.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/IDropableExtensions.h"
#include "items/records/XPBoostSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "rewards/DropClaim.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardServices.h"
#include "rewards/RewardMenu.h"
#include "social/MailboxContentForm.h"

namespace Valdrenn {

namespace {

// Logs the reason and returns Refused, so a grant can leave in one statement before it has changed
// any record.
DropGrantResult Refuse(const std::string& message)
{
    engine::Debug::LogError(message);
    return DropGrantResult::Refused;
}

// Adds slots to the inventory record's unlocked count, within 0..maximum.
template <class Drop>
DropGrantResult GrantSlots(PlayerSaveData& save, const Drop& drop, bool storage)
{
    // The table and its record are both tested before anything is written, so a refusal leaves the
    // slot counts as they were.
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        return Refuse("A slot reward was claimed before the inventory loaded; nothing was granted. Claim it after sign-in.");
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // A reference into the record: the assignment below changes the very record that SaveData is
    // then given. The storage flag has to pick the counter and its maximum together, or one kind
    // would be capped by the other's limit.
    std::int32_t& slots = storage ? record->StorageSlotsUnlocked : record->InventorySlotsUnlocked;
    slots = drop.SlotsAfterGrant(slots, storage ? game.MaxStorageSlots : game.MaxInventorySlots);
    table->SaveData(record);
    return DropGrantResult::Granted;
}

}  // namespace

// ---------------------------------------------------------------- experience

void XpDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Experience = true;
    claim.Result.push_back(self);
    const std::int32_t amount = GetXpValue();
    // Exactly one of the two routes runs. Taking both would hand the same amount over twice.
    if (claim.ScreenTakesGrantDetails()) {
        RewardMenu::AddExperience(amount, claim.Settings);
    } else {
        // A separate variable, because AddExperience is given it and the hero's counter below uses
        // whatever it holds after the call.
        std::int32_t gain = amount;
        claim.Save.AddExperience(gain, claim.Settings);
        // The player's hero in the scene grows its floating "+{0} EXP" counter.
        if (const GameManager* game = GameManager::Instance(); game != nullptr && game->PlayerHero) {
            // Added, not assigned, so several experience drops claimed in a row build up in one
            // counter.
            game->PlayerHero->XpToGain += gain;
        }
    }
}

// The route without any display: no reward screen, no claim result and no floating counter, only
// the save is credited.
DropGrantResult XpDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings)
{
    std::int32_t gain = GetXpValue();
    save.AddExperience(gain, settings);
    return DropGrantResult::Granted;
}

DropGrantResult RestedXpDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    save.AddRestedExperience(GetXpValue());
    return DropGrantResult::Granted;
}

DropGrantResult HeroXpDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    // The whole drop is passed, not just its amount as with rested experience.
    save.AddHeroXp(*this);
    return DropGrantResult::Granted;
}

void PassXpDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    // The save is credited straight from Claim, after the drop has been put in the result.
    claim.Save.AddPassExperience(GetPassXpValue());
}

void XpBoostDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    if (claim.Settings.CanClaimExperienceBoost) {
        // The qualified name runs the base class's claim. An unqualified call would be virtual and
        // enter this override again without end.
        IDropable::Claim(claim, self);
        return;
    }
    // A claim that may not grant boosts keeps them in the mailbox.
    claim.Result.push_back(self);
    const std::string name = Name();
    // The boost is in the result whether or not the mail is accepted; the notification appears
    // only when AddMail reports success, so the player is not told of a move that did not happen.
    if (claim.AddMail(name, {self})) {
        Subsystem<IGameScreens>().ShowNotification(
            "<color=yellow>" + name + "</color>\nWas moved to your <color=#46cbe3>Mailbox</color>!", 4.0f);
    }
}

DropGrantResult XpBoostDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings)
{
    // A claim that may not grant boosts sends them to the mailbox.
    if (!settings.CanClaimExperienceBoost) {
        // Unlike Refused, this logs no error: nothing is wrong with the drop, and nothing has been
        // granted at this point.
        return DropGrantResult::NotHandled;
    }
    const XPBoostSaveData data = XpBoostId.GetData();
    // GetData returns a record and not a pointer, so an id of 0 is the sign that no boost was
    // found. Testing it first keeps an empty boost out of the save.
    if (data.XpBoostId == 0) {
        return Refuse(engine::StringFormat(
            "Experience boost reward {0} names no boost of the design data; nothing was granted.", XpBoostId.GetHashCode()));
    }
    save.AddExperienceBoost(data);
    return DropGrantResult::Granted;
}

// --------------------------------------------------------------- slots, cards

void InventorySlotDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    // The drop is already in the result, so it is listed even when the grant is refused. The tab
    // is redrawn only after Granted, since otherwise the slot count has not changed.
    if (GrantTo(claim.Save, claim.Settings) == DropGrantResult::Granted) {
        claim.Services.RedrawInventoryTab(0);
    }
}

DropGrantResult InventorySlotDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    // False selects the inventory counter and its maximum; the storage drop passes true. The tab
    // each claim redraws, 0 or 1, follows the same split.
    return GrantSlots(save, *this, false);
}

void StorageSlotDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    if (GrantTo(claim.Save, claim.Settings) == DropGrantResult::Granted) {
        claim.Services.RedrawInventoryTab(1);
    }
}

DropGrantResult StorageSlotDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    return GrantSlots(save, *this, true);
}

DropGrantResult SubscriptionCardDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    save.ActivateSubscriptionCard(*this);
    return DropGrantResult::Granted;
}

void HunterUpgradeDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    if (GrantTo(claim.Save, claim.Settings) == DropGrantResult::Granted) {
        // Refreshed only once the upgrade is in the record and saved; a refused upgrade leaves the
        // shop as it is shown.
        claim.Services.RefreshHunterShop();
    }
}

DropGrantResult HunterUpgradeDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    const std::shared_ptr<UserDimensionDB> table = save.Dimension().CurrentData();
    const std::shared_ptr<UserDimensionSaveData> record = table ? table->GetData(true) : nullptr;
    // Either the table or its record may still be absent; the null test on the table above keeps
    // GetData from being called on nothing.
    if (!record) {
        return Refuse("A hunter upgrade was claimed before the dimension record loaded; nothing was granted.");
    }
    // ApplyUpgrade changes the record in place and returns false for an upgrade type out of range.
    // Leaving before SaveData keeps a refused upgrade from being written.
    if (!ApplyUpgrade(*record)) {
        return Refuse(engine::StringFormat(
            "Hunter upgrade reward refused: upgrade type {0} is out of range; nothing was granted.",
            static_cast<std::int32_t>(UpgradeType)));
    }
    table->SaveData(record);
    return DropGrantResult::Granted;
}

// ------------------------------------------------------------ story advances

void AdvanceChapterDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    claim.Save.AdvanceChapter();
    // Forgotten after the chapter has moved on, so a selection made for the old chapter is not
    // carried past the advance.
    claim.Services.ForgetStageSelection();
}

void AdvanceRegionDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    // A region is advanced through the claim's services, where a chapter is advanced on the save
    // itself.
    claim.Services.AdvanceRegion();
}

// ------------------------------------------------------ blueprints, artifacts

DropGrantResult BlueprintDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    const std::shared_ptr<Blueprint> data = GetData();
    // The id may name nothing in the design data, and the save must not be given a null blueprint.
    // The message prints the id's hash code so that the faulty reward can be found.
    if (!data) {
        return Refuse(engine::StringFormat(
            "Blueprint reward {0} names no blueprint of the craft design data; nothing was granted.",
            BlueprintId.GetHashCode()));
    }
    // The save gets a raw pointer; the local shared pointer keeps the blueprint alive for the
    // length of the call.
    save.CraftAddBlueprint(data.get());
    return DropGrantResult::Granted;
}

void ArtifactDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self)
{
    // An artifact the player already holds drops out.
    const std::shared_ptr<Artifact> data = GetData();
    // An id that names no artifact is dropped as well, and the null test has to come first because
    // the save is asked about the artifact itself. The check is made when the reward is expanded;
    // Claim does not repeat it.
    if (data && PlayerSaveData::Instance().CanObtainArtifact(data.get())) {
        expansion.Output.push_back(self);
    }
}

void ArtifactDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    // Without design data nothing is added to the save, although the drop is already in the
    // result.
    if (const std::shared_ptr<Artifact> data = GetData()) {
        claim.Save.AddArtifact(data.get());
    }
}

// ------------------------------------------------------------ display kinds

// Nothing to grant: they only show something.
DropGrantResult ChatColorDrop::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }
DropGrantResult MysteryReward::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }
// Granted, not NotHandled, marks the drop as dealt with.
DropGrantResult NullDrop::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }

// Nothing is put in the expansion's output, so a null drop disappears from the expanded list.
void NullDrop::ExpandInto(DropExpansion&, const std::shared_ptr<IDropable>&) {}

// Empty on purpose of the kind: an enemy that rolls this drop leaves nothing behind.
void NullDrop::DropFromEnemy(EnemyDrop&, const std::shared_ptr<IDropable>&) {}

// ---- in the mail ----

bool XpDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::XpDrop, *this); }
// Pairs the content type that StoreInMail writes with the reader that rebuilds the drop. The two
// have to stay in step, or stored mail would not come back as the class that wrote it.
VALDRENN_REGISTER_MAIL_FORM(XpDrop, &ReadMailDrop<XpDrop>);

// The kinds here use ranks from 50 for experience to 190 for artifacts, each a different number,
// so no two of them tie.
std::optional<std::int32_t> XpDrop::MailRank() { return 50; }

std::string XpDrop::MailName(const std::optional<std::string>& title)
{
    // The number is GetXpValue, the same value the grant pays, so the name and the reward agree.
    // With no title and a value of 250 it reads "250 experience points".
    return MailTitleOr(title, engine::StringFormat("{0} experience points", GetXpValue()));
}

bool RestedXpDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::RestedXpDrop, *this); }
VALDRENN_REGISTER_MAIL_FORM(RestedXpDrop, &ReadMailDrop<RestedXpDrop>);

std::optional<std::int32_t> RestedXpDrop::MailRank() { return 60; }

std::string RestedXpDrop::MailName(const std::optional<std::string>& title)
{
    return MailTitleOr(title, engine::StringFormat("{0} rested experience points", GetXpValue()));
}

bool XpBoostDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::XpBoostDrop, *this); }
VALDRENN_REGISTER_MAIL_FORM(XpBoostDrop, &ReadMailDrop<XpBoostDrop>);

std::optional<std::int32_t> XpBoostDrop::MailRank() { return 70; }

std::string XpBoostDrop::MailName(const std::optional<std::string>& title)
{
    // The fallback name states how long the boost lasts.
    return MailTitleOr(title, GetBoostDurationText() + " EXP Boost");
}

bool HeroXpDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::HeroXpDrop, *this); }
VALDRENN_REGISTER_MAIL_FORM(HeroXpDrop, &ReadMailDrop<HeroXpDrop>);

std::optional<std::int32_t> HeroXpDrop::MailRank() { return 80; }

std::string HeroXpDrop::MailName(const std::optional<std::string>& title)
{
    // This kind's experience is called Hero Tokens in the mail; the number is still GetXpValue.
    return MailTitleOr(title, engine::StringFormat("{0} Hero Tokens", GetXpValue()));
}

bool StorageSlotDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::StorageSlot, *this); }
// The content type is StorageSlot while the class is StorageSlotDrop, so the first argument
// follows the stored type's name and not the class name.
VALDRENN_REGISTER_MAIL_FORM(StorageSlot, &ReadMailDrop<StorageSlotDrop>);

std::optional<std::int32_t> StorageSlotDrop::MailRank() { return 120; }

std::string StorageSlotDrop::MailName(const std::optional<std::string>& title)
{
    // States the drop's full Amount. Near the maximum the grant may add fewer slots than the name
    // says.
    return MailTitleOr(title, engine::StringFormat("{0} storage slots", Amount));
}

bool InventorySlotDrop::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::InventorySlot, *this);
}
VALDRENN_REGISTER_MAIL_FORM(InventorySlot, &ReadMailDrop<InventorySlotDrop>);

std::optional<std::int32_t> InventorySlotDrop::MailRank() { return 130; }

std::string InventorySlotDrop::MailName(const std::optional<std::string>& title)
{
    return MailTitleOr(title, engine::StringFormat("{0} inventory slots", Amount));
}

bool BlueprintDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::BlueprintDrop, *this); }
VALDRENN_REGISTER_MAIL_FORM(BlueprintDrop, &ReadMailDrop<BlueprintDrop>);

std::optional<std::int32_t> BlueprintDrop::MailRank() { return 160; }

// The mail's own title is ignored; a blueprint goes by its name.
std::string BlueprintDrop::MailName(const std::optional<std::string>&) { return Name(); }

// The second value tells whether the design data holds the blueprint, so a rarity backed by data
// can be told from one that is not.
std::optional<DropRarity> BlueprintDrop::ObjectRarity() { return DropRarity{Rarity(), GetData() != nullptr}; }

// ------------------------------------------------------------ shown lists ---

namespace {

// One experience drop of the summed scaled amounts (saturating), Fixed; a
// hero drop targets no skin.
template <class Xp>
void MergeExperienceInto(IDropable::DropList& out, const IDropable::DropList& group)
{
    auto merged = std::make_shared<Xp>();
    for (const auto& entry : group) {
        // The cast is unchecked, so the group must hold drops of class Xp only. GetXpValue is
        // already scaled: values of 100 and 250 give an Amount of 350. Saturating keeps a huge sum
        // at the limit instead of wrapping to a negative one.
        merged->Amount = CurrencyMath::SaturatingAdd(merged->Amount, static_cast<const Xp&>(*entry).GetXpValue());
    }
    // The sum is final, so the type has to be Fixed; a scaling type would scale the amount a
    // second time when it is read.
    merged->Type = Xp::XpDropType::Fixed;
    // Decided at compile time, so the branch is left out for an experience class without a
    // TargetSkin member. Drops aimed at different skins end up in one untargeted entry.
    if constexpr (requires(Xp& xp) { xp.TargetSkin; }) {
        merged->TargetSkin = VelkoSkinId(-1);
    }
    out.push_back(std::move(merged));
}

}  // namespace

// The flag is ignored: experience merges into a single entry either way.
void XpDrop::MergeInto(DropList& out, const DropList& group, bool) { MergeExperienceInto<XpDrop>(out, group); }

void HeroXpDrop::MergeInto(DropList& out, const DropList& group, bool) { MergeExperienceInto<HeroXpDrop>(out, group); }

std::optional<std::shared_ptr<IDropable>> XpDrop::StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                              const std::shared_ptr<IDropable>&)
{
    auto* other = dynamic_cast<XpDrop*>(shown.get());
    // No value means that the two do not stack, which also covers an empty shown pointer.
    if (other == nullptr) return std::nullopt;
    // The drop already shown is changed in place and the same pointer returned, so every holder of
    // it sees the new total. Stacking 50 onto a shown 100 leaves 150.
    other->Amount += Amount;
    return shown;
}

// Each slot counts as one, so a drop of 5 slots counts 5.
std::int64_t InventorySlotDrop::MutatedValueCount() { return Amount; }

std::int64_t StorageSlotDrop::MutatedValueCount() { return Amount; }

bool SubscriptionCardDrop::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::SubscriptionCard, *this);
}
VALDRENN_REGISTER_MAIL_FORM(SubscriptionCard, &ReadMailDrop<SubscriptionCardDrop>);

std::optional<std::int32_t> SubscriptionCardDrop::MailRank() { return 180; }

std::string SubscriptionCardDrop::MailName(const std::optional<std::string>&)
{
    // The title is ignored here too; the card's coloured name is used.
    return IDropableExtensions::GetColorName(this);
}

bool ArtifactDrop::StoreInMail(MailBoxContent& content) { return StoreMailForm(content, MailBoxContent::ContentType::ArtifactDrop, *this); }
VALDRENN_REGISTER_MAIL_FORM(ArtifactDrop, &ReadMailDrop<ArtifactDrop>);

std::optional<std::int32_t> ArtifactDrop::MailRank() { return 190; }

std::string ArtifactDrop::MailName(const std::optional<std::string>&)
{
    const std::shared_ptr<Artifact> artifact = GetData();
    // An artifact missing from the design data gives an empty name after the prefix instead of a
    // null access.
    return "Artifact: " + (artifact ? artifact->GetArtifactName(true, false) : std::string());
}

}  // namespace Valdrenn
