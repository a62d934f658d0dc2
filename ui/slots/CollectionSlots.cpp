/*
 * Draws the pet, skin and rune slots, and the labels of a slider and a toggle. CollectionSlot
 * holds the drawing shared by pets and skins and asks the concrete slot for the convert amount and
 * any extra marks, while the rune slot has its own lock, tooltip and icon steps. Sprites arrive
 * through callbacks, possibly after a slot has been given something else, so each callback checks
 * the slot's state before it draws. The selection pulse runs on the game manager, so the slot has
 * to stop it itself.
 */
#include "ui/slots/CollectionSlots.h"

#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/SlotShow.h"

#include <cmath>

namespace Valdrenn {

namespace {

using slots::Show;

// Tint for the icon of an item that is not owned: it blackens the sprite and leaves its outline
// visible.
constexpr engine::ui::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The endless border pulse of the collection slots, on the game manager's
// object; it ends by itself once the border is gone.
engine::Routine Pulse(engine::Ref<engine::ui::Image> image, float duration, engine::ui::Color target)
{
    while (image) {
        // Each round starts from the colour the border has at that moment.
        co_yield VelkoCore::CoroutineExtensions::LerpColor(image.get(), duration, image->color(), target, true);
    }
}

// Loads a rarity's border sprite onto the slot's background when the slot
// is still in the state it asked in (holding data or empty).
template <class Slot>
void LoadBorder(Slot* slot, Rarities rarity, bool whenAssigned)
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr || !slot->SlotImage) return;
    const auto found = manager->RarityBorderAssetReference.find(rarity);
    // A rarity without an entry, or with an empty one, leaves the current border sprite in place.
    if (found == manager->RarityBorderAssetReference.end() || !found->second) return;
    const engine::Ref<Slot> self(slot);
    VelkoCore::AddressablesExtensions::SetAction(found->second, slot, [self, whenAssigned](engine::Sprite* sprite) {
        // The sprite may arrive late: an empty-slot border asked for just before data was assigned
        // finds IsAssigned true instead of false and is dropped.
        if (!self || !self->SlotImage || sprite == nullptr || self->IsAssigned() != whenAssigned) return;
        self->SlotImage->SetSprite(sprite);
    });
}

}  // namespace

// ---------------------------------------------------- pet and skin slots ---

template <class T, class TData>
CollectionSlot<T, TData>::CollectionSlot(const CollectionSlot& other)
    : VelkoSlot<T, TData>(other), PullAmountText(other.PullAmountText), SlotImage(other.SlotImage),
      SelectedBorder(other.SelectedBorder), TargetBorderColor(other.TargetBorderColor),
      StartingBorderColor(other.StartingBorderColor), NotOwnedFrameColor(other.NotOwnedFrameColor),
      PingPongDuration(other.PingPongDuration), IsSelected(other.IsSelected), IsOwned(other.IsOwned)
{
}

// Shows a record, or the empty look for null. It returns true only when a new record was drawn;
// null and the record already held both return false, and neither raises OnAssign.
template <class T, class TData>
bool CollectionSlot<T, TData>::Assign(std::shared_ptr<TData> data)
{
    // Compares pointers, not contents: a record changed in place is not redrawn by assigning it
    // again, which is why Refresh unassigns first. Null on a slot that is already empty also stops
    // here.
    if (data == this->Data) return false;
    std::shared_ptr<TData> previous = std::move(this->Data);
    // Set before the loads below, so their callbacks pass the check even if a sprite is delivered
    // at once.
    this->Data = data;
    if (!data) {
        LoadBorder(static_cast<T*>(this), Rarities::None, false);
        if (SlotImage) SlotImage->SetColor(RarityBorderColorOf(Rarities::None));
        Show(PullAmountText, false);
        DrawExtras(nullptr);
        return false;
    }
    const std::int32_t n = ConvertAmount(*data);
    if (PullAmountText) {
        PullAmountText->SetText(engine::StringFormat("{0}", n));
        Show(PullAmountText, ShowsCount(n));
    }
    DrawExtras(data.get());
    LoadBorder(static_cast<T*>(this), data->Rarity, true);
    // Ownership is read from IsOwned, so SetIsOwned may be called before or after Assign.
    if (SlotImage) SlotImage->SetColor(IsOwned ? RarityBorderColorOf(data->Rarity) : NotOwnedFrameColor);
    if (data->ContentImageAssetReference.RuntimeKeyIsValid()) {
        const engine::Ref<T> self(static_cast<T*>(this));
        const auto reference = std::make_shared<engine::AssetReferenceSprite>(data->ContentImageAssetReference.AssetGUID);
        VelkoCore::AddressablesExtensions::SetAction(reference, this, [self, data](engine::Sprite* sprite) {
            // A slot reused during the load drops the old icon. The callback holds the record
            // itself, so its address cannot be taken by a new record and match by accident.
            // Ownership is read on arrival, so a change made meanwhile counts.
            if (!self || sprite == nullptr || self->Data != data) return;
            self->SetSprite(sprite, self->IsOwned ? engine::ui::Color::white() : kBlack);
        });
    }
    // Raised last, so listeners see a slot whose record, count and colours are already set; the
    // previous record may be null.
    this->OnAssign().Invoke(static_cast<T*>(this), previous);
    return true;
}

template <class T, class TData>
void CollectionSlot<T, TData>::Unassign()
{
    VelkoSlot<T, TData>::Unassign();
    Show(PullAmountText, false);
}

template <class T, class TData>
void CollectionSlot<T, TData>::SetIsOwned(bool owned)
{
    // Recolours frame and icon without loading anything. An owned but empty slot takes the colour
    // of Rarities::None.
    IsOwned = owned;
    if (SlotImage) {
        const Rarities rarity = this->Data ? this->Data->Rarity : Rarities::None;
        SlotImage->SetColor(owned ? RarityBorderColorOf(rarity) : NotOwnedFrameColor);
    }
    if (this->IconGraphic) this->IconGraphic->SetColor(owned ? engine::ui::Color::white() : kBlack);
}

// Starts or ends the border pulse. The copy constructor does not take over the coroutine, so a
// copy of a selected slot has IsSelected set but no pulse until this is called on it.
template <class T, class TData>
void CollectionSlot<T, TData>::SetSelected(bool selected)
{
    IsSelected = selected;
    GameManager* game = GameManager::Instance();
    if (selected) {
        // A second selection stops the running pulse first; otherwise two routines would drive the
        // same border colour.
        if (_animationCoroutine.running() && game != nullptr) game->StopCoroutine(_animationCoroutine);
        Show(SelectedBorder, true);
        if (game != nullptr && SelectedBorder) {
            _animationCoroutine = game->StartCoroutine(Pulse(SelectedBorder, PingPongDuration, TargetBorderColor));
        }
        return;
    }
    if (!_animationCoroutine.running()) return;
    if (game != nullptr) game->StopCoroutine(_animationCoroutine);
    _animationCoroutine = {};
    if (SelectedBorder) {
        // The pulse can be stopped at any point between its colours, so the starting colour is put
        // back for the next selection.
        SelectedBorder->SetColor(StartingBorderColor);
        Show(SelectedBorder, false);
    }
}

template <class T, class TData>
void CollectionSlot<T, TData>::OnDestroy()
{
    // The coroutine belongs to the game manager and would not end with this component's own
    // coroutines.
    if (_animationCoroutine.running()) {
        if (GameManager* game = GameManager::Instance()) game->StopCoroutine(_animationCoroutine);
    }
}

std::int32_t VelkoPetSlot::ConvertAmount(const PetData& data) const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->UserPetDatas) return 0;
    for (const UserPetData& pet : *user->UserPetDatas) {
        // A pet without an entry in the user's list gives 0, as does a missing user record or
        // list; Assign passes the number to ShowsCount to decide whether the label appears.
        if (pet.PetId == data.PetId) return pet.PetConvertAmount();
    }
    return 0;
}

std::int32_t VelkoSkinSlot::ConvertAmount(const SkinData& data) const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->UserSkinDatas) return 0;
    for (const UserSkinData& skin : *user->UserSkinDatas) {
        // The user's SkinId corresponds to SkinIndex in the skin data, so these two are compared.
        if (skin.SkinId == data.SkinIndex) return skin.SkinConvertAmount();
    }
    return 0;
}

void VelkoSkinSlot::DrawExtras(const SkinData* data)
{
    if (!TagImage) return;
    // Stays null for an empty slot or a skin missing from the user's list, which hides the tag.
    // With a record the attribute must be above 1: a value of 1 hides the tag, 2 shows it.
    const UserSkinData* record = nullptr;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (data != nullptr && user && user->UserSkinDatas) {
        for (const UserSkinData& skin : *user->UserSkinDatas) {
            if (skin.SkinId == data->SkinIndex) record = &skin;
        }
    }
    // The attribute's colour and symbol belong to the shop's design data,
    // which the tag does not reach yet: only its visibility is kept here.
    Show(TagImage, record != nullptr && static_cast<std::int32_t>(record->SelectedAttribute) > 1);
}

void VelkoSkinSlot::Refresh()
{
    // Holds the record across Unassign. Assign ignores a record the slot already has, so clearing
    // first is what forces the redraw with current user data.
    std::shared_ptr<SkinData> shown = Data;
    Unassign();
    Assign(shown);
}

// The template bodies live in this source file, so other sources link against these
// instantiations. A further slot type needs its own line here.
template class CollectionSlot<VelkoPetSlot, PetData>;
template class CollectionSlot<VelkoSkinSlot, SkinData>;

// ------------------------------------------------------------ rune slot ---

VelkoRuneSlot::VelkoRuneSlot(const VelkoRuneSlot& other)
    : engine::CopyableComponent<VelkoRuneSlot, VelkoSlot<VelkoRuneSlot, RuneAbilityTalentAction>>(other),
      LockedRoot(other.LockedRoot), UnlockTextRoot(other.UnlockTextRoot), UnlockText(other.UnlockText),
      SelectedOutline(other.SelectedOutline), ShowTooltipDelay(other.ShowTooltipDelay), Unlocked(other.Unlocked)
{
}

void VelkoRuneSlot::Init()
{
    // Assign and Unassign both call this, so a slot used early is still set up, and later calls do
    // not undo its outline or lock.
    if (_didInit) return;
    _didInit = true;
    VelkoSlot<VelkoRuneSlot, RuneAbilityTalentAction>::Start();
    Show(SelectedOutline, false);
    Show(LockedRoot, false);
}

void VelkoRuneSlot::SetLocked(bool locked, const LevelUnlock& rule)
{
    Unlocked = !locked;
    // Unlocked is set first, so a listener reading the slot sees the new state. The event is
    // raised on each call, even when the state has not changed.
    _unlockChangeEvent->Invoke(Unlocked);
    Show(LockedRoot, locked);
    if (!locked) return;
    std::int32_t number = 0;
    bool numbered = false;
    if (rule.UnlockType == LevelUnlockType::ParagonLevelUnlock) {
        number = rule.ParagonLevel;
        numbered = true;
    } else if (rule.UnlockType == LevelUnlockType::LevelUnlock) {
        number = rule.Level;
        numbered = true;
    }
    // Rules of other types carry no number, and a level of 0 or less is not shown either: a rule
    // for level 12 displays "12", one for level 0 hides the text.
    Show(UnlockTextRoot, numbered && number > 0);
    if (numbered && number > 0 && UnlockText) UnlockText->SetText(engine::StringFormat("{0}", number));
}

engine::ui::HoverTooltip* VelkoRuneSlot::Tooltip() const { return GetComponent<engine::ui::HoverTooltip>(); }

void VelkoRuneSlot::SetupTooltip(const RuneAbilityTalentAction* rune)
{
    engine::ui::HoverTooltip* tooltip = Tooltip();
    if (rune == nullptr) {
        // Removed at once rather than at the end of the frame, so an Assign right after an
        // Unassign does not find the old component and fill it.
        if (tooltip != nullptr) engine::Object::DestroyImmediate(tooltip);
        return;
    }
    if (tooltip == nullptr) {
        tooltip = gameObject()->AddComponent<engine::ui::HoverTooltip>();
        // The delay is set only on creation; a tooltip that already exists just gets new text.
        tooltip->showDelay = ShowTooltipDelay;
    }
    auto& talent = const_cast<RuneAbilityTalentAction&>(*rune);
    std::string left = "<color=#fcc80dff><size=32><b>" + talent.TalentName() + "</size></color></b>\n";
    const std::string description = talent.TalentDescription();
    if (!description.empty()) {
        left += "\n<color=#ffffffff><size=32>" + talent.GetRuntimeDescription(description, 0) + "</size></color>";
    }
    tooltip->leftText = left;
    tooltip->rightText.clear();
}

void VelkoRuneSlot::Assign(std::shared_ptr<RuneAbilityTalentAction> rune, bool unlocked, const LevelUnlock& rule)
{
    // Must precede SetLocked, because the first Init hides the lock overlay.
    Init();
    std::shared_ptr<RuneAbilityTalentAction> previous = Data;
    // The unlock event is raised before Data changes, so its listeners still see the previous
    // rune.
    SetLocked(!unlocked, rule);
    Data = rune;
    // A null rune removes the tooltip, skips the icon load below and still raises OnAssign. Unlike
    // the collection slots, the same rune is drawn again when assigned twice.
    if (TooltipEnabled) SetupTooltip(rune.get());
    if (rune) {
        const AssetReference icon = rune->TalentIconAssetReference();
        const Color tint = rune->TalentIconColor();
        const engine::Ref<VelkoRuneSlot> self(this);
        VelkoCore::AddressablesExtensions::SetAction(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID), this,
            [self, rune, tint](engine::Sprite* sprite) {
                // Drops an icon that arrives after the slot has moved on to another rune.
                if (!self || sprite == nullptr || self->Data != rune) return;
                self->SetSprite(sprite, {tint.r, tint.g, tint.b, tint.a});
            });
    }
    OnAssign().Invoke(this, previous);
}

void VelkoRuneSlot::Unassign()
{
    Init();
    VelkoSlot<VelkoRuneSlot, RuneAbilityTalentAction>::Unassign();
    // An empty slot counts as unlocked, so this hides the overlay and announces true.
    SetLocked(false, LevelUnlock::None());
    if (TooltipEnabled) SetupTooltip(Data.get());
}

void VelkoRuneSlot::ShowSelectedOutline(bool enable) { Show(SelectedOutline, enable); }

// ------------------------------------------------------ slider, toggle ---

void VelkoSlider::Start()
{
    auto* slider = GetComponent<engine::ui::Slider>();
    // A label already set is kept; the child is looked up by name only as a fallback.
    if (!SliderValue) {
        if (engine::Transform* child = transform()->Find("SliderValue")) {
            SliderValue = engine::Ref<engine::ui::TextLabel>(child->gameObject()->GetComponent<engine::ui::TextLabel>());
        }
    }
    if (slider == nullptr) return;
    // The handler holds a plain pointer to this component, so it depends on _changed ending the
    // subscription with it.
    _changed.Add(slider->onValueChanged.Subscribe([this](float value) { UpdateSlider(value); }));
    // The subscription reports later changes, so the starting value is drawn by hand.
    UpdateSlider(slider->value());
}

void VelkoSlider::UpdateSlider(float value)
{
    if (!SliderValue) return;
    // Rounds up: 0.5 shows 50%, 0.501 shows 51%, and the smallest value above zero shows 1%.
    const float percent = std::ceil(value * 100.0f);
    // Casting infinity or NaN to an integer is undefined, so such a value shows 0%.
    SliderValue->SetText(engine::StringFormat("{0}%", std::isfinite(percent) ? static_cast<std::int32_t>(percent) : 0));
}

void VelkoToggle::Start()
{
    if (!TransformOn) {
        if (engine::Transform* on = transform()->Find("On")) TransformOn = engine::Ref<engine::GameObject>(on->gameObject());
    }
    if (!TransformOff) {
        if (engine::Transform* off = transform()->Find("Off")) TransformOff = engine::Ref<engine::GameObject>(off->gameObject());
    }
    auto* toggle = GetComponent<engine::ui::Toggle>();
    if (toggle == nullptr) return;
    _changed.Add(toggle->onValueChanged.Subscribe([this](bool on) { UpdateToggle(on); }));
    // Draws the starting state, which raises no change event.
    UpdateToggle(toggle->isOn());
}

void VelkoToggle::Update()
{
    // The state is read again on each update, so a change made without an event still reaches the
    // two objects.
    if (auto* toggle = GetComponent<engine::ui::Toggle>()) UpdateToggle(toggle->isOn());
}

void VelkoToggle::UpdateToggle(bool on)
{
    Show(TransformOn, on);
    Show(TransformOff, !on);
}

}  // namespace Valdrenn
