// The director's questions about the players that the spawn points ask before they spawn: who is near,
// inside a volume, or could see the place.
#include "AI/Spawning/QAISpawnDirector.h"

#include "Core/Stats/Stats.h"
#include "CoreGame/QGameInfo.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/Volume.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"

// Answers where the players are and what they can see, reading the world's player controllers
// afresh on each call and keeping no results. The distance questions all rest on
// CountPlayersInsideSphere, and IsAnyPlayerNear lets a volume replace the distance. Visibility is
// asked player by player, with the cheap facing test before the line trace. Controllers without a
// pawn count for nothing, and without a world the answers are zero or false.
int32 AQAISpawnDirector::CountPlayersInsideSphere(const FVector& location, float radius, int32 maxCount) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAICountPlayersInsideSphere", QSTAT_QAICountPlayersInsideSphere, STATGROUP_Quick);
    const UWorld* world = GetWorld();
    if (!world) return 0;
    const float radiusSquared = radius * radius;
    int32 count = 0;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        if (!pawn) continue;
        const FVector pawnLocation = pawn->GetRootComponent() ? pawn->GetActorLocation() : FVector::ZeroVector;
        // The count rises only for a pawn inside, so it is at least 1 when compared and a maxCount
        // of 0 never stops the loop. With maxCount 1 the first player found ends it. A radius of 0
        // holds nobody, as the comparison is strict.
        if (FVector::DistSquared(pawnLocation, location) < radiusSquared && ++count == maxCount) break;
    }
    return count;
}

bool AQAISpawnDirector::IsAnyPlayerInsideVolume(const AVolume* volume) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIIsAnyPlayerInsideVolume", QSTAT_QAIIsAnyPlayerInsideVolume, STATGROUP_Quick);
    const UWorld* world = GetWorld();
    if (!volume || !world) return false;
    TArray<AActor*> overlapping;
    // Only AQPawnPlayer actors are asked for, so an AI in the volume does not count as a player.
    volume->GetOverlappingActors(overlapping, AQPawnPlayer::StaticClass());
    if (overlapping.Num() > 0) return true;
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Vehicle Check", QSTAT_QAI_SpawnDirector_VehicleCheck, STATGROUP_QAI);
    // by the pawns' root locations: a pawn in a vehicle reports no overlaps
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        if (pawn && volume->EncompassesPoint(pawn->GetActorLocation(), 0.0f)) return true;
    }
    return false;
}

bool AQAISpawnDirector::IsAnyPlayerNear(const AVolume* volume, const FVector& location, float radius) const
{
    return volume ? IsAnyPlayerInsideVolume(volume) : CountPlayersInsideSphere(location, radius, 1) > 0;
}

bool AQAISpawnDirector::IsAnyPlayerInsideSphere(const FVector& location, float radius) const
{
    return CountPlayersInsideSphere(location, radius, 1) > 0;
}

bool AQAISpawnDirector::IsVisibleToAnyPlayer(const FVector& location, float capsuleRadius, float capsuleHalfHeight) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIIsVisibleToAnyPlayer", QSTAT_QAIIsVisibleToAnyPlayer, STATGROUP_Quick);
    const UWorld* world = GetWorld();
    if (!world) return false;
    for (const APlayerController* controller : world->GetPlayerControllers())
    {
        if (IsVisibleToPlayer(controller, location, capsuleHalfHeight)) return true;
    }
    return false;
}

bool AQAISpawnDirector::IsVisibleToPlayer(const APlayerController* controller, const FVector& location, float capsuleHalfHeight) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIIsVisibleToPlayer", QSTAT_QAIIsVisibleToPlayer, STATGROUP_Quick);
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    const UWorld* world = GetWorld();
    if (!pawn || !world) return false;
    const AActor* viewTarget = controller->GetViewTarget();
    // without a camera the controller is its own view target: the pawn's eyes then
    if (!viewTarget || viewTarget == controller) viewTarget = pawn;
    FVector eye = viewTarget->GetActorLocation();
    // Eye height is added only to the pawn's own location; the location of another view target is
    // used as it stands.
    if (viewTarget == pawn) eye.Z += pawn->BaseEyeHeight;
    const FVector target = location + FVector(0.0f, 0.0f, capsuleHalfHeight);
    FVector toTarget = target - eye;
    FVector forward = pawn->GetViewRotation().Vector();
    // A direction of almost no length cannot be normalized, so a target right at the eye counts as
    // not seen.
    if (toTarget.SizeSquared() <= 1e-8f || forward.SizeSquared() <= 1e-8f) return false;
    toTarget.Normalize();
    forward.Normalize();
    auto drawTrace = [&](const FColor& color) {
        if (m_debugSpawningVisibilityTest) DrawDebugLine(world, eye, target, color, false, 5.0f, 0, 1.0f);
    };
    // Both vectors have length 1, so the product is the cosine of the angle between them. The
    // whole half space ahead passes, whatever the camera's field of view: a place 80 degrees to
    // the side (about 0.17) is traced, one at 100 degrees (about -0.17) is not.
    if (FVector::DotProduct(toTarget, forward) <= 0.0f)  // behind the player: no trace
    {
        drawTrace(FColor::Blue);
        return false;
    }
    // The player's own pawn is ignored, since a trace starting at its eyes could otherwise hit it
    // and report the place as hidden.
    FCollisionQueryParams params(FName("QAISpawnDirector"), false, pawn);
    const bool blocked = world->LineTraceTestByChannel(eye, target, ECC_Visibility, params);
    // In the debug view green means hidden by something, red means seen, and the blue above means
    // behind the player.
    drawTrace(blocked ? FColor::Green : FColor::Red);
    return !blocked;
}
