// The player controller's fortification relay: a client's repair of a barricaded frame, checked
// against the server's own view of the caller's pawn. The amount is the server's: one barricade.
#include "QPlayerController.h"

#include "Components/QFortificationComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AimAssistRanged.h"

namespace
{
// counted against the caller's connection, and a few lines per interval in the log
void RefuseFortificationRelay(const AQPlayerController* caller, const UQFortificationComponent* fortification, const FString& reason)
{
    // A refusal can come before the cast has succeeded, so both the component and its owner may be
    // null here; the log line then says None.
    const AActor* owner = fortification ? fortification->GetOwner() : nullptr;
    UE::Net::RefuseRemoteCall(caller, "ServerRepairFortification",
                              FString::Printf("AQPlayerController::ServerRepairFortification: %s asked to repair %s, %s; ignored", *caller->GetName(),
                                              owner ? *owner->GetName() : "None", *reason),
                              &LogQPlayerController);
}
}

bool AQPlayerController::ServerRepairFortification_Validate(UActorComponent* component)
{
    // Returning false would cut the caller's connection, so the tests stand in the implementation,
    // where a bad call is logged and ignored instead.
    return true;
}

void AQPlayerController::ServerRepairFortification_Implementation(UActorComponent* component)
{
    UQFortificationComponent* fortification = Cast<UQFortificationComponent>(component);
    // The order matters: the cast turns null and foreign components into null, and the owner is
    // asked about its own destruction only once it is known to exist.
    if (!fortification || fortification->IsBeingDestroyed() || !fortification->GetOwner() || fortification->GetOwner()->IsPendingKillPending())
    {
        RefuseFortificationRelay(this, fortification, "which is no fortification of this world");
        return;
    }
    const UStaticMeshComponent* frame = fortification->GetFrame();
    if (!frame)
    {
        RefuseFortificationRelay(this, fortification, "which is not set up");
        return;
    }
    const APawn* own = GetPawn();
    const AQPawn* qPawn = Cast<AQPawn>(own);
    // A pawn of another class leaves qPawn null: it passes this test without being asked whether
    // it is dead, and skips the line of sight test below.
    if (!own || (qPawn && qPawn->IsDead()))
    {
        RefuseFortificationRelay(this, fortification, "but has no living pawn of its own");
        return;
    }
    const float distance = FVector::Dist(own->GetActorLocation(), frame->GetComponentLocation());
    // Written as a negated comparison so that a distance that is not a number is refused too,
    // where a plain "greater than" would let it through. A pawn exactly at the maximum is
    // accepted.
    if (!(distance <= m_maxFortificationRepairDistance))
    {
        RefuseFortificationRelay(this, fortification,
                                 FString::Printf("which is %.0f away, farther than %.0f from its pawn", distance, m_maxFortificationRepairDistance));
        return;
    }
    // no repair through a wall
    if (qPawn && !UQTrait_AimAssistRanged::HasLineOfSight(qPawn, fortification->GetOwner()))
    {
        RefuseFortificationRelay(this, fortification, "which its pawn can not see");
        return;
    }
    // Asked last, so a call refused for any reason above returns before it draws on the budget.
    if (!TakeCallBudget(m_fortificationRepairBudget, m_maxFortificationRepairsPerSecond))
    {
        RefuseFortificationRelay(this, fortification, FString::Printf("beyond %.1f repairs per second", m_maxFortificationRepairsPerSecond));
        return;
    }
    // The call carries only the component; the amount comes from the server's own copy of it.
    fortification->Repair(fortification->m_singleBarricadeHealth);
}
