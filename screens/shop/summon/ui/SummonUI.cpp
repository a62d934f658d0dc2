/*
 * Drives the summon screen's widgets, 3D scene and lighting from one piece of state, the selected
 * key in _summonType. Awake finds the widgets by path and Start wires the buttons and builds one
 * row per configured chest, so Awake must come first. A row click goes through FastOpenChest to
 * SetSummonType, which redraws the key panel. Show records the lights and takes over the hub menu
 * and the music, and Hide puts them back. The scene is requested once and arrives later through
 * callbacks, after which UpdateVisualAsset fills or clears it depending on whether the screen is
 * open.
 */
#include "screens/shop/summon/ui/SummonUI.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/VelkoMapExporter.h"
#include "framework/AddressablesExtensions.h"
#include "framework/SeedRandom.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/IDropableExtensions.h"
#include "items/RaritiesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/animation/Animancer.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/ui/Controls.h"
#include "platform/media/Renderers.h"
#include "platform/physics/Collider.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/shop/summon/SummonChestData.h"
#include "screens/shop/summon/SummonFlow.h"
#include "screens/shop/summon/SummonUIVisuals.h"
#include "screens/shop/summon/ui/BannerVisual.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "tutorials/TutorialManager.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Returns the slot by reference so that Show, Hide and OnDestroy can write it while Current only
// reads it. The static starts as null, which means no summon screen is open.
SummonUI*& OpenScreen()
{
    static SummonUI* screen = nullptr;
    return screen;
}

// Null until the runtime game data exists, so callers test the result before using any chest
// table.
std::shared_ptr<CraftManagerData> Craft()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data ? data->CraftManager() : nullptr;
}

// The shared pointer taken here is dropped on return, so the raw pointer lives only as long as the
// game data keeps its group. Use it at once and do not store it.
const GameManagerData::GameGroup* GameGroup()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> game = data ? data->GameManager() : nullptr;
    return game && game->Game ? game->Game.get() : nullptr;
}

bool TutorialRunning()
{
    TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
}

// An empty reference is skipped, so a template that lacks one of the optional widgets still works
// with the rest of the screen.
template <class T>
void SetShown(const engine::Ref<T>& widget, bool shown)
{
    if (widget) widget->gameObject()->SetActive(shown);
}
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}
void SetText(const engine::Ref<ui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

std::string KeyName(std::type_index key)
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(key);
    const std::shared_ptr<Currency> kind = helper ? helper->GetDefaultInstance() : nullptr;
    return kind ? kind->Name() : std::string();
}

// A key kind without save data counts as 0 keys, which keeps the multi-open button hidden for it.
std::int32_t KeyCount(std::type_index key)
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(key);
    return helper ? helper->GetValue() : 0;
}

// N keys of the multi-open; 0 without an entry.
std::int32_t MultiAmount(std::type_index key)
{
    // The table is keyed by the chest enum, not by the C++ type, hence the conversion. The stored
    // number is returned as it is, so callers deal with values below 2 themselves.
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (!craft) return 0;
    const auto found = craft->SummonKeyAmount.find(SummonTypeToEnum(key));
    return found == craft->SummonKeyAmount.end() ? 0 : found->second;
}

std::vector<engine::Light*> SceneLights() { return engine::Object::FindObjectsOfType<engine::Light>(); }

// If the kind has no sprite entry, the image keeps the sprite it had before.
void SetSpriteOf(const engine::Ref<ui::Image>& image, std::type_index kind)
{
    UIManager* manager = UIManager::Instance();
    if (!image || manager == nullptr) return;
    const auto found = manager->CurrencySpriteAssetReference.find(kind);
    if (found != manager->CurrencySpriteAssetReference.end() && found->second) {
        VelkoCore::AddressablesExtensions::SetSprite(found->second, image.get(), false);
    }
}

}  // namespace

SummonUI* SummonUI::Current() { return OpenScreen(); }

bool SummonUI::IsSummoning() const { return SummonFlow::IsSummoning(); }

// Binds every widget by its path in the template. The paths are the contract with the template: a
// renamed node leaves its reference empty, and the helpers in this code then pass over it.
void SummonUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    const auto button = [this](const char* path) { return engine::Ref<ui::Button>(FindWidget<ui::Button>(path)); };
    const auto label = [this](const char* path) { return engine::Ref<ui::TextLabel>(FindWidget<ui::TextLabel>(path)); };
    const auto image = [this](const char* path) { return engine::Ref<ui::Image>(FindWidget<ui::Image>(path)); };
    const auto object = [this](const char* path) { return engine::Ref<engine::GameObject>(FindObjectAt(path)); };
    if (engine::GameObject* content = FindObjectAt("KeyList/Content")) {
        SummonTypeEntryContentTransform = engine::Ref<engine::Transform>(content->transform());
    }
    ChestOpenRoot = object("ChestOpenRoot");
    HeaderRoot = object("HeaderRoot");
    SummonPanelCanvasGroup = engine::Ref<ui::CanvasGroup>(FindWidget<ui::CanvasGroup>("ChestOpenRoot/SummonPanel"));
    OpenButton = button("ChestOpenRoot/SummonPanel/OpenButton");
    MassOpenButton = button("ChestOpenRoot/SummonPanel/MassOpenButton");
    MassOpenButtonText = label("ChestOpenRoot/SummonPanel/MassOpenButton/Text");
    DailyFreeOpenButton = button("ChestOpenRoot/SummonPanel/DailyFreeOpenButton");
    WeeklyFreeOpenButton = button("ChestOpenRoot/SummonPanel/WeeklyFreeOpenButton");
    DailyFreeWatchText = label("ChestOpenRoot/SummonPanel/OpenButton/FreeText");
    DailyAdWatchAmountText = label("ChestOpenRoot/SummonPanel/DailyFreeOpenButton/Amount");
    WeeklyAdWatchAmountText = label("ChestOpenRoot/SummonPanel/WeeklyFreeOpenButton/Amount");
    WeeklySummonAmountText = label("ChestOpenRoot/SummonPanel/WeeklyFreeOpenButton/Chests");
    KeyNameText = label("ChestOpenRoot/SummonPanel/KeyName");
    SummonButtonScrollImage = image("ChestOpenRoot/SummonPanel/OpenButton/Key");
    Summon10ButtonScrollImage = image("ChestOpenRoot/SummonPanel/MassOpenButton/Key");
    SummonCost1Image = image("ChestOpenRoot/SummonPanel/OpenButton/CostImage");
    SummonCost1Text = label("ChestOpenRoot/SummonPanel/OpenButton/Cost");
    SummonCost10Image = image("ChestOpenRoot/SummonPanel/MassOpenButton/CostImage");
    SummonCost10Text = label("ChestOpenRoot/SummonPanel/MassOpenButton/Cost");
    CancelChestOpenButton = button("ChestOpenRoot/CancelChestOpenButton");
    CloseButton = button("CloseButton");
    SkipButton = button("SkipButton");
    RatesButton = button("RatesButton");
    SummonTutorialRoot = object("SummonTutorialRoot");
    SummonNextButton = button("SummonTutorialRoot/SummonNextButton");
    CategoryPickerRoot = object("CategoryPicker");
    CloseCategoryPickerButton = button("CategoryPicker/Close");
    ConfirmCategoryPickerButton = button("CategoryPicker/Confirm");
    // Cleared before filling, so a second awake, or an instance copied with entries in its lists,
    // does not end up with doubled buttons.
    ChestCategoryButtons.clear();
    for (const SummonChestDropType kind : {SummonChestDropType::Item, SummonChestDropType::Blueprint,
                                           SummonChestDropType::Skin, SummonChestDropType::Pet}) {
        // The node name is the enumerator's own name, so SummonChestDropType::Pet looks for
        // "CategoryPicker/Pet". Renaming an enumerator therefore also means renaming its node.
        const std::string path = std::string("CategoryPicker/") + boost::describe::enum_to_string(kind, "");
        if (ui::Button* found = FindWidget<ui::Button>(path)) ChestCategoryButtons.emplace_back(kind, engine::Ref<ui::Button>(found));
    }
    if (CategoryPickerRoot) CategoryPickerRoot->SetActive(false);
    if (engine::GameObject* visual = FindObjectAt("Visual")) {
        VisualTransform = engine::Ref<engine::Transform>(visual->transform());
    }
    // Position in this list is the index UpdateBanners hands to each banner. Children without a
    // BannerVisual are not counted: with children banner, decoration, banner, the two banners get
    // 0 and 1.
    Banners.clear();
    if (engine::GameObject* banners = FindObjectAt("Banners")) {
        for (engine::Transform* child : banners->transform()->children()) {
            if (auto* banner = child->gameObject()->GetComponent<BannerVisual>()) {
                Banners.emplace_back(banner);
            }
        }
    }
}

// Runs after the widgets are bound. The listeners and the row callback capture this screen
// directly, and listeners are added without a check for earlier ones, so a second run would make
// each click act twice.
void SummonUI::AddressablesStart()
{
    const auto wire = [](const engine::Ref<ui::Button>& button, std::function<void()> action) {
        if (button) button->onClick.AddListener(std::move(action));
    };
    wire(OpenButton, [this] { OpenClicked(); });
    wire(MassOpenButton, [this] { MassOpenClicked(); });
    wire(DailyFreeOpenButton, [this] { DailyAdClicked(); });
    wire(WeeklyFreeOpenButton, [this] { WeeklyAdClicked(); });
    wire(CloseButton, [this] { CloseClicked(); });
    wire(SkipButton, [this] { SkipSummon(); });
    wire(RatesButton, [this] { ShowRates(); });
    wire(CancelChestOpenButton, [this] { CloseChestOpenRoot(); });

    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (craft && SummonTypeEntryPrefab && SummonTypeEntryContentTransform) {
        PlayerSaveData& save = PlayerSaveData::Instance();
        for (const auto& [name, chest] : craft->SummonChestDatas) {
            // The chest table is keyed by currency name. Going through SerializedCurrencyData
            // turns the name into a currency object, whose class then identifies the key
            // everywhere else on the screen.
            SerializedCurrencyData serialized;
            serialized.CoinType = name;
            const std::shared_ptr<Currency> kind = serialized.ToCurrency();
            if (!kind) {
                // A misspelt name in the data costs only its own row; the remaining chests are
                // still listed.
                engine::Debug::LogError(fmt::format("Summon screen: \"{}\" is no currency kind", name));
                continue;
            }
            const Currency& instance = *kind;
            // typeid on a reference yields the object's concrete class, the same form as
            // typeid(CommonKey) that RefreshOffers compares with. Taking it from the pointer would
            // give one value for all keys.
            const std::type_index key(typeid(instance));
            engine::GameObject* row = engine::Object::Instantiate(*SummonTypeEntryPrefab,
                                                                  SummonTypeEntryContentTransform.get());
            auto* entry = row ? row->GetComponent<SummonTypeEntry>() : nullptr;
            if (entry == nullptr) continue;
            entry->SetData(save.GetCurrency(key), chest, SummonTypeToEnum(key),
                           [this](std::type_index type) { FastOpenChest(type); });
            SummonTypeEntries.emplace_back(entry);
        }
    }
    SetShown(ChestOpenRoot, false);
    SetShown(SummonTutorialRoot, false);
}

void SummonUI::Show()
{
    // Read before the base call, which may change it. Everything after the early return must run
    // once per opening: a second pass would record the summon mood as the original lighting, and
    // Hide would then restore the wrong one.
    const bool wasOpen = IsOpen();
    UIMenu::Show();
    if (wasOpen) return;
    OpenScreen() = this;
    SummonFlow::SetScreenOpen(true);
    SetShown(HeaderRoot, true);
    if (MusicManager* music = MusicManager::Instance()) music->PlaySong("Summon", 0);
    // On the first opening this only asks for the scene; once the scene has been loaded it fills
    // it again, because Hide cleared its contents.
    UpdateVisualAsset();
    SetSummonType(std::nullopt);

    // Records one preset per light, in the order the lights are found. This has to happen before
    // the random preset is applied below, as Hide uses these values to undo it.
    _originalPresets.clear();
    const std::vector<engine::Light*> lights = SceneLights();
    for (engine::Light* light : lights) _originalPresets.push_back(LightFogPreset::FromLight(*light));
    const std::shared_ptr<CraftManagerData> craft = Craft();
    // Draws a random mood by weight and gives it to the first light only. Without a table, entries
    // or lights, the scene keeps the lighting it had.
    if (craft && craft->LightFogPresetDefaultDropTable && !craft->LightFogPresetDefaultDropTable->Items.empty() &&
        !lights.empty()) {
        const LightFogPreset preset = craft->LightFogPresetDefaultDropTable->GetNormalizedItemAs(
            VelkoCore::SeedRandom::Default().NextDouble());
        preset.Apply(lights.front(), 0.0f);
    }
    // Banners stay hidden while a tutorial is running; SummonDone applies the same rule after each
    // summon.
    UpdateBanners(!TutorialRunning());
    if (UIManager* manager = UIManager::Instance()) {
        if (QuestSelectMenu* hub = manager->GetMenu<QuestSelectMenu>()) hub->Hide();
    }
    if (RewardMenuScreen* rewards = RewardMenuScreen::Current()) rewards->SummonMode(true);
}

void SummonUI::OnDestroy()
{
    // An instance that is not the open one must leave the slot and the flow's open flag alone, or
    // destroying it would mark another, still visible screen as closed.
    if (OpenScreen() != this) return;
    OpenScreen() = nullptr;
    SummonFlow::SetScreenOpen(false);
}

void SummonUI::Hide()
{
    // Hiding a closed screen does nothing, so the hub menu and its music are not brought up by a
    // stray call.
    if (!IsOpen()) return;
    UIMenu::Hide();
    if (OpenScreen() == this) OpenScreen() = nullptr;
    SummonFlow::SetScreenOpen(false);
    // Placed after the base hide because SummonDone restarts the summon music and the banners if
    // the menu still counts as open. It also closes the category picker, so a summon waiting there
    // for an answer can end.
    SummonDone();
    if (MusicManager* music = MusicManager::Instance()) music->PlaySong("QuestSelectMenu", 0);
    if (SummonUIVisuals* visuals = SummonUIVisual.get()) {
        // A running sequence is skipped first: with its camera reset it
        // would never reach the end of its track, and the summon would wait
        // for it forever.
        if (IsSummoning()) visuals->Skip();
        visuals->ResetCamera();
        visuals->Clear();
    }
    // With the menu closed this takes the clearing branch and removes the placed objects, while
    // the scene instance itself is kept for the next opening.
    UpdateVisualAsset();
    const std::vector<engine::Light*> lights = SceneLights();
    // Pairs lights and presets by position, so it depends on the lights being found in the same
    // order as in Show. The double bound covers a light that was added or removed meanwhile, and
    // an empty preset list.
    for (std::size_t i = 0; i < lights.size() && i < _originalPresets.size(); ++i) {
        _originalPresets[i].Apply(lights[i], 0.0f);
    }
    if (UIManager* manager = UIManager::Instance()) {
        if (QuestSelectMenu* hub = manager->GetMenu<QuestSelectMenu>()) hub->Show();
    }
    if (RewardMenuScreen* rewards = RewardMenuScreen::Current()) rewards->SummonMode(false);
}

void SummonUI::OnLogout()
{
    // Nothing is taken before the payment, which happens in one step: a
    // stopped summon has either paid and granted, or neither.
    SummonFlow::StopSummon();
    _summonType.reset();
}

void SummonUI::CloseClicked()
{
    // The player cannot close the screen during a summon. Hide itself has no such check and copes
    // with a running sequence, since other code can call it directly.
    if (!IsSummoning()) Hide();
}

// The callback of the key rows: one click selects the key, opens its panel and plays the button
// sound.
void SummonUI::FastOpenChest(std::type_index summonType)
{
    SetSummonType(summonType);
    SetShown(ChestOpenRoot, true);
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
}

void SummonUI::CloseChestOpenRoot()
{
    SetShown(ChestOpenRoot, false);
    SetSummonType(std::nullopt);
}

// The one place that changes the selection and redraws all that depends on it; none closes the
// panel. Set _summonType through here, since RefreshOffers and ShowRates read the field and not an
// argument.
void SummonUI::SetSummonType(std::optional<std::type_index> summonType)
{
    _summonType = summonType;
    SetShown(ChestOpenRoot, summonType.has_value());
    for (const engine::Ref<SummonTypeEntry>& entry : SummonTypeEntries) {
        if (entry) entry->SetSelected(summonType && entry->Data == *summonType);
    }
    const bool tutorial = TutorialRunning();
    // Skip is offered only with a summon running, and neither Skip nor Rates appears during a
    // tutorial.
    SetShown(SkipButton, !tutorial && summonType && IsSummoning());
    SetShown(RatesButton, !tutorial && summonType.has_value());
    // With no selection the panel is hidden, so its old sprites and texts may stay until the next
    // key overwrites them.
    if (!summonType) return;
    SetSpriteOf(SummonButtonScrollImage, *summonType);
    SetSpriteOf(Summon10ButtonScrollImage, *summonType);
    RefreshOffers();
    SetText(KeyNameText, KeyName(*summonType));

    const std::shared_ptr<CraftManagerData> craft = Craft();
    const SummonChestData* chest = craft ? craft->FindSummonChestData(*summonType) : nullptr;
    // A negative entry is raised to 0, so the multi-open price never shows a sign the data did not
    // intend.
    const std::int32_t amount = std::max(MultiAmount(*summonType), 0);
    if (chest != nullptr && chest->HasExtraCost()) {
        const Currency& cost = *chest->Cost;
        SetShown(SummonCost1Image, true);
        SetShown(SummonCost10Image, true);
        SetSpriteOf(SummonCost1Image, typeid(cost));
        SetSpriteOf(SummonCost10Image, typeid(cost));
        SetText(SummonCost1Text, std::to_string(cost.Value));
        // Widened before multiplying: a price of 300000000 for 10 chests is 3000000000, which does
        // not fit in 32 bits.
        SetText(SummonCost10Text, std::to_string(static_cast<std::int64_t>(cost.Value) * amount));
    } else {
        // A chest opened by its key alone has no price to show, so the icons go and the price
        // labels read "Open".
        SetShown(SummonCost1Image, false);
        SetShown(SummonCost10Image, false);
        SetText(SummonCost1Text, "Open");
        SetText(SummonCost10Text, "Open");
    }
}

// The multi-open button, the free and advert offers and their counters of
// the selected key.
void SummonUI::RefreshOffers()
{
    if (!_summonType) return;
    const std::type_index key = *_summonType;
    const std::int32_t amount = MultiAmount(key);
    // Shown only for a real multi-open that the player's keys cover. With an amount of 10, 9 keys
    // hide the button and 10 show it; an amount of 0 or 1 hides it whatever the player owns.
    SetShown(MassOpenButton, amount > 1 && KeyCount(key) >= amount);
    SetText(MassOpenButtonText, fmt::format("x{}", amount));
    // Free and advert summons exist for the common key alone. The last argument below is true for
    // the two advert buttons and false for the free text on the normal open button.
    const bool common = key == std::type_index(typeid(CommonKey));
    SetShown(DailyFreeOpenButton, common && SummonFlow::FreeSummonAvailable(ProductResetTimeType::Daily, true));
    SetShown(WeeklyFreeOpenButton, common && SummonFlow::FreeSummonAvailable(ProductResetTimeType::Weekly, true));
    SetShown(DailyFreeWatchText, common && SummonFlow::FreeSummonAvailable(ProductResetTimeType::Daily, false));
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const GameManagerData::GameGroup* game = GameGroup();
    // The counters need both the player's record and the configured limits; until both are there
    // the labels keep their former text.
    if (user && game) {
        SetText(DailyAdWatchAmountText,
                fmt::format("{}/{}", user->AdDailySummonWatchAmount, game->DailySummonAdWatchAmount));
        SetText(WeeklyAdWatchAmountText,
                fmt::format("{}/{}", user->AdWeeklySummonWatchAmount, game->WeeklySummonAdWatchAmount));
        SetText(WeeklySummonAmountText, fmt::format("x{}", game->WeeklySummonAmount));
    }
}

// A banner that no longer exists is skipped without moving the others, so each one keeps its index
// and thus its data.
void SummonUI::UpdateBanners(bool show)
{
    for (std::size_t i = 0; i < Banners.size(); ++i) {
        if (BannerVisual* banner = Banners[i].get()) banner->SetBannerData(static_cast<std::int32_t>(i), show);
    }
}

// Returns the panel to its idle state. Hide calls it as well, so it must work with no summon
// having run and with no key selected.
void SummonUI::SummonDone()
{
    ClosePicker();
    // The guard is the summon routine itself (SummonFlow): it clears when
    // the routine ends, never here, so a hide cannot open a second summon.
    if (SummonPanelCanvasGroup) {
        SummonPanelCanvasGroup->SetAlpha(1.0f);
        SummonPanelCanvasGroup->interactable = true;
    }
    SetShown(HeaderRoot, true);
    SetShown(OpenButton, true);
    // Counted again here because a summon may have used up keys or a free offer; the multi-open
    // button can disappear as a result.
    RefreshOffers();
    SetShown(SkipButton, false);
    SetShown(RatesButton, !TutorialRunning() && _summonType.has_value());
    if (IsOpen()) {
        if (MusicManager* music = MusicManager::Instance()) music->PlaySong("Summon", 0);
        UpdateBanners(!TutorialRunning());
    }
}

// Shortens the chest sequence only: the summon routine is not stopped and still carries on to its
// end. The button is disabled so that one sequence gets one skip.
void SummonUI::SkipSummon()
{
    if (SummonUIVisuals* visuals = SummonUIVisual.get()) visuals->Skip();
    if (SkipButton) SkipButton->SetInteractable(false);
}

// Builds the text from the same chest tables the game data holds, so changed weights show up
// without editing strings. Also gives none while the craft data is not loaded.
std::optional<std::pair<std::string, std::string>> SummonUI::RatesText(std::type_index summonType)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (!craft) return std::nullopt;
    const SummonChestType kind = SummonTypeToEnum(summonType);
    const auto table = craft->ChestDropTypes.find(kind);
    if (table == craft->ChestDropTypes.end() || !table->second) return std::nullopt;
    // Counts equal rarities in order of first appearance, using a list because a map would sort
    // them. Guarantees A, B, A become (A, 2), (B, 1) and read "Guaranteed 2x A, 1x B".
    std::vector<std::pair<Rarities, int>> groups;
    if (const auto guarantee = craft->SummonChestDropGuaranteeRarity.find(kind);
        guarantee != craft->SummonChestDropGuaranteeRarity.end()) {
        for (Rarities rarity : guarantee->second) {
            auto at = std::find_if(groups.begin(), groups.end(), [rarity](const auto& g) { return g.first == rarity; });
            if (at == groups.end()) groups.emplace_back(rarity, 1);
            else ++at->second;
        }
    }
    std::string head;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        head += (i == 0 ? "Guaranteed " : ", ") +
                fmt::format("{}x {}", groups[i].second, RaritiesExtensions::ToColorString(groups[i].first));
    }
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(summonType);
    const std::shared_ptr<Currency> key = helper ? helper->GetDefaultInstance() : nullptr;
    const std::string title = (key ? IDropableExtensions::GetColorName(key.get()) : std::string()) + " Rates";
    // Without guarantees the head is empty and the body starts with a blank line.
    std::string body = head + "\n";
    const auto weights = table->second->GetAllNormalizedWeights();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const char* name = boost::describe::enum_to_string(weights[i].first, "None");
        if (i > 0) body += "\n";
        // Weights are fractions of 1, so 0.25 prints as 25%. Each line is rounded by itself, so
        // the sum can miss 100: three equal kinds show 33% each.
        body += fmt::format("<color=yellow>{}</color> {:.0f}%", name, weights[i].second * 100.0);
    }
    return std::make_pair(title, body);
}

void SummonUI::ShowRates()
{
    if (!_summonType) return;
    const auto text = RatesText(*_summonType);
    if (!text) return;
    ModalPopupMenu::ShowOkModal(text->first, text->second, "OK");
}

// Counts keys only; the extra price of a chest is checked by HasEnoughCurrencySummonCost. A
// negative amount is refused before it reaches the balance check.
bool SummonUI::HasEnoughCurrency(std::type_index summonType, std::int32_t pullAmount)
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(summonType);
    return helper != nullptr && pullAmount >= 0 && helper->Has(pullAmount);
}

// Checks the extra price for all pulls together. A chest without a price, or a key without chest
// data, passes, so this test alone does not show that a chest can be opened.
bool SummonUI::HasEnoughCurrencySummonCost(std::type_index summonType, std::int32_t pullAmount)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    const SummonChestData* chest = craft ? craft->FindSummonChestData(summonType) : nullptr;
    if (chest == nullptr || !chest->Cost) return true;
    // A negative price is refused like an unaffordable one.
    if (chest->Cost->Value < 0) return false;
    const Currency& cost = *chest->Cost;
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(typeid(cost));
    // Computed in 64 bits and compared with the 32-bit limit before the cast. A price of 300000000
    // for 10 pulls gives 3000000000, above 2147483647, and is refused instead of wrapping to a
    // negative total.
    const std::int64_t total = static_cast<std::int64_t>(cost.Value) * pullAmount;
    return helper != nullptr && total <= INT32_MAX && helper->Has(static_cast<std::int32_t>(total));
}

void SummonUI::InsufficientFundsCurrency(const Currency& currency)
{
    // The cast is there to call Name through a non-const reference; the currency is not changed
    // here.
    Currency& kind = const_cast<Currency&>(currency);
    ModalPopupMenu::ShowOkModal("Insufficient Funds", "Not enough " + kind.Name() + " to open chest!", "Ok");
}

// ------------------------------------------------------------ 3D scene

void SummonUI::UpdateVisualAsset()
{
    // Three cases: no scene yet asks for it, a closed screen empties it, an open screen fills it.
    // Show, Hide and VisualArrived all call this and leave the choice to the state at that moment.
    if (!VisualTME) {
        // The catalog's start-up hook can fire once per stage: ask once.
        if (_hasSubscribed || VisualAssetGuid.empty()) return;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets == nullptr) return;
        // Set only once the manager is there, so a call made too early leaves the way open for a
        // later one to subscribe.
        _hasSubscribed = true;
        // The callbacks hold a reference that can be tested instead of the bare pointer, because
        // the screen may be destroyed before the catalog or the asset is ready.
        const Self self(this);
        assets->OnInitialized([self](bool) {
            SummonUI* screen = self.get();
            AddressablesManager* manager = AddressablesManager::Instance();
            // The hook may run again after the request went out; this flag keeps it to one
            // instance.
            if (screen == nullptr || manager == nullptr || screen->_visualRequested) return;
            screen->_visualRequested = true;
            manager->InstantiateAssetAsync(
                AddressableGroupType::ReleaseOnDestroy,
                std::make_shared<engine::AssetReferenceGameObject>(screen->VisualAssetGuid), nullptr,
                [self](engine::GameObject* scene) {
                    if (SummonUI* s = self.get()) s->VisualArrived(scene);
                });
        });
        // Nothing is lost by returning here: VisualArrived calls this method again once the scene
        // exists.
        return;
    }
    if (!IsOpen()) {
        if (SummonUIVisuals* visuals = SummonUIVisual.get()) visuals->Clear();
        VisualTME->ClearVisuals();
        return;
    }
    // The game manager hosts the routine rather than the screen, and without a manager it runs
    // free. Either way it has to check for itself that the screen still exists.
    if (GameManager* manager = GameManager::Instance()) {
        manager->StartCoroutine(SceneRoutine(Self(this)));
    } else {
        engine::Routines::StartFree(SceneRoutine(Self(this)));
    }
}

void SummonUI::VisualArrived(engine::GameObject* scene)
{
    if (scene == nullptr) return;
    if (VisualTME) {
        engine::Debug::LogWarning("Summon screen: a second summon scene arrived and was released");
        AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, scene);
        engine::Object::Destroy(scene);
        return;
    }
    // Attached without keeping its world position, then set to zero offset and identity rotation
    // (glm takes w first), so the scene sits exactly where VisualTransform is.
    if (VisualTransform) scene->transform()->SetParent(VisualTransform.get(), false);
    scene->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    scene->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    VisualTME = engine::Ref<VelkoMapExporter>(scene->GetComponent<VelkoMapExporter>());
    SummonUIVisual = engine::Ref<SummonUIVisuals>(scene->GetComponent<SummonUIVisuals>());
    if (SummonUIVisuals* visuals = SummonUIVisual.get()) visuals->Initialize();
    // The player may have closed the screen while the scene loaded, so the open or closed case is
    // decided afresh here.
    if (VisualTME) UpdateVisualAsset();
}

// Static, with the reference passed by value: the coroutine keeps its own copy across the wait,
// where a this pointer could outlive the screen.
engine::Routine SummonUI::SceneRoutine(Self self)
{
    if (!self || !self->VisualTME) co_return;
    engine::Routine place = self->VisualTME->LoadMapDataAddressables(std::nullopt, true);
    co_yield std::move(place);
    // Loading the map can take many frames, so the screen is tested again before it is touched.
    if (!self) co_return;
    // Must follow the load, because figures and colliders are looked up by id among the objects it
    // has placed.
    self->AnimateFigures();
    if (SummonUIVisuals* visuals = self->SummonUIVisual.get()) {
        for (const std::int32_t id : visuals->DisableCollisionIds) {
            const auto found = self->VisualTME->InstantiatedPrefabDict.find(id);
            // An id from the list that the map did not place is passed over.
            if (found == self->VisualTME->InstantiatedPrefabDict.end() || !found->second) continue;
            for (engine::Collider* collider : found->second->GetComponents<engine::Collider>()) {
                collider->SetEnabled(false);
            }
        }
        visuals->ResetCamera();
    }
}

// Groups the figures by clip GUID first. With figures 1 and 3 on clip A and 2 on clip B, the
// groups are A: 1, 3 and B: 2, which makes two loads instead of three.
void SummonUI::AnimateFigures()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr || !VisualTME) return;
    // One load per clip, shared by the figures that play it.
    std::vector<std::pair<engine::AssetReferencePtr, std::vector<std::int32_t>>> byClip;
    for (const auto& [id, clip] : ZombieAnimations) {
        if (!clip || clip->AssetGUID().empty()) continue;
        auto same = std::find_if(byClip.begin(), byClip.end(),
            [&](const auto& group) { return group.first->AssetGUID() == clip->AssetGUID(); });
        if (same == byClip.end()) {
            byClip.push_back({clip, {id}});
        } else {
            same->second.push_back(id);
        }
    }
    // The load callbacks capture this reference and not the screen, so they depend only on the
    // scene still being there.
    const engine::Ref<VelkoMapExporter> scene = VisualTME;
    for (auto& [clip, ids] : byClip) {
        assets->LoadAssetAsync<engine::AnimationClip>(AddressableGroupType::ReleaseOnDestroy, clip,
            [scene, ids = ids](engine::AnimationClip* loaded) {
                if (loaded == nullptr || !scene) return;
                // The mixer plays shared clips: a copy of the loaded data.
                const engine::AnimationClipPtr shared = std::make_shared<const engine::AnimationClip>(*loaded);
                for (const std::int32_t id : ids) {
                    // A figure released since (the screen was hidden) is skipped.
                    const auto found = scene->InstantiatedPrefabDict.find(id);
                    if (found == scene->InstantiatedPrefabDict.end() || !found->second) continue;
                    engine::GameObject* figure = found->second.get();
                    auto* player = figure->GetComponent<engine::AnimancerComponent>();
                    // Figures need no player component in their prefab. An existing one is reused,
                    // so filling the scene again does not stack a second player on a figure.
                    if (player == nullptr) player = figure->AddComponent<engine::AnimancerComponent>();
                    if (const engine::AnimancerStatePtr state = player->Play(shared)) {
                        state->SetNormalizedTime(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
                    }
                }
            });
    }
}

void SummonUI::TestAnimation(Rarities maxRarity, std::optional<std::type_index> summonType)
{
    // The sequence plays in the loaded scene, so the screen must have been opened and its scene
    // have arrived before this shows anything.
    SummonUIVisuals* visuals = SummonUIVisual.get();
    if (visuals == nullptr) {
        engine::Debug::LogWarning("Summon screen: no summon scene to play the chest sequence in");
        return;
    }
    const std::type_index key = summonType.value_or(std::type_index(typeid(MasterworkKey)));
    const std::shared_ptr<CraftManagerData> craft = Craft();
    // May be null for a key without chest data; it is handed to the sequence as it is.
    const SummonChestData* chest = craft ? craft->FindSummonChestData(key) : nullptr;
    StartOnGameManager(visuals->SummonChest(maxRarity, chest), this);
}

}  // namespace Valdrenn
