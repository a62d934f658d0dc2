// HeroSkinMenu: what the two hero skin screens share (the upgrade and awaken
// screen HeroAwakenUI and the appearance screen): the skin list with one
// slot per skin (every skin of ShopUIData::SkinObjects, owned first, then
// rarity and skin index descending), the selection of a slot, the attribute
// buttons, and the parts of the redraw both make — the passive tooltip, the
// main socket panel, the socket passives, the attribute tag with the
// faction, and the focus groups.
//
// A screen derives from it, builds its layout with BuildSkinMenuLayout (the
// shared widgets under their names) and finds them again in
// AddressablesAwake (screens are copied from templates, so references set on
// the template would name the template's widgets). What differs between the
// screens is asked through NoRecordAttribute and OnSkinSelected.
// Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "framework/VelkoPair.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/UserSkinData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace Valdrenn {

class SkinSocketPanel;
class VelkoFocusGroupId;
class VelkoSimpleTooltip;
class VelkoSkinSlot;
struct SkinData;

class HeroSkinMenu : public UIMenu {
public:
    using AttributeButton = VelkoCore::VelkoPair<UnitAttributeType, engine::Ref<engine::ui::Button>>;

    // ---- shared widgets (found by name, see BuildSkinMenuLayout) ----
    engine::Ref<engine::ui::Button> CloseButton;               // "CloseButton"
    engine::Ref<engine::ui::TextLabel> NameText;               // "NameText"
    engine::Ref<VelkoSimpleTooltip> Tooltip;                   // "Tooltip"
    engine::Ref<SkinSocketPanel> SkinSocketMain;               // "SkinSocketMain"
    engine::Prefab SkinSocketSubPrefab;
    engine::Ref<engine::Transform> SkinSocketContentTransform; // "SkinSocketContent"
    engine::Prefab SkinSlotPrefab;
    engine::Ref<engine::Transform> SkinSlotPrefabContent;      // "SkinSlots"
    engine::Ref<engine::ui::Image> TagImage;                   // "TagImage"
    engine::Ref<engine::ui::TextLabel> TagText;                // "TagText"
    engine::Ref<engine::GameObject> FocusRoot;                 // "FocusRoot"
    engine::Ref<engine::ui::TextLabel> FocusText;              // "FocusRoot/FocusText"
    engine::Ref<engine::GameObject> AttributeRoot;             // "AttributeRoot"
    engine::Ref<engine::GameObject> AwakenRoot;                // "AwakenRoot"
    // "AttributeRoot/<attribute name>" ("Neutral", "Red", "Green", "Blue").
    std::vector<AttributeButton> AttributeButtons;

    // ---- what is on display ----
    std::shared_ptr<SkinData> SelectedSkin;
    UnitAttributeType SelectedAttribute = UnitAttributeType::Red;

    // The selected skin as a redraw reads it: its catalogue entry (found by
    // its SkinIndex; none for a skin outside the catalogue), the player's
    // record of it (none when never pulled) and whether the player owns it.
    struct ShownSkin {
        std::shared_ptr<SkinData> data;
        std::optional<UserSkinData> record;
        bool owned = false;
    };
    ShownSkin CurrentSkin() const;

    // Every skin of the catalogue, owned first, then by rarity and by skin
    // index, both descending. Empty without design data.
    static std::vector<std::shared_ptr<SkinData>> SkinListOrder();
    // A record's attribute as the screens read it: Red, Green or Blue, and
    // Neutral for anything else (values that are no attribute kind too).
    static UnitAttributeType RecordAttribute(const UserSkinData& record);
    static bool IsColour(UnitAttributeType attribute);
    // The focus groups in order of first appearance, each its focus name,
    // followed by " " and its count in Roman numerals when it occurs more
    // than once, joined by ", ". Groups missing from the design data are
    // left out.
    static std::string FocusListText(const std::vector<VelkoFocusGroupId>& focuses);

    // Click handler of every skin slot: marks only this slot selected, shows
    // its skin with the record's attribute (NoRecordAttribute without a
    // record), redraws, clears the slot's visit badge and plays the click
    // sound. Nothing when the slot's skin is already shown with that
    // attribute.
    void SelectSkin(VelkoSkinSlot* slot);
    // An attribute button: shows the attribute and redraws.
    void OnAttributeClicked(UnitAttributeType key);
    // Redraws the screen from SelectedSkin and SelectedAttribute.
    virtual void Refresh() = 0;

    const std::vector<engine::Ref<VelkoSkinSlot>>& SkinSlots() const { return _skinSlots; }
    const std::vector<engine::Ref<SkinSocketPanel>>& SocketPanels() const { return _socketPanels; }
    // The listed slot of a skin index, or none.
    VelkoSkinSlot* SlotOf(std::int32_t skinIndex) const;

    bool ReportAnalytics() const override { return true; }
    // Finds the shared widgets and binds the attribute buttons.
    void AddressablesAwake() override;
    void OnDestroy() override;

protected:
    HeroSkinMenu() = default;
    HeroSkinMenu(const HeroSkinMenu&) = default;

    // The attribute shown for a skin the player has no record of.
    virtual UnitAttributeType NoRecordAttribute() const = 0;
    // Runs after a selection was redrawn and its visit badge cleared, before
    // the click sound.
    virtual void OnSkinSelected(VelkoSkinSlot&) {}

    // The skin list: destroys the old slots, then builds one slot per listed
    // skin under SkinSlotPrefabContent (named "Skin<index>"), with its
    // ownership and click; the slot whose skin index is `selectedIndex` is
    // marked and selected. With `visitBadges` a slot's lock button carries
    // the visit badge "ski<index>" while the skin is owned.
    void BuildSkinSlots(std::int32_t selectedIndex, bool visitBadges);
    // The passive tooltip (the skin's first passive and the resistance of
    // the shown attribute), the main socket panel (shown for a colour) and
    // the removal of the last redraw's socket panels.
    void RefreshPassiveAndMainSocket(const ShownSkin& shown);
    // The socket passives of the shown attribute (one sub panel holding a
    // line per passive), the attribute tag's colour and symbol, the faction
    // and the focus groups.
    void RefreshSocketsTagAndFocus(const ShownSkin& shown);
    // The attribute of the player's record of `skinIndex`, or
    // NoRecordAttribute without a record.
    UnitAttributeType ShownAttributeOf(std::int32_t skinIndex) const;

private:
    std::vector<engine::Ref<VelkoSkinSlot>> _skinSlots;
    std::vector<engine::Ref<SkinSocketPanel>> _socketPanels;
    WidgetSubscriptions _attributeClicks;
    WidgetSubscriptions _slotClicks;
};

// The shared layout of a skin screen under `root` (a 1920 x 1080 canvas):
// "CloseButton", "NameText", "Tooltip", "SkinSocketMain" (its
// "TryUpgradeButton" hidden), "SkinSocketContent", "SkinSlots", "TagImage",
// "TagText", "FocusRoot/FocusText", "AttributeRoot" with a button per
// attribute ("Neutral", "Red", "Green", "Blue"), "AwakenRoot"; it sets the
// slot and sub panel templates on `menu`.
void BuildSkinMenuLayout(engine::GameObject& root, HeroSkinMenu& menu);
// One skin slot of the list: icon, frame, border, count, attribute tag and
// a lock button for the visit badge.
engine::Prefab SkinSlotTemplate();
// A socket panel: "StarText", "ToolTipText", "ExpRoot/ExpText" and
// "TryUpgradeButton".
engine::Prefab SkinSocketPanelTemplate();

}  // namespace Valdrenn
