// AQPlayerController: the player's controller. So far what the game framework needs: the character
// persistence component with the player's profile, the team, the last stored location on the map,
// the start the pawn was spawned at, the XP threshold table, experience awards shown at a location,
// the respawn guard and the damage-number display. The rest of the controller comes with its issue.
#pragma once

#include "CoreGame/QDamageFeedbackType.h"
#include "CoreGame/QTeamIndex.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "GameFramework/QAkAudioEnginePlayerController.h"
#include "Net/RemoteCall.h"

class AQPlayerReplicationInfo;
class UQDataTable;
class UQPlayerCharacterPersistenceComponent;
struct FQPlayerCharacterSaveData;

// Raised with the controller and its new pawn after a (re)start.
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnQPawnRestarted, class AQPlayerController*, APawn*);

class AQPlayerController : public AQAkAudioEnginePlayerController
{
    DECLARE_CLASS(AQPlayerController, AQAkAudioEnginePlayerController)

public:
    explicit AQPlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The team of the player state; QTI_NoTeam without one.
    QE_TeamIndex GetTeamIndex() const;
    // The location the profile stores for the current map; zero without a profile or entry.
    FVector GetLastPlayerLocation() const;
    bool IsProfileInitialized() const;
    void OnPawnRestarted();

    // ---- owners ----------------------------------------------------------------------------
    AQPlayerController* GetQPlayerController() const override;
    // The controlled pawn when it is a player pawn.
    AQPawnPlayer* GetQPawnPlayer() const override;
    AQPlayerReplicationInfo* GetQPRI() const;

    // ---- profile and progression -----------------------------------------------------------
    // The profile's save data; the profile must be initialised. bRequestAutoSave asks the owning
    // machine to save it when it may.
    FQPlayerCharacterSaveData& GetCharacterProfileData(bool bRequestAutoSave) const;
    // Asks the persistence component to save the profile.
    void SaveProfile();
    // Every pawn of the world forgets what it computed for this player.
    void RequestPawnDataReset();
    // Gives XP through the player state and shows the amount added at the location.
    void GiveXPAtLocation(int32 amount, bool scaleToPlayerLevel, FVector atLocation, int32 ScaleToLevel);

    // ---- damage numbers --------------------------------------------------------------------
    // Flips the switch here and, on a client, on the server too.
    void ToggleDamageDisplay();
    bool IsDamageDisplayEnabled() const { return m_damageDisplayEnabled; }
    DECLARE_SERVER_RPC(ToggleDamageDisplay_Server, Reliable, WithValidation)
    // Client: a floating number for the HUD, shown only while the display is on.
    DECLARE_CLIENT_RPC(ClientAddDamageText, Unreliable, FVector, displayPosition, int32, damage, EQDamageFeedbackType, damageFeedbackType)

    // console commands
    // The status of the world's actor pools in the log; nothing without a pool manager.
    void DumpActorPoolStatus();

    UQPlayerCharacterPersistenceComponent* m_characterPersistenceComp = nullptr;
    UQDataTable* m_playerLevelXPThresholdsDataTableToLookUp = nullptr;  // rows of FQPlayerLevelXPThresholds
    bool m_isRespawnTimerRunning = false;  // a respawn delay is pending
    AActor* m_pawnPlayerStart = nullptr;  // the start the pawn was spawned at
    FOnQPawnRestarted m_onPawnRestarted;

protected:
    // The player state binds itself to this controller's profile, on the server and the owning client.
    void InitPlayerState() override;
    void OnRep_PlayerState() override;

    bool m_damageDisplayEnabled = false;
};
