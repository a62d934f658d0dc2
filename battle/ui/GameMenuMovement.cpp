// The battle screen's movement input: the joystick and tap-to-move, taps
// that target enemies, the held-input routines and the joystick layout.
#include "battle/ui/GameMenu.h"

#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/JoystickZone.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/navigation/AIPath.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "playerdata/LiveGameGroup.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Valdrenn {

namespace {

// In world units; anything farther along the pointer ray counts as a miss.
constexpr float kPointerRayLength = 1000.0f;

// Negative or non-finite design values read as 0.
float NonNegative(float value, int& bad)
{
    // Zero passes unchanged. NaN, infinity and -1 each come back as 0 and raise the count by one.
    if (std::isfinite(value) && value >= 0.0f) return value;
    ++bad;
    return 0.0f;
}

// The joystick and tap values in use, each negative or non-finite one read
// as 0; `bad` counts them.
struct MoveValues {
    float DeadZone, MovementDeadZone, MinMove, MaxMove, SphereRadius, OffsetUp;
    float JoystickDownRepath, JoystickResetRepath, DownRepath, ResetRepath;
    float TargetMax, TargetMaxManual, StartDelay, WaitTime, Radius;
    int bad = 0;
};

MoveValues ReadMoveValues()
{
    // The design data is read anew on each call, so changed values apply from the next step
    // without any cache to refresh.
    const GameManagerData::GameGroup& g = LiveGameGroup();
    MoveValues v{};
    v.DeadZone = NonNegative(g.JoystickDeadZone, v.bad);
    v.MovementDeadZone = NonNegative(g.JoystickMovementDeadZone, v.bad);
    v.MinMove = NonNegative(g.JoystickMinMove, v.bad);
    v.MaxMove = NonNegative(g.JoystickMaxMove, v.bad);
    v.SphereRadius = NonNegative(g.JoystickSphereCastRadius, v.bad);
    // A height term may be below 0; only a non-finite one is refused.
    v.OffsetUp = std::isfinite(g.JoystickOffsetUp) ? g.JoystickOffsetUp : (++v.bad, 0.0f);
    v.JoystickDownRepath = NonNegative(g.JoystickAgentDownRepathRate, v.bad);
    v.JoystickResetRepath = NonNegative(g.JoystickResetAgentDownRepathRate, v.bad);
    v.DownRepath = NonNegative(g.AgentDownRepathRate, v.bad);
    v.ResetRepath = NonNegative(g.ResetAgentDownRepathRate, v.bad);
    v.TargetMax = NonNegative(g.TargetEnemyMaxDistance, v.bad);
    v.TargetMaxManual = NonNegative(g.TargetEnemyMaxDistanceManualPlay, v.bad);
    v.StartDelay = NonNegative(g.StartMoveInputDownDelay, v.bad);
    v.WaitTime = NonNegative(g.MoveInputDownWaitTime, v.bad);
    v.Radius = NonNegative(g.JoystickRadius, v.bad);
    return v;
}

Hero* PlayerHero()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

// Accepts a null hero and a behaviour without an agent, so the held-input routines can call it
// after the hero has gone.
void SetRepathRate(Hero* hero, float rate)
{
    UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (behavior != nullptr && behavior->Agent) behavior->Agent->repathRate = rate;
}

bool OnScreen(glm::vec2 p)
{
    // The edges count as on screen: at 1920 by 1080, (1920, 1080) passes and (1921, 10) does not.
    // The finite tests keep a broken position from becoming a ray.
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0.0f && p.y >= 0.0f
        && p.x <= static_cast<float>(engine::Screen::width()) && p.y <= static_cast<float>(engine::Screen::height());
}

// Ray A (walkable ground and units) or ray B (ground only) from the main
// camera through a screen position; no camera or a position off the screen
// hits nothing.
bool PointerRay(glm::vec2 screen, bool groundOnly, engine::RaycastHit& hit)
{
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || !OnScreen(screen)) return false;
    const int mask = groundOnly ? engine::LayerMask::GetMask({"Walkable"}) : engine::LayerMask::GetMask({"Walkable", "Unit"});
    // Collide makes trigger colliders count as hits too, whatever the global physics setting says.
    return engine::Physics::Raycast(camera->ScreenPointToRay(screen), hit, kPointerRayLength, mask,
        engine::QueryTriggerInteraction::Collide);
}

bool HitsHero(const engine::RaycastHit& hit, const Hero* hero)
{
    if (hit.collider == nullptr || hero == nullptr) return false;
    // Looks up through the parents, so a collider on a child object of the hero still counts as
    // the hero.
    const Unit* unit = hit.collider->gameObject()->GetComponentInParent<Unit>();
    return unit == hero;
}

// The first alive enemy of the hero within `limit` of `point`.
Unit* EnemyNear(const Hero& hero, const glm::vec3& point, float limit)
{
    const TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr) return nullptr;
    for (Unit* enemy : teams->GetEnemiesWithinRangeOrdered(&hero, point, limit)) {
        if (enemy != nullptr && enemy->IsAlive()) {
            // The first living entry decides. If its position lies beyond the limit the answer is
            // null, and later entries are not tried.
            return glm::distance(enemy->transform()->position(), point) <= limit ? enemy : nullptr;
        }
    }
    return nullptr;
}

// A size the flat headless layout can take as the rectangle's size; a
// stretched one (a part below 0 insets the parent) keeps the template's.
bool PlainSize(glm::vec2 size)
{
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
}

// True only while combat runs on a loaded map whose mode lets the player steer; SquadDimension and
// Arena do not.
bool MovementStage()
{
    const LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || !levels->CombatStarted || !levels->CurrentMap) return false;
    const GameMode mode = levels->CurrentMap->GameMode;
    return mode != GameMode::SquadDimension && mode != GameMode::Arena;
}

}  // namespace

void GameMenu::Update()
{
    if (engine::Input::GetMouseButtonDown(0)) {
        // Recorded at the press and kept until the next one, so a release is judged by where the
        // press began. It has to precede UpdateMovementInput, which reads it in the same frame.
        _pressOverUI = PressOverControl(engine::Input::pressPosition());
    }
    // The stick is polled here, and only a changed value is passed on. A press that leaves it at
    // rest equals the zero set by OnJoystickDown and so does not count as a drag.
    if (MoveJoystick && MoveJoystick->isPressed() && MoveJoystick->value() != _lastJoystickValue) {
        _lastJoystickValue = MoveJoystick->value();
        OnJoystickOnSet(_lastJoystickValue);
    }
    UpdateMovementInput();
}

bool GameMenu::PressOverControl(glm::vec2 position) const
{
    for (const engine::ui::RaycastResult& hit : engine::ui::EventSystem::RaycastAll(position)) {
        const engine::GameObject* object = hit.gameObject;
        // Hits on other layers are passed over, so a world object under the pointer does not turn
        // the press into a UI press.
        if (object->layer() != engine::ui::kUILayer) continue;
        // The movement joystick and its zone steer the hero themselves.
        if ((JoystickZone && object == JoystickZone.get()) || (Joystick && object == Joystick.get())) continue;
        return true;
    }
    return false;
}

void GameMenu::UpdateMovementInput()
{
    if (MovementStage()) {
        if (UseJoystick()) {
            JoystickHandling();
        } else {
            TapHandling();
        }
    } else if (engine::Input::GetMouseButtonUp(0)) {
        StopMoveInputUpdater(false);
    }
}

// Ends whichever held-input routine is running. JoystickHandling calls it each frame while the
// stick is idle, so the case with nothing running returns early, without touching the hero or his
// repath rate.
void GameMenu::StopMoveInputUpdater(bool fromJoystick)
{
    if (!_inputDownCoroutine.running()) {
        _inputDownCoroutine = {};
        return;
    }
    if (GameManager* game = GameManager::Instance()) game->StopCoroutine(_inputDownCoroutine);
    _inputDownCoroutine = {};
    Hero* hero = PlayerHero();
    // A stopped routine does not reach the reset after its own loop, so the rate has to be set
    // back here.
    SetRepathRate(hero, ReadMoveValues().ResetRepath);
    // Letting go of the stick halts the hero, but after a tap he should go on to the tapped point,
    // so TapHandling passes false.
    if (fromJoystick && !InputDisabled && hero != nullptr) {
        if (UnitBehavior* behavior = hero->Behavior()) behavior->StopMovement();
    }
}

void GameMenu::OnJoystickDown()
{
    if (PlayerHero() == nullptr) return;
    JoystickDidUpdate = false;
    JoystickMoving = true;
    // Three states: empty means no step has decided yet, false that the stick stayed in the dead
    // zone, true that it moved the hero.
    DidMoveWithJoystick.reset();
    _lastJoystickValue = glm::vec2(0.0f);
}

// Only notes that the stick has moved during this press, which JoystickHandling requires before it
// starts the routine. JoystickStep reads the current value itself.
void GameMenu::OnJoystickOnSet(glm::vec2 value)
{
    (void)value;
    if (PlayerHero() == nullptr || !JoystickMoving) return;
    JoystickDidUpdate = true;
}

void GameMenu::OnJoystickUp()
{
    Hero* hero = PlayerHero();
    if (hero == nullptr) return;
    // The routine is not stopped here; JoystickHandling sees the cleared flag and stops it in its
    // next run.
    JoystickMoving = false;
    if (UnitBehavior* behavior = hero->Behavior()) behavior->DefaultAttackAllowSingleFire = false;
}

void GameMenu::JoystickHandling()
{
    Hero* hero = PlayerHero();
    if (!JoystickMoving) {
        StopMoveInputUpdater(true);
    } else if (JoystickDidUpdate && hero != nullptr && !hero->AutoCast() && !HeldInputRunning()) {
        if (GameManager* game = GameManager::Instance()) {
            _inputDownCoroutine = game->StartCoroutine(JoystickHeldInput(engine::Ref<GameMenu>(this)));
        }
    }
    // A drag that moved the hero must not also be taken as a targeting tap when it is released.
    if (DidMoveWithJoystick == true) return;
    const GameManagerData::GameGroup& g = LiveGameGroup();
    const bool targeting = g.JoystickTapTargetingEnabled || (hero != nullptr && hero->AutoMove() && g.JoystickTapTargetingEnabledAutoMode);
    engine::RaycastHit hit;
    if (hero != nullptr && targeting && engine::Input::GetMouseButtonUp(0) && !_pressOverUI
        && PointerRay(engine::Input::mousePosition(), false, hit)) {
        // The last argument is false because here the stick does the walking: a tap on empty
        // ground does nothing, while one near an enemy still targets it.
        TapTarget(hit.point, hero->AutoCast(), false);
    }
    DidMoveWithJoystick.reset();
}

// Turns a tapped point into a target, a move or both. In auto mode it only picks a target and
// searches a path to it. In manual play, with a limit of 5, an enemy 3 units from the point is
// targeted and the hero sent to the point; with none in range he moves only if the caller allows
// it and input is enabled.
void GameMenu::TapTarget(const glm::vec3& point, bool autoMode, bool move)
{
    Hero* hero = PlayerHero();
    UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (behavior == nullptr) return;
    const MoveValues values = ReadMoveValues();
    if (autoMode) {
        if (Unit* enemy = EnemyNear(*hero, point, values.TargetMax)) {
            behavior->SetTarget(enemy);
            behavior->AgentSearchPath();
        }
        return;
    }
    if (Unit* enemy = EnemyNear(*hero, point, values.TargetMaxManual)) {
        // A tap near an enemy moves toward it even while input is disabled.
        behavior->Move(point, false, true);
        behavior->SetTarget(enemy);
    } else if (move && !InputDisabled) {
        behavior->Move(point, false, true);
    }
}

void GameMenu::TapHandling()
{
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool up = engine::Input::GetMouseButtonUp(0);
    if (!down && !up) return;
    // Stopping comes before the UI tests so that a finger lifted over a button still ends the held
    // movement, and before TapTarget so that the tap gives the last destination.
    if (up) StopMoveInputUpdater(false);
    const glm::vec2 position = engine::Input::mousePosition();
    // Both ends matter: a press that began on a control and a pointer now over one are each
    // ignored.
    if (_pressOverUI || engine::ui::EventSystem::IsPointerOverUI(position)) return;
    Hero* hero = PlayerHero();
    if (hero == nullptr) return;
    // A press and its release between two frames is a tap: no held input.
    if (down && !up && engine::Input::GetMouseButton(0) && !hero->AutoCast() && !HeldInputRunning()) {
        if (GameManager* game = GameManager::Instance()) {
            _inputDownCoroutine = game->StartCoroutine(TapHeldInput(engine::Ref<GameMenu>(this)));
        }
    }
    if (!up) return;
    engine::RaycastHit hit;
    if (!PointerRay(position, false, hit)) return;
    glm::vec3 point = hit.point;
    // A tap on the hero means the ground behind him, so the ray is cast again without units. If
    // that misses, the point on his own collider is kept.
    if (HitsHero(hit, hero)) {
        engine::RaycastHit ground;
        if (PointerRay(position, true, ground)) point = ground.point;
    }
    TapTarget(point, hero->AutoCast(), true);
}

void GameMenu::JoystickStep()
{
    Hero* hero = PlayerHero();
    UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (behavior == nullptr || !MoveJoystick) return;
    const MoveValues values = ReadMoveValues();
    // The dead zones and minimum are compared with the scaled length, not the raw stick: with
    // MaxMove 4, a stick at 0.5 gives d = 2.
    const glm::vec2 v = MoveJoystick->value() * values.MaxMove;
    const float d = glm::length(v);
    // The larger of the two dead zones is the one that decides.
    if (d <= values.DeadZone || d <= values.MovementDeadZone) {
        // Written only while empty, so passing back through the centre does not erase a true from
        // earlier in the same drag.
        if (!DidMoveWithJoystick) DidMoveWithJoystick = false;
        behavior->StopMovement();
        return;
    }
    // Returns without StopMovement, unlike the dead zone, so this step gives no order at all.
    if (PlayerCastBlockMovement) return;
    const UnitAbility* queued = hero->QueuedAbility.get();
    // Holds steering back only for a skill that could be cast now: nothing is active, it is not
    // the default weapon, it is off cooldown and there is energy for it.
    if (!hero->CurrentActiveAbility && queued != nullptr && !queued->IsDefaultWeaponAbility() && !queued->IsOnCooldown()
        && queued->HasEnoughEnergy()) {
        return;  // the queued skill goes first
    }
    Map::CameraDirection rotation = Map::CameraDirection::Up;
    if (const LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels->CurrentMap) {
        rotation = levels->CurrentMap->CameraRotation;
    }
    glm::vec2 offset = MoveOffset(v, static_cast<std::int32_t>(rotation));
    // A short push is stretched to the minimum in the same direction: (0.3, 0.4) has length 0.5,
    // and with MinMove 1 it becomes (0.6, 0.8). The tiny-length test avoids a division by zero.
    if (d < values.MinMove) {
        const float length = glm::length(offset);
        offset = length <= 0.00001f ? glm::vec2(0.0f) : offset / length * values.MinMove;
    }
    const glm::vec3 from = hero->LastTransformPosition;
    // The stick's second axis maps to world z; height stays the hero's own.
    glm::vec3 target(from.x + offset.x, from.y, from.z + offset.y);
    const float length = glm::length(offset);
    if (length > 0.0f) {
        // The sweep starts at twice the hero's height plus the offset term.
        const glm::vec3 origin(from.x, 2.0f * from.y + values.OffsetUp, from.z);
        engine::RaycastHit hit;
        // Sweeps from above the hero along the move, so the destination is pulled back to the
        // first thing met. The direction is divided by length, hence the check for a length above
        // 0.
        if (engine::Physics::SphereCast(origin, values.SphereRadius, glm::vec3(offset.x, 0.0f, offset.y) / length, hit,
                length, engine::LayerMask::GetMask({"Obstacle", "Walkable"}), engine::QueryTriggerInteraction::Collide)) {
            target = glm::vec3(hit.point.x, from.y, hit.point.z);
        }
    }
    // With input disabled the flag is not set either, so this step does not block tap targeting.
    if (!InputDisabled) {
        behavior->Move(target, true, true);
        DidMoveWithJoystick = true;
    }
}

// Turns stick axes into world axes by quarter turns, which keep the length. A push right, (1, 0),
// becomes (-1, 0) for Down, (0, -1) for Left and (0, 1) for Right; Up and any unlisted value leave
// it as it is.
glm::vec2 GameMenu::MoveOffset(glm::vec2 v, std::int32_t cameraRotation)
{
    switch (static_cast<Map::CameraDirection>(cameraRotation)) {
    case Map::CameraDirection::Down: return {-v.x, -v.y};
    case Map::CameraDirection::Left: return {v.y, -v.x};
    case Map::CameraDirection::Right: return {-v.y, v.x};
    case Map::CameraDirection::Up: break;
    }
    return v;
}

engine::Routine GameMenu::JoystickHeldInput(engine::Ref<GameMenu> screen)
{
    SetRepathRate(PlayerHero(), ReadMoveValues().JoystickDownRepath);
    // The screen and hero can vanish between frames, so both are looked at again on every pass
    // instead of being held across the yield.
    while (screen && PlayerHero() != nullptr && !PlayerHero()->AutoCast()) {
        screen->JoystickStep();
        co_yield nullptr;
    }
    // Reached when the loop ends by itself, for example when auto cast is switched on;
    // StopMoveInputUpdater sets the rate for a routine it stops.
    SetRepathRate(PlayerHero(), ReadMoveValues().JoystickResetRepath);
}

engine::Routine GameMenu::TapHeldInput(engine::Ref<GameMenu> screen)
{
    // The delay separates a hold from a tap: a release within it stops the routine through
    // TapHandling before any held move is given.
    co_yield engine::WaitForSeconds(ReadMoveValues().StartDelay);
    SetRepathRate(PlayerHero(), ReadMoveValues().DownRepath);
    while (screen && PlayerHero() != nullptr && !PlayerHero()->AutoCast()) {
        Hero* hero = PlayerHero();
        UnitBehavior* behavior = hero->Behavior();
        engine::RaycastHit hit;
        const glm::vec2 position = engine::Input::mousePosition();
        // While held, the pointer only leads the hero to new points and never picks an enemy;
        // targeting waits for the release. Holding the default attack pauses this without ending
        // the routine.
        if (!screen->IsHoldingDefaultAttack && behavior != nullptr && PointerRay(position, false, hit)) {
            if (!HitsHero(hit, hero)) {
                if (!screen->InputDisabled) behavior->Move(hit.point, false, true);
            } else if (!screen->InputDisabled) {
                engine::RaycastHit ground;
                if (PointerRay(position, true, ground)) behavior->Move(ground.point, false, true);
            }
        }
        // Sets how often the destination follows the finger: a wait of 0.2 gives about five moves
        // a second.
        co_yield engine::WaitForSeconds(ReadMoveValues().WaitTime);
    }
    SetRepathRate(PlayerHero(), ReadMoveValues().ResetRepath);
}

void GameMenu::SetHandleHitTest(bool on)
{
    // The stick's handle; its background always takes presses.
    if (engine::GameObject* handle = FindObjectAt("MainGamePanel/Joystick/Handle")) {
        if (auto* image = handle->GetComponent<engine::ui::Image>()) image->raycastTarget = on;
    }
}

// Applies new design data to the joystick and its zone. BindInput calls it for GameManagerData
// records.
void GameMenu::GameDataUpdate()
{
    const MoveValues values = ReadMoveValues();
    // The warning belongs here because ReadMoveValues also runs during every joystick step, where
    // it would flood the log.
    if (values.bad > 0) {
        engine::Debug::LogWarning(fmt::format(
            "GameMenu: {} joystick or tap value(s) of the design data are negative or not finite; read as 0", values.bad));
    }
    const GameManagerData::GameGroup& g = LiveGameGroup();
    const LevelManager* levels = LevelManager::Instance();
    const bool squad = levels != nullptr && levels->CurrentMap && levels->CurrentMap->GameMode == GameMode::SquadDimension;
    const bool joystick = !squad && UseJoystick();
    if (Joystick) Joystick->SetActive(joystick);
    if (JoystickZone) JoystickZone->SetActive(joystick && g.JoystickZoneEnabled);
    SetHandleHitTest(g.JoystickRaycastCheck);
    if (Joystick) {
        if (auto* rect = Joystick->GetComponent<engine::ui::RectTransform>()) {
            rect->anchoredPosition = g.JoystickAnchorPosition;
            // The position is taken as given, but a size must be positive in both parts: (200, 0)
            // leaves the current size alone.
            if (PlainSize(g.JoystickSizeDelta)) rect->sizeDelta = g.JoystickSizeDelta;
        }
    }
    if (JoystickZone) {
        if (auto* rect = JoystickZone->GetComponent<engine::ui::RectTransform>()) {
            rect->anchoredPosition = g.JoystickZoneAnchorPosition;
            if (PlainSize(g.JoystickZoneSizeDelta)) rect->sizeDelta = g.JoystickZoneSizeDelta;
        }
    }
    // A radius of 0, including a bad one read as 0, keeps the handle range already set.
    if (MoveJoystick && values.Radius > 0.0f) MoveJoystick->handleRange = values.Radius;
}

void GameMenu::SettingsOnManualMoveModeChangedEvent(ManualMoveMode mode)
{
    const GameManagerData::GameGroup& g = LiveGameGroup();
    // Decides from the mode passed in by the event.
    const bool joystick = g.JoystickEnabled && mode == ManualMoveMode::Joystick;
    if (Joystick) Joystick->SetActive(joystick);
    if (JoystickZone) JoystickZone->SetActive(joystick && g.JoystickZoneEnabled);
    SetHandleHitTest(g.JoystickRaycastCheck);
    // The fade flag gates the whole block; returning to rest needs the second flag as well, and
    // happens before the stick is shown and hidden.
    if (g.JoystickResetOnPointerUpFade && MoveJoystickZone) {
        if (g.JoystickResetOnPointerUp) MoveJoystickZone->ReturnToRest();
        MoveJoystickZone->ShowJoystick();
        MoveJoystickZone->HideJoystick();
    }
    // The behaviour keeps its own copy of the mode, so it must be told too, or the hero and the
    // screen would disagree.
    if (Hero* hero = _hero.get()) {
        if (UnitBehavior* behavior = hero->Behavior()) behavior->CurrentManualMoveMode = mode;
    }
}

}  // namespace Valdrenn
