// Talent rule objects as design data holds them: polymorphic prototypes
// written with their registered type name, cloned per owner before use. A
// clone reads its numbers at the point index of the points spent on it and
// writes its own tooltip text from a description template. Talents outside
// the talent-point tree count OverrideTalentSpent points; tree talents read
// their node (TalentEntry) for the cap, the name and the icon. Main thread
// only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/records/AbilityIds.h"
#include "abilities/records/CharacterData.h"
#include "abilities/records/TalentNode.h"
#include "abilities/records/TalentValueData.h"
#include "combat/Fwd.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "playerdata/LevelUnlock.h"
#include "abilities/Fwd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Valdrenn {

// Talents that carry an identity and an unlock rule (abilities, runes,
// passives), as the skill lists and screens reach them. The unlock rule is
// read and written through GetUnlockLevel / SetUnlockLevel because the
// kinds keep it in a design-data field named UnlockLevel.
class ITalentActionId {
public:
    virtual ~ITalentActionId() = default;
    virtual std::int32_t TalentId() const = 0;
    virtual void SetTalentId(std::int32_t value) = 0;
    virtual LevelUnlock GetUnlockLevel() const = 0;
    virtual void SetUnlockLevel(const LevelUnlock& value) = 0;
    // The talent's display record at its current points; screens ask with
    // (false, 1). A kind without one of its own (a rune) answers an empty
    // record: Id 0 and no LinkedTalent.
    virtual UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) = 0;
};
BOOST_DESCRIBE_STRUCT(ITalentActionId, (), ())

class TalentAction : public std::enable_shared_from_this<TalentAction> {
public:
    using RuntimeCache = std::map<std::string, std::int32_t, std::less<>>;
    // (placeholder, value record) of a description.
    using DescriptionValues = std::vector<std::pair<std::string, TalentValueData>>;
    // (placeholder, value, kind) of a description, for plain numbers.
    using DescriptionNumbers = std::vector<std::tuple<std::string, float, BoostType>>;

    virtual ~TalentAction() = default;

    // ---- design data ----
    // Decimals shown for values with a fraction.
    std::int32_t RoundBy = 1;
    // Written after flat values in descriptions (a unit, for example).
    std::string CustomStringAffix;

    // ---- run-time state (not design data) ----
    // The tree screen's entry of this talent; none outside the tree or once
    // the entry is gone. The screen (or whoever made the entry) owns it: the
    // entry holds the node, the node holds its talent, so a talent that
    // owned its entry would keep the three alive in a cycle.
    std::shared_ptr<const PointTreeEntry> TalentEntry() const { return _talentEntry.lock(); }
    void SetTalentEntry(const std::shared_ptr<const PointTreeEntry>& value) { _talentEntry = value; }
    // The tree node behind TalentEntry, or null.
    const TalentNode* Node() const
    {
        const std::shared_ptr<const PointTreeEntry> entry = _talentEntry.lock();
        return entry ? entry->TalentNode() : nullptr;
    }
    // The unit this clone belongs to (none on a design-data prototype).
    engine::Ref<Unit> OverrideUnit() const { return _overrideUnit; }
    void SetOverrideUnit(engine::Ref<Unit> value) { _overrideUnit = value; }
    // The hero build the clone reads; a new talent holds a new empty one.
    const std::shared_ptr<Valdrenn::CharacterData>& CharacterData() const { return _characterData; }
    void SetCharacterData(std::shared_ptr<Valdrenn::CharacterData> value) { _characterData = std::move(value); }
    // Points spent on a talent outside the talent-point tree.
    std::int32_t OverrideTalentSpent() const { return _overrideTalentSpent; }
    void SetOverrideTalentSpent(std::int32_t value) { _overrideTalentSpent = value; }
    // Set while a description is built for an enemy's ability: perk bonuses
    // read 0 and tree points read OverrideTalentSpent.
    bool InternalFromMonster() const { return _internalFromMonster; }
    void SetInternalFromMonster(bool value) { _internalFromMonster = value; }
    // Points and indices cached by tree node id, and the pair StoreCache set
    // aside (an empty cache while nothing is set aside: the pair is made
    // only when StoreCache stores).
    RuntimeCache& InternalRuntimeTalentSpent() const { return *_runtime.spent; }
    RuntimeCache& InternalRuntimeTalentIndex() const { return *_runtime.index; }
    std::shared_ptr<const RuntimeCache> InternalStoredRuntimeTalentSpent() const { return StoredOrEmpty(_storedTalentSpent); }
    std::shared_ptr<const RuntimeCache> InternalStoredRuntimeTalentIndex() const { return StoredOrEmpty(_storedTalentIndex); }

    // ---- the tree node's presentation ----
    // Without a tree entry: "", "", none, OverrideTalentSpent, none, white.
    virtual std::string TalentName() const;
    virtual std::string TalentDescription() const;
    virtual VelkoLocalizationId TalentDescriptionLocalization() const;
    virtual std::int32_t MaxPoints() const;
    virtual AssetReference TalentIconAssetReference() const;
    virtual Color TalentIconColor() const;

    // Run once by the owning unit's LateInit, once its rule objects are in
    // place; warms the point index.
    virtual void LateInit(Unit& unit) { (void)unit, (void)TalentIndex(); }

    // Points spent. Outside the tree OverrideTalentSpent; in the tree the
    // points cached for the node, where a missing entry is created as 1
    // (kinds that read the build's spent points override this). The write
    // sets OverrideTalentSpent.
    virtual std::int32_t TalentSpent() const;
    void SetTalentSpent(std::int32_t value) { _overrideTalentSpent = value; }
    // The point index values are read at: max(0, min(cap, TalentSpent) - 1)
    // (no cap outside the tree or for MaxPoints 0), cached per tree node.
    // One point reads a record's StartValue.
    std::int32_t TalentIndex() const;
    // A value record at TalentIndex + levelOffset (descriptions pass 1 to
    // preview the next point), raised by the owner's talent-value boosts.
    virtual float GetValue(const TalentValueData& record, std::int32_t levelOffset) const;
    virtual std::int32_t GetValueInt(const TalentValueData& record, std::int32_t levelOffset) const;
    // Whether another point can go on the talent: no cap outside the tree
    // or for MaxPoints 0; else talentSpent below MaxPoints.
    bool HasNotMaxed(std::int32_t talentSpent) const;
    // Empties both run-time caches.
    void ClearCache();
    // Only with `fromEnemy`: with `store` sets the run-time caches aside
    // (they stay in use); without it puts the set-aside pair back as the
    // run-time caches and empties the stored pair.
    void StoreCache(bool store, bool fromEnemy);

    // ---- descriptions ----
    // The kind's placeholders filled (as a rule through ProcessDescriptions).
    virtual std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
    {
        return ProcessDescriptions(text, levelOffset, DescriptionValues{});
    }
    // HandleRuntimeDescription, then the tagged parts [Class]text[/Class]:
    // kept in colour when the build owns a tree talent of that registered
    // class with points spent, removed otherwise. "" for an empty result.
    std::string GetRuntimeDescription(const std::string& text, std::int32_t levelOffset = 0);
    // The status-effect factors of the Game group ({StunEffect}…) and then
    // each entry, formatted by ProcessAttribute and coloured by
    // ReplaceCaseInsensitive, with the next point's value where it differs
    // and the talent is not maxed.
    std::string ProcessDescriptions(const std::string& text, std::int32_t levelOffset,
                                    const DescriptionValues& values) const;
    // Plain numbers as records of StartValue `value`, no growth, minimum 0.
    std::string ProcessDescriptions(const std::string& text, std::int32_t levelOffset,
                                    const DescriptionNumbers& values) const;
    // The placeholder with its number format: percentage kinds
    // "{Name:F<RoundBy>}%"; flat whole values the placeholder + affix; other
    // flat values "{Name:F<RoundBy>}" + affix.
    std::string ProcessAttribute(std::string text, std::string_view placeholder, const TalentValueData& record) const;
    // Every occurrence of the placeholder (ignoring case; a written format
    // such as {Value:F0} is honoured) replaced by the coloured absolute
    // value, or by the current and the next value where their texts differ.
    static std::string ReplaceCaseInsensitive(std::string text, std::string_view placeholder, float value,
                                              std::optional<float> nextValue = std::nullopt);
    // The artifact form of a description: without `sourceItem` each
    // placeholder becomes the range minValue-maxValue, with one the value of
    // `valueOfItem` on it. `targetAttribute` limits it to one placeholder.
    std::string FixAttributes(std::string description, std::optional<std::string_view> targetAttribute,
                              const ItemData* sourceItem, const std::function<float(const ItemData&)>& valueOfItem,
                              BoostType type, float minValue, float maxValue) const;
    // Every substring from a `start` character to the next `end` character,
    // in order; with `trim` without the two characters. An unclosed start
    // ends the search.
    static std::vector<std::string> FindAttributes(std::string_view text, bool trim, char start, char end);

    // ---- the build ----
    // The sum of the talent-boost perks on the build's equipped items whose
    // BoostType is `valueType` (ignoring case) and whose talent class is
    // `targetType` (this talent's registered class when none): Increase
    // adds, Decrease subtracts. 0 while InternalFromMonster and without a
    // build (nothing cached then); otherwise cached for the clone's life.
    float GetTalentPerkValue(std::string_view valueType, std::optional<std::string_view> targetType = std::nullopt);
    // Points the build spent on the entry's node: OverrideTalentSpent while
    // InternalFromMonster; the build's spent points, or the player's talent
    // record when the build lists none; 0 for an absent id.
    std::int32_t GetUtilityPointSpend(const PointTreeEntry& entry) const;
    // The registered type name of this talent's run-time kind; "" when not registered.
    std::string TypeName() const;

    // ---- the build's utility talents ----
    // The tree entries whose node holds a talent registered exactly as
    // `talentClass`, in the tree's order (UtilityTreeRegistry); none before
    // the tree was first built.
    static std::vector<std::shared_ptr<const PointTreeEntry>> UtilityEntriesOf(const TalentAction& counter,
                                                                               std::string_view talentClass);
    // The first owned (points > 0, counted by this talent) utility talent
    // registered exactly as `talentClass`; none for a name that is no class.
    std::shared_ptr<TalentAction> GetUserUtility(std::string_view talentClass) const;
    // Every owned utility talent of exactly class T, in tree order.
    template <class T>
    std::vector<std::shared_ptr<T>> GetAllUserUtility() const
    {
        return OwnedUtilities<T>(*this, [this](const PointTreeEntry& entry) { return GetUtilityPointSpend(entry); });
    }
    // The utility talents of exactly class T among `counter`'s entries on
    // which `points(entry)` counts more than 0, in tree order.
    template <class T, class Points>
    static std::vector<std::shared_ptr<T>> OwnedUtilities(const TalentAction& counter, Points&& points)
    {
        std::vector<std::shared_ptr<T>> owned;
        for (const auto& entry : UtilityEntriesOf(counter, RegisteredNameOf<T>())) {
            const TalentNode* node = entry ? entry->TalentNode() : nullptr;
            if (node == nullptr || !node->TalentAction || points(*entry) <= 0) continue;
            if (auto typed = std::dynamic_pointer_cast<T>(node->TalentAction)) owned.push_back(std::move(typed));
        }
        return owned;
    }
    template <class T>
    std::shared_ptr<T> GetUserUtility() const
    {
        auto owned = GetAllUserUtility<T>();
        return owned.empty() ? nullptr : owned.front();
    }
    template <class T>
    bool HasUserUtility() const
    {
        return GetUserUtility<T>() != nullptr;
    }
    // The name T is registered under TalentAction; "" when it is not.
    template <class T>
    static std::string RegisteredNameOf()
    {
        return RegisteredNameOf(typeid(T));
    }
    static std::string RegisteredNameOf(const std::type_info& type);

    // The talent-upgrade preview; only the talent-up kinds answer.
    virtual std::string GetTalentUpDescription(std::int32_t talentBoost) const { (void)talentBoost; return "?"; }
    virtual std::string GetTalentUpDescriptionBoostType() const { return "?"; }
    virtual float GetTalentUpBoostValue(std::int32_t talentBoost) const { (void)talentBoost; return 0; }

    // A new talent of the same run-time kind with this talent's design
    // members copied (deep) and its tree entry shared, owned by `unit` with
    // `characterData`; an ability talent also takes `rune`. The copy counts
    // 1 point spent and starts with empty caches; this talent is unchanged.
    // A kind that is neither registered under TalentAction nor TalentAction
    // itself cannot be copied: the failure is logged and none returned.
    std::shared_ptr<TalentAction> Clone(engine::Ref<Unit> unit, std::shared_ptr<Valdrenn::CharacterData> characterData,
                                        std::optional<VelkoRuneId> rune) const {
        std::shared_ptr<TalentAction> copy = CopyForClone();
        if (copy) {
            copy->ResetRuntimeState();
        } else {
            // Non-owning handle on this object for the copier (it only reads it).
            const std::shared_ptr<TalentAction> self(std::shared_ptr<TalentAction>(), const_cast<TalentAction*>(this));
            copy = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
            // The copier shares objects of kinds it does not know: that
            // would hand out (and then rebind) the prototype itself.
            if (copy.get() == this) {
                LogUncopiableKind();
                return nullptr;
            }
        }
        if (!copy) return nullptr;
        FinishClone(*copy, std::move(unit), std::move(characterData), rune);
        return copy;
    }
    // Clone, written over `reuse` when that is an earlier copy of this
    // talent's exact kind that nobody else holds (ReusableAsClone): it then
    // ends up as a new copy would be, without a new allocation. Otherwise,
    // or when this kind cannot copy in place, the same as Clone.
    std::shared_ptr<TalentAction> CloneReusing(std::shared_ptr<TalentAction> reuse, engine::Ref<Unit> unit,
                                               std::shared_ptr<Valdrenn::CharacterData> characterData,
                                               std::optional<VelkoRuneId> rune) const {
        if (!reuse || reuse.get() == this || reuse.use_count() != 1 || !CopyForCloneInto(*reuse)) {
            return Clone(std::move(unit), std::move(characterData), rune);
        }
        reuse->ResetRuntimeState();
        FinishClone(*reuse, std::move(unit), std::move(characterData), rune);
        return reuse;
    }
    // Whether this talent is a clone that CloneReusing may write over.
    virtual bool ReusableAsClone() const { return false; }
    // This talent as a stat talent of the stat computation, or null. The
    // stat kinds answer themselves; callers fall back to a cast for others.
    virtual IUnitStatsTalent* UnitStatsTalent() { return nullptr; }

protected:
    // A kind whose members are all design data (no private run-time state)
    // may answer a plain copy of itself, which Clone then resets; a kind
    // must answer only for its own exact type. None (the default): Clone
    // copies the described members.
    virtual std::shared_ptr<TalentAction> CopyForClone() const { return nullptr; }
    // Copies this talent into `target` as CopyForClone would copy it, when
    // both are exactly of a kind that can (false, `target` untouched, else).
    virtual bool CopyForCloneInto(TalentAction& target) const { (void)target; return false; }
    // Run on a fresh clone after its owner is set; ability talents keep the rune.
    virtual void OnCloned(const std::optional<VelkoRuneId>& rune) { (void)rune; }
    // Run on a fresh clone with its prototype: kinds that keep run-time
    // links to other objects (an artifact's item) copy them here.
    virtual void OnClonedFrom(const TalentAction& prototype) { (void)prototype; }
    // Forgets the values computed for the owner.
    virtual void ClearCachedValues() { _cachedTalentPerkValue.reset(); }

private:
    void LogUncopiableKind() const;
    // The common end of Clone and CloneReusing on a fresh copy.
    void FinishClone(TalentAction& copy, engine::Ref<Unit> unit, std::shared_ptr<Valdrenn::CharacterData> characterData,
                     const std::optional<VelkoRuneId>& rune) const
    {
        copy._overrideUnit = unit;
        copy._characterData = std::move(characterData);
        copy.OnCloned(rune);
        copy.OnClonedFrom(*this);
        copy._talentEntry = _talentEntry;
        copy._overrideTalentSpent = 1;
        copy.ClearCache();
        copy.ClearCachedValues();
    }
    static std::shared_ptr<const RuntimeCache> StoredOrEmpty(const std::shared_ptr<RuntimeCache>& stored);
    // The two run-time caches, fresh ones made in one allocation: each
    // pointer shares the pair's lifetime, so StoreCache can still set them
    // aside and put them back one by one. Copying copies the pointers.
    struct RuntimeCaches {
        std::shared_ptr<RuntimeCache> spent;
        std::shared_ptr<RuntimeCache> index;
        RuntimeCaches()
        {
            auto both = std::make_shared<std::pair<RuntimeCache, RuntimeCache>>();
            spent = std::shared_ptr<RuntimeCache>(both, &both->first);
            index = std::shared_ptr<RuntimeCache>(both, &both->second);
        }
    };
    // Fresh caches and no owner state, as a new talent has.
    void ResetRuntimeState()
    {
        _cachedTalentPerkValue.reset();
        _runtime = RuntimeCaches();
        _storedTalentSpent.reset();
        _storedTalentIndex.reset();
        _internalFromMonster = false;
    }

    std::optional<float> _cachedTalentPerkValue;
    std::weak_ptr<const PointTreeEntry> _talentEntry;  // owned by the tree screen
    RuntimeCaches _runtime;
    // The pair StoreCache set aside; none until it stores.
    std::shared_ptr<RuntimeCache> _storedTalentSpent;
    std::shared_ptr<RuntimeCache> _storedTalentIndex;
    engine::Ref<Unit> _overrideUnit;
    std::shared_ptr<Valdrenn::CharacterData> _characterData = std::make_shared<Valdrenn::CharacterData>();
    std::int32_t _overrideTalentSpent = 0;
    bool _internalFromMonster = false;
};
BOOST_DESCRIBE_STRUCT(TalentAction, (), (RoundBy, CustomStringAffix))

// One extra effect of an ability unlocked at a unit level.
struct VelkoTalentActionLevelUnlockData {
    std::int32_t Level = 0;
    // Template filled by UnlockTalentAction's values.
    std::string Description;
    std::shared_ptr<TalentAction> UnlockTalentAction;
};
BOOST_DESCRIBE_STRUCT(VelkoTalentActionLevelUnlockData, (), (Level, Description, UnlockTalentAction))

// A talent that grants an active ability: its identity, icon, the eleven
// standard values as talent values, the cast flags read by the ability and
// the movement rules, pierce settings, unlock texts and the asset sets. A
// clone for a unit grants the ability (GiveAbility) and the ability reads
// its numbers through it. Values grow with the talent index but are raised
// only by GetSkillPerkValue (item perks, game-mode modifiers), never by the
// owner's talent-value boosts.
class BaseAbilityTalentAction : public TalentAction, public ITalentActionId {
public:
    std::int32_t AbilityId = 0;
    // Name and description template of a talent outside the tree.
    std::string AbilityName;
    std::string AbilityDescription;
    VelkoLocalizationId AbilityDescriptionLocalized;
    AssetReference IconAssetReference;
    Color IconColor = Color::white();
    // The rune attached to this clone (set by Clone; not design data).
    std::optional<VelkoRuneId> OverrideRune;
    TalentValueData SpellValue;
    TalentValueData SpellDuration;
    TalentValueData Range;
    TalentValueData Cooldown;
    TalentValueData StartCooldown;
    TalentValueData CastTime;
    TalentValueData PowerCost;
    TalentValueData ProjectileSpeed;
    TalentValueData Tick;
    TalentValueData AreaEffectSize;
    TalentValueData ImpactRadius;
    // The skill pays its cost itself when its shot leaves, not at the cast start.
    bool NotConsumedOnStart = false;
    bool NonInterruptable = false;
    bool SkipNonInterruptibleDirectMovement = false;
    // The ability is also listed among the unit's hidden abilities.
    bool HideFromSkillSlot = false;
    bool PierceThroughTarget = false;
    float PierceDamageFactor = 0;
    bool PierceCanStopAt = false;
    std::int32_t PierceStopAmount = 0;
    std::optional<std::int32_t> RequiredLevel;
    // Extra effects by unit level; none: no unlocks.
    std::optional<std::vector<VelkoTalentActionLevelUnlockData>> UnlockDatas;
    AssetReference ProjectileAssetReference;
    AssetReference AreaEffectAssetReference;
    AssetReference MuzzleFlashAssetReference;
    VelkoImpactAssetData ImpactAssets;
    VelkoSpawnAssetData SpawnAssets;
    VelkoCastAssetData StartCastAbility;
    VelkoCastAssetData FinishCastAbility;
    // The unlock rule in the ability lists.
    LevelUnlock UnlockLevel;
    // Projectile or effect objects to create ahead.
    std::int32_t PoolSize = 0;

    std::int32_t TalentId() const override { return AbilityId; }
    void SetTalentId(std::int32_t value) override { AbilityId = value; }
    LevelUnlock GetUnlockLevel() const override { return UnlockLevel; }
    void SetUnlockLevel(const LevelUnlock& value) override { UnlockLevel = value; }

    // The tree node's, else the talent's own name, description, icon and colour.
    std::string TalentName() const override;
    std::string TalentDescription() const override;
    VelkoLocalizationId TalentDescriptionLocalization() const override;
    AssetReference TalentIconAssetReference() const override;
    Color TalentIconColor() const override;
    // The ten standard placeholders ({PowerCost} … {ImpactRadius}; no tick
    // placeholder) as plain numbers at the talent index: no next-value
    // preview, and a value below 0 shows as 0.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

    // Puts the ability on the unit (the generic ability talents implement
    // it); the base grants nothing and logs the design-data error.
    virtual void GiveAbility(Unit& unit, std::int32_t talentSpent);
    // The unit's ability of kind T (added when missing) bound to this talent
    // and its rune, with its spell values loaded and Init run. The talent
    // must be owned by a shared pointer (clones are); otherwise nothing is
    // loaded (logged) and null returned. In talents/AbilityTalentAction.h.
    template <class T>
    T* LoadAbility(Unit& unit, std::int32_t talentSpent);

    // The standard values at talentIndex + levelOffset, through GetSkillPerkValue.
    virtual float GetSpellValue(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetSpellDuration(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetTicks(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetRange(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetCooldown(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetStartCooldown(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetCastTime(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetPowerCost(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetProjectileSpeed(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetAreaEffectSize(std::int32_t talentIndex, std::int32_t levelOffset);
    virtual float GetImpactRadius(std::int32_t talentIndex, std::int32_t levelOffset);
    // GetSkillPerkValue(the kind's record at index + offset points, plus `baseValue`).
    virtual float GetSkillBaseAndPerkValue(SkillBoostTypes kind, float baseValue, std::int32_t talentIndex,
                                           std::int32_t levelOffset);
    // The value raised by item perks and game-mode modifiers; 0 here (every
    // concrete ability talent derives from a generic base that answers it).
    virtual float GetSkillPerkValue(float baseValue, SkillBoostTypes kind)
    {
        (void)baseValue, (void)kind;
        return 0;
    }
    // The kind's record at talentIndex + levelOffset points, no boosts; 0
    // for a kind outside the eleven.
    float GetSkillBaseValue(SkillBoostTypes kind, std::int32_t talentIndex, std::int32_t levelOffset) const;
    // The record of a standard kind; null for another value.
    const TalentValueData* RecordOf(SkillBoostTypes kind) const;

    // The information record at the current index (rune overrides first),
    // with the unlock lines coloured by `unitLevel`. With `fromMonster`
    // points are counted as an enemy's, with the caches set aside meanwhile.
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override;
    // The record at the current points plus `levelOffset` (the next point's
    // preview); GetSkillInfo(fromMonster, 1) when nothing is to preview.
    UISpellInfo GetSkillInfoByOffset(std::int32_t levelOffset, bool fromMonster);

protected:
    void OnCloned(const std::optional<VelkoRuneId>& rune) override { OverrideRune = rune; }

    void LogUnsharedTalent() const;

private:
    // Steps 2 to 4 of the two information records: identity and the values
    // (the rune's override where it gives one) at (TalentIndex, levelOffset).
    UISpellInfo BuildSkillInfo(std::int32_t levelOffset, bool withDescription);
};
BOOST_DESCRIBE_STRUCT(BaseAbilityTalentAction, (TalentAction, ITalentActionId),
                      (AbilityId, AbilityName, AbilityDescription, AbilityDescriptionLocalized, IconAssetReference,
                       IconColor, SpellValue, SpellDuration, Range, Cooldown, StartCooldown, CastTime, PowerCost,
                       ProjectileSpeed, Tick, AreaEffectSize, ImpactRadius, NotConsumedOnStart, NonInterruptable,
                       SkipNonInterruptibleDirectMovement, HideFromSkillSlot, PierceThroughTarget, PierceDamageFactor,
                       PierceCanStopAt, PierceStopAmount, RequiredLevel, UnlockDatas, ProjectileAssetReference,
                       AreaEffectAssetReference, MuzzleFlashAssetReference, ImpactAssets, SpawnAssets,
                       StartCastAbility, FinishCastAbility, UnlockLevel, PoolSize))

// The talent that grants a weapon's default attack; it has one point only.
class WeaponAbilityTalentAction : public BaseAbilityTalentAction {
public:
    // The attack's damage modifier, read at the points given (not the index).
    TalentValueData DamageModifier;

    std::int32_t MaxPoints() const override { return 1; }
    // The damage modifier of `attack` when it is this talent's attack kind;
    // null otherwise (and for this base, which grants no attack).
    virtual float* AttackDamageModifier(UnitAbility& attack) const
    {
        (void)attack;
        return nullptr;
    }
};
BOOST_DESCRIBE_STRUCT(WeaponAbilityTalentAction, (BaseAbilityTalentAction), (DamageModifier))

}  // namespace Valdrenn

// Type tables built once, in TalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ITalentActionId, Valdrenn::TalentAction, Valdrenn::VelkoTalentActionLevelUnlockData,
                        Valdrenn::BaseAbilityTalentAction, Valdrenn::WeaponAbilityTalentAction)
