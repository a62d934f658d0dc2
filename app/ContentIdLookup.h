// Lookups shared by the content references' resolutions: the current record
// of a kind and the first entry of a list with a key. Included by the .cpp
// files of the reference kinds only.
#pragma once

#include "app/GameDataManager.h"

#include <memory>
#include <vector>

namespace Valdrenn::content_ids {

inline GameDataManager* Manager() { return GameDataManager::RuntimeInstance(); }

template <class Record, class Accessor>
std::shared_ptr<Record> CurrentRecord(Accessor accessor) {
    GameDataManager* manager = Manager();
    return manager ? (manager->*accessor)() : nullptr;
}

inline std::shared_ptr<GameManagerData> Configuration() {
    return CurrentRecord<GameManagerData>(&GameDataManager::GameManager);
}

// The first element of a list of shared records whose `key` member equals `value`.
template <class T, class List, class Key>
std::shared_ptr<T> FindShared(const List& list, Key T::*key, const Key& value) {
    for (const auto& entry : list)
        if (entry && (*entry).*key == value) return entry;
    return nullptr;
}

// The first element of a list held by value inside `owner`, as a pointer
// that keeps `owner` (the design-data record) alive.
template <class T, class Owner, class Key>
std::shared_ptr<T> FindHeld(const std::shared_ptr<Owner>& owner, std::vector<T>& list, Key T::*key, const Key& value) {
    for (T& entry : list)
        if (entry.*key == value) return std::shared_ptr<T>(owner, &entry);
    return nullptr;
}

}  // namespace Valdrenn::content_ids
