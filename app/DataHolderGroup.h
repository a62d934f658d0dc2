// DataHolderGroup<T>: presents one configuration group of a holder's record
// as a component of its own, placed on the holder's object or below it.
//
// The group is read once and cached; the cache is never cleared, so after a
// patch the component still presents the group of the record it first read.
// Main thread only.
#pragma once

#include "app/GameDataHolder.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/Component.h"

#include <memory>

namespace Valdrenn {

class DataHolderGroupBase : public engine::Component {
public:
    virtual std::shared_ptr<GameDataGroup> GetData() = 0;

protected:
    DataHolderGroupBase() = default;
    DataHolderGroupBase(const DataHolderGroupBase&) = default;
};

template <class T>
class DataHolderGroup : public DataHolderGroupBase {
public:
    // The cached group; otherwise the group of type T of the record held by
    // the first holder on this object or its parents, cached. None when no
    // holder is found above or it holds no record.
    std::shared_ptr<T> Data() {
        if (_cachedData) return _cachedData;
        if (std::shared_ptr<GameData> record = HolderRecord()) _cachedData = record->template GetGroup<T>();
        return _cachedData;
    }
    // Caches `value` and stores it as the holder's record's group of type T.
    void SetData(std::shared_ptr<T> value) {
        _cachedData = value;
        if (std::shared_ptr<GameData> record = HolderRecord()) record->template SetGroup<T>(std::move(value));
    }

    std::shared_ptr<GameDataGroup> GetData() override { return Data(); }

protected:
    DataHolderGroup() = default;
    DataHolderGroup(const DataHolderGroup& other) : DataHolderGroupBase(other) {}

private:
    std::shared_ptr<GameData> HolderRecord() const {
        auto* holder = GetComponentInParent<GameDataHolderBase>(true);
        return holder ? holder->GetData() : nullptr;
    }

    std::shared_ptr<T> _cachedData;  // not stored
};

class GameManagerDataChatGroup final
    : public engine::CopyableComponent<GameManagerDataChatGroup, DataHolderGroup<GameManagerData::ChatGroup>> {};
class GameManagerDataGameGroup final
    : public engine::CopyableComponent<GameManagerDataGameGroup, DataHolderGroup<GameManagerData::GameGroup>> {};
class GameManagerDataItemGroup final
    : public engine::CopyableComponent<GameManagerDataItemGroup, DataHolderGroup<GameManagerData::ItemGroup>> {};
class GameManagerDataUnitGroup final
    : public engine::CopyableComponent<GameManagerDataUnitGroup, DataHolderGroup<GameManagerData::UnitGroup>> {};

}  // namespace Valdrenn
