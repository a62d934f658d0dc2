/*
 * Builds the list of paragon attributes on each show and keeps sliders, texts and stored points in
 * step. Slider moves and both buttons all end in the row's UpdateValue, which settles the allowed
 * points, writes them to the user record and then has the menu redraw the points left. Points are
 * read back from the record each time, so the rows share one budget without knowing each other.
 * Rows are destroyed on hide, and click handlers therefore hold references they test before use.
 */
#include "screens/hero/ui/ParagonMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/ParagonPoints.h"
#include "screens/inventory/ui/InventoryUI.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using engine::Ref;

namespace {

void SetText(const Ref<engine::ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty: an empty text matches at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

}  // namespace

void ParagonCategoryEntry::SetData(const ParagonVisualCategory& category) { SetText(CategoryText, category.CategoryName); }

// Order matters here: the stat and its design pair must be stored before GetLimit and
// GetCurrentValue are used, because both read them.
void ParagonStatEntry::SetData(const ParagonVisualStat& paragonStat, ParagonMenu* menu)
{
    _paragonStat = paragonStat;
    _menu = Ref<ParagonMenu>(menu);
    SetText(AttributeNameText, paragonStat.AttributeName);
    if (IconImage && paragonStat.IconAssetReference.RuntimeKeyIsValid()) {
        VelkoCore::AddressablesExtensions::SetSprite(
            std::make_shared<engine::AssetReferenceSprite>(paragonStat.IconAssetReference.AssetGUID), IconImage.get());
    }
    // Starts from an empty set, so a row that is filled again does not pile up handlers from the
    // previous call.
    _subscriptions = WidgetSubscriptions{};
    const Ref<ParagonStatEntry> self(this);
    if (MinusButton) {
        _subscriptions.Add(MinusButton->onClick.Subscribe([self] {
            if (ParagonStatEntry* row = self.get()) row->Minus();
        }));
    }
    if (PlusButton) {
        _subscriptions.Add(PlusButton->onClick.Subscribe([self] {
            if (ParagonStatEntry* row = self.get()) row->Plus();
        }));
    }
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    _hasPair = false;
    _statPair = {paragonStat.AttributeType, ParagonStat{}};
    if (game) {
        for (const auto& pair : game->ParagonIncreaseUnitStats) {
            if (pair.Key == paragonStat.AttributeType) {
                _statPair = pair;
                _hasPair = true;
                break;
            }
        }
    }
    // Without a design pair there is no increase or limit to show, so the slider setup, the first
    // value text and the tooltip are skipped; name and icon are already set.
    if (!_hasPair) return;
    if (Slider) {
        // The range is set before the value, since a slider that clamps to an old maximum of 1
        // would cut a stored 30 down to 1. The handler is added last, so this setup does not
        // trigger it.
        Slider->minValue = 0;
        Slider->maxValue = static_cast<float>(GetLimit());
        Slider->SetValueWithoutNotify(static_cast<float>(GetCurrentValue()));
        _subscriptions.Add(Slider->onValueChanged.Subscribe([self](float) {
            if (ParagonStatEntry* row = self.get()) row->UpdateValue();
        }));
    }
    // The slider now stands at the stored points, so this first call fills the texts.
    UpdateValue();
    if (AttributeNameText) {
        auto* tooltip = AttributeNameText->gameObject()->GetComponent<engine::ui::HoverTooltip>();
        // An existing tooltip is reused, so filling the row twice does not add a second one.
        if (tooltip == nullptr) tooltip = AttributeNameText->gameObject()->AddComponent<engine::ui::HoverTooltip>();
        tooltip->leftText = ReplaceAll(paragonStat.AttributeDescription, "{Value}",
            engine::StringFormat("<color=#30d117>{0}</color>", _statPair.Value.IncreasePerLevel));
    }
}

// Takes the slider as the player's wish and the user record as the truth: ParagonTargetPoints
// decides between them from the stored points, the wish and the free points.
void ParagonStatEntry::UpdateValue()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t current = GetCurrentValue();
    // Fractions are cut off, so a slider at 4.9 asks for 4 points. Without a slider the wish
    // equals the stored points.
    auto wanted = static_cast<std::int32_t>(Slider ? std::trunc(Slider->value()) : static_cast<float>(current));
    const std::int32_t points = ParagonTargetPoints(current, wanted, GetPointsLeftToSpend());
    // The slider is put back silently; a notifying setter would call UpdateValue again from inside
    // itself.
    if (points != wanted && Slider) Slider->SetValueWithoutNotify(static_cast<float>(points));
    const ParagonStat& stat = _statPair.Value;
    if (_hasPair) {
        // A limit of 0 means no cap on the bonus. With limit 10, 0.5 per level and 12 points, 10
        // are counted and the text is "5.00%", or "5" for a flat boost.
        const std::int32_t counted = stat.Limit != 0 && points >= stat.Limit ? stat.Limit : points;
        const float bonus = stat.IncreasePerLevel * static_cast<float>(counted);
        SetText(AttributeValueText, _paragonStat.BoostType == BoostType::Flat ? engine::StringFormat("{0:F0}", bonus)
                                                                              : engine::StringFormat("{0:F2}%", bonus));
    }
    SetText(SliderText, stat.Limit != 0 ? engine::StringFormat("{0}/{1}", points, stat.Limit) : engine::StringFormat("{0}", points));
    // Written only when the row moved: a stored value the row cannot show
    // (negative, not a number) stays as stored until the player moves it.
    if (user && points != current) SetParagonPoints(*user, _paragonStat.AttributeType, points);
    // Comes after the points are written, so the menu's total already includes this move.
    if (ParagonMenu* menu = _menu.get()) menu->UpdateText();
}

void ParagonStatEntry::Minus()
{
    // The silent setter skips onValueChanged, and the direct call below then handles the press
    // exactly once. Plus works the same way.
    if (Slider) Slider->SetValueWithoutNotify(Slider->value() - 1);
    UpdateValue();
}

void ParagonStatEntry::Plus()
{
    if (Slider) Slider->SetValueWithoutNotify(Slider->value() + 1);
    UpdateValue();
}

// The design limit applies when it is positive. Otherwise the paragon level is the slider's
// maximum: limit 0 at level 40 gives 40, and 0 without a user record.
std::int32_t ParagonStatEntry::GetLimit() const
{
    if (_statPair.Value.Limit > 0) return _statPair.Value.Limit;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->ParagonLevel : 0;
}

std::int32_t ParagonStatEntry::GetCurrentValue() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? ParagonPoints(*user, _paragonStat.AttributeType) : 0;
}

std::int32_t ParagonStatEntry::GetPointsLeftToSpend() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? ParagonPointsLeft(*user) : 0;
}

// Widgets are looked up by name under the root. A missing one leaves an empty reference, which the
// later code tests before use.
void ParagonMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    engine::Transform* close = root->Find("CloseButton");
    CloseButton = Ref<engine::ui::Button>(close != nullptr ? close->gameObject()->GetComponent<engine::ui::Button>() : nullptr);
    ContentRectTransform = Ref<engine::Transform>(root->Find("Content"));
    engine::Transform* points = root->Find("PointsLeft");
    PointsLeftText = Ref<engine::ui::TextLabel>(points != nullptr ? points->gameObject()->GetComponent<engine::ui::TextLabel>() : nullptr);
    _subscriptions = WidgetSubscriptions{};
    const Ref<ParagonMenu> self(this);
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (ParagonMenu* menu = self.get()) menu->Hide();
        }));
    }
}

void ParagonMenu::OnDestroy()
{
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

void ParagonMenu::ClearContent()
{
    if (!ContentRectTransform) return;
    // The children are collected first because immediate destruction shrinks the child list:
    // deleting index 0 of three while counting up would move the second child to 0 and skip it.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < ContentRectTransform->childCount(); ++i) children.push_back(ContentRectTransform->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) engine::Object::DestroyImmediate(child);
}

void ParagonMenu::Show()
{
    UIMenu::Show();
    // Clearing here as well keeps two shows without a hide between them from doubling the rows.
    ClearContent();
    for (const ParagonVisualCategory& category : Categories) {
        if (engine::GameObject* header = engine::Object::Instantiate(CategoryEntryPrefab, ContentRectTransform.get())) {
            if (auto* entry = header->GetComponent<ParagonCategoryEntry>()) entry->SetData(category);
        }
        for (const ParagonVisualStat& stat : category.Stats) {
            if (engine::GameObject* row = engine::Object::Instantiate(StatEntryPrefab, ContentRectTransform.get())) {
                if (auto* entry = row->GetComponent<ParagonStatEntry>()) entry->SetData(stat, this);
            }
        }
    }
    // Needed even though rows refresh the total themselves, since there may be no row that does.
    UpdateText();
}

void ParagonMenu::Hide()
{
    UIMenu::Hide();
    if (InventoryUI* inventory = InventoryUI::Current(); inventory != nullptr && inventory->IsOpen()) inventory->UpdateStats();
    ClearContent();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The record is stored before the save, so that the changed points are part of what
    // SaveDirtyData finds.
    if (save.UserRecord()) save.StoreUserRecord();
    if (save.DataLoaded()) save.SaveDirtyData();
}

void ParagonMenu::UpdateText()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // An overspent total is shown as 0: -3 points left reads "0".
    SetText(PointsLeftText, engine::StringFormat("{0}", std::max(0, user ? ParagonPointsLeft(*user) : 0)));
}

std::vector<ParagonStatEntry*> ParagonMenu::Rows() const
{
    std::vector<ParagonStatEntry*> rows;
    if (!ContentRectTransform) return rows;
    for (int i = 0; i < ContentRectTransform->childCount(); ++i) {
        // Category headers share this parent but carry no ParagonStatEntry, so they drop out here.
        if (auto* row = ContentRectTransform->GetChild(i)->gameObject()->GetComponent<ParagonStatEntry>()) rows.push_back(row);
    }
    return rows;
}

}  // namespace Valdrenn
