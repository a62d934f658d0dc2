// The type tables of the records in ShopProductData.h, the offer's defaults,
// its store product, description, copy and cooldown test.
#include "screens/shop/ShopProductData.h"

#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/RaritiesExtensions.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

VALDRENN_RECORD_TABLES(Valdrenn::ShopProductData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_MT(ShopProductData);

// The mask 0x56 is binary 01010110, and the type's number selects its bit: for RefreshDaily (2),
// 0x56 >> 2 is 0x15, whose low bit is 1. The range test has to come first, since a shift by a
// negative or too large count is undefined.
bool IsCooldownKind(PurchaseCooldownType type)
{
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= 7 && ((0x56 >> value) & 1) != 0;
}

// The mask 0xa8 is binary 10101000. It shares no bit with the mask of IsCooldownKind, so no type
// is both kinds; 0 and numbers outside 0 to 7 are neither.
bool IsLimitKind(PurchaseCooldownType type)
{
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= 7 && ((0xa8 >> value) & 1) != 0;
}

ShopProductData::ShopProductData() : ProductGuid(NewProductGuid()) {}

std::string ShopProductData::NewProductGuid()
{
    thread_local std::mt19937 source{std::random_device{}()};
    // Eight digits and the terminating zero. The generator yields 32-bit values, so the padded
    // text is exactly 8 long: 0x1f becomes "0000001f".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(source()));
    return text;
}

ShopProductData::StoreProductPtr ShopProductData::InAppProduct() const
{
    if (!ProductId || ProductId->empty()) {
        return nullptr;
    }
    // Only a hit is kept; after a miss the next call asks the catalogue again. A kept product is
    // not compared with ProductId, so ClearIAPProductCache has to run before a changed id takes
    // effect.
    if (!_inAppProduct) {
        _inAppProduct = engine::services::StorePurchases::Find(*ProductId);
    }
    return _inAppProduct;
}

std::string ShopProductData::GetProductDescription() const
{
    // ProductDescription is a public field that screens may overwrite, so the replaced text is
    // tied to the source it was made from and rebuilt when the two differ.
    if (!_lastDescription || *_lastDescription != ProductDescription) {
        static const std::array<std::pair<const char*, Rarities>, 5> markers{{
            {"[Common]", Rarities::Common},
            {"[Rare]", Rarities::Rare},
            {"[Epic]", Rarities::Epic},
            {"[Legendary]", Rarities::Legendary},
            {"[Mythic]", Rarities::Mythic},
        }};
        _lastDescription = ProductDescription;
        std::string text = ProductDescription;
        for (const auto& [marker, rarity] : markers) {
            const std::string replacement = RaritiesExtensions::ToColorString(rarity);
            const std::string key = marker;
            // The search goes on behind the inserted text. Starting again at the same place would
            // never end if a replacement contained its own marker.
            for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size())) {
                text.replace(at, key.size(), replacement);
            }
        }
        _replacedDescription = std::move(text);
    }
    return _replacedDescription ? *_replacedDescription : *_lastDescription;
}

bool ShopProductData::RequiresUpdate() const
{
    if (AlwaysRequireUpdate) {
        return true;
    }
    if (!TimeRange) {
        return false;
    }
    // An empty list gives false, the same as an absent one.
    return std::any_of(TimeRange->begin(), TimeRange->end(),
                       [](const DateTimeRange& window) { return window.InBetweenServerTime(); });
}

bool ShopProductData::RequiresUpdateAds() const
{
    // The exact type is compared, so a class derived from AdvertisementTicket does not count; the
    // null test keeps typeid from throwing.
    auto advert = [](const std::shared_ptr<Valdrenn::Currency>& price) {
        return price && typeid(*price) == typeid(AdvertisementTicket);
    };
    return advert(Currency) || advert(Currency2);
}

namespace {

using Json = engine::serializer::Json;

// Null until the player's data is loaded. Both cooldown methods then report no cooldown.
std::shared_ptr<UserDataSaveData> User()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.UserRecord() : nullptr;
}

bool KeyIs(const Json& pair, const std::string& guid)
{
    if (!pair.is_object()) {
        return false;
    }
    const auto key = pair.find("Key");
    return key != pair.end() && key->is_string() && key->get_ref<const std::string&>() == guid;
}

// The end of a cooldown pair: a (text, integer) pair whose ticks are a date;
// anything else counts as no record.
std::optional<engine::DateTime> EndOf(const Json& pair)
{
    // Callers test the pair with KeyIs first, so it is known to be an object here.
    const auto value = pair.find("Value");
    if (value == pair.end() || !value->is_number_integer()) {
        return std::nullopt;
    }
    const std::int64_t ticks = value->get<std::int64_t>();
    // The range is tested before the DateTime is built, so ticks outside it never reach the
    // constructor.
    if (ticks < 0 || ticks > engine::DateTime::MaxTicks) {
        return std::nullopt;
    }
    return engine::DateTime(ticks, engine::DateTimeKind::Utc);
}

// The first well-formed cooldown record of `guid`.
std::optional<engine::DateTime> CooldownRecord(const UserDataSaveData& user, const std::string& guid)
{
    if (!user.ShopPurchasesCooldowns || !user.ShopPurchasesCooldowns->is_array()) {
        return std::nullopt;
    }
    for (const Json& pair : *user.ShopPurchasesCooldowns) {
        if (KeyIs(pair, guid)) {
            // A malformed record of the offer does not end the search; a later well-formed one can
            // still be found.
            if (auto end = EndOf(pair)) {
                return end;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Although const, this changes the shared user record: an ended period is cleared whatever the
// CooldownType is. Only afterwards does the type decide whether a running period blocks the offer.
bool ShopProductData::IsOnCooldown() const
{
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!ProductGuid || !user) {
        return false;
    }
    const std::string& guid = *ProductGuid;
    bool running = false;
    if (const std::optional<engine::DateTime> end = CooldownRecord(*user, guid)) {
        // An end equal to the current server time counts as ended.
        if (*end > ::VelkoTime::CurrentServerTime()) {
            running = true;
        } else {
            // The period has ended: its records go (malformed pairs stay).
            std::size_t removed = 0;
            // CooldownRecord found an entry, so the field is present and an array. All well-formed
            // pairs of the offer are dropped, not only the first; the others are moved over in
            // their old order.
            Json& pairs = *user->ShopPurchasesCooldowns;
            Json kept = Json::array();
            for (Json& pair : pairs) {
                if (KeyIs(pair, guid) && EndOf(pair)) {
                    ++removed;
                } else {
                    kept.push_back(std::move(pair));
                }
            }
            pairs = std::move(kept);
            if (user->LimitedShopPurchases) {
                // The list holds the guid once per counted purchase. Erasing these entries
                // together with the period lets the next period count from zero.
                removed += std::erase(*user->LimitedShopPurchases, guid);
            }
            if (removed > 0) {
                PlayerSaveData::Instance().StoreUserRecord();
            }
        }
    }
    if (IsCooldownKind(CooldownType)) {
        return running;
    }
    if (IsLimitKind(CooldownType)) {
        if (!running) {
            return false;
        }
        const auto& list = user->LimitedShopPurchases;
        // With a LimitCount of 3, two entries give 2 >= 3, so the offer can still be bought; a
        // third entry blocks it until the period ends.
        const auto count = list ? std::count(list->begin(), list->end(), guid) : 0;
        return count >= LimitCount;
    }
    return false;
}

engine::TimeSpan ShopProductData::GetCooldownTimeLeft(std::optional<engine::DateTime>& cooldownTime) const
{
    // Cleared first, so that a value from an earlier call cannot survive the early returns.
    cooldownTime.reset();
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!ProductGuid || !user) {
        return engine::TimeSpan();
    }
    cooldownTime = CooldownRecord(*user, *ProductGuid);
    if (!cooldownTime) {
        return engine::TimeSpan();
    }
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    // An ended record gives a zero span while cooldownTime still holds its past end. Unlike
    // IsOnCooldown, this method removes nothing.
    return now < *cooldownTime ? *cooldownTime - now : engine::TimeSpan();
}

std::shared_ptr<ShopProductData> ShopProductData::Clone() const
{
    auto copy = std::make_shared<ShopProductData>();
    using Members = boost::describe::describe_members<ShopProductData, boost::describe::mod_public>;
    // The fields come from the BOOST_DESCRIBE_STRUCT list in the header, so a new field is copied
    // only once it is listed there. Pointers are copied as pointers: prices and reward drops stay
    // shared with the source. The random guid made by the constructor is overwritten.
    boost::mp11::mp_for_each<Members>([&](auto member) { (*copy).*member.pointer = (*this).*member.pointer; });
    return copy;
}

}  // namespace Valdrenn
