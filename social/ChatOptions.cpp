// The options of a tapped player name and the actions of chat links.
#include "social/ChatChannels.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataAccessors.h"
#include "items/Blueprint.h"
#include "progression/ContractShopProductData.h"
#include "app/SubsystemSeams.h"
#include "app/GameManager.h"
#include "framework/RESTGet.h"
#include "framework/RequestFailHandler.h"
#include "framework/Seam.h"
#include "items/CraftManager.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/RichText.h"
#include "social/ChatLinks.h"
#include "social/FriendsRules.h"
#include "social/PlayerSnapshots.h"

#include <algorithm>

namespace Valdrenn {

namespace {

void OptionsToast(const std::string& text) { VelkoCore::Seam<IGameScreens>::Get().ShowNotification(text, 4.0f); }

}  // namespace

// The row stays disabled until the answer (or the failure popup's Ok) is
// in; a profile that arrived opens the profile screen.
void ChatChannels::ShowProfile(PlayerOptionEntry::Row& row, const std::string& player)
{
    if (row.SetInteractable) row.SetInteractable(false);
    // A copy: the pressed row may be gone by the time the answer is in.
    std::function<void(bool)> setInteractable = row.SetInteractable;
    // The lambda captures nothing and takes its values as parameters, because a routine copies
    // parameters into its own frame, while captures would die with the temporary lambda at the end
    // of this statement.
    StartOnGameManager([](std::string name, std::function<void(bool)> setInteractable) -> engine::Routine {
        auto answer = std::make_shared<std::optional<UserProfileInfoDB>>();
        auto failed = std::make_shared<VelkoCore::RequestFailHandler>();
        VelkoCore::RESTParams query;
        query.push_back({std::string("name"), name});
        VelkoCore::RESTGet<UserProfileInfoDB> get(ProfileInfoPath, query,
            [answer](std::optional<UserProfileInfoDB> profile) { *answer = std::move(profile); }, failed);
        // The routine goes on when the request is over. The row is enabled again on either
        // outcome, whereas the profile screen needs a value in answer, which stays empty after a
        // failure.
        co_yield get;
        if (setInteractable) setInteractable(true);
        if (*answer) SocialPresenter().ShowProfile(**answer);
    }(player, std::move(setInteractable)));
}

std::vector<PlayerOptionEntry> ChatChannels::ShowOptionsForPlayer(const std::string& player, const std::string& chat)
{
    std::vector<PlayerOptionEntry> entries;
    entries.push_back({"SHOW_PROFILE", [player](PlayerOptionEntry::Row& row) { ShowProfile(row, player); }, true});
    const std::optional<FriendsRules::Rows> friends = FriendsRules::FriendList();
    // Rows of every kind count here, so a request still pending also hides the add and mute
    // entries. So does a friend list not yet fetched, as friends is then none. A row without a
    // name matches nobody.
    const bool isFriend = friends && std::any_of(friends->begin(), friends->end(), [&](const auto& row) {
        return row && row->friend_name == player;
    });
    if (friends && !isFriend) {
        entries.push_back({"FRIENDSMENU_ADD_FRIENDS",
            [player](PlayerOptionEntry::Row&) {
                FriendsRules::AddFriendByName(player, false, [player](const std::string&) {
                    FriendsRules::SendNoticeByName(FriendsRules::FriendInvite, {player});
                });
            },
            true});
        LoadMuteList();
        // The text in chat decides whether muting is offered: "(DEV)" anywhere in it, or exactly
        // "Server", leaves the entry out.
        if (chat.find("(DEV)") == std::string::npos && chat != "Server") {
            const bool muted = std::find(MuteNames.begin(), MuteNames.end(), player) != MuteNames.end();
            entries.push_back({muted ? "UNMUTE" : "MUTE",
                [player](PlayerOptionEntry::Row& row) {
                    if (const auto next = ChatChannels::Instance().ToggleMute(player, row.LocalizationId)) {
                        // Keeps the row's own id in step with its label, since the next press
                        // hands this id to ToggleMute again.
                        row.LocalizationId = *next;
                        if (row.UpdateText) row.UpdateText(*next);
                    }
                },
                false});
        }
    }
    entries.push_back({"CHAT_REPORT",
        [player, chat](PlayerOptionEntry::Row&) {
            PopupNotices().ShowYesNo("Report Player", "Report player?", "Yes", "No", [player, chat] {
                SocialPresenter().CreateSilentReport("Chat Report " + player, chat, "Chat Report");
                // The toast is rich text, so the name is escaped; a name such as "<b>" would
                // otherwise be taken as a tag.
                OptionsToast("<color=#46cbe3>Player <color=yellow>" + engine::ui::RichText::Escape(player)
                    + "</color> reported!</color>");
            });
        },
        true});
    return entries;
}

// Returns true once a screen or a question has been opened, and false when the id is malformed or
// what it names can't be found or shown.
bool ChatChannels::OpenLink(const std::string& linkId, const std::string& plainText)
{
    const ChatLink link = ParseChatLink(linkId);
    switch (link.LinkKind) {
    case ChatLink::Kind::Blueprint: {
        const std::shared_ptr<Blueprint> blueprint = CraftManager::GetBlueprintFromId(link.BlueprintId);
        if (!blueprint) return false;
        engine::Debug::Log("Show: " + blueprint->ToString());
        SocialPresenter().ShowBlueprint(blueprint);
        return true;
    }
    case ChatLink::Kind::Item: {
        const std::shared_ptr<ItemData> item = FindHistoryItem(link.UniqueInstanceId, link.ItemId);
        // An item without a prefab is treated like one that was not found.
        if (!item || !item->GetPrefab()) return false;
        engine::Debug::Log("Show: " + item->ToString());
        SocialPresenter().ShowItem(item);
        return true;
    }
    case ChatLink::Kind::Player:
        // A Base64 name can decode to an empty string, which still parses as Kind::Player, so the
        // kind alone isn't enough here.
        if (link.PlayerName.empty()) return false;
        // ShowOptionsForPlayer compares this text with "Server" as a whole, so the tags have to
        // come off first.
        SocialPresenter().ShowPlayerOptions(link.PlayerName, ShowOptionsForPlayer(link.PlayerName, StripRichTags(plainText)));
        return true;
    case ChatLink::Kind::MonthlyCard:
    case ChatLink::Kind::SlayerPass: {
        const bool card = link.LinkKind == ChatLink::Kind::MonthlyCard;
        // Looked up before the question and copied into its callback. With no matching tab the
        // board is still opened, with none as the tab.
        const std::optional<std::string> tab = ContractTabFor(card);
        PopupNotices().ShowYesNo(card ? "Monthly Card" : "Ziduze Vuro",
            card ? "View the Monthly Card deals in the shop?" : "View the Ziduze Vuro in the shop?", "Visit", "No",
            [tab] { SocialPresenter().ShowContractBoard(tab); });
        return true;
    }
    case ChatLink::Kind::None:
        break;
    }
    return false;
}

// Finds the name of the first shop tab that fits, in list order. A season pass needs only the tab
// action; a monthly card also needs a product flagged as a subscription, so a Products tab holding
// none is passed over. The result is none when the data or the tabs are missing, or nothing fits.
std::optional<std::string> ChatChannels::ContractTabFor(bool monthlyCard)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const auto quests = data ? data->QuestManager() : nullptr;
    if (!quests || !quests->ContractShopTabs) return std::nullopt;
    for (const auto& tab : *quests->ContractShopTabs) {
        if (!tab) continue;
        if (!monthlyCard && tab->TabAction == ContractShopTabAction::SeasonPass) return tab->TabName;
        if (monthlyCard && tab->TabAction == ContractShopTabAction::Products && tab->ShopProducts
            && std::any_of(tab->ShopProducts->begin(), tab->ShopProducts->end(),
                [](const auto& product) { return product && product->IsSubscription; }))
            return tab->TabName;
    }
    return std::nullopt;
}

}  // namespace Valdrenn
