/*
 * Captures the form's controls into a single pending report and, on submission, moves it into a
 * list shared by the whole program. Submit and Discard both empty the pending slot, and Update
 * submits a silent report by itself.
 */
#include "platform/engine/ui/IssueReport.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine::ui {

namespace {
std::vector<IssueReport>& Sent()
{
    static std::vector<IssueReport> sent;
    return sent;
}
} // namespace

const std::vector<IssueReport>& IssueReportService::sent() { return Sent(); }
void IssueReportService::Send(IssueReport report) { Sent().push_back(std::move(report)); }
void IssueReportService::Clear() { Sent().clear(); }

namespace {
// The referenced control when it lies under `owner`, else the child of that
// name.
template <class T>
T* Own(const Component& owner, const Ref<T>& ref, std::string_view childName)
{
    // A ref to a control outside the owner's subtree is passed over, so one form does not read
    // another's input.
    if (T* control = ref.get(); control != nullptr && control->transform()->IsChildOf(owner.transform())) {
        return control;
    }
    Transform* child = owner.transform()->Find(childName);
    return child == nullptr ? nullptr : child->gameObject()->GetComponent<T>();
}
} // namespace

InputField* IssueReportWidget::SummaryField() const { return Own(*this, summaryInput, "Summary"); }
InputField* IssueReportWidget::DescriptionField() const { return Own(*this, descriptionInput, "Description"); }
Dropdown* IssueReportWidget::CategoryDropdown() const { return Own(*this, categoryDropdown, "Category"); }

void IssueReportWidget::CreateReport()
{
    IssueReport report;
    if (InputField* summary = SummaryField()) {
        report.summary = summary->text();
    }
    if (InputField* description = DescriptionField()) {
        report.description = description->text();
    }
    // An empty option list has nothing to index, so the category then stays empty.
    if (Dropdown* category = CategoryDropdown(); category != nullptr && !category->options.empty()) {
        report.category = category->options[static_cast<std::size_t>(category->value())].text;
    }
    report.silent = silentMode;
    report.frame = Time::frameCount();
    _current = std::move(report);
}

bool IssueReportWidget::Submit()
{
    if (!_current) {
        return false;
    }
    IssueReportService::Send(std::move(*_current));
    // A moved-from optional still holds a value, so without the reset a second Submit would send
    // again.
    _current.reset();
    return true;
}

bool IssueReportWidget::Discard()
{
    const bool had = _current.has_value();
    _current.reset();
    return had;
}

void IssueReportWidget::Update()
{
    // A report captured in frame 120 waits for an Update in frame 121 or later. The test reads the
    // report's own flag, so changing silentMode after the capture does not affect it.
    if (_current && _current->silent && Time::frameCount() > _current->frame) {
        Submit();
    }
}

} // namespace engine::ui
