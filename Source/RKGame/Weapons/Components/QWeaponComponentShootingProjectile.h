// UQWeaponComponentShootingProjectile: the shooting component of crossbows: each shot launches one
// projectile actor (AQProjectile) instead of tracing. It keeps one projectile spawned ahead of use
// (the cached projectile), hidden and without collision, so a shot spawns nothing on its path. At a
// shot the machine with gameplay authority works out the launch from the muzzle toward what lies
// under the aim, rolls whether the bolt may leave a pickup, launches its own copy at once when it is
// a network client and asks the server to launch. The server launches the same actor, records the
// launch for the other clients (m_shootProjectileRepData) and spawns the next cached projectile.
// Every machine that launches applies the per-shot values (damage, critical chance and multiplier,
// speeds, gravity) from weapon attributes and script overrides, and the pawns the bolt may pierce.
//
// The server believes a client's launch only as far as it can check it: the call comes from the
// connection that owns the weapon's pawn, the weapon is drawn, the launch point is finite and near
// the shooter's server position (m_maxShotOriginDistance, config), and the shot was accepted by the
// refire interval and the magazine (the shot report goes first and leaves one shot slot).
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Weapons/Components/QWeaponComponentShooting.h"

class AQProjectile;

class UQWeaponComponentShootingProjectile : public UQWeaponComponentShooting
{
    DECLARE_CLASS(UQWeaponComponentShootingProjectile, UQWeaponComponentShooting)

public:
    explicit UQWeaponComponentShootingProjectile(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ----------------------------------------------------------------------
    void BeginDestroy() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // The launch record goes out only within five seconds of its launch.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // Resolves the projectile class (at once or asynchronously) and spawns the cached projectile.
    void InitializeComponent() override;

    // ---- weapon component ------------------------------------------------------------------
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // The base's entries, the projectile class's ("ProjectileSpeedStat", its damage template's), then
    // "DamageStat" of the damage override and "CritChanceStat" of the critical chance attribute.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // One projectile per firing step (more shots are warned about), then the base's work.
    void FireShots(int32 numberOfShots) override;

    // ---- remote calls ----------------------------------------------------------------------
    DECLARE_SERVER_RPC(ServerShootProjectile, Reliable, WithValidation, FVector_NetQuantize, atLocation, FQRotator_NetQuantize, atRotation, bool,
                       shouldSpawnPickup)

    // ---- script overrides ------------------------------------------------------------------
    void SetDamageOverride(float damageOverride);
    float GetDamageOverride() const { return m_damageOverride; }
    void ClearDamageOverride();
    void SetProjectileSpeedOverride(float speedOverride);
    float GetProjectileSpeedOverride() const { return m_speedOverride; }
    void ClearProjectileSpeedOverride();
    void SetProjectileMaxSpeedOverride(float maxSpeedOverride);
    float GetProjectileMaxSpeedOverride() const { return m_maxSpeedOverride; }
    void ClearProjectileMaxSpeedOverride();
    void SetProjectileGravityScaleOverride(float gravityScaleOverride);
    float GetProjectileGravityScaleOverride() const { return m_gravityScaleOverride; }
    void ClearProjectileGravityScaleOverride();
    // The class of the cached projectiles from now on (a class that is no AQProjectile gives none);
    // on the server the cached projectile is replaced at once.
    void SetProjectileOverride(UClass* projectileOverride);
    UClass* GetProjectileOverride() const { return m_projectileOverride; }
    void ClearProjectileOverride();

    // ---- completions and notifies ----------------------------------------------------------
    void OnProjectileBlueprintLoaded();
    void OnRep_CachedProjectile();
    void OnRep_ShootProjectileData();

    // ---- projectiles -----------------------------------------------------------------------
    // Launch point (the muzzle) and direction (toward what the spread-widened aim trace hits first,
    // else 10000 units along it). Nothing without weapon.
    void GetProjectileStartOrigin(FVector& r_location, FRotator& r_rotation) const;
    // Places, shows and launches the projectile with this machine's per-shot values; on the server
    // also fills the launch record. Nothing for a missing or dying projectile.
    void FireProjectile(AQProjectile* projectile, const FVector& location, const FRotator& rotation, bool spawnPickup);
    // Replaces the cached projectile by a new one of GetCurrentProjectile (none without a class).
    void SpawnCachedProjectile();
    // The class of the next cached projectile, or null (loads the blueprint synchronously when needed).
    UClass* GetCurrentProjectile();
    // Takes projectile as the cached one (hidden, its movement idle, no collision); the projectile
    // calls it when its weapon reaches it on a client.
    void SetCachedProjectile(AQProjectile* projectile);
    // Whether projectile should replace the cached one: there is none, or only the client's own.
    bool WantsReplicatedProjectile() const;
    AQProjectile* GetCachedProjectile() const { return m_cachedProjectile; }

    // ---- reflected -------------------------------------------------------------------------
    FQShootProjectileRepData m_shootProjectileRepData;  // COND_SkipOwner, 5 s
    float m_pickupSpawnChance = 1.0f;                   // 0..1
    TAssetSubclassOf<AActor> m_projectileBP;
    UClass* m_projectile = nullptr;                     // m_projectileBP once loaded
    AQProjectile* m_cachedProjectile = nullptr;         // transient, replicated

protected:
    // Hides the projectile, idles its movement and disables its collision.
    static void PrepareCachedProjectile(AQProjectile* projectile);
    // Whether a client spawned the projectile for itself (the server knows nothing of it).
    bool IsClientOwnProjectile(const AQProjectile* projectile) const;
    // The per-shot values of this machine's attributes and overrides onto the projectile.
    void ApplyShotValues(AQProjectile* projectile) const;
    // The server's checks of a client's launch; a refusal is logged and false.
    bool CheckClientLaunch(const FVector& atLocation, const FRotator& atRotation);

    // overrides (not reflected)
    bool m_hasDamageOverride = false;
    float m_damageOverride = 0.0f;
    bool m_hasSpeedOverride = false;
    float m_speedOverride = 0.0f;
    bool m_hasMaxSpeedOverride = false;
    float m_maxSpeedOverride = 0.0f;
    bool m_hasGravityScaleOverride = false;
    float m_gravityScaleOverride = 0.0f;
    bool m_hasProjectileOverride = false;
    UClass* m_projectileOverride = nullptr;
};
