/*
 * Checks the manager that keeps one holder for each kind of design record, from the built-in start
 * state through patches to damaged or missing holders. InternalUpdate puts a record in the holder
 * of its type and marks it loaded without telling listeners. InvokePatchLoaded then walks the
 * loaded records in table order, running a record's hook and then the listeners. GameDataUpdate
 * also serves a new subscriber at once with what is already loaded, whereas
 * AddGameDataLoadedListener waits for the next raise. Later tests destroy holders to see when they
 * are rebuilt, and the last ones cover components that present one group of a record.
 */
#include "app/tests/GameDataFixture.h"

#include "app/DataHolderGroup.h"
#include "app/GameDataGenericImpl.h"

#include <gmock/gmock.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAreArray;

TEST_F(GameDataFixture, BeforeAnyPatchAccessorsServeBuiltInRecordsNotLoaded) {
    const std::vector<std::shared_ptr<GameData>> all = manager->GetAllGameDatas();
    ASSERT_EQ(all.size(), 15u);
    std::vector<std::string> names;
    for (const auto& record : all) {
        ASSERT_NE(record, nullptr);
        // Built-in records are usable but do not count as loaded. The flag decides whether
        // subscribers hear of a record, which is why the subscription at the end of this test gets
        // no calls.
        EXPECT_FALSE(record->IsLoaded());
        names.push_back(NameOf(record));
    }
    EXPECT_THAT(names, ElementsAreArray(AllKindNames()));

    // Live holders are copies: their records are not the templates' objects.
    EXPECT_NE(manager->GameManager(), templates.front()->GetData());
    // Compares contents where the check above compares addresses: the live record is a different
    // object from the template's but starts with the same values.
    EXPECT_TRUE(engine::serializer::Equal(*manager->GameManager(), *LoadBuiltInGameData<GameManagerData>()));

    int calls = 0;
    manager->GameDataUpdate([&](const std::shared_ptr<GameData>&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(GameDataFixture, LiveHoldersAreChildrenOfTheManager) {
    ASSERT_EQ(manager->Holders().size(), 15u);
    for (const auto& holder : manager->Holders()) {
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->transform()->parent(), manager->transform());
    }
}

TEST_F(GameDataFixture, GameDataUpdateServesOnlyTheNewSubscriberOncePerLoadedKindInTableOrder) {
    std::vector<std::string> older;
    // Subscribed while nothing is loaded, so it gets no immediate calls. It must still be empty at
    // the end, which shows that neither installing records nor a second subscription raises the
    // event for existing subscribers.
    manager->GameDataUpdate([&](const std::shared_ptr<GameData>& r) { older.push_back(NameOf(r)); });
    InstallAllKinds();
    for (const auto& record : manager->GetAllGameDatas()) EXPECT_TRUE(record->IsLoaded());

    std::vector<std::string> served;
    manager->GameDataUpdate([&](const std::shared_ptr<GameData>& r) { served.push_back(NameOf(r)); });
    EXPECT_THAT(served, ElementsAreArray(AllKindNames()));
    EXPECT_TRUE(older.empty());
}

TEST_F(GameDataFixture, GameDataUpdateSkipsKindsThatWereNotInstalled) {
    // Two kinds are installed; the other holders still have their built-in records, which are not
    // loaded and must be passed over.
    manager->InternalUpdate(std::make_shared<ShopUIData>());
    manager->InternalUpdate(std::make_shared<MultivariateTestingData>());
    std::vector<std::string> served;
    manager->GameDataUpdate([&](const std::shared_ptr<GameData>& r) { served.push_back(NameOf(r)); });
    EXPECT_THAT(served, ElementsAreArray({"ShopUIData", "MultivariateTestingData"}));
}

// A record whose loaded hook writes into a shared journal.
template <class Base>
class ProbeRecord : public Base {
public:
    // The journal is not owned, so it has to outlive the probes; the test declares it before the
    // holders receive them.
    explicit ProbeRecord(std::vector<std::string>* journal) : _journal(journal) {}
    // Uses the name of Base because the probe's own type is not in the kind table and would give
    // an empty name.
    void OnAllDataLoaded() override { _journal->push_back("hook " + GameDataKindName(typeid(Base))); }

private:
    std::vector<std::string>* _journal;
};

TEST_F(GameDataFixture, InvokePatchLoadedRunsEachHookJustBeforeItsRecordsEvents) {
    std::vector<std::string> journal;
    // Has to come before the probes go in, since installing a shop or UI record afterwards would
    // replace them.
    InstallAllKinds();
    // Probes go straight into the holders (InternalUpdate selects by exact type).
    auto installProbe = [&](auto probe) {
        using Base = typename decltype(probe)::element_type;
        // Base here is the probe class itself, for which there is no holder. ProbedKind names the
        // real record kind whose holder is wanted.
        GameDataHolderBase* holder = manager->FindHolder(typeid(typename Base::ProbedKind));
        holder->SetData(probe);
        // InternalUpdate would set this flag, but the probes bypass it. Without the flag the raise
        // would skip them and no hook would be logged.
        probe->SetIsLoaded(true);
    };
    struct ShopProbe : ProbeRecord<ShopUIData> {
        using ProbedKind = ShopUIData;
        using ProbeRecord::ProbeRecord;
    };
    struct ScreensProbe : ProbeRecord<UIManagerData> {
        using ProbedKind = UIManagerData;
        using ProbeRecord::ProbeRecord;
    };
    installProbe(std::make_shared<ShopProbe>(&journal));
    installProbe(std::make_shared<ScreensProbe>(&journal));

    // The kind of a record by its place in the table (probes have their own run-time type).
    const auto installed = manager->GetAllGameDatas();
    const auto names = AllKindNames();
    // Finds the kind by comparing pointers with the snapshot taken after the probes went in. A
    // record outside the snapshot gives "?", which makes the final comparison fail.
    auto kindOf = [&](const std::shared_ptr<GameData>& r) {
        for (std::size_t i = 0; i < installed.size(); ++i)
            if (installed[i] == r) return names[i];
        return std::string("?");
    };
    manager->AddGameDataLoadedListener([&](const std::shared_ptr<GameData>& r) { journal.push_back("a " + kindOf(r)); });
    manager->AddGameDataLoadedListener([&](const std::shared_ptr<GameData>& r) { journal.push_back("b " + kindOf(r)); });
    manager->InvokePatchLoaded();

    std::vector<std::string> expected;
    // For ShopUIData this yields hook, a, b in a row. Running the hooks together before the events
    // would give the same entries in another order and fail. With 15 kinds the journal has 15 * 2
    // + 2 = 32 entries.
    for (const std::string& name : names) {
        if (name == "ShopUIData" || name == "UIManagerData") expected.push_back("hook " + name);
        expected.push_back("a " + name);
        expected.push_back("b " + name);
    }
    EXPECT_EQ(journal, expected);
}

TEST_F(GameDataFixture, ACallbackThatThrowsEndsTheRaise) {
    InstallAllKinds();
    int later = 0;
    // Added first and so called first. The exception leaves InvokePatchLoaded at the first record,
    // so the second listener is not reached for that record or for later ones.
    manager->AddGameDataLoadedListener([](const std::shared_ptr<GameData>&) { throw std::runtime_error("boom"); });
    manager->AddGameDataLoadedListener([&](const std::shared_ptr<GameData>&) { ++later; });
    EXPECT_THROW(manager->InvokePatchLoaded(), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST_F(GameDataFixture, RemovedSubscriberIsNotCalled) {
    InstallAllKinds();
    int calls = 0;
    engine::EventToken token = manager->GameDataUpdate([&](const std::shared_ptr<GameData>&) { ++calls; });
    // These 15 calls come from subscribing, one per loaded kind. The count must stay at 15 after
    // the raise, which shows that the token removed the subscription.
    EXPECT_EQ(calls, 15);
    manager->RemoveGameDataUpdate(token);
    manager->RemoveGameDataUpdate(token);  // a second removal does nothing
    manager->InvokePatchLoaded();
    EXPECT_EQ(calls, 15);
}

TEST_F(GameDataFixture, SubscribersMayBeAddedAndRemovedFromSeveralThreads) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends to its own inner vector, so the kept
    // tokens need no lock.
    std::vector<std::vector<engine::EventToken>> kept(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                engine::EventToken token =
                    manager->AddGameDataLoadedListener([&](const std::shared_ptr<GameData>&) { ++calls; });
                // Even rounds remove their listener and odd rounds keep it, so removals mix with
                // additions from the other threads. Of 200 rounds per thread, 100 listeners
                // remain.
                if (i % 2 == 0)
                    manager->RemoveGameDataUpdate(token);
                else
                    kept[t].push_back(token);
            }
        });
    }
    // The raise must wait for the joins, otherwise listeners might still be changing and the count
    // would not be fixed.
    for (auto& thread : threads) thread.join();
    manager->InternalUpdate(std::make_shared<ArenaUIData>());
    manager->InvokePatchLoaded();
    // One kind is loaded, so each remaining listener is called once: 4 * 200 / 2 = 400. A lost
    // addition or removal would change the total.
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
}

TEST_F(GameDataFixture, InternalUpdateInstallsInTheHolderOfItsTypeAndDropsTheOldRecord) {
    // A weak pointer does not keep the record alive, so its expiry below proves that the manager
    // has let go of the replaced record.
    std::weak_ptr<GameData> old = manager->TalentTree();
    auto update = std::make_shared<TalentTreeData>();
    manager->InternalUpdate(update);
    EXPECT_EQ(manager->TalentTree(), update);
    EXPECT_TRUE(update->IsLoaded());
    EXPECT_TRUE(old.expired());
    manager->InternalUpdate(nullptr);  // nothing
    EXPECT_EQ(manager->TalentTree(), update);
}

// A record kind that has no holder.
class StrayData : public GameDataGeneric<StrayData> {};
BOOST_DESCRIBE_STRUCT(StrayData, (GameDataGeneric<StrayData>), ())

TEST_F(GameDataFixture, RecordWithoutHolderIsMarkedLoadedButInstalledNowhere) {
    // A snapshot of the record pointers. Equality afterwards means that no holder took the stray
    // record, and the loop below checks that no built-in record was marked loaded in its place.
    const auto before = manager->GetAllGameDatas();
    auto stray = std::make_shared<StrayData>();
    manager->InternalUpdate(stray);
    EXPECT_TRUE(stray->IsLoaded());
    EXPECT_EQ(manager->GetAllGameDatas(), before);
    for (const auto& record : before) EXPECT_FALSE(record->IsLoaded());
}

TEST_F(GameDataFixture, HolderSetDataWithAnotherKindClearsIt) {
    GameDataHolderBase* holder = manager->FindHolder(typeid(ArenaUIData));
    ASSERT_NE(holder, nullptr);
    // The mismatched record is not simply refused: the holder also loses the record it had, and
    // the typed accessor then gives null.
    holder->SetData(std::make_shared<ShopUIData>());
    EXPECT_EQ(holder->GetData(), nullptr);
    EXPECT_EQ(manager->ArenaUI(), nullptr);
}

TEST_F(GameDataFixture, InitializeHoldersRecreatesHoldersOnlyWhenAllAreDestroyed) {
    // A copy of the list, so it can be compared after the call. Destroying from index 1 leaves the
    // first holder, the one for GameManagerData, as the sole survivor.
    const auto first = manager->Holders();
    // One live holder left: the list is kept and the lookup rebuilt.
    for (std::size_t i = 1; i < first.size(); ++i) engine::Object::DestroyImmediate(first[i]->gameObject());
    manager->InitializeHolders(true);
    EXPECT_EQ(manager->Holders(), first);
    EXPECT_NE(manager->GameManager(), nullptr);
    EXPECT_EQ(manager->CraftManager(), nullptr);  // its holder is gone

    // With the last holder gone the list counts as empty and new holders are made from the
    // templates. Patched records are not carried over: the new craft record is a built-in one and
    // not loaded.
    engine::Object::DestroyImmediate(first[0]->gameObject());
    manager->InitializeHolders(true);
    ASSERT_EQ(manager->Holders().size(), 15u);
    for (const auto& holder : manager->Holders()) EXPECT_TRUE(holder);
    EXPECT_NE(manager->CraftManager(), nullptr);
    EXPECT_FALSE(manager->CraftManager()->IsLoaded());
}

TEST_F(GameDataFixture, InitializeHoldersWithoutInstantiateUsesTheTemplates) {
    for (const auto& holder : manager->Holders()) engine::Object::DestroyImmediate(holder->gameObject());
    manager->InitializeHolders(false);
    // With false the templates themselves become the holders, so the manager serves the templates'
    // own records and later changes would reach them. With true it works on copies.
    EXPECT_EQ(manager->Holders(), templates);
    EXPECT_EQ(manager->GameManager(), templates.front()->GetData());
}

TEST_F(GameDataFixture, TwoHoldersOfOneKindAreAnErrorForTheCaller) {
    for (const auto& holder : manager->Holders()) engine::Object::DestroyImmediate(holder->gameObject());
    // Lists a template that is already there a second time, which gives two holders for one kind
    // and leaves the lookup without a clear choice.
    manager->HolderPrefabs.push_back(templates[3]);
    EXPECT_THROW(manager->InitializeHolders(false), std::invalid_argument);
    // The lookup stays empty, so the next typed access tries again and fails the same way.
    EXPECT_THROW(manager->ShopUI(), std::invalid_argument);
}

TEST_F(GameDataFixture, KindWithoutHolderGivesNoneEverywhere) {
    for (const auto& holder : manager->Holders()) engine::Object::DestroyImmediate(holder->gameObject());
    manager->HolderPrefabs.erase(manager->HolderPrefabs.begin());  // no GameManagerData template
    manager->InitializeHolders(true);
    EXPECT_EQ(manager->GameManager(), nullptr);
    const auto all = manager->GetAllGameDatas();
    ASSERT_EQ(all.size(), 15u);
    // The missing kind leaves a null in its place and the list keeps its length, so a position
    // still tells the kind. Callers must expect nulls.
    EXPECT_EQ(all.front(), nullptr);

    auto config = std::make_shared<GameManagerData>();
    // The record is marked loaded but there is no holder to store it, so neither the subscription
    // nor the raise below has anything to report.
    manager->InternalUpdate(config);
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_EQ(manager->GameManager(), nullptr);
    int calls = 0;
    manager->GameDataUpdate([&](const std::shared_ptr<GameData>&) { ++calls; });
    manager->InvokePatchLoaded();
    EXPECT_EQ(calls, 0);
}

TEST_F(GameDataFixture, GroupComponentKeepsTheGroupItFirstRead) {
    GameDataHolderBase* holder = manager->FindHolder(typeid(GameManagerData));
    // The item component sits on a child of the holder and the chat component on the holder's own
    // object, so a component must find its holder in both positions.
    engine::GameObject* child = engine::GameObject::Create("Item group", holder->transform());
    auto* items = child->AddComponent<GameManagerDataItemGroup>();
    auto* chat = holder->gameObject()->AddComponent<GameManagerDataChatGroup>();

    const auto firstItems = manager->GameManager()->Item;
    // This first read fixes what the component presents. After the patch below it still gives the
    // old group, although the manager already has a new one.
    EXPECT_EQ(items->Data(), firstItems);
    EXPECT_EQ(chat->GetData(), manager->GameManager()->Chat);

    manager->InternalUpdate(std::make_shared<GameManagerData>());
    EXPECT_NE(manager->GameManager()->Item, firstItems);
    EXPECT_EQ(items->Data(), firstItems);

    // A write caches the value and stores it in the current record.
    auto replacement = std::make_shared<GameManagerData::ItemGroup>();
    items->SetData(replacement);
    EXPECT_EQ(items->Data(), replacement);
    EXPECT_EQ(manager->GameManager()->Item, replacement);
}

TEST_F(GameDataFixture, GroupComponentWithoutHolderPresentsNone) {
    // This object has no holder on it or above it, so there is no record to read from and the
    // first read gives null.
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    auto* units = loose->AddComponent<GameManagerDataUnitGroup>();
    EXPECT_EQ(units->Data(), nullptr);
    units->SetData(std::make_shared<GameManagerData::UnitGroup>());  // cached, stored nowhere
    EXPECT_NE(units->Data(), nullptr);
}

// Position in this table sets the order in which records are listed and events raised, and other
// tests here rely on it. Moving a kind changes the order subscribers see.
TEST(GameDataKinds, NamesAreTheRecordTypeNamesInPatchOrder) {
    const std::vector<std::string> expected = {
        "GameManagerData", "CraftManagerData", "ShopUIData", "InAppPurchaseManagerData", "TalentTreeData",
        "UtilityTreeData", "QuestManagerData", "GameEventManagerData", "ArenaUIData", "WorldMapEventManagerData",
        "TutorialManagerData", "LevelManagerData", "DimensionManagerData", "UIManagerData", "MultivariateTestingData",
    };
    std::vector<std::string> names;
    for (const GameDataKind& kind : GameDataKinds()) names.emplace_back(kind.Name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(GameDataKindName(typeid(DimensionManagerData)), "DimensionManagerData");
    // A type outside the table gives an empty name and no exception.
    EXPECT_EQ(GameDataKindName(typeid(StrayData)), "");
}

}  // namespace
}  // namespace Valdrenn::testing
