/*
 * Builds the holder templates for the design data embedded in the program.
 * CreateBuiltInHolderTemplates makes an inactive root and calls AddTemplate once per kind; that
 * adds a child with the kind's holder and fills it through LoadBuiltInGameData, which finds the
 * JSON by kind name and decodes it. A kind that fails to load is logged and the remaining kinds
 * still follow.
 */
#include "app/gamedata/GameDataBuiltIn.h"

#include "app/gamedata/GameDataHolders.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "data/BuiltInGameData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

// A view, not a copy: the characters behind `text` must outlive the span. The length is in bytes,
// so the text "{}" gives a span of 2.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Holder is a parameter of its own because its name can't always be derived from T:
// DimensionManagerData goes with DimensionDataHolder.
template <class T, class Holder>
void AddTemplate(engine::GameObject& root, std::vector<engine::Ref<GameDataHolderBase>>& out) {
    const std::string name = GameDataKindName(typeid(T));
    engine::GameObject* child = engine::GameObject::Create(name, root.transform());
    auto* holder = child->AddComponent<Holder>();
    try {
        // The assignment runs only after decoding has succeeded, so a throw leaves the Data the
        // holder was constructed with, not a half-read record.
        holder->Data = LoadBuiltInGameData<T>();
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("Built-in design data of {0} could not be read ({1}); the kind keeps "
                                            "its defaults. Fix data/gamedata/{0}.json.",
                                            name, e.what()));
    }
    // Reached after a failed load too, so `out` gains one entry per call and its order stays the
    // order of the calls.
    out.emplace_back(holder);
}

}  // namespace

template <class T>
std::shared_ptr<T> LoadBuiltInGameData() {
    const std::string name = GameDataKindName(typeid(T));
    std::string_view text = FindBuiltInGameData(name);
    // An empty text counts as missing, and throwing here reports the kind by name instead of
    // handing the decoder no input.
    if (text.empty())
        throw engine::serializer::SerializerError("no built-in design data named \"" + name + "\"");
    return DecodeGameData<T>(Bytes(text), DataFormat::JSON);
}

// The template's body is visible only in this unit, so other units can link only against the kinds
// instantiated here. A new kind needs its own line.
template std::shared_ptr<GameManagerData> LoadBuiltInGameData<GameManagerData>();
template std::shared_ptr<CraftManagerData> LoadBuiltInGameData<CraftManagerData>();
template std::shared_ptr<ShopUIData> LoadBuiltInGameData<ShopUIData>();
template std::shared_ptr<InAppPurchaseManagerData> LoadBuiltInGameData<InAppPurchaseManagerData>();
template std::shared_ptr<TalentTreeData> LoadBuiltInGameData<TalentTreeData>();
template std::shared_ptr<UtilityTreeData> LoadBuiltInGameData<UtilityTreeData>();
template std::shared_ptr<QuestManagerData> LoadBuiltInGameData<QuestManagerData>();
template std::shared_ptr<GameEventManagerData> LoadBuiltInGameData<GameEventManagerData>();
template std::shared_ptr<ArenaUIData> LoadBuiltInGameData<ArenaUIData>();
template std::shared_ptr<WorldMapEventManagerData> LoadBuiltInGameData<WorldMapEventManagerData>();
template std::shared_ptr<TutorialManagerData> LoadBuiltInGameData<TutorialManagerData>();
template std::shared_ptr<LevelManagerData> LoadBuiltInGameData<LevelManagerData>();
template std::shared_ptr<DimensionManagerData> LoadBuiltInGameData<DimensionManagerData>();
template std::shared_ptr<UIManagerData> LoadBuiltInGameData<UIManagerData>();
template std::shared_ptr<MultivariateTestingData> LoadBuiltInGameData<MultivariateTestingData>();

std::vector<engine::Ref<GameDataHolderBase>> CreateBuiltInHolderTemplates(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("GameDataHolderTemplates", parent);
    // Deactivated before the first child is added, so each template is created under a parent that
    // is already inactive.
    root->SetActive(false);
    std::vector<engine::Ref<GameDataHolderBase>> holders;
    // The sequence of these calls is the patch order the header promises for the children and the
    // returned holders; put a new kind at its proper place, not simply at the end.
    AddTemplate<GameManagerData, GameManagerDataHolder>(*root, holders);
    AddTemplate<CraftManagerData, CraftManagerDataHolder>(*root, holders);
    AddTemplate<ShopUIData, ShopUIDataHolder>(*root, holders);
    AddTemplate<InAppPurchaseManagerData, InAppPurchaseManagerDataHolder>(*root, holders);
    AddTemplate<TalentTreeData, TalentTreeDataHolder>(*root, holders);
    AddTemplate<UtilityTreeData, UtilityTreeDataHolder>(*root, holders);
    AddTemplate<QuestManagerData, QuestManagerDataHolder>(*root, holders);
    AddTemplate<GameEventManagerData, GameEventManagerDataHolder>(*root, holders);
    AddTemplate<ArenaUIData, ArenaUIDataHolder>(*root, holders);
    AddTemplate<WorldMapEventManagerData, WorldMapEventManagerDataHolder>(*root, holders);
    AddTemplate<TutorialManagerData, TutorialManagerDataHolder>(*root, holders);
    AddTemplate<LevelManagerData, LevelManagerDataHolder>(*root, holders);
    AddTemplate<DimensionManagerData, DimensionDataHolder>(*root, holders);
    AddTemplate<UIManagerData, UIManagerDataHolder>(*root, holders);
    AddTemplate<MultivariateTestingData, MultivariateTestingDataHolder>(*root, holders);
    return holders;
}

}  // namespace Valdrenn
