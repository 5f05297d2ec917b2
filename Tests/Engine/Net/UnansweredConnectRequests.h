// FUnansweredConnectRequests: a burst of ENet connection requests from one loopback address that is
// never serviced again, so the listener's answers go unacknowledged and its peers stay half-open:
// what a flood of spoofed or abandoned requests leaves behind (about 50 bytes a request). Any
// 127.x.y.z address reaches the loopback listener, so each burst can come from an address of its own.
// ENet must be initialised (a live FEnetTransport does it, or enet_initialize).
#pragma once

#include <enet/enet.h>

#include <string>

class FUnansweredConnectRequests
{
public:
    FUnansweredConnectRequests(const std::string& fromAddress, int toPort, int count)
    {
        ENetAddress bindAddress{};
        if (enet_address_set_host_ip(&bindAddress, fromAddress.c_str()) != 0) return;
        bindAddress.port = 0;
        m_host = enet_host_create(&bindAddress, static_cast<size_t>(count), 3, 0, 0);
        if (!m_host) return;
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(toPort);
        for (int i = 0; i < count; ++i) enet_host_connect(m_host, &to, 3, 0);
        enet_host_flush(m_host);
    }
    ~FUnansweredConnectRequests()
    {
        if (m_host) enet_host_destroy(m_host);
    }
    FUnansweredConnectRequests(const FUnansweredConnectRequests&) = delete;
    FUnansweredConnectRequests& operator=(const FUnansweredConnectRequests&) = delete;

    bool IsValid() const { return m_host != nullptr; }

private:
    ENetHost* m_host = nullptr;
};
