// FChildProcess: a program a test starts and talks to through its output: the real executable run as
// server or client. Standard output and error go to one pipe the test reads while it waits for a
// line; every wait has a deadline, so a child that hangs fails the test instead of stalling it, and a
// child still running when the object goes is killed and reaped, whatever the test's outcome, and one
// whose test process dies without unwinding is killed by the system.
// FindFreeUdpPort gives a loopback UDP port nobody is bound to, for a server the test starts;
// FindFreeUdpPortRange a run of them for a range of ports a test hands a server (its peer beacons).
#pragma once

#include "TestUtilities/TempDirectory.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

class FChildProcess
{
public:
    FChildProcess() = default;
    FChildProcess(const FChildProcess&) = delete;
    FChildProcess& operator=(const FChildProcess&) = delete;
    ~FChildProcess() { Kill(); }

    // Starts binary with args (argv[1..]) and, on top of this process's environment, the variables
    // of environment (name, value); false when the pipe or the fork failed. A child not given a
    // DAV_SAVED_DIR gets a Saved/ of its own for its life: a client saves its player's character
    // there, and children of the same checkout must not join as each other's saved characters.
    bool Start(const std::filesystem::path& binary, const std::vector<std::string>& args,
               std::vector<std::pair<std::string, std::string>> environment = {})
    {
        const bool bSavedGiven = std::getenv("DAV_SAVED_DIR") ||
                                 std::any_of(environment.begin(), environment.end(), [](const auto& variable) { return variable.first == "DAV_SAVED_DIR"; });
        if (!bSavedGiven)
        {
            m_ownSaved.emplace("dav-child-saved");
            environment.emplace_back("DAV_SAVED_DIR", m_ownSaved->Path().string());
        }
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::vector<char*> argv;
        std::string program = binary.string();
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid < 0)
        {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (m_pid == 0)
        {
            // a test that dies without its destructors still takes its children with it
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Reads until the output holds text or the deadline passes (or the output ends).
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_output.find(text) == std::string::npos)
        {
            if (!ReadSome(deadline)) return m_output.find(text) != std::string::npos;
        }
        return true;
    }

    // Reads until the output holds text at least times times, or the deadline passes (or the output ends).
    bool WaitForOutputCount(const std::string& text, size_t times, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (CountInOutput(text) < times)
        {
            if (!ReadSome(deadline)) return CountInOutput(text) >= times;
        }
        return true;
    }

    // How often text occurs in what was read so far.
    size_t CountInOutput(const std::string& text) const
    {
        if (text.empty()) return 0;
        size_t count = 0;
        for (size_t at = m_output.find(text); at != std::string::npos; at = m_output.find(text, at + text.size())) ++count;
        return count;
    }

    // The exit status once the child ended within timeout (reading its output meanwhile); -1 for a
    // child that died of a signal; nothing while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            if (m_exitStatus) return m_exitStatus;
            if (m_pid <= 0) return std::nullopt;
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
            {
                m_pid = -1;
                // what it wrote before it ended is still in the pipe
                while (ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(200))) {}
                m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return m_exitStatus;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            ReadSome(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
        }
    }

    bool Signal(int signal) { return m_pid > 0 && kill(m_pid, signal) == 0; }
    bool IsRunning() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    const std::string& Output() const { return m_output; }

    void Kill()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_fd >= 0)
        {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    // false at the deadline or at the end of the output
    bool ReadSome(std::chrono::steady_clock::time_point deadline)
    {
        if (m_fd < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{m_fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return false;
        char buffer[4096];
        const ssize_t n = read(m_fd, buffer, sizeof(buffer));
        if (n > 0)
        {
            m_output.append(buffer, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        close(m_fd);
        m_fd = -1;
        return false;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_output;
    std::optional<FTempDirectory> m_ownSaved;
    std::optional<int> m_exitStatus;
};

// The server program built beside the running test program, as the process tests start it.
inline std::filesystem::path ServerProgramBesideTest()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DAVadiDevezo";
}

// The lines of a child's output that hold text, each with its newline.
inline std::string LinesContaining(const std::string& output, const std::string& text)
{
    std::string found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos) found += line + "\n";
    return found;
}

// A UDP port on 127.0.0.1 that was free a moment ago (bound with port 0, read, released); 0 on failure.
inline int FindFreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Whether nobody holds the UDP port on 127.0.0.1 at this moment.
inline bool IsUdpPortFree(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool bFree = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bFree;
}

// The first of count consecutive UDP ports on 127.0.0.1 that were all free a moment ago; 0 when none
// was found. It looks below the system's ephemeral ports, where FindFreeUdpPort (and so any other
// test's server) never lands, from a place of this process's own, so that tests running side by side
// look in different places.
inline int FindFreeUdpPortRange(int count)
{
    constexpr int First = 20000;
    constexpr int Last = 32000;  // the ephemeral ports begin above
    const int span = Last - First - count;
    if (count <= 0 || span <= 0) return 0;
    const int start = First + static_cast<int>(static_cast<unsigned>(getpid()) * 7919u % static_cast<unsigned>(span));
    for (int tried = 0; tried < span; tried += count)
    {
        const int base = First + (start - First + tried) % span;
        bool bFree = true;
        for (int port = base; port < base + count && bFree; ++port) bFree = IsUdpPortFree(port);
        if (bFree) return base;
    }
    return 0;
}
