/*
 * Stores one level that is checked when it is set, not when it is read. The cap is taken from the
 * game state at the time of the call, so a later change of the cap does not touch a stored level.
 */
#include "Components/QActorLevelComponentStatic.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQActorLevelComponentStatic, "/Script/RKGame", CLASS_None)

void UQActorLevelComponentStatic::DeclareReflection(FClassBuilder& c)
{
    c.Function("SetActorLevel", &UQActorLevelComponentStatic::SetActorLevel, FUNC_BlueprintCallable);
}

void UQActorLevelComponentStatic::SetActorLevel(int32 actorLevel)
{
    if (actorLevel <= 0)
    {
        UE_LOG(LogQPawn, Warning, "UQActorLevelComponentStatic::SetActorLevel: Attempting to set level <= 0");
        return;
    }
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    const int32 cap = gameState ? gameState->m_maximumLevel : 0;
    // With a cap of 50, a request for 60 stores 50 while 50 itself passes without a warning.
    if (actorLevel > cap)
    {
        UE_LOG(LogQPawn, Warning, "UQActorLevelComponentStatic::SetActorLevel: Attempting to set level > max, clamping");
        m_actorLevel = cap;
        return;
    }
    m_actorLevel = actorLevel;
}
