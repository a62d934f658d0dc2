/*
 * Turns a mail's contents into the lists needed for showing and collecting it. Read reads the
 * contents back once, and the product and reward functions filter that result, the reward ones
 * through Ranked. The inventory functions take the entry itself and go by each content's kind.
 */
#include "social/ui/MailboxContents.h"

#include "screens/shop/ShopProductData.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Valdrenn::mailbox_contents {

namespace {

using Kind = MailBoxContent::ContentType;

// The contents' drops that a mail gives (IDropable::MailRank), in rank
// order, contents of one rank in the mail's order; `slotsOnly`: only those
// the reward slots show.
DropList Ranked(const ReadBack& contents, bool slotsOnly)
{
    std::vector<std::pair<std::int32_t, std::shared_ptr<IDropable>>> ranked;
    for (const MailBoxContent::ContentData& data : contents) {
        if (!data.Drop || (slotsOnly && !data.Drop->ShownInMailSlots())) continue;
        // A drop without a rank is left out altogether.
        if (const std::optional<std::int32_t> rank = data.Drop->MailRank()) ranked.emplace_back(*rank, data.Drop);
    }
    // The sort must be stable to keep the mail's order within a rank: ranks 2, 1, 2 become 1, 2, 2
    // with the two 2s in their old order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    DropList out;
    for (const auto& [rank, drop] : ranked) out.push_back(drop);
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
    DropList out;
    for (const std::shared_ptr<IDropable>& drop : Ranked(contents, false)) {
        // A drop that answers null gives nothing now and is left out.
        if (std::shared_ptr<IDropable> reward = drop->RewardNow(drop)) out.push_back(std::move(reward));
    }
    return out;
}

DropList SlotRewards(const ReadBack& contents)
{
    return Ranked(contents, true);
}

std::vector<InventoryContent> InventoryContents(const MailBoxEntry& entry)
{
    std::vector<InventoryContent> out;
    for (std::size_t i = 0; i < entry.Content.size(); ++i) {
        const MailBoxContent& content = entry.Content[i];
        if (!IsInventoryKind(content.Type)) continue;
        // Index counts all contents, not just the inventory ones: an item after a currency gets 1
        // although it is first in the result.
        InventoryContent item{i, content.GetContentData().Drop, 0};
        // A content without a drop stays listed with room 0, and a negative slot count is raised
        // to 0.
        if (item.Drop) item.Room = std::max(0, item.Drop->InventorySlots());
        out.push_back(std::move(item));
    }
    return out;
}

bool OnlyInventoryContents(const MailBoxEntry& entry)
{
    // True for an entry without contents, as all_of is on an empty range.
    return std::all_of(entry.Content.begin(), entry.Content.end(),
        [](const MailBoxContent& content) { return IsInventoryKind(content.Type); });
}

}  // namespace Valdrenn::mailbox_contents
