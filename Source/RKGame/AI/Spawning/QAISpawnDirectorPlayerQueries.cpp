// The director's questions about the players that the spawn points ask before they spawn: who is near,
// inside a volume, or could see the place.
#include "AI/Spawning/QAISpawnDirector.h"

#include "CoreGame/QGameInfo.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/Volume.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"

int32 AQAISpawnDirector::CountPlayersInsideSphere(const FVector& location, float radius, int32 maxCount) const
{
    const UWorld* world = GetWorld();
    if (!world) return 0;
    const float radiusSquared = radius * radius;
    int32 count = 0;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        if (!pawn) continue;
        const FVector pawnLocation = pawn->GetRootComponent() ? pawn->GetActorLocation() : FVector::ZeroVector;
        if (FVector::DistSquared(pawnLocation, location) < radiusSquared && ++count == maxCount) break;
    }
    return count;
}

bool AQAISpawnDirector::IsAnyPlayerInsideVolume(const AVolume* volume) const
{
    const UWorld* world = GetWorld();
    if (!volume || !world) return false;
    // by the pawns' root locations: a pawn in a vehicle reports no overlaps
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        if (pawn && volume->EncompassesPoint(pawn->GetActorLocation(), 0.0f)) return true;
    }
    return false;
}

bool AQAISpawnDirector::IsVisibleToAnyPlayer(const FVector& location, float capsuleRadius, float capsuleHalfHeight) const
{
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
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    const UWorld* world = GetWorld();
    if (!pawn || !world) return false;
    const AActor* viewTarget = controller->GetViewTarget();
    // without a camera the controller is its own view target: the pawn's eyes then
    if (!viewTarget || viewTarget == controller) viewTarget = pawn;
    FVector eye = viewTarget->GetActorLocation();
    if (viewTarget == pawn) eye.Z += pawn->BaseEyeHeight;
    const FVector target = location + FVector(0.0f, 0.0f, capsuleHalfHeight);
    FVector toTarget = target - eye;
    FVector forward = pawn->GetViewRotation().Vector();
    if (toTarget.SizeSquared() <= 1e-8f || forward.SizeSquared() <= 1e-8f) return false;
    toTarget.Normalize();
    forward.Normalize();
    if (FVector::DotProduct(toTarget, forward) <= 0.0f) return false;  // behind the player
    FCollisionQueryParams params(FName("QAISpawnDirector"), false, pawn);
    return !world->LineTraceTestByChannel(eye, target, ECC_Visibility, params);
}
