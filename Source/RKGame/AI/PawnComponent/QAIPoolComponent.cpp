/*
 * Resets an AI pawn as it leaves and re-enters the actor pool, writing everything to the pawn
 * passed in. Taking it out restores mesh, capsule and movement for a new life; releasing it strips
 * what the old life held. Both directions end the traits through ForceFinishAllTraits. During a
 * release, only the authority gives back the controller and the replication ID and destroys the
 * inventory, while the other steps run wherever the release is called.
 */
#include "AI/PawnComponent/QAIPoolComponent.h"

#include "Actor/QActorPoolManager.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/PawnComponent/QAISuiciderComponent.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(UQAIPoolComponent, "/Script/RKGame", CLASS_None)

void UQAIPoolComponent::DeclareReflection(FClassBuilder& c)
{
}

namespace
{
FString PoolComponentRootLocationText(const AActor& actor)
{
    const USceneComponent* root = actor.GetRootComponent();
    const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
    return FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", location.X, location.Y, location.Z);
}
}

void UQAIPoolComponent::OnTakenFromPool(AQPawnAI* ownerPawn)
{
    // A null pawn is reported and nothing is reset.
    if (!ensureMsgf(ownerPawn, "ownerPawn")) return;
    UCapsuleComponent* capsule = ownerPawn->GetCapsuleComponent();
    if (USkeletalMeshComponent* mesh = ownerPawn->GetMesh())
    {
        // a ragdoll of the last life left the mesh on its own, with its own collision
        mesh->SetCollisionProfileName(FName("QAIMeshCollision"));
        mesh->bPauseAnims = false;
        // Attaching keeps whatever relative offset the mesh has at that moment, so the offset is
        // set afterwards, when it is measured from the capsule again.
        if (capsule) mesh->AttachToComponent(capsule, FAttachmentTransformRules::KeepRelativeTransform);
        mesh->SetRelativeLocationAndRotation(ownerPawn->BaseTranslationOffset, FRotator::ZeroRotator);
        mesh->SetVisibility(true, false);
        mesh->ClearMoveIgnoreActors();
    }
    ownerPawn->ResetTimeDilation();
    if (ownerPawn->m_pawnHealth) ownerPawn->m_pawnHealth->m_isDying = false;
    ownerPawn->m_hasPlayedDeath = false;
    // SpawnAcid sets this mark with authority. Left set, it would carry over into the pawn's next
    // life.
    if (UQAISuiciderComponent* suicider = ownerPawn->FindComponentByClass<UQAISuiciderComponent>()) suicider->m_hasPlacedAcid = false;
    // the limbs of the last life come back before the pose is taken
    ownerPawn->ResetBodyParts();
    ownerPawn->SavePoseSnapshot();
    // Repeats the pass made on release, for any trait that is running on the pawn by now.
    ForceFinishAllTraits(ownerPawn);
    if (capsule)
    {
        capsule->SetCollisionProfileName(FName("QAICapsuleCollision"));
        // Comes after the profile, because applying a profile also sets the collision-enabled
        // state.
        capsule->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        if (UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(ownerPawn->GetCharacterMovement()))
        {
            // The movement is pointed back at the capsule before its mode is chosen, so both calls
            // need a capsule and a movement component of the game's AI class.
            movement->SetUpdatedComponent(capsule);
            movement->SetUseCheapMovement(ownerPawn->m_bUseCheapMovement);
        }
    }
    // Done after the capsule's profile is applied, since a profile replaces the channel responses
    // and would undo this one when the root is the capsule.
    if (ownerPawn->Role == ROLE_SimulatedProxy && ownerPawn->m_bUseCheapMovement)
    {
        if (UPrimitiveComponent* root = Cast<UPrimitiveComponent>(ownerPawn->GetRootComponent()))
            root->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Overlap);
    }
}

void UQAIPoolComponent::OnReleasedToPool(AQPawnAI* ownerPawn)
{
    if (!ensureMsgf(ownerPawn, "ownerPawn")) return;
    if (ownerPawn->HasAuthority())
    {
        if (AQAIController* controller = ownerPawn->m_aiCtrl.Get())
        {
            const UWorld* world = ownerPawn->GetWorld();
            AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
            // The controller goes back to the pool rather than being destroyed. Without a game
            // state or pool manager this is only logged, and the pawn forgets its controller all
            // the same.
            if (gameState && gameState->m_actorPoolManager) gameState->m_actorPoolManager->ReleaseActor(controller);
            else UE_LOG(LogQAI, Error, "Can not release AI Controller: No replication Info.");
        }
        else
        {
            UE_LOG(LogQAI, Error, "Releasing AI Pawn %s back to pool without having a AI Controller (m_aiCtrl). Pawn Location: %s", *ownerPawn->GetName(),
                   *PoolComponentRootLocationText(*ownerPawn));
        }
        ownerPawn->m_aiCtrl = nullptr;
    }

    // Looked up once for both uses. When it is null, leaving the pawn list and the movement
    // cleanup further down are skipped, and the rest of the reset still runs.
    AQGameReplicationInfo* gameState = GetGameReplicationInfo(ownerPawn);
    if (gameState) gameState->UnregisterPawn(ownerPawn);
    ownerPawn->m_enemyName = FText::GetEmpty();
    ownerPawn->m_bodyPartsInitialized = false;
    ownerPawn->StopCustomMontage(ownerPawn->m_pendingMontage, false, false);
    // Traits finish while the feats, appearance components and inventory are still in place, so a
    // trait's ending can still reach them.
    ForceFinishAllTraits(ownerPawn);
    if (ownerPawn->m_featsComponent) ownerPawn->m_featsComponent->RemoveAllFeats();
    ownerPawn->DestroyAppearanceComponents();
    ownerPawn->m_componentsToMoveToRagdoll.Empty();
    ownerPawn->m_visualDefinition = FQS_AIVisualDefinition();
    ownerPawn->m_spawnRuleParameters = FQS_AISpawnRuleParameters();
    // A directly written replicated property has to be marked dirty, or push-based replication
    // would not notice the change. The same holds for the other marks in this method.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawnRuleParameters, ownerPawn);
    // each life may leave its weapon's loot once
    ownerPawn->m_weaponLootId = -1;
    // A pooled weapon is handed back through the pawn itself; the plain inventory is dealt with
    // only when there is none.
    if (ownerPawn->GetPooledWeapon())
    {
        ownerPawn->TryReleasePooledWeapon();
    }
    else if (AQInventory* inventory = ownerPawn->m_inventory)
    {
        // The pawn lets go of the pointer before the actor is destroyed. Without authority only
        // the pointer is cleared.
        ownerPawn->m_inventory = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, ownerPawn);
        if (ownerPawn->HasAuthority()) inventory->Destroy();
    }
    if (gameState)
    {
        ownerPawn->ResetReplicatedMovementData();
        // a client's copy leaves its movement tables; the server gives the slot back as well
        ownerPawn->UnregisterFromMovementTables();
        // The ID is given back last, after the pawn has left the movement tables.
        if (ownerPawn->HasAuthority()) ownerPawn->ReleaseReplicationID();
    }
    // Called after the cleanup above, so the hook sees a pawn without controller or feats, but
    // still with its old spawning state.
    ownerPawn->OnActorReleasedToPool();
    ownerPawn->m_spawningState = QE_DecidedSpawningState::NotDecided;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawningState, ownerPawn);
    ownerPawn->m_finishedSpawning = false;
}

void UQAIPoolComponent::ForceFinishAllTraits(AQPawnAI* ownerPawn)
{
    if (!ownerPawn) return;
    // a finishing trait may start or drop others: walk a copy
    const TArray<UQTrait*> traits = ownerPawn->m_traits;
    for (UQTrait* trait : traits)
    {
        // A trait in the copy may have been ended by an earlier one in this loop; the running test
        // skips it.
        if (trait && trait->IsTraitRunning()) trait->ForceFinishTrait();
    }
    // Only reports the leftover foreground trait; the pointer is not cleared here.
    if (const UQTrait* foreground = ownerPawn->m_foregroundTrait)
    {
        UE_LOG(LogQPawn, Warning, "%s UQAIPoolComponent::ForceFinishAllTraits. There is a FG Trait set: %s Running: %s on pawn: %s",
               ownerPawn->HasAuthority() ? "Server: " : "Client: ", *foreground->GetName(), foreground->IsTraitRunning() ? "yes" : "no",
               *ownerPawn->GetName());
    }
}

// A null pawn is allowed and gives null, with "None" in the log text.
AQGameReplicationInfo* UQAIPoolComponent::GetGameReplicationInfo(AQPawnAI* ownerPawn) const
{
    const UWorld* world = ownerPawn ? ownerPawn->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState)
    {
        UE_LOG(LogQAI, Log, "UQAIPoolComponent::GetGameReplicationInfo: Can not retrieve replication Info for pawn AIPawn %s Role is Authority: %s",
               ownerPawn ? *ownerPawn->GetName() : "None", ownerPawn && ownerPawn->HasAuthority() ? "true" : "false");
    }
    return gameState;
}
