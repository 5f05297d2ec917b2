// FTcpTestPeer: a TCP service on 127.0.0.1 that a test starts for a client of the system to talk to
// (a hosting agent, a compute host's control line). It takes connections one after another on its
// own thread, keeps every byte the current one sent, and sends lines to it. Every wait has a bound.
//
//   FTcpTestPeer agent;
//   ASSERT_TRUE(agent.Start());
//   client.Start(agent.Port(), ...);
//   EXPECT_TRUE(agent.WaitForBytes(expected.size()));
//   EXPECT_EQ(agent.Received(), expected);
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FTcpTestPeer
{
public:
    FTcpTestPeer() = default;
    FTcpTestPeer(const FTcpTestPeer&) = delete;
    FTcpTestPeer& operator=(const FTcpTestPeer&) = delete;
    ~FTcpTestPeer() { Stop(); }

    // Listens on the loopback port (0: a free one); false when the system refuses (the port is taken).
    bool Start(int port = 0)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0) return false;
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            return false;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        m_bStopping = true;
        if (m_thread.joinable()) m_thread.join();
        CloseConnection();
        if (m_listener >= 0) close(m_listener);
        m_listener = -1;
    }

    int Port() const { return m_port; }

    // What the current (or last) connection sent so far.
    std::string Received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    int Accepted() const { return m_accepted; }

    bool WaitForBytes(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_received.size() >= count; });
    }
    bool WaitForText(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_received.find(text) != std::string::npos; });
    }
    bool WaitForConnection(std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_connection >= 0; });
    }
    // Whether the current connection was closed by its client.
    bool WaitForClose(std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_bPeerClosed; });
    }

    // line + "\n" to the current connection; false without one.
    bool SendLine(const std::string& line)
    {
        std::lock_guard lock(m_mutex);
        if (m_connection < 0) return false;
        const std::string text = line + "\n";
        return send(m_connection, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // Ends the current connection from this side.
    void CloseConnection()
    {
        std::lock_guard lock(m_mutex);
        if (m_connection >= 0) close(m_connection);
        m_connection = -1;
    }

private:
    void Run()
    {
        while (!m_bStopping)
        {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {-1, POLLIN, 0}};
            {
                std::lock_guard lock(m_mutex);
                fds[1].fd = m_bPeerClosed ? -1 : m_connection;
            }
            if (poll(fds, 2, 20) <= 0) continue;
            if (fds[0].revents & POLLIN)
            {
                const int accepted = accept(m_listener, nullptr, nullptr);
                if (accepted >= 0)
                {
                    std::lock_guard lock(m_mutex);
                    if (m_connection >= 0) close(m_connection);
                    m_connection = accepted;
                    m_received.clear();
                    m_bPeerClosed = false;
                    ++m_accepted;
                    m_changed.notify_all();
                }
            }
            if (fds[1].fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                char buffer[4096];
                const ssize_t count = recv(fds[1].fd, buffer, sizeof(buffer), 0);
                std::lock_guard lock(m_mutex);
                if (count > 0) m_received.append(buffer, static_cast<size_t>(count));
                else m_bPeerClosed = true;
                m_changed.notify_all();
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStopping{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_connection = -1;
    std::string m_received;
    std::atomic<int> m_accepted{0};
    bool m_bPeerClosed = false;
};
