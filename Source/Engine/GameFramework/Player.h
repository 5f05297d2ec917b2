// UPlayer: what a player controller belongs to: a local player on this machine or, on the server, a
// remote player's network connection (UNetConnection derives from it). It carries the controller and
// the net speed, and it is the door through which a typed console line reaches the game: Exec offers
// the line to the controller, its pawn, its cheat manager, the game mode, the process's registered
// command handlers and the engine (whose commands end with the console variables), in that order.
#pragma once

#include "CoreUObject/CoreUObject.h"

class APlayerController;
class FOutputDevice;
class UWorld;

class UPlayer : public UObject
{
    DECLARE_CLASS(UPlayer, UObject)

public:
    explicit UPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Hands the player to another controller (seamless travel, swapped connections).
    virtual void SwitchController(APlayerController* newController);
    // Runs one console line for this player; false when nothing took it (then it logs
    // "Command not recognized: <line>" to the output).
    virtual bool Exec(UWorld* world, const char* cmd, FOutputDevice& ar);
    // Runs a console line and returns what it printed.
    FString ConsoleCommand(const FString& cmd, bool bWriteToLog = true);

    APlayerController* PlayerController = nullptr;
    int32 CurrentNetSpeed = 10000;
    int32 ConfiguredInternetSpeed = 10000;
    int32 ConfiguredLanSpeed = 20000;
};
