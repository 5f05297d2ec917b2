// UActorComponent: a piece of behaviour an actor owns (its outer). A component is registered with the
// world while its actor is in it, may be initialised (InitializeComponent), may be active, and may tick.
#pragma once

#include "Engine/EngineTypes.h"
#include "Engine/TickFunction.h"

class AActor;
class UWorld;
class IRepChangedPropertyTracker;
struct FLifetimeProperty;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorComponentActivatedSignature, UActorComponent*, component);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorComponentDeactivateSignature, UActorComponent*, component);

class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject)

public:
    explicit UActorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ownership: the actor among the outers, kept until an object moves to another outer
    AActor* GetOwner() const
    {
        if (m_ownerSerial.load(std::memory_order_acquire) == GetOuterChangeSerial()) [[likely]] return m_owner.load(std::memory_order_relaxed);
        return FindOwner();
    }
    UWorld* GetWorld() const override;
    bool IsOwnerRunningUserConstructionScript() const { return false; }
    ENetMode GetNetMode() const;
    bool IsNetMode(ENetMode mode) const { return GetNetMode() == mode; }

    // registration with the world
    void RegisterComponent();
    void RegisterComponentWithWorld(UWorld* world);
    void UnregisterComponent();
    bool IsRegistered() const { return m_registered; }
    void ReregisterComponent();
    // Unregisters, leaves the owner and is marked for destruction.
    virtual void DestroyComponent(bool bPromoteChildren = false);
    bool IsBeingDestroyed() const { return m_beingDestroyed; }

    // initialisation and play
    virtual void InitializeComponent();
    virtual void UninitializeComponent();
    bool HasBeenInitialized() const { return m_initialized; }
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason::Type reason);
    bool HasBegunPlay() const { return m_begunPlay; }

    // activation
    virtual void Activate(bool bReset = false);
    virtual void Deactivate();
    void SetActive(bool bNewActive, bool bReset = false);
    void ToggleActive() { SetActive(!m_isActive); }
    bool IsActive() const { return m_isActive; }
    void SetAutoActivate(bool bNewAutoActivate) { bAutoActivate = bNewAutoActivate; }

    // ticking
    virtual void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction);
    void SetComponentTickEnabled(bool bEnabled);
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
    void SetComponentTickInterval(float seconds) { PrimaryComponentTick.TickInterval = seconds; }
    void AddTickPrerequisiteActor(AActor* actor);
    void AddTickPrerequisiteComponent(UActorComponent* component);

    // replication
    void SetIsReplicated(bool bShouldReplicate);
    bool GetIsReplicated() const { return bReplicates; }
    virtual bool IsSupportedForNetworking() const { return bReplicates; }
    // The replicated properties, sent through the owning actor's channel (bodies in Net/ActorReplication.cpp).
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;
    virtual void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) {}

    bool ComponentHasTag(FName tag) const { return ComponentTags.Contains(tag); }

    FActorComponentTickFunction PrimaryComponentTick;

private:
    // next to the tick function: each frame's tick reads them with it
    bool m_registered = false;
    bool m_initialized = false;
    bool m_begunPlay = false;
    bool m_isActive = false;
    bool m_beingDestroyed = false;
    mutable std::atomic<uint32> m_ownerSerial{0};  // the outer-change serial m_owner was found at
    mutable std::atomic<AActor*> m_owner{nullptr};
    UWorld* m_world = nullptr;

public:
    TArray<FName> ComponentTags;
    bool bAutoActivate = false;
    bool bAutoRegister = true;
    bool bWantsInitializeComponent = false;
    bool bWantsBeginPlay = true;
    bool bReplicates = false;
    bool bNetAddressable = false;
    // Pooled actors: when one is switched on, only components with this flag are activated and ticked.
    bool m_shouldActivateWhenSpawnFromPool = true;
    // Marks a component handed out by the component pool: code that removes it returns it there.
    bool m_isPooledComponent = false;

    FActorComponentActivatedSignature OnComponentActivated;
    FActorComponentDeactivateSignature OnComponentDeactivated;

protected:
    // Registration hooks: physics and rendering state of derived components come and go here.
    virtual void OnRegister();
    virtual void OnUnregister();
    virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}
    virtual void RegisterComponentTickFunctions(bool bRegister);

private:
    friend class AActor;
    AActor* FindOwner() const;
};
