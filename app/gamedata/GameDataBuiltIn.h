// The holder templates of the built-in design data: one holder per kind,
// whose record is read from the embedded JSON of data/gamedata/ (the kind's
// constructor defaults where the text is missing or does not fit, with an
// error logged).
#pragma once

#include "app/GameDataHolder.h"
#include "platform/engine/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Transform;
}

namespace Valdrenn {

// Creates an inactive object "GameDataHolderTemplates" under `parent` with
// one child per kind in patch order, each carrying that kind's holder with
// the built-in record. Returns the holders, ready for
// GameDataManager::HolderPrefabs. Main thread only.
std::vector<engine::Ref<GameDataHolderBase>> CreateBuiltInHolderTemplates(engine::Transform* parent = nullptr);

// The built-in record of a kind, decoded from its embedded JSON. Throws
// engine::serializer::SerializerError when the text is missing or does not fit.
template <class T>
std::shared_ptr<T> LoadBuiltInGameData();

}  // namespace Valdrenn
