// FOnlineExternalUINull: the invite screen of the placeholder services, with no one to click on it.
// What a player would do there is done by the game's caller (a test, a console line): InviteFriend
// sends the session's invite through the session interface, CloseUI closes the screen. Friends named
// by -InviteFriends=a,b are invited as the screen opens, and the screen then closes itself. The changes
// are told at the next pump of the game thread's tasks, opening before closing.
#pragma once

#include "Online/OnlineExternalUIInterface.h"

#include <memory>

class IOnlineSubsystem;

class FOnlineExternalUINull : public IOnlineExternalUI
{
public:
    explicit FOnlineExternalUINull(IOnlineSubsystem* subsystem);

    bool ShowInviteUI(int32 localUserNum, FName sessionName = NAME_GameSession) override;
    // Sends the open screen's session invite to the user of that name; false without an open screen
    // or when the session interface cannot send it.
    bool InviteFriend(const FString& friendName);
    // Closes the open screen; false when none is open.
    bool CloseUI();
    bool IsInviteUIOpen() const { return m_bInviteUIOpen; }

private:
    void PostChange(bool bIsOpening);

    IOnlineSubsystem* m_subsystem;
    bool m_bInviteUIOpen = false;
    int32 m_localUserNum = 0;
    FName m_inviteSessionName;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
