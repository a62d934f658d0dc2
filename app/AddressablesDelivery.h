// Helpers shared by the loading and instantiating parts of
// AddressablesManager (AddressablesManagerLoading.cpp,
// AddressablesManagerInstantiate.cpp). Not for use outside the manager.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/AddressablesExtensions.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"

namespace Valdrenn::AddressablesDelivery {

// One delivery of an asynchronous load or instantiation, held weakly.
template <class T>
struct DeliveryBox {
    engine::Ref<T> item;
    bool delivered = false;
};

template <class T>
std::function<void(T*)> DeliverInto(const std::shared_ptr<DeliveryBox<T>>& box)
{
    return [box](T* item) {
        box->item = engine::Ref<T>(item);
        box->delivered = true;
    };
}

template <class T>
engine::WaitUntil UntilDelivered(std::shared_ptr<DeliveryBox<T>> box)
{
    return engine::WaitUntil([box] { return box->delivered; });
}

// Starts `start` with a delivery callback and ends once it delivered; then
// hands `callback` the item, or null when it went away meanwhile.
// Callers build `start` in a plain function, not a lambda inside their
// routine: g++ 12 mishandles lambdas that capture coroutine parameters.
template <class T>
engine::Routine AwaitDelivery(std::function<void(std::function<void(T*)>)> start, std::function<void(T*)> callback)
{
    auto box = std::make_shared<DeliveryBox<T>>();
    start(DeliverInto(box));
    if (!box->delivered) {
        engine::WaitUntil wait = UntilDelivered(box);
        co_yield wait;
    }
    if (callback) {
        callback(box->item.get());
    }
}

// Logs the invalid reference and answers null; false when `reference` is valid.
template <class Reference, class Callback>
bool RejectInvalid(const Reference& reference, const Callback& callback, std::string_view message)
{
    if (VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        return false;
    }
    engine::Debug::LogError(message);
    if (callback) {
        callback(nullptr);
    }
    return true;
}

} // namespace Valdrenn::AddressablesDelivery
