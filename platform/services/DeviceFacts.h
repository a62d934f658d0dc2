// DeviceFacts: what the platform tells the client about the device and the
// installed application. Configuration, set at start-up or by tests; the
// device id is made once and kept in the user folder ("device-id" beside the
// key-value store), so it survives restarts and a cleared store. Main
// thread.
#pragma once

#include <filesystem>
#include <string>

namespace engine::services {

class DeviceFacts {
public:
    // The device's unique identifier: the configured one, else the one kept
    // in the user folder of the key-value store (created on first use: 32
    // random hex digits), else (an in-memory store) one made for this
    // process. Read again on every call, so a store opened in another folder
    // gives that folder's id.
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id) { _udid = std::move(id); }
    // The id file in `folder`, created with a fresh id when missing or
    // unreadable.
    static std::string ReadOrCreateDeviceId(const std::filesystem::path& folder);

    static inline std::string ApplicationVersion = "1.0";
    static inline std::string BundleIdentifier = "com.halvane.valdrenn";
    // The store package that installed the application ("" when sideloaded).
    static inline std::string InstallerName = "com.android.vending";
    // One of "Unknown", "Store", "DeveloperBuild", "Adhoc", "Enterprise", "Editor".
    static inline std::string InstallMode = "DeveloperBuild";

    // Forgets the configured id (tests).
    static void Reset() { _udid.clear(); }

private:
    static inline std::string _udid;
    static inline std::string _processId;
};

// Crash-report user metadata ("UserId", "Username"); the stand-in records the
// keys for tests.
class CrashReportMetadata {
public:
    static void SetCustomKey(const std::string& key, const std::string& value);
    static std::string Get(const std::string& key);
    static void Reset();
};

} // namespace engine::services
