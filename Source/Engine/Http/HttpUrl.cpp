/*
 * Takes http and https URLs apart with plain string searches and decodes query text. Parse goes
 * from left to right into a local result and copies it out at the end, which is why a refusal
 * leaves the caller's value alone. Escapes stay encoded in PathAndQuery. GetQueryParameter
 * searches the URL text itself, without Parse, so it does not need a URL that Parse accepts.
 */
#include "Http/HttpUrl.h"

namespace
{
// Gives 0 to 15, or -1 for a character that is no hex digit.
int32 HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}

bool FHttpUrl::Parse(const FString& url, FHttpUrl& outUrl)
{
    const std::string& text = url.GetStd();
    for (char c : text)
    {
        // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    }
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return false;
    FHttpUrl result;
    result.Scheme = FString(text.substr(0, schemeEnd)).ToLower();
    int32 defaultPort = 0;
    if (result.Scheme.Equals("http")) defaultPort = 80;
    else if (result.Scheme.Equals("https")) defaultPort = 443;
    else return false;

    const size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = text.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = text.size();
    const std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;

    std::string host;
    std::string portText;
    if (authority[0] == '[')
    {
        // Colons inside brackets belong to the address: "[::1]:8080" gives host "::1" and port
        // text "8080". A close at 1 means empty brackets.
        const size_t close = authority.find(']');
        if (close == std::string::npos || close == 1) return false;
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty())
        {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    }
    else
    {
        const size_t colon = authority.find(':');
        // Without a colon this is substr(0, npos), the whole authority.
        host = authority.substr(0, colon);
        if (colon != std::string::npos)
        {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return false;
        }
        if (host.find(':') != std::string::npos) return false;
    }
    // Also refuses an unbracketed "::1", whose first colon has nothing before it.
    if (host.empty()) return false;

    int32 port = defaultPort;
    if (!portText.empty())
    {
        port = 0;
        for (char c : portText)
        {
            // Testing port before it grows keeps it at 655359 or less (65535 * 10 + 9), so a long
            // run of digits cannot overflow.
            if (c < '0' || c > '9' || port > 65535) return false;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return false;
    }

    std::string pathAndQuery = text.substr(authorityEnd);
    const size_t fragment = pathAndQuery.find('#');
    if (fragment != std::string::npos) pathAndQuery.erase(fragment);
    // A request line needs a path: "" becomes "/" and "?a=1" becomes "/?a=1".
    if (pathAndQuery.empty() || pathAndQuery[0] == '?') pathAndQuery = std::string("/") + pathAndQuery;

    result.Host = FString(host);
    result.Port = port;
    result.PathAndQuery = FString(pathAndQuery);
    outUrl = result;
    return true;
}

FString FHttpUrl::GetSchemeHostPort() const
{
    const bool bIpv6 = Host.Contains(":");
    // The port is written even when it is the scheme's default. A colon in Host can only mean
    // IPv6, which needs its brackets back.
    return FString::Printf("%s://%s%s%s:%d", *Scheme, bIpv6 ? "[" : "", *Host, bIpv6 ? "]" : "", Port);
}

FString FHttpUrl::Decode(const FString& text)
{
    std::string decoded;
    const std::string& source = text.GetStd();
    decoded.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        const char c = source[i];
        if (c == '+')
        {
            decoded.push_back(' ');
        }
        else if (c == '%' && i + 2 < source.size() && HexValue(source[i + 1]) >= 0 && HexValue(source[i + 2]) >= 0)
        {
            // "%41" gives 4 * 16 + 1 = 65, 'A'. A cut-off escape, as in "50%", fails the length
            // test and is copied as it stands.
            decoded.push_back(static_cast<char>(HexValue(source[i + 1]) * 16 + HexValue(source[i + 2])));
            i += 2;
        }
        else
        {
            decoded.push_back(c);
        }
    }
    return FString(std::move(decoded));
}

FString FHttpUrl::GetQueryParameter(const FString& url, const FString& name)
{
    const std::string& text = url.GetStd();
    const size_t queryStart = text.find('?');
    if (queryStart == std::string::npos) return FString();
    size_t queryEnd = text.find('#', queryStart);
    if (queryEnd == std::string::npos) queryEnd = text.size();
    size_t position = queryStart + 1;
    while (position < queryEnd)
    {
        size_t pairEnd = text.find('&', position);
        // An '&' inside the fragment must not stretch the last pair past the query's end.
        if (pairEnd == std::string::npos || pairEnd > queryEnd) pairEnd = queryEnd;
        const std::string pair = text.substr(position, pairEnd - position);
        const size_t equals = pair.find('=');
        // Pairs are split before decoding, so an escaped "%26" or "%3D" stays part of its name or
        // value.
        const FString key = Decode(FString(pair.substr(0, equals)));
        // The first match wins when a name is repeated; a name without '=' reads as "".
        if (key.Equals(name)) return equals == std::string::npos ? FString() : Decode(FString(pair.substr(equals + 1)));
        position = pairEnd + 1;
    }
    return FString();
}
