// Small helpers the upgrade and crafting screens share: finding widgets
// under a screen by path, showing, enabling and labelling them when they
// exist (a missing widget is skipped), and the one-shot screen sounds.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/UIManager.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Valdrenn::screenparts {

// Finds the child at `path` and takes its component T. A null root, an unknown path and a missing
// component all end in an empty Ref, so callers need a check only where they use the part.
template <class T>
engine::Ref<T> Part(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root == nullptr ? nullptr : root->Find(path);
    return engine::Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

inline engine::Ref<engine::GameObject> ObjectAt(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root == nullptr ? nullptr : root->Find(path);
    return engine::Ref<engine::GameObject>(at == nullptr ? nullptr : at->gameObject());
}

// Calls SetActive only when the state differs, so redrawing a screen does not switch objects that
// are already right. It compares the object's own flag, so a hidden parent does not affect the
// result.
inline void SetShown(engine::GameObject* object, bool shown)
{
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

// A GameObject is switched directly, while a component has no active state here and goes through
// its owning object, hiding everything on it.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown)
{
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        SetShown(part.get(), shown);
    } else if (T* live = part.get()) {
        SetShown(live->gameObject(), shown);
    }
}

// For a label inside a group: hiding the parent hides the label's siblings as well.
template <class T>
void SetParentShown(const engine::Ref<T>& part, bool shown)
{
    if (T* live = part.get()) {
        if (engine::Transform* parent = live->transform()->parent()) SetShown(parent->gameObject(), shown);
    }
}

inline void Interactable(const engine::Ref<engine::ui::Button>& button, bool value)
{
    if (engine::ui::Button* live = button.get()) live->SetInteractable(value);
}

inline void Text(const engine::Ref<engine::ui::TextLabel>& label, std::string text)
{
    if (engine::ui::TextLabel* live = label.get()) live->SetText(std::move(text));
}

inline void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip)
{
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && clip) music->PlayOneShot(clip.get(), 1.0f);
}

inline void ButtonSound()
{
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
}

// Takes the first child until none is left. The loop relies on DestroyImmediate lowering
// childCount at once; a deferred destroy would make it run forever.
inline void DestroyChildren(engine::Transform* parent)
{
    if (parent == nullptr) return;
    while (parent->childCount() > 0) engine::Object::DestroyImmediate(parent->GetChild(0)->gameObject());
}

}  // namespace Valdrenn::screenparts
