/*
 * Ties an asset's registration and destruction to the engine's object bookkeeping.
 */
#include "platform/engine/assets/Asset.h"

#include "platform/engine/EngineState.h"

namespace engine {

Asset::~Asset() { EngineAccess::ReleaseObject(*this); }

void Asset::Register() { EngineAccess::RegisterObject(*this); }

} // namespace engine
