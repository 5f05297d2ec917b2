// IOnlineExternalUI: the platform's own screens over the game (here only the invite screen). Opening
// and closing a screen are told through OnExternalUIChange (true: it opened), on the game thread.
#pragma once

#include "Core/CoreMinimal.h"
#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSubsystemTypes.h"

DECLARE_MULTICAST_DELEGATE_OneParam(FOnExternalUIChange, bool /*bIsOpening*/);
typedef FOnExternalUIChange::FDelegate FOnExternalUIChangeDelegate;

class IOnlineExternalUI
{
public:
    virtual ~IOnlineExternalUI() = default;
    // Opens the screen where the local user invites friends into the named session; false when it
    // cannot open (one is open already).
    virtual bool ShowInviteUI(int32 localUserNum, FName sessionName = NAME_GameSession) = 0;

    DEFINE_ONLINE_DELEGATE(OnExternalUIChange)
};

typedef TSharedPtr<IOnlineExternalUI> IOnlineExternalUIPtr;
