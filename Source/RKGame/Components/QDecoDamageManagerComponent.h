// UQDecoDamageManagerComponent: the world's one collector of decoration events (blood, impact marks,
// breakable props on characters), a component of the game state. The server queues the events of a
// frame and sends them in at most two unreliable multicasts in its next tick, damage events first;
// each machine skips the events its own player caused (it showed them already).
#pragma once

#include "Engine/ActorComponent.h"
#include "GameFramework/DamageType.h"
#include "Net/RemoteCall.h"
#include "Physics/HitResult.h"

class AController;
class APlayerController;
class AQWeapon;
class UPrimitiveComponent;

// Point damage on an actor, as decoration sees it.
struct FQDecoDamageEvent
{
    DECLARE_STRUCT(FQDecoDamageEvent)
public:
    static void DeclareReflection(FClassBuilder& c);

    AActor* m_actor = nullptr;                          // the damaged actor
    APlayerController* m_eventOriginatingPlayer = nullptr;  // the player whose machine showed it already, or none
    float m_damage = 0.0f;
    AController* m_instigatedBy = nullptr;
    FVector m_hitLocation = FVector::ZeroVector;
    UPrimitiveComponent* m_hitComponent = nullptr;
    FName m_boneName;
    FVector m_shotFromDirection = FVector::ZeroVector;
    UDamageType* m_damageType = nullptr;  // a damage type's default object
    AActor* m_damageCauser = nullptr;
};

// A weapon hit on an actor, as decoration sees it.
struct FQDecoWeaponHitEvent
{
    DECLARE_STRUCT(FQDecoWeaponHitEvent)
public:
    static void DeclareReflection(FClassBuilder& c);

    AActor* m_actor = nullptr;
    APlayerController* m_eventOriginatingPlayer = nullptr;
    AQWeapon* m_fromWeapon = nullptr;
    TSubclassOf<UDamageType> m_damageType;
    FHitResult m_hitResult;
};

class UQDecoDamageManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQDecoDamageManagerComponent, UActorComponent)

public:
    explicit UQDecoDamageManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The manager of the context's world (its game state's), or none.
    static UQDecoDamageManagerComponent* GetInstance(const UObject* forWorldContextObject);

    // Server only (elsewhere nothing): the event leaves with the next tick's batch.
    void QueueDamageEvent(AActor* damagedActor, APlayerController* eventOriginatingPlayer, float damage, AController* instigatedBy,
                          FVector hitLocation, UPrimitiveComponent* hitComponent, FName boneName, FVector shotFromDirection,
                          const UDamageType* damageType, AActor* damageCauser);
    void QueueWeaponHitEvent(AActor* damagedActor, APlayerController* eventOriginatingPlayer, AQWeapon* fromWeapon,
                             TSubclassOf<UDamageType> damageType, const FHitResult& hitResult);

    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    DECLARE_MULTICAST_RPC(MulticastFireWeaponHitEvents, Unreliable, TArray<FQDecoWeaponHitEvent>, weaponHitEvents)
    DECLARE_MULTICAST_RPC(MulticastFireDecoDamageEvents, Unreliable, TArray<FQDecoDamageEvent>, damageEvents)

    TArray<FQDecoDamageEvent> m_queuedDamageEvents;        // this frame's, server
    TArray<FQDecoWeaponHitEvent> m_queuedWeaponHitEvents;  // this frame's, server
};
