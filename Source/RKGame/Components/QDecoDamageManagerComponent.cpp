/*
 * Collects decoration events on the server and hands them out on each machine. The queue methods
 * append to two arrays, the tick moves each array out and multicasts it, and the implementations
 * broadcast each event on the event components of the actor it names. Only an owner with authority
 * activates the component, so queueing and ticking belong to the server, while the broadcasts also
 * run on clients.
 */
#include "Components/QDecoDamageManagerComponent.h"

#include "Components/PrimitiveComponent.h"
#include "Components/QDecoDamageEventComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

#include <utility>

IMPLEMENT_STRUCT(FQDecoDamageEvent, "/Script/RKGame")
IMPLEMENT_STRUCT(FQDecoWeaponHitEvent, "/Script/RKGame")
IMPLEMENT_CLASS(UQDecoDamageManagerComponent, "/Script/RKGame", CLASS_None)

void FQDecoDamageEvent::DeclareReflection(FClassBuilder& c)
{
    using T = FQDecoDamageEvent;
    // A field added to the struct needs a line here to be visible to reflection, and an assignment
    // in QueueDamageEvent to carry a value.
    c.Property("m_actor", &T::m_actor);
    // A player controller normally exists only on the server and on its own client, so on other
    // clients this reference arrives null and the event is shown there.
    c.Property("m_eventOriginatingPlayer", &T::m_eventOriginatingPlayer);
    c.Property("m_damage", &T::m_damage);
    c.Property("m_instigatedBy", &T::m_instigatedBy);
    c.Property("m_hitLocation", &T::m_hitLocation);
    c.Property("m_hitComponent", &T::m_hitComponent);
    c.Property("m_boneName", &T::m_boneName);
    c.Property("m_shotFromDirection", &T::m_shotFromDirection);
    c.Property("m_damageType", &T::m_damageType);
    c.Property("m_damageCauser", &T::m_damageCauser);
}

void FQDecoWeaponHitEvent::DeclareReflection(FClassBuilder& c)
{
    using T = FQDecoWeaponHitEvent;
    c.Property("m_actor", &T::m_actor);
    c.Property("m_eventOriginatingPlayer", &T::m_eventOriginatingPlayer);
    c.Property("m_fromWeapon", &T::m_fromWeapon);
    c.Property("m_damageType", &T::m_damageType);
    c.Property("m_hitResult", &T::m_hitResult);
}

void UQDecoDamageManagerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_queuedDamageEvents", &UQDecoDamageManagerComponent::m_queuedDamageEvents, CPF_Transient);
    c.Property("m_queuedWeaponHitEvents", &UQDecoDamageManagerComponent::m_queuedWeaponHitEvents, CPF_Transient);
}

UQDecoDamageManagerComponent::UQDecoDamageManagerComponent(const FObjectInitializer& init) : Super(init)
{
    // Ticking must be allowed here for the later activation to have an effect.
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = false;  // the server's activation switches it on
    // Without this flag the engine does not call InitializeComponent, so the server would never
    // activate the component and the queues would never be sent.
    bWantsInitializeComponent = true;
    // A multicast on a component reaches clients only if the component itself replicates.
    SetIsReplicated(true);
}

UQDecoDamageManagerComponent* UQDecoDamageManagerComponent::GetInstance(const UObject* forWorldContextObject)
{
    check(forWorldContextObject);
    const UWorld* world = forWorldContextObject->GetWorld();
    const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
    // Null without a world, without a game state of this class, or while the game state has no
    // manager, so callers must test the result.
    return gameState ? gameState->m_decoDamageEventManager : nullptr;
}

void UQDecoDamageManagerComponent::InitializeComponent()
{
    Super::InitializeComponent();
    const AActor* owner = GetOwner();
    // Activation turns the tick on. Clients skip it here, as they have no queue to send.
    if (owner && owner->HasAuthority()) Activate();
}

void UQDecoDamageManagerComponent::QueueDamageEvent(AActor* damagedActor, APlayerController* eventOriginatingPlayer, float damage,
                                                    AController* instigatedBy, FVector hitLocation, UPrimitiveComponent* hitComponent, FName boneName,
                                                    FVector shotFromDirection, const UDamageType* damageType, AActor* damageCauser)
{
    const AActor* owner = GetOwner();
    // Checks the authority of the manager's own owner, not of the damaged actor. An event queued
    // on a client would stay in the array, since the tick that empties it is started by the
    // server.
    if (!owner || !owner->HasAuthority()) return;
    // The reference points into the array and holds only until the next add, so the event is
    // filled at once.
    FQDecoDamageEvent& event = m_queuedDamageEvents[m_queuedDamageEvents.AddDefaulted()];
    event.m_actor = damagedActor;
    event.m_eventOriginatingPlayer = eventOriginatingPlayer;
    event.m_damage = damage;
    event.m_instigatedBy = instigatedBy;
    event.m_hitLocation = hitLocation;
    event.m_hitComponent = hitComponent;
    event.m_boneName = boneName;
    event.m_shotFromDirection = shotFromDirection;
    // The reflected field is a non-const pointer, hence the cast; the object is only passed on,
    // not changed here.
    event.m_damageType = const_cast<UDamageType*>(damageType);
    event.m_damageCauser = damageCauser;
}

void UQDecoDamageManagerComponent::QueueWeaponHitEvent(AActor* damagedActor, APlayerController* eventOriginatingPlayer, AQWeapon* fromWeapon,
                                                       TSubclassOf<UDamageType> damageType, const FHitResult& hitResult)
{
    const AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority()) return;
    FQDecoWeaponHitEvent& event = m_queuedWeaponHitEvents[m_queuedWeaponHitEvents.AddDefaulted()];
    event.m_actor = damagedActor;
    event.m_eventOriginatingPlayer = eventOriginatingPlayer;
    event.m_fromWeapon = fromWeapon;
    event.m_damageType = damageType;
    event.m_hitResult = hitResult;
}

// Sends at most one multicast for each kind of event: ten damage events and three weapon hits
// queued since the last tick leave as two calls, and an empty queue sends nothing.
void UQDecoDamageManagerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // a batch leaves whole; events queued while it is handled here wait for the next tick
    if (!m_queuedDamageEvents.IsEmpty())
    {
        TArray<FQDecoDamageEvent> batch = std::move(m_queuedDamageEvents);
        // Puts the moved-from array into a definite empty state before the multicast, whose
        // handlers may queue new events into it.
        m_queuedDamageEvents.Reset();
        MulticastFireDecoDamageEvents(batch);
    }
    // Tested after the damage multicast, so a weapon hit queued while that batch was being handled
    // leaves in this same tick.
    if (!m_queuedWeaponHitEvents.IsEmpty())
    {
        TArray<FQDecoWeaponHitEvent> batch = std::move(m_queuedWeaponHitEvents);
        m_queuedWeaponHitEvents.Reset();
        MulticastFireWeaponHitEvents(batch);
    }
}

namespace
{
// The decoration components of an event's actor, unless the event is none's or this machine's own
// player caused it (its client showed it already).
bool DecoManagerCollectReceivers(const UObject* worldContext, AActor* actor, const APlayerController* originatingPlayer,
                                 TArray<UQDecoDamageEventComponent*>& r_components)
{
    // Callers reuse one array for a whole batch, so it is emptied before the early returns and
    // keeps no receiver of the previous event.
    r_components.Reset();
    if (!actor) return false;
    // The null test comes first: on a machine without a local player, none would equal none and
    // events without an originating player would be dropped.
    if (originatingPlayer && originatingPlayer == UQKismetFunctionLibrary::GetFirstLocalPlayerController(worldContext)) return false;
    actor->GetComponents<UQDecoDamageEventComponent>(r_components);
    return true;
}
}

void UQDecoDamageManagerComponent::MulticastFireDecoDamageEvents_Implementation(TArray<FQDecoDamageEvent> damageEvents)
{
    // a dedicated server has nothing to show
    const bool show = !IsNetMode(NM_DedicatedServer);
    TArray<UQDecoDamageEventComponent*> components;
    for (const FQDecoDamageEvent& event : damageEvents)
    {
        // An event that is not shown skips only itself; the rest of the batch goes on.
        if (!DecoManagerCollectReceivers(this, event.m_actor, event.m_eventOriginatingPlayer, components) || !show) continue;
        for (UQDecoDamageEventComponent* component : components) component->OnTakeDecoDamage.Broadcast(event);
    }
}

void UQDecoDamageManagerComponent::MulticastFireWeaponHitEvents_Implementation(TArray<FQDecoWeaponHitEvent> weaponHitEvents)
{
    const bool show = !IsNetMode(NM_DedicatedServer);
    TArray<UQDecoDamageEventComponent*> components;
    for (const FQDecoWeaponHitEvent& event : weaponHitEvents)
    {
        if (!DecoManagerCollectReceivers(this, event.m_actor, event.m_eventOriginatingPlayer, components) || !show) continue;
        // The event carries the class but the delegate takes an object, so the class's default
        // object is fetched once and shared by all receivers.
        const UDamageType* damageType = event.m_damageType.GetDefaultObject();
        for (UQDecoDamageEventComponent* component : components) component->OnDecoWeaponHit.Broadcast(event.m_fromWeapon, damageType, event.m_hitResult);
    }
}
