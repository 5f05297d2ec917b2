/*
 * Gathers a pawn's movement input and hands it over once per consume. SetUpdatedComponent decides
 * which pawn is moved, and that pawn's controller decides whether unforced input counts.
 * AddInputVector sums into the pending vector until ConsumeInputVector moves it to the last one.
 */
#include "GameFramework/PawnMovementComponent.h"

#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UPawnMovementComponent, "/Script/Engine", CLASS_Abstract)

DEFINE_LOG_CATEGORY_STATIC(LogPawnMovement, Log, All);

UPawnMovementComponent::UPawnMovementComponent(const FObjectInitializer& init) : Super(init) {}

void UPawnMovementComponent::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    APawn* pawn = newUpdatedComponent ? Cast<APawn>(newUpdatedComponent->GetOwner()) : nullptr;
    if (newUpdatedComponent && !pawn)
    {
        UE_LOG(LogPawnMovement, Warning, "%s: %s does not belong to a pawn; it is not moved", *GetName(), *newUpdatedComponent->GetName());
        newUpdatedComponent = nullptr;
    }
    Super::SetUpdatedComponent(newUpdatedComponent);
    // Set after the base call from what it really kept, so PawnOwner is null whenever
    // UpdatedComponent is.
    PawnOwner = UpdatedComponent ? pawn : nullptr;
}

void UPawnMovementComponent::AddInputVector(FVector worldVector, bool bForce)
{
    if (!bForce && IsMoveInputIgnored()) return;
    // Requests add up without a limit: (1,0,0) and (0,0.5,0) leave (1,0.5,0).
    m_pendingInput += worldVector;
}

bool UPawnMovementComponent::IsMoveInputIgnored() const
{
    if (!UpdatedComponent || !PawnOwner) return true;
    return PawnOwner->IsMoveInputIgnored();
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    m_lastInput = m_pendingInput;
    m_pendingInput = FVector::ZeroVector;
    return m_lastInput;
}
