// Mailbox records: one mail (MailBoxEntry) and one stored reward
// (MailBoxContent), kept as JSON entries in the mailbox table's record
// (MailboxSaveData::Entries, oldest first). The reward claim makes entries
// for items that do not fit, for grants sent to the mailbox and for boosts
// the claim may not apply; a product whose rewards do not fit becomes an
// entry of its own. Every entry made here expires after the time span the
// caller gives (7 days for every road of this client).
//
// MailboxSaveData::CreateEntry (defined here) appends to the record but does
// not store it: the caller hands the record back to the table's SaveData.
// Server mails (RemoteMailBoxEntry) carry one entry's JSON. Main thread only.
#pragma once

#include "framework/IRandomizer.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/JsonFwd.h"
#include "platform/system/DateTime.h"
#include "playerdata/Fwd.h"
#include "screens/shop/Fwd.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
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
    // Stored values; never renumbered (1, 2 and 7 are removed kinds). Each
    // drop kind registers the reading of its number beside its StoreInMail
    // (MailboxContentForm.h).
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
    // The stored reward read back in its kind's form (by the reader its
    // number registered); empty for None, the removed kinds, values outside
    // the table (no reader), a blueprint or artifact id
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

// A mail as the server sends it: its id and the JSON text of one
// MailBoxEntry.
struct RemoteMailBoxEntry {
    std::int32_t Id = 0;
    std::optional<std::string> Data;
};
BOOST_DESCRIBE_STRUCT(RemoteMailBoxEntry, (), (Id, Data))
void DescribeMarks(engine::serializer::Marks<RemoteMailBoxEntry>& m);

// Reading and editing the stored entries of a mailbox record (kept as JSON,
// see MailboxSaveData). An entry is found by value: the first stored entry
// that reads back equal to the one given.
class MailboxEntries {
public:
    // Limits on outside text: an entry's JSON, one content's data, the
    // contents of one entry. Past them an entry or content reads as nothing.
    static constexpr std::size_t MaxEntryTextLength = 4u << 20;
    static constexpr std::size_t MaxContentDataLength = 1u << 20;
    static constexpr std::size_t MaxContents = 256;

    // The entries of the record, read back; unreadable entries are skipped.
    static std::vector<MailBoxEntry> Read(const MailboxSaveData& mailbox);
    // One entry from its JSON text (a server mail's Data); none, logged,
    // when the text is too long, malformed, or past the limits above.
    static std::optional<MailBoxEntry> Parse(const std::string& text);
    // One stored entry (a JSON value of Entries); none when it does not read.
    static std::optional<MailBoxEntry> FromStored(const engine::serializer::Json& stored);
    // The stored form of an entry (nulls left out).
    static engine::serializer::Json ToStored(const MailBoxEntry& entry);

    static void Append(MailboxSaveData& mailbox, const MailBoxEntry& entry);
    // Removes the first stored entry equal to `entry`; false when none is.
    static bool Remove(MailboxSaveData& mailbox, const MailBoxEntry& entry);
    // Replaces the first stored entry equal to `before` by `after`; false
    // when none is.
    static bool Replace(MailboxSaveData& mailbox, const MailBoxEntry& before, const MailBoxEntry& after);
};

}  // namespace Valdrenn

// Type tables built once, in MailboxRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MailBoxContent, Valdrenn::MailBoxEntry, Valdrenn::RemoteMailBoxEntry)
