// VelkoObjectPoolAsync<T>: a pool of idle scene objects for one template,
// filled asynchronously. T is the pool interface (IVelkoPool); elements are
// components implementing it. Idle elements sit on a stack (last released,
// first handed out); the pool keeps no list of handed-out ones.
//
// Idle elements are held as engine::Ref: one destroyed while idle (a scene
// unload, a group release) is dropped, never handed out or touched again.
// Own a pool through std::shared_ptr: a running hand-out or fill keeps it
// alive. Growing starts the creations on the host component (the pool
// manager) and returns at once. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/DynamicMonoVelkoPool.h"
#include "app/IVelkoPool.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Valdrenn {

template <class T>
class VelkoObjectPoolAsync : public std::enable_shared_from_this<VelkoObjectPoolAsync<T>> {
public:
    using Delivery = std::function<void(T*)>;
    // Makes a routine that creates one element and passes it to the
    // delivery callback (or, when creation fails, never calls it).
    using CreateFunc = std::function<engine::Routine(Delivery)>;
    using ElementAction = std::function<void(T*)>;

    VelkoObjectPoolAsync(CreateFunc createFunc, ElementAction actionOnDestroy, ElementAction actionOnGet,
        ElementAction actionOnRelease, bool collectionCheck, engine::Component* host = nullptr)
        : m_ActionOnCreateAsync(std::move(createFunc)), m_ActionOnDestroy(std::move(actionOnDestroy)),
          m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)), _host(host)
    {
        (void)collectionCheck;
    }

    // Idle elements (live ones).
    int PoolSize() const
    {
        int live = 0;
        for (const Idle& idle : m_Stack) {
            live += idle.ref ? 1 : 0;
        }
        return live;
    }

    // The hot path of GetCoroutineAs: hands out an idle element at once as
    // T2 (get action and FixElement included), or none when no element is
    // idle (nothing is created then).
    template <class T2>
    T2* TryGetAs()
    {
        T* element = Pop();
        if (element == nullptr) {
            return nullptr;
        }
        if (m_ActionOnGet) {
            m_ActionOnGet(element);
        }
        FixElement<T2>(element);
        return dynamic_cast<T2*>(element);
    }

    // Hands out one element as T2 (a component type): at once from the idle
    // stack, else after creating one. `callback` receives none when the
    // element is not a T2; it is not called when creation fails.
    template <class T2>
    engine::Routine GetCoroutineAs(std::function<void(T2*)> callback)
    {
        auto keep = this->weak_from_this().lock();
        if (T* element = Pop()) {
            if (m_ActionOnGet) {
                m_ActionOnGet(element);
            }
            FixElement<T2>(element);
            if (callback) {
                callback(dynamic_cast<T2*>(element));
            }
            co_return;
        }
        if (!m_ActionOnCreateAsync) {
            co_return;
        }
        engine::Routine nested1 = m_ActionOnCreateAsync([this, keep, callback](T* created) {
            Release(created);
            T* element = Pop();
            if (element == nullptr) {
                return;
            }
            if (m_ActionOnGet) {
                m_ActionOnGet(element);
            }
            T2* result = nullptr;
            if (auto* placeholder = dynamic_cast<DynamicMonoVelkoPool*>(element)) {
                result = dynamic_cast<T2*>(element);
                if (result == nullptr) {
                    result = placeholder->template GetComponent<T2>();
                }
                if (result == nullptr) {
                    result = placeholder->gameObject()->template AddComponent<T2>();
                    Redirect(placeholder, result);
                }
            } else {
                result = dynamic_cast<T2*>(element);
            }
            if (callback) {
                callback(result);
            }
        });
        co_yield std::move(nested1);
    }

    // Release action, then onto the idle stack. Callers release only the
    // elements they hold: releasing one that is no pooled component, or one
    // idle in this pool already (a second release, which would hand it out
    // twice), breaks the contract. Whether it came from this pool is not
    // checked.
    void Release(T* element)
    {
        if (element == nullptr) {
            return;
        }
        VALDRENN_ASSERT_MAIN_THREAD("VelkoObjectPoolAsync::Release");
        auto* component = dynamic_cast<engine::Component*>(element);
        VALDRENN_ASSERT(component != nullptr, "a pool takes back only pooled components; this element is none");
        const bool idle = IsIdle(element);
        VALDRENN_ASSERT(!idle, "this element is idle in its pool already; it was released twice");
        if (idle) {
            return; // where the check only logs: on the stack once, handed out once
        }
        if (m_ActionOnRelease) {
            m_ActionOnRelease(element);
        }
        m_Stack.push_back(Idle{engine::Ref<engine::Component>(component), element});
    }

    // Brings the idle count to `size`: grows by starting the missing
    // creations at once (counting only the idle elements present now),
    // shrinks by destroying idle elements from the top.
    void SetSize(int size, ElementAction customCreateAction = nullptr)
    {
        const int idle = Prune();
        if (size == idle) {
            return;
        }
        if (idle < size) {
            Grow(size - idle, std::move(customCreateAction));
            return;
        }
        for (int removed = 0; removed < idle - size;) {
            T* element = Pop();
            if (element == nullptr) {
                break;
            }
            ++removed;
            if (m_ActionOnDestroy) {
                m_ActionOnDestroy(element);
            }
        }
    }
    void AddSize(int addSize, ElementAction customCreateAction = nullptr)
    {
        SetSize(PoolSize() + addSize, std::move(customCreateAction));
    }

    // Makes an idle element usable as T2: one that is a T2 (or is not a live
    // component) stays; otherwise a new T2 replaces its component (the old
    // one is destroyed at the end of the frame) and takes over from the
    // object's placeholder, when it has one.
    template <class T2>
    static void FixElement(T*& element)
    {
        if (dynamic_cast<T2*>(element) != nullptr) {
            return;
        }
        auto* component = dynamic_cast<engine::Component*>(element);
        if (component == nullptr || component->destroyRequested()) {
            return;
        }
        engine::GameObject* object = component->gameObject();
        T2* added = object->template AddComponent<T2>();
        engine::Object::Destroy(component);
        T* asElement = dynamic_cast<T*>(added);
        if (asElement == nullptr) {
            return;
        }
        element = asElement;
        if (auto* placeholder = object->template GetComponent<DynamicMonoVelkoPool>()) {
            Redirect(placeholder, added);
        }
    }

    void SetHost(engine::Component* host) { _host = engine::Ref<engine::Component>(host); }

private:
    template <class T2>
    static void Redirect(DynamicMonoVelkoPool* placeholder, T2* added)
    {
        if (auto* pooled = dynamic_cast<IVelkoPool*>(added); pooled != nullptr && pooled != placeholder) {
            pooled->SetAssetGroupType(placeholder->AssetGroupType());
            pooled->SetAssetReferenceGameObject(placeholder->AssetReferenceGameObject());
            pooled->SetIsClaimed(placeholder->IsClaimed());
            placeholder->SetRedirectTarget(pooled);
        }
    }

    // The top live idle element, popped; none when there is none.
    T* Pop()
    {
        while (!m_Stack.empty()) {
            const Idle top = m_Stack.back();
            m_Stack.pop_back();
            if (top.ref) {
                return top.element;
            }
        }
        return nullptr;
    }

    // Whether a live idle entry holds the element (a dead entry's address
    // may belong to a new object by now).
    bool IsIdle(const T* element) const
    {
        return std::any_of(m_Stack.begin(), m_Stack.end(),
            [element](const Idle& idle) { return idle.element == element && idle.ref; });
    }

    int Prune()
    {
        std::erase_if(m_Stack, [](const Idle& idle) { return !idle.ref; });
        return static_cast<int>(m_Stack.size());
    }

    void Grow(int count, ElementAction customCreateAction)
    {
        if (!m_ActionOnCreateAsync) {
            return;
        }
        auto keep = this->weak_from_this().lock();
        auto createOne = [this, keep, customCreateAction](int) -> engine::Routine {
            return m_ActionOnCreateAsync([this, keep, customCreateAction](T* created) {
                if (customCreateAction) {
                    customCreateAction(created);
                }
                Release(created);
            });
        };
        if (engine::Component* host = _host.get()) {
            host->StartCoroutine(VelkoCore::CoroutineExtensions::StartMultiCoroutine(host, count, createOne));
            return;
        }
        for (int i = 0; i < count; ++i) {
            engine::Routines::StartFree(createOne(i));
        }
    }

    // An idle element and the reference that tells whether it still lives.
    struct Idle {
        engine::Ref<engine::Component> ref;
        T* element;
    };
    std::vector<Idle> m_Stack;
    CreateFunc m_ActionOnCreateAsync;
    ElementAction m_ActionOnDestroy;
    ElementAction m_ActionOnGet;
    ElementAction m_ActionOnRelease;
    engine::Ref<engine::Component> _host;
};

} // namespace Valdrenn
