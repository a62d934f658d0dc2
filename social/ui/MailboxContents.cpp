#include "social/ui/MailboxContents.h"

#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/UtilityPointDrop.h"
#include "screens/shop/ShopProductData.h"

#include <algorithm>
#include <type_traits>

namespace Valdrenn::mailbox_contents {

namespace {

using Kind = MailBoxContent::ContentType;

template <class... Kinds>
DropList ByKinds(const ReadBack& contents)
{
    DropList out;
    auto collect = [&]<class T>(std::type_identity<T>) {
        for (const MailBoxContent::ContentData& data : contents) {
            if (dynamic_cast<T*>(data.Drop.get()) != nullptr) out.push_back(data.Drop);
        }
    };
    (collect(std::type_identity<Kinds>{}), ...);
    return out;
}

bool IsInventoryKind(Kind kind)
{
    return kind == Kind::ItemData || kind == Kind::RandomItemDrop || kind == Kind::MultiRandomItemDrop;
}

}  // namespace

ReadBack Read(const MailBoxEntry& entry)
{
    ReadBack out;
    for (const MailBoxContent& content : entry.Content) out.push_back(content.GetContentData());
    return out;
}

bool HasProduct(const ReadBack& contents)
{
    return std::any_of(contents.begin(), contents.end(), [](const auto& data) { return data.Product != nullptr; });
}

std::vector<std::shared_ptr<ShopProductData>> Products(const ReadBack& contents)
{
    std::vector<std::shared_ptr<ShopProductData>> out;
    for (const MailBoxContent::ContentData& data : contents) {
        if (data.Product) out.push_back(data.Product);
    }
    return out;
}

DropList ClaimRewards(const ReadBack& contents)
{
    DropList out = ByKinds<Currency, ItemData, RandomItemDrop, MultiRandomItemDrop, XpDrop, RestedXpDrop, XpBoostDrop,
        HeroXpDrop, Blueprint, Artifact, RandomBlueprintDrop, StorageSlotDrop, InventorySlotDrop, UtilityPointDrop,
        SkinDrop, BlueprintDrop, PetDrop, SubscriptionCardDrop, ArtifactDrop>(contents);
    for (const MailBoxContent::ContentData& data : contents) {
        if (auto* conditional = dynamic_cast<ConditionalDropable*>(data.Drop.get())) {
            if (conditional->DropObjectReference && conditional->CheckCondition()) {
                out.push_back(conditional->DropObjectReference);
            }
        }
    }
    return out;
}

DropList SlotRewards(const ReadBack& contents)
{
    return ByKinds<Currency, ItemData, RandomItemDrop, MultiRandomItemDrop, XpDrop, RestedXpDrop, XpBoostDrop,
        StorageSlotDrop, InventorySlotDrop, UtilityPointDrop>(contents);
}

std::vector<InventoryContent> InventoryContents(const MailBoxEntry& entry)
{
    std::vector<InventoryContent> out;
    for (std::size_t i = 0; i < entry.Content.size(); ++i) {
        const MailBoxContent& content = entry.Content[i];
        if (!IsInventoryKind(content.Type)) continue;
        InventoryContent item{i, content.GetContentData().Drop, 0};
        if (item.Drop) item.Room = std::max(0, item.Drop->InventorySlots());
        out.push_back(std::move(item));
    }
    return out;
}

bool OnlyInventoryContents(const MailBoxEntry& entry)
{
    return std::all_of(entry.Content.begin(), entry.Content.end(),
        [](const MailBoxContent& content) { return IsInventoryKind(content.Type); });
}

}  // namespace Valdrenn::mailbox_contents
