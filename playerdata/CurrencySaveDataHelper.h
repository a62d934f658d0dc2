// The per-currency accessors of the save data: each reads and writes one
// 32-bit amount of the user record through a getter and a setter, marks the
// user-data table dirty on a change and raises its value-changed event.
//
//   ICurrencySaveDataHelper* gold = save.GetCurrency<Gold>();
//   if (gold->Has(price)) gold->Consume(price);
//
// Amounts never go below 0 and never wrap past the int32 range through an
// accessor: Add saturates at the upper limit, Consume stops at 0 (a stored
// negative amount is read as it stands). A null record means the live user
// record (the user-data table's cached one); without one reads give 0 and
// changes do nothing. Main thread only.
#pragma once

#include "framework/EngineEvents.h"
#include "items/Currency.h"
#include "playerdata/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

class ICurrencySaveDataHelper {
public:
    virtual ~ICurrencySaveDataHelper() = default;
    virtual VelkoCore::EngineIntEvent& ValueChangedEvent() = 0;
    virtual std::int32_t GetValue(UserDataSaveData* data = nullptr) const = 0;
    virtual void Add(std::int32_t value, UserDataSaveData* data = nullptr) = 0;
    virtual void Consume(std::int32_t value, UserDataSaveData* data = nullptr) = 0;
    virtual bool Has(std::int32_t value, UserDataSaveData* data = nullptr) const = 0;
    // The currency kind (the exact class).
    virtual std::type_index GetCurrencyType() const = 0;
    // Raises ValueChangedEvent with the current value.
    virtual void ForceChangeEvent(UserDataSaveData* data = nullptr) = 0;
    // A default instance of the kind (icon, colour, name).
    virtual std::shared_ptr<Currency> GetDefaultInstance() const = 0;
};

// The accessor over one member of the user record; the kind is given by
// the derived template.
class CurrencySaveDataHelperBase : public ICurrencySaveDataHelper {
public:
    using Getter = std::function<std::int32_t(const UserDataSaveData&)>;
    using Setter = std::function<void(UserDataSaveData&, std::int32_t)>;

    CurrencySaveDataHelperBase(PlayerSaveData& owner, Getter getter, Setter setter)
        : _owner(&owner), _getter(std::move(getter)), _setter(std::move(setter))
    {
    }

    VelkoCore::EngineIntEvent& ValueChangedEvent() override { return _valueChangedEvent; }
    std::int32_t GetValue(UserDataSaveData* data = nullptr) const override;
    void Add(std::int32_t value, UserDataSaveData* data = nullptr) override;
    void Consume(std::int32_t value, UserDataSaveData* data = nullptr) override;
    bool Has(std::int32_t value, UserDataSaveData* data = nullptr) const override { return GetValue(data) >= value; }
    void ForceChangeEvent(UserDataSaveData* data = nullptr) override { _valueChangedEvent.Invoke(GetValue(data)); }

private:
    // `data`, or the live user record; null without one.
    UserDataSaveData* Resolve(UserDataSaveData* data) const;
    // Writes the new amount, stores the record (dirty) and raises the event.
    void Change(std::int64_t next, UserDataSaveData* data);

    PlayerSaveData* _owner;
    Getter _getter;
    Setter _setter;
    VelkoCore::EngineIntEvent _valueChangedEvent;
};

template <class TCurrency>
class CurrencySaveDataHelper final : public CurrencySaveDataHelperBase {
public:
    using CurrencySaveDataHelperBase::CurrencySaveDataHelperBase;

    std::type_index GetCurrencyType() const override { return typeid(TCurrency); }
    std::shared_ptr<Currency> GetDefaultInstance() const override { return _defaultInstance; }

private:
    std::shared_ptr<Currency> _defaultInstance = std::make_shared<TCurrency>();
};

}  // namespace Valdrenn
