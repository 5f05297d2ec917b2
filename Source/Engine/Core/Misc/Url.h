// FURL: where to travel, the engine's address of a map on a server: protocol, host and port,
// the map, "?" options (player name, listen, game switches such as bAllocate) and a "#" portal.
// Clients and command lines hand us these as text, so parsing never trusts its input: anything
// malformed gives a URL with Valid = 0 and the default fields.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

#include <string_view>

class FArchive;

// How a new URL relates to the one we are at.
enum ETravelType
{
    TRAVEL_Absolute,  // nothing is inherited
    TRAVEL_Partial,   // keep the options (player name and the like), take the server from the text
    TRAVEL_Relative,  // keep protocol, host, port, map, portal and options; the text overrides
    TRAVEL_MAX,
};

// Defaults that fill the fields a URL text leaves out; the configuration may change them.
struct FUrlConfig
{
    FString DefaultProtocol = "unreal";
    FString DefaultName = "Player";
    FString DefaultHost;
    FString DefaultPortal;
    FString DefaultSaveExt = "usa";
    int32 DefaultPort = 7777;

    void Reset() { *this = FUrlConfig(); }
};

struct FURL
{
    FString Protocol;     // "unreal" for our own connections
    FString Host;         // empty for the local machine; IPv6 addresses keep their brackets
    int32 Port = 0;
    int32 Valid = 1;      // 0 when the text could not be parsed
    FString Map;          // empty means the game's default map, which the caller fills in
    FString RedirectUrl;  // where to fetch missing content from; not part of the text form
    TArray<FString> Op;   // options in order, each "Key" or "Key=Value"
    FString Portal;       // the spot in the map to arrive at

    static FUrlConfig UrlConfig;

    // The local URL of the default map / of a map.
    FURL() : FURL(nullptr) {}
    explicit FURL(const char* localFilename);
    // Parses `textUrl` against `base` according to `travelType` (base may be null for absolute).
    FURL(FURL* base, const char* textUrl, ETravelType travelType);

    // Text form: protocol only when it is not the default or `fullyQualified`; "host[:port]/"
    // when there is a host or a non-default port; then the map, "?option" each and "#portal".
    FString ToString(bool fullyQualified = false) const;
    // "host:port"
    FString GetHostPortString() const;

    // Our own protocol, on any host / on this machine.
    bool IsInternal() const;
    bool IsLocalInternal() const;

    // Options. Keys compare without regard to case; a key may be given with its trailing "=".
    // Adds "Key" or "Key=Value", replacing an option with the same key.
    void AddOption(const char* option);
    // Removes every option with this key.
    void RemoveOption(const char* key);
    bool HasOption(const char* key) const;
    // The text after "Key=", "" for a bare "Key", `defaultValue` when the option is absent.
    // The pointer stays valid until the options change.
    const char* GetOption(const char* key, const char* defaultValue) const;

    // Same protocol, host, port, map, options (in order) and portal.
    friend bool operator==(const FURL& a, const FURL& b);
    friend bool operator!=(const FURL& a, const FURL& b) { return !(a == b); }
    friend FArchive& operator<<(FArchive& ar, FURL& url);

private:
    // Parses the part before the first '?' or '#'; false when it is malformed.
    bool ParseAddress(std::string_view text);
    bool ParseHostAndPort(std::string_view text);
    void MarkInvalid();
};
