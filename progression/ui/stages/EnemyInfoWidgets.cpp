/*
 * Fills enemy rows, portraits and a details popup from a unit template reference, and builds the
 * templates they are instantiated from. A row or portrait writes its level and amount at once,
 * while its picture comes through the handler made by Loaded, which the info cache calls. A
 * portrait's button leads to ShowEnemy on the popup, which reuses the same portrait code and
 * passes Fill as the callback, so name, skills and stats follow the info. Child names are the
 * contract between the template functions and the Awake methods: renaming a node in one place
 * leaves the matching reference empty in the other.
 */
#include "progression/ui/stages/EnemyInfoWidgets.h"

#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "app/SubsystemSeams.h"
#include "combat/records/UnitData.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerRuleServices.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <utility>
#include <vector>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// A missing child and a child without a T both end as an empty Ref, so callers test the result
// instead of relying on the hierarchy. The root itself must not be null.
template <class T>
engine::Ref<T> Part(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

// Tolerates an absent label, which lets a template leave a text out without every caller checking
// for it.
void SetText(const engine::Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// Shows `sprite` in `image` (an empty reference hides it).
void ShowSprite(ui::Image* image, const AssetReference& sprite)
{
    // Also reached when ShowLoaded's cast fails, that is, when the icon is a Graphic other than an
    // Image.
    if (image == nullptr) return;
    if (!sprite.RuntimeKeyIsValid()) {
        image->SetSprite(nullptr);
        return;
    }
    // The record holds only a general asset reference, so its GUID is wrapped in a sprite
    // reference for the loader.
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(sprite.AssetGUID), image);
}

// Null info leaves the current picture alone but is still stored, so AssetData does not keep the
// info of an earlier unit.
template <class Slot>
void ShowLoaded(Slot& slot, const std::shared_ptr<EnemyInfoData>& data)
{
    if (data) {
        ShowSprite(dynamic_cast<ui::Image*>(slot.IconGraphic.get()), data->UnitSpriteAssetReference);
    }
    slot.AssetData = data;
}

// The handler both row kinds hand to the cache: draws the info on the row
// (while it lives), then the caller's callback.
template <class Slot>
EnemyInfo::Callback Loaded(Slot& slot, EnemyInfo::Callback callback)
{
    // The row is held as a Ref and looked up when the info arrives, because it may be destroyed
    // during the load. The caller's callback runs even then, and also with null info, so it has to
    // check its argument.
    return [self = engine::Ref<Slot>(&slot), callback = std::move(callback)](std::shared_ptr<EnemyInfoData> data) {
        if (Slot* row = self.get()) {
            ShowLoaded(*row, data);
        }
        if (callback) callback(data);
    };
}

}  // namespace

// References that are already set are kept; the lookup by name only fills the gaps.
void EnemyInfoEntry::Awake()
{
    if (!LevelText) LevelText = Part<ui::TextLabel>(transform(), "Level");
    if (!AmountText) AmountText = Part<ui::TextLabel>(transform(), "Amount");
    if (!IconGraphic) IconGraphic = Part<ui::Graphic>(transform(), "Icon");
}

// Level and amount need no loaded info and are written directly. Only the picture and AssetData
// depend on the handler given to the cache.
void EnemyInfoEntry::Assign(std::int32_t level, glm::ivec2 amount, const AssetReference& unit, EnemyInfo::Callback callback)
{
    Data = std::make_shared<AssetReference>(unit);
    EnemyInfo::Callback handler = Loaded(*this, std::move(callback));
    // The handle is kept so that Unassign can stop a load that is still running.
    _assetLoadCoroutine = EnemyInfo::LoadAssetIfNotCached(unit, std::move(handler));
    SetText(LevelText, std::to_string(level));
    SetText(AmountText, EnemyInfo::AmountText(amount.x, amount.y));
}

void EnemyInfoEntry::Unassign()
{
    VelkoSlot::Unassign();
    // Without the stop, a load begun for the former unit could still draw its picture on a slot
    // that is now empty or reused. Resetting the handle makes a repeated Unassign harmless.
    if (_assetLoadCoroutine) {
        engine::Routines::Stop(_assetLoadCoroutine);
        _assetLoadCoroutine = {};
    }
}

void EnemyInfoEntryPortrait::Awake()
{
    if (!LevelText) LevelText = Part<ui::TextLabel>(transform(), "Level");
    if (!AmountText) AmountText = Part<ui::TextLabel>(transform(), "Amount");
    if (!IconGraphic) IconGraphic = Part<ui::Graphic>(transform(), "Icon");
    if (!CharacterIcon) CharacterIcon = Part<ui::Image>(transform(), "Character");
    if (!Button) Button = Part<ui::Button>(transform(), "Button");
    // The boss mark is held as a GameObject, not a component, so Part cannot fetch it and the
    // child is looked up directly.
    if (!BossIcon) {
        if (engine::Transform* boss = transform()->Find("Boss")) BossIcon = engine::Ref<engine::GameObject>(boss->gameObject());
    }
}

// Draws from two sources: the unit data found by id gives the character picture and the boss mark,
// while the cached info gives the icon. Missing unit data therefore costs only the first two;
// level, amount and click still work.
void EnemyInfoEntryPortrait::SetData(std::int32_t stageLevel, const SpawnInfo& spawn, EnemyInfo::Callback callback)
{
    SpawnData = spawn;
    StageLevel = stageLevel;
    const std::shared_ptr<UnitData> unit = spawn.UnitId.GetData();
    if (!unit) {
        engine::Debug::LogWarningFormat("Enemy portrait: unit '{}' has no unit data; it shows no picture.",
                                        spawn.UnitId.UnitGuid);
    }
    ShowSprite(CharacterIcon.get(), unit ? unit->UnitSpriteAssetReference : AssetReference{});
    if (Button) {
        // Portraits can be filled repeatedly. Without this removal, two SetData calls would leave
        // two listeners and one click would ask for the popup twice.
        Button->onClick.RemoveAllListeners();
        Button->onClick.AddListener([self = engine::Ref<EnemyInfoEntryPortrait>(this)] {
            if (EnemyInfoEntryPortrait* portrait = self.get()) portrait->ShowEnemyDetails();
        });
    }
    Data = std::make_shared<AssetReference>(spawn.UnitAssetReference);
    if (BossIcon) {
        // Elites carry the same mark as bosses. A unit without data gets none, which also clears a
        // mark left by the previous unit.
        BossIcon->SetActive(unit && (unit->UnitType == UnitType::Boss || unit->UnitType == UnitType::Elite));
    }
    EnemyInfo::Callback handler = Loaded(*this, std::move(callback));
    _assetLoadCoroutine = EnemyInfo::LoadAssetIfNotCached(spawn.UnitAssetReference, std::move(handler));
    SetText(LevelText, std::to_string(stageLevel));
    SetText(AmountText, EnemyInfo::AmountText(spawn.Amount.x, spawn.Amount.y));
}

// Uses the level and spawn stored by the last SetData, so the popup shows the same amount and
// level as the portrait. A missing menu manager and a missing popup end in the same logged error.
void EnemyInfoEntryPortrait::ShowEnemyDetails()
{
    UIManager* menus = UIManager::Instance();
    ShowEnemyPopupMenu* popup = menus != nullptr ? menus->GetMenu<ShowEnemyPopupMenu>() : nullptr;
    if (popup == nullptr) {
        engine::Debug::LogError("The enemy popup is not loaded; the enemy's details cannot be shown.");
        return;
    }
    popup->ShowEnemy(StageLevel, SpawnData.Amount, SpawnData.UnitAssetReference);
}

void EnemyInfoEntryPortrait::Unassign()
{
    VelkoSlot::Unassign();
    if (_assetLoadCoroutine) {
        engine::Routines::Stop(_assetLoadCoroutine);
        _assetLoadCoroutine = {};
    }
}

void EnemyInfoStatsEntry::Awake()
{
    if (!KeyText) KeyText = Part<ui::TextLabel>(transform(), "Key");
    if (!ValueText) ValueText = Part<ui::TextLabel>(transform(), "Value");
}

// Runs the base set-up first, then binds the parts. The listeners are added here and not in
// ShowEnemy, so reopening the popup does not add more of them.
void ShowEnemyPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CloseButton = Part<ui::Button>(transform(), "CloseButton");
    BackgroundButton = Part<ui::Button>(transform(), "BackgroundButton");
    if (engine::Transform* stats = transform()->Find("Stats")) EnemyInfoStatsContentTransform = engine::Ref<engine::Transform>(stats);
    if (engine::Transform* skills = transform()->Find("Skills")) SkillSlotContentTransform = engine::Ref<engine::Transform>(skills);
    // Inside this class EnemyInfoEntry is the portrait member, not the row class of the same name.
    EnemyInfoEntry = Part<EnemyInfoEntryPortrait>(transform(), "Portrait");
    UnitNameText = Part<ui::TextLabel>(transform(), "UnitName");
    for (const auto& button : {CloseButton, BackgroundButton}) {
        if (button) {
            button->onClick.AddListener([self = engine::Ref<ShowEnemyPopupMenu>(this)] {
                if (ShowEnemyPopupMenu* popup = self.get()) popup->Hide();
            });
        }
    }
}

// Rebuilds a SpawnInfo from the bare reference so that the popup can go through the portrait's
// SetData. The asset GUID doubles as the unit id, which is how the portrait finds its unit data.
void ShowEnemyPopupMenu::ShowEnemy(std::int32_t level, glm::ivec2 amount, const AssetReference& unit)
{
    if (!EnemyInfoEntry) {
        engine::Debug::LogError("The enemy popup has no portrait; nothing is shown.");
        return;
    }
    if (EnemyInfoEntry->Button) {
        EnemyInfoEntry->Button->SetInteractable(false);
    }
    SpawnInfo spawn;
    spawn.Amount = amount;
    spawn.UnitId = VelkoUnitId(unit.AssetGUID);
    spawn.UnitAssetReference = unit;
    // Fill dereferences the info without a check, so null is filtered out here, together with a
    // popup that has been destroyed meanwhile.
    EnemyInfoEntry->SetData(level, spawn, [self = engine::Ref<ShowEnemyPopupMenu>(this), level](auto data) {
        if (ShowEnemyPopupMenu* popup = self.get(); popup != nullptr && data) popup->Fill(level, data);
    });
    // Must come after SetData, which has just added the click that opens this popup. Inside the
    // popup the portrait is for display only.
    if (EnemyInfoEntry->Button) {
        EnemyInfoEntry->Button->onClick.RemoveAllListeners();
    }
    // Opening does not wait for the info; Fill writes its parts whenever the callback delivers it.
    Show();
}

// Replaces the skill slots and stat rows on each call, so opening another unit does not append to
// the former one's lists.
void ShowEnemyPopupMenu::Fill(std::int32_t level, const std::shared_ptr<EnemyInfoData>& data)
{
    SetText(UnitNameText, data->UnitName);
    Subsystem<IPlayerRuleServices>().SubmitParameterEvent("stage_unit_info", {{"unit_name", data->UnitName}});

    const auto clear = [](const engine::Ref<engine::Transform>& parent) {
        if (!parent) return;
        std::vector<engine::GameObject*> children;
        // Children are collected before any is destroyed, so the index loop does not run over a
        // list that is changing.
        for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
        for (engine::GameObject* child : children) {
            // Destroy need not remove the object at once; hiding it first keeps old entries from
            // showing beside the new ones.
            child->SetActive(false);
            engine::Object::Destroy(child);
        }
    };
    clear(SkillSlotContentTransform);
    // The same object is passed twice: as a shared pointer the slot settings can hold, and as the
    // action interface that yields the skill text for this level.
    const auto addSkill = [&](const std::shared_ptr<TalentAction>& talent, ITalentActionId& action) {
        if (!SkillSlotContentTransform) return;
        engine::GameObject* go = engine::Object::Instantiate(SkillSlotPrefab, SkillSlotContentTransform.get());
        auto* slot = go != nullptr ? go->GetComponent<VelkoSkillSlot>() : nullptr;
        if (slot == nullptr) return;
        slot->Assign(SkillSlotSettings(std::make_shared<UISpellInfo>(action.GetSkillInfo(true, level)), talent, 0, true,
                                       LevelUnlock{}, {}, {}));
    };
    // The default attack goes in first, so it leads the row of skills, and it has no level test.
    if (data->DefaultAttack) {
        addSkill(data->DefaultAttack, *data->DefaultAttack);
    }
    for (const auto& ability : data->ActiveAbilities) {
        // An ability without a required level is always listed. With a required level of 10 it is
        // left out at level 9 and listed from level 10 on.
        if (ability && (!ability->RequiredLevel || *ability->RequiredLevel <= level)) {
            addSkill(ability, *ability);
        }
    }

    clear(EnemyInfoStatsContentTransform);
    const UnitStatsData stats = data->GetEnemyUnitStats(level);
    // Damage is the midpoint of the range: 80 to 120 is shown as 100. F0 prints no decimals and F1
    // prints one, so a range of 2.5 keeps its fraction.
    const std::pair<const char*, std::pair<float, const char*>> rows[] = {
        {"Health", {stats.MaxHealth, "F0"}},
        {"Damage", {(stats.MinMaxDamage.x + stats.MinMaxDamage.y) * 0.5f, "F0"}},
        {"Range", {stats.AttackRange, "F1"}},
        {"Attack Speed", {stats.WeaponFireRate, "F1"}},
        {"Movement Speed", {stats.MovementSpeed, "F1"}},
    };
    for (const auto& [key, value] : rows) {
        if (!EnemyInfoStatsContentTransform) break;
        engine::GameObject* go = engine::Object::Instantiate(EnemyInfoStatsEntryPrefab, EnemyInfoStatsContentTransform.get());
        auto* row = go != nullptr ? go->GetComponent<EnemyInfoStatsEntry>() : nullptr;
        // A row made from a prefab without the stats component is passed over; the remaining stats
        // are still written.
        if (row == nullptr) continue;
        SetText(row->KeyText, key);
        SetText(row->ValueText, engine::FormatNumber(value.first, value.second));
    }
}

namespace {

// Shared by the stand-alone portrait and the one inside the popup, so both have the same children.
// The portrait component is added last because its Awake looks those children up.
void PortraitParts(engine::GameObject& root)
{
    TemplateNode(root, "Icon", {0, 20}, {140, 140}).AddComponent<ui::Image>();
    TemplateNode(root, "Character", {0, 20}, {140, 140}).AddComponent<ui::Image>();
    TemplateNode(root, "Boss", {50, 70}, {40, 40}).AddComponent<ui::Image>();
    TemplateLabel(root, "Level", {-40, -80}, {60, 30});
    TemplateLabel(root, "Amount", {40, -80}, {60, 30});
    TemplateButton(root, "Button", {0, 0}, {160, 200});
    root.AddComponent<EnemyInfoEntryPortrait>();
}

}  // namespace

engine::Prefab EnemyInfoEntryPortraitTemplate()
{
    return engine::Prefab("EnemyInfoEntryPortrait", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {160, 200};
        PortraitParts(root);
    });
}

namespace {

// Two labels of width 300 placed 300 apart fill the 600-wide row without overlapping.
engine::Prefab StatsRowTemplate()
{
    return engine::Prefab("EnemyInfoStatsEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 40};
        TemplateLabel(root, "Key", {-150, 0}, {300, 40});
        TemplateLabel(root, "Value", {150, 0}, {300, 40});
        root.AddComponent<EnemyInfoStatsEntry>();
    });
}

// The icon reference is set directly here rather than found by child name.
engine::Prefab SkillSlotTemplate()
{
    return engine::Prefab("EnemySkillSlot", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {120, 120};
        auto& icon = TemplateNode(root, "Icon", {0, 0}, {100, 100});
        root.AddComponent<VelkoSkillSlot>()->IconGraphic = engine::Ref<ui::Graphic>(icon.AddComponent<ui::Image>());
    });
}

}  // namespace

engine::Prefab ShowEnemyPopupMenuTemplate()
{
    return engine::Prefab("ShowEnemyPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, which puts the root at the middle of a screen of that size.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 60;
        // Covers the whole popup and is created first, so the later siblings lie above it and a
        // click beside them reaches it and closes the popup.
        TemplateButton(root, "BackgroundButton", {0, 0}, {1920, 1080});
        TemplateButton(root, "CloseButton", {500, 380}, {100, 100});
        TemplateLabel(root, "UnitName", {0, 380}, {800, 80});
        engine::GameObject& portrait = TemplateNode(root, "Portrait", {-500, 150}, {160, 200});
        PortraitParts(portrait);
        TemplateNode(root, "Skills", {0, 150}, {800, 140});
        TemplateNode(root, "Stats", {0, -200}, {800, 300});
        // Added once the named children exist. The two prefabs are set here because Fill
        // instantiates them for its rows and slots.
        auto* popup = root.AddComponent<ShowEnemyPopupMenu>();
        popup->EnemyInfoStatsEntryPrefab = StatsRowTemplate();
        popup->SkillSlotPrefab = SkillSlotTemplate();
    });
}

// The GUID in the returned reference must equal the registered one, or the reference would not
// lead to this template. The registered type is the one ShowEnemyDetails asks the menu manager
// for.
engine::AssetReferenceGameObjectPtr RegisterEnemyInfoTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-ShowEnemyPopupMenu", "UI/ShowEnemyPopupMenu", ShowEnemyPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(ShowEnemyPopupMenu));
    return std::make_shared<engine::AssetReferenceGameObject>("ui-ShowEnemyPopupMenu");
}

}  // namespace Valdrenn
