// UCheatManager: the developer commands of one player, made inside its player controller when the
// game mode allows cheats. Its commands are exec functions, reached through the controller's console
// route; the game's cheat manager derives from it and adds its own.
#pragma once

#include "CoreUObject/CoreUObject.h"

class APawn;
class APlayerController;
class FOutputDevice;

class UCheatManager : public UObject
{
    DECLARE_CLASS(UCheatManager, UObject)

public:
    explicit UCheatManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Right after creation by the controller.
    virtual void InitCheatManager();
    virtual void ReceiveInitCheatManager() {}
    // Runs "Command args" when it names one of our exec functions.
    virtual bool ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor);
    APlayerController* GetOuterAPlayerController() const;

    // ---- commands --------------------------------------------------------------------------
    // Toggles whether the possessed pawn can be damaged.
    virtual void God();
    // Sets the world's time dilation (clamped to 0.0001..20).
    virtual void Slomo(float newTimeDilation);
    // Destroys every actor of the named class (or of a class derived from it) except player controllers.
    virtual void DestroyAll(const FString& className);
    // Kills the pawns of every other controller (their controllers stay).
    virtual void DestroyAllPawnsExceptTarget();
    // The possessed pawn walks again: collision on, the flying cheat off, walking movement.
    virtual void Walk();
    // The pawn walks again with collision, as Walk leaves it; for a machine without a cheat manager too.
    static void RestoreWalking(APawn* pawn);
};
