// AQPlayerController: the player's controller. So far what the game mode needs at a join: the
// character persistence component with the player's profile, the team, the last stored location on
// the map and the start the pawn was spawned at. The rest of the controller comes with its issue.
#pragma once

#include "CoreGame/QTeamIndex.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "GameFramework/QAkAudioEnginePlayerController.h"

class UQPlayerCharacterPersistenceComponent;
class UQPlayerReplicatedComponentManager;

// Raised with the controller and its new pawn after a (re)start.
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnQPawnRestarted, class AQPlayerController*, APawn*);
// Raised with a controller as the last step before the engine destroys it.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQPlayerControllerDestroyed, class AQPlayerController*);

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
    // Server: joins the game-wide replicated component manager.
    void ReceivedPlayer() override;
    void Destroyed() override;

    // console commands
    // The status of the world's actor pools in the log; nothing without a pool manager.
    void DumpActorPoolStatus();

    UQPlayerCharacterPersistenceComponent* m_characterPersistenceComp = nullptr;
    AActor* m_pawnPlayerStart = nullptr;  // the start the pawn was spawned at
    FOnQPawnRestarted m_onPawnRestarted;
    // the player's end of the game's own replication scheme ("PlayerRepManagerComponent")
    UQPlayerReplicatedComponentManager* m_playerRepManagerComp = nullptr;

    static FOnQPlayerControllerDestroyed OnPlayerControllerDestroyed;
};
