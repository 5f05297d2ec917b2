// UQAiPawnGrabComponent: the vehicle's component that lets AI pawns jump on and hold on at grab
// locations (a socket of the vehicle's root and the trigger volume around it). So far what the
// controller's overlap relay needs: registering locations, the server's overlap handling that puts a
// supported AI pawn on a free location, and a client's overlap sent to the server through its
// player controller. Damage, release and the physics weld come with the AI agents.
#pragma once

#include "AI/Pawns/QEnemyType.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Physics/HitResult.h"

class AActor;
class AQPawnAI;
class UPrimitiveComponent;

// One place on the vehicle a pawn can hold on to.
struct FQAiPawnGrabLocation
{
    // The pawn's enemy type is one of m_supportTypes; false without a pawn.
    bool SupportsPawn(const AQPawnAI* pawn) const;
    // Takes the pawn unless a live pawn holds on here already.
    bool SetGrabbingPawn(AQPawnAI* pawn);

    TWeakObjectPtr<AQPawnAI> m_grabbingPawn;
    TWeakObjectPtr<UPrimitiveComponent> m_triggerVolume;
    TArray<QE_EnemyType> m_supportTypes;
    FName m_socketName;
};

class UQAiPawnGrabComponent : public UActorComponent
{
    DECLARE_CLASS(UQAiPawnGrabComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Registers a location at the socket of the owner's root; the trigger's begin-overlap reaches
    // OnTriggerOverlap. Nothing without a socket name, a trigger or an owner with a root.
    void SetupGrabLocation(FName socketName, UPrimitiveComponent* triggerVolume, const TArray<QE_EnemyType>& enemyTypes);
    // An actor entered the trigger volume OtherComp. With authority over the pawn (the server) a
    // supported AI pawn that holds on nowhere yet takes the location; elsewhere the overlap goes to
    // the server through the first local player controller.
    void OnTriggerOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult);
    // Some location holds this pawn.
    bool IsPawnGrabbing(const AQPawnAI* pawn) const;
    // The location whose trigger volume this is, or null.
    FQAiPawnGrabLocation* FindGrabLocationByTrigger(const UPrimitiveComponent* trigger);
    const FQAiPawnGrabLocation* FindGrabLocationByTrigger(const UPrimitiveComponent* trigger) const;

    TArray<FQAiPawnGrabLocation> m_grabLocations;  // in registration order

private:
    // bound to each trigger's begin-overlap event: the trigger is the overlapped component
    void HandleTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                   int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult);
    bool TryToAttach(FQAiPawnGrabLocation& location, AQPawnAI* pawn);
};
