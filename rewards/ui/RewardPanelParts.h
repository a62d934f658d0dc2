// The small drawing helpers the reward tile's units share
// (RewardPanelEntry.cpp, RewardPanelKinds.cpp). Internal to rewards/.
// Main thread only.
#pragma once

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "app/records/Color.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::RewardPanelParts {

namespace ui = engine::ui;
using engine::Ref;


// Null-tolerant helpers for finding, showing and reading a tile's parts, together with the colour,
// text and count rules its drawing needs. Parts are looked up by path into Refs that may be empty,
// and SetShown and Shown accept such Refs, so a template may lack a part without the callers
// checking. The remaining helpers turn rarities into colours, ranges and names into text, and save
// records into the new marker. They keep no state of their own; what they know of the player or
// the design data is read afresh on each call.
template <class T>
inline Ref<T> FindPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<T>() : Ref<T>(at->gameObject()->GetComponent<T>());
}

inline Ref<engine::GameObject> FindObject(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<engine::GameObject>() : Ref<engine::GameObject>(at->gameObject());
}

// SetActive is called only on a real change, so redrawing a tile with the same state does not
// switch its objects again.
inline void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr && go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

// Being no template, this overload wins for a Ref to a GameObject and switches the object itself;
// the template below switches the object that owns a component.
inline void SetShown(const Ref<engine::GameObject>& part, bool shown)
{
    if (engine::GameObject* go = part.get(); go != nullptr && go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

template <class T>
inline void SetShown(const Ref<T>& part, bool shown)
{
    if (T* component = part.get()) {
        if (component->gameObject()->activeSelf() != shown) {
            component->gameObject()->SetActive(shown);
        }
    }
}

// Reads the object's own flag, so a part can count as shown while a parent is inactive. An absent
// part counts as not shown.
template <class T>
inline bool Shown(const Ref<T>& part)
{
    const T* component = part.get();
    return component != nullptr && component->gameObject()->activeSelf();
}

inline bool Shown(const Ref<engine::GameObject>& part)
{
    const engine::GameObject* go = part.get();
    return go != nullptr && go->activeSelf();
}

inline Color RarityColor(Rarities rarity)
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager()) {
            return record->GetColor(rarity);
        }
    }
    // White stands in while the data manager or its record is missing, so drawing a border never
    // has to wait for the design data.
    return Color::white();
}

inline ui::Color ToUi(const Color& c) { return ui::Color{c.r, c.g, c.b, c.a}; }

inline std::string Range(std::int64_t a, std::int64_t b)
{
    // Equal ends collapse to one count: (3, 3) gives "x3", while (0, 1) gives "0-1".
    return a == b ? engine::StringFormat("x{0}", a) : engine::StringFormat("{0}-{1}", a, b);
}

inline std::string Hex(const Color& c)
{
    auto byte = [](float v) {
        // The finite test comes first because clamp would let a NaN through, and lround has no
        // defined result for it. Values outside 0 to 1 are cut to the ends; 0.5 becomes 127.5,
        // rounds to 128 and prints as 80.
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<unsigned>(std::lround(clamped * 255.0f));
    };
    // Eight hex digits and the closing null.
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buffer;
}

// "MaxEnergy" -> "Max Energy": a space before each capital that follows a
// lower-case letter.
inline std::string SpacedName(const char* name)
{
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
        // The first test keeps p[-1] inside the string. The casts are needed because the character
        // tests are undefined for negative char values. A run of capitals stays together:
        // "XPBoost" is returned unchanged.
        if (p != name && std::isupper(static_cast<unsigned char>(*p)) && std::islower(static_cast<unsigned char>(p[-1]))) {
            out.push_back(' ');
        }
        out.push_back(*p);
    }
    return out;
}

inline bool PulledNever(const std::optional<std::vector<UserSkinData>>& list, std::int32_t id)
{
    if (list) {
        for (const UserSkinData& record : *list) {
            // The first record with the id decides. No list, or no record for the id, counts as
            // never pulled.
            if (record.SkinId == id) return record.SkinAmountPulled == 0;
        }
    }
    return true;
}

inline bool PulledNever(const std::optional<std::vector<UserPetData>>& list, std::int32_t id)
{
    if (list) {
        for (const UserPetData& record : *list) {
            if (record.PetId == id) return record.PetAmountPulled == 0;
        }
    }
    return true;
}

// A blueprint is new while the crafting record holds it with fewer than 2
// copies.
inline bool BlueprintIsNew(std::int32_t internalBlueprintId)
{
    const std::shared_ptr<UserCraftSaveData> craft = UserCraftSaveData::Current();
    if (!craft || !craft->CraftBlueprintList) {
        // Without a crafting record nothing is marked new, and the same goes for an id the list
        // does not hold.
        return false;
    }
    for (const UserCraftSaveData::BlueprintCount& entry : *craft->CraftBlueprintList) {
        if (entry.Key == internalBlueprintId) {
            return entry.Value < 2;
        }
    }
    return false;
}

// The filler count (lower, upper) of a multi-item generator: its count
// range less the S guaranteed items, plus the R chance entries.
inline glm::ivec2 FillerRange(const MultiRandomItemDrop& multi, std::int64_t s, std::int64_t r)
{
    // Worked in 64 bits so the subtraction cannot wrap, then clamped back to 32. With a range of 4
    // to 6, three guaranteed items and no chance entries, the filler is 1 to 3. The result is not
    // floored at zero, so callers test the upper end before drawing.
    const std::int64_t upper = std::int64_t{multi.MinMaxDropAmount.y} - s + r;
    const std::int64_t lower = std::int64_t{multi.MinMaxDropAmount.x} - s + r;
    auto clamp32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp32(lower), clamp32(upper)};
}

// Builds a new description on each call from the five fields that say what may be rolled; the
// other fields of DropData keep their defaults.
inline std::shared_ptr<DropData> DescriptionOf(const RandomItemDrop& random)
{
    auto description = std::make_shared<DropData>();
    description->ItemId = random.ItemId;
    description->ItemTypes = random.ItemTypes;
    description->Rarity = random.Rarity;
    description->ItemLevelRange = random.ItemLevelRange;
    description->ConditionTypes = random.ConditionTypes;
    return description;
}

}  // namespace Valdrenn::RewardPanelParts
