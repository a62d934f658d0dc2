/*
 * Draws one contract slot and turns its button presses into calls on BountySlots. SetData copies
 * the slot's state into the row, and the visuals, the buttons and the countdown are then redrawn
 * from that copy, so a change made through BountySlots shows up after Reload or, for a draw, once
 * Open stores the new contract. Popups, purchases and coroutines may finish after the row is gone;
 * their callbacks hold a Ref to it and test it before use.
 */
#include "progression/ui/contracts/BountyEntry.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/contracts/BountySlots.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Finds a child by its path and takes a component from it. A missing child or component gives an
// empty Ref, which the users of the parts test, so a template may leave parts out.
template <class T>
Ref<T> Part(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> Node(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<engine::GameObject>(at != nullptr ? at->gameObject() : nullptr);
}

// Switches the object that carries the part; an empty Ref is ignored.
template <class T>
void SetShown(const Ref<T>& part, bool shown)
{
    if (part) part->gameObject()->SetActive(shown);
}

void SetShown(const Ref<engine::GameObject>& part, bool shown)
{
    if (part) part->SetActive(shown);
}

// Gives null while no game data manager runs, so callers need a fallback for colours and products.
std::shared_ptr<QuestManagerData> Design()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->QuestManager() : nullptr;
}

} // namespace

// Ticks are 100 nanoseconds long, so 10,000,000 make a second. With 37,250,000,000 ticks left,
// 3725 seconds remain and the text reads 01:02:05. Part of a second is cut off, so the last moment
// before the refresh reads 00:00:00.
std::string BountyEntry::TimeText(std::int64_t refreshTicks, const engine::DateTime& serverNow)
{
    const std::int64_t left = refreshTicks - serverNow.Ticks();
    if (left <= 0) {
        return "Contract available!";
    }
    const std::int64_t seconds = left / 10'000'000;
    return fmt::format("Next Contract \n {:02}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// Fills the parts by their paths and wires the three buttons. The handlers capture a Ref and not a
// bare pointer, so a click that arrives after the row is destroyed does nothing.
void BountyEntry::Awake()
{
    engine::Transform* root = transform();
    ContractButton = Part<ui::Button>(root, "ContractButton");
    ResignButton = Part<ui::Button>(root, "ResignButton");
    ClaimButton = Part<ui::Button>(root, "ClaimButton");
    ForwardImageGameObject = Node(root, "ContractButton/Forward");
    ContractDescriptionPanel = Node(root, "DescriptionPanel");
    ContractDescriptionText = Part<ui::TextLabel>(root, "DescriptionPanel/Text");
    ContractButtonText = Part<ui::TextLabel>(root, "ContractButton/Text");
    ContractTimeText = Part<ui::TextLabel>(root, "TimeText");
    BackgroundImage = Part<ui::Image>(root, "Background");
    BorderImage = Part<ui::Image>(root, "Border");
    if (engine::Transform* rewards = root->Find("Rewards")) RewardPanelContentTransform = Ref<engine::Transform>(rewards);
    Particles = Node(root, "Particles");
    SlayerPassRoot = Node(root, "PassLock");
    const Ref<BountyEntry> self(this);
    if (ContractButton) _subscriptions.Add(ContractButton->onClick.Subscribe([self] { if (self) self->BountyClicked(); }));
    if (ResignButton) _subscriptions.Add(ResignButton->onClick.Subscribe([self] { if (self) self->ResignBounty(); }));
    if (ClaimButton) _subscriptions.Add(ClaimButton->onClick.Subscribe([self] { if (self) self->ClaimBounty(); }));
}

// Adds up frame time and redraws the countdown on the first frame after a full second has
// gathered. That frame's own time is not counted, so the interval is slightly longer than a
// second, which does no harm since the text is worked out from the server time.
void BountyEntry::Update()
{
    if (_timePassed >= 1.0f) {
        _timePassed = 0.0f;
        UpdateTimeText();
        return;
    }
    _timePassed += engine::Time::deltaTime();
}

// Binds the row to a slot and redraws it. UpdateButtonText has to come before UpdateTimeText: it
// switches the time label on for a slot without a contract, and UpdateTimeText then fills that
// label, or hides it again when no refresh time is set. In the other order the label could stay
// hidden or empty until a later tick.
void BountyEntry::SetData(const UserDataSaveData& user, std::int32_t index)
{
    _index = index;
    _bountyData = BountySlots::Slot(user, index);
    if (!_bountyData) {
        gameObject()->SetActive(false);
        return;
    }
    SetShown(SlayerPassRoot, BountySlots::IsPassLocked(index));
    if (_bountyData->HasBounty()) {
        UpdateBountyVisuals();
    } else if (RewardPanelContentTransform) {
        RewardPanelContentTransform->gameObject()->SetActive(false);
    }
    UpdateButtonText();
    UpdateTimeText();
}

// Reads the slot again under the same index. It is needed after a resign, a claim or a skipped
// cooldown, because the row works on its own copy; without a user record the row stays as it is.
void BountyEntry::Reload()
{
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        SetData(*user, _index);
    }
}

// Rebuilds the parts that depend on the held contract. The old icons are destroyed first, so
// calling it repeatedly does not pile them up.
void BountyEntry::UpdateBountyVisuals()
{
    for (const Ref<RewardPanelEntry>& icon : _rewards) {
        if (icon) engine::Object::Destroy(icon->gameObject());
    }
    _rewards.clear();
    if (!_bountyData || !_bountyData->HasBounty()) {
        SetShown(Particles, false);
        return;
    }
    const QuestEntry& entry = *_bountyData->BountyEntry;
    if (const std::shared_ptr<QuestManagerData> design = Design()) {
        const auto rarity = static_cast<Rarities>(entry.Rarity);
        const auto background = design->BountyEntryBackgroundColor.find(rarity);
        const auto border = design->BountyEntryBorderColor.find(rarity);
        // A rarity without an entry in the table takes the default colour. Without design data the
        // whole block is skipped and the colours stay as they were.
        if (BackgroundImage) {
            BackgroundImage->SetColor(background != design->BountyEntryBackgroundColor.end()
                    ? background->second : design->BountyEntryDefaultBackgroundColor);
        }
        if (BorderImage) {
            BorderImage->SetColor(border != design->BountyEntryBorderColor.end() ? border->second
                                                                                 : design->BountyEntryDefaultBorderColor);
        }
    }
    if (RewardPanelContentTransform) {
        for (RewardPanelEntry* icon : RewardPanelEntry::VisualizeRewards(entry.BountyQuestRewards(),
                 RewardPanelEntryPrefab, RewardPanelContentTransform.get())) {
            _rewards.emplace_back(icon);
        }
        if (auto* grid = RewardPanelContentTransform->gameObject()->GetComponent<ui::GridLayoutGroup>()) {
            // Rounds up to groups of three: 3 icons give 1, 4 give 2 and 7 give 3.
            grid->constraintCount = static_cast<int>((_rewards.size() + 2) / 3);
        }
        RewardPanelContentTransform->gameObject()->SetActive(true);
    }
    if (ContractDescriptionText) ContractDescriptionText->SetText(entry.GetBountyQuestRuntimeDescription());
}

// Sorts the row into one of three states: contract held, cooling down, or free to accept. The
// countdown calls it once a second, which is how the button turns from renew to accept when the
// cooldown runs out.
void BountyEntry::UpdateButtonText()
{
    const bool held = _bountyData && _bountyData->HasBounty();
    const bool cooling = !held && _bountyData && VelkoTime::CurrentServerTime().Ticks() < _bountyData->RefreshTicks;
    SetShown(ContractDescriptionPanel, held);
    SetShown(ContractDescriptionText, held);
    // `held` implies that the slot data is present, and the && stops before the dereference when
    // it is not.
    SetShown(ResignButton, held && !_bountyData->BountyEntry->IsIntroBountyQuest());
    SetShown(ContractTimeText, !held);
    SetShown(ContractButton, !held);
    SetShown(ClaimButton, held && _bountyData->BountyEntry->BountyQuestCompleted());
    SetShown(Particles, held);
    if (!held) {
        // During a cooldown the forward image is shown in place of the label.
        SetShown(ContractButtonText, !cooling);
        if (ContractButtonText) ContractButtonText->SetText(cooling ? _renewContractText : _acceptContractText);
        SetShown(ForwardImageGameObject, cooling);
    }
}

// Does nothing while the time label is hidden, which is the case for a held contract.
void BountyEntry::UpdateTimeText()
{
    if (!ContractTimeText || !ContractTimeText->gameObject()->activeSelf() || !_bountyData) {
        return;
    }
    if (_bountyData->RefreshTicks == 0) {
        ContractTimeText->gameObject()->SetActive(false);
        return;
    }
    ContractTimeText->SetText(TimeText(_bountyData->RefreshTicks, VelkoTime::CurrentServerTime()));
    UpdateButtonText();
}

// Picks the action from the slot's state at the moment of the click. The pass lock is tested
// first, so a locked slot can neither be renewed nor drawn; a running cooldown leads to the paid
// skip, and what remains is a free draw.
void BountyEntry::BountyClicked()
{
    if (BountySlots::IsPassLocked(_index)) {
        PopupNotices().ShowOk(PassLockedTitle, PassLockedText, "Ok", {});
        return;
    }
    if (_bountyData && _bountyData->HasBounty()) {
        ResignBounty();
        return;
    }
    if (_bountyData && VelkoTime::CurrentServerTime().Ticks() < _bountyData->RefreshTicks) {
        if (ContractButtonText) ContractButtonText->SetText(_renewContractText);
        const std::shared_ptr<QuestManagerData> design = Design();
        Refresh(design ? design->SpeedUpBountyShopProduct : nullptr, true);
        return;
    }
    if (ContractButtonText) ContractButtonText->SetText(_acceptContractText);
    StartDraw();
}

void BountyEntry::StartDraw()
{
    // The button stays off from here until Open has turned the row back, so a second click cannot
    // start another draw in the meantime.
    if (ContractButton) ContractButton->SetInteractable(false);
    // On the game manager, so that a draw outlives the board; the row hosts
    // it only where no game manager runs (a screen shown on its own).
    GameManager* manager = GameManager::Instance();
    engine::Component* host = manager != nullptr ? static_cast<engine::Component*>(manager) : this;
    host->StartCoroutine(Open(Ref<BountyEntry>(this)));
}

// Turns the row about its vertical axis by elapsed time. From 0 to 90 degrees in 0.5 seconds, it
// stands at 22.5 after 0.125 seconds. The row may be destroyed between frames, so the Ref is
// tested again after each yield.
engine::Routine BountyEntry::Turn(Ref<BountyEntry> self, float toY, float seconds)
{
    if (!self) co_return;
    const float fromY = self->transform()->localEulerAngles().y;
    float elapsed = 0.0f;
    while (self && elapsed < seconds) {
        elapsed += engine::Time::deltaTime();
        const float t = seconds > 0.0f ? std::min(1.0f, elapsed / seconds) : 1.0f;
        self->transform()->SetLocalEulerAngles({0.0f, fromY + (toY - fromY) * t, 0.0f});
        co_yield nullptr;
    }
    // Sets the exact end angle, also when the duration is zero and the loop has not run.
    if (self) self->transform()->SetLocalEulerAngles({0.0f, toY, 0.0f});
}

// Draws a contract behind a turn: the row turns edge-on, its contents are swapped while they
// cannot be seen, and it turns back. If the row is destroyed during the first turn, the routine
// ends before the draw and the slot is left alone. If Draw gives nothing, the old contents return
// and the button works again.
engine::Routine BountyEntry::Open(Ref<BountyEntry> self)
{
    if (!self) co_return;
    if (self->AcceptContract) self->AcceptContract();
    co_yield Turn(self, 90.0f, self->RotationSpeedTo);
    if (!self) co_return;
    if (const std::optional<BountyData> drawn = BountySlots::Draw(self->_index)) {
        self->_bountyData = drawn;
        self->UpdateTimeText();
        self->UpdateButtonText();
        self->UpdateBountyVisuals();
    }
    co_yield Turn(self, 0.0f, self->RotationSpeedBack);
    if (self && self->ContractButton) self->ContractButton->SetInteractable(true);
}

// Offers the product in a purchase popup whose two choices pay with currency index 0 or 1. The
// product is captured as a shared pointer, as the popup answers long after this call has returned.
// Without a product nothing happens.
void BountyEntry::Refresh(const std::shared_ptr<ShopProductData>& product, bool drawAtOnce)
{
    if (!product) {
        return;
    }
    const Ref<BountyEntry> self(this);
    const auto pay = [self, product, drawAtOnce](std::int32_t currencyIndex) {
        PlayerSaveData::Instance().TryConsume(product.get(), currencyIndex,
            [self, product, drawAtOnce] {
                if (!self) return;
                // The cooldown has to go before the draw or the reload, since both work from the
                // slot's state.
                BountySlots::SkipCooldown(self->_index);
                if (drawAtOnce) {
                    self->StartDraw();
                } else {
                    self->Reload();
                }
                PlayerSaveData::Instance().InvokePurchaseData(*product);
            },
            [product] { ShopUI::InsufficientFunds(*product, true); });
    };
    PurchasePopupMenu::ShowPurchaseModal3(product, [pay] { pay(0); }, [pay] { pay(1); }, {});
}

// Asks first; the slot is given up and read again on confirmation, and cancelling changes nothing.
void BountyEntry::ResignBounty()
{
    const Ref<BountyEntry> self(this);
    PopupNotices().ShowYesNo("Resign Contract", "Do you want to resign this contract?", "Resign", "Cancel",
        [self] {
            if (!self) return;
            BountySlots::Resign(self->_index);
            self->Reload();
        },
        {});
}

// The report to the board is handed to Claim as a callback, so Claim decides when it runs. The row
// itself is read again as soon as Claim returns true, and is left unchanged otherwise.
void BountyEntry::ClaimBounty()
{
    const Ref<BountyEntry> self(this);
    const std::function<void()> closed = [self] {
        if (!self) return;
        if (self->CompleteContract) self->CompleteContract();
    };
    if (BountySlots::Claim(_index, closed)) {
        Reload();
    }
}

} // namespace Valdrenn
