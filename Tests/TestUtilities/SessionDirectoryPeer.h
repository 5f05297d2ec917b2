// FSessionDirectoryPeer: the session directory as a small cpp-httplib server on 127.0.0.1 (a port the
// system picks), speaking the protocol of Source/Engine/Online/README.md: create, update, destroy and
// search sessions, the host's address taken from the connection that created the session. The test
// reads what the directory holds, counts the requests and can make the next replies fail or carry a
// body of its own, or hold the next update until it lets it go.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs an HTTP server on its own thread and keeps sessions in memory for a test to inspect. Each
// handler takes the one mutex, logs the request, answers with a queued reply if there is one, and
// otherwise works on the stored sessions. The test's thread reads and arranges the same state
// under that mutex, so log, sessions and queued replies stay consistent between threads. The
// update handler can also pause on a condition variable, which lets a test act while a PUT is in
// flight.
class FSessionDirectoryPeer
{
public:
    struct FCannedReply
    {
        int status = 200;
        std::string body;
    };

    FSessionDirectoryPeer()
    {
        m_server.Post("/sessions", [this](const httplib::Request& q, httplib::Response& r) { Create(q, r); });
        // The group takes one path segment, which the handler reads back as matches[1]:
        // "/sessions/session-3" gives "session-3".
        m_server.Put(R"(/sessions/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { Update(q, r); });
        m_server.Delete(R"(/sessions/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { Destroy(q, r); });
        m_server.Post("/sessions/search", [this](const httplib::Request& q, httplib::Response& r) { Search(q, r); });
        // Binding happens before the thread starts, so the port is already known when the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the accept loop to run, so that a test's first request meets a running server;
        // gives up after 10 s instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FSessionDirectoryPeer()
    {
        // stop() makes listen_after_bind return, which ends the thread, so it has to come before
        // the join. The join in turn keeps handlers from using members that are being destroyed.
        m_server.stop();
        m_thread.join();
    }
    FSessionDirectoryPeer(const FSessionDirectoryPeer&) = delete;
    FSessionDirectoryPeer& operator=(const FSessionDirectoryPeer&) = delete;

    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The sessions held, in the order they were created (each with its "id" and "address").
    std::vector<nlohmann::json> Sessions() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<nlohmann::json> out;
        // Goes by m_order because the map sorts its keys as text: "session-10" would come before
        // "session-2".
        for (const std::string& id : m_order) out.push_back(m_sessions.at(id));
        return out;
    }
    // Holds a session as if a host at address ("host:port") had created it; returns its id. Not a
    // request: nothing is counted.
    std::string Seed(nlohmann::json record, const std::string& address)
    {
        std::lock_guard lock(m_mutex);
        // Shares the counter with Create, so seeded and created ids never collide. The record is
        // stored without the checks Create makes.
        const std::string id = "session-" + std::to_string(++m_nextId);
        record["id"] = id;
        record["address"] = address;
        m_sessions[id] = record;
        m_order.push_back(id);
        return id;
    }
    // Requests seen so far, as "POST /sessions", "PUT /sessions/<id>", ...
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Counts by prefix: "POST /sessions" also counts "POST /sessions/search", and "PUT" counts
    // updates of any session.
    int Count(const std::string& verbAndPathStart) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const std::string& seen : m_requests) n += seen.rfind(verbAndPathStart, 0) == 0 ? 1 : 0;
        return n;
    }
    // Waits until done() holds for what the directory has seen.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // done() runs without the mutex held, so it may call Count, Requests or Sessions, which
        // lock it themselves. It is tested before the deadline, so a condition that already holds
        // succeeds even with a bound of zero.
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The next requests of this verb and path ("POST /sessions", "POST /sessions/search", "PUT",
    // "DELETE") get these replies in order, and are otherwise not acted on.
    void QueueReplies(const std::string& verbAndPath, std::vector<FCannedReply> replies)
    {
        std::lock_guard lock(m_mutex);
        for (FCannedReply& reply : replies) m_canned[verbAndPath].push_back(std::move(reply));
    }

    // The next PUT is counted at once but acted on only after ReleaseHeldUpdate (or 10 s).
    void HoldNextUpdate()
    {
        std::lock_guard lock(m_mutex);
        m_holdNextUpdate = true;
        // Clears an earlier release; otherwise a second hold would find the flag still set and let
        // its PUT straight through.
        m_updateReleased = false;
    }
    void ReleaseHeldUpdate()
    {
        {
            std::lock_guard lock(m_mutex);
            m_updateReleased = true;
        }
        m_released.notify_all();
    }

private:
    void Note(const httplib::Request& q) { m_requests.push_back(q.method + " " + q.path); }

    // The caller holds m_mutex. Keys match exactly, unlike in Count, so a reply queued for "POST
    // /sessions" is not used up by a search.
    bool TakeCanned(const std::string& key, httplib::Response& r)
    {
        auto found = m_canned.find(key);
        if (found == m_canned.end() || found->second.empty()) return false;
        // Copied, since pop_front destroys the element that front() refers to.
        const FCannedReply reply = found->second.front();
        found->second.pop_front();
        r.status = reply.status;
        r.set_content(reply.body, "application/json");
        return true;
    }

    static bool ValidRecord(const nlohmann::json& record)
    {
        // The order matters: contains() comes before [], because reading a missing key of a const
        // object is not allowed. A body that failed to parse is not an object and is rejected here
        // too.
        return record.is_object() && record.contains("port") && record["port"].is_number_integer() && record["port"].get<int>() >= 1 &&
               record["port"].get<int>() <= 65535 && (!record.contains("settings") || record["settings"].is_object());
    }

    void Create(const httplib::Request& q, httplib::Response& r)
    {
        std::lock_guard lock(m_mutex);
        Note(q);
        if (TakeCanned("POST /sessions", r)) return;
        // With false as the last argument a malformed body gives a discarded value instead of an
        // exception, and so ends as a 400.
        const nlohmann::json record = nlohmann::json::parse(q.body, nullptr, false);
        if (!ValidRecord(record))
        {
            r.status = 400;
            return;
        }
        const std::string id = "session-" + std::to_string(++m_nextId);
        nlohmann::json held = record;
        held["id"] = id;
        held["address"] = q.remote_addr + ":" + std::to_string(record["port"].get<int>());
        m_sessions[id] = held;
        m_order.push_back(id);
        r.set_content(nlohmann::json{{"id", id}, {"address", held["address"]}}.dump(), "application/json");
    }

    void Update(const httplib::Request& q, httplib::Response& r)
    {
        std::unique_lock lock(m_mutex);
        Note(q);
        if (m_holdNextUpdate)
        {
            // Cleared before the wait, so only one PUT is held and a further one passes through
            // meanwhile.
            m_holdNextUpdate = false;
            // The wait gives up the mutex, so the test can see the PUT in the log and other
            // requests are served. The session is looked up only afterwards, as it may have been
            // destroyed in between.
            m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_updateReleased; });
        }
        if (TakeCanned("PUT", r)) return;
        const std::string id = q.matches[1];
        auto found = m_sessions.find(id);
        const nlohmann::json record = nlohmann::json::parse(q.body, nullptr, false);
        if (found == m_sessions.end())
        {
            r.status = 404;
            return;
        }
        if (!ValidRecord(record))
        {
            r.status = 400;
            return;
        }
        const std::string host = found->second["address"].get<std::string>().substr(0, found->second["address"].get<std::string>().rfind(':'));
        // The new record replaces the old one entirely: settings missing from the body are gone.
        // Only id and host carry over, and the place in m_order stays.
        nlohmann::json held = record;
        held["id"] = id;
        held["address"] = host + ":" + std::to_string(record["port"].get<int>());
        found->second = held;
        r.set_content("{}", "application/json");
    }

    void Destroy(const httplib::Request& q, httplib::Response& r)
    {
        std::lock_guard lock(m_mutex);
        Note(q);
        if (TakeCanned("DELETE", r)) return;
        const std::string id = q.matches[1];
        if (m_sessions.erase(id) == 0)
        {
            r.status = 404;
            return;
        }
        // Both containers must hold the same ids, as Sessions and Search look up each entry of
        // m_order with at(), which throws on a missing one.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
        r.set_content("{}", "application/json");
    }

    void Search(const httplib::Request& q, httplib::Response& r)
    {
        std::lock_guard lock(m_mutex);
        Note(q);
        if (TakeCanned("POST /sessions/search", r)) return;
        const nlohmann::json request = nlohmann::json::parse(q.body, nullptr, false);
        if (!request.is_object() || !request.contains("query") || !request["query"].is_object())
        {
            r.status = 400;
            return;
        }
        // A missing, negative or non-integer max falls back to 100; a max of 0 gives an empty
        // list.
        const size_t max = request.contains("max") && request["max"].is_number_unsigned() ? request["max"].get<size_t>() : 100;
        nlohmann::json found = nlohmann::json::array();
        for (const std::string& id : m_order)
        {
            const nlohmann::json& session = m_sessions.at(id);
            if (found.size() >= max) break;
            if (!session.value("advertised", false)) continue;
            bool match = true;
            // Every queried key must be present with an equal value. An empty query therefore
            // matches each advertised session.
            for (const auto& [key, wanted] : request["query"].items())
            {
                const bool has = session.contains("settings") && session["settings"].contains(key);
                // has is tested first, so a missing key is never read.
                match = match && has && session["settings"][key] == wanted;
            }
            if (match) found.push_back(session);
        }
        r.set_content(nlohmann::json{{"sessions", found}}.dump(), "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Mutable so that the const readers can lock it. It is not recursive: code holding it must not
    // call the public methods that lock.
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holdNextUpdate = false;
    bool m_updateReleased = false;
    std::map<std::string, nlohmann::json> m_sessions;
    std::vector<std::string> m_order;
    std::vector<std::string> m_requests;
    std::map<std::string, std::deque<FCannedReply>> m_canned;
    // Incremented before use, so the first id is "session-1"; ids are not reused after a delete.
    int m_nextId = 0;
};
