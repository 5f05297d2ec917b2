/*
 * Converts between text and a host-order address with a port. ParseIpv4 reads the four numbers and
 * SetIp handles the optional port around it; both store the result only once the whole text has
 * been accepted.
 */
#include "Sockets/InternetAddr.h"

#include <arpa/inet.h>

#include <cstring>

bool FInternetAddr::ParseIpv4(const char* text, uint32& outHostOrderIp)
{
    if (!text) return false;
    // inet_pton takes exactly four decimal parts, no leading zeros trickery, no white space.
    in_addr parsed{};
    if (inet_pton(AF_INET, text, &parsed) != 1) return false;
    outHostOrderIp = ntohl(parsed.s_addr);
    return true;
}

void FInternetAddr::SetIp(const char* text, bool& bIsValid)
{
    bIsValid = false;
    if (!text) return;
    const char* colon = std::strchr(text, ':');
    if (!colon)
    {
        bIsValid = ParseIpv4(text, m_ip);
        return;
    }
    // "a.b.c.d:port"; a second colon means IPv6, which this address cannot hold.
    if (std::strchr(colon + 1, ':')) return;
    const size_t ipLength = static_cast<size_t>(colon - text);
    char ip[INET_ADDRSTRLEN] = {};
    if (ipLength == 0 || ipLength >= sizeof(ip)) return;
    std::memcpy(ip, text, ipLength);
    const char* portText = colon + 1;
    int32 port = 0;
    if (*portText == '\0') return;
    for (const char* c = portText; *c; ++c)
    {
        // Testing the range before each digit keeps port from overflowing: it is at most 65535
        // when multiplied, so it never exceeds 655359.
        if (*c < '0' || *c > '9' || port > 65535) return;
        port = port * 10 + (*c - '0');
    }
    if (port > 65535) return;
    uint32 parsed = 0;
    if (!ParseIpv4(ip, parsed)) return;
    m_ip = parsed;
    m_port = port;
    bIsValid = true;
}

void FInternetAddr::SetPort(int32 port)
{
    m_port = port < 0 ? 0 : (port > 65535 ? 65535 : port);
}

FString FInternetAddr::ToString(bool bAppendPort) const
{
    FString text = FString::Printf("%u.%u.%u.%u", (m_ip >> 24) & 0xFF, (m_ip >> 16) & 0xFF, (m_ip >> 8) & 0xFF, m_ip & 0xFF);
    if (bAppendPort) text += FString::Printf(":%d", m_port);
    return text;
}
