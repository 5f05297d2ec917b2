// UPlayer: someone playing: a local player at this machine (ULocalPlayer) or a remote one behind a
// network connection. It knows the player controller that acts for it.
#pragma once

#include "Core/Console/Exec.h"
#include "CoreUObject/CoreUObject.h"

class APlayerController;

class UPlayer : public UObject, public FExec
{
    DECLARE_CLASS(UPlayer, UObject)

public:
    explicit UPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Makes pc this player's controller (null: none).
    virtual void SwitchController(APlayerController* pc) { PlayerController = pc; }
    bool Exec(UWorld* inWorld, const char* cmd, FOutputDevice& ar) override { return false; }

    APlayerController* PlayerController = nullptr;
    int32 CurrentNetSpeed = 0;
    int32 ConfiguredInternetSpeed = 10000;
    int32 ConfiguredLanSpeed = 20000;
};
