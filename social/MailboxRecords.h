// Mailbox records: one mail (MailBoxEntry) and one stored reward
// (MailBoxContent), kept as JSON entries in the mailbox table's record
// (MailboxSaveData::Entries, oldest first). The reward claim makes entries
// for items that do not fit, for grants sent to the mailbox and for boosts
// the claim may not apply; a product whose rewards do not fit becomes an
// entry of its own. Every entry made here expires after the time span the
// caller gives (7 days for every road of this client).
//
// CreateEntry appends to the record but does not store it: the caller hands
// the record back to the table's SaveData. Main thread only.
#pragma once

#include "framework/IRandomizer.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"
#include "playerdata/Fwd.h"
#include "screens/shop/Fwd.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// The kind of random source that made an entry's contents (recorded, never
// read back).
enum class RandomType : std::int32_t { None = 0, Seed = 1, MT = 2, Strong = 3 };
BOOST_DESCRIBE_ENUM(RandomType, None, Seed, MT, Strong)

struct MailBoxContent {
    // Stored values; never renumbered (1, 2 and 7 are removed kinds).
    enum class ContentType : std::int32_t {
        None = 0, RemovedShopItem = 1, Removed1 = 2, ItemData = 3, Currency = 4, RandomItemDrop = 5,
        MultiRandomItemDrop = 6, Remove2 = 7, UtilityDrop = 8, XpDrop = 9, StorageSlot = 10, Blueprint = 11,
        RandomBlueprintDrop = 12, SkinDrop = 13, PetDrop = 14, InventorySlot = 15, ConditionalDropable = 16,
        XpBoostDrop = 17, ShopItemProductData = 18, Artifact = 19, ArtifactDrop = 20, SubscriptionCard = 21,
        RestedXpDrop = 22, BlueprintDrop = 23, HeroXpDrop = 24,
    };
    BOOST_DESCRIBE_NESTED_ENUM(ContentType, None, RemovedShopItem, Removed1, ItemData, Currency, RandomItemDrop,
                               MultiRandomItemDrop, Remove2, UtilityDrop, XpDrop, StorageSlot, Blueprint,
                               RandomBlueprintDrop, SkinDrop, PetDrop, InventorySlot, ConditionalDropable,
                               XpBoostDrop, ShopItemProductData, Artifact, ArtifactDrop, SubscriptionCard,
                               RestedXpDrop, BlueprintDrop, HeroXpDrop)

    ContentType Type = ContentType::None;
    std::optional<std::string> Data;

    // A content read back: a reward, or for kind 18 a shop product. Each
    // reading gives fresh objects, except a blueprint or artifact, which is
    // the design data's own record.
    struct ContentData {
        std::shared_ptr<IDropable> Drop;
        std::shared_ptr<ShopProductData> Product;
        bool Empty() const { return !Drop && !Product; }
    };

    // Stores a reward in its kind's form; a null reward or a kind without a
    // form gives None with no data.
    void SetContent(IDropable* obj);
    // Stores a product (Base64 of its binary form); null gives None.
    void SetContent(const ShopProductData* shopProduct);
    // The stored reward read back in its kind's form; empty for None, the
    // removed kinds, values outside the table, a blueprint or artifact id
    // that is no integer or no longer in the design data, and data that
    // does not read as its kind (logged).
    ContentData GetContentData() const;
};
BOOST_DESCRIBE_STRUCT(MailBoxContent, (), (Type, Data))
void DescribeMarks(engine::serializer::Marks<MailBoxContent>& m);

struct MailBoxEntry {
    std::optional<std::string> EntryName;
    std::optional<std::string> EntrySubName;
    bool Read = false;
    std::vector<MailBoxContent> Content;
    // Server time at which the entry expires.
    engine::DateTime ExpiryDateTime;
    Valdrenn::RandomType RandomType = Valdrenn::RandomType::None;
    std::int32_t Seed = 0;

    // Server now is at or after ExpiryDateTime.
    bool IsExpired() const;
    // The display name of the contents: a product's name; "{0} Items" for
    // more than one reward (conditional drops count when their condition
    // holds now); "Unhandled mailbox entry..." for none; else the one
    // reward's name by its kind (some kinds prefer EntryName when set).
    std::string GetContentName() const;
};
BOOST_DESCRIBE_STRUCT(MailBoxEntry, (), (EntryName, EntrySubName, Read, Content, ExpiryDateTime, RandomType, Seed))
void DescribeMarks(engine::serializer::Marks<MailBoxEntry>& m);

class MailboxEntries {
public:
    // An entry of rewards, appended to the record's entries: each reward is
    // drawn once from a one-entry table with the settled source (a
    // SeedRandom or a Mersenne-Twister source is recorded with its seed and
    // used; any other source, or none, is recorded as Strong and replaced by
    // StrongRandom::Default() unless it is one), random currency drops are
    // rolled, currencies cloned (Fixed: range (0, 0); MinMax: value 0), and
    // null results left out. Random generators are stored unexpanded.
    static MailBoxEntry CreateEntry(MailboxSaveData& mailbox, const std::optional<std::string>& entryName,
        VelkoCore::IRandomizer* randomizer, const std::vector<std::shared_ptr<IDropable>>& objs,
        engine::TimeSpan expiryTime);
    // An entry holding one product: a vendor product ("vs_" id) stores its
    // rewards and is titled "Vendor: " and their name; any other product is
    // stored whole (kind 18) and shows under the product's name.
    static MailBoxEntry CreateEntry(MailboxSaveData& mailbox, const ShopProductData& shopProduct,
        engine::TimeSpan expiryTime);
    // The entries of the record, read back; unreadable entries are skipped.
    static std::vector<MailBoxEntry> Read(const MailboxSaveData& mailbox);
};

}  // namespace Valdrenn

// Type tables built once, in MailboxRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MailBoxContent, Valdrenn::MailBoxEntry)
