/*
 * Fallback for modal notices without popup screens: each call logs through its own once-only flag,
 * then runs a callback at once so the caller's flow continues.
 */
#include "app/PopupNotices.h"

#include "platform/engine/Debug.h"

#include <atomic>

namespace Valdrenn {

namespace {

void LogNotInstalledOnce(std::atomic<bool>& logged, const char* slot)
{
    if (!logged.exchange(true)) {
        engine::Debug::LogWarning(std::string("IPopupNotices::") + slot + ": the popup screens are not installed");
    }
}

}  // namespace

void IPopupNotices::ShowOk(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> okText, Action okAction)
{
    (void)title, (void)description, (void)okText;
    static std::atomic<bool> logged{false};
    LogNotInstalledOnce(logged, "ShowOk");
    if (okAction) {
        okAction();
    }
}

// With nobody to ask, the question counts as declined: yesAction is dropped, and noAction runs
// before this call returns, if it is set.
void IPopupNotices::ShowYesNo(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction, Action noAction)
{
    (void)title, (void)description, (void)yesText, (void)noText, (void)yesAction;
    static std::atomic<bool> logged{false};
    LogNotInstalledOnce(logged, "ShowYesNo");
    if (noAction) {
        noAction();
    }
}

}  // namespace Valdrenn
