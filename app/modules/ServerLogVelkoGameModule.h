// ServerLogVelkoGameModule: uploads the client's log for selected players.
// While its switch is on, every line of the engine's log stream (any thread)
// is queued as formatted text; the frame update posts the queue to
// "api/v1/game/submit_log" at most once every 10 s while the player's data is
// loaded and a user is signed in. Design data (Game.SendLogToServer and
// Game.SendLogToServerUserIds) decides the switch after every data load; the
// last decision is kept under the device key "SendLogToServer" so that
// logging starts before sign-in on the next run.
//
// The upload's own answer is written to the engine log but never queued,
// so an upload does not cause another one ten seconds later.
#pragma once

#include "app/VelkoGameModule.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Event.h"
#include "platform/system/DateTime.h"

#include <mutex>
#include <string>
#include <vector>

namespace Valdrenn {

class ServerLogVelkoGameModule final : public VelkoGameModule<ServerLogVelkoGameModule>, public IGameModuleUpdate {
public:
    static constexpr const char* SubmitLogPath = "api/v1/game/submit_log";
    static constexpr double UploadIntervalSeconds = 10.0;

    ~ServerLogVelkoGameModule() override;

    void InitializeModule() override;
    void Update() override;

    void InitSendLogToServer();
    void InvokeOnLogin() { RegisterSendLogToServer(false); }
    void RegisterSendLogToServer(bool forced);
    // Any thread.
    void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    bool IsSubscribed() const { return _subscribed; }
    const std::string& UniqueSession() const { return _uniqueSession; }
    engine::DateTime NextAllowedTimeToSend() const { return _nextAllowedTimeToSend; }
    // A copy of the queue. Any thread.
    std::vector<std::string> QueuedEntries() const;
    // Uploads sent so far (lines counted per upload, for the run summary).
    int UploadCount() const { return _uploads; }
    int UploadedLineCount() const { return _uploadedLines; }

    // "\n {date} {level} \n {message}\n {stackTrace}".
    static std::string FormatEntry(engine::DateTime localTime, engine::LogType type, const std::string& message,
        const std::string& stackTrace);

private:
    void Unsubscribe();

    mutable std::mutex _queueLock;
    std::vector<std::string> _logQueue;
    std::string _uniqueSession;
    engine::DateTime _nextAllowedTimeToSend;
    engine::EventToken _listenerToken{};
    bool _subscribed = false;
    int _uploads = 0;
    int _uploadedLines = 0;
};

}  // namespace Valdrenn
