// FQosEchoPeer: the allocation service's QoS endpoint on 127.0.0.1:3075, which echoes the first 8
// bytes of each ping. The test tells it, per entry index and round of a ping, after how many ms to
// answer, whether to stay silent and whether to answer twice. The port is fixed, so the peer first
// takes a lock file that every test process using the port shares, and holds it for its life.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class FQosEchoPeer
{
public:
    static constexpr uint16_t Port = 3075;

    struct FAnswer
    {
        int delayMs = 0;
        bool bSilent = false;
        bool bTwice = false;
    };
    // (entry index, round 1-5) -> how to answer
    using FPlan = std::function<FAnswer(int index, int round)>;

    explicit FQosEchoPeer(FPlan plan) : m_plan(std::move(plan))
    {
        m_lock = open("/tmp/dav-qos-3075.lock", O_CREAT | O_RDWR, 0666);
        if (m_lock >= 0) flock(m_lock, LOCK_EX);
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        int reuse = 1;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(Port);
        m_bBound = m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (!m_bBound) return;
        m_receiver = std::thread([this] { Receive(); });
        m_sender = std::thread([this] { Send(); });
    }
    ~FQosEchoPeer()
    {
        m_bStop = true;
        m_wake.notify_all();
        if (m_receiver.joinable()) m_receiver.join();
        if (m_sender.joinable()) m_sender.join();
        if (m_socket >= 0) close(m_socket);
        if (m_lock >= 0)
        {
            flock(m_lock, LOCK_UN);
            close(m_lock);
        }
    }
    FQosEchoPeer(const FQosEchoPeer&) = delete;
    FQosEchoPeer& operator=(const FQosEchoPeer&) = delete;

    bool IsBound() const { return m_bBound; }
    int PingsReceived() const { return m_received; }

private:
    using FClock = std::chrono::steady_clock;
    struct FPending
    {
        FClock::time_point due;
        std::vector<uint8_t> bytes;
        sockaddr_in to;
    };

    void Receive()
    {
        while (!m_bStop)
        {
            pollfd entry = {m_socket, POLLIN, 0};
            if (poll(&entry, 1, 50) <= 0) continue;
            uint8_t buffer[512];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t got = recvfrom(m_socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 8) continue;
            ++m_received;
            const FAnswer answer = m_plan(buffer[7], buffer[6]);
            if (answer.bSilent) continue;
            std::lock_guard lock(m_mutex);
            const FPending pending{FClock::now() + std::chrono::milliseconds(answer.delayMs), std::vector<uint8_t>(buffer, buffer + 8), from};
            m_pending.push_back(pending);
            if (answer.bTwice) m_pending.push_back(pending);
            m_wake.notify_all();
        }
    }
    void Send()
    {
        std::unique_lock lock(m_mutex);
        while (!m_bStop)
        {
            if (m_pending.empty())
            {
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
                continue;
            }
            auto next = m_pending.begin();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                if (it->due < next->due) next = it;
            if (next->due > FClock::now())
            {
                // a copy: the receiver may grow the list (and move its entries) while this waits
                const FClock::time_point due = next->due;
                m_wake.wait_until(lock, due);
                continue;
            }
            const FPending ready = *next;
            m_pending.erase(next);
            sendto(m_socket, ready.bytes.data(), ready.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&ready.to), sizeof(ready.to));
        }
    }

    FPlan m_plan;
    int m_lock = -1;
    int m_socket = -1;
    bool m_bBound = false;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_received{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<FPending> m_pending;
    std::thread m_receiver;
    std::thread m_sender;
};
