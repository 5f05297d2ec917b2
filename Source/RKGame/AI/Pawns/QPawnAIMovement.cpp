// AQPawnAI: what the AI's melee behaviour and its cheap movement ask of the pawn: attack starts,
// reach tests along the navigation mesh and the melee channel, the pawns it may bump into, and the
// cheap-movement switch.
#include "AI/Pawns/QPawnAI.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "Components/PrimitiveComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

#include <limits>
#include "Net/UnrealNetwork.h"

// Returns true when something blocks the way, with the point of contact in outHitLoc. Both this
// pawn and the target are ignored, so reaching the target itself does not count as a hit.
bool AQPawnAI::DoAIMeleeLineTrace(const FVector& startLoc, const FVector& endLoc, FVector& outHitLoc, const AActor* attackTarget) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("   QPawn AI Melee LineTrace", QSTAT_QPawnAI_MeleeLineTrace, STATGROUP_QAI);
    // Preset so that the caller gets the full reach when nothing is hit or there is no world.
    outHitLoc = endLoc;
    const UWorld* world = GetWorld();
    if (!world) return false;
    FCollisionQueryParams params(FName("Trace AI Melee"), false, this);
    if (attackTarget) params.AddIgnoredActor(attackTarget);
    FHitResult hit;
    if (!world->LineTraceSingleByChannel(hit, startLoc, endLoc, ECC_GameTraceChannel13, params)) return false;
    outHitLoc = hit.Location;
    return true;
}

// Returns true when the edge of the mesh stops the way. False covers both a free way and a pawn
// without a navigation mesh, so a caller who must tell them apart has to check for the mesh first.
bool AQPawnAI::RaycastAlongNavMeshTo(const FVector& endLoc, FVector& outHitPoint, float& outHitParameter) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("   QPawn NavMeshRaycast", QSTAT_QPawnAI_NavMeshRaycast, STATGROUP_QAI);
    // The largest float stands for "no hit", so a test such as "parameter below 1" fails as it
    // should.
    outHitParameter = std::numeric_limits<float>::max();
    outHitPoint = endLoc;
    const AQAIController* controller = Cast<AQAIController>(GetController());
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    if (!navMesh) return false;
    const FVector start = GetActorLocation();
    FVector hitLocation;
    if (!navMesh->Raycast(start, endLoc, hitLocation, pathFinder->GetDefaultOwnerQueryFilter(this, false), this)) return false;
    outHitPoint = hitLocation;
    const float length = FVector::Dist(start, endLoc);
    // Share of the way covered before the hit: a hit 100 units along a way of 400 gives 0.25. A
    // way of almost no length gives 0 instead of a division by nearly zero.
    outHitParameter = length > KINDA_SMALL_NUMBER ? FVector::Dist(start, hitLocation) / length : 0.0f;
    return true;
}

bool AQPawnAI::IsClearAhead() const
{
    const AQAIController* controller = Cast<AQAIController>(GetController());
    // a question: where the pawn would head next, without moving the follower along its path
    const UQAIPathFollowerComponent* pathFollower = controller ? controller->GetPathFollowerComponent() : nullptr;
    // Without a mesh the raycast below would return false and read as a clear way, so this case is
    // answered first.
    if (!pathFollower || !pathFollower->GetNavMesh()) return false;
    const FVector ahead = GetActorLocation() + pathFollower->GetClampedMoveDelta(0.2f);
    FVector hitPoint;
    float hitParameter = 0.0f;
    return !RaycastAlongNavMeshTo(ahead, hitPoint, hitParameter);
}

// An axis-aligned box around the actor's location; it does not turn with the pawn.
FBox AQPawnAI::GetPawnToPawnCollisionBox() const
{
    const FVector location = GetActorLocation();
    return FBox(location - m_pawnToPawnCollisionHalfExtent, location + m_pawnToPawnCollisionHalfExtent);
}

// Appends to the list without clearing it, so earlier entries of the caller stay.
void AQPawnAI::GetCollisionCandidates(TArray<AActor*>& outCandidates) const
{
    const UWorld* world = GetWorld();
    if (const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
    {
        TArray<AQPawn*> pawns;
        gameState->GetPawnsInBox(pawns, GetPawnToPawnCollisionBox());
        for (AQPawn* pawn : pawns) outCandidates.Add(pawn);
    }
    // The pawn adds itself whatever the query returned, even without a game state. The cast is
    // needed because this method is const and the list is not.
    outCandidates.Add(const_cast<AQPawnAI*>(this));
}

// Three outcomes: no root at all counts as blocking, a root that is not a primitive does not
// block, and otherwise the root's response to the channel decides.
bool AQPawnAI::ShouldBlockAIChannel() const
{
    const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent());
    if (!GetRootComponent()) return true;
    return root && root->GetCollisionResponseToChannel(ECC_GameTraceChannel2) == ECR_Block;
}

// Server side of the switch. The movement component is told directly here, and clients follow
// through OnRep_bUseCheapMovement when the replicated flag arrives.
void AQPawnAI::SetUseCheapMovement(bool useCheapMovement)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQAIMovement, Warning, "Attempt to set cheap AI movement for %s on client", *GetName());
        return;
    }
    UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(GetCharacterMovement());
    // Leaves before the flag is written, so the flag does not announce a mode that no component
    // took on.
    if (!movement) return;
    movement->SetUseCheapMovement(useCheapMovement);
    m_bUseCheapMovement = useCheapMovement;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_bUseCheapMovement, this);
}

// Asks the component and not the replicated flag, so the answer is what the movement really does
// on this machine.
bool AQPawnAI::IsUsingCheapMovement() const
{
    const UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(GetCharacterMovement());
    return movement && movement->IsUsingCheapMovement();
}

void AQPawnAI::OnRep_bUseCheapMovement()
{
    if (UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(GetCharacterMovement())) movement->SetUseCheapMovement(m_bUseCheapMovement);
}

namespace
{
// A simulated proxy's received location, put on the floor by the AI movement (unchanged without it).
FVector FloorAdjusted(const AQPawnAI& pawn, FVector location)
{
    if (UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(pawn.GetCharacterMovement())) movement->GetFloorAdjustedLocation(location);
    return location;
}
}  // namespace

// The location is corrected before Super runs, because Super is what applies ReplicatedMovement to
// the actor.
void AQPawnAI::PostNetReceiveLocationAndRotation()
{
    if (Role == ROLE_SimulatedProxy && bReplicateMovement) ReplicatedMovement.Location = FloorAdjusted(*this, ReplicatedMovement.Location);
    Super::PostNetReceiveLocationAndRotation();
}

// Works on a copy, as the received record is const, and hands that copy to Super so that both
// steps use the same corrected location. Only records sent under cheap movement are put on the
// floor.
void AQPawnAI::ReceiveReplicatedRootMotion(const FRepRootMotionMontage& rootMotion)
{
    if (Role != ROLE_SimulatedProxy) return;
    FRepRootMotionMontage adjusted = rootMotion;
    if (adjusted.m_useCheapMovement) adjusted.Location = FloorAdjusted(*this, adjusted.Location);
    SetClientReplicatedMovementProperties(adjusted.Location, adjusted.Rotation, FVector::ZeroVector);
    Super::ReceiveReplicatedRootMotion(adjusted);
}

// Moves a simulated proxy to the received location without a sweep, so nothing in between stops
// it. The rotation stays as it is, and the teleport flag keeps physics bodies from gaining speed
// from the jump.
void AQPawnAI::OnRep_ReplicatedLocation()
{
    if (Role != ROLE_SimulatedProxy) return;
    const FVector location = FloorAdjusted(*this, GetReplicatedMovementData().m_location);
    SetActorLocationAndRotation(location, GetActorRotation(), false, nullptr, ETeleportType::TeleportPhysics);
}
