// The running client's game manager carries the item pickup that dropped
// items are copied from: a copy made at a drop point is awake, on the
// ground list and holds its item, while the template itself stays asleep.
#include "app/GameManager.h"
#include "client/ClientRun.h"
#include "devserver/testing/DevServerFixture.h"
#include "items/ItemData.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <memory>

namespace Valdrenn::testing {
namespace {

// What the routine saw inside the running client, read by the test once the run is over. Each flag
// starts false, so a step that is never reached fails its check.
struct PickupSeen {
    bool ran = false;
    bool hasTemplate = false;
    bool templateAsleep = false;
    bool copyAwake = false;
    bool copyOnGround = false;
    bool copyHoldsItem = false;
    bool copyAtDropPoint = false;
};

// Takes the shared pointer by value, so the coroutine holds its own reference while suspended. An
// early co_return leaves the later flags false.
engine::Routine DropOnePickup(std::shared_ptr<PickupSeen> seen)
{
    seen->ran = true;
    const GameManager* game = GameManager::Instance();
    const ItemDropHolder* pickupTemplate = game != nullptr ? game->ItemDropHolderPrefab.get() : nullptr;
    seen->hasTemplate = pickupTemplate != nullptr;
    if (pickupTemplate == nullptr) co_return;
    ItemData item;
    item.ItemId = 7;
    const glm::vec3 at{3.0f, 0.0f, -2.0f};
    ItemDropHolder* pickup = ItemDropHolder::Spawn(*pickupTemplate, at, item);
    if (pickup == nullptr) co_return;
    pickup->gameObject()->SetActive(true);
    // Gives up control once between waking the copy and reading the flags, so they describe a
    // pickup that has been through the client's loop.
    co_yield nullptr;
    seen->templateAsleep = !pickupTemplate->gameObject()->activeSelf();
    seen->copyAwake = pickup->gameObject()->activeInHierarchy();
    for (const engine::Ref<ItemDropHolder>& drop : ItemDropHolder::DropsOnGround()) {
        // Matches by address, so another drop on the list cannot pass for this copy.
        seen->copyOnGround = seen->copyOnGround || drop.get() == pickup;
    }
    seen->copyHoldsItem = pickup->Item() && pickup->Item()->ItemId == 7;
    const glm::vec3 where = pickup->transform()->position();
    // Height is left out: a copy at (3, 0.5, -2) still counts as at the drop point.
    seen->copyAtDropPoint = where.x == at.x && where.z == at.z;
    pickup->Remove();
}

class PickupTemplate : public devserver::testing::DevServerFixture {
protected:
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        // The list is reached through a static call and would carry leftover drops into the next
        // test.
        ItemDropHolder::DropsOnGround().clear();
        DevServerFixture::TearDown();
    }
    engine::TemporaryFolder userDir;
};

TEST_F(PickupTemplate, TheClientsGameManagerCopiesDroppedItemsFromItsPickup)
{
    const auto seen = std::make_shared<PickupSeen>();
    ClientOptions options;
    options.frames = 100000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [seen] { return DropOnePickup(seen); };
    ASSERT_TRUE(RunClient(options).ok);
    // Tells a routine that never started from a game manager without a template; both would leave
    // hasTemplate false.
    ASSERT_TRUE(seen->ran);
    ASSERT_TRUE(seen->hasTemplate) << "the game manager has no pickup template";
    EXPECT_TRUE(seen->templateAsleep) << "only the copies wake";
    EXPECT_TRUE(seen->copyAwake);
    EXPECT_TRUE(seen->copyOnGround);
    EXPECT_TRUE(seen->copyHoldsItem);
    EXPECT_TRUE(seen->copyAtDropPoint);
}

}  // namespace
}  // namespace Valdrenn::testing
