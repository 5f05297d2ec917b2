// UQLocalPlayer: the game's local player. Its nickname comes from the command line (-Name=), then the
// current character's name, then the online identity; its online session is the game's client.
#pragma once

#include "GameFramework/LocalPlayer.h"

class UQOnlineSessionClient;

class UQLocalPlayer : public ULocalPlayer
{
    DECLARE_CLASS(UQLocalPlayer, ULocalPlayer)

public:
    using Super::Super;

    FString GetNickname() const override;
    UClass* GetOnlineSessionClass() const override;
    // The player's session object when it is the game's, else null.
    UQOnlineSessionClient* GetOnlineSessionClient() const;
};
