/*
 * Plays an invite screen that nobody can see: an open flag, plus the user and session stored at
 * opening, decides what later calls do. Invites leave through the session interface and need the
 * flag set, so opening comes first and closing last.
 */
#include "Online/OnlineExternalUINull.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/OnlineSubsystem.h"

FOnlineExternalUINull::FOnlineExternalUINull(IOnlineSubsystem* subsystem) : m_subsystem(subsystem)
{
}

void FOnlineExternalUINull::PostChange(bool bIsOpening)
{
    // The weak pointer expires with this object, so a task that runs after its destruction skips
    // the delegates instead of using a dead this.
    std::weak_ptr<int> alive = m_alive;
    FGameThreadTasks::Post([this, alive, bIsOpening]() {
        if (!alive.expired()) TriggerOnExternalUIChangeDelegates(bIsOpening);
    });
}

bool FOnlineExternalUINull::ShowInviteUI(int32 localUserNum, FName sessionName)
{
    if (m_bInviteUIOpen)
    {
        UE_LOG(LogOnline, Warning, "External UI: the invite screen is open already");
        return false;
    }
    // Set before the command line's friends are handled, because InviteFriend refuses while the
    // flag is false.
    m_bInviteUIOpen = true;
    m_localUserNum = localUserNum;
    m_inviteSessionName = sessionName;
    UE_LOG(LogOnline, Log, "External UI: invite screen open for user %d, session %s", localUserNum, *sessionName.ToString());
    PostChange(true);
    FString friends;
    // The last argument keeps the parse from stopping at the first comma, so a,b arrives whole.
    if (FParse::Value(FCommandLine::Get(), "-InviteFriends=", friends, false))
    {
        TArray<FString> names;
        friends.ParseIntoArray(names, ",", true);
        for (const FString& name : names) InviteFriend(name.TrimStartAndEnd());
        // the named friends are the whole list: close as a player does once he has sent them
        if (names.Num() > 0) CloseUI();
    }
    return true;
}

bool FOnlineExternalUINull::InviteFriend(const FString& friendName)
{
    if (!m_bInviteUIOpen || friendName.IsEmpty()) return false;
    IOnlineSessionPtr sessions = m_subsystem ? m_subsystem->GetSessionInterface() : IOnlineSessionPtr();
    return sessions.IsValid() && sessions->SendSessionInviteToFriend(m_localUserNum, m_inviteSessionName, friendName);
}

bool FOnlineExternalUINull::CloseUI()
{
    if (!m_bInviteUIOpen) return false;
    m_bInviteUIOpen = false;
    UE_LOG(LogOnline, Log, "External UI: invite screen closed");
    PostChange(false);
    return true;
}
