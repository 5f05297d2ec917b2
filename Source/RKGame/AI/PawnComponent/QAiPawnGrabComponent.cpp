/*
 * Puts AI pawns onto the owner's registered grab locations when they enter a trigger volume.
 * SetupGrabLocation records socket, trigger and enemy types and binds the trigger's begin-overlap
 * event, which passes through HandleTriggerBeginOverlap to OnTriggerOverlap. A machine without
 * authority over the pawn only relays the overlap through its player controller; the authority
 * finds the location by trigger, checks it and attaches the pawn. The shared state is
 * m_grabLocations, where a valid m_grabbingPawn marks a location as taken.
 */
#include "AI/PawnComponent/QAiPawnGrabComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"
#include "Engine/EngineTypes.h"
#include "QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAiPawnGrabComponent, "/Script/RKGame", CLASS_None)

bool FQAiPawnGrabLocation::SupportsPawn(const AQPawnAI* pawn) const
{
    // An empty m_supportTypes supports no pawn at all, not every pawn.
    return pawn && m_supportTypes.Contains(pawn->GetEnemyType());
}

bool FQAiPawnGrabLocation::SetGrabbingPawn(AQPawnAI* pawn)
{
    // The weak pointer turns invalid when its pawn is destroyed, which frees the location without
    // a release call. The pawn already holding on here is refused as well.
    if (m_grabbingPawn.IsValid()) return false;
    m_grabbingPawn = pawn;
    return true;
}

void UQAiPawnGrabComponent::DeclareReflection(FClassBuilder& c)
{
    c.Function("OnTriggerOverlap", &UQAiPawnGrabComponent::OnTriggerOverlap);
    // A dynamic delegate binds to a reflected function, so the binding in SetupGrabLocation relies
    // on this declaration.
    c.Function("HandleTriggerBeginOverlap", &UQAiPawnGrabComponent::HandleTriggerBeginOverlap);
    c.Function("IsPawnGrabbing", &UQAiPawnGrabComponent::IsPawnGrabbing, FUNC_BlueprintCallable);
}

void UQAiPawnGrabComponent::SetupGrabLocation(FName socketName, UPrimitiveComponent* triggerVolume, const TArray<QE_EnemyType>& enemyTypes)
{
    AActor* owner = GetOwner();
    // Worked out ahead of the checks because each warning prints it, even the one for a missing
    // owner.
    const FString ownerName = owner ? owner->GetName() : FString("None");
    if (socketName.IsNone())
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Socket name is NONE. Actor=%s", *ownerName);
        return;
    }
    if (!triggerVolume)
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Missing trigger volume. Actor=%s", *ownerName);
        return;
    }
    if (!owner || !owner->GetRootComponent())
    {
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::SetupGrabLocation. Owner missing or invalid (no root component). Actor=%s", *ownerName);
        return;
    }
    FQAiPawnGrabLocation& location = m_grabLocations.Emplace_GetRef();
    location.m_triggerVolume = triggerVolume;
    location.m_supportTypes = enemyTypes;
    location.m_socketName = socketName;
    // A trigger registered for two locations is bound once, and the lookup by trigger then finds
    // the one registered first.
    triggerVolume->OnComponentBeginOverlap.AddUniqueDynamic(this, &UQAiPawnGrabComponent::HandleTriggerBeginOverlap);
}

void UQAiPawnGrabComponent::HandleTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                                      int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult)
{
    // The trigger is passed on as OtherComp, the key the location is looked up by. The event's own
    // otherComp belongs to the entering actor and would match no location.
    OnTriggerOverlap(otherActor, overlappedComponent, otherBodyIndex, bFromSweep, sweepResult);
}

void UQAiPawnGrabComponent::OnTriggerOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                                             const FHitResult& SweepResult)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(OtherActor);
    if (!pawn)
    {
        UE_LOG(LogQVehicle, Warning,
               "UQAiPawnGrabComponent::OnActorOverlap. Performance warning. Trigger volumes for vehicle pawn grab locations should not trigger "
               "overlap with non AI pawns as those are not relevant.");
        return;
    }
    // Authority is asked of the pawn, not of the vehicle.
    if (!pawn->HasAuthority())
    {
        AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (!player)
        {
            UE_LOG(LogQVehicle, Error, " No valid player when triggering an overlap on client. Aborting UQAiPawnGrabComponent::OnTriggerOverlap");
            return;
        }
        player->ServerInitiateCarGrab(this, OtherActor, OtherComp, OtherBodyIndex, bFromSweep, SweepResult);
        return;
    }
    // Keeps a pawn to one location: without it, a pawn touching two triggers could take both.
    if (IsPawnGrabbing(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::OnActorOverlap. Pawn is already grabbing one of the components locations. Ignoring overlap.");
        return;
    }
    FQAiPawnGrabLocation* location = FindGrabLocationByTrigger(OtherComp);
    if (!location)
    {
        AActor* owner = GetOwner();
        UE_LOG(LogQVehicle, Warning, "UQAiPawnGrabComponent::OnActorOverlap. Unknown pawn grab location trigger volume. Actor=%s",
               owner ? *owner->GetName() : "None");
        return;
    }
    // Has to come before TryToAttach, which marks the location as taken straight away.
    if (!location->SupportsPawn(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::OnActorOverlap. Pawn is not a supported enemy type for this location. Ignoring overlap.");
        return;
    }
    TryToAttach(*location, pawn);
}

bool UQAiPawnGrabComponent::TryToAttach(FQAiPawnGrabLocation& location, AQPawnAI* pawn)
{
    if (!location.SetGrabbingPawn(pawn))
    {
        UE_LOG(LogQVehicle, Verbose, "UQAiPawnGrabComponent::TryToAttach. Pawn grab location is already taken.");
        return false;
    }
    AActor* owner = GetOwner();
    if (!owner || !owner->GetRootComponent())
    {
        UE_LOG(LogQVehicle, Error, "UQAiPawnGrabComponent::TryToAttach. Internal Error. Unassigned grab component");
        return false;
    }
    // The pawn takes the socket's location and rotation but keeps its own scale.
    pawn->AttachToComponent(owner->GetRootComponent(), FAttachmentTransformRules::SnapToTargetNotIncludingScale, location.m_socketName);
    return true;
}

bool UQAiPawnGrabComponent::IsPawnGrabbing(const AQPawnAI* pawn) const
{
    // A free location's weak pointer also gives null, so a null pawn would otherwise count as
    // grabbing.
    if (!pawn) return false;
    for (const FQAiPawnGrabLocation& location : m_grabLocations)
    {
        if (location.m_grabbingPawn.Get() == pawn) return true;
    }
    return false;
}

FQAiPawnGrabLocation* UQAiPawnGrabComponent::FindGrabLocationByTrigger(const UPrimitiveComponent* trigger)
{
    // Guards against matching a location whose trigger volume has been destroyed, as that one
    // reads as null too.
    if (!trigger) return nullptr;
    for (FQAiPawnGrabLocation& location : m_grabLocations)
    {
        if (location.m_triggerVolume.Get() == trigger) return &location;
    }
    return nullptr;
}

const FQAiPawnGrabLocation* UQAiPawnGrabComponent::FindGrabLocationByTrigger(const UPrimitiveComponent* trigger) const
{
    // The non-const overload only reads the array, so both can share its loop.
    return const_cast<UQAiPawnGrabComponent*>(this)->FindGrabLocationByTrigger(trigger);
}
