// The compute host's lifetime library: the eight calls of FQServerStateLifetimeManagement and
// FQRoleEnvironment, exported with C names. The hosting service speaks to it over one TCP line
// connection to 127.0.0.1 on the port in the environment variable DAV_XBLCOMPUTE_CONTROL_PORT, opened
// by the first call that needs it (Startup, or a setting lookup).
//
// What the library tells the service, one line each: "startup", "shutdown", "initiateshutdown",
// "quarantine", "wait" (a session assignment is awaited), "get <key>" (a setting is asked for).
// What the service tells the library:
//   "assign"                 a session is assigned: WaitForSessionAssignment returns true
//   "shutdown", "quarantine" the registered callback runs, on the library's reader thread
//   "setting <key> <value>"  a configuration value (the rest of the line, possibly empty)
//   "nosetting <key>"        the key is unknown: the lookup fails and writes nothing
//   "fail <call>"            the next call of that name ("shutdown", "initiateshutdown",
//                            "quarantine", "wait") returns false
// A lost connection ends a waiting WaitForSessionAssignment with false.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#define XBLWRAPPER_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
using FWrapperCallback = void (*)();

constexpr auto SettingAnswerBound = std::chrono::seconds(5);
constexpr size_t MaxControlLine = 4096;

class FWrapperState
{
public:
    ~FWrapperState() { Disconnect(); }

    bool Startup()
    {
        if (!Connect() || !Send("startup")) return false;
        std::lock_guard lock(m_mutex);
        m_bStarted = true;
        return true;
    }

    bool Shutdown()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_bStarted || TakeFailure("shutdown")) return false;
            m_bStarted = false;
        }
        Send("shutdown");
        Disconnect();
        return true;
    }

    bool Request(const char* call)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_bStarted || TakeFailure(call)) return false;
        }
        return Send(call);
    }

    bool WaitForSessionAssignment()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_bStarted || TakeFailure("wait")) return false;
        }
        if (!Send("wait")) return false;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bAssigned || !m_bConnected; });
        return m_bAssigned;
    }

    bool RegisterCallback(bool bShutdown, FWrapperCallback callback)
    {
        std::lock_guard lock(m_mutex);
        (bShutdown ? m_shutdownCallback : m_quarantineCallback) = callback;
        return callback != nullptr;
    }

    bool GetSetting(const char* key, char* value, unsigned int size)
    {
        if (!key || !value || size == 0) return false;
        const std::string name(key);
        if (name.empty() || name.find_first_of(" \n\r") != std::string::npos) return false;
        if (!Connect()) return false;
        {
            std::lock_guard lock(m_mutex);
            m_settings.erase(name);
            m_missing.erase(name);
        }
        if (!Send("get " + name)) return false;
        std::unique_lock lock(m_mutex);
        const bool bAnswered = m_changed.wait_for(lock, SettingAnswerBound, [&] {
            return m_settings.contains(name) || m_missing.contains(name) || !m_bConnected;
        });
        const auto found = m_settings.find(name);
        if (!bAnswered || found == m_settings.end()) return false;
        // as the service's own library does: the value's bytes, and a terminator only where it fits
        const size_t count = std::min<size_t>(found->second.size(), size);
        std::memcpy(value, found->second.data(), count);
        if (count < size) value[count] = '\0';
        return true;
    }

private:
    bool Connect()
    {
        std::lock_guard connectLock(m_connectMutex);
        {
            std::lock_guard lock(m_mutex);
            if (m_bConnected) return true;
        }
        if (m_reader.joinable()) m_reader.join();
        const char* portText = std::getenv("DAV_XBLCOMPUTE_CONTROL_PORT");
        const int port = portText ? std::atoi(portText) : 0;
        if (port <= 0 || port > 65535) return false;
        const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
        if (descriptor < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            close(descriptor);
            return false;
        }
        {
            std::lock_guard lock(m_mutex);
            m_descriptor = descriptor;
            m_bConnected = true;
            m_bAssigned = false;
        }
        m_reader = std::thread([this, descriptor] { ReadLines(descriptor); });
        return true;
    }

    void Disconnect()
    {
        std::lock_guard connectLock(m_connectMutex);
        int descriptor = -1;
        {
            std::lock_guard lock(m_mutex);
            descriptor = m_descriptor;
        }
        if (descriptor >= 0) shutdown(descriptor, SHUT_RDWR);
        if (m_reader.joinable())
        {
            // a callback that shuts the library down runs on the reader itself
            if (m_reader.get_id() == std::this_thread::get_id()) m_reader.detach();
            else m_reader.join();
        }
        std::lock_guard lock(m_mutex);
        if (m_descriptor >= 0) close(m_descriptor);
        m_descriptor = -1;
        m_bConnected = false;
        m_changed.notify_all();
    }

    bool Send(const std::string& line)
    {
        std::lock_guard sendLock(m_sendMutex);
        int descriptor = -1;
        {
            std::lock_guard lock(m_mutex);
            if (!m_bConnected) return false;
            descriptor = m_descriptor;
        }
        const std::string text = line + "\n";
        size_t sent = 0;
        while (sent < text.size())
        {
            const ssize_t count = send(descriptor, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return false;
            sent += static_cast<size_t>(count);
        }
        return true;
    }

    void ReadLines(int descriptor)
    {
        std::string pending;
        char buffer[1024];
        for (;;)
        {
            const ssize_t count = recv(descriptor, buffer, sizeof(buffer), 0);
            if (count <= 0) break;
            pending.append(buffer, static_cast<size_t>(count));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos)
            {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                HandleLine(line);
            }
            // a service that never ends its line is not followed further
            if (pending.size() > MaxControlLine) break;
        }
        std::lock_guard lock(m_mutex);
        m_bConnected = false;
        m_changed.notify_all();
    }

    void HandleLine(const std::string& line)
    {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        FWrapperCallback callback = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (word == "assign") m_bAssigned = true;
            else if (word == "shutdown") callback = m_bStarted ? m_shutdownCallback : nullptr;
            else if (word == "quarantine") callback = m_bStarted ? m_quarantineCallback : nullptr;
            else if (word == "fail") m_failures.insert(rest);
            else if (word == "setting" || word == "nosetting")
            {
                const size_t keyEnd = rest.find(' ');
                const std::string key = rest.substr(0, keyEnd);
                if (word == "nosetting") m_missing.insert(key);
                else m_settings[key] = keyEnd == std::string::npos ? std::string() : rest.substr(keyEnd + 1);
            }
            m_changed.notify_all();
        }
        // outside the lock: the callback may call back into the library
        if (callback) callback();
    }

    bool TakeFailure(const std::string& call) { return m_failures.erase(call) > 0; }

    std::mutex m_connectMutex;
    std::mutex m_sendMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_reader;
    int m_descriptor = -1;
    bool m_bConnected = false;
    bool m_bStarted = false;
    bool m_bAssigned = false;
    FWrapperCallback m_shutdownCallback = nullptr;
    FWrapperCallback m_quarantineCallback = nullptr;
    std::map<std::string, std::string> m_settings;
    std::set<std::string> m_missing;
    std::set<std::string> m_failures;
};

FWrapperState& WrapperState()
{
    static FWrapperState state;
    return state;
}
}

XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_Startup() { return WrapperState().Startup(); }
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_Shutdown() { return WrapperState().Shutdown(); }
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_InitiateShutdown() { return WrapperState().Request("initiateshutdown"); }
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_Quarantine() { return WrapperState().Request("quarantine"); }
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_WaitForSessionAssignment() { return WrapperState().WaitForSessionAssignment(); }
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_RegisterShutdownCallback(FWrapperCallback callback)
{
    return WrapperState().RegisterCallback(true, callback);
}
XBLWRAPPER_EXPORT bool FQServerStateLifetimeManagement_RegisterQuarantineCallback(FWrapperCallback callback)
{
    return WrapperState().RegisterCallback(false, callback);
}
XBLWRAPPER_EXPORT bool FQRoleEnvironment_GetConfigurationSettingValue(const char* key, char* value, unsigned int size)
{
    return WrapperState().GetSetting(key, value, size);
}

#undef XBLWRAPPER_EXPORT
