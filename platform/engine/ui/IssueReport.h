// The issue-report widget and the report service it sends to, as stand-ins.
//
// IssueReportWidget is a form with a summary field, a description field
// and a category drop-down. CreateReport captures a report from the form:
// with the form (silentMode off) it stays current until Submit or Discard;
// in silent mode it is sent without the form on the next frame. A sent
// report goes to IssueReportService, which records what it would send
// (nothing leaves the machine). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"

namespace engine::ui {

struct IssueReport {
    std::string summary;
    std::string description;
    std::string category;
    bool silent = false;
    // Frame in which the report was created.
    int frame = 0;
};

class IssueReportService {
public:
    static const std::vector<IssueReport>& sent();
    static void Send(IssueReport report);
    static void Clear();
};

class IssueReportWidget final : public CopyableComponent<IssueReportWidget> {
public:
    // The form's fields. The accessors below take a field that lies under
    // the widget, else the widget's own child "Summary", "Description" or
    // "Category" (for a form whose refs were never set).
    Ref<InputField> summaryInput;
    Ref<InputField> descriptionInput;
    Ref<Dropdown> categoryDropdown;
    bool silentMode = false;

    InputField* SummaryField() const;
    InputField* DescriptionField() const;
    Dropdown* CategoryDropdown() const;

    // Captures the form into a new current report (replacing one not yet
    // sent). Without its fields the report's texts are empty.
    void CreateReport();
    const std::optional<IssueReport>& currentReport() const { return _current; }
    // Whether the form is on screen (a current report outside silent mode).
    bool isFormShown() const { return _current.has_value() && !_current->silent; }
    // Sends the current report (the player's send button).
    bool Submit();
    // Drops the current report unsent.
    bool Discard();

    void Update() override;

private:
    std::optional<IssueReport> _current;
};

} // namespace engine::ui
