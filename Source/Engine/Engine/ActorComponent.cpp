/*
 * Runs a component's life inside its actor: finding the owner through the outer chain, registering
 * with a world, starting and ending play, switching activity and ticking, and tearing down.
 * RegisterComponentWithWorld drives the way in: OnRegister, then tick registration, then catch-up
 * calls when the actor is already playing. DestroyComponent walks the way back. The state flags
 * keep these paths from running a stage twice, and the base InitializeComponent, BeginPlay and
 * their counterparts set them, so overrides must call the base version.
 */
#include "Engine/ActorComponent.h"

#include "Engine/Actor.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(UActorComponent, "/Script/Engine", CLASS_Abstract)

DEFINE_LOG_CATEGORY_STATIC(LogActorComponent, Log, All);

UActorComponent::UActorComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    // A derived class has to turn this on to tick at all: RegisterComponentTickFunctions returns
    // early while it is false, whatever bStartWithTickEnabled says.
    PrimaryComponentTick.bCanEverTick = false;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

void UActorComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("ComponentTags", &UActorComponent::ComponentTags, CPF_Edit);
    c.Property("bAutoActivate", &UActorComponent::bAutoActivate, CPF_Edit);
    c.Property("bReplicates", &UActorComponent::bReplicates, CPF_Edit);
    c.Property("m_shouldActivateWhenSpawnFromPool", &UActorComponent::m_shouldActivateWhenSpawnFromPool, CPF_Edit | CPF_BlueprintVisible);
}

AActor* UActorComponent::FindOwner() const
{
    // the serial is read first: a move during the look-up leaves the next call to look again
    const uint32 serial = GetOuterChangeSerial();
    AActor* owner = GetTypedOuter<AActor>();
    m_owner.store(owner, std::memory_order_relaxed);
    // The release store pairs with the acquire load in GetOwner: a thread that sees this serial
    // also sees the m_owner written before it. A null result is cached the same way.
    m_ownerSerial.store(serial, std::memory_order_release);
    return owner;
}

UWorld* UActorComponent::GetWorld() const
{
    // The world given at registration wins. While m_world is null, before registration or after
    // UnregisterComponent, the owner is asked instead.
    if (m_world) return m_world;
    AActor* owner = GetOwner();
    return owner ? owner->GetWorld() : nullptr;
}

ENetMode UActorComponent::GetNetMode() const
{
    AActor* owner = GetOwner();
    return owner ? owner->GetNetMode() : NM_Standalone;
}

void UActorComponent::RegisterComponent()
{
    AActor* owner = GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogActorComponent, Warning, "RegisterComponent: %s has no owner in a world", *GetName());
        return;
    }
    RegisterComponentWithWorld(world);
}

void UActorComponent::RegisterComponentWithWorld(UWorld* world)
{
    // An already registered component ignores the call even for a different world; it must be
    // unregistered first.
    if (m_registered || !world || IsPendingKill()) return;
    m_world = world;
    AActor* owner = GetOwner();
    if (owner) owner->AddOwnedComponent(this);
    // Set before OnRegister, so a hook that registers again returns at the guard above instead of
    // recursing. m_world is set by then too, so hooks can call GetWorld.
    m_registered = true;
    OnRegister();
    RegisterComponentTickFunctions(true);
    // a component registered into an actor already playing catches up
    if (owner && owner->IsActorInitialized() && !m_initialized && bWantsInitializeComponent) InitializeComponent();
    if (owner && owner->HasActorBegunPlay() && !m_begunPlay) BeginPlay();
}

void UActorComponent::UnregisterComponent()
{
    if (!m_registered) return;
    // Ticking stops and OnUnregister runs while m_world and m_registered still hold. The
    // initialised, begun-play and active flags stay as they are, so registering again does not
    // repeat InitializeComponent or BeginPlay.
    RegisterComponentTickFunctions(false);
    OnUnregister();
    m_registered = false;
    m_world = nullptr;
}

void UActorComponent::ReregisterComponent()
{
    // Read first because UnregisterComponent clears m_world, and a component without an owner
    // could not find its world again.
    UWorld* world = GetWorld();
    UnregisterComponent();
    RegisterComponentWithWorld(world);
}

void UActorComponent::OnRegister()
{
    if (bAutoActivate && !m_isActive) Activate(true);
}

void UActorComponent::OnUnregister() {}

void UActorComponent::RegisterComponentTickFunctions(bool bRegister)
{
    if (bRegister)
    {
        if (!PrimaryComponentTick.bCanEverTick) return;
        UWorld* world = GetWorld();
        if (!world || !world->PersistentLevel) return;
        if (!PrimaryComponentTick.bAllowTickOnDedicatedServer && world->IsNetMode(NM_DedicatedServer)) return;
        PrimaryComponentTick.Target = this;
        // Replaces the enable state that Activate may have set from OnRegister just before, so
        // after registration ShouldStartEnabled decides, not bAutoActivate.
        PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.ShouldStartEnabled());
        AActor* owner = GetOwner();
        PrimaryComponentTick.RegisterTickFunction(owner && owner->GetLevel() ? owner->GetLevel() : world->PersistentLevel);
        // a component ticks after its actor
        AddTickPrerequisiteActor(owner);
    }
    else
    {
        PrimaryComponentTick.UnRegisterTickFunction();
    }
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
    if (m_beingDestroyed) return;
    // Set before the callbacks, so an override that calls DestroyComponent again returns at once.
    m_beingDestroyed = true;
    if (m_begunPlay) EndPlay(EEndPlayReason::Destroyed);
    if (m_initialized) UninitializeComponent();
    UnregisterComponent();
    OnComponentDestroyed(false);
    // The owner is found through the outer, not m_world, so it is still reachable after
    // unregistering.
    if (AActor* owner = GetOwner()) owner->RemoveOwnedComponent(this);
    MarkPendingKill();
}

void UActorComponent::InitializeComponent()
{
    m_initialized = true;
}

void UActorComponent::UninitializeComponent()
{
    m_initialized = false;
}

void UActorComponent::BeginPlay()
{
    m_begunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason::Type reason)
{
    m_begunPlay = false;
}

void UActorComponent::Activate(bool bReset)
{
    // With bReset an already active component enables its tick and broadcasts again; without it a
    // second call does nothing.
    if (bReset || !m_isActive)
    {
        m_isActive = true;
        SetComponentTickEnabled(true);
        OnComponentActivated.Broadcast(this);
    }
}

void UActorComponent::Deactivate()
{
    if (!m_isActive) return;
    m_isActive = false;
    SetComponentTickEnabled(false);
    OnComponentDeactivated.Broadcast(this);
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
    if (bNewActive) Activate(bReset);
    else Deactivate();
}

void UActorComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) {}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
    PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
}

void UActorComponent::AddTickPrerequisiteActor(AActor* actor)
{
    if (actor && actor->PrimaryActorTick.bCanEverTick) PrimaryComponentTick.AddPrerequisite(actor, actor->PrimaryActorTick);
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* component)
{
    if (component && component->PrimaryComponentTick.bCanEverTick) PrimaryComponentTick.AddPrerequisite(component, component->PrimaryComponentTick);
}

void UActorComponent::SetIsReplicated(bool bShouldReplicate)
{
    // The owner is notified only when the value really changes.
    if (bReplicates == bShouldReplicate) return;
    bReplicates = bShouldReplicate;
    if (AActor* owner = GetOwner()) owner->NoteComponentsChanged();
}
