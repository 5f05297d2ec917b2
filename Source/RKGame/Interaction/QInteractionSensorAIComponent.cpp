// UQInteractionSensorAIComponent: the AI's search of the AI world's interaction registry.
#include "Interaction/QInteractionSensorAIComponent.h"

#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "Components/PrimitiveComponent.h"
#include "Core/Stats/Stats.h"
#include "RKGameModule.h"
#include "GameFramework/Pawn.h"
#include "Interaction/QInteractionComponent.h"

IMPLEMENT_CLASS(UQInteractionSensorAIComponent, "/Script/RKGame", CLASS_None)

UQInteractionSensorAIComponent::UQInteractionSensorAIComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
}

void UQInteractionSensorAIComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQInteractionSensorAIComponent;
    c.Property("m_sensorRangeAI", &T::m_sensorRangeAI, CPF_Edit);
    c.Property("m_sensorDiameter", &T::m_sensorDiameter, CPF_Edit);
    c.Property("m_useAsyncTraces", &T::m_useAsyncTraces, CPF_Edit);
    c.Property("m_currentInteractionCollisionID", &T::m_currentInteractionCollisionID, CPF_Transient);
    c.Function("CheckForInteractions", &T::CheckForInteractions, FUNC_BlueprintCallable);
}

void UQInteractionSensorAIComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    // Deactivate clears the controller, so a sensor that is switched on again without being
    // registered anew has to look it up here.
    InitSensorController();
}

void UQInteractionSensorAIComponent::Deactivate()
{
    Super::Deactivate();
    // With no controller GetControllerPawn returns null, so CheckForInteractions returns early
    // until the next activation or registration.
    ClearSensorController();
}

void UQInteractionSensorAIComponent::ApplyCharacterData(const FQS_CharacterDataTableRow& row)
{
    // This does not change the size of the search box, which CheckForInteractions builds from
    // m_sensorRangeAI.
    m_sensorDiameter = row.m_sensorDiameter;
}

bool UQInteractionSensorAIComponent::IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                                                           const FQS_PossibleInteraction& entry) const
{
    // The shared rule runs first, so a disabled entry or one the owner skips is refused before any
    // path or distance work.
    if (!Super::IsInteractionPossible(component, collision, entry) || !entry.m_allowAIs) return false;
    const AQAIController* controller = Cast<AQAIController>(m_controller);
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    const UQAIPathFollowerComponent* follower = controller ? controller->GetPathFollowerComponent() : nullptr;
    // The path tests need a path follower, so a controller of another class, or one without a
    // pawn, is refused every entry.
    if (!pawn || !follower) return false;
    // Without a collision component there is no place to measure from, so the distance and path
    // limits below do not apply.
    if (!collision) return true;
    const UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(collision);
    if (ledge)
    {
        // a ledge is climbed on the way, not walked to
        if (!follower->IsOnPath(entry.m_maxDistanceAI)) return false;
    }
    else if (entry.m_maxDistanceAI > 0.0f)
    {
        // A limit of 0 or less means no limit. Otherwise the distance runs from the pawn's root to
        // the collision component's location, not to its surface: with a limit of 150 an entry at
        // 150 passes and one at 151 does not.
        const USceneComponent* root = pawn->GetRootComponent();
        const FVector at = root ? root->GetComponentLocation() : pawn->GetActorLocation();
        if (FVector::Dist(collision->GetComponentLocation(), at) > entry.m_maxDistanceAI) return false;
    }
    if (entry.m_allowAIOnlyIfAttackCompIntersectsWithPath)
    {
        const AActor* owner = component ? component->GetOwner() : nullptr;
        const UQAIAttackTargetComponent* attackTarget = owner ? owner->FindComponentByClass<UQAIAttackTargetComponent>() : nullptr;
        // The test binds only owners that have an attack target component; others pass as if the
        // flag were off.
        if (attackTarget && !follower->PathBoxIntersectTest(attackTarget)) return false;
    }
    // A ledge has the last word on its own use; anything else has passed by now.
    return !ledge || ledge->IsUsableByAI();
}

void UQInteractionSensorAIComponent::CheckForInteractions()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Interaction Sensor Tick Time", QSTAT_QAI_InteractionSensorTickTime, STATGROUP_QAI);
    APawn* pawn = GetControllerPawn();
    const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
    AQAIWorld* aiWorld = root ? AQAIWorld::GetInstance(this) : nullptr;
    // A missing pawn, root component or AI world ends the search here and leaves the current
    // choice as it was.
    if (!aiWorld) return;
    const FVector at = root->GetComponentLocation();
    // The range is a half extent: the default 100 gives a box 200 units wide, whose corners lie
    // about 173 units from the pawn. An entry's own m_maxDistanceAI can narrow this further.
    const FVector half(m_sensorRangeAI, m_sensorRangeAI, m_sensorRangeAI);
    TArray<FQS_AIInteractionCollisionData*> entries;
    aiWorld->GetCollidingInteractionObjects(FBox(at - half, at + half), entries);
    for (const FQS_AIInteractionCollisionData* entry : entries)
    {
        if (!entry) continue;
        UQInteractionComponent* component = entry->m_interactionComponent.Get();
        if (!component) component = pawn->FindComponentByClass<UQInteractionComponent>();  // ledge entries
        if (!component) continue;
        // a spot of an idle actor that another AI uses is not on offer
        if (const AQAIIdleInteractionActor* idleActor = Cast<AQAIIdleInteractionActor>(component->GetOwner()))
            if (idleActor->IsLocatorOccupied(entry->m_id)) continue;
        SetCurrentInteraction(component, entry->m_collisionComponent.Get());
        // A valid choice here means an entry was accepted, and the search stops at once. The
        // registry's order decides, not the priority or the nearest distance.
        if (m_currentInteraction.IsValid())
        {
            // The id is written only on success, so it keeps its earlier value after a search that
            // finds nothing. Check the current choice before using it.
            m_currentInteractionCollisionID = entry->m_id;
            return;
        }
    }
}
