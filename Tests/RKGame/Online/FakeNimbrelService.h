// FFakeNimbrelService: the allocation service's proxy as a small cpp-httplib server on 127.0.0.1 (a
// port the system picks), answering under /QNimbrelService.svc/ what the test sets and recording every
// request in arrival order. A status reply list is played in order, its last entry repeating.
#pragma once

#include <httplib.h>

#include "Core/CoreMinimal.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Serves canned JSON replies over HTTP from a thread of its own, so a test can script the service
// and afterwards check what was asked of it. Each route hands its reply to one shared step, which
// records the request, waits out the reply's delay and then answers. The test thread sets replies
// and reads the record while server threads answer, so one mutex guards both. A reply never set
// answers 200 with an empty body.
class FFakeNimbrelService
{
public:
    struct FReply
    {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    struct FSeen
    {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
        double atSeconds = 0.0;
    };

    FFakeNimbrelService()
    {
        m_server.Get("/QNimbrelService.svc/qosservers", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r, m_qos); });
        m_server.Post(R"(/QNimbrelService\.svc/titles/([^/]+)/variants)", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r, m_variants); });
        m_server.Post(R"(/QNimbrelService\.svc/titles/([^/]+)/inlineclusters)",
                      [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r, m_cluster); });
        // The reply is picked in a scope of its own because Answer locks the same non-recursive
        // mutex, so the lock must be gone before that call.
        m_server.Get(R"(/QNimbrelService\.svc/titles/([^/]+)/tickets/([^/]+)/status)", [this](const httplib::Request& q, httplib::Response& r) {
            FReply reply;
            {
                std::lock_guard lock(m_mutex);
                if (!m_statuses.empty())
                {
                    // With two replies the index runs 0, 1, 1 and so on: the counter keeps growing
                    // and the min holds it on the last entry.
                    reply = m_statuses[std::min(m_statusIndex, m_statuses.size() - 1)];
                    ++m_statusIndex;
                }
            }
            Answer(q, r, reply);
        });
        // Binding comes before the thread starts, so BaseUrl has the real port as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        const double deadline = FPlatformTime::Seconds() + 10.0;
        while (!m_server.is_running() && FPlatformTime::Seconds() < deadline) FPlatformProcess::Sleep(0.001f);
    }
    ~FFakeNimbrelService()
    {
        // Stopping makes listen_after_bind return, and only then can the join finish.
        m_server.stop();
        m_thread.join();
    }
    FFakeNimbrelService(const FFakeNimbrelService&) = delete;
    FFakeNimbrelService& operator=(const FFakeNimbrelService&) = delete;

    FString BaseUrl() const { return FString::Printf("http://127.0.0.1:%d", m_port); }

    void SetQos(const FReply& reply) { Set(m_qos, reply); }
    void SetVariants(const FReply& reply) { Set(m_variants, reply); }
    void SetCluster(const FReply& reply) { Set(m_cluster, reply); }
    void SetStatuses(std::vector<FReply> replies)
    {
        std::lock_guard lock(m_mutex);
        m_statuses = std::move(replies);
        m_statusIndex = 0;
    }
    std::vector<FSeen> Seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    void ClearSeen()
    {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
    }

private:
    void Set(FReply& slot, const FReply& reply)
    {
        std::lock_guard lock(m_mutex);
        slot = reply;
    }
    // The fixed routes pass a member slot by reference, so it is copied under the lock that Set
    // takes. The delay is slept after the lock is released, so a slow reply holds up neither other
    // requests nor Seen, which already lists this one.
    void Answer(const httplib::Request& request, httplib::Response& response, const FReply& fixed)
    {
        FReply reply;
        {
            std::lock_guard lock(m_mutex);
            m_seen.push_back({request.method, request.path, request.get_header_value("Content-Type"), request.body, FPlatformTime::Seconds()});
            reply = fixed;
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    FReply m_qos;
    FReply m_variants;
    FReply m_cluster;
    std::vector<FReply> m_statuses;
    size_t m_statusIndex = 0;
    std::vector<FSeen> m_seen;
};
