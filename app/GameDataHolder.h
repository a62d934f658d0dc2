// Holders: engine components that carry one design-data record each. A
// holder template's record is the built-in design data; the manager creates
// live copies of the templates, and the patch replaces a live holder's
// record. Main thread only.
#pragma once

#include "app/GameData.h"
#include "platform/engine/Component.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <typeinfo>

namespace Valdrenn {

class GameDataHolderBase : public engine::Component {
public:
    // The held record; the base holds none.
    virtual std::shared_ptr<GameData> GetData() const { return nullptr; }
    virtual void SetData(std::shared_ptr<GameData> newData) { (void)newData; }
    // The record type held; the base returns none.
    virtual const std::type_info* GetHolderType() const { return nullptr; }

protected:
    GameDataHolderBase() = default;
    GameDataHolderBase(const GameDataHolderBase&) = default;
};

template <class T>
class GameDataHolder : public GameDataHolderBase {
public:
    // The held record; a new holder holds a new T with its constructor defaults.
    std::shared_ptr<T> Data = std::make_shared<T>();

    std::shared_ptr<GameData> GetData() const override { return Data; }
    // Stores `newData` when it is a T, none otherwise.
    void SetData(std::shared_ptr<GameData> newData) override { Data = std::dynamic_pointer_cast<T>(newData); }
    const std::type_info* GetHolderType() const override { return &typeid(T); }

protected:
    GameDataHolder() = default;
    // A copy of a holder (an instantiated template) holds a deep copy of the
    // template's record, not loaded.
    GameDataHolder(const GameDataHolder& other) : GameDataHolderBase(other) {
        if (other.Data) {
            Data = std::make_shared<T>();
            engine::serializer::DeepCopy(*other.Data, *Data);
        } else {
            Data = nullptr;
        }
    }
};

}  // namespace Valdrenn
