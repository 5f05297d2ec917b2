// UQPlayerCharacterPersistenceComponent: the character profile of one player, on its controller. The
// server gets it from the join request (through the game mode) or makes a fresh one; the player's
// progression reads and writes its save data.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Net/QGenericBlob.h"
#include "Net/RemoteCall.h"
#include "Utilities/QRefillingBudget.h"

class UQCharacterProfileSaveGame;
struct FQPlayerCharacterSaveData;

// Fired with the profile's save data each time a character profile is set or replaced.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCharacterProfileLoaded, FQPlayerCharacterSaveData&, newProfile);

class UQPlayerCharacterPersistenceComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerCharacterPersistenceComponent, UActorComponent)

public:
    explicit UQPlayerCharacterPersistenceComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Sets the profile once; an error when one is set already.
    void SetCharacterProfile(UQCharacterProfileSaveGame* profile);
    // Replaces the profile with a fresh one of the class.
    void ResetProfile(UClass* profileClass);
    // The class of a new character: "-QPlayerClass=<name>" (any letter case, up to a comma) or one of
    // the four player classes at random (int(rand() / 32768 * 4)).
    static FName GetAutoClassForNewProfile();
    // The four player classes in class-index order.
    static const FName PlayerClassNames[4];
    // False with "-QPlayerClass=" (any value) or NoCharacterProfileAutoLoadAndSave on the command line.
    static bool IsAutoLoadAndSaveEnabled();
    // The current profile; there must be one.
    UQCharacterProfileSaveGame* GetCurrentProfileData() const;
    // Whether this machine may save the profile: the owning client, a listen server's own player or a
    // standalone game; never a dedicated server nor a simulated copy.
    bool IsAutoSaveAllowed() const;
    // Asks for the profile to be saved where that is allowed (the saving itself is the profile
    // manager's); counted so callers can see it was asked.
    void RequestSave();
    int32 GetNumSaveRequests() const { return m_numSaveRequests; }

    // ---- console commands of the controller ----
    // The owning side's deferred save of the profile, where automatic saving is allowed.
    void RequestAutoSaveOnClient();
    // Saves the profile on the machine that owns it (through the automatic-save request); a machine
    // that only holds a copy (a dedicated server) writes nothing and says so in the log.
    void SaveProfile();
    // Takes the local profile manager's current character again, on the machine that owns the
    // profile; elsewhere the profile the player joined with stays, and the log says so.
    void LoadProfile();
    // Replaces the profile with a fresh character of the class; its character name stays the one the
    // player has (the player's identity is no part of a reset).
    void ResetProfile(FName className);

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
    // Set while the player's pawn is dead: saves asked for meanwhile do nothing, so a dead pawn's
    // state never becomes the profile's. The controller clears it when it acknowledges a new pawn.
    bool m_pawnDied = false;
    FOnCharacterProfileLoaded OnCharacterProfileLoaded;

private:
    void BroadcastProfileLoaded();
    // What ServerSetProfileData takes of a pushed profile once it is read (at once, or after the
    // classes it names loaded). push: the push's number; only the latest push started is taken.
    void TakePushedProfile(bool bRead, const UQCharacterProfileSaveGame* pushed, int32 push);

    UQCharacterProfileSaveGame* m_currentProfileData = nullptr;
    int32 m_numSaveRequests = 0;
    int32 m_latestProfilePush = 0;  // the number of the last push whose read began
    FQRefillingBudget m_profilePushBudget;
};
