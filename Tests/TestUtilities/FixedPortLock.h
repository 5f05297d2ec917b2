// FFixedPortLock: held by a test for as long as it binds a port it cannot choose (the hosting agent's
// 9898): the test programs of one tree run in parallel, and those that need the same fixed port take
// turns through a lock file instead of failing to bind. Waits at most `bound` for the lock.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

class FFixedPortLock
{
public:
    explicit FFixedPortLock(int port, std::chrono::seconds bound = std::chrono::seconds(180))
    {
        const std::string path = "/tmp/dav-fixed-port-" + std::to_string(port) + ".lock";
        m_fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_held = true;
    }
    ~FFixedPortLock()
    {
        if (m_fd < 0) return;
        if (m_held) flock(m_fd, LOCK_UN);
        close(m_fd);
    }
    FFixedPortLock(const FFixedPortLock&) = delete;
    FFixedPortLock& operator=(const FFixedPortLock&) = delete;

    bool IsHeld() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};
