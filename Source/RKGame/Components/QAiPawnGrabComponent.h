// UQAiPawnGrabComponent: the vehicle's component that lets AI pawns jump on and hold on at grab
// locations (a socket of the vehicle's root and the trigger volume around it). The server queues a
// supported pawn that enters a trigger, attaches it on the next tick through a multicast that moves
// it onto the socket and welds it to the vehicle with a breakable constraint on every machine; a
// holder hits the vehicle at intervals and lets go when the vehicle drives too fast for too long,
// spins too hard (which kills it), the weld breaks, it dies, or the vehicle releases everybody. A
// client that sees an AI pawn enter a trigger only tells the server through its player controller.
#pragma once

#include "CoreTypes/QEnemyType.h"
#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "GameFramework/Pawn.h"
#include "Net/RemoteCall.h"
#include "Physics/HitResult.h"

class AActor;
class AQPawn;
class AQPawnAI;
class AQVehicle;
class UDamageType;
class UPhysicsConstraintComponent;
class UPrimitiveComponent;
class UQDamageType;

// One place on the vehicle a pawn can hold on to.
struct FQAiPawnGrabLocation
{
    DECLARE_STRUCT(FQAiPawnGrabLocation)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The pawn's enemy type is one of m_supportTypes; false without a pawn.
    bool SupportsPawn(const AQPawnAI* pawn) const;
    // Takes the pawn unless a live pawn holds on here already; the damage timer starts over.
    bool SetGrabbingPawn(AQPawnAI* pawn);
    // Keeps the constraint unless a live one is set already.
    bool SetConstraint(UPhysicsConstraintComponent* constraint);
    // Free again: no holder, no damage time, the constraint destroyed.
    void Reset();

    TWeakObjectPtr<AQPawnAI> m_grabbingPawn;
    TWeakObjectPtr<UPrimitiveComponent> m_triggerVolume;
    TArray<QE_EnemyType> m_supportTypes;
    FName m_socketName;
    int32 m_socketId = 0;  // handed to the holder's animation
    float m_damagePerHit = 0.0f;
    float m_damageIntervalInSec = 0.0f;
    float m_damageTimer = 0.0f;
    TSubclassOf<UQDamageType> m_damageType;
    float m_detachCountdown = 0.0f;  // seconds a too-fast vehicle still carries the holder
    TWeakObjectPtr<UPhysicsConstraintComponent> m_constraint;
};

// An overlap waiting for the next tick.
struct FQAiPawnGrabComponentPendingAttach
{
    DECLARE_STRUCT(FQAiPawnGrabComponentPendingAttach)
public:
    static void DeclareReflection(FClassBuilder& c);

    TWeakObjectPtr<AQPawnAI> m_pawn;
    int32 m_grabLocation = INDEX_NONE;  // into m_grabLocations
};

class UQAiPawnGrabComponent : public UActorComponent
{
    DECLARE_CLASS(UQAiPawnGrabComponent, UActorComponent)

public:
    explicit UQAiPawnGrabComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Registers a location at the socket of the owner's root; the trigger's begin-overlap reaches
    // OnTriggerOverlap. Nothing (a warning) without a socket name, a trigger, an owner with a root or
    // such a socket on it.
    void SetupGrabLocation(FName socketName, int32 socketId, UPrimitiveComponent* triggerVolume, const TArray<QE_EnemyType>& enemyTypes,
                           float damagePerHit, float damageIntervalInSec, TSubclassOf<UQDamageType> damageType);
    // An actor entered the trigger volume OtherComp. With authority over the pawn (the server) a
    // supported AI pawn that holds on nowhere here yet is queued, when the vehicle is driven slowly
    // enough; elsewhere the overlap goes to the server through the first local player controller.
    void OnTriggerOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult);
    // Server and every client: the AI pawn onto the location of this trigger, welded to the vehicle
    // (the header cannot see AQPawnAI; any other pawn is refused on arrival).
    DECLARE_MULTICAST_RPC(MulticastAttachAIPawnToCarGrabLocation, Reliable, UPrimitiveComponent*, primitiveComponent, APawn*, attachingPawn)
    // Clients: the server let go of the pawn at the location of this trigger; the client's copy lets
    // go too (off the socket, its movement and movement replication back, the weld gone).
    DECLARE_MULTICAST_RPC(MulticastDetachAIPawnFromCarGrabLocation, Reliable, UPrimitiveComponent*, primitiveComponent, APawn*, detachingPawn)
    void OnPawnDied(float damage, AQPawn* killerPawn, const UDamageType* damageType);
    void OnPawnJointBroken(int32 constraintIndex);
    // Every location lets go, without damage.
    void DetachAll();
    void PlayerLeftVehicle() { DetachAll(); }
    // Some location holds this pawn.
    bool IsPawnGrabbing(const AQPawnAI* pawn) const;
    bool IsAnyPawnGrabbing() const;
    // The location whose trigger volume this is, or null.
    FQAiPawnGrabLocation* FindGrabLocationByTrigger(const UPrimitiveComponent* trigger);
    const FQAiPawnGrabLocation* FindGrabLocationByTrigger(const UPrimitiveComponent* trigger) const;
    FQAiPawnGrabLocation* FindGrabLocationByConstraintIndex(int32 constraintIndex);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void OnUnregister() override;

    TSubclassOf<UQDamageType> m_detachDamageType;
    TArray<FName> m_ragdollBones;
    FName m_boneApplyDamageAt = FName("Hand_R");
    float m_detachBlendoutRagdollTime = 2.0f;
    float m_linearBreakThreshold = 10000000.0f;  // above 0: the weld breaks beyond this force
    float m_angularBreakThresholdSquared = 5.0f;  // squared turn rate (rad/s) that throws everybody off
    float m_angularBreakThresholdSquaredHighSpeed = 5.0f;
    float m_highSpeedLowerLimit = 4000.0f;  // forward speed above which the high-speed threshold holds
    FName m_boneConstraint1 = FName("rootJNT");  // of the vehicle's mesh
    FName m_boneConstraint2 = FName("Hip");      // of the pawn's mesh
    TArray<FQAiPawnGrabComponentPendingAttach> m_pendingAttach;  // oldest first
    TArray<FQAiPawnGrabLocation> m_grabLocations;                // in registration order
    TArray<FName> m_blockedGrabLocations;  // sockets refused while the vehicle's mounted upgrades say so

    static constexpr float AngularCheckInterval = 0.2f;
    // The last constraint index handed out, process-wide.
    static int32 GetLastConstraintIndex() { return s_constraintCounter; }

private:
    // bound to each trigger's begin-overlap event: the trigger is the overlapped component
    void HandleTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                   int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult);
    bool TryToAttach(FQAiPawnGrabLocation& location, AQPawnAI* pawn);
    void Detach(FQAiPawnGrabLocation& location, float damageMultiplier);
    void ApplyGrabDamage(AActor* owner, float deltaTime);
    void CheckAngularBreak(AQVehicle* owner);
    void UpdateSpeedDetach(AQVehicle* owner, float deltaTime);

    float m_angularCheckAccumulator = AngularCheckInterval;  // the first check runs on the first tick
    static int32 s_constraintCounter;
};
