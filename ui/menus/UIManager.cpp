/*
 * Loads the menu templates in the background, then creates a live copy of a template the first
 * time its type is asked for. Initialize waits for the addressables and starts LoadMenus, which
 * repeats itself after a failed pass and ends in FinishLoadPass; until then GetMenu has no
 * templates to copy from. The live copies, keyed by exact type, are what closing, saving, resizing
 * and logout walk over. The request overlay is kept apart from the menus and is driven by a count
 * of running requests.
 */
#include "ui/menus/UIManager.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "framework/CoroutineExtensions.h"
#include "framework/Logger.h"
#include "online/ui/MainMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/media/Audio.h"
#include "ui/menus/GameIdleMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIRequestLoadingOverlay.h"
#include "ui/menus/UserReportMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Valdrenn {

using engine::Ref;

namespace {

std::vector<const std::type_info*>& MenuTypes()
{
    // A function-local static is built on the first call, so types can be registered during static
    // initialisation, whatever the order of the source files.
    static std::vector<const std::type_info*> types;
    return types;
}

std::string ShortName(const std::string& fullName)
{
    // For "Valdrenn::MainMenu" the last "::" is at index 8, so the result starts at index 10:
    // "MainMenu".
    const auto at = fullName.rfind("::");
    return at == std::string::npos ? fullName : fullName.substr(at + 2);
}

// What one loading pass shares with its load callbacks.
struct LoadPass {
    // Set by the first load that fails. LoadOne then starts no more loads, and LoadMenus throws
    // away the whole pass, the successful loads included.
    bool error = false;
    // Slot i belongs to reference i, in both vectors. A load that failed or was skipped leaves its
    // slots null.
    std::vector<Ref<engine::GameObject>> loaded;
    std::vector<Ref<UIMenu>> menus;
};

// Routines and waits are built in plain functions: g++ 12 mishandles
// temporaries with destructors inside coroutine bodies.
engine::Routine LoadOne(std::shared_ptr<LoadPass> pass, engine::AssetReferenceGameObjectPtr reference, int index)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (pass->error || assets == nullptr) {
        return engine::Routines::Nothing();
    }
    return assets->LoadAssetCoroutine<engine::GameObject>(AddressableGroupType::ReleaseOnDestroy, reference,
        [pass, index](engine::GameObject* loaded) {
            const auto slot = static_cast<std::size_t>(index);
            if (loaded == nullptr) {
                pass->error = true;
                return;
            }
            pass->loaded[slot] = Ref<engine::GameObject>(loaded);
            // An asset without a UIMenu does not fail the pass; its menu slot stays null, and the
            // template searches step over it.
            pass->menus[slot] = Ref<UIMenu>(loaded->GetComponent<UIMenu>());
        });
}

engine::Routine LoadAll(std::shared_ptr<LoadPass> pass, std::vector<engine::AssetReferenceGameObjectPtr> references)
{
    // Read before the lambda below moves the vector away. The lambda must own the references,
    // because it is still called after this plain function has returned.
    const int count = static_cast<int>(references.size());
    return VelkoCore::CoroutineExtensions::StartMultiCoroutineConcurrent(GameManager::Instance(), count, count,
        [pass, references = std::move(references)](int index) {
            return LoadOne(pass, references[static_cast<std::size_t>(index)], index);
        });
}

engine::WaitUntil ManagersExist()
{
    // Looks both instances up afresh at each check, so managers created during the wait are
    // noticed.
    return engine::WaitUntil([] { return GameManager::Instance() != nullptr && AddressablesManager::Instance() != nullptr; });
}

// Gives back every load of the pass. A reference keeps the load started
// through it, a failed one included; released, the next pass loads afresh
// instead of being handed the same failure again.
void DiscardPass(const LoadPass& pass, const std::vector<engine::AssetReferenceGameObjectPtr>& references)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    for (const Ref<engine::GameObject>& loaded : pass.loaded) {
        // Null for loads that failed or never started; those have no object to hand back, and only
        // their reference is released below.
        if (engine::GameObject* object = loaded.get(); object != nullptr && assets != nullptr) {
            assets->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, object);
        }
    }
    for (const engine::AssetReferenceGameObjectPtr& reference : references) {
        if (reference) {
            reference->ReleaseAsset();
        }
    }
}

engine::Routine Reinitialize(AsyncResultDataPtr result)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        return engine::Routines::Nothing();
    }
    return assets->InitializeAddressables(std::move(result));
}

} // namespace

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::RegisterMenuType(const std::type_info& type)
{
    auto& types = MenuTypes();
    // Compares the types by value, not by address, since one type may have several type_info
    // objects when shared libraries are involved. A repeated registration changes nothing.
    if (std::none_of(types.begin(), types.end(), [&type](const std::type_info* known) { return *known == type; })) {
        types.push_back(&type);
    }
}

void UIManager::Initialize()
{
    _buttonAudio = Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        VelkoCore::Logger::Game().LogError("[UIManager] There is no AddressablesManager: the screens are not loaded.");
        return;
    }
    // The callback may run after this manager is destroyed, so it holds a Ref and does nothing
    // when that has become empty.
    assets->OnInitialized([self = Ref<UIManager>(this)](bool) {
        if (UIManager* manager = self.get()) {
            manager->StartLoadPass();
        }
    });
}

void UIManager::Start()
{
    _tooltipController = Ref<engine::ui::TooltipController>(engine::Object::FindObjectOfType<engine::ui::TooltipController>());
}

void UIManager::StartLoadPass()
{
    // The routine runs on the GameManager when there is one, and so is not tied to this component.
    // That is why LoadMenus checks its own Ref before it touches a member after a wait.
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) {
        host = this;
    }
    host->StartCoroutine(LoadMenus());
}

// Runs one load pass. Every failure that can be retried starts a fresh LoadMenus and waits for it,
// so whoever waits for the outer routine also waits for the retries.
engine::Routine UIManager::LoadMenus()
{
    Ref<UIManager> self(this);
    auto pass = std::make_shared<LoadPass>();
    co_yield nullptr;
    if (!self) {
        co_return;
    }
    const int count = static_cast<int>(self->UIMenuAssetReferences.size());
    if (count == 0) {
        VelkoCore::Logger::Game().LogError("[LoadMenus] UIMenuAssetReferences is null, trying again 1 sec");
        co_yield engine::WaitForSeconds(1.0f);
        if (!self) {
            co_return;
        }
        engine::Routine again = self->LoadMenus();
        co_yield std::move(again);
        co_return;
    }
    // These two checks only report; the wait below holds the pass until both managers exist.
    if (GameManager::Instance() == nullptr) {
        VelkoCore::Logger::Game().LogError(fmt::format("[LoadMenus] GameManager is NULL (menus={0})", count));
    }
    if (AddressablesManager::Instance() == nullptr) {
        VelkoCore::Logger::Game().LogError(fmt::format("[LoadMenus] AddressablesManager is NULL (menus={0})", count));
    }
    {
        auto exist = ManagersExist();
        co_yield exist;
    }
    // The tween helper needs no set-up here; the short wait stays so that
    // the pass starts as it always did.
    co_yield engine::WaitForSeconds(0.1f);
    if (!self) {
        co_return;
    }
    // The slots are sized before any load starts, so callbacks can write by index in whatever
    // order the loads finish.
    pass->loaded.assign(static_cast<std::size_t>(count), nullptr);
    pass->menus.assign(static_cast<std::size_t>(count), nullptr);
    pass->error = false;
    engine::Routine loads = LoadAll(pass, self->UIMenuAssetReferences);
    co_yield std::move(loads);
    if (!self) {
        co_return;
    }
    if (pass->error) {
        // Must come before the retry: the references would otherwise hand back the same finished
        // loads, failures included.
        DiscardPass(*pass, self->UIMenuAssetReferences);
        auto result = std::make_shared<AsyncResultData>();
        engine::Routine reinitialize = Reinitialize(result);
        co_yield std::move(reinitialize);
        if (!self) {
            co_return;
        }
        // Only a successful reinitialisation leads to another try, one second later. Otherwise
        // loading ends here: FinishLoadPass is not reached, and _menuLoaded stays false.
        if (result->GetValueOrDefault()) {
            VelkoCore::Logger::Game().LogError("[LoadMenus] Dependency error, retrying...");
            co_yield engine::WaitForSeconds(1.0f);
            if (!self) {
                co_return;
            }
            engine::Routine retry = self->LoadMenus();
            co_yield std::move(retry);
        } else {
            VelkoCore::Logger::Game().LogError("[LoadMenus] Failed to initialize addressables...");
        }
        co_return;
    }
    self->FinishLoadPass(pass->menus);
}

void UIManager::FinishLoadPass(const std::vector<Ref<UIMenu>>& loaded)
{
    // The templates keep the order of the asset references, not the order in which they arrived.
    // Null slots come along, so every search through _uiMenus has to test for them.
    _uiMenus.insert(_uiMenus.end(), loaded.begin(), loaded.end());
    if (MainMenu* title = GetMenu<MainMenu>()) {
        title->Show();
    }
    if (UserReportMenu* report = GetMenu<UserReportMenu>()) {
        report->Show();
    }
    // The idle fader is optional: looked up without the missing-screen error.
    const bool hasIdleFader = std::any_of(_uiMenus.begin(), _uiMenus.end(), [](const Ref<UIMenu>& menu) {
        return menu && typeid(*menu.get()) == typeid(GameIdleMenu);
    });
    if (hasIdleFader) {
        if (GameIdleMenu* idle = GetMenu<GameIdleMenu>()) {
            idle->Show();
        }
    }
    // Set before the queue is served, because the popup is looked up through the manager only once
    // the screens count as loaded.
    _menuLoaded = true;
    // Requests made before the popup existed show now.
    ModalPopupMenu::ServeQueue();
}

UIMenu* UIManager::FindInstantiated(const std::type_info& type) const
{
    const auto it = _uiMenusInstantiated.find(std::type_index(type));
    // A destroyed menu leaves an empty Ref under its type. It reads as null here, so GetMenu makes
    // a new copy and overwrites the entry.
    return it == _uiMenusInstantiated.end() ? nullptr : it->second.get();
}

// Returns the live menu of this type, or creates it from its template. The new menu is inactive
// until something shows it.
UIMenu* UIManager::GetMenu(const std::type_info& type)
{
    if (UIMenu* live = FindInstantiated(type)) {
        return live;
    }
    for (const Ref<UIMenu>& menuTemplate : _uiMenus) {
        UIMenu* candidate = menuTemplate.get();
        // typeid of the object gives its most derived type and must match exactly: asking for a
        // base class does not find a template of a derived one.
        if (candidate != nullptr && typeid(*candidate) == type) {
            return InstantiateMenu(*candidate);
        }
    }
    engine::Debug::LogError(fmt::format("The Menu of type {0} doesn't exists!", VelkoCore::SingletonTypeName(type)));
    return nullptr;
}

// Accepts the full type name or the part after the last "::". Registered types are tried first,
// then the loaded templates. A name that fits no type returns null silently; a known type without
// a template is logged as an error.
UIMenu* UIManager::GetMenuByName(std::string_view menuName)
{
    auto matches = [menuName](const std::type_info& type) {
        const std::string full = VelkoCore::SingletonTypeName(type);
        return full == menuName || ShortName(full) == menuName;
    };
    const std::type_info* found = nullptr;
    for (const std::type_info* type : MenuTypes()) {
        if (matches(*type)) {
            found = type;
            break;
        }
    }
    for (const Ref<UIMenu>& menuTemplate : _uiMenus) {
        if (found == nullptr && menuTemplate && matches(typeid(*menuTemplate.get()))) {
            found = &typeid(*menuTemplate.get());
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    if (UIMenu* live = FindInstantiated(*found)) {
        return live;
    }
    for (const Ref<UIMenu>& menuTemplate : _uiMenus) {
        UIMenu* candidate = menuTemplate.get();
        if (candidate != nullptr && typeid(*candidate) == *found) {
            return InstantiateMenu(*candidate);
        }
    }
    engine::Debug::LogError("The Menu name '" + std::string(menuName) + "' doesn't exists!");
    return nullptr;
}

// Returns a separate list, so a menu created while a caller walks it changes the map but not the
// caller's loop.
std::vector<UIMenu*> UIManager::GetInstantiatedMenus() const
{
    std::vector<UIMenu*> out;
    for (const auto& [type, menu] : _uiMenusInstantiated) {
        if (UIMenu* live = menu.get()) {
            out.push_back(live);
        }
    }
    // Creation order keeps the list stable across runs.
    std::sort(out.begin(), out.end(), [](const UIMenu* a, const UIMenu* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

std::vector<UIMenu*> UIManager::LoadedTemplates() const
{
    std::vector<UIMenu*> out;
    for (const Ref<UIMenu>& menu : _uiMenus) {
        if (UIMenu* live = menu.get()) {
            out.push_back(live);
        }
    }
    return out;
}

UIMenu* UIManager::InstantiateMenu(UIMenu& menuTemplate)
{
    engine::GameObject* copy = engine::Object::Instantiate(*menuTemplate.gameObject(), transform());
    UIMenu* menu = copy == nullptr ? nullptr : copy->GetComponent<UIMenu>();
    if (menu == nullptr) {
        engine::Debug::LogWarning(menuTemplate.gameObject()->name() + " Has no UIMenu");
        return nullptr;
    }
    // Entered before the init calls below: if they ask for this same type, GetMenu finds this copy
    // instead of creating a second one.
    _uiMenusInstantiated[std::type_index(typeid(*menu))] = Ref<UIMenu>(menu);
    const Ref<UIManager> self(this);
    auto click = [self] {
        if (UIManager* manager = self.get()) {
            manager->PlayButtonAudio();
        }
    };
    // Only controls already in the copy get the click sound here; buttons a menu adds later must
    // be connected by whoever adds them.
    for (engine::ui::Button* button : copy->GetComponentsInChildren<engine::ui::Button>(true)) {
        button->onClick.AddListener(click);
    }
    for (engine::ui::Toggle* toggle : copy->GetComponentsInChildren<engine::ui::Toggle>(true)) {
        toggle->onValueChanged.AddListener([click](bool) { click(); });
    }
    // Deactivated before it is set up, so creating a menu does not by itself put it on screen.
    copy->SetActive(false);
    menu->InternalInit();
    menu->AddressablesStart();
    return menu;
}

void UIManager::CloseAll()
{
    for (UIMenu* menu : GetInstantiatedMenus()) {
        if (menu->IsOpen() && !menu->AlwaysOnTop) {
            menu->Hide();
        }
    }
}

void UIManager::SaveStates()
{
    // The list starts over on each call, so pair every call with RestoreStates: a second call in a
    // row would remember only the menus still visible then.
    SavedStates.clear();
    for (UIMenu* menu : GetInstantiatedMenus()) {
        if (menu->isActiveAndEnabled() && !menu->AlwaysOnTop) {
            SavedStates.emplace_back(menu);
        }
    }
    // Hiding waits until the list is complete, so a menu whose hiding affects others cannot change
    // what is remembered.
    for (const Ref<UIMenu>& menu : SavedStates) {
        menu->HideSilent();
    }
}

void UIManager::RestoreStates()
{
    for (const Ref<UIMenu>& menu : SavedStates) {
        // Menus destroyed since SaveStates are skipped. The list is emptied afterwards, so a
        // second restore does nothing.
        if (UIMenu* live = menu.get()) {
            live->ShowSilent();
        }
    }
    SavedStates.clear();
}

void UIManager::Resize()
{
    for (UIMenu* menu : GetInstantiatedMenus()) {
        if (menu->IsOpen()) {
            menu->Rescale();
        }
    }
}

void UIManager::Logout()
{
    if (GameManager* game = GameManager::Instance()) {
        game->TimeSinceLogin().reset();
    }
    // Types that have already had their OnLogout. A template is called only when its type has no
    // live copy, so screens that were never opened can drop their data too, and no type is told
    // through both its copy and its template.
    std::set<std::type_index> reached;
    for (UIMenu* menu : GetInstantiatedMenus()) {
        menu->OnLogout();
        reached.insert(std::type_index(typeid(*menu)));
    }
    for (UIMenu* menuTemplate : LoadedTemplates()) {
        if (reached.insert(std::type_index(typeid(*menuTemplate))).second) {
            menuTemplate->OnLogout();
        }
    }
    // The popup queue is static: requests of the account that left never
    // reach the next one, whether or not the popup screen exists.
    ModalPopupMenu::ClearQueue();
}

engine::AssetReferenceSpritePtr UIManager::GetItemSprite(const std::string& itemName) const
{
    const auto it = ItemSpriteAssetReference.find(itemName);
    return it == ItemSpriteAssetReference.end() ? nullptr : it->second;
}

void UIManager::UpdateGameNotifications()
{
    if (GameNotificationUpdate.listenerCount() > 0) {
        GameNotificationUpdate.Invoke();
    }
}

void UIManager::HideToolTip()
{
    if (engine::ui::TooltipController* controller = _tooltipController.get()) {
        controller->HideTooltip();
    }
}

void UIManager::PlayButtonAudio()
{
    const float now = engine::Time::time();
    // Sounds closer together than 0.1 s are dropped, as when one press fires several controls.
    // After a sound at 5.00 s, a click at 5.05 is silent and does not move the stored time, so one
    // at 5.12 plays.
    if (std::fabs(now - LastTimeButtonClickAudioPlayed) < 0.1f) {
        return;
    }
    LastTimeButtonClickAudioPlayed = now;
    if (engine::AudioSource* source = _buttonAudio.get()) {
        source->Play();
    }
}

void UIManager::InvokeShowMenu(UIMenu* menu)
{
    if (MenuShowEvent.listenerCount() > 0) {
        MenuShowEvent.Invoke(menu);
    }
}

void UIManager::InvokeHideMenu(UIMenu* menu)
{
    // Done first and regardless of listeners, so that a tooltip does not outlive the menu it was
    // shown over.
    HideToolTip();
    if (MenuHideEvent.listenerCount() > 0) {
        MenuHideEvent.Invoke(menu);
    }
}

UIRequestLoadingOverlay* UIManager::RequestOverlayInstance() const
{
    engine::GameObject* object = _requestOverlayInstance.get();
    return object == nullptr ? nullptr : object->GetComponent<UIRequestLoadingOverlay>();
}

void UIManager::ShowRequestOverlay()
{
    if (!_requestOverlayInstance) {
        _requestOverlayInstance = Ref<engine::GameObject>(engine::Object::Instantiate(RequestLoadingOverlayPrefab));
    }
    UIRequestLoadingOverlay* overlay = RequestOverlayInstance();
    // Only the first of several overlapping requests starts the overlay. With two requests the
    // count goes 0, 1, 2, then 1, 0: the overlay starts on the first step and finishes on the
    // last.
    if (_requestOverlayCount == 0 && overlay != nullptr) {
        overlay->OnStartRequest();
    }
    ++_requestOverlayCount;
}

void UIManager::HideRequestOverlay()
{
    // A hide before any overlay exists creates one and puts it straight into its finished state;
    // the count is left alone.
    if (!_requestOverlayInstance) {
        _requestOverlayInstance = Ref<engine::GameObject>(engine::Object::Instantiate(RequestLoadingOverlayPrefab));
        if (UIRequestLoadingOverlay* overlay = RequestOverlayInstance()) {
            overlay->OnRequestFinished();
        }
        return;
    }
    const int before = _requestOverlayCount;
    _requestOverlayCount = std::max(0, _requestOverlayCount - 1);
    // Tests the old count, not the new one: a surplus hide also ends at 0, but from 0, and must
    // not finish the overlay again.
    if (before == 1) {
        if (UIRequestLoadingOverlay* overlay = RequestOverlayInstance()) {
            overlay->OnRequestFinished();
        }
    }
}

engine::ui::Color RarityBorderColorOf(Rarities rarity)
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) return engine::ui::Color::white();
    // Uses find because operator[] would add an entry for a rarity that has no colour; such a
    // rarity gets white, as does a call made without a manager.
    const auto found = manager->RarityBorderColor.find(rarity);
    return found == manager->RarityBorderColor.end() ? engine::ui::Color::white() : found->second;
}

} // namespace Valdrenn
