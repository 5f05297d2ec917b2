// AActor: an object placed or spawned in a level. It owns components (one of them its root, which
// gives it a place), has an owner and instigator, a network role, and the engine's lifecycle:
//   spawn: PostInitProperties, component registration, PostActorCreated / PostLoad, OnConstruction,
//          PreInitializeComponents, InitializeComponents, PostInitializeComponents, BeginPlay
//          (at once when the world has begun play, else when it does)
//   destroy: EndPlay(Destroyed), Destroyed, components unregistered, marked pending kill.
#pragma once

#include "Engine/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/QActorReplicationLODData.h"
#include "Engine/SceneComponent.h"
#include "Engine/TimerManager.h"

class AController;
struct FRepMovement;
class APawn;
class APlayerController;
class UActorChannel;
class AQPawn;
class AQPawnPlayer;
class AQPlayerController;
class UDamageType;
class UPrimitiveComponent;
class ULevel;
class UNetConnection;
class UNetDriver;
class UWorld;
class IRepChangedPropertyTracker;
struct FDamageEvent;
struct FLifetimeProperty;
struct FPointDamageEvent;
struct FRadialDamageEvent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*, destroyedActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorEndPlaySignature, AActor*, actor, EEndPlayReason::Type, endPlayReason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorFellOutOfWorldSignature, AActor*, thisActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FActorHitSignature, AActor*, selfActor, AActor*, otherActor, FVector, normalImpulse,
                                              const FHitResult&, hit);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorBeginOverlapSignature, AActor*, overlappedActor, AActor*, otherActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorEndOverlapSignature, AActor*, overlappedActor, AActor*, otherActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FTakeAnyDamageSignature, AActor*, damagedActor, float, damage, const UDamageType*, damageType,
                                              AController*, instigatedBy, AActor*, damageCauser);
// The point damage an actor took, after its own point-damage step (the hit's values).
DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(FTakePointDamageSignature, AActor*, damagedActor, float, damage, AController*, instigatedBy, FVector,
                                              hitLocation, UPrimitiveComponent*, hitComponent, FName, boneName, FVector, shotFromDirection,
                                              const UDamageType*, damageType, AActor*, damageCauser);

class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject)

    // Kept on the object's first cache line, beside the vtable and the flags that every virtual
    // call and weak look-up reads: GetWorld and HasAuthority, asked of most actors every frame,
    // then read no line of their own.
    ULevel* m_level = nullptr;

public:
    ENetRole Role = ROLE_Authority;
    ENetRole RemoteRole = ROLE_None;

    explicit AActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- lifecycle -------------------------------------------------------------------------
    virtual void PostActorCreated() {}
    virtual void OnConstruction(const FTransform& transform) {}
    // Runs the construction step again (OnConstruction); placed actors get it once when their level
    // comes alive, as spawned ones get it at spawn.
    virtual void RerunConstructionScripts();
    virtual void PreInitializeComponents() {}
    virtual void PostInitializeComponents();
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason::Type reason);
    virtual void Destroyed();
    virtual void Tick(float deltaSeconds);
    // The world's tick entry: Tick plus the script tick event.
    virtual void TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction);
    // Below the world's kill height.
    virtual void FellOutOfWorld(const UDamageType& damageType);
    // Beyond the world's bounds.
    virtual void OutsideWorldBounds();
    virtual void LifeSpanExpired();
    // Script events (nothing by default).
    virtual void ReceiveBeginPlay() {}
    virtual void ReceiveEndPlay(EEndPlayReason::Type reason) {}
    virtual void ReceiveTick(float deltaSeconds) {}
    virtual void ReceiveDestroyed() {}
    virtual void ReceiveAnyDamage(float damage, const UDamageType* damageType, AController* instigatedBy, AActor* damageCauser) {}

    // Destroys the actor (through its world); false when it can not be (already being destroyed).
    bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
    bool IsActorBeingDestroyed() const { return m_beingDestroyed; }
    bool IsPendingKillPending() const { return m_beingDestroyed || IsPendingKill(); }
    bool HasActorBegunPlay() const { return m_actorHasBegunPlay; }
    bool IsActorInitialized() const { return m_actorInitialized; }
    void SetLifeSpan(float lifeSpan);
    float GetLifeSpan() const;
    float GetGameTimeSinceCreation() const;
    // Runs the steps of spawning after a deferred spawn.
    void FinishSpawning(const FTransform& transform, bool bIsDefaultTransform = false);
    // Components initialised, BeginPlay run (the world calls it when play begins).
    void InitializeComponents();
    void UninitializeComponents();
    void DispatchBeginPlay();
    void RouteEndPlay(EEndPlayReason::Type reason);

    // ---- world and level -------------------------------------------------------------------
    UWorld* GetWorld() const override;
    ULevel* GetLevel() const;
    // The world's, unless the actor is on a net driver of its own (an online beacon's).
    virtual ENetMode GetNetMode() const;
    bool IsNetMode(ENetMode mode) const { return GetNetMode() == mode; }
    bool HasAuthority() const { return Role == ROLE_Authority; }
    ENetRole GetRemoteRole() const { return RemoteRole; }
    void SetRole(ENetRole role) { Role = role; }
    void SetRemoteRole(ENetRole role) { RemoteRole = role; }

    // ---- owner and instigator --------------------------------------------------------------
    AActor* GetOwner() const { return Owner; }
    virtual void SetOwner(AActor* newOwner);
    bool IsOwnedBy(const AActor* testOwner) const;
    // The actor whose connection owns this one (walks the owners), for replication.
    virtual const AActor* GetNetOwner() const;
    APawn* GetInstigator() const { return Instigator; }
    AController* GetInstigatorController() const;
    void SetInstigator(APawn* instigator) { Instigator = instigator; }

    // The game pawn, player controller and player pawn an actor stands for or belongs to.
    virtual AQPawn* GetQPawn() const { return nullptr; }
    virtual AQPlayerController* GetQPlayerController() const { return nullptr; }
    virtual AQPawnPlayer* GetQPawnPlayer() const { return Owner ? Owner->GetQPawnPlayer() : nullptr; }

    // ---- components ------------------------------------------------------------------------
    USceneComponent* GetRootComponent() const { return RootComponent; }
    bool SetRootComponent(USceneComponent* newRoot);
    const TArray<UActorComponent*>& GetComponents() const { return m_ownedComponents; }
    // Changes whenever a component joins or leaves the list or one of them starts or stops
    // replicating (SetIsReplicated), so that what was worked out from the list can be kept until then.
    uint32 GetComponentsSerial() const { return m_componentsSerial; }
    void NoteComponentsChanged() { ++m_componentsSerial; }
    template <typename T>
    void GetComponents(TArray<T*>& out) const
    {
        out.Reset();
        for (UActorComponent* component : m_ownedComponents)
        {
            if (T* typed = Cast<T>(component)) out.Add(typed);
        }
    }
    UActorComponent* FindComponentByClass(const TSubclassOf<UActorComponent>& cls) const;
    template <typename T>
    T* FindComponentByClass() const { return static_cast<T*>(FindComponentByClass(T::StaticClass())); }
    TArray<UActorComponent*> GetComponentsByClass(TSubclassOf<UActorComponent> cls) const;
    TArray<UActorComponent*> GetComponentsByTag(TSubclassOf<UActorComponent> cls, FName tag) const;
    void AddOwnedComponent(UActorComponent* component);
    void RemoveOwnedComponent(UActorComponent* component);
    void RegisterAllComponents();
    void UnregisterAllComponents();
    void AddInstanceComponent(UActorComponent* component) { AddOwnedComponent(component); }

    // ---- placement -------------------------------------------------------------------------
    FVector GetActorLocation() const { return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector; }
    FRotator GetActorRotation() const { return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator; }
    FQuat GetActorQuat() const { return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity; }
    FVector GetActorScale3D() const { return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector; }
    FTransform GetActorTransform() const { return RootComponent ? RootComponent->GetComponentTransform() : FTransform(); }
    FVector GetActorForwardVector() const { return RootComponent ? RootComponent->GetForwardVector() : FVector::ForwardVector; }
    FVector GetActorRightVector() const { return RootComponent ? RootComponent->GetRightVector() : FVector::RightVector; }
    FVector GetActorUpVector() const { return RootComponent ? RootComponent->GetUpVector() : FVector::UpVector; }
    bool SetActorLocation(const FVector& location, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    bool SetActorRotation(const FRotator& rotation, ETeleportType teleport = ETeleportType::None);
    bool SetActorRotation(const FQuat& rotation, ETeleportType teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep = false, FHitResult* outHit = nullptr,
                                     ETeleportType teleport = ETeleportType::None);
    bool SetActorTransform(const FTransform& transform, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetActorScale3D(const FVector& scale);
    void AddActorWorldOffset(const FVector& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddActorWorldRotation(const FRotator& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    virtual bool TeleportTo(const FVector& destination, const FRotator& rotation, bool bIsATest = false, bool bNoCheck = false);
    FVector GetVelocity() const;
    float GetDistanceTo(const AActor* other) const;
    float GetSquaredDistanceTo(const AActor* other) const;
    float GetHorizontalDistanceTo(const AActor* other) const;
    // The forward vector against the direction to other (both unit length); 0 without other.
    float GetDotProductTo(const AActor* other) const;
    virtual void GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const;
    virtual FVector GetTargetLocation(AActor* requestedBy = nullptr) const { return GetActorLocation(); }
    // The bounding box of the components (colliding ones only when asked).
    virtual void GetActorBounds(bool bOnlyCollidingComponents, FVector& outOrigin, FVector& outBoxExtent) const;
    FBox GetComponentsBoundingBox(bool bNonColliding = false) const;
    void AttachRootComponentTo(USceneComponent* parent, FName socketName = NAME_None,
                               EAttachLocation::Type attachType = EAttachLocation::KeepRelativeOffset, bool bWeld = false);
    void AttachRootComponentToActor(AActor* parent, FName socketName = NAME_None,
                                    EAttachLocation::Type attachType = EAttachLocation::KeepRelativeOffset, bool bWeld = false);
    void AttachToActor(AActor* parent, const FAttachmentTransformRules& rules, FName socketName = NAME_None);
    void AttachToComponent(USceneComponent* parent, const FAttachmentTransformRules& rules, FName socketName = NAME_None);
    void DetachRootComponentFromParent(bool bMaintainWorldPosition = true);
    void DetachFromActor(const FDetachmentTransformRules& rules);
    AActor* GetAttachParentActor() const;
    void GetAttachedActors(TArray<AActor*>& out) const;

    // ---- state -----------------------------------------------------------------------------
    bool IsHidden() const { return bHidden; }
    virtual void SetActorHiddenInGame(bool bNewHidden);
    void SetActorEnableCollision(bool bNewActorEnableCollision);
    bool GetActorEnableCollision() const { return bActorEnableCollision; }
    void SetActorTickEnabled(bool bEnabled);
    bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
    void SetActorTickInterval(float seconds) { PrimaryActorTick.TickInterval = seconds; }
    void AddTickPrerequisiteActor(AActor* actor);
    void AddTickPrerequisiteComponent(UActorComponent* component);
    bool ActorHasTag(FName tag) const { return Tags.Contains(tag); }
    float GetActorTimeDilation() const;
    virtual bool IsLevelBoundsRelevant() const { return true; }
    // Whether a character may stand on this actor (components that leave it to the owner ask this).
    virtual bool CanBeBaseForCharacter(APawn* pawn) const { return true; }
    // Asset-group actors answer true.
    virtual bool IsAssetGroupActor() const { return false; }

    // ---- collision events ------------------------------------------------------------------
    // A blocking hit of one of this actor's components (a sweeping move that stopped, or a
    // simulated body that struck something). bSelfMoved: this actor's move caused it.
    virtual void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                           FVector hitNormal, FVector normalImpulse, const FHitResult& hit);
    // The first of this actor's components began overlapping one of other's (or the last stopped).
    virtual void NotifyActorBeginOverlap(AActor* otherActor);
    virtual void NotifyActorEndOverlap(AActor* otherActor);
    // Script events.
    virtual void ReceiveHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                            FVector hitNormal, FVector normalImpulse, const FHitResult& hit) {}
    virtual void ReceiveActorBeginOverlap(AActor* otherActor) {}
    virtual void ReceiveActorEndOverlap(AActor* otherActor) {}
    // Actors any of whose components overlap any of this actor's (optionally of a class).
    void GetOverlappingActors(TArray<AActor*>& outOverlappingActors, UClass* classFilter = nullptr) const;
    void GetOverlappingComponents(TArray<UPrimitiveComponent*>& outOverlappingComponents) const;
    bool IsOverlappingActor(const AActor* other) const;
    // Runs the overlap update of every primitive component (after a teleport, or switching events on).
    void UpdateOverlaps(bool bDoNotifies = true);

    // ---- damage ----------------------------------------------------------------------------
    // Applies damage (point and radial events through the damage type); returns what was taken.
    // Point and radial events pass their Internal step and script event first, then every damage
    // reaches ReceiveAnyDamage, OnTakeAnyDamage and the instigator's InstigatedAnyDamage.
    virtual float TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);
    virtual float InternalTakePointDamage(float damage, const FPointDamageEvent& pointDamageEvent, AController* eventInstigator, AActor* damageCauser);
    // Scales by the explosion's fall-off at the victim: from MinimumDamage at the outer radius to the full damage.
    virtual float InternalTakeRadialDamage(float damage, const FRadialDamageEvent& radialDamageEvent, AController* eventInstigator, AActor* damageCauser);
    // Script events. The radial hit is an empty one when the explosion traced none.
    virtual void ReceivePointDamage(float damage, const UDamageType* damageType, FVector hitLocation, FVector hitNormal,
                                    UPrimitiveComponent* hitComponent, FName boneName, FVector shotFromDirection, AController* instigatedBy,
                                    AActor* damageCauser) {}
    virtual void ReceiveRadialDamage(float damageReceived, const UDamageType* damageType, FVector origin, const FHitResult& hitInfo,
                                     AController* instigatedBy, AActor* damageCauser) {}
    bool bCanBeDamaged = true;

    // ---- replication -----------------------------------------------------------------------
    void SetReplicates(bool bInReplicates);
    bool GetIsReplicated() const { return bReplicates; }
    void SetReplicateMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
    // Whether the net layer sends the actor's transform itself while it replicates movement. A class
    // whose movement travels another way (the game's pawns, by slot id) answers false.
    virtual bool ReplicatesTransformThroughChannel() const { return bReplicateMovement; }
    // A client: the transform the net layer brought for the actor; placed as it came.
    virtual void PostNetReceiveTransform(const FVector& location, const FRotator& rotation) { SetActorLocationAndRotation(location, rotation); }
    // A client: the transform came with the server's simulating root body (velocities, sleep flag;
    // bRepPhysics set). The default pulls the local root body towards it with the default error
    // correction, or places the actor as a bare transform when its root has no simulating body here.
    virtual void PostNetReceivePhysicState(const FRepMovement& state);
    void ForceNetUpdate() { m_forceNetUpdate = true; }
    bool ConsumeForceNetUpdate() { const bool b = m_forceNetUpdate; m_forceNetUpdate = false; return b; }
    // Its channels end after one more send; the net driver learns of it through the object death serial.
    void TearOff();
    virtual void TornOff() {}
    // Net dormancy: while dormant the actor is not sent again until flushed.
    void FlushNetDormancy() { m_dormancyFlushed = true; ForceNetUpdate(); }
    void SetNetDormancy(uint8 dormancy) { NetDormancy = dormancy; }
    // Replication hooks; the bodies are the net layer's (Net/ActorReplication.cpp).
    // The replicated properties with their conditions; overrides call Super first.
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;
    // Server: once per frame the actor is considered for sending, before its properties are compared.
    virtual void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) {}
    // Server: whether the actor goes to the player realViewer, who looks through viewTarget from srcLocation.
    virtual bool IsNetRelevantFor(const AActor* realViewer, const AActor* viewTarget, const FVector& srcLocation) const;
    // How urgently the actor goes to a viewer: NetPriority times the seconds since it was last sent
    // there (time), four times that for the viewer's own pawn or what it instigated, a fifth of it
    // behind the viewer's view direction. channel [opt]: the actor's channel on that connection.
    virtual float GetNetPriority(const FVector& viewPos, const FVector& viewDir, AActor* viewer, UActorChannel* channel, float time,
                                 bool bLowBandwidth) const;
    // Client: a replication update was applied (before its RepNotifies run).
    virtual void PostNetReceive() {}
    // Client: the first update was applied and the actor has begun play.
    virtual void PostNetInit() {}
    // The connection that owns the actor through its owner chain, or null.
    virtual UNetConnection* GetNetConnection() const;
    // The net driver that replicates the actor and carries its remote calls: the world's, unless the
    // actor lives on a driver of its own (an online beacon).
    virtual UNetDriver* GetNetDriver() const;
    // Consumes a FlushNetDormancy request.
    bool ConsumeDormancyFlush() { const bool b = m_dormancyFlushed; m_dormancyFlushed = false; return b; }

    // ---- members (the engine's names) ------------------------------------------------------
    FActorTickFunction PrimaryActorTick;
    // right after the tick function: its run reads the dilation on the function's last line
    float CustomTimeDilation = 1.0f;
    float InitialLifeSpan = 0.0f;
    TArray<FName> Tags;
    bool bHidden = false;
    bool bActorEnableCollision = true;
    bool bReplicates = false;
    bool bReplicateMovement = false;
    bool bAlwaysRelevant = false;
    bool bOnlyRelevantToOwner = false;
    bool bNetUseOwnerRelevancy = false;
    bool bNetLoadOnClient = true;
    bool bTearOff = false;
    bool bNetTemporary = false;
    // Loaded with its map, so every side has it under the same name (not spawned during play).
    bool bNetStartup = false;
    bool bAutoDestroyWhenFinished = false;
    bool bFindCameraComponentWhenViewTarget = true;
    bool bBlockInput = false;
    bool bAllowTickBeforeBeginPlay = false;
    // Destroyed when falling below the kill height or leaving the world bounds; off, the event only.
    bool m_destroyWhenOutOfWorld = true;
    // Off: a fire effect placed on this actor traces simple collision too.
    bool bUseComplexCollisionForFireDecalPlacement = true;
    uint8 NetDormancy = 0;
    float NetCullDistanceSquared = 225000000.0f;
    float NetUpdateFrequency = 100.0f;
    float MinNetUpdateFrequency = 2.0f;
    float NetPriority = 1.0f;
    // The game's replication level of detail of the class (ascending distances) and the same with
    // the distances squared, built when the actor initialises (or by BuildReplicationLODSquared).
    TArray<FQActorReplicationLODData> m_replicationLOD;
    TArray<FQActorReplicationLODData> m_replicationLODSquared;
    void BuildReplicationLODSquared();
    // Role and RemoteRole: at the class's start
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    TArray<AActor*> Children;
    USceneComponent* RootComponent = nullptr;
    float CreationTime = 0.0f;

    FActorDestroyedSignature OnDestroyed;
    FActorEndPlaySignature OnEndPlay;
    FActorFellOutOfWorldSignature OnFellOutOfWorld;
    FTakeAnyDamageSignature OnTakeAnyDamage;
    FTakePointDamageSignature OnTakePointDamage;
    FActorHitSignature OnActorHit;
    FActorBeginOverlapSignature OnActorBeginOverlap;
    FActorEndOverlapSignature OnActorEndOverlap;

    // world bookkeeping
    void SetLevel(ULevel* level) { m_level = level; }
    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    friend class UWorld;
    friend class ULevel;
    void PostSpawnInitialize(const FTransform& transform, AActor* owner, APawn* instigator, bool bDeferConstruction);
    void PostActorConstruction();
    void RegisterActorTickFunctions(bool bRegister);

    // m_level: at the class's start
    int32 m_levelSlot = INDEX_NONE;  // where it was put in the level's Actors: a hint, checked before use
    TArray<UActorComponent*> m_ownedComponents;
    uint32 m_componentsSerial = 0;
    FTimerHandle m_lifeSpanTimer;
    bool m_actorHasBegunPlay = false;
    bool m_actorInitialized = false;
    bool m_beingDestroyed = false;
    bool m_forceNetUpdate = false;
    bool m_dormancyFlushed = false;
    bool m_hasRunConstruction = false;
    bool m_deferredSpawn = false;
};
