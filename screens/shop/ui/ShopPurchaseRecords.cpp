/*
 * Answers three questions about a product guid: how often it was bought, whether it has a cooldown
 * record and when that cooldown ends. Cooldowns are JSON objects with a "Key" (the guid) and a
 * "Value" (the end in ticks); limited purchases are a plain list in which a guid stands once per
 * purchase. Each free function first asks the index published through ActiveIndex and walks the
 * lists only when there is none. While an index is active the `user` argument is not consulted for
 * the look-up, so it must be the record the index was built over.
 */
#include "screens/shop/ui/ShopPurchaseRecords.h"

#include "platform/serializer/Json.h"
#include "playerdata/UserDataSaveData.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Valdrenn::shop_records {

using Json = engine::serializer::Json;

// Accepts an integer from 0 to MaxTicks. `value` is set only on success and points into the record
// itself, which is how CooldownEnd can rewrite the stored end.
bool WellFormedEnd(const Json& pair, const Json*& value)
{
    const auto found = pair.find("Value");
    if (found == pair.end() || !found->is_number_integer()) return false;
    const std::int64_t ticks = found->get<std::int64_t>();
    if (ticks < 0 || ticks > engine::DateTime::MaxTicks) return false;
    value = &*found;
    return true;
}

// Returns a pointer into the record, not a copy, so it holds only as long as the pair stays in
// place.
const std::string* KeyOf(const Json& pair)
{
    if (!pair.is_object()) return nullptr;
    const auto key = pair.find("Key");
    return key != pair.end() && key->is_string() ? &key->get_ref<const std::string&>() : nullptr;
}

// The user record's cooldown and limit records by product guid, for one
// pass over the tiles (a few hundred tiles over a few hundred records). A
// list whose length changed (a tile's expired records removed) is indexed
// anew before the next look-up. Main thread only.
class PurchaseRecordIndex {
public:
    explicit PurchaseRecordIndex(const UserDataSaveData& user) : _user(user) {}

    // The first record of `guid` with a well-formed end.
    Json* FirstEnd(const std::string& guid)
    {
        Sync();
        const auto it = _ends.find(guid);
        return it != _ends.end() ? it->second : nullptr;
    }
    bool AnyCooldown(const std::string& guid)
    {
        Sync();
        return _keys.contains(guid);
    }
    std::size_t Purchases(const std::string& guid)
    {
        Sync();
        const auto it = _limits.find(guid);
        return it != _limits.end() ? it->second : 0;
    }

private:
    void Sync()
    {
        const Json* pairs = _user.ShopPurchasesCooldowns && _user.ShopPurchasesCooldowns->is_array() ? &*_user.ShopPurchasesCooldowns : nullptr;
        // A missing list, or one that is not an array, counts as empty.
        const std::size_t cooldowns = pairs ? pairs->size() : 0;
        const std::size_t limits = _user.LimitedShopPurchases ? _user.LimitedShopPurchases->size() : 0;
        // Only the lengths are compared. Code that edits a record in place during a pass may
        // change its end, as CooldownEnd does, but not its guid, since the maps would keep the old
        // one.
        if (_built && cooldowns == _cooldownCount && limits == _limitCount) return;
        _built = true;
        _cooldownCount = cooldowns;
        _limitCount = limits;
        _ends.clear();
        _keys.clear();
        _limits.clear();
        if (pairs) {
            for (const Json& pair : *pairs) {
                const std::string* key = KeyOf(pair);
                if (!key) continue;
                // Entered before the end is checked, so a record with an unusable end still counts
                // for AnyCooldown.
                _keys.insert(*key);
                const Json* value = nullptr;
                // try_emplace keeps the first entry: with ends "x", 500 and 900 stored for one
                // guid, the result is 500.
                if (WellFormedEnd(pair, value)) _ends.try_emplace(*key, const_cast<Json*>(value));
            }
        }
        if (_user.LimitedShopPurchases) {
            // The list A, B, A gives 2 for A and 1 for B.
            for (const std::string& guid : *_user.LimitedShopPurchases) ++_limits[guid];
        }
    }

    // Only a reference, so the user record must outlive the index.
    const UserDataSaveData& _user;
    bool _built = false;
    std::size_t _cooldownCount = 0, _limitCount = 0;
    // The keys are views of strings inside the user record, which saves copying each guid but ties
    // the maps to the lists they were built from.
    std::unordered_map<std::string_view, Json*> _ends;
    std::unordered_set<std::string_view> _keys;
    std::unordered_map<std::string_view, std::size_t> _limits;
};

// The index of the running tile pass, if any.
PurchaseRecordIndex*& ActiveIndex()
{
    static PurchaseRecordIndex* active = nullptr;
    return active;
}

std::size_t PurchaseCount(const UserDataSaveData& user, const std::string& guid)
{
    if (PurchaseRecordIndex* index = ActiveIndex()) return index->Purchases(guid);
    const auto& list = user.LimitedShopPurchases;
    return list ? static_cast<std::size_t>(std::count(list->begin(), list->end(), guid)) : 0;
}

bool HasCooldownRecord(const UserDataSaveData& user, const std::string& guid)
{
    if (PurchaseRecordIndex* index = ActiveIndex()) return index->AnyCooldown(guid);
    if (!user.ShopPurchasesCooldowns || !user.ShopPurchasesCooldowns->is_array()) return false;
    for (const Json& pair : *user.ShopPurchasesCooldowns) {
        const std::string* key = KeyOf(pair);
        if (key && *key == guid) return true;
    }
    return false;
}

// The first well-formed cooldown record of `guid`; a stored end later than
// `limit` is lowered to it (the record marked changed).
std::optional<engine::DateTime> CooldownEnd(UserDataSaveData& user, const std::string& guid,
                                            std::optional<engine::DateTime> limit, bool& changed)
{
    // Stays null when no well-formed record is found, and the caller then gets no end at all.
    Json* value = nullptr;
    if (PurchaseRecordIndex* index = ActiveIndex()) {
        value = index->FirstEnd(guid);
    } else if (user.ShopPurchasesCooldowns && user.ShopPurchasesCooldowns->is_array()) {
        for (Json& pair : *user.ShopPurchasesCooldowns) {
            const std::string* key = KeyOf(pair);
            const Json* end = nullptr;
            if (key && *key == guid && WellFormedEnd(pair, end)) {
                value = const_cast<Json*>(end);
                break;
            }
        }
    }
    if (!value) return std::nullopt;
    std::int64_t ticks = value->get<std::int64_t>();
    // With a stored end of 900 and a limit of 700, 700 is written back and returned. `changed` is
    // only ever set here, not cleared, so one flag can gather the result of many calls.
    if (limit && ticks > limit->Ticks()) {
        ticks = limit->Ticks();
        *value = ticks;
        changed = true;
    }
    return engine::DateTime(ticks, engine::DateTimeKind::Utc);
}

// A scope opened inside another keeps the outer index and owns none itself. With a null user
// nothing is published, and look-ups walk the lists.
ScopedRecordIndex::ScopedRecordIndex(const std::shared_ptr<UserDataSaveData>& user)
{
    if (user && ActiveIndex() == nullptr) {
        _index = std::make_unique<PurchaseRecordIndex>(*user);
        ActiveIndex() = _index.get();
    }
}

ScopedRecordIndex::~ScopedRecordIndex()
{
    // Only the scope that published the index withdraws it; an inner one ending early must not cut
    // off the outer pass.
    if (_index) ActiveIndex() = nullptr;
}

}  // namespace Valdrenn::shop_records
