// The upgrade screen's 3D scene (loaded once, filled while open, cleared
// while closed) and the star attempt's animation.
#include "screens/hero/ui/HeroAwakenUI.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/VelkoMapExporter.h"
#include "framework/CoroutineExtensions.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "app/records/AnimationCurve.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "platform/media/Feedback.h"
#include "platform/media/FeedbackSequence.h"
#include "combat/hero/Hero.h"
#include "screens/hero/ui/HeroUpgradeMapVisual.h"
#include "ui/audio/MusicManager.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Looks up one labelled entry of the FeedbackSequence that sits on the same object as the player.
// A missing player, sequence or label gives 0, so AnimateAttempt waits zero seconds for a motion
// that isn't there instead of failing.
float AwakenEntryDuration(engine::FeedbackPlayer* player, const char* label)
{
    engine::FeedbackSequence* sequence = player != nullptr ? player->GetComponent<engine::FeedbackSequence>() : nullptr;
    engine::FeedbackEntry* entry = sequence != nullptr ? sequence->Find(label) : nullptr;
    return entry != nullptr ? entry->duration : 0.0f;
}

// Used for a scene that no screen will keep: a second copy, or one whose screen is gone. The
// addressables release comes first, while the object still exists to be named to the manager, and
// then the object itself is destroyed.
void ReleaseAwakenScene(engine::GameObject* scene)
{
    AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, scene);
    engine::Object::Destroy(scene);
}

}  // namespace

HeroUpgradeMapVisual* HeroAwakenUI::Visual() const { return _heroUpgradeMapVisual.get(); }
VelkoMapExporter* HeroAwakenUI::MapExporter() const { return _mapExporter.get(); }
engine::GameObject* HeroAwakenUI::SceneInstance() const { return _sceneInstance.get(); }

void HeroAwakenUI::UpdateVisualAsset()
{
    // Three states lead to three outcomes. Without an exporter the scene still has to be
    // requested, with an exporter and a closed screen it is emptied, and with an open screen it is
    // filled by a coroutine. Show, Hide and VisualArrived all call this and rely on it to pick the
    // right one.
    if (!_mapExporter) {
        // The catalog's initialisation hook runs once for every stage that
        // has completed or completes later: the scene is asked for once.
        if (_hasSubscribed || !VisualAssetReference) return;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets == nullptr) return;
        // Set only after the manager was found, so a call made too early leaves the flag clear and
        // the next Show or Hide can try again.
        _hasSubscribed = true;
        const Ref<HeroAwakenUI> self(this);
        assets->OnInitialized([self](bool) {
            HeroAwakenUI* screen = self.get();
            AddressablesManager* manager = AddressablesManager::Instance();
            if (screen == nullptr || manager == nullptr || screen->_sceneRequested) return;
            screen->_sceneRequested = true;
            manager->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy, screen->VisualAssetReference, nullptr,
                [self](engine::GameObject* scene) {
                    // The load can finish after the screen was destroyed. Nobody would own the
                    // instance then, so it is released here rather than left in the world.
                    if (HeroAwakenUI* arrived = self.get()) {
                        arrived->VisualArrived(scene);
                    } else if (scene != nullptr) {
                        ReleaseAwakenScene(scene);
                    }
                });
        });
        return;
    }
    if (!IsOpen()) {
        _mapExporter->ClearVisuals();
        if (HeroUpgradeMapVisual* visual = Visual()) visual->ClearVisuals();
        return;
    }
    StartOnGameManager(FillScene(Ref<HeroAwakenUI>(this)), this);
}

// Takes ownership of the loaded scene, places it under VisualTransform and connects its two
// components to this screen. A null scene means the load gave nothing, and the screen goes on
// without a 3D view, which is why the other methods test Visual() first.
void HeroAwakenUI::VisualArrived(engine::GameObject* scene)
{
    if (scene == nullptr) return;
    if (_sceneInstance) {
        VelkoCore::Logger::Game().LogWarning("The hero upgrade screen's scene arrived a second time; the copy is released.");
        ReleaseAwakenScene(scene);
        return;
    }
    _sceneInstance = Ref<engine::GameObject>(scene);
    if (VisualTransform) scene->transform()->SetParent(VisualTransform.get(), false);
    // The local pose is reset after parenting so that the scene sits exactly on VisualTransform.
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
    scene->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    scene->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _mapExporter = Ref<VelkoMapExporter>(scene->GetComponent<VelkoMapExporter>());
    _heroUpgradeMapVisual = Ref<HeroUpgradeMapVisual>(scene->GetComponent<HeroUpgradeMapVisual>());
    if (HeroUpgradeMapVisual* visual = Visual()) {
        const Ref<HeroAwakenUI> self(this);
        // The visual pulls the selection through this callback instead of being handed a copy, so
        // it reads the skin and colour chosen at the time of the call. It is set before Initialize
        // and UpdateVisualAsset so that both can already use it. Once the screen is gone it
        // returns a default selection.
        visual->Selection = [self] {
            HeroUpgradeMapVisual::HeroSelection selection;
            if (const HeroAwakenUI* screen = self.get()) {
                selection.Skin = screen->SelectedSkin;
                selection.Attribute = screen->SelectedAttribute;
            }
            return selection;
        };
        visual->Initialize();
        visual->UpdateVisualAsset();
        visual->ShowStaticParticle(true);
    }
    // Now that the exporter exists, this second pass takes the fill or clear branch. If the player
    // closed the screen while the scene was loading, it is cleared, not filled.
    if (_mapExporter) UpdateVisualAsset();
}

// Static with its own Ref, because the routine runs on the game manager and can outlive the
// screen. It is tested again after the yield, since the screen may be destroyed while the map data
// loads.
engine::Routine HeroAwakenUI::FillScene(Ref<HeroAwakenUI> self)
{
    if (!self || !self->_mapExporter) co_return;
    engine::Routine place = self->_mapExporter->LoadMapDataAddressables(std::nullopt, true);
    co_yield std::move(place);
    if (!self) co_return;
    // Runs after the map load has finished, so the visual is updated against the map that is now
    // in place.
    if (HeroUpgradeMapVisual* visual = self->Visual()) visual->UpdateVisualAsset();
}

void HeroAwakenUI::RefreshSceneParticles()
{
    if (HeroUpgradeMapVisual* visual = Visual()) visual->ShowStaticParticle(true);
}

void HeroAwakenUI::ShowSceneSuccess(UnitAttributeType attribute)
{
    if (HeroUpgradeMapVisual* visual = Visual()) visual->ShowSuccessParticle(true, attribute);
}

// Plays a result that PayAndRoll has already rolled and, on success, saved; nothing here changes
// the outcome. The order is electricity and sound, progress bar, result label, then the closing
// motion. The screen can vanish during any wait, so self is tested after each yield before it is
// used again.
engine::Routine HeroAwakenUI::AnimateAttempt(Ref<HeroAwakenUI> self, bool success)
{
    if (!self) co_return;
    if (self->SuccessText) self->SuccessText->gameObject()->SetActive(false);
    if (self->FailText) self->FailText->gameObject()->SetActive(false);
    // Shared with the audio callback, which may run after this routine has ended. Plain locals
    // would be dangling by then.
    auto electricSource = std::make_shared<Ref<engine::AudioSource>>();
    auto started = std::make_shared<bool>(false);
    if (HeroUpgradeMapVisual* visual = self->Visual()) {
        visual->ShowElectricity(true);
        if (MusicManager* music = MusicManager::Instance()) {
            music->PlayAudio(visual->ElectricAudio, 0.0f, nullptr, [electricSource, started](engine::AudioSource* source) {
                *started = true;
                if (source == nullptr) return;
                *electricSource = Ref<engine::AudioSource>(source);
                source->SetVolume(1.0f);
            });
        }
    }
    // Caps the wait for the sound at 0.5 seconds. With no visual or no music manager the callback
    // is never registered, and this limit alone lets the animation go on.
    const float soundWaitEnd = engine::Time::time() + 0.5f;
    engine::WaitUntil soundStarted([started, soundWaitEnd] { return *started || engine::Time::time() >= soundWaitEnd; });
    co_yield soundStarted;
    if (!self) co_return;

    if (self->TryUpgradeProgressBar) self->TryUpgradeProgressBar->SetFillAmount(0.0f);
    std::shared_ptr<AnimationCurve> curve;
    float duration = 0.0f;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<ShopUIData> shop = manager->ShopUI()) {
            // Success and failure draw from separate curve tables, so the bar's movement suits the
            // result. An empty or missing table leaves curve null: the bar then stays at 0 for the
            // configured duration.
            auto* table = success ? shop->SkinTryUpgradeSuccessCurve.get() : shop->SkinTryUpgradeFailCurve.get();
            if (table != nullptr && !table->Items.empty()) {
                curve = VelkoCore::RandomizerExtensions::RandomItem(ChanceSource(), table);
            }
            duration = shop->SkinTryUpgradeCurveDuration;
        }
    }
    self->OpenExperienceRoot(true);
    co_yield engine::WaitForSeconds(AwakenEntryDuration(self->AddExperienceFeedbacks.get(), PositionTo));
    if (!self) co_return;

    // Curve time is normalised by the duration: with 2 seconds and 0.5 second frames the curve is
    // read at 0, 0.25, 0.5 and 0.75. A duration of 0 skips the loop, so the division never sees a
    // zero.
    for (float t = 0.0f; t < duration;) {
        if (self->TryUpgradeProgressBar && curve) self->TryUpgradeProgressBar->SetFillAmount(curve->Evaluate(t / duration));
        co_yield engine::WaitForNextFrame{};
        if (!self) co_return;
        t += engine::Time::deltaTime();
    }

    eui::TextLabel* label = success ? self->SuccessText.get() : self->FailText.get();
    if (HeroUpgradeMapVisual* visual = self->Visual()) {
        if (MusicManager* music = MusicManager::Instance()) music->PlayAudio(success ? visual->SucceedAudio : visual->FailAudio);
    }
    if (label != nullptr) {
        label->gameObject()->SetActive(true);
        // A short pop: the label grows to 1.15 times its size in 0.15 seconds and returns to
        // normal in another 0.15. Each routine is awaited, so the two scalings don't overlap.
        engine::Routine grow = VelkoCore::CoroutineExtensions::Scale(label->transform(), glm::vec3(1.15f), 0.15f);
        co_yield std::move(grow);
        if (!self) co_return;
        engine::Routine shrink = VelkoCore::CoroutineExtensions::Scale(label->transform(), glm::vec3(1.0f), 0.15f);
        co_yield std::move(shrink);
        if (!self) co_return;
    }

    if (HeroUpgradeMapVisual* visual = self->Visual()) {
        visual->ShowElectricity(false);
        visual->ShowSuccessParticle(true, self->SelectedAttribute);
    }
    self->OpenExperienceRoot(false);
    // The closing motion needs its full length before the object is switched off below, or it
    // would be cut short.
    co_yield engine::WaitForSeconds(AwakenEntryDuration(self->AddExperienceFeedbacks.get(), PositionBack));
    if (!self) co_return;

    if (engine::FeedbackPlayer* experience = self->AddExperienceFeedbacks.get()) experience->gameObject()->SetActive(false);
    // A failed attempt left the skin's record unchanged, so the controls need rebuilding only
    // after a success.
    if (success) self->Refresh();
    if (engine::AudioSource* source = electricSource->get(); source != nullptr && source->isPlaying()) source->Stop();
}

}  // namespace Valdrenn
