// A booted engine with the design-data manager made from the built-in
// holder templates.
#pragma once

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Gives every test a new engine, a set of templates and a manager built from them, so records
// installed by one test do not reach the next. Built-in records are served until a test installs
// its own.
class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        templates = CreateBuiltInHolderTemplates();
        manager = GameDataManager::Create(templates);
        // A fatal failure in SetUp keeps the test body from running, so tests can use the manager
        // without checking it for null.
        ASSERT_EQ(GameDataManager::RuntimeInstance(), manager);
    }

    // Installs a fresh record of every kind, as a patch does.
    void InstallAllKinds() {
        // The manager picks the holder from the record's type, hence one call per kind.
        // InternalUpdate also marks the record as loaded.
        manager->InternalUpdate(std::make_shared<GameManagerData>());
        manager->InternalUpdate(std::make_shared<CraftManagerData>());
        manager->InternalUpdate(std::make_shared<ShopUIData>());
        manager->InternalUpdate(std::make_shared<InAppPurchaseManagerData>());
        manager->InternalUpdate(std::make_shared<TalentTreeData>());
        manager->InternalUpdate(std::make_shared<UtilityTreeData>());
        manager->InternalUpdate(std::make_shared<QuestManagerData>());
        manager->InternalUpdate(std::make_shared<GameEventManagerData>());
        manager->InternalUpdate(std::make_shared<ArenaUIData>());
        manager->InternalUpdate(std::make_shared<WorldMapEventManagerData>());
        manager->InternalUpdate(std::make_shared<TutorialManagerData>());
        manager->InternalUpdate(std::make_shared<LevelManagerData>());
        manager->InternalUpdate(std::make_shared<DimensionManagerData>());
        manager->InternalUpdate(std::make_shared<UIManagerData>());
        manager->InternalUpdate(std::make_shared<MultivariateTestingData>());
    }

    static std::vector<std::string> AllKindNames() {
        std::vector<std::string> names;
        for (const GameDataKind& kind : GameDataKinds()) names.emplace_back(kind.Name);
        return names;
    }

    static std::string NameOf(const std::shared_ptr<GameData>& record) {
        // typeid needs an object expression to report the run-time type; applied to the pointer it
        // would name the pointer type. The record must not be null.
        const GameData& r = *record;
        return GameDataKindName(typeid(r));
    }

    // Declared first so that it is built before the other members and destroyed after them, while
    // the template references are released.
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* manager = nullptr;
};

}  // namespace Valdrenn::testing
