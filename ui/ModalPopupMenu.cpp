/*
 * Shows one popup at a time and keeps further requests in a queue shared by the whole program. A
 * request fills the current popup when that one is closed; with an open popup, or none at all, it
 * waits. Awake makes a popup the current one and takes the first waiting request, and each
 * answered popup takes the next.
 */
#include "ui/ModalPopupMenu.h"

#include "platform/engine/Ref.h"

namespace Valdrenn {

namespace {

std::deque<ModalPopupMenu::PopupQueueData>& Queue()
{
    // Never deleted, so the queue stays usable while other static objects are being destroyed at
    // exit.
    static auto* queue = new std::deque<ModalPopupMenu::PopupQueueData>();
    return *queue;
}

engine::Ref<ModalPopupMenu>& CurrentRef()
{
    static engine::Ref<ModalPopupMenu> current;
    return current;
}

} // namespace

// Compares the texts only: requests that differ just in their actions or popup type count as the
// same.
bool ModalPopupMenu::PopupQueueData::IsSame(const PopupQueueData& other) const
{
    return Title == other.Title && Description == other.Description && OkText == other.OkText &&
        YesText == other.YesText && NoText == other.NoText;
}

void ModalPopupMenu::ShowOkModal(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> okText, Action okAction)
{
    PopupQueueData request;
    request.Popup = PopupType::Ok;
    request.Title = std::move(title);
    request.Description = std::move(description);
    request.OkText = std::move(okText);
    request.OkAction = std::move(okAction);
    Request(std::move(request));
}

void ModalPopupMenu::ShowYesNoModal(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction, Action noAction)
{
    PopupQueueData request;
    request.Popup = PopupType::YesNo;
    request.Title = std::move(title);
    request.Description = std::move(description);
    request.YesText = std::move(yesText);
    request.NoText = std::move(noText);
    request.YesAction = std::move(yesAction);
    request.NoAction = std::move(noAction);
    Request(std::move(request));
}

ModalPopupMenu* ModalPopupMenu::Current() { return CurrentRef().get(); }

const std::deque<ModalPopupMenu::PopupQueueData>& ModalPopupMenu::PopupQueueDatas() { return Queue(); }

void ModalPopupMenu::ClearQueue() { Queue().clear(); }

void ModalPopupMenu::Request(PopupQueueData request)
{
    ModalPopupMenu* popup = Current();
    if (popup == nullptr || popup->_open) {
        auto& queue = Queue();
        // Only the head of the queue is compared: with A and B waiting, another A is dropped along
        // with its actions, while another B is appended.
        if (queue.empty() || !queue.front().IsSame(request)) {
            queue.push_back(std::move(request));
        }
        return;
    }
    popup->Fill(request);
}

void ModalPopupMenu::Fill(const PopupQueueData& request)
{
    _title = request.Title.value_or("");
    _description = request.Description.value_or("");
    if (static_cast<int>(_description.size()) > MaxTextLength) {
        _description.resize(static_cast<std::size_t>(MaxTextLength));
    }
    if (request.Popup == PopupType::YesNo) {
        _confirmText = request.YesText;
        _cancelText = request.NoText;
        _confirmAction = request.YesAction;
        _cancelAction = request.NoAction;
    } else {
        _confirmText = request.OkText;
        // Without a cancel text PressCancel returns false, so an Ok popup can only be confirmed.
        _cancelText.reset();
        _confirmAction = request.OkAction;
        _cancelAction = nullptr;
    }
    _open = true;
}

bool ModalPopupMenu::PressConfirm() { return _open && _confirmText && Press(_confirmAction); }

bool ModalPopupMenu::PressCancel() { return _open && _cancelText && Press(_cancelAction); }

// The action is taken by value because Hide clears the stored ones before it runs. Hiding first
// also lets the action open a new popup at once.
bool ModalPopupMenu::Press(Action action)
{
    engine::Ref<ModalPopupMenu> self(this);
    if (HideOnResponseClicked) {
        Hide();
    }
    if (action) {
        action();
    }
    // The action may have destroyed this popup or filled it again; the next request is taken only
    // if it still exists and is closed.
    if (self && !self->_open && !Queue().empty()) {
        PopupQueueData next = std::move(Queue().front());
        Queue().pop_front();
        Request(std::move(next));
    }
    return true;
}

void ModalPopupMenu::Hide()
{
    _open = false;
    _confirmAction = nullptr;
    _cancelAction = nullptr;
}

void ModalPopupMenu::Awake()
{
    CurrentRef() = engine::Ref<ModalPopupMenu>(this);
    if (!Queue().empty()) {
        PopupQueueData next = std::move(Queue().front());
        Queue().pop_front();
        Fill(next);
    }
}

void ModalPopupMenu::OnDestroy()
{
    // A later popup may have become the current one already, and its reference must stay.
    if (CurrentRef().get() == this) {
        CurrentRef().reset();
    }
}

} // namespace Valdrenn
