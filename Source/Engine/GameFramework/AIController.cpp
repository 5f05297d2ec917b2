/*
 * Keeps what the AI looks at in an array indexed by priority and turns it into a control rotation.
 * SetFocus, SetFocalPoint and ClearFocus write the entries; GetFocalPoint and GetFocusActor read
 * them from the highest index down. Tick lets the base class run and then calls
 * UpdateControlRotation, which aims from the pawn's view location at the focal point, or falls
 * back to the pawn's own rotation, and passes the result on to the pawn.
 */
#include "GameFramework/AIController.h"

#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(AAIController, "/Script/AIModule", CLASS_None)

const FVector FAISystem::InvalidLocation(FLT_MAX, FLT_MAX, FLT_MAX);

AAIController::AAIController(const FObjectInitializer& init) : Super(init)
{
    bWantsPlayerState = false;
    PrimaryActorTick.TickGroup = TG_PrePhysics;
}

void AAIController::DeclareReflection(FClassBuilder& c)
{
    c.Property("bSetControlRotationFromPawnOrientation", &AAIController::bSetControlRotationFromPawnOrientation, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// focus

void AAIController::SetFocalPoint(FVector newFocus, EAIFocusPriority::Type priority)
{
    // The array grows on demand: priority 2 on an empty array makes three entries, and the new
    // entries 0 and 1 hold no actor and an invalid position, so readers pass over them.
    if (priority >= FocusInformation.Priorities.Num()) FocusInformation.Priorities.SetNum(priority + 1);
    FFocusKnowledge::FFocusItem& item = FocusInformation.Priorities[priority];
    // The actor has to go, because readers test it before the position and would not reach the new
    // point.
    item.Actor = nullptr;
    item.Position = newFocus;
}

void AAIController::SetFocus(AActor* newFocus, EAIFocusPriority::Type priority)
{
    if (!newFocus)
    {
        ClearFocus(priority);
        return;
    }
    if (priority >= FocusInformation.Priorities.Num()) FocusInformation.Priorities.SetNum(priority + 1);
    // Position is left as it was, so a point set earlier at this priority counts again once the
    // weakly held actor is gone.
    FocusInformation.Priorities[priority].Actor = newFocus;
}

void AAIController::ClearFocus(EAIFocusPriority::Type priority)
{
    if (priority >= FocusInformation.Priorities.Num()) return;
    FFocusKnowledge::FFocusItem& item = FocusInformation.Priorities[priority];
    item.Actor = nullptr;
    item.Position = FAISystem::InvalidLocation;
}

FVector AAIController::GetFocalPoint() const
{
    for (int32 index = FocusInformation.Priorities.Num() - 1; index >= 0; --index)
    {
        const FFocusKnowledge::FFocusItem& item = FocusInformation.Priorities[index];
        if (AActor* actor = item.Actor.Get()) return GetFocalPointOnActor(actor);
        if (FAISystem::IsValidLocation(item.Position)) return item.Position;
    }
    return FAISystem::InvalidLocation;
}

AActor* AAIController::GetFocusActor() const
{
    for (int32 index = FocusInformation.Priorities.Num() - 1; index >= 0; --index)
    {
        const FFocusKnowledge::FFocusItem& item = FocusInformation.Priorities[index];
        if (AActor* actor = item.Actor.Get()) return actor;
        // a point at a higher priority hides the actors below it
        if (FAISystem::IsValidLocation(item.Position)) return nullptr;
    }
    return nullptr;
}

FVector AAIController::GetFocalPointOnActor(const AActor* actor) const
{
    return actor ? actor->GetActorLocation() : FAISystem::InvalidLocation;
}

void AAIController::UpdateControlRotation(float deltaTime, bool bUpdatePawn)
{
    APawn* const pawn = GetPawn();
    if (!pawn) return;
    FRotator newControlRotation = GetControlRotation();
    const FVector focalPoint = GetFocalPoint();
    if (FAISystem::IsValidLocation(focalPoint))
    {
        newControlRotation = (focalPoint - pawn->GetPawnViewLocation()).Rotation();
        // only look up or down at another pawn
        if (!Cast<APawn>(GetFocusActor())) newControlRotation.Pitch = 0.0f;
    }
    else if (bSetControlRotationFromPawnOrientation)
    {
        newControlRotation = pawn->GetActorRotation();
    }
    // Brings the yaw into one turn, so -90 becomes 270.
    newControlRotation.Yaw = FRotator::ClampAxis(newControlRotation.Yaw);
    // A change within the tolerance ends the step here, so the pawn is not asked to face the
    // rotation either.
    if (GetControlRotation().Equals(newControlRotation, 1e-3f)) return;
    SetControlRotation(newControlRotation);
    if (bUpdatePawn) pawn->FaceRotation(newControlRotation, deltaTime);
}

// ---------------------------------------------------------------------------------------------
// actor

void AAIController::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    UpdateControlRotation(deltaSeconds);
}
