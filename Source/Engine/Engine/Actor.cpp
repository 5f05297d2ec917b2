/*
 * Carries an actor from spawning to destruction and holds its components, owner and place in the
 * world. PostSpawnInitialize places the actor and registers its components, FinishSpawning runs
 * construction, and PostActorConstruction initialises components and begins play if the world
 * already has. On the way out, Destroyed routes EndPlay and undoes the initialisation. Flags such
 * as m_actorInitialized and m_actorHasBegunPlay keep the steps from running twice. Placement calls
 * act on RootComponent and do nothing without one, while most component work goes through
 * m_ownedComponents, usually over a copy because callbacks may change the list.
 */
#include "Engine/Actor.h"

#include "CoreUObject/ObjectDeathSerial.h"
#include "CoreUObject/ScriptSubobjects.h"

#include "Components/PrimitiveComponent.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AActor, "/Script/Engine", CLASS_None)

namespace
{
// A scene component a script class adds hangs under the actor's root, or becomes the root when there is none.
void AttachAddedComponent(UObject* owner, UObject* subobject)
{
    AActor* actor = Cast<AActor>(owner);
    USceneComponent* scene = Cast<USceneComponent>(subobject);
    if (!actor || !scene) return;
    USceneComponent* root = actor->GetRootComponent();
    // The first scene component added to a rootless actor becomes the root, and later ones are
    // attached below it.
    if (!root) actor->SetRootComponent(scene);
    else if (scene != root) scene->SetupAttachment(root);
}
// The comma expression installs the callback while globals are initialised; the constant exists
// only to make that happen.
const bool GAttachAddedComponentsSet = (UE::ScriptSubobjects::SetOnCreated(&AttachAddedComponent), true);
}

DEFINE_LOG_CATEGORY_STATIC(LogActor, Log, All);

AActor::AActor(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.TickGroup = TG_PrePhysics;
    // Actors do not tick unless a subclass sets this to true; since bStartWithTickEnabled is on,
    // that one flag is then enough to start ticking.
    PrimaryActorTick.bCanEverTick = false;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("Tags", &AActor::Tags, CPF_Edit);
    c.Property("CustomTimeDilation", &AActor::CustomTimeDilation, CPF_Edit);
    c.Property("InitialLifeSpan", &AActor::InitialLifeSpan, CPF_Edit);
    c.Property("bHidden", &AActor::bHidden, CPF_Edit);
    c.Property("bActorEnableCollision", &AActor::bActorEnableCollision, CPF_Edit);
    c.Property("bReplicates", &AActor::bReplicates, CPF_Edit);
    c.Property("bReplicateMovement", &AActor::bReplicateMovement, CPF_Edit);
    c.Property("bAlwaysRelevant", &AActor::bAlwaysRelevant, CPF_Edit);
    c.Property("bOnlyRelevantToOwner", &AActor::bOnlyRelevantToOwner, CPF_Edit);
    c.Property("bNetUseOwnerRelevancy", &AActor::bNetUseOwnerRelevancy, CPF_Edit);
    c.Property("bNetLoadOnClient", &AActor::bNetLoadOnClient, CPF_Edit);
    c.Property("bCanBeDamaged", &AActor::bCanBeDamaged, CPF_Edit);
    c.Property("NetCullDistanceSquared", &AActor::NetCullDistanceSquared, CPF_Edit);
    c.Property("NetUpdateFrequency", &AActor::NetUpdateFrequency, CPF_Edit);
    c.Property("NetPriority", &AActor::NetPriority, CPF_Edit);
    c.Property("m_replicationLOD", &AActor::m_replicationLOD, CPF_Edit);
    c.Property("bUseComplexCollisionForFireDecalPlacement", &AActor::bUseComplexCollisionForFireDecalPlacement, CPF_Edit);
    c.Property("m_destroyWhenOutOfWorld", &AActor::m_destroyWhenOutOfWorld, CPF_Edit);
    c.Property("Owner", &AActor::Owner);
    c.Property("Instigator", &AActor::Instigator);
    c.Property("RootComponent", &AActor::RootComponent);
}

// ---------------------------------------------------------------------------------------------
// world and level

UWorld* AActor::GetWorld() const
{
    // Prefers the world of the level the actor is in, and asks the base class only when there is
    // no level or the level has no world.
    if (m_level && m_level->OwningWorld) return m_level->OwningWorld;
    return Super::GetWorld();
}

ULevel* AActor::GetLevel() const
{
    // Until m_level is set, the level is looked for among the outer objects.
    return m_level ? m_level : GetTypedOuter<ULevel>();
}

ENetMode AActor::GetNetMode() const
{
    UWorld* world = GetWorld();
    // An actor without a world counts as standalone.
    return world ? world->GetNetMode() : NM_Standalone;
}

// ---------------------------------------------------------------------------------------------
// spawning

void AActor::TearOff()
{
    bTearOff = true;
    // Comes after bTearOff is set, so that the forced update already sees the flag.
    ForceNetUpdate();
    UE::CoreUObject::NoteObjectDeath();
}

void AActor::PostSpawnInitialize(const FTransform& transform, AActor* owner, APawn* instigator, bool bDeferConstruction)
{
    UWorld* world = GetWorld();
    CreationTime = world ? world->GetTimeSeconds() : 0.0f;
    Instigator = instigator;
    // Goes through SetOwner rather than a plain assignment, so that the new owner's Children list
    // gains this actor.
    SetOwner(owner);
    RemoteRole = bReplicates ? ROLE_SimulatedProxy : ROLE_None;
    Role = ROLE_Authority;

    if (RootComponent)
    {
        // Writes the spawn transform into the relative fields, which equals the world transform as
        // long as the root has no attach parent. The fields are set directly, so the world
        // transform must be recomputed by the call below.
        RootComponent->RelativeLocation = transform.GetLocation();
        RootComponent->RelativeRotation = transform.Rotator();
        RootComponent->RelativeScale3D = transform.GetScale3D();
        RootComponent->UpdateComponentToWorld(true);
    }
    // Follows the placement above, so components are registered at the spawn position and not at
    // the origin.
    RegisterAllComponents();
    PostActorCreated();
    // With deferred construction the actor stops here, registered but not constructed, until the
    // caller calls FinishSpawning.
    m_deferredSpawn = bDeferConstruction;
    if (!bDeferConstruction) FinishSpawning(transform, true);
}

void AActor::FinishSpawning(const FTransform& transform, bool bIsDefaultTransform)
{
    // A second call, or a call on an actor that is being destroyed, does nothing.
    if (m_actorInitialized || IsActorBeingDestroyed()) return;
    // Only a deferred spawn that finishes with a transform of its own moves the root again;
    // otherwise the place from PostSpawnInitialize stands.
    if (m_deferredSpawn && !bIsDefaultTransform && RootComponent)
    {
        RootComponent->SetWorldTransform(transform);
    }
    m_deferredSpawn = false;
    // Set before OnConstruction so that PostActorConstruction does not run construction a second
    // time.
    m_hasRunConstruction = true;
    OnConstruction(GetActorTransform());
    PostActorConstruction();
}

void AActor::RerunConstructionScripts()
{
    m_hasRunConstruction = true;
    OnConstruction(GetActorTransform());
}

void AActor::PostActorConstruction()
{
    UWorld* world = GetWorld();
    // a placed actor was never spawned: its construction runs now
    if (!m_hasRunConstruction) RerunConstructionScripts();
    PreInitializeComponents();
    // The hooks around component initialisation can destroy the actor, so this is checked after
    // them and the remaining steps are dropped.
    if (IsActorBeingDestroyed()) return;
    InitializeComponents();
    PostInitializeComponents();
    if (IsActorBeingDestroyed()) return;
    // PostInitializeComponents sets this flag, so finding it unset means an override did not call
    // its base. The flag is then forced, because FinishSpawning and RouteEndPlay rely on it.
    if (!m_actorInitialized)
    {
        UE_LOG(LogActor, Error, "%s failed to route PostInitializeComponents: call Super::PostInitializeComponents", *GetFullName());
        m_actorInitialized = true;
    }
    // If the world has not begun play yet, the actor stays initialised and DispatchBeginPlay has
    // to be called later.
    if (world && world->HasBegunPlay() && !m_actorHasBegunPlay) DispatchBeginPlay();
}

void AActor::PostInitializeComponents()
{
    BuildReplicationLODSquared();
    m_actorInitialized = true;
}

void AActor::BuildReplicationLODSquared()
{
    // Starts from the unsquared list each time, so rebuilding does not square twice: a distance of
    // 50 becomes 2500 on every call. Squared values can be compared with squared distances without
    // a square root.
    m_replicationLODSquared = m_replicationLOD;
    for (FQActorReplicationLODData& entry : m_replicationLODSquared) entry.m_distance *= entry.m_distance;
}

void AActor::InitializeComponents()
{
    // Works on a copy, as activating or initialising a component may add or remove others.
    // Components added meanwhile are not visited by this loop.
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        if (!component || !component->IsRegistered()) continue;
        // Activation comes before InitializeComponent, so a component that activates automatically
        // can already be active when it is initialised.
        if (component->bAutoActivate && !component->IsActive()) component->Activate(true);
        if (component->bWantsInitializeComponent && !component->HasBeenInitialized()) component->InitializeComponent();
    }
}

void AActor::UninitializeComponents()
{
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        // Only components that were initialised are undone, which makes a repeated call through
        // RouteEndPlay harmless for the rest.
        if (component && component->HasBeenInitialized()) component->UninitializeComponent();
    }
}

void AActor::DispatchBeginPlay()
{
    if (m_actorHasBegunPlay || IsActorBeingDestroyed()) return;
    // Set before BeginPlay, so a nested call from inside it returns at once, and code running
    // there already sees play as begun.
    m_actorHasBegunPlay = true;
    BeginPlay();
}

void AActor::BeginPlay()
{
    // Starts the life span timer, or clears it when InitialLifeSpan is zero or less.
    SetLifeSpan(InitialLifeSpan);
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        // Components begin play before the actor's own ReceiveBeginPlay, so that event finds them
        // running. Those that have already begun or do not want the call are skipped.
        if (component && component->IsRegistered() && !component->HasBegunPlay() && component->bWantsBeginPlay) component->BeginPlay();
    }
    ReceiveBeginPlay();
}

// ---------------------------------------------------------------------------------------------
// destruction

bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
    // Asking again while destruction is under way reports success and starts nothing new.
    if (m_beingDestroyed) return true;
    UWorld* world = GetWorld();
    // Without a world there is nobody to route the destruction, so the object is only marked; this
    // path does not call Destroyed.
    if (!world)
    {
        MarkPendingKill();
        return true;
    }
    return world->DestroyActor(this, bNetForce, bShouldModifyLevel);
}

void AActor::Destroyed()
{
    // Play ends before the destruction events go out, so their listeners see an actor whose
    // components have been uninitialised.
    RouteEndPlay(EEndPlayReason::Destroyed);
    ReceiveDestroyed();
    OnDestroyed.Broadcast(this);
}

void AActor::RouteEndPlay(EEndPlayReason::Type reason)
{
    // An actor that was neither initialised nor begun has nothing to undo. One that was
    // initialised but never began play skips EndPlay and only has its components uninitialised.
    if (!m_actorInitialized && !m_actorHasBegunPlay) return;
    if (m_actorHasBegunPlay) EndPlay(reason);
    // Cleared after EndPlay, so handlers still see the actor as playing, and a second call does
    // not end play again.
    m_actorHasBegunPlay = false;
    UninitializeComponents();
}

void AActor::EndPlay(EEndPlayReason::Type reason)
{
    ReceiveEndPlay(reason);
    OnEndPlay.Broadcast(this, reason);
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        if (component && component->HasBegunPlay()) component->EndPlay(reason);
    }
    // Comes last, so timers that the handlers above set on this actor are removed too, the life
    // span timer among them.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearAllTimersForObject(this);
}

void AActor::LifeSpanExpired()
{
    Destroy();
}

void AActor::SetLifeSpan(float lifeSpan)
{
    // Stored even without a world, so BeginPlay can start the timer later from the same value.
    InitialLifeSpan = lifeSpan;
    UWorld* world = GetWorld();
    if (!world) return;
    if (lifeSpan > 0.0f)
    {
        world->GetTimerManager().SetTimer(m_lifeSpanTimer, this, &AActor::LifeSpanExpired, lifeSpan);
    }
    else
    {
        world->GetTimerManager().ClearTimer(m_lifeSpanTimer);
    }
}

float AActor::GetLifeSpan() const
{
    UWorld* world = GetWorld();
    const float remaining = world ? world->GetTimerManager().GetTimerRemaining(m_lifeSpanTimer) : -1.0f;
    // Negative values mean that no timer is running; the caller gets 0 for that, as for an actor
    // without a life span.
    return remaining >= 0.0f ? remaining : 0.0f;
}

float AActor::GetGameTimeSinceCreation() const
{
    UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() - CreationTime : 0.0f;
}

void AActor::FellOutOfWorld(const UDamageType& damageType)
{
    // Listeners are told whether or not the actor is then destroyed, while OutsideWorldBounds
    // tells them only when it is not.
    OnFellOutOfWorld.Broadcast(this);
    if (!m_destroyWhenOutOfWorld) return;
    SetActorHiddenInGame(true);
    SetActorEnableCollision(false);
    Destroy();
}

void AActor::OutsideWorldBounds()
{
    if (m_destroyWhenOutOfWorld) Destroy();
    else OnFellOutOfWorld.Broadcast(this);
}

// ---------------------------------------------------------------------------------------------
// ticking

void AActor::Tick(float deltaSeconds)
{
    ReceiveTick(deltaSeconds);
}

void AActor::TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction)
{
    if (IsPendingKill()) return;
    // Ticks that arrive before play has begun are dropped unless the actor allows them explicitly.
    if (!m_actorHasBegunPlay && !bAllowTickBeforeBeginPlay) return;
    Tick(deltaTime);
}

void AActor::RegisterActorTickFunctions(bool bRegister)
{
    if (bRegister)
    {
        // A level is needed because the tick function is registered with it; without one the call
        // does nothing and has to be repeated later.
        if (!PrimaryActorTick.bCanEverTick || !m_level) return;
        UWorld* world = GetWorld();
        // On a dedicated server, an actor that does not allow ticking there is never registered,
        // so enabling its tick later has no registered function to act on.
        if (world && !PrimaryActorTick.bAllowTickOnDedicatedServer && world->IsNetMode(NM_DedicatedServer)) return;
        PrimaryActorTick.Target = this;
        PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.ShouldStartEnabled());
        PrimaryActorTick.RegisterTickFunction(m_level);
    }
    else
    {
        PrimaryActorTick.UnRegisterTickFunction();
    }
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
    PrimaryActorTick.SetTickFunctionEnable(bEnabled);
}

void AActor::AddTickPrerequisiteActor(AActor* actor)
{
    // An actor that can never tick is not added, since there would be no tick of its own to wait
    // for.
    if (actor && actor->PrimaryActorTick.bCanEverTick) PrimaryActorTick.AddPrerequisite(actor, actor->PrimaryActorTick);
}

void AActor::AddTickPrerequisiteComponent(UActorComponent* component)
{
    if (component && component->PrimaryComponentTick.bCanEverTick) PrimaryActorTick.AddPrerequisite(component, component->PrimaryComponentTick);
}

float AActor::GetActorTimeDilation() const
{
    UWorld* world = GetWorld();
    AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    // Multiplies the actor's own factor by the world's: 0.5 in a world running at 0.5 gives 0.25.
    // Without world settings the world's factor counts as 1.
    return CustomTimeDilation * (settings ? settings->GetEffectiveTimeDilation() : 1.0f);
}

// ---------------------------------------------------------------------------------------------
// owner

void AActor::SetOwner(AActor* newOwner)
{
    if (Owner == newOwner) return;
    // Walks up from the new owner and refuses if it meets this actor. If A owns B and B owns C,
    // making C the owner of A visits C, B and then A, so A keeps the owner it had.
    for (AActor* check = newOwner; check; check = check->Owner)
    {
        if (check == this)
        {
            UE_LOG(LogActor, Warning, "SetOwner(): Failed to set '%s' owner of '%s' because it would cause an Owner loop", *newOwner->GetName(),
                   *GetName());
            return;
        }
    }
    // an actor is among its owner's children exactly while it has that owner: no search on adding
    if (Owner) Owner->Children.RemoveSingleSwap(this);
    Owner = newOwner;
    MARK_PROPERTY_DIRTY_FROM_NAME(AActor, Owner, this);
    // Appended at the end; as removal swaps the last child into the gap, the order of Children
    // carries no meaning.
    if (Owner) Owner->Children.Add(this);
}

bool AActor::IsOwnedBy(const AActor* testOwner) const
{
    // Starts with the actor itself, so an actor counts as owned by itself. A null testOwner gives
    // false, because the loop ends before null is compared.
    for (const AActor* a = this; a; a = a->Owner)
    {
        if (a == testOwner) return true;
    }
    return false;
}

const AActor* AActor::GetNetOwner() const
{
    return Owner;
}

AController* AActor::GetInstigatorController() const
{
    return Instigator ? Instigator->GetController() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// components

bool AActor::SetRootComponent(USceneComponent* newRoot)
{
    // A component of another actor is refused. Null is accepted and leaves the actor without a
    // root.
    if (newRoot && newRoot->GetOwner() != this) return false;
    RootComponent = newRoot;
    return true;
}

void AActor::AddOwnedComponent(UActorComponent* component)
{
    if (!component) return;
    // The count shows whether AddUnique really added something, so a duplicate does not report a
    // change.
    const int32 before = m_ownedComponents.Num();
    m_ownedComponents.AddUnique(component);
    if (m_ownedComponents.Num() != before) NoteComponentsChanged();
}

void AActor::RemoveOwnedComponent(UActorComponent* component)
{
    if (m_ownedComponents.RemoveSingle(component) > 0) NoteComponentsChanged();
}

UActorComponent* AActor::FindComponentByClass(const TSubclassOf<UActorComponent>& cls) const
{
    UClass* wanted = cls.Get();
    // A null class finds nothing here, whereas in GetComponentsByClass it matches every component.
    if (!wanted) return nullptr;
    for (UActorComponent* component : m_ownedComponents)
    {
        if (component && component->IsA(wanted)) return component;
    }
    return nullptr;
}

TArray<UActorComponent*> AActor::GetComponentsByClass(TSubclassOf<UActorComponent> cls) const
{
    TArray<UActorComponent*> result;
    UClass* wanted = cls.Get();
    for (UActorComponent* component : m_ownedComponents)
    {
        if (component && (!wanted || component->IsA(wanted))) result.Add(component);
    }
    return result;
}

TArray<UActorComponent*> AActor::GetComponentsByTag(TSubclassOf<UActorComponent> cls, FName tag) const
{
    TArray<UActorComponent*> result = GetComponentsByClass(cls);
    // GetComponentsByClass has already left out null entries, so each one can be asked for its
    // tag.
    result.RemoveAll([tag](UActorComponent* c) { return !c->ComponentHasTag(tag); });
    return result;
}

void AActor::RegisterAllComponents()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // the subobjects made in the constructor are the actor's components
    TArray<UObject*> inners;
    // Takes direct inner objects only. AddOwnedComponent ignores known ones, so this can run again
    // without creating duplicates.
    GetObjectsWithOuter(this, inners, false);
    for (UObject* inner : inners)
    {
        if (UActorComponent* component = Cast<UActorComponent>(inner)) AddOwnedComponent(component);
    }
    // the root first, so that attachments below it find a registered parent
    if (RootComponent && RootComponent->bAutoRegister) RootComponent->RegisterComponentWithWorld(world);
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        // Checked when each one's turn comes, because registering an earlier component may have
        // registered or killed this one; the root is skipped here if it was registered above.
        if (component && component->bAutoRegister && !component->IsRegistered() && !component->IsPendingKill())
        {
            component->RegisterComponentWithWorld(world);
        }
    }
    RegisterActorTickFunctions(true);
}

void AActor::UnregisterAllComponents()
{
    // The actor's tick is removed before its components go, so it is no longer registered while
    // they are being taken down.
    RegisterActorTickFunctions(false);
    const TArray<UActorComponent*> components = m_ownedComponents;
    for (UActorComponent* component : components)
    {
        if (component && component->IsRegistered()) component->UnregisterComponent();
    }
}

// ---------------------------------------------------------------------------------------------
// placement

bool AActor::SetActorLocation(const FVector& location, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (!RootComponent) return false;
    // MoveComponent takes a displacement, not a target: going from (100, 0, 0) to (150, 0, 0)
    // passes (50, 0, 0). The current rotation is passed along to keep it.
    const FVector delta = location - GetActorLocation();
    return RootComponent->MoveComponent(delta, GetActorQuat(), bSweep, outHit, teleport);
}

bool AActor::SetActorRotation(const FRotator& rotation, ETeleportType teleport)
{
    return SetActorRotation(rotation.Quaternion(), teleport);
}

bool AActor::SetActorRotation(const FQuat& rotation, ETeleportType teleport)
{
    if (!RootComponent) return false;
    // A zero displacement turns the root in place, without a sweep.
    return RootComponent->MoveComponent(FVector::ZeroVector, rotation, false, nullptr, teleport);
}

bool AActor::SetActorLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (!RootComponent) return false;
    return RootComponent->MoveComponent(location - GetActorLocation(), rotation.Quaternion(), bSweep, outHit, teleport);
}

bool AActor::SetActorTransform(const FTransform& transform, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (!RootComponent) return false;
    RootComponent->SetWorldTransform(transform, bSweep, outHit, teleport);
    // True means only that there was a root to move; a sweep that stopped early shows up in
    // outHit, not here.
    return true;
}

void AActor::SetActorScale3D(const FVector& scale)
{
    if (RootComponent) RootComponent->SetWorldScale3D(scale);
}

void AActor::AddActorWorldOffset(const FVector& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (RootComponent) RootComponent->AddWorldOffset(delta, bSweep, outHit, teleport);
}

void AActor::AddActorWorldRotation(const FRotator& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (RootComponent) RootComponent->AddWorldRotation(delta, bSweep, outHit, teleport);
}

bool AActor::TeleportTo(const FVector& destination, const FRotator& rotation, bool bIsATest, bool bNoCheck)
{
    if (!RootComponent) return false;
    if (bIsATest) return true;
    // Moves without a sweep and as a physics teleport, so nothing between the old and the new
    // place stops the actor.
    return SetActorLocationAndRotation(destination, rotation, false, nullptr, ETeleportType::TeleportPhysics);
}

FVector AActor::GetVelocity() const
{
    return RootComponent ? RootComponent->GetComponentVelocity() : FVector::ZeroVector;
}

float AActor::GetDistanceTo(const AActor* other) const
{
    // A null actor gives 0, the same as an actor at this very place, so callers must rule out null
    // before reading 0 as close. The other distance methods do the same.
    return other ? FVector::Dist(GetActorLocation(), other->GetActorLocation()) : 0.0f;
}

float AActor::GetSquaredDistanceTo(const AActor* other) const
{
    return other ? FVector::DistSquared(GetActorLocation(), other->GetActorLocation()) : 0.0f;
}

float AActor::GetHorizontalDistanceTo(const AActor* other) const
{
    // Leaves height out: from (0, 0, 0) to (3, 4, 100) the result is 5.
    return other ? FVector::Dist2D(GetActorLocation(), other->GetActorLocation()) : 0.0f;
}

float AActor::GetDotProductTo(const AActor* other) const
{
    if (!other) return 0.0f;
    // With a unit direction the result is the cosine of the angle: 1 straight ahead, 0 to the
    // side, -1 behind. Two actors at the same place give a zero direction and therefore 0.
    const FVector direction = (other->GetActorLocation() - GetActorLocation()).GetSafeNormal();
    return FVector::DotProduct(GetActorForwardVector(), direction);
}

void AActor::GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const
{
    outLocation = GetActorLocation();
    outRotation = GetActorRotation();
}

FBox AActor::GetComponentsBoundingBox(bool bNonColliding) const
{
    // Starts out invalid, so the first box or point added defines it instead of stretching it from
    // the origin. If nothing is registered, the box is returned still invalid.
    FBox box(ForceInit);
    bool anyPrimitive = false;
    for (UActorComponent* component : m_ownedComponents)
    {
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
        if (!primitive || !primitive->IsRegistered()) continue;
        // Only reached for registered primitives: bNonColliding adds those without collision to
        // the result, it does not select them alone.
        if (!bNonColliding && !primitive->IsCollisionEnabled()) continue;
        box += primitive->Bounds.GetBox();
        anyPrimitive = true;
    }
    if (anyPrimitive) return box;
    // no shapes: the components' places still say where the actor is
    for (UActorComponent* component : m_ownedComponents)
    {
        USceneComponent* scene = Cast<USceneComponent>(component);
        if (scene && scene->IsRegistered()) box += scene->GetComponentLocation();
    }
    return box;
}

void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& outOrigin, FVector& outBoxExtent) const
{
    // The flag is turned round, because this method asks for colliding parts only and the other
    // asks whether to include the rest.
    const FBox box = GetComponentsBoundingBox(!bOnlyCollidingComponents);
    box.GetCenterAndExtents(outOrigin, outBoxExtent);
}

void AActor::AttachRootComponentTo(USceneComponent* parent, FName socketName, EAttachLocation::Type attachType, bool bWeld)
{
    if (RootComponent && parent) RootComponent->AttachTo(parent, socketName, attachType, bWeld);
}

void AActor::AttachRootComponentToActor(AActor* parent, FName socketName, EAttachLocation::Type attachType, bool bWeld)
{
    if (parent && parent->RootComponent) AttachRootComponentTo(parent->RootComponent, socketName, attachType, bWeld);
}

void AActor::AttachToActor(AActor* parent, const FAttachmentTransformRules& rules, FName socketName)
{
    if (RootComponent && parent && parent->RootComponent) RootComponent->AttachToComponent(parent->RootComponent, rules, socketName);
}

void AActor::AttachToComponent(USceneComponent* parent, const FAttachmentTransformRules& rules, FName socketName)
{
    if (RootComponent && parent) RootComponent->AttachToComponent(parent, rules, socketName);
}

void AActor::DetachRootComponentFromParent(bool bMaintainWorldPosition)
{
    if (RootComponent) RootComponent->DetachFromParent(bMaintainWorldPosition);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& rules)
{
    if (RootComponent) RootComponent->DetachFromComponent(rules);
}

AActor* AActor::GetAttachParentActor() const
{
    USceneComponent* parent = RootComponent ? RootComponent->GetAttachParent() : nullptr;
    return parent ? parent->GetOwner() : nullptr;
}

void AActor::GetAttachedActors(TArray<AActor*>& out) const
{
    // Walks the attachment tree below the root with its own stack. Children belonging to this
    // actor are searched further, while a component of another actor adds that actor and ends the
    // branch. With C attached to B and B attached to A, A therefore lists B only.
    out.Reset();
    TArray<USceneComponent*> stack;
    if (RootComponent) stack.Add(RootComponent);
    while (!stack.IsEmpty())
    {
        USceneComponent* current = stack.Pop();
        for (USceneComponent* child : current->GetAttachChildren())
        {
            if (!child) continue;
            AActor* owner = child->GetOwner();
            // An actor attached through several components is listed once; a child without an
            // owner is searched like one of our own.
            if (owner && owner != this) out.AddUnique(owner);
            else stack.Add(child);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// state

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
    // Returning early keeps an unchanged value from being marked dirty for replication.
    if (bHidden == bNewHidden) return;
    bHidden = bNewHidden;
    MARK_PROPERTY_DIRTY_FROM_NAME(AActor, bHidden, this);
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
    if (bActorEnableCollision == bNewActorEnableCollision) return;
    // Changed before the components are told, so one that asks the actor during the call gets the
    // new value.
    bActorEnableCollision = bNewActorEnableCollision;
    for (UActorComponent* component : m_ownedComponents)
    {
        if (UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component)) primitive->OnActorEnableCollisionChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// collision events

void AActor::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                       FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    ReceiveHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
}

void AActor::NotifyActorBeginOverlap(AActor* otherActor)
{
    ReceiveActorBeginOverlap(otherActor);
}

void AActor::NotifyActorEndOverlap(AActor* otherActor)
{
    ReceiveActorEndOverlap(otherActor);
}

void AActor::GetOverlappingActors(TArray<AActor*>& outOverlappingActors, UClass* classFilter) const
{
    outOverlappingActors.Reset();
    TArray<AActor*> fromComponent;
    for (UActorComponent* component : m_ownedComponents)
    {
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
        if (!primitive) continue;
        primitive->GetOverlappingActors(fromComponent, classFilter);
        for (AActor* actor : fromComponent)
        {
            // An actor touching several of our components is listed once, and overlaps between our
            // own components are left out.
            if (actor != this) outOverlappingActors.AddUnique(actor);
        }
    }
}

void AActor::GetOverlappingComponents(TArray<UPrimitiveComponent*>& outOverlappingComponents) const
{
    outOverlappingComponents.Reset();
    TArray<UPrimitiveComponent*> fromComponent;
    for (UActorComponent* component : m_ownedComponents)
    {
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
        if (!primitive) continue;
        primitive->GetOverlappingComponents(fromComponent);
        // Unlike the actor query, this does not filter out components that belong to this actor.
        for (UPrimitiveComponent* other : fromComponent) outOverlappingComponents.AddUnique(other);
    }
}

bool AActor::IsOverlappingActor(const AActor* other) const
{
    if (!other) return false;
    for (UActorComponent* component : m_ownedComponents)
    {
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
        if (primitive && primitive->IsOverlappingActor(other)) return true;
    }
    return false;
}

void AActor::UpdateOverlaps(bool bDoNotifies)
{
    // Loops over a copy, as overlap notifications may add or remove components.
    for (UActorComponent* component : TArray<UActorComponent*>(m_ownedComponents))
    {
        UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
        if (primitive && primitive->IsRegistered()) primitive->UpdateOverlaps(nullptr, bDoNotifies);
    }
}

void AActor::SetReplicates(bool bInReplicates)
{
    bReplicates = bInReplicates;
    // Only the authority changes the remote role; elsewhere the flag alone is updated.
    if (Role == ROLE_Authority) RemoteRole = bInReplicates ? ROLE_SimulatedProxy : ROLE_None;
}

// ---------------------------------------------------------------------------------------------
// damage

float AActor::TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // Point and radial events first pass through their own hook, which may change the amount, and
    // then raise their specific event; other events keep the amount as given. Whatever is left is
    // announced as general damage and returned, so a hook that returns 0 silences every event.
    float actualDamage = damageAmount;
    const UDamageType* damageType = damageEvent.GetDamageTypeDefault();
    if (damageEvent.IsOfType(FPointDamageEvent::ClassID))
    {
        const FPointDamageEvent& pointEvent = static_cast<const FPointDamageEvent&>(damageEvent);
        actualDamage = InternalTakePointDamage(actualDamage, pointEvent, eventInstigator, damageCauser);
        if (actualDamage != 0.0f)
        {
            const FHitResult& hit = pointEvent.HitInfo;
            UPrimitiveComponent* hitComponent = hit.GetComponent();
            ReceivePointDamage(actualDamage, damageType, hit.ImpactPoint, hit.ImpactNormal, hitComponent, hit.BoneName, pointEvent.ShotDirection,
                               eventInstigator, damageCauser);
            OnTakePointDamage.Broadcast(this, actualDamage, eventInstigator, hit.ImpactPoint, hitComponent, hit.BoneName, pointEvent.ShotDirection,
                                        damageType, damageCauser);
        }
    }
    else if (damageEvent.IsOfType(FRadialDamageEvent::ClassID))
    {
        const FRadialDamageEvent& radialEvent = static_cast<const FRadialDamageEvent&>(damageEvent);
        actualDamage = InternalTakeRadialDamage(actualDamage, radialEvent, eventInstigator, damageCauser);
        if (actualDamage != 0.0f)
        {
            // Passes on the first component hit only, or an empty hit result when the event lists
            // none.
            const FHitResult hit = radialEvent.ComponentHits.Num() > 0 ? radialEvent.ComponentHits[0] : FHitResult();
            ReceiveRadialDamage(actualDamage, damageType, radialEvent.Origin, hit, eventInstigator, damageCauser);
        }
    }
    // negative damage (healing) is announced as well
    if (actualDamage != 0.0f)
    {
        ReceiveAnyDamage(actualDamage, damageType, eventInstigator, damageCauser);
        OnTakeAnyDamage.Broadcast(this, actualDamage, damageType, eventInstigator, damageCauser);
        // The instigating controller hears of it last, after the damaged actor and its listeners
        // have reacted.
        if (eventInstigator) eventInstigator->InstigatedAnyDamage(actualDamage, damageType, this, damageCauser);
    }
    return actualDamage;
}

float AActor::InternalTakePointDamage(float damage, const FPointDamageEvent& pointDamageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // Point damage passes unchanged by default; an override can scale it, for instance by the bone
    // that was hit.
    return damage;
}

float AActor::InternalTakeRadialDamage(float damage, const FRadialDamageEvent& radialDamageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // The scale is derived from the distance to the closest hit and blends between minimum and
    // full damage: with minimum 10, damage 100 and scale 0.5 the result is 55. A scale of 0 or
    // less gives the minimum, not zero.
    const float scale = radialDamageEvent.Params.GetDamageScale(radialDamageEvent.GetClosestHitDistance(*this));
    return FMath::Lerp(radialDamageEvent.Params.MinimumDamage, damage, FMath::Max(0.0f, scale));
}

void AActor::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // Passed by reference, so the collector can set an entry to null. Such entries are removed
    // right after, and the change is reported only if there were some.
    for (UActorComponent*& component : m_ownedComponents) collector.AddReferencedObject(component, this);
    if (m_ownedComponents.RemoveAll([](UActorComponent* c) { return c == nullptr; }) > 0) NoteComponentsChanged();
}
