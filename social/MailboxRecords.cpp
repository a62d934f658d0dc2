/*
 * Turns mails and rewards into the JSON entries of a mailbox record and back. Going in, a reward
 * writes itself into a content through SetContent, the contents are gathered into an entry with an
 * expiry, and Append puts the entry's JSON at the end of the record. Coming out, FromStored or
 * Parse rebuilds the entry, but its contents stay as text until GetContentData picks a reader by
 * the stored number. Those readers sit in one process-wide map that has to be filled by
 * RegisterMailForm before a content is read. Data that does not read gives an empty result here,
 * not an exception to the caller.
 */
#include "social/MailboxRecords.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/DropTable.h"
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/IDropable.h"
#include "platform/system/NumberFormat.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"
#include "social/MailboxContentForm.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace Valdrenn {

// The short keys are part of the stored form: a renamed key would no longer match the entries
// already in a player's record.
void DescribeMarks(engine::serializer::Marks<MailBoxContent>& m)
{
    m["Type"].JsonProperty("ct");
    m["Data"].JsonProperty("da");
}

void DescribeMarks(engine::serializer::Marks<RemoteMailBoxEntry>& m)
{
    m["Id"].JsonProperty("id");
    m["Data"].JsonProperty("data");
}

void DescribeMarks(engine::serializer::Marks<MailBoxEntry>& m)
{
    m["EntryName"].JsonProperty("name");
    m["EntrySubName"].JsonProperty("subName");
    m["Read"].JsonProperty("re");
    m["Content"].JsonProperty("c");
    m["ExpiryDateTime"].JsonProperty("et");
    m["RandomType"].JsonProperty("rt");
    m["Seed"].JsonProperty("seed");
}

namespace {

using Kind = MailBoxContent::ContentType;

// The registered readers by stored number (MailboxContentForm.h).
std::map<std::int32_t, MailFormReader>& MailFormReaders()
{
    // A function-local static is built on first use. Registrations run from namespace-scope
    // initialisers in other source files, whose order is not fixed, so a plain global map could
    // still be unbuilt when the first of them arrives.
    static std::map<std::int32_t, MailFormReader> readers;
    return readers;
}

// Kind 18: the product's binary form, read only as a ShopProductData (a type
// name in it is looked up under that base alone), within the serializer's
// depth limit.
std::shared_ptr<ShopProductData> ReadProduct(const std::string& data)
{
    try {
        const VelkoCore::ByteArrayExtensions::Bytes bytes = VelkoCore::ByteArrayExtensions::FromBase64(data);
        return engine::serializer::FromBinary<std::shared_ptr<ShopProductData>>(bytes);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("A mailbox product could not be read: ") + error.what());
        return nullptr;
    }
}

// The position of the first stored entry that reads back equal to `entry`.
std::optional<std::size_t> FindStored(const MailboxSaveData& mailbox, const MailBoxEntry& entry)
{
    // The record may hold no list at all, or a JSON value that is not an array; both count as an
    // empty mailbox.
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < mailbox.Entries->size(); ++i) {
        // Compares entries as read back, not as JSON text, so key order or left-out nulls do not
        // matter. The index counts raw elements, including unreadable ones that Read skips: for a
        // stored list of one unreadable entry followed by mail A, Read gives A at 0 while this
        // returns 1. Don't mix the two positions.
        const std::optional<MailBoxEntry> stored = MailboxEntries::FromStored((*mailbox.Entries)[i]);
        if (stored && engine::serializer::ValuesEqual(&*stored, &entry, engine::serializer::TypeOf<MailBoxEntry>())) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

bool RegisterMailForm(MailBoxContent::ContentType kind, MailFormReader reader)
{
    // The tests run left to right, so a null reader or a barred kind throws before emplace touches
    // the map. emplace leaves an existing reader in place and reports false, which is how a
    // duplicate shows. ShopItemProductData is barred because GetContentData reads it directly.
    if (reader == nullptr || kind == Kind::None || kind == Kind::ShopItemProductData ||
        !MailFormReaders().emplace(static_cast<std::int32_t>(kind), reader).second) {
        throw std::logic_error(engine::StringFormat("The mailbox content kind {0} has a reader already or takes none.",
            static_cast<std::int32_t>(kind)));
    }
    // The value carries no information; it gives the registration macro something to initialise
    // its constant with.
    return true;
}

MailFormReader MailFormReaderOf(MailBoxContent::ContentType kind)
{
    // Uses find, not the index operator, which would add a null reader for each unknown number and
    // make a later registration of it fail.
    const auto found = MailFormReaders().find(static_cast<std::int32_t>(kind));
    return found == MailFormReaders().end() ? nullptr : found->second;
}

void LogUnreadMailForm(MailBoxContent::ContentType kind, const char* why)
{
    engine::Debug::LogWarning(engine::StringFormat("A mailbox content of kind {0} could not be read: {1}",
        static_cast<std::int32_t>(kind), why));
}

std::optional<std::int32_t> ReadMailId(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number. "12" gives 12 and "-3" gives -3; "12a" stops before the
    // end, "2147483648" is out of range, and "+5" or " 5" is refused because from_chars takes
    // neither a plus sign nor leading spaces.
    if (error != std::errc{} || at != end || text.empty()) return std::nullopt;
    return value;
}

void MailBoxContent::SetContent(IDropable* obj)
{
    // Cleared before the reward is asked, so a reused content cannot keep its former reward when
    // the new one is null or stores nothing.
    Type = Kind::None;
    Data.reset();
    if (obj != nullptr) {
        obj->StoreInMail(*this);
    }
}

void MailBoxContent::SetContent(const ShopProductData* shopProduct)
{
    Type = Kind::None;
    Data.reset();
    if (shopProduct == nullptr) {
        return;
    }
    Type = Kind::ShopItemProductData;
    // Data travels inside JSON as a string, which cannot hold raw bytes, hence Base64. ReadProduct
    // undoes the two steps in reverse order.
    Data = VelkoCore::ByteArrayExtensions::ToBase64(engine::serializer::ToBinary(*shopProduct));
}

MailBoxContent::ContentData MailBoxContent::GetContentData() const
{
    ContentData result;
    if (!Data) {
        return result;
    }
    const std::string& data = *Data;
    // Checked before any decoding, so oversized text costs no parsing. The limit is on the stored
    // text: exactly 1,048,576 bytes still passes, which for Base64 is at most 786,432 bytes of
    // product.
    if (data.size() > MailboxEntries::MaxContentDataLength) {
        engine::Debug::LogWarning(engine::StringFormat("A mailbox content of kind {0} is too long ({1} bytes) and was not read.",
            static_cast<std::int32_t>(Type), static_cast<std::int64_t>(data.size())));
        return result;
    }
    // Kind 18 bypasses the registry because its result is a product, not a drop. For the other
    // kinds a missing reader leaves the result empty without a log line.
    if (Type == Kind::ShopItemProductData) {
        result.Product = ReadProduct(data);
    } else if (const MailFormReader read = MailFormReaderOf(Type)) {
        result.Drop = read(data, Type);
    }
    return result;
}

std::string MailBoxEntry::GetContentName() const
{
    std::vector<MailBoxContent::ContentData> read;
    for (const MailBoxContent& content : Content) {
        read.push_back(content.GetContentData());
    }
    // A product anywhere in the list decides the name, even when rewards stand before it.
    for (const MailBoxContent::ContentData& data : read) {
        if (data.Product) {
            return data.Product->ProductName;
        }
    }
    // Each reward the mail gives counts (a conditional drop its reward while
    // the condition holds now); one is named by its kind.
    std::vector<std::shared_ptr<IDropable>> objects;
    for (const MailBoxContent::ContentData& data : read) {
        if (!data.Drop || !data.Drop->MailRank()) continue;
        if (std::shared_ptr<IDropable> reward = data.Drop->RewardNow(data.Drop)) objects.push_back(std::move(reward));
    }
    // Counts rewards, not amounts: three contents of which one does not read give "2 Items".
    if (objects.size() > 1) {
        return engine::StringFormat("{0} Items", static_cast<std::int32_t>(objects.size()));
    }
    if (objects.empty()) {
        return "Unhandled mailbox entry...";
    }
    return objects.front()->MailName(EntryName);
}

bool MailBoxEntry::IsExpired() const
{
    // The expiry moment itself already counts as expired.
    return ::VelkoTime::CurrentServerTime() >= ExpiryDateTime;
}

// Draws and fixes the rewards now, so the entry holds results, not chances. All draws share one
// source and run in the order of `objs`; reordering them can change what a seeded source yields.
MailBoxEntry MailboxSaveData::CreateEntry(const std::optional<std::string>& entryName,
    VelkoCore::IRandomizer* randomizer, const std::vector<std::shared_ptr<IDropable>>& objs,
    engine::TimeSpan expiryTime)
{
    MailBoxEntry entry;
    entry.EntryName = entryName;
    VelkoCore::IRandomizer* source = randomizer;
    // dynamic_cast on a null pointer gives null, so a null randomizer falls through to the last
    // branch. The seed is noted before the first draw below.
    if (auto* seeded = dynamic_cast<VelkoCore::SeedRandom*>(randomizer)) {
        entry.RandomType = RandomType::Seed;
        entry.Seed = seeded->Seed();
    } else if (auto* twister = dynamic_cast<VelkoCore::MersenneTwisterRandom*>(randomizer)) {
        entry.RandomType = RandomType::MT;
        entry.Seed = static_cast<std::int32_t>(twister->GetSeed());
    } else {
        entry.RandomType = RandomType::Strong;
        // A StrongRandom passed in is used as it is. Null or any other kind of source is replaced
        // by the shared default, so its own sequence is not drawn from, and Seed stays 0.
        if (dynamic_cast<VelkoCore::StrongRandom*>(randomizer) == nullptr) {
            source = &VelkoCore::StrongRandom::Default();
        }
    }

    std::vector<std::shared_ptr<IDropable>> kept;
    for (const std::shared_ptr<IDropable>& obj : objs) {
        // One draw per reward, so a reward that is itself a weighted table
        // resolves to one of its entries.
        VelkoCore::DropTable<std::shared_ptr<IDropable>> single;
        single.Add(obj, 1.0);
        std::shared_ptr<IDropable> drawn = VelkoCore::RandomizerExtensions::RandomItem(*source, &single);
        if (!drawn) {
            continue;
        }
        // The drawn drop may turn into another one for the mail, or into null, which leaves it
        // out. It gets its own shared pointer so it can return itself.
        drawn = drawn->ForMail(*source, drawn);
        if (drawn) {
            kept.push_back(std::move(drawn));
        }
    }
    for (const std::shared_ptr<IDropable>& reward : kept) {
        MailBoxContent content;
        // SetContent only borrows the pointer; `kept` owns the drops until the loop ends. A reward
        // without a mail form still adds a content, of kind None.
        content.SetContent(reward.get());
        entry.Content.push_back(std::move(content));
    }
    entry.ExpiryDateTime = ::VelkoTime::CurrentServerTime() + expiryTime;
    MailboxEntries::Append(*this, entry);
    return entry;
}

MailBoxEntry MailboxSaveData::CreateEntry(const ShopProductData& shopProduct,
    engine::TimeSpan expiryTime)
{
    MailBoxEntry entry;
    // Products whose id starts with "vs_" are stored reward by reward, with RandomType left at
    // None. Others, including those without an id, become a single kind 18 content.
    if (shopProduct.ProductGuid && shopProduct.ProductGuid->starts_with("vs_")) {
        for (const std::shared_ptr<IDropable>& reward : shopProduct.Rewards) {
            MailBoxContent content;
            content.SetContent(reward.get());
            entry.Content.push_back(std::move(content));
        }
        // The name is worked out by reading back the contents just stored, so it must follow the
        // loop. Two counted rewards give "Vendor: 2 Items".
        entry.EntryName = "Vendor: " + entry.GetContentName();
    } else {
        entry.RandomType = RandomType::Strong;
        MailBoxContent content;
        content.SetContent(&shopProduct);
        entry.Content.push_back(std::move(content));
    }
    entry.ExpiryDateTime = ::VelkoTime::CurrentServerTime() + expiryTime;
    MailboxEntries::Append(*this, entry);
    return entry;
}

std::vector<MailBoxEntry> MailboxEntries::Read(const MailboxSaveData& mailbox)
{
    std::vector<MailBoxEntry> entries;
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        return entries;
    }
    for (const TableJson& json : *mailbox.Entries) {
        if (std::optional<MailBoxEntry> entry = FromStored(json)) {
            entries.push_back(std::move(*entry));
        } else {
            engine::Debug::LogWarning("A mailbox entry could not be read and was skipped.");
        }
    }
    return entries;
}

// Fails without logging; Read reports the skip, and FindStored simply passes over such an entry.
// 256 contents are accepted, 257 are not.
std::optional<MailBoxEntry> MailboxEntries::FromStored(const engine::serializer::Json& stored)
{
    try {
        MailBoxEntry entry = engine::serializer::FromJson<MailBoxEntry>(stored);
        if (entry.Content.size() > MaxContents) {
            return std::nullopt;
        }
        return entry;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<MailBoxEntry> MailboxEntries::Parse(const std::string& text)
{
    // Tested before parsing, so text over 4,194,304 bytes is never built into objects. The number
    // of contents is known only after the parse and is tested then.
    if (text.size() > MaxEntryTextLength) {
        engine::Debug::LogWarning(engine::StringFormat(
            "A mail of {0} bytes is too long to read as a mailbox entry.", static_cast<std::int64_t>(text.size())));
        return std::nullopt;
    }
    try {
        MailBoxEntry entry = VelkoCore::JsonExtensions::DeserializeJson<MailBoxEntry>(text);
        if (entry.Content.size() > MaxContents) {
            engine::Debug::LogWarning(engine::StringFormat("A mail with {0} contents is past the limit of {1}.",
                static_cast<std::int64_t>(entry.Content.size()), static_cast<std::int64_t>(MaxContents)));
            return std::nullopt;
        }
        return entry;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("A mail could not be read as a mailbox entry: ") + error.what());
        return std::nullopt;
    }
}

engine::serializer::Json MailboxEntries::ToStored(const MailBoxEntry& entry)
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    return engine::serializer::ToJson(entry, options);
}

void MailboxEntries::Append(MailboxSaveData& mailbox, const MailBoxEntry& entry)
{
    // A value that is not an array is discarded for a new empty one, since push_back needs an
    // array. Adding at the end keeps the oldest entry first.
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        mailbox.Entries = TableJson::array();
    }
    mailbox.Entries->push_back(ToStored(entry));
}

bool MailboxEntries::Remove(MailboxSaveData& mailbox, const MailBoxEntry& entry)
{
    const std::optional<std::size_t> at = FindStored(mailbox, entry);
    if (!at) {
        return false;
    }
    // A found position implies that Entries exists and is an array, so it can be dereferenced
    // without another test.
    mailbox.Entries->erase(mailbox.Entries->begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

// `before` must be the entry as it was read. To mark a mail as read, change a copy and pass both;
// searching with the changed one would not match. The entry keeps its place in the list.
bool MailboxEntries::Replace(MailboxSaveData& mailbox, const MailBoxEntry& before, const MailBoxEntry& after)
{
    const std::optional<std::size_t> at = FindStored(mailbox, before);
    if (!at) {
        return false;
    }
    (*mailbox.Entries)[*at] = ToStored(after);
    return true;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::MailBoxContent, Valdrenn::MailBoxEntry, Valdrenn::RemoteMailBoxEntry)
