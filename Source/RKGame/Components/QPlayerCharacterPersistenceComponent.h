// UQPlayerCharacterPersistenceComponent: the character profile of one player, on its controller. The
// owning client loads it from the local profile manager, saves it (0.25 s after the last request) and
// pushes it to the server; the server gets it from the join request (through the game mode), applies
// it (OnCharacterProfileLoaded, OnAnyCharacterProfileApplied) and resets it to a new character on
// request. A dedicated server never stores it.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Net/QGenericBlob.h"
#include "Net/RemoteCall.h"
#include "Utilities/QRefillingBudget.h"

class AQPlayerController;
class UQCharacterProfileSaveGame;
struct FQPlayerCharacterSaveData;

// Fired with the profile's save data each time a character profile is set or replaced.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCharacterProfileLoaded, FQPlayerCharacterSaveData&, newProfile);
// Process-wide: a player's profile was applied (its save data, the owning controller).
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnAnyCharacterProfileApplied, FQPlayerCharacterSaveData&, AQPlayerController*);

class UQPlayerCharacterPersistenceComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerCharacterPersistenceComponent, UActorComponent)

public:
    explicit UQPlayerCharacterPersistenceComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static FQOnAnyCharacterProfileApplied OnAnyCharacterProfileApplied;
    // The four player classes in class-index order.
    static const FName PlayerClassNames[4];
    // A reset's character name keeps at most this many characters.
    static constexpr int32 MaxCharacterNameLength = 15;
    // How long the load of the local profiles may block before a fresh profile is taken instead.
    static constexpr double ProfileLoadTimeoutSeconds = 10.0;

    void InitializeComponent() override;

    // Takes the profile once (an Error when one is held already), then applies it or, without a
    // class, resets it to a new character.
    void SetCharacterProfile(UQCharacterProfileSaveGame* profile);
    // Replaces the profile with a fresh one of the class, applied at once (a test's or the game's own
    // stand-in for a client without a profile).
    void ResetProfile(UClass* profileClass);
    // The class of a new character: "-QPlayerClass=<name>" (any letter case, up to a comma) or one of
    // the four player classes at random (int(rand() / 32768 * 4)).
    static FName GetAutoClassForNewProfile();
    // The current profile; there must be one.
    UQCharacterProfileSaveGame* GetCurrentProfileData() const;
    // Whether this machine keeps local profiles for the component: a client, a standalone game or a
    // listen server's own player; never a dedicated server.
    bool IsNetValidForAutoSave() const;
    // False with "-QPlayerClass=" or NoCharacterProfileAutoLoadAndSave on the command line: saves are then
    // written at once instead of deferred.
    static bool IsAutoLoadAndSaveEnabled();
    // IsNetValidForAutoSave, and on a client only for the owning player's own controller.
    bool IsAutoSaveAllowed() const;
    // A quiet save request where saving is allowed (the profile's writers call it on every change);
    // counted so callers can see it was asked.
    void RequestSave();
    int32 GetNumSaveRequests() const { return m_numSaveRequests; }
    int32 GetNumSavesWritten() const { return m_numSavesWritten; }

    // ---- console commands of the controller ----
    // The deferred save: 0.25 s after the last request.
    void RequestAutoSaveOnClient();
    // Deferred save with automatic saving, else at once.
    void SaveProfile();
    // The save at once; a dedicated server logs an Error and writes nothing.
    void SaveProfileImmediately();
    // Loads the local profiles (blocking, bounded) and takes the current character.
    void LoadProfile();
    // A new character of the class, named after the local player ("NewCharacter" without one),
    // through the server.
    void ResetProfile(FName className);

    // Server: a fresh character of a class of the classes table with a printable name of at most 15
    // characters; the player's quests and groups are cleared and the profile applied. Retried every
    // second while assets stream.
    DECLARE_SERVER_RPC(ServerResetProfile, Reliable, WithValidation, FName, className, FString, characterName)

    // ---- the profile pushed to the server ----
    // The owning client: sends its current profile to the server (ServerSetProfileData); nothing
    // before the profile is initialised.
    void PushProfileToServer();
    // Server: what it takes from a pushed profile. The server's copy stays its own (progression,
    // inventory, purchases are computed here); only a lower stored health is taken, since the
    // owning client learns of its pawn's state first. A blob that does not read, or arrives before
    // the server holds a profile, is refused and changes nothing.
    DECLARE_SERVER_RPC(ServerSetProfileData, Reliable, WithValidation, FQGenericBlob, currentProfileData)

    bool m_profileInitialized = false;
    // Pushes the server reads, on average (each reads up to a whole profile; the client pushes on death).
    float m_maxProfilePushesPerSecond = 1.0f;  // config
    // Resets a client may ask for, on average.
    float m_maxProfileResetsPerSecond = 0.2f;  // config
    // Set while the player's pawn is dead: saves asked for meanwhile do nothing, so a dead pawn's
    // state never becomes the profile's. The controller clears it when it acknowledges a new pawn.
    bool m_saveSuspended = false;
    FOnCharacterProfileLoaded OnCharacterProfileLoaded;

private:
    void OnProfileDataLoaded();
    void OnCharacterProfileSet();
    void AllowAutoSave();
    void ApplyProfile();
    void LoadProfileInternal();
    void SaveProfileInternal();
    void ResetProfileBody(FName className, FString characterName);
    bool IsKnownClass(FName className) const;
    // What ServerSetProfileData takes of a pushed profile once it is read (at once, or after the
    // classes it names loaded). push: the push's number; only the latest push started is taken.
    void TakePushedProfile(bool bRead, const UQCharacterProfileSaveGame* pushed, int32 push);

    UQCharacterProfileSaveGame* m_currentProfileData = nullptr;
    int32 m_numSaveRequests = 0;
    int32 m_numSavesWritten = 0;
    FTimerHandle m_autoSaveTimerHandle;
    FTimerHandle m_resetRetryTimerHandle;
    FQRefillingBudget m_profileResetBudget;
    int32 m_latestProfilePush = 0;  // the number of the last push whose read began
    FQRefillingBudget m_profilePushBudget;
};
