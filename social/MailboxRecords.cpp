#include "social/MailboxRecords.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/DropTable.h"
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/IDropableExtensions.h"
#include "items/records/ItemPrefabData.h"
#include "items/UtilityPointDrop.h"
#include "platform/system/NumberFormat.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"

#include <charconv>
#include <type_traits>

namespace Valdrenn {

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

template <class T>
std::string Compact(const T& value)
{
    return VelkoCore::JsonExtensions::SerializeToJson(value, false, false);
}

// The kind's form of a reward, tested in the stored order of kinds.
template <class T>
bool Store(IDropable* obj, Kind kind, MailBoxContent& content)
{
    if (auto* typed = dynamic_cast<T*>(obj)) {
        content.Type = kind;
        content.Data = Compact(*typed);
        return true;
    }
    return false;
}

// A drop of kind T read from its JSON; none (logged) when it does not read.
template <class T, class Read>
std::shared_ptr<IDropable> ReadAs(const std::string& data, Kind kind, Read&& read)
{
    try {
        return read(VelkoCore::JsonExtensions::DeserializeJson<T>(data));
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(engine::StringFormat("A mailbox content of kind {0} could not be read: {1}",
            static_cast<std::int32_t>(kind), error.what()));
        return nullptr;
    }
}

template <class T>
std::shared_ptr<IDropable> ReadDrop(const std::string& data, Kind kind)
{
    return ReadAs<T>(data, kind, [](T value) { return std::make_shared<T>(std::move(value)); });
}

// A whole decimal 32-bit integer; none otherwise.
std::optional<std::int32_t> ParseId(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || at != end || text.empty()) return std::nullopt;
    return value;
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
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < mailbox.Entries->size(); ++i) {
        const std::optional<MailBoxEntry> stored = MailboxEntries::FromStored((*mailbox.Entries)[i]);
        if (stored && engine::serializer::ValuesEqual(&*stored, &entry, engine::serializer::TypeOf<MailBoxEntry>())) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

void MailBoxContent::SetContent(IDropable* obj)
{
    Type = Kind::None;
    Data.reset();
    if (obj == nullptr) {
        return;
    }
    if (auto* currency = dynamic_cast<Currency*>(obj)) {
        Type = Kind::Currency;
        Data = Compact(currency->ToCurrencyData());
    } else if (Store<ItemData>(obj, Kind::ItemData, *this)) {
    } else if (auto* random = dynamic_cast<RandomItemDrop*>(obj)) {
        Type = Kind::RandomItemDrop;
        Data = Compact(random->ToRandomItemDropData());
    } else if (auto* multi = dynamic_cast<MultiRandomItemDrop*>(obj)) {
        Type = Kind::MultiRandomItemDrop;
        Data = Compact(multi->ToMultiRandomItemDropData());
    } else if (Store<UtilityPointDrop>(obj, Kind::UtilityDrop, *this)) {
    } else if (Store<XpDrop>(obj, Kind::XpDrop, *this) || Store<HeroXpDrop>(obj, Kind::HeroXpDrop, *this)
        || Store<RestedXpDrop>(obj, Kind::RestedXpDrop, *this) || Store<XpBoostDrop>(obj, Kind::XpBoostDrop, *this)
        || Store<StorageSlotDrop>(obj, Kind::StorageSlot, *this)
        || Store<InventorySlotDrop>(obj, Kind::InventorySlot, *this)) {
    } else if (auto* blueprint = dynamic_cast<Blueprint*>(obj)) {
        Type = Kind::Blueprint;
        Data = std::to_string(blueprint->InternalBlueprintId);
    } else if (auto* artifact = dynamic_cast<Artifact*>(obj)) {
        Type = Kind::Artifact;
        Data = std::to_string(artifact->ArtifactId);
    } else if (Store<RandomBlueprintDrop>(obj, Kind::RandomBlueprintDrop, *this)
        || Store<SkinDrop>(obj, Kind::SkinDrop, *this) || Store<BlueprintDrop>(obj, Kind::BlueprintDrop, *this)
        || Store<ArtifactDrop>(obj, Kind::ArtifactDrop, *this) || Store<PetDrop>(obj, Kind::PetDrop, *this)
        || Store<SubscriptionCardDrop>(obj, Kind::SubscriptionCard, *this)) {
    } else if (auto* conditional = dynamic_cast<ConditionalDropable*>(obj)) {
        Type = Kind::ConditionalDropable;
        Data = Compact(conditional->ToSerializeableDropable());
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
    Data = VelkoCore::ByteArrayExtensions::ToBase64(engine::serializer::ToBinary(*shopProduct));
}

MailBoxContent::ContentData MailBoxContent::GetContentData() const
{
    ContentData result;
    if (!Data) {
        return result;
    }
    const std::string& data = *Data;
    if (data.size() > MailboxEntries::MaxContentDataLength) {
        engine::Debug::LogWarning(engine::StringFormat("A mailbox content of kind {0} is too long ({1} bytes) and was not read.",
            static_cast<std::int32_t>(Type), static_cast<std::int64_t>(data.size())));
        return result;
    }
    switch (Type) {
    case Kind::ItemData: result.Drop = ReadDrop<ItemData>(data, Type); break;
    case Kind::Currency:
        result.Drop = ReadAs<SerializedCurrencyData>(data, Type, [](const SerializedCurrencyData& v) { return v.ToCurrency(); });
        break;
    case Kind::RandomItemDrop:
        result.Drop = ReadAs<SerializedRandomItemDropData>(
            data, Type, [](const SerializedRandomItemDropData& v) { return v.ToRandomItemDrop(); });
        break;
    case Kind::MultiRandomItemDrop:
        result.Drop = ReadAs<SerializedMultiRandomItemDropData>(
            data, Type, [](const SerializedMultiRandomItemDropData& v) { return v.ToMultiRandomItemDrop(); });
        break;
    case Kind::UtilityDrop: result.Drop = ReadDrop<UtilityPointDrop>(data, Type); break;
    case Kind::XpDrop: result.Drop = ReadDrop<XpDrop>(data, Type); break;
    case Kind::StorageSlot: result.Drop = ReadDrop<StorageSlotDrop>(data, Type); break;
    case Kind::Blueprint:
        if (const std::optional<std::int32_t> id = ParseId(data)) {
            result.Drop = VelkoBlueprintId(*id).GetData();
        }
        break;
    case Kind::RandomBlueprintDrop: result.Drop = ReadDrop<RandomBlueprintDrop>(data, Type); break;
    case Kind::SkinDrop: result.Drop = ReadDrop<SkinDrop>(data, Type); break;
    case Kind::PetDrop: result.Drop = ReadDrop<PetDrop>(data, Type); break;
    case Kind::InventorySlot: result.Drop = ReadDrop<InventorySlotDrop>(data, Type); break;
    case Kind::ConditionalDropable:
        result.Drop = ReadAs<ConditionalDropable::SerializedDropableData>(
            data, Type, [](const ConditionalDropable::SerializedDropableData& v) { return v.ToConditionalDropable(); });
        break;
    case Kind::XpBoostDrop: result.Drop = ReadDrop<XpBoostDrop>(data, Type); break;
    case Kind::ShopItemProductData: result.Product = ReadProduct(data); break;
    case Kind::Artifact:
        if (const std::optional<std::int32_t> id = ParseId(data)) {
            result.Drop = VelkoArtifactId(*id).GetData();
        }
        break;
    case Kind::ArtifactDrop: result.Drop = ReadDrop<ArtifactDrop>(data, Type); break;
    case Kind::SubscriptionCard: result.Drop = ReadDrop<SubscriptionCardDrop>(data, Type); break;
    case Kind::RestedXpDrop: result.Drop = ReadDrop<RestedXpDrop>(data, Type); break;
    case Kind::BlueprintDrop: result.Drop = ReadDrop<BlueprintDrop>(data, Type); break;
    case Kind::HeroXpDrop: result.Drop = ReadDrop<HeroXpDrop>(data, Type); break;
    default: break;  // None, the removed kinds, values outside the table
    }
    return result;
}

std::string MailBoxEntry::GetContentName() const
{
    std::vector<MailBoxContent::ContentData> read;
    for (const MailBoxContent& content : Content) {
        read.push_back(content.GetContentData());
    }
    for (const MailBoxContent::ContentData& data : read) {
        if (data.Product) {
            return data.Product->ProductName;
        }
    }
    // Counted in the order of kinds of the naming rule; conditional drops
    // bring their reward when the condition holds now.
    std::vector<std::shared_ptr<IDropable>> objects;
    auto collect = [&]<class T>(std::type_identity<T>) {
        for (const MailBoxContent::ContentData& data : read) {
            if (dynamic_cast<T*>(data.Drop.get()) != nullptr) objects.push_back(data.Drop);
        }
    };
    collect(std::type_identity<Currency>{});
    collect(std::type_identity<ItemData>{});
    collect(std::type_identity<RandomItemDrop>{});
    collect(std::type_identity<MultiRandomItemDrop>{});
    collect(std::type_identity<Blueprint>{});
    collect(std::type_identity<Artifact>{});
    collect(std::type_identity<RandomBlueprintDrop>{});
    collect(std::type_identity<RestedXpDrop>{});
    collect(std::type_identity<XpDrop>{});
    collect(std::type_identity<HeroXpDrop>{});
    collect(std::type_identity<XpBoostDrop>{});
    collect(std::type_identity<StorageSlotDrop>{});
    collect(std::type_identity<InventorySlotDrop>{});
    collect(std::type_identity<UtilityPointDrop>{});
    collect(std::type_identity<SkinDrop>{});
    collect(std::type_identity<BlueprintDrop>{});
    collect(std::type_identity<ArtifactDrop>{});
    collect(std::type_identity<PetDrop>{});
    collect(std::type_identity<SubscriptionCardDrop>{});
    for (const MailBoxContent::ContentData& data : read) {
        if (auto* conditional = dynamic_cast<ConditionalDropable*>(data.Drop.get())) {
            if (conditional->CheckCondition() && conditional->DropObjectReference) {
                objects.push_back(conditional->DropObjectReference);
            }
        }
    }
    if (objects.size() > 1) {
        return engine::StringFormat("{0} Items", static_cast<std::int32_t>(objects.size()));
    }
    if (objects.empty()) {
        return "Unhandled mailbox entry...";
    }
    IDropable* obj = objects.front().get();
    const bool titled = EntryName && !EntryName->empty();
    auto titleOr = [&](const std::string& otherwise) { return titled ? *EntryName : otherwise; };
    auto artifactName = [](const Artifact* artifact) {
        return "Artifact: " + (artifact ? artifact->GetArtifactName(true, false) : std::string());
    };
    if (auto* item = dynamic_cast<ItemData*>(obj)) return item->GetItemName();
    if (dynamic_cast<RandomItemDrop*>(obj)) return titleOr("Random Item");
    if (auto* multi = dynamic_cast<MultiRandomItemDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} Random Items", multi->DropCount()));
    }
    if (auto* xp = dynamic_cast<XpDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} experience points", xp->GetXpValue()));
    }
    if (auto* hero = dynamic_cast<HeroXpDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} Hero Tokens", hero->GetXpValue()));
    }
    if (auto* rested = dynamic_cast<RestedXpDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} rested experience points", rested->GetXpValue()));
    }
    if (auto* boost = dynamic_cast<XpBoostDrop*>(obj)) return titleOr(boost->GetBoostDurationText() + " EXP Boost");
    if (auto* blueprint = dynamic_cast<Blueprint*>(obj)) {
        const std::shared_ptr<ItemPrefabData> prefab = blueprint->GetItemPrefab();
        return "Blueprint: " + (prefab ? prefab->GetItemName() : std::string());
    }
    if (auto* artifact = dynamic_cast<Artifact*>(obj)) return artifactName(artifact);
    if (dynamic_cast<RandomBlueprintDrop*>(obj)) return "Random Blueprint Drop";
    if (auto* storage = dynamic_cast<StorageSlotDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} storage slots", storage->Amount));
    }
    if (auto* slots = dynamic_cast<InventorySlotDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} inventory slots", slots->Amount));
    }
    if (auto* points = dynamic_cast<UtilityPointDrop*>(obj)) {
        return titleOr(engine::StringFormat("{0} Utility points", points->Amount));
    }
    if (auto* currency = dynamic_cast<Currency*>(obj)) {
        return engine::StringFormat("x{0} {1}", currency->GetValue(), currency->Name());
    }
    if (auto* skin = dynamic_cast<SkinDrop*>(obj)) return "Skin: " + skin->Name();
    if (auto* blueprintDrop = dynamic_cast<BlueprintDrop*>(obj)) return blueprintDrop->Name();
    if (dynamic_cast<SubscriptionCardDrop*>(obj)) return IDropableExtensions::GetColorName(obj);
    if (auto* artifactDrop = dynamic_cast<ArtifactDrop*>(obj)) return artifactName(artifactDrop->GetData().get());
    if (auto* pet = dynamic_cast<PetDrop*>(obj)) return "Pet: " + pet->Name();
    return engine::StringFormat("{0} objects", 1);
}

bool MailBoxEntry::IsExpired() const
{
    return ::VelkoTime::CurrentServerTime() >= ExpiryDateTime;
}

MailBoxEntry MailboxSaveData::CreateEntry(const std::optional<std::string>& entryName,
    VelkoCore::IRandomizer* randomizer, const std::vector<std::shared_ptr<IDropable>>& objs,
    engine::TimeSpan expiryTime)
{
    MailBoxEntry entry;
    entry.EntryName = entryName;
    VelkoCore::IRandomizer* source = randomizer;
    if (auto* seeded = dynamic_cast<VelkoCore::SeedRandom*>(randomizer)) {
        entry.RandomType = RandomType::Seed;
        entry.Seed = seeded->Seed();
    } else if (auto* twister = dynamic_cast<VelkoCore::MersenneTwisterRandom*>(randomizer)) {
        entry.RandomType = RandomType::MT;
        entry.Seed = static_cast<std::int32_t>(twister->GetSeed());
    } else {
        entry.RandomType = RandomType::Strong;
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
        if (auto* randomCurrency = dynamic_cast<RandomCurrencyDrop*>(drawn.get())) {
            drawn = randomCurrency->RandomCurrency(*source);
        } else if (auto* currency = dynamic_cast<Currency*>(drawn.get())) {
            std::shared_ptr<Currency> copy = currency->Clone();
            if (copy->Type == Currency::DropType::Fixed) {
                copy->MinMaxValue = {0, 0};
            } else if (copy->Type == Currency::DropType::MinMax) {
                copy->Value = 0;
            }
            drawn = std::move(copy);
        }
        if (drawn) {
            kept.push_back(std::move(drawn));
        }
    }
    for (const std::shared_ptr<IDropable>& reward : kept) {
        MailBoxContent content;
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
    if (shopProduct.ProductGuid && shopProduct.ProductGuid->starts_with("vs_")) {
        for (const std::shared_ptr<IDropable>& reward : shopProduct.Rewards) {
            MailBoxContent content;
            content.SetContent(reward.get());
            entry.Content.push_back(std::move(content));
        }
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
    mailbox.Entries->erase(mailbox.Entries->begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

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
