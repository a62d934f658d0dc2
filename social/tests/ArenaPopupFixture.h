// The arena popups' test world: the arena fight world with the fight popup
// and the result popup built from their templates, the signed-in player
// "<b>Ana</b>" (7) and the opponent B (12, "<i>Ben</i>") with an account.
#pragma once

#include "social/tests/ArenaFightFixture.h"

#include "devserver/routes/SocialRoutes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaRewardMenu.h"
#include "ui/slots/VelkoItemSlot.h"

namespace Valdrenn::testing {

// The tags are part of the stored name, so a popup that interprets them can be told from one that
// shows them literally.
inline constexpr const char* kBenName = "<i>Ben</i>";

// Adds both popups, closed but initialised, to the arena fight world, with helpers to save the
// opponent's build, make a ranking row and work the popup's slots.
class ArenaPopups : public ArenaFightStart {
protected:
    void SetUp() override
    {
        // The base comes first, since the server and the game manager used below are set up there.
        ArenaFightStart::SetUp();
        GameManager::Instance()->SetUserName("<b>Ana</b>");
        UserIdentity me;
        me.id = 7;
        GameManager::Instance()->SetUser(me);
        // B's account, which names B's build on the server.
        Server().Db().Execute("INSERT INTO \"user\" (id, platform, role, created_at, updated_at) "
                              "VALUES (12, 'guest', 'Member', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
        devserver::routes::SetPlayerName(Server(), 12, kBenName);
        popupObject = engine::Object::Instantiate(ArenaFightPopupTemplate());
        // The popup is switched off and initialised by hand, so each test decides when it opens.
        popupObject->SetActive(false);
        popup = popupObject->GetComponent<ArenaFightPopup>();
        popup->InternalInit();
        resultObject = engine::Object::Instantiate(ArenaRewardMenuTemplate());
        resultObject->SetActive(false);
        result = resultObject->GetComponent<ArenaRewardMenu>();
        result->InternalInit();
    }
    void TearDown() override
    {
        // The popups go first, while the world they refer to still exists, and immediately, as no
        // later frame is stepped. The null checks cover a SetUp that stopped early.
        if (popupObject != nullptr) engine::Object::DestroyImmediate(popupObject);
        if (resultObject != nullptr) engine::Object::DestroyImmediate(resultObject);
        // The base clears FullData but not Data, so it is done here.
        ArenaFight::Data().reset();
        ArenaFightStart::TearDown();
    }
    // B's saved defence build: one Body item (template 611) and a passive skill.
    void SaveDefenceOfB()
    {
        devserver::routes::SetPlayerTable(Server(), 12, "user_inventory",
            std::string(R"({"inv0":[{"uid":3,"item_id":611,"bli":7101,"pu_ilvl":5}],)"
                        R"("cl":[{"ln":"defence","ei":{"Body":3},"ac":[0,0,0,0],"pa":[301]}],"defal":0})"),
            1);
    }
    // The row's rating of 1100 is local to it; the server keeps the 1000 set by the base fixture.
    std::shared_ptr<UserArenaDB> Row(std::int32_t userId)
    {
        auto row = std::make_shared<UserArenaDB>();
        row->UserId = userId;
        row->Name = kBenName;
        row->Rating = 1100;
        return row;
    }
    // Returns the first slot of the type, or null if the popup has none; unset references are
    // skipped.
    VelkoEquipSlot* SlotOf(ItemTypes type)
    {
        for (const engine::Ref<VelkoEquipSlot>& slot : popup->EquipSlots) {
            if (slot && slot->equipType == type) return slot.get();
        }
        return nullptr;
    }
    bool FightUsable() { return popup->FightButton->interactable(); }
    bool PanelShown() { return popup->ItemInfoPanel->gameObject()->activeSelf(); }
    // Calls the slot's click handler directly with a default event, so the slot must not be null.
    void Click(VelkoEquipSlot* slot) { slot->OnPointerClick(engine::ui::PointerEventData{}); }

    engine::GameObject* popupObject = nullptr;
    engine::GameObject* resultObject = nullptr;
    ArenaFightPopup* popup = nullptr;
    ArenaRewardMenu* result = nullptr;
};

}  // namespace Valdrenn::testing
