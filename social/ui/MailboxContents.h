// What the mailbox screen reads of an entry: its contents read back, the
// rewards a collect grants in the claim's order of kinds, the rewards that
// may show in a row's reward slot, and the inventory contents (items and
// item generators) that the short-inventory collects take as far as they
// fit. Main thread only.
#pragma once

#include "social/MailboxRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

namespace mailbox_contents {

using ReadBack = std::vector<MailBoxContent::ContentData>;
using DropList = std::vector<std::shared_ptr<IDropable>>;

ReadBack Read(const MailBoxEntry& entry);
bool HasProduct(const ReadBack& contents);
std::vector<std::shared_ptr<ShopProductData>> Products(const ReadBack& contents);
// Every reward a collect grants, each once, by kind: currencies, items,
// random and multiple item drops, experience of each kind, blueprints,
// artifacts, slots, points, skins, pets, cards, and the reward of each
// conditional drop whose condition holds now.
DropList ClaimRewards(const ReadBack& contents);
// The rewards that may fill a row's reward slot: currencies, items, item
// drops, experience, rested experience, boosts, storage and inventory
// slots, utility points.
DropList SlotRewards(const ReadBack& contents);

// One content of kind ItemData, RandomItemDrop or MultiRandomItemDrop.
struct InventoryContent {
    std::size_t Index = 0;  // position in the entry's content list
    std::shared_ptr<IDropable> Drop;  // none when it reads back as nothing
    std::int32_t Room = 0;  // 1 per item or random item drop, DropCount per multiple drop
};
std::vector<InventoryContent> InventoryContents(const MailBoxEntry& entry);
// Whether every content of the entry is an inventory content.
bool OnlyInventoryContents(const MailBoxEntry& entry);

}  // namespace mailbox_contents

}  // namespace Valdrenn
