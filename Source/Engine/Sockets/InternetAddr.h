// FInternetAddr: an IPv4 address and port, the form every socket call takes and gives. The game builds
// one from text ("10.0.0.5"), from a number, or through the socket subsystem's host lookup, and prints
// it for logs. Addresses are values: copy them freely, or Clone one into a shared pointer to keep it.
#pragma once

#include "Core/CoreMinimal.h"

class FInternetAddr
{
public:
    FInternetAddr() = default;
    // ip in host order (127.0.0.1 is 0x7F000001).
    FInternetAddr(uint32 ip, int32 port) : m_ip(ip) { SetPort(port); }

    // ip
    void SetIp(uint32 hostOrderIp) { m_ip = hostOrderIp; }
    // Dotted IPv4 text, with an optional ":port" that sets the port too. Anything else (names,
    // IPv6, out-of-range parts) leaves the address unchanged and bIsValid false.
    void SetIp(const char* text, bool& bIsValid);
    void GetIp(uint32& outHostOrderIp) const { outHostOrderIp = m_ip; }
    uint32 GetIp() const { return m_ip; }
    void SetAnyAddress() { m_ip = 0; }
    void SetBroadcastAddress() { m_ip = 0xFFFFFFFFu; }
    void SetLoopbackAddress() { m_ip = 0x7F000001u; }

    // port; values outside 0..65535 are clamped
    void SetPort(int32 port);
    void GetPort(int32& outPort) const { outPort = m_port; }
    int32 GetPort() const { return m_port; }

    // "127.0.0.1" or "127.0.0.1:7777"
    FString ToString(bool bAppendPort) const;
    // The engine's test: any address but 0.0.0.0.
    bool IsValid() const { return m_ip != 0; }
    TSharedRef<FInternetAddr> Clone() const { return MakeShared<FInternetAddr>(*this); }

    bool operator==(const FInternetAddr& other) const { return m_ip == other.m_ip && m_port == other.m_port; }
    bool operator!=(const FInternetAddr& other) const { return !(*this == other); }
    friend uint32 GetTypeHash(const FInternetAddr& address) { return address.m_ip ^ (static_cast<uint32>(address.m_port) << 16); }

    // Parses dotted IPv4 text only (no port, no names); false leaves outHostOrderIp untouched.
    static bool ParseIpv4(const char* text, uint32& outHostOrderIp);

private:
    uint32 m_ip = 0;
    int32 m_port = 0;
};
