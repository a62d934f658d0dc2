// Subscription cards in the user record: activation and the active ones.
#include "playerdata/PlayerSaveData.h"

#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "playerdata/SubscriptionCardData.h"
#include "playerdata/UserDataSaveData.h"

#include <exception>

namespace Valdrenn {

namespace {

using Json = engine::serializer::Json;

// Turns one stored entry into a card, or gives nullopt for a non-object or a failed read. Both
// callers skip such an entry and leave it in the list, so one unreadable card does not hide the
// others.
std::optional<SubscriptionCardData> Read(const Json& entry)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    try {
        return engine::serializer::FromJson<SubscriptionCardData>(entry);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("A stored subscription card could not be read and is left as it is: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

// Looks for a stored card with the same id, type and period; a different period makes a separate
// card. A match still inside its period plus one day keeps its claim time and claimed days.
void PlayerSaveData::ActivateSubscriptionCard(const SubscriptionCardDrop& drop)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    if (!user->SubscriptionCards || !user->SubscriptionCards->is_array()) {
        // No list yet (or a stored value that is no list, which holds no card).
        user->SubscriptionCards = Json::array();
    }
    Json& cards = *user->SubscriptionCards;
    const std::int64_t now = ::VelkoTime::CurrentServerTime().ToUniversalTime().Ticks();
    // Points into the list, so it must not be used after a push_back; the code below appends only
    // when it is null.
    Json* found = nullptr;
    // After the break this still holds the matching card. Without a match it holds the result for
    // the last entry, so only the branch with found set may use it.
    std::optional<SubscriptionCardData> card;
    for (Json& entry : cards) {
        card = Read(entry);
        if (card && card->SubscriptionId == drop.SubscriptionId && card->MonthlyCardType == drop.SubscriptionCardType
            && card->ProductResetTime == drop.ProductResetTime) {
            found = &entry;
            break;
        }
    }
    if (found == nullptr) {
        SubscriptionCardData fresh;
        fresh.SubscriptionId = drop.SubscriptionId;
        fresh.MonthlyCardType = drop.SubscriptionCardType;
        fresh.ProductResetTime = drop.ProductResetTime;
        fresh.ClaimTime = now;
        cards.push_back(engine::serializer::ToJson(fresh));
    } else if (card->IsExpired(1)) {
        // Only the two members change, so members of newer clients stay.
        (*found)["ct"] = now;
        (*found)["crd"] = Json::array();
    }
    StoreUserRecord();
    SaveDirtyData();
}

std::vector<SubscriptionCardData> PlayerSaveData::GetActiveSubscriptionCards() const
{
    std::vector<SubscriptionCardData> active;
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user || !user->SubscriptionCards || !user->SubscriptionCards->is_array()) {
        return active;
    }
    for (const Json& entry : *user->SubscriptionCards) {
        // An expired card stays listed until the number of its claimed days equals its period: a
        // weekly card with 6 claims remains, one with 7 drops out after expiry.
        if (std::optional<SubscriptionCardData> card = Read(entry); card && (!card->IsExpired(1) || !card->HasClaimedAllRewards())) {
            active.push_back(std::move(*card));
        }
    }
    return active;
}

}  // namespace Valdrenn
