/*
 * Turns travel text into the fields of a FURL and prints them back as text. The parsing
 * constructor starts from the defaults, copies what the travel type keeps from the base, applies
 * options and portal from left to right, and then gives the part before them to ParseAddress,
 * which leaves host and port to ParseHostAndPort. These helpers write fields as they go, so after
 * a failure MarkInvalid must throw the half-filled result away. Defaults are read from the shared
 * UrlConfig at the time of each call, so changing it also changes what ToString leaves out.
 */
#include "Core/Misc/Url.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/CString.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogURL, Log, All);

FUrlConfig FURL::UrlConfig;

namespace
{
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The sizes must match first: the comparison stops after a.size() characters, so "Name" would
    // otherwise equal "NameTag".
    return a.size() == b.size() && FCString::Strnicmp(a.data(), b.data(), a.size()) == 0;
}

bool AllDigits(std::string_view text)
{
    // Without this an empty port, as in "host:", would pass the loop and be read as 0.
    if (text.empty()) return false;
    for (char c : text)
    {
        if (!FChar::IsDigit(c)) return false;
    }
    return true;
}

// Control characters never belong in a URL; they are the sign of garbage or an attack on logs.
bool HasControlChars(std::string_view text)
{
    for (char c : text)
    {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
        // UTF-8 text would be refused.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// The key of an option: up to its '=' (a trailing '=' on a lookup key is dropped the same way).
std::string_view OptionKey(std::string_view option)
{
    // The first '=' ends the key, so "Name=A=B" has the key "Name". The result points into the
    // caller's text and must not outlive it.
    const SIZE_T equals = option.find('=');
    return equals == std::string_view::npos ? option : option.substr(0, equals);
}

// "scheme:" followed by something other than a port number.
bool StartsWithProtocol(std::string_view text, SIZE_T& outColon)
{
    const SIZE_T colon = text.find(':');
    // At least two characters must precede the colon, which keeps the drive letter of "C:" from
    // being taken for a protocol.
    if (colon == std::string_view::npos || colon < 2 || !FChar::IsAlpha(text[0]))
    {
        return false;
    }
    for (SIZE_T i = 1; i < colon; ++i)
    {
        const char c = text[i];
        if (!FChar::IsAlnum(c) && c != '+' && c != '-') return false;
    }
    // "localhost:7778" (or a mistyped port such as "localhost:-1") names a host and its port.
    const std::string_view after = text.substr(colon + 1);
    if (!after.empty() && (FChar::IsDigit(after[0]) || after[0] == '-' || after[0] == '+'))
    {
        return false;
    }
    outColon = colon;
    return true;
}

// The first dotted word may be a map file rather than a host name ("Entry.umap").
bool LooksLikeMapFile(std::string_view part)
{
    const SIZE_T dot = part.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view rest = part.substr(dot + 1);
    for (const std::string_view ext : {std::string_view("umap"), std::string_view("demo"),
                                       std::string_view(FURL::UrlConfig.DefaultSaveExt.View())})
    {
        // The extension must end where the match ends: in "play.demoserver.net" the 's' after
        // "demo" rules it out, so the text can still be a host.
        if (rest.size() >= ext.size() && EqualsNoCase(rest.substr(0, ext.size()), ext) &&
            (rest.size() == ext.size() || !FChar::IsAlnum(rest[ext.size()])))
        {
            return true;
        }
    }
    return false;
}

bool LooksLikeHost(std::string_view part)
{
    if (part.empty()) return false;
    if (part[0] == '[') return true;  // IPv6
    if (part.find(':') != std::string_view::npos) return true;  // host:port, the port checked later
    const SIZE_T dot = part.find('.');
    return dot != std::string_view::npos && dot > 0 && !LooksLikeMapFile(part);
}

bool IsValidHostName(std::string_view host)
{
    if (!host.empty() && host.front() == '[')
    {
        // [IPv6]: hex digits, colons, dots (embedded IPv4) and a zone after '%'
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
        {
            if (!FChar::IsHexDigit(c) && c != ':' && c != '.' && c != '%') return false;
        }
        return true;
    }
    for (char c : host)
    {
        if (!FChar::IsAlnum(c) && c != '.' && c != '-' && c != '_') return false;
    }
    // An empty host passes, so ":7778" means the local machine on that port.
    return true;
}
}

// The name goes into Map as it is, without parsing; null gives an empty Map.
FURL::FURL(const char* localFilename)
    : Protocol(UrlConfig.DefaultProtocol), Host(UrlConfig.DefaultHost), Port(UrlConfig.DefaultPort),
      Map(localFilename ? localFilename : ""), Portal(UrlConfig.DefaultPortal)
{
}

FURL::FURL(FURL* base, const char* textUrl, ETravelType travelType) : FURL()
{
    if (base && travelType == TRAVEL_Relative)
    {
        Protocol = base->Protocol;
        Host = base->Host;
        Port = base->Port;
        Map = base->Map;
        Portal = base->Portal;
    }
    if (base && (travelType == TRAVEL_Relative || travelType == TRAVEL_Partial))
    {
        Op = base->Op;
    }

    // Null text counts as empty, which is valid and leaves the inherited or default fields as they
    // are.
    std::string_view text = textUrl ? std::string_view(textUrl) : std::string_view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (HasControlChars(text))
    {
        // The text itself stays out of this message, because its control characters would end up
        // in the log.
        UE_LOG(LogURL, Warning, "FURL: refusing a URL with control characters");
        MarkInvalid();
        return;
    }

    // Everything after the first '?' or '#' is options and portal, in any order.
    const SIZE_T firstMark = text.find_first_of("?#");
    const std::string_view address = text.substr(0, firstMark);
    if (firstMark != std::string_view::npos)
    {
        std::string_view rest = text.substr(firstMark);
        // Each round takes one mark and the segment up to the next mark: "?Name=Bob#Start?listen"
        // gives the option "Name=Bob", the portal "Start" and the option "listen".
        while (!rest.empty())
        {
            const char mark = rest.front();
            rest.remove_prefix(1);
            const SIZE_T next = rest.find_first_of("?#");
            const std::string_view segment = rest.substr(0, next);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
            if (mark == '#')
            {
                // The last '#' wins, and a bare '#' clears a portal taken from the base.
                Portal = FString(segment);
            }
            else if (!segment.empty() && segment.front() == '-')
            {
                // "?-Key" takes away an option the base carried.
                RemoveOption(*FString(segment.substr(1)));
            }
            else if (!segment.empty())
            {
                AddOption(*FString(segment));
            }
        }
    }

    if (!ParseAddress(address))
    {
        // textUrl cannot be null here, since an empty address never fails.
        UE_LOG(LogURL, Warning, "FURL: malformed URL '%s'", textUrl);
        MarkInvalid();
    }
}

bool FURL::ParseAddress(std::string_view text)
{
    if (text.empty())
    {
        // Nothing is touched, so "?listen" on a relative base stays on the base's server and map.
        return true;
    }
    // A drive-letter file name (C:\...) is a local map file.
    if (text.size() > 2 && FChar::IsAlpha(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
    {
        // This has to come before the host test below, which would take "C:" for a host with an
        // empty port and refuse it. The assignments replace a relative base's protocol and host.
        Protocol = UrlConfig.DefaultProtocol;
        Host = UrlConfig.DefaultHost;
        Map = FString(text);
        return true;
    }

    SIZE_T colon = 0;
    if (StartsWithProtocol(text, colon))
    {
        Protocol = FString(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }

    bool afterHost = false;
    // "//host[:port]/map": the host is explicit, dotted or not.
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/')
    {
        text.remove_prefix(2);
        const SIZE_T slash = text.find('/');
        if (!ParseHostAndPort(text.substr(0, slash))) return false;
        afterHost = true;
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    }
    else if (!text.empty() && text[0] != '/')
    {
        const SIZE_T slash = text.find('/');
        const std::string_view first = text.substr(0, slash);
        if (LooksLikeHost(first))
        {
            if (!ParseHostAndPort(first)) return false;
            afterHost = true;
            text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        }
    }

    // With nothing left, Map stays as it is: empty after a host, inherited otherwise.
    if (!text.empty())
    {
        // The printed form puts a '/' between host and "/Game/..." path; a path given with
        // only the separator ("host/Game/Maps/X") still means the rooted package path.
        if (afterHost && text[0] != '/' && text.find('/') != std::string_view::npos)
        {
            // "host/Game/Maps/X" arrives here as "Game/Maps/X" and gets its '/' back, while
            // "host/Arena" has no further slash and stays "Arena".
            Map = FString("/") + FString(text);
        }
        else
        {
            Map = FString(text);
        }
    }
    return true;
}

bool FURL::ParseHostAndPort(std::string_view text)
{
    std::string_view host = text;
    // IPv6 addresses are full of colons; the port colon comes after the closing bracket.
    const SIZE_T searchFrom = (!text.empty() && text[0] == '[') ? text.find(']') : 0;
    // An opening bracket without a closing one is malformed.
    if (searchFrom == std::string_view::npos)
    {
        return false;
    }
    // In "[::1]:7778" the search starts at the bracket at index 4 and finds the colon at 5, so the
    // host is "[::1]".
    const SIZE_T colon = text.find(':', searchFrom);
    if (colon != std::string_view::npos)
    {
        const std::string_view portText = text.substr(colon + 1);
        // Five digits at most keep the sum below within 99999, far from overflowing int32; the
        // range check then refuses 65536 and up.
        if (!AllDigits(portText) || portText.size() > 5)
        {
            return false;
        }
        int32 port = 0;
        for (char c : portText) port = port * 10 + (c - '0');
        if (port > 65535)
        {
            return false;
        }
        Port = port;
        host = text.substr(0, colon);
    }
    if (!IsValidHostName(host))
    {
        return false;
    }
    Host = FString(host);
    // A new server starts at its default map unless the text names one.
    Map.Reset();
    return true;
}

void FURL::MarkInvalid()
{
    *this = FURL();
    // Must follow the assignment, which sets Valid back to 1.
    Valid = 0;
}

// Host "play", port 7778, map "/Game/Maps/X" and option "listen" print as
// "play:7778//Game/Maps/X?listen". Valid is not printed, so an invalid URL looks like the default
// one.
FString FURL::ToString(bool fullyQualified) const
{
    FString result;
    if (Protocol != UrlConfig.DefaultProtocol || fullyQualified)
    {
        result += Protocol;
        result += ":";
        if (Host != UrlConfig.DefaultHost)
        {
            result += "//";
        }
    }
    if (Host != UrlConfig.DefaultHost || Port != UrlConfig.DefaultPort)
    {
        result += Host;
        if (Port != UrlConfig.DefaultPort)
        {
            result += ":";
            result.AppendInt(Port);
        }
        result += "/";
    }
    result += Map;
    for (const FString& option : Op)
    {
        result += "?";
        result += option;
    }
    if (!Portal.IsEmpty())
    {
        result += "#";
        result += Portal;
    }
    return result;
}

FString FURL::GetHostPortString() const
{
    // The port is written even when it is the default, unlike in ToString.
    return FString::Printf("%s:%d", *Host, Port);
}

bool FURL::IsInternal() const
{
    return Protocol == UrlConfig.DefaultProtocol;
}

bool FURL::IsLocalInternal() const
{
    return IsInternal() && Host.IsEmpty();
}

void FURL::AddOption(const char* option)
{
    if (!option || !*option)
    {
        return;
    }
    const std::string_view key = OptionKey(option);
    for (FString& existing : Op)
    {
        if (EqualsNoCase(OptionKey(existing.View()), key))
        {
            // Replacing in place keeps the option's position, which operator== depends on. The new
            // spelling of the key is taken too.
            existing = option;
            return;
        }
    }
    Op.Add(option);
}

void FURL::RemoveOption(const char* key)
{
    if (!key || !*key)
    {
        return;
    }
    // A value given with the key is ignored, so "Name=Bob" removes "Name" whatever its value.
    const std::string_view wanted = OptionKey(key);
    Op.RemoveAll([wanted](const FString& option) { return EqualsNoCase(OptionKey(option.View()), wanted); });
}

bool FURL::HasOption(const char* key) const
{
    // Null can stand for "absent" because a bare key yields a pointer to an empty string, not
    // null.
    return GetOption(key, nullptr) != nullptr;
}

const char* FURL::GetOption(const char* key, const char* defaultValue) const
{
    if (!key || !*key)
    {
        return defaultValue;
    }
    const std::string_view wanted = OptionKey(key);
    for (const FString& option : Op)
    {
        const std::string_view optionKey = OptionKey(option.View());
        if (EqualsNoCase(optionKey, wanted))
        {
            const char* text = *option;
            // "Name=Bob" has key size 4 and length 8, so the value starts at 5. A bare "listen"
            // has both at 6, and one step more would pass the terminator.
            return optionKey.size() < static_cast<SIZE_T>(option.Len()) ? text + optionKey.size() + 1 : text + optionKey.size();
        }
    }
    return defaultValue;
}

// Valid and RedirectUrl are not compared, so an invalid URL equals a default one; check Valid
// separately.
bool operator==(const FURL& a, const FURL& b)
{
    // Host names and map paths ignore case, as FString does; options must match in order.
    return a.Protocol == b.Protocol && a.Host == b.Host && a.Port == b.Port && a.Map == b.Map && a.Op == b.Op &&
           a.Portal == b.Portal;
}

// The order of the fields is the stored format, so changing it breaks data already written.
// RedirectUrl is not carried.
FArchive& operator<<(FArchive& ar, FURL& url)
{
    return ar << url.Protocol << url.Host << url.Map << url.Portal << url.Op << url.Port << url.Valid;
}
