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
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<MailBoxContent>& m)
{
    m["Type"].JsonProperty("ct");
    m["Data"].JsonProperty("da");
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

void AppendEntry(MailboxSaveData& mailbox, const MailBoxEntry& entry)
{
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        mailbox.Entries = TableJson::array();
    }
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    mailbox.Entries->push_back(engine::serializer::ToJson(entry, options));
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

bool MailBoxEntry::IsExpired() const
{
    return ::VelkoTime::CurrentServerTime() >= ExpiryDateTime;
}

MailBoxEntry MailboxEntries::CreateEntry(MailboxSaveData& mailbox, const std::optional<std::string>& entryName,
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
    AppendEntry(mailbox, entry);
    return entry;
}

MailBoxEntry MailboxEntries::CreateEntry(MailboxSaveData& mailbox, const ShopProductData& shopProduct,
    engine::TimeSpan expiryTime)
{
    MailBoxEntry entry;
    if (shopProduct.ProductGuid && shopProduct.ProductGuid->starts_with("vs_")) {
        for (const std::shared_ptr<IDropable>& reward : shopProduct.Rewards) {
            MailBoxContent content;
            content.SetContent(reward.get());
            entry.Content.push_back(std::move(content));
        }
        // The vendor sells single items: they name the entry.
        std::string name;
        if (shopProduct.Rewards.size() == 1 && shopProduct.Rewards.front()) {
            name = shopProduct.Rewards.front()->Name();
        } else {
            name = std::to_string(shopProduct.Rewards.size()) + " Items";
        }
        entry.EntryName = "Vendor: " + name;
    } else {
        entry.RandomType = RandomType::Strong;
        MailBoxContent content;
        content.SetContent(&shopProduct);
        entry.Content.push_back(std::move(content));
    }
    entry.ExpiryDateTime = ::VelkoTime::CurrentServerTime() + expiryTime;
    AppendEntry(mailbox, entry);
    return entry;
}

std::vector<MailBoxEntry> MailboxEntries::Read(const MailboxSaveData& mailbox)
{
    std::vector<MailBoxEntry> entries;
    if (!mailbox.Entries || !mailbox.Entries->is_array()) {
        return entries;
    }
    for (const TableJson& json : *mailbox.Entries) {
        try {
            entries.push_back(engine::serializer::FromJson<MailBoxEntry>(json));
        } catch (const std::exception& error) {
            engine::Debug::LogWarning(std::string("A mailbox entry could not be read and was skipped: ") + error.what());
        }
    }
    return entries;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::MailBoxContent, Valdrenn::MailBoxEntry)
