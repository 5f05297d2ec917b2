/*
 * Answers identity questions for a single local user, number 0, from two values filled in by the
 * constructor. The id text is built once for the process and shared by every instance of the
 * class. Ids that arrive as bytes or text are bounded in length before they are wrapped.
 */
#include "Online/OnlineIdentityNull.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Guid.h"
#include "Core/Misc/Parse.h"
#include "Sockets/SocketSubsystem.h"

namespace
{
// Longest id text accepted from outside.
constexpr int32 MaxIdBytes = 1024;

// An empty -Name= counts as absent and falls through to the host name, then to a fixed name, so
// the result is never empty.
FString GetLocalUserName()
{
    FString name;
    if (FParse::Value(FCommandLine::Get(), "-Name=", name) && !name.IsEmpty()) return name;
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    if (sockets && sockets->GetHostName(name) && !name.IsEmpty()) return name;
    return FString("NullUser");
}
}

const FString& FOnlineIdentityNull::GetLocalUserIdText()
{
    // Filled on the first call only. A plain local would make a new GUID each time, and two
    // identity objects would disagree on who user 0 is.
    static const FString text = GetLocalUserName() + "-" + FGuid::NewGuid().ToString(EGuidFormats::Digits);
    return text;
}

FOnlineIdentityNull::FOnlineIdentityNull()
{
    m_localUserId = TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(GetLocalUserIdText()));
    m_nickname = GetLocalUserName();
}

TSharedPtr<const FUniqueNetId> FOnlineIdentityNull::GetUniquePlayerId(int32 localUserNum) const
{
    return localUserNum == 0 ? m_localUserId : TSharedPtr<const FUniqueNetId>();
}

TSharedPtr<const FUniqueNetId> FOnlineIdentityNull::CreateUniquePlayerId(const uint8* bytes, int32 size)
{
    // Tested before the bytes are read: 1024 bytes pass, 1025 are refused with a warning, and
    // null, zero or negative sizes give null silently.
    if (!bytes || size <= 0 || size > MaxIdBytes)
    {
        if (size > MaxIdBytes) UE_LOG(LogOnline, Warning, "CreateUniquePlayerId: %d bytes is too long for a unique id", size);
        return TSharedPtr<const FUniqueNetId>();
    }
    return CreateUniquePlayerId(FString(reinterpret_cast<const char*>(bytes), size));
}

TSharedPtr<const FUniqueNetId> FOnlineIdentityNull::CreateUniquePlayerId(const FString& text)
{
    if (text.IsEmpty() || text.Len() > MaxIdBytes) return TSharedPtr<const FUniqueNetId>();
    return TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text));
}

ELoginStatus::Type FOnlineIdentityNull::GetLoginStatus(int32 localUserNum) const
{
    return localUserNum == 0 ? ELoginStatus::LoggedIn : ELoginStatus::NotLoggedIn;
}

ELoginStatus::Type FOnlineIdentityNull::GetLoginStatus(const FUniqueNetId& userId) const
{
    return (m_localUserId.IsValid() && *m_localUserId == userId) ? ELoginStatus::LoggedIn : ELoginStatus::NotLoggedIn;
}

FString FOnlineIdentityNull::GetPlayerNickname(int32 localUserNum) const
{
    return localUserNum == 0 ? m_nickname : FString();
}

FString FOnlineIdentityNull::GetPlayerNickname(const FUniqueNetId& userId) const
{
    return (m_localUserId.IsValid() && *m_localUserId == userId) ? m_nickname : FString();
}

FString FOnlineIdentityNull::GetAuthToken(int32 localUserNum) const
{
    return FString();
}
