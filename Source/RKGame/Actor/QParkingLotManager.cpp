/*
 * Makes the placed manager known to the game state in either order of creation. If the state
 * exists when the components are initialized, the manager registers at once; otherwise it listens
 * to the static creation event and registers from there.
 */
#include "Actor/QParkingLotManager.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQParkingLotManager, "/Script/RKGame", CLASS_None)

void AQParkingLotManager::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("GetPlayerStarts");
    c.Function("OnGameReplicationInfoCreated", &AQParkingLotManager::OnGameReplicationInfoCreated);
}

// ---------------------------------------------------------------------------------------------
// AQParkingLotManager::PreInitializeComponents

void AQParkingLotManager::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    UWorld* world = GetWorld();
    checkf(world, "GetWorld()");
    if (AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState()))
    {
        RegisterWithGameState(gameState);
        return;
    }
    // The check keeps a repeated call from binding twice.
    if (!AQGameReplicationInfo::OnGameReplicationInfoCreated.IsBoundToObject(this))
        AQGameReplicationInfo::OnGameReplicationInfoCreated.AddUObject(this, &AQParkingLotManager::OnGameReplicationInfoCreated);
}

// ---------------------------------------------------------------------------------------------
// AQParkingLotManager::OnGameReplicationInfoCreated

void AQParkingLotManager::OnGameReplicationInfoCreated(AQGameReplicationInfo* gameState)
{
    // Listening ends with the first announcement, even if the state passed is null, so later game
    // states are not registered with from here.
    AQGameReplicationInfo::OnGameReplicationInfoCreated.RemoveAll(this);
    if (gameState) RegisterWithGameState(gameState);
}

void AQParkingLotManager::RegisterWithGameState(AQGameReplicationInfo* gameState)
{
    AQParkingLotManager* existing = gameState->m_parkingLotManager.Get();
    // Registering the same manager again is no conflict and logs nothing. With a different one the
    // error is only reported, and the newcomer still takes the place below.
    if (existing && existing != this)
    {
        UE_LOG(LogQTeamGame, Error, "AQParkingLotManager::PreInitializeComponents: Already have manager %s but new manager %s is being set",
               *existing->GetName(), *GetName());
    }
    gameState->m_parkingLotManager = this;
}
