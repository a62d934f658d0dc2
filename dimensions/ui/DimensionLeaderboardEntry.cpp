/*
 * Fills one leaderboard row and fetches the dimension behind it on demand. Awake resolves the
 * parts and wires the button, and SetEntry stores the record in Data and paints the labels. A
 * preview needs that stored record: PreviewDimension sends its user id through the game manager,
 * and the answer comes back to ShowPreviewAnswer. That ends in the dimension popup, in a notice,
 * or silently when the answer cannot be used.
 */
#include "dimensions/ui/DimensionLeaderboardEntry.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "dimensions/DimensionData.h"
#include "dimensions/ui/DimensionPopups.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Valdrenn {

namespace ui = engine::ui;
namespace ws = HalvaneWebAPIShared::Websocket;

namespace {

// A missing child or a child without the component gives an empty reference, so callers test the
// part before using it.
template <class T>
engine::Ref<T> RowPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

}  // namespace

// The fraction is dropped, not rounded: 3725.9 becomes 3725 and reads "01:02:05". Hours wrap at
// 24, so 90000 seconds (25 hours) reads "01:00:00".
std::string DimensionLeaderboardEntry::TimeText(float seconds)
{
    const double whole = std::isfinite(seconds) && seconds > 0.0f ? std::floor(static_cast<double>(seconds)) : 0.0;
    // The cap lies well inside the 64-bit range, which keeps the cast defined for huge floats.
    const auto total = static_cast<std::int64_t>(std::min(whole, 9.0e15));
    const std::int64_t hours = (total / 3600) % 24, minutes = (total / 60) % 60, secs = total % 60;
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

void DimensionLeaderboardEntry::Awake()
{
    engine::Transform* root = transform();
    PlayerNameText = RowPart<ui::TextLabel>(root, "Name");
    LevelText = RowPart<ui::TextLabel>(root, "Level");
    CompletionTime = RowPart<ui::TextLabel>(root, "Time");
    RankText = RowPart<ui::TextLabel>(root, "Rank");
    PreviewDimensionButton = RowPart<ui::Button>(root, "PreviewButton");
    if (PreviewDimensionButton) {
        PreviewDimensionButton->onClick.AddListener([self = engine::Ref<DimensionLeaderboardEntry>(this)] {
            if (self) self->PreviewDimension();
        });
    }
}

// The record is copied into Data, so a later preview does not depend on the caller's object. The
// rank part comes last because a row without that label returns early.
void DimensionLeaderboardEntry::SetEntry(const ws::WSDimensionLeaderboardEntry& entry, bool myScoreEntry)
{
    Data = entry;
    if (PlayerNameText) PlayerNameText->SetText(ui::RichText::Escape(entry.Name.value_or("")));
    if (LevelText) LevelText->SetText(std::to_string(entry.Level));
    if (CompletionTime) CompletionTime->SetText(TimeText(entry.CompletionTime));
    if (!RankText) return;
    RankText->gameObject()->SetActive(entry.Rank > 0);
    RankText->SetText(engine::StringFormat("#{0}", entry.Rank));
    // The player's own colour is tested before the places, so an own entry at rank 1 gets MyColor
    // and not FirstColor.
    if (myScoreEntry) RankText->SetColor(MyColor);
    else if (entry.Rank == 1) RankText->SetColor(FirstColor);
    else if (entry.Rank == 2) RankText->SetColor(SecondColor);
    else if (entry.Rank == 3) RankText->SetColor(ThirdColor);
    else RankText->SetColor(RestColor);
}

void DimensionLeaderboardEntry::PreviewDimension()
{
    if (!Data) return;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    // Two quick clicks take numbers 1 and 2; when answer 1 arrives the counter holds 2, so it is
    // dropped and only answer 2 is shown.
    const std::uint32_t request = ++_previewRequest;
    game->SubmitDimensionLeaderboardGet(Data->UserId,
        [self = engine::Ref<DimensionLeaderboardEntry>(this), request](const ws::WSGameSync& answer) {
            if (self && self->_previewRequest == request) self->ShowPreviewAnswer(answer);
        });
}

void DimensionLeaderboardEntry::ShowPreviewAnswer(const ws::WSGameSync& answer)
{
    const std::optional<ws::WSDimensionLeaderboardSubmitEntry> result = answer.GetDataAs<ws::WSDimensionLeaderboardSubmitEntry>();
    if (!result) return;
    // Level 0 or absent or empty data counts as "no entry" and falls through to the notice at the
    // end. Data that is present but unreadable is only logged.
    if (result->Level != 0 && result->DimensionData && !result->DimensionData->empty()) {
        DimensionData dimension;
        try {
            dimension = VelkoCore::JsonExtensions::DeserializeJson<DimensionData>(*result->DimensionData);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(fmt::format("A leaderboard dimension could not be read: {}", e.what()));
            return;
        }
        if (dimension.IsEmpty(false)) return;
        UIManager* menus = UIManager::Instance();
        auto* popup = menus != nullptr ? menus->GetMenu<ShowDimensionPopupMenu>() : nullptr;
        if (popup == nullptr) return;
        popup->Show();
        // The parsed dimension is local to this call, so it moves into shared ownership for the
        // panel, which holds it after this returns.
        popup->ShowDimension(std::make_shared<DimensionData>(std::move(dimension)));
        return;
    }
    PopupNotices().ShowOk("Dimension Leaderboard",
                          "No dimension leaderboard entry found for user "
                              + ui::RichText::Escape(Data ? Data->Name.value_or("") : std::string()),
                          "Ok");
}

// The child names must match the paths Awake looks up. The row component is added after the
// children, so they exist whenever its Awake runs.
engine::Prefab DimensionLeaderboardEntryTemplate()
{
    return engine::Prefab("DimensionLeaderboardEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {800, 70};
        TemplateLabel(root, "Rank", {-340, 0}, {80, 60});
        TemplateLabel(root, "Name", {-120, 0}, {320, 60});
        TemplateLabel(root, "Level", {100, 0}, {100, 60});
        TemplateLabel(root, "Time", {230, 0}, {160, 60});
        TemplateButton(root, "PreviewButton", {350, 0}, {90, 60});
        root.AddComponent<DimensionLeaderboardEntry>();
    });
}

}  // namespace Valdrenn
