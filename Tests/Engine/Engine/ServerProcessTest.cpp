// The real executable: starts on the sample map, runs, and stops cleanly on SIGINT.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(ServerProcessTest, LoadsTheSampleMapAndExitsZeroOnSigint)
{
    const std::filesystem::path binary = ServerProgramBesideTest();
    ASSERT_TRUE(std::filesystem::exists(binary)) << binary;
    // the server listens: on a port of its own, so that nothing else on the machine is in its way
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string portSwitch = "-port=" + std::to_string(port);
    FTempDirectory saved("dav-server-saved");  // logs, caches and saves stay out of the checkout
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        setenv("DAV_SAVED_DIR", saved.Path().c_str(), 1);
        execl(binary.c_str(), binary.c_str(), "/Game/Maps/Sample", portSwitch.c_str(), "-NoLogFile", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool loaded = false;
    while (std::chrono::steady_clock::now() < deadline && !loaded)
    {
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
        loaded = output.find("LoadMap(/Game/Maps/Sample)") != std::string::npos;
    }
    EXPECT_TRUE(loaded) << output;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames
    kill(pid, SIGINT);
    for (;;)
    {
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Exiting."), std::string::npos) << output;
    EXPECT_NE(output.find("Game Engine Initialized."), std::string::npos);
    EXPECT_NE(output.find("listening on port " + std::to_string(port)), std::string::npos) << output;
}
