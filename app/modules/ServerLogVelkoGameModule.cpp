/*
 * Turns log lines into text entries in a locked queue and posts the joined queue from the frame
 * update. Start-up reads the stored switch first and may listen before any data is loaded; the
 * data-loaded callback then decides the switch again from design data. The queue is shared between
 * logging threads and the frame thread and is touched only under _queueLock. The subscription,
 * send time and counters have no lock, so they belong to the thread that runs Update.
 */
#include "app/modules/ServerLogVelkoGameModule.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/RESTPost.h"
#include "framework/RequestFailHandler.h"
#include "framework/StrongRandom.h"
#include "platform/engine/PlayerPrefs.h"
#include "app/PlayerRecord.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

// Set while the module writes its own upload answer on this thread.
thread_local bool writingOwnAnswer = false;

// Precondition: ids holds a value, since it is dereferenced unchecked. Both callers test the
// optional first and decide what an absent list means; an empty list holds nobody.
bool ListHolds(const std::optional<std::vector<std::int32_t>>& ids, int id)
{
    return std::find(ids->begin(), ids->end(), id) != ids->end();
}

} // namespace

ServerLogVelkoGameModule::~ServerLogVelkoGameModule()
{
    // The listener captures this, so it has to be removed before the members go away.
    Unsubscribe();
}

std::string ServerLogVelkoGameModule::FormatEntry(
    engine::DateTime localTime, engine::LogType type, const std::string& message, const std::string& stackTrace)
{
    return fmt::format("\n {0} {1} \n {2}\n {3}", localTime.ToString(), engine::LogTypeName(type), message, stackTrace);
}

void ServerLogVelkoGameModule::InitializeModule()
{
    {
        std::lock_guard lock(_queueLock);
        _logQueue.clear();
    }
    // The first batch does not wait out an interval: an Update at this time or later may send it.
    _nextAllowedTimeToSend = engine::DeviceClock::UtcNow();
    InitSendLogToServer();
    // The callback looks the module up when it runs instead of capturing this, so it does nothing
    // if no module is active by then.
    PlayerRecord().InvokeOnDataLoaded([] {
        if (ServerLogVelkoGameModule* module = Active()) {
            module->InvokeOnLogin();
        }
    });
}

void ServerLogVelkoGameModule::InitSendLogToServer()
{
    // Drawn once per module object: a repeated initialisation keeps the id, and the uploads stay
    // under one session.
    if (_uniqueSession.empty()) {
        VelkoCore::StrongRandom& random = VelkoCore::StrongRandom::Default();
        static constexpr char hex[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) {
            _uniqueSession.push_back(hex[random.Next(0, 16)]);
        }
    }
    if (engine::PlayerPrefs::GetInt("SendLogToServer", 0) == 1) {
        RegisterSendLogToServer(true);
    }
}

void ServerLogVelkoGameModule::RegisterSendLogToServer(bool forced)
{
    bool on = forced;
    if (!on) {
        auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
        const GameManager* manager = GameManager::Instance();
        if (game && game->SendLogToServer) {
            // Without a list everybody is logged. With one, the signed-in user has to be on it, so
            // a missing manager or user turns the switch off.
            on = !game->SendLogToServerUserIds
                || (manager != nullptr && manager->User() && ListHolds(game->SendLogToServerUserIds, manager->User()->id));
        }
    }
    // Removed first even when logging stays on: a second listener would queue each line twice, and
    // the first token would be overwritten.
    Unsubscribe();
    if (on) {
        _listenerToken = engine::Debug::AddThreadedListener(
            [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
                OnLogMessageReceived(message, stackTrace, type);
            });
        _subscribed = true;
    }
    engine::PlayerPrefs::SetInt("SendLogToServer", on ? 1 : 0);
}

void ServerLogVelkoGameModule::Unsubscribe()
{
    if (_subscribed) {
        engine::Debug::RemoveThreadedListener(_listenerToken);
        _subscribed = false;
    }
}

void ServerLogVelkoGameModule::OnLogMessageReceived(
    const std::string& condition, const std::string& stackTrace, engine::LogType type)
{
    // The flag is per thread, so lines that other threads log during the write are still queued.
    if (writingOwnAnswer) {
        return;
    }
    std::string entry = FormatEntry(engine::DeviceClock::Now(), type, condition, stackTrace);
    std::lock_guard lock(_queueLock);
    _logQueue.push_back(std::move(entry));
}

std::vector<std::string> ServerLogVelkoGameModule::QueuedEntries() const
{
    std::lock_guard lock(_queueLock);
    return _logQueue;
}

void ServerLogVelkoGameModule::Update()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !GameManager::SaveDataLoaded() || !manager->User()) {
        return;
    }
    {
        std::lock_guard lock(_queueLock);
        if (_logQueue.empty()) {
            return;
        }
    }
    const engine::DateTime now = engine::DeviceClock::UtcNow();
    if (now < _nextAllowedTimeToSend) {
        return;
    }
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (game && game->SendLogToServerUserIds && !ListHolds(game->SendLogToServerUserIds, manager->User()->id)) {
        return;
    }
    std::string text;
    int lines = 0;
    {
        // Joined and cleared under one lock, so a line logged meanwhile lands either in this batch
        // or in the next. The lock ends before the request starts, because a line logged on this
        // thread would otherwise try to take the same non-recursive mutex again.
        std::lock_guard lock(_queueLock);
        for (std::size_t i = 0; i < _logQueue.size(); ++i) {
            // An entry begins with its own line break, so this separator leaves a blank line
            // between two entries.
            if (i > 0) {
                text += "\n";
            }
            text += _logQueue[i];
        }
        // Counts entries, not lines of text: one message with a long stack trace adds 1.
        lines = static_cast<int>(_logQueue.size());
        _logQueue.clear();
    }
    _nextAllowedTimeToSend = now.AddSeconds(UploadIntervalSeconds);
    ++_uploads;
    _uploadedLines += lines;
    // The lambda captures nothing and takes its strings by value, so the coroutine frame owns
    // them. Captures would live in the lambda object, which is gone once Update returns.
    auto upload = [](std::string body, std::string session) -> engine::Routine {
        auto handler = std::make_shared<VelkoCore::RequestFailHandler>(VelkoCore::RequestFailHandler::Action{}, false);
        VelkoCore::RESTPost<std::string> request(SubmitLogPath, {{"log", body}, {"unique_session", session}},
            [](std::optional<std::string> answer) {
                writingOwnAnswer = true;
                engine::Debug::Log(answer.value_or(std::string()));
                writingOwnAnswer = false;
            },
            handler);
        co_yield request;
    };
    manager->StartCoroutine(upload(std::move(text), _uniqueSession));
}

}  // namespace Valdrenn
