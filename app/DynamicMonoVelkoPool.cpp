/*
 * Calls on this component pass through to a target held as an engine::Component reference and
 * cross-cast to IVelkoPool on each use. Since the target is looked up anew for each call, a
 * destroyed one simply stops receiving them.
 */
#include "app/DynamicMonoVelkoPool.h"

namespace Valdrenn {

IVelkoPool* DynamicMonoVelkoPool::RedirectTarget() const { return dynamic_cast<IVelkoPool*>(_redirectTarget.get()); }

void DynamicMonoVelkoPool::SetRedirectTarget(IVelkoPool* target)
{
    // A target that is not an engine::Component casts to null here, which leaves no target.
    _redirectTarget = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(target));
}

bool DynamicMonoVelkoPool::IsClaimed() const
{
    if (IVelkoPool* target = RedirectTarget()) {
        return target->IsClaimed();
    }
    return _isClaimed;
}

void DynamicMonoVelkoPool::SetIsClaimed(bool claimed)
{
    _isClaimed = claimed;
    if (IVelkoPool* target = RedirectTarget()) {
        target->SetIsClaimed(claimed);
    }
}

void DynamicMonoVelkoPool::Claim()
{
    if (IVelkoPool* target = RedirectTarget()) {
        target->Claim();
    }
}

void DynamicMonoVelkoPool::Release()
{
    if (IVelkoPool* target = RedirectTarget()) {
        target->Release();
    }
}

void DynamicMonoVelkoPool::OnInstantiated()
{
    if (IVelkoPool* target = RedirectTarget()) {
        target->OnInstantiated();
    }
}

std::unique_ptr<engine::Component> DynamicMonoVelkoPool::Clone() const
{
    auto copy = std::make_unique<DynamicMonoVelkoPool>();
    copy->_assetReferenceGameObject = _assetReferenceGameObject;
    copy->_assetGroupType = _assetGroupType;
    // The target is not copied: a clone starts without one and answers IsClaimed from this flag.
    copy->_isClaimed = _isClaimed;
    return copy;
}

} // namespace Valdrenn
