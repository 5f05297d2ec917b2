// FUdpReceiver: a UDP socket on a free loopback port that a test reads datagrams from, standing for
// a peer a server sends to (a telemetry backend, a metrics store), or on a fixed port for a peer whose
// port the sender does not let be chosen (a GELF collector on 12201: its tests hold a ctest lock).
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class FUdpReceiver
{
public:
    explicit FUdpReceiver(int port = 0)
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return;
        socklen_t length = sizeof(address);
        if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) m_port = ntohs(address.sin_port);
    }
    ~FUdpReceiver()
    {
        if (m_socket >= 0) close(m_socket);
    }
    FUdpReceiver(const FUdpReceiver&) = delete;
    FUdpReceiver& operator=(const FUdpReceiver&) = delete;

    // A larger receive buffer for a burst of datagrams (past the system's limit where the test may).
    void SetReceiveBufferSize(int bytes)
    {
        if (m_socket < 0) return;
        if (setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof(bytes)) != 0) setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }
    // Datagrams waiting now are read and thrown away.
    void Drain()
    {
        while (!Receive(0).empty()) {}
    }
    // 0 when no socket could be bound.
    int Port() const { return m_port; }
    // The next datagram within timeoutMs; empty when none came.
    std::vector<uint8_t> Receive(int timeoutMs)
    {
        if (m_socket < 0) return {};
        pollfd entry = {m_socket, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) <= 0) return {};
        std::vector<uint8_t> buffer(65536);
        const ssize_t read = recv(m_socket, buffer.data(), buffer.size(), 0);
        buffer.resize(read > 0 ? static_cast<size_t>(read) : 0);
        return buffer;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};
