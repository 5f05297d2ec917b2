// AQProjectile: the flying actor of projectile weapons: a crossbow's bolt, and the base of every thrown
// projectile (grenade, acid bottle, thrown melee weapon). A weapon component spawns it ahead of use,
// hidden and without collision (the waiting state), and launches it at the shot or throw: Init sends
// it along a direction, InitTargeted straight at a point, with gravity only after a distance. Every
// machine that launches a copy flies it itself (the movement is not replicated).
//
// At a hit it picks a reaction from the surface's physical material (attach, pass through, stop) and
// from the pawns it may still pierce. The machine with gameplay authority over the shooter reports
// the impact (ServerReactToHit); the server applies stability and point damage from the damage
// formula, may leave a pickup (dynamic loot) at the impact, raises the impact events and, when the
// projectile is destroyed on impact, hides it and destroys it after m_destroyTimeout.
//
// The server believes a shooter's impact report only as far as it can check it: it comes from the
// connection owning the projectile (the engine's rule), the projectile was launched here and has not
// stopped, the hit actor and point lie near the flight of the server's own copy (m_hitPathTolerance,
// looking m_hitLatencySeconds ahead; both config), no actor is hit twice, and the reaction is the one
// the server sees (pawns it may still pierce, else the surface's material). Positions the shooter
// reports move nothing here; damage and pickups are the server's.
#pragma once

#include "Components/QPhysicalMaterial.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"
#include "Engine/QRotator_NetQuantize.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"
#include "Physics/HitResult.h"
#include "Weapons/Components/QWeaponComponent.h"

class AQWeapon;
class UProjectileMovementComponent;
class UQDamageType;
class UQGameplayAttributeComponent;
class UQInventoryItem_Weapon;
class UQWeaponComponentDamage;
class UStaticMeshComponent;
class UMeshComponent;

// A kind tag for scripts.
enum EQProjectileType : uint8
{
    QPT_Arrow = 0,
    QPT_Weapon = 1,
    QPT_Grenade = 2,
    QPT_MAX,
};
DECLARE_ENUM(EQProjectileType)

// Launch parameters for the machines that did not launch the projectile themselves.
struct FQInitialProjectileInitParams
{
    DECLARE_STRUCT(FQInitialProjectileInitParams)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_initTarget = FVector::ZeroVector;  // target point of InitTargeted; zero for Init
    float m_maxTargetDist = 0.0f;
    bool m_isQuickThrow = false;
    FRotator m_initDirection = FRotator::ZeroRotator;  // direction of Init
    bool m_isValid = false;                            // set once filled; never sent
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(ProjectileImpacted, const FHitResult&, hitResult);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(PickupSpawned, int32, lootID);

class AQProjectile : public AActor
{
    DECLARE_CLASS(AQProjectile, AActor)

public:
    explicit AQProjectile(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- launch ----------------------------------------------------------------------------
    // Flies along direction at the movement's InitialSpeed (the waiting state ends, unless this is a
    // preview). replicate: the server records the launch for the other machines.
    virtual void Init(FRotator direction, bool isQuickThrow, bool replicate);
    // Flies straight at target from where the projectile is; with maxTargetDist above 0 without
    // gravity for that distance, then with m_gravityScaleNoTarget.
    virtual void InitTargeted(FVector target, float maxTargetDist, bool isQuickThrow, bool replicate);
    // Flies again toward target from where it is now (a rope weapon's return): InitTargeted with
    // distance as the straight part; the subclasses may change how.
    virtual void LaunchTowards(FVector target, float distance, bool isQuickThrow, bool replicate);
    // Steers the flight toward target at the movement's InitialSpeed, straight for distance; nothing
    // without the movement.
    void SetTarget(FVector target, float distance);
    bool IsPreviewProjectile() const { return m_isPreviewProjectile; }
    void SetDamageComponent(UQWeaponComponentDamage* damageComponent) { m_damageComponent = damageComponent; }
    // Activate (without reset) or deactivate every component of the actor.
    void ActivateProjectileComponents();
    void DeactivateProjectileComponents();
    // The movement moves nothing until Init gives it the root again (the waiting state).
    void ClearMovementUpdatedComponent();

    // ---- per-shot settings (each does nothing without its component) -----------------------
    void SetDamage(float damage);
    void SetDamageSetting1(float criticalHitChance);
    void SetDamageSetting2(float criticalHitMultiplier);
    void SetInitialSpeed(float speed);
    void SetMaxSpeed(float speed);
    void SetGravityScale(float scale);
    void SetCanSpawnPickup(bool canSpawnPickup) { m_canSpawnPickup = canSpawnPickup; }
    void SetPawnPassThroughCount(int32 count) { m_pawnPassThroughCount = count; }
    int32 GetPawnPassThroughCount() const { return m_pawnPassThroughCount; }
    void SetIsPreviewProjectile(bool isPreview) { m_isPreviewProjectile = isPreview; }
    void SetSpinRate(const FRotator& spinRate) { m_spinRate = spinRate; }
    UProjectileMovementComponent* GetProjectileMovement() const { return m_projectileMovement; }
    // The collision responses of every projectile's root: the projectile object type, blocking the
    // world's geometry, passing the camera, found by the weapon traces.
    static void SetupRootCollision(UPrimitiveComponent& root);
    UQGameplayAttributeComponent* GetGameplayAttributeComponent() const { return m_gameplayAttributeComponent; }

    // ---- impact ----------------------------------------------------------------------------
    // Whether this machine decides the projectile's impacts: the instigating pawn's gameplay
    // authority, else the projectile's own network authority.
    bool HasGameplayAuthority() const;
    // The impact under gameplay authority: stability damage, the report to the server, the decoration
    // event; on a network client the local impact events (and hiding unless passing through).
    void ReactToHit(const FHitResult& hit, const FVector& normalImpulse, EQWeaponPhysicalReactionType reactionType);
    // The damage component's type when it is a UQDamageType, else UQDamageType itself.
    UClass* GetProjectileDamageType() const;
    virtual bool CanSpawnPickup() const { return m_canSpawnPickup; }
    // Forwards to SpawnPickupInternal (scripts).
    void SpawnPickup(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType) { SpawnPickupInternal(hit, reactionType); }
    // Server: dynamic loot of m_pickupToSpawnClass behind the impact point (attached to the hit bone
    // for an attaching reaction, falling freely otherwise); loads the class first when needed.
    virtual void SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType);
    // Hides the projectile now and destroys it after m_destroyTimeout (at once when not positive).
    void StartDestroyTimeout();
    // Hook of MulticastProjectileHaveBeenHit (the subclasses' own hits); empty here.
    virtual void OnProjectileHaveBeenHit(const FHitResult& hitResult) {}

    // ---- card ------------------------------------------------------------------------------
    // Called on the class default object: "ProjectileSpeedStat", and the damage template's entries.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const;

    // ---- script events ---------------------------------------------------------------------
    virtual void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) {}
    virtual void OnPickupSpawned(const FHitResult& surfaceHitResult, int32 lootID) {}
    // Raised by the throwing component when it releases the projectile.
    virtual void OnProjectileThrown(AQWeapon* owningWeapon) {}

    // ---- remote calls ----------------------------------------------------------------------
    // The shooter's report of an impact; the hit component travels as its index (65535: none).
    // Positions are the shooter's view; the server checks them against its own and moves nothing.
    DECLARE_SERVER_RPC(ServerReactToHit, Reliable, WithValidation, uint16, componentIndex, FVector_NetQuantize, hitActorLocation, FQRotator_NetQuantize,
                       hitActorRotation, FVector_NetQuantize, projectileLocation, FQRotator_NetQuantize, projectileRotation, FVector_NetQuantize,
                       normalForce, FHitResult, Hit, EQWeaponPhysicalReactionType, reactionType)
    // Runs OnProjectileHaveBeenHit on every machine (sent by the subclasses).
    DECLARE_MULTICAST_RPC(MulticastProjectileHaveBeenHit, Reliable, FHitResult, hitResult)

    // ---- replication and timers ------------------------------------------------------------
    void OnReactionTimeElapsed();
    void OnRep_InitialInitParams();
    void OnRep_OwningWeapon();

    // ---- engine hooks ----------------------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // The root body's physics velocity while it simulates, else the movement's. The actor's own
    // (not virtual) reads the root's, which the movement keeps equal from the launch on.
    FVector GetVelocity() const;
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation, FVector hitNormal,
                   FVector normalImpulse, const FHitResult& hit) override;
    void Tick(float deltaSeconds) override;
    void PostInitializeComponents() override;

    // ---- reflected settings and state, in declaration order --------------------------------
    float m_reactionTimeAfterThrow = 0.0f;  // s; above 0: one stop reaction this long after launch, none to hits
    float m_minPickupPenetration = 15.0f;   // units behind the impact point
    float m_maxPickupPenetration = 45.0f;
    bool m_destroyOnImpact = true;
    bool m_generateAINoise = false;
    float m_aiNoiseRange = 0.0f;
    ProjectileImpacted OnProjectileImpacted;
    PickupSpawned OnPickupSpawnedDelegate;
    UMeshComponent* m_projectileMesh = nullptr;  // spins in flight; set by the subclasses
    AQWeapon* m_owningWeapon = nullptr;          // replicated
    float m_destroyTimeout = 2.0f;               // s, config
    FVector m_target = FVector::ZeroVector;
    float m_gravityScaleNoTarget = 0.0f;
    TAssetSubclassOf<AActor> m_pickupToSpawnClass;
    FRotator m_initialMeshRotationOffset = FRotator::ZeroRotator;
    FRotator m_meshRotationOffset = FRotator::ZeroRotator;
    EQProjectileType m_projectileType = QPT_Arrow;
    UQWeaponComponentDamage* m_damageComponent = nullptr;
    UQGameplayAttributeComponent* m_gameplayAttributeComponent = nullptr;  // "ProjectileAttributes"
    FQInitialProjectileInitParams m_initalInitParams;                       // COND_Custom, active once set
    // config: how far from the server copy's flight (and from the hit actor) a shooter's reported
    // impact may lie, units
    float m_hitPathTolerance = 150.0f;
    // config: how far ahead of the server copy the shooter's copy may fly (seconds of its flight)
    float m_hitLatencySeconds = 0.5f;

protected:
    // The server's checks of a client's impact report (the reaction it takes is the server's own, in
    // m_lastCheckedReaction); the reason on a refusal.
    // r_serverHit: the hit the server believes (QMakeServerHit: its own bone, component and normal).
    bool CheckClientImpact(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType, FHitResult& r_serverHit, FString& r_reason);
    // The body of ServerReactToHit once believed (the server's own impacts run it directly).
    void ApplyImpactOnServer(FHitResult hit, const FVector& normalForce, EQWeaponPhysicalReactionType reactionType);
    // Ends the flight where the projectile is now, as a blocking hit of its own movement does: an
    // impact believed from a report or the reaction timer stops this copy too, so it does not fly on.
    void StopFlight(const FHitResult& hit);
    // The movement's velocity at launch, also as the root's own (what AActor::GetVelocity reads).
    void SetLaunchVelocity(const FVector& velocity);
    // Server: remembers where the server copy has flown (for CheckClientImpact).
    void RecordFlightPoint();
    // The gap between a box and the server copy's flight: the recorded path and, while it flies, the
    // m_hitLatencySeconds ahead of it.
    float DistanceFromFlightPath(const FBox& box) const;
    float GetHitPathTolerance() const;
    void OnPickupClassLoaded(FHitResult hit, EQWeaponPhysicalReactionType reactionType);

    UProjectileMovementComponent* m_projectileMovement = nullptr;  // "QProjectileMovementComponent"

    // ---- not reflected ---------------------------------------------------------------------
    bool m_isPreviewProjectile = false;
    bool m_canSpawnPickup = true;
    int32 m_pawnPassThroughCount = 0;
    FVector m_startLocation = FVector::ZeroVector;
    float m_maxTargetDistance = 0.0f;  // -1 once the targeted launch has flown it
    FRotator m_spinRate = FRotator::ZeroRotator;
    FHitResult m_lastHit;
    FTimerHandle m_reactionTimerHandle;
    FTimerHandle m_destroyTimerHandle;

    // server view of the flight, for client reports
    bool m_launchedOnServer = false;
    bool m_spentOnServer = false;  // a non-pass-through impact was taken
    TArray<FVector> m_serverFlightPath;
    TArray<TWeakObjectPtr<AActor>> m_serverHitActors;
    int32 m_serverReportPassesLeft = 0;  // pawns a shooter's reports may still pass through
    EQWeaponPhysicalReactionType m_lastCheckedReaction = QPRT_Attach;
    static constexpr int32 MaxFlightPathPoints = 256;
};
