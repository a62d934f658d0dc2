/*
 * Runs small screen controls: an experience bar, tab buttons, layout that follows the screen, and
 * two help buttons. The layout components take their references or starting values in Awake, then
 * compare the screen with what they last handled in Update and return early when nothing changed.
 * XPBar::Set draws the bars at once but leaves restarting the particle to LateUpdate in a later
 * frame. The buttons keep their click subscriptions in the component, since most listeners use its
 * members. The translation choice is written to PlayerPrefs first and passed to the localization
 * manager from there.
 */
#include "ui/widgets/SmallControls.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "framework/AddressablesExtensions.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Effects.h"
#include "platform/engine/ui/Layout.h"
#include "platform/services/PrivacyServices.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// A bar image filled to `fill` and stretched to the same fraction.
void SetBar(engine::ui::Image* bar, float fill)
{
    // With position and size offset at zero the rect follows its anchors exactly, so a fill of
    // 0.25 puts the right edge at a quarter of the parent's width. The left anchor stays as the
    // layout set it, and the fill is not clamped here.
    if (bar == nullptr) return;
    bar->SetFillAmount(fill);
    engine::ui::RectTransform* rect = bar->rectTransform();
    rect->anchorMax = {fill, 1.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {0.0f, 0.0f};
}

}  // namespace

// ---------------------------------------------------------------- XPBar ---

void XPBar::Set(const UserDataSaveData& saveData)
{
    if (XPRectTransform) XPRectTransform->gameObject()->SetActive(ShowExperience);
    const auto progression = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without the config group both limits are 0, so a level of 0 or more takes the paragon path
    // below.
    const std::int32_t maxLevel = progression ? progression->MaxLevel : 0;
    const std::int32_t maxParagon = progression ? progression->MaxParagonLevel : 0;
    const std::int32_t requirement
        = GameHelper::GetXpRequirement(saveData.Level < maxLevel ? saveData.Level : saveData.ParagonLevel);
    if (XPText) {
        // The numbers stay while either track can still advance; the fixed text needs both the
        // level and the paragon level at their limits.
        if (saveData.Level < maxLevel || saveData.ParagonLevel < maxParagon) {
            XPText->SetText(engine::StringFormat("{0} / {1}", saveData.Xp, requirement));
        } else {
            XPText->SetText("MAX LVL");
        }
    }
    // Single precision as the bar always computed it. A requirement of 0
    // (no design data yet) shows an empty bar rather than a non-finite fill.
    const float inverse = requirement > 0 ? 1.0f / static_cast<float>(requirement) : 0.0f;
    const float fill = inverse * static_cast<float>(saveData.Xp);
    SetBar(ProgressBar.get(), fill);
    // Added in 64 bits so that the sum cannot overflow, then capped at the requirement: 900
    // experience plus 500 rested against 1200 gives 1200, a full bar. The upper bound is kept at 0
    // or more because std::clamp is undefined when it lies below the lower bound.
    const std::int64_t withRested = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(saveData.Xp) + saveData.RestedExperience, 0, std::max(0, requirement));
    SetBar(RestedProgressBar.get(), inverse * static_cast<float>(withRested));
    if (ExpParticle) {
        engine::ui::RectTransform* rect = ExpParticle->gameObject()->GetComponent<engine::ui::RectTransform>();
        if (rect == nullptr) rect = ExpParticle->gameObject()->AddComponent<engine::ui::RectTransform>();
        // The smallest float vanishes when added to a fill of ordinary size: 0.25 stays 0.25 on
        // both sides. The two anchors then coincide, and the particle sits at the tip of the
        // filled part with no width.
        const float epsilon = std::numeric_limits<float>::denorm_min();
        rect->anchorMin.x = fill - epsilon;
        rect->anchorMax.x = fill + epsilon;
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = {0.0f, 0.0f};
        if (!ExpParticle->gameObject()->activeSelf()) ExpParticle->gameObject()->SetActive(true);
        // Stopped now and played again by LateUpdate, once the moved rect has had a frame to
        // settle.
        ExpParticle->Stop();
        DrawNextFrame = true;
        _setFrame = engine::Time::frameCount();
    }
}

void XPBar::LateUpdate()
{
    // The LateUpdate of the frame that called Set is passed over: after a Set in frame 100 the
    // particle plays in frame 101. Another Set before then moves the start back again.
    if (!DrawNextFrame || engine::Time::frameCount() <= _setFrame) return;
    DrawNextFrame = false;
    if (ExpParticle) ExpParticle->Play();
}

// ------------------------------------------------------------- the tabs ---

void TabButtonEntry::SetData(std::any data, const std::string& tabName, Callback clickCallback)
{
    // Stored before the button test, so a tab without a button still carries its data.
    Data = std::move(data);
    if (!tabName.empty() && ButtonText) ButtonText->SetText(tabName);
    if (!Button) return;
    // Earlier listeners stay registered, so after two calls one tap runs both callbacks and plays
    // the sound twice. Data is read at the time of the tap, which means the older callback also
    // receives the newest data.
    _clicks.Add(Button->onClick.Subscribe([this, clickCallback = std::move(clickCallback)] {
        if (clickCallback) clickCallback(this, Data);
        if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
    }));
}

// Changes the look only; the click callback is not run, so the caller switches the content itself.
void TabButtonEntry::SetSelected(bool selected)
{
    if (SelectedRoot) SelectedRoot->SetActive(selected);
    if (ButtonText) ButtonText->SetColor(selected ? SelectedColor : DeselectColor);
}

void TabButtonEntry::SetSprite(const engine::AssetReferenceSpritePtr& assetReference)
{
    if (Icon) VelkoCore::AddressablesExtensions::SetSprite(assetReference, Icon.get());
}

// ------------------------------------------------------------ safe area ---

void VelkoSafeArea::Awake()
{
    _rt = engine::Ref<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
    _layoutGroup = engine::Ref<engine::ui::LayoutGroupBase>(GetComponent<engine::ui::LayoutGroupBase>());
    // The last rect is left empty here, so the first Update always gets past its comparison.
    _lastOrientation = engine::Screen::orientation();
}

void VelkoSafeArea::Update()
{
    if (!_rt) return;
    const engine::ui::Rect safe = engine::Screen::safeArea();
    const engine::ui::Padding padding
        = RespectLayoutPadding && _layoutGroup ? _layoutGroup->padding : engine::ui::Padding{};
    const engine::ScreenOrientation orientation = engine::Screen::orientation();
    // Only the safe area and the orientation are compared. A change to the padding, the anchors or
    // the flags at run time has no effect until one of those two changes as well.
    if (_lastRect && *_lastRect == safe && orientation == _lastOrientation) return;
    _rt->anchoredPosition -= _pushedOffset;
    _pushedOffset = {0.0f, 0.0f};
    _lastOrientation = orientation;
    // Recorded before the returns below, so a screen that needs no push is not worked through
    // again every frame.
    _lastRect = safe;
    if (safe.x <= 0.0f && safe.y <= 0.0f) return;
    float offset = 0.0f;
    if (orientation == engine::ScreenOrientation::LandscapeRight) {
        // Only a rect anchored wholly to the right edge is pushed in this orientation; a centred
        // or stretched one stays put.
        if (!(_rt->anchorMin.x >= 1.0f && _rt->anchorMax.x >= 1.0f)) return;
        offset = safe.x > 0.0f ? -(safe.x - static_cast<float>(padding.right)) : -(safe.x + static_cast<float>(padding.right));
    } else if (orientation == engine::ScreenOrientation::LandscapeLeft) {
        if (!(_rt->anchorMin.x <= 0.0f && _rt->anchorMax.x <= 0.0f)) return;
        // The layout's own padding already covers part of the inset: an inset of 80 with a left
        // padding of 20 needs a push of 60.
        offset = safe.x > 0.0f ? safe.x - static_cast<float>(padding.left) : safe.x + static_cast<float>(padding.left);
    } else {
        return;
    }
    _pushedOffset = {offset, 0.0f};
    if (Inversed) {
        _rt->anchoredPosition -= _pushedOffset;
    } else {
        _rt->anchoredPosition += _pushedOffset;
    }
}

// ---------------------------------------------------------- grid scaler ---

void GridScaler::Awake()
{
    _gridLayoutGroup = engine::Ref<engine::ui::GridLayoutGroup>(GetComponent<engine::ui::GridLayoutGroup>());
    // Kept as the base for every later scaling, so repeated width changes do not compound.
    if (_gridLayoutGroup) _startCellSize = _gridLayoutGroup->cellSize;
}

void GridScaler::Update()
{
    const int width = WidthInjection ? WidthInjection() : engine::Screen::width();
    if (width == _currentScreenWidth) return;
    // A zero width has no ratio: keep the cells until a real width arrives.
    if (width <= 0 || !_gridLayoutGroup) return;
    // With an original width of 1920, a width of 960 gives a ratio of 2: cells of 100 grow to 200,
    // or shrink to 50 when inversed.
    const float ratio = static_cast<float>(OriginalWidth) / static_cast<float>(width);
    glm::vec2 size = Inversed ? _startCellSize / ratio : _startCellSize * ratio;
    // An ignored axis keeps the grid's present size rather than the starting one, so a size set
    // elsewhere survives.
    if (IgnoreWidth) size.x = _gridLayoutGroup->cellSize.x;
    if (IgnoreHeight) size.y = _gridLayoutGroup->cellSize.y;
    _gridLayoutGroup->cellSize = size;
    _currentScreenWidth = width;
}

// ------------------------------------------------------ hero framing ---

void VelkoHeroPositionAspectRatio::Awake()
{
    _initialPosition = transform()->localPosition();
    _initialScale = transform()->localScale();
    // The reference aspect counts as already applied, so a screen that matches it leaves the
    // transform untouched. The resolution is read only here: later changes have no effect, and its
    // height must not be zero.
    _aspectRatio = _initialAspectRatio = ReferenceResolution.x / ReferenceResolution.y;
}

void VelkoHeroPositionAspectRatio::Update()
{
    const int height = engine::Screen::height();
    if (height <= 0) return;
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
    const float epsilon = std::numeric_limits<float>::denorm_min();
    // The tolerance is the smallest float, so this is in effect an exact comparison.
    if (std::fabs(aspect - _aspectRatio) <= epsilon) return;
    if (std::fabs(aspect - _initialAspectRatio) <= epsilon) {
        transform()->SetLocalPosition(_initialPosition);
        transform()->SetLocalScale(_initialScale);
    } else {
        // Worked out from the starting values each time, so nothing drifts. Going from 16:9 to 4:3
        // gives d of about -0.22: the scale grows by 22 percent and y rises by 0.22 of its
        // starting size. A wider screen shrinks the model, but y still rises because of the
        // absolute value.
        const float d = (aspect - _initialAspectRatio) * 0.5f;
        transform()->SetLocalPosition(_initialPosition + glm::vec3(0.0f, std::fabs(d * _initialPosition.y), 0.0f));
        transform()->SetLocalScale(_initialScale * (1.0f - d));
    }
    _aspectRatio = aspect;
}

// ---------------------------------------------------------- help buttons ---

void HelpButton::Awake()
{
    if (!Button) Button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    if (!Button) return;
    _click.Add(Button->onClick.Subscribe([] {
        ModalPopupMenu::ShowYesNoModal(std::string("Discord"),
            std::string("Do you need help, do you have suggestions or do you just want to chat with the developers? "
                        "Join us on Discord!"),
            std::string("Join"), std::string("No thanks"), [] {
                // Runs only when the player accepts, so the module active at that moment supplies
                // the address; a default-built one stands in when none is active.
                static const RESTVelkoGameModule defaults;
                const RESTVelkoGameModule* module = RESTVelkoGameModule::Active();
                engine::services::SystemBrowser::OpenURL((module != nullptr ? module : &defaults)->DiscordURL);
            });
    }));
}

void HelpTranslateButton::Awake()
{
    if (!Button) Button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    if (Button) _click.Add(Button->onClick.Subscribe([this] { Select(); }));
    // Shows the stored choice without raising the toggle's change event. A key never written reads
    // as 0, which is off.
    if (InnerToggle) InnerToggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(LocalizationManager::OptInHelpTranslateKey, 0) == 1);
}

void HelpTranslateButton::Select()
{
    // With a toggle, its visible state is what gets flipped; without one, the stored value is. A
    // player who never chose has 0 stored, so the first tap opts in.
    const bool on = InnerToggle ? !InnerToggle->isOn() : engine::PlayerPrefs::GetInt(LocalizationManager::OptInHelpTranslateKey, 0) != 1;
    if (InnerToggle) InnerToggle->SetIsOn(on);
    engine::PlayerPrefs::SetInt(LocalizationManager::OptInHelpTranslateKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
    if (LocalizationManager* manager = LocalizationManager::Instance()) {
        // Read back from the store, so the write above has to come first. Without a manager the
        // choice is still saved.
        manager->OptedInForTranslation = engine::PlayerPrefs::GetInt(LocalizationManager::OptInHelpTranslateKey, 0) == 1;
    }
    ModalPopupMenu::ShowOkModal(std::string("Help Translate"),
        std::string(on ? "$HELP_TRANSLATE_OPT_IN$" : "$HELP_TRANSLATE_OPT_OUT$"), std::string("Ok"), [] {});
}

}  // namespace Valdrenn
