/*
 * Launches one projectile actor for each firing step, taken from a stock of one that is spawned
 * ahead and waits hidden without collision. A firing client launches its copy at once, then
 * reports the shot and the launch. The server checks that report, launches the same actor, writes
 * the launch into a replicated record and spawns the next projectile. Clients other than the owner
 * replay the launch from the record. Damage, speed, gravity and critical values are read from
 * overrides and attributes at the moment of launch, so changing them does not touch a projectile
 * already launched.
 */
#include "Weapons/Components/QWeaponComponentShootingProjectile.h"

#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"
#include "Weapons/QProjectile.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShootingProjectile, "/Script/RKGame", CLASS_Config)

namespace
{
// Length of the aim trace, and also how far away the aimed point lies when the trace hits nothing.
constexpr float ProjectileAimTraceLength = 10000.0f;

// Rounds halves upward, also below zero: 2.5 gives 3, while -2.5 gives -2.
int32 ProjectileRoundHalfUp(float value)
{
    return FMath::FloorToInt(value + 0.5f);
}
}

UQWeaponComponentShootingProjectile::UQWeaponComponentShootingProjectile(const FObjectInitializer& init) : Super(init)
{
    // The engine calls InitializeComponent only on components that ask for it; without this the
    // early load and the first spawn would not happen.
    bWantsInitializeComponent = true;
}

void UQWeaponComponentShootingProjectile::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentShootingProjectile;
    c.Property("m_shootProjectileRepData", &T::m_shootProjectileRepData).RepNotify("OnRep_ShootProjectileData");
    c.Property("m_pickupSpawnChance", &T::m_pickupSpawnChance, CPF_Edit);
    c.Property("m_projectileBP", &T::m_projectileBP, CPF_Edit);
    c.Property("m_projectile", &T::m_projectile);
    c.Property("m_cachedProjectile", &T::m_cachedProjectile, CPF_Transient).RepNotify("OnRep_CachedProjectile");
    // kept alive for the override; scripts use the functions
    c.Property("m_projectileOverride", &T::m_projectileOverride, CPF_Transient);
    c.Function("SetDamageOverride", &T::SetDamageOverride, FUNC_BlueprintCallable);
    c.Function("GetDamageOverride", &T::GetDamageOverride, FUNC_BlueprintCallable);
    c.Function("ClearDamageOverride", &T::ClearDamageOverride, FUNC_BlueprintCallable);
    c.Function("SetProjectileSpeedOverride", &T::SetProjectileSpeedOverride, FUNC_BlueprintCallable);
    c.Function("GetProjectileSpeedOverride", &T::GetProjectileSpeedOverride, FUNC_BlueprintCallable);
    c.Function("ClearProjectileSpeedOverride", &T::ClearProjectileSpeedOverride, FUNC_BlueprintCallable);
    c.Function("SetProjectileMaxSpeedOverride", &T::SetProjectileMaxSpeedOverride, FUNC_BlueprintCallable);
    c.Function("GetProjectileMaxSpeedOverride", &T::GetProjectileMaxSpeedOverride, FUNC_BlueprintCallable);
    c.Function("ClearProjectileMaxSpeedOverride", &T::ClearProjectileMaxSpeedOverride, FUNC_BlueprintCallable);
    c.Function("SetProjectileGravityScaleOverride", &T::SetProjectileGravityScaleOverride, FUNC_BlueprintCallable);
    c.Function("GetProjectileGravityScaleOverride", &T::GetProjectileGravityScaleOverride, FUNC_BlueprintCallable);
    c.Function("ClearProjectileGravityScaleOverride", &T::ClearProjectileGravityScaleOverride, FUNC_BlueprintCallable);
    c.Function("SetProjectileOverride", &T::SetProjectileOverride, FUNC_BlueprintCallable);
    c.Function("GetProjectileOverride", &T::GetProjectileOverride, FUNC_BlueprintCallable);
    c.Function("ClearProjectileOverride", &T::ClearProjectileOverride, FUNC_BlueprintCallable);
    c.Function("OnProjectileBlueprintLoaded", &T::OnProjectileBlueprintLoaded, FUNC_BlueprintCallable);
    c.Function("OnRep_CachedProjectile", &T::OnRep_CachedProjectile, FUNC_BlueprintCallable);
    c.Function("OnRep_ShootProjectileData", &T::OnRep_ShootProjectileData, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// lifecycle and replication

void UQWeaponComponentShootingProjectile::InitializeComponent()
{
    Super::InitializeComponent();
    // Without a configured class nothing is prepared here; a projectile override can still bring
    // one later.
    if (m_projectileBP.IsNull()) return;
    // Get answers only a class that is already in memory, so this path spawns without waiting;
    // otherwise the load below runs in the background.
    if (UClass* loaded = m_projectileBP.Get())
    {
        m_projectile = loaded;
        SpawnCachedProjectile();
        return;
    }
    if (!UQRKGameSingleton::Get())
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentShootingProjectile::InitializeComponent: no UQRKGameSingleton!");
        return;
    }
    if (UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer())
    {
        // The load can finish after the component is gone. The weak pointer turns the callback
        // into a no-op then, where a captured this would dangle.
        TWeakObjectPtr<UQWeaponComponentShootingProjectile> weakThis(this);
        streamer->RequestAsyncLoad(m_projectileBP.ToStringReference(), FSimpleDelegate::CreateLambda([weakThis]() {
                                       if (UQWeaponComponentShootingProjectile* component = weakThis.Get()) component->OnProjectileBlueprintLoaded();
                                   }),
                                   FString("UQWeaponComponentShootingProjectile::InitializeComponent"), EQContentPriority::General);
    }
}

void UQWeaponComponentShootingProjectile::OnProjectileBlueprintLoaded()
{
    // The callback carries no result, so the class is read from the soft reference again. On a
    // failed load m_projectile becomes null, and GetCurrentProjectile tries a blocking load when
    // it is next asked.
    UClass* loaded = m_projectileBP.Get();
    m_projectile = loaded;
    if (loaded)
    {
        SpawnCachedProjectile();
        return;
    }
    UE_LOG(LogQWeapon, Error, "UQWeaponComponentShootingProjectile::OnProjectileBlueprintSpawned: unable to load projectieClass '%s' for '%s'",
           *m_projectileBP.ToStringReference().ToString(), *GetName());
}

void UQWeaponComponentShootingProjectile::BeginDestroy()
{
    Super::BeginDestroy();
    // The waiting projectile is an actor of the world and would outlive this component. The server
    // drops its reference at each launch, so there a projectile in flight is not destroyed with
    // the weapon.
    if (m_cachedProjectile && !m_cachedProjectile->IsPendingKillPending() && m_cachedProjectile->GetWorld()) m_cachedProjectile->Destroy();
    m_cachedProjectile = nullptr;
}

void UQWeaponComponentShootingProjectile::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Goes to the owner too, because the owning client launches this very actor before the server
    // has answered.
    DOREPLIFETIME(UQWeaponComponentShootingProjectile, m_cachedProjectile);
    // The owner is skipped because it has already launched by itself in FireShots; the record
    // would make it launch a second time.
    DOREPLIFETIME_CONDITION(UQWeaponComponentShootingProjectile, m_shootProjectileRepData, COND_SkipOwner);
}

void UQWeaponComponentShootingProjectile::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // The record goes out only while IsRecordActive accepts its timestamp against the current
    // world time, so PreReplication decides anew each time whether an earlier launch is still
    // sent.
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShootingProjectile, m_shootProjectileRepData,
                                  QWeaponEventRecords::IsRecordActive(m_shootProjectileRepData.m_eventTimestamp, GetWorldTime()));
}

void UQWeaponComponentShootingProjectile::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    Super::RegisterAttributes(attributeComponent);
    using namespace QGameplayNames;
    // Zero stands for no override in all six: the readers below ignore an answer that is not above
    // zero, unless a script override is set.
    attributeComponent->AddAttribute(ShootingWeaponProjectileDamageOverride, 0.0f);
    attributeComponent->AddAttribute(ShootingWeaponProjectileSpeedOverride, 0.0f);
    attributeComponent->AddAttribute(ShootingWeaponProjectileMaxSpeedOverride, 0.0f);
    attributeComponent->AddAttribute(ShootingWeaponProjectileGravityScaleOverride, 0.0f);
    attributeComponent->AddAttribute(ShootingWeaponProjectileCritDamageChanceOverride, 0.0f);
    attributeComponent->AddAttribute(ShootingWeaponProjectileCritDamageModifierOverride, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// the shot

void UQWeaponComponentShootingProjectile::FireShots(int32 numberOfShots)
{
    check(m_owningWeapon);
    // Any other number is only warned about: with 3, the base still receives 3, but a single
    // projectile is launched.
    if (numberOfShots != 1)
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentShootingProjectile::ServerFireShots: number of shots is %d, but only 1 is supported", numberOfShots);

    // A machine without authority over the weapon does the base's work only. It must not launch
    // here, since its projectile comes through the replicated record.
    if (!HasWeaponGameplayAuthority())
    {
        Super::FireShots(numberOfShots);
        return;
    }
    FVector location = FVector::ZeroVector;
    FRotator rotation = FRotator::ZeroRotator;
    GetProjectileStartOrigin(location, rotation);
    // Drawn once and then passed along, so that the firing client, the server and the record agree
    // on the pickup. With a chance of 0.25, a roll of 8191 (0.24998) allows it and 8192 (0.25001)
    // does not; a chance of 1 allows it for every roll up to 32767.
    const bool spawnPickup = !(static_cast<float>(FMath::Rand()) / 32767.0f > m_pickupSpawnChance);
    if (!HasOwnerAuthority())
    {
        // A missing projectile is worth a warning only when a class exists to spawn it from.
        // FireProjectile accepts null and then launches nothing, while the shot is still reported
        // below.
        if (!m_cachedProjectile && GetCurrentProjectile())
            UE_LOG(LogQWeapon, Warning, "UQWeaponComponentShootingProjectile::FireShots: Can't fire on client as m_cachedProjectile is nullptr!");
        FireProjectile(m_cachedProjectile, location, rotation, spawnPickup);
    }
    // the shot report goes first: the server's shot budget decides whether the launch is believed
    Super::FireShots(numberOfShots);
    // Called on the server, this runs the implementation directly. That is why the launch above is
    // limited to machines without owner authority: an AI's shot would otherwise be launched twice.
    ServerShootProjectile(location, rotation, spawnPickup);
}

// The muzzle and the aim start at different points, so the method first finds the point aimed at
// and then turns the muzzle toward it. With the aim starting at (0,0,0) and hitting (1000,0,0), a
// muzzle at (100,50,0) launches along (900,-50,0), about 3.2 degrees to the side.
void UQWeaponComponentShootingProjectile::GetProjectileStartOrigin(FVector& r_location, FRotator& r_rotation) const
{
    AQWeapon* weapon = m_owningWeapon;
    if (!weapon) return;
    FVector aimOrigin = weapon->GetActorLocation();
    FRotator aimRotation = weapon->GetActorRotation();
    weapon->GetShotOriginAndRotation(aimOrigin, aimRotation, m_shotsFiredInSequence);
    // a weapon without a muzzle socket launches from where its aim starts
    r_location = aimOrigin;
    r_rotation = aimRotation;
    weapon->GetMuzzleOrigin(r_location, r_rotation);
    // The spread turns only the aim used for the trace. It reaches the launch through the target
    // point, as r_rotation is overwritten at the end.
    weapon->AddAimSpread(aimRotation);

    UWorld* world = weapon->GetWorld();
    check(world != nullptr);
    const FVector end = aimOrigin + aimRotation.Vector().GetSafeNormal() * ProjectileAimTraceLength;
    // The weapon and, below, its owner are left out of the trace; otherwise the aimed point could
    // lie on the shooter's own body.
    FCollisionQueryParams params(FName("GetProjectileStartOrigin"), false, weapon);
    params.bTraceAsyncScene = true;
    if (weapon->GetOwner()) params.AddIgnoredActor(weapon->GetOwner());
    FHitResult hit;
    const FVector target = world->LineTraceSingleByChannel(hit, aimOrigin, end, ECC_GameTraceChannel8, params) ? FVector(hit.Location) : end;
    // Taken from the muzzle and not from the aim origin, so that a straight flight passes through
    // the aimed point.
    r_rotation = (target - r_location).Rotation();
}

bool UQWeaponComponentShootingProjectile::ServerShootProjectile_Validate(FVector_NetQuantize atLocation, FQRotator_NetQuantize atRotation,
                                                                         bool shouldSpawnPickup)
{
    // In the engine a false answer here closes the caller's connection. The launch is judged in
    // CheckClientLaunch instead, where a refusal drops just this call.
    return true;
}

void UQWeaponComponentShootingProjectile::ServerShootProjectile_Implementation(FVector_NetQuantize atLocation, FQRotator_NetQuantize atRotation,
                                                                               bool shouldSpawnPickup)
{
    // SpawnCachedProjectile needs the instigator as well, so without one no next projectile could
    // be prepared.
    if (!m_owningWeapon || !m_owningWeapon->GetInstigator()) return;
    // a player's launch is believed only as far as the server can check it; its own (an AI's) is not asked
    const bool ownCall = HasWeaponGameplayAuthority() && HasOwnerAuthority();
    // The check also uses up one of the accepted shots, so it must run once per reported launch
    // and not for the server's own.
    if (!ownCall && !CheckClientLaunch(atLocation, atRotation)) return;
    // None may be waiting, for instance when the class was still loading or the weapon had no
    // instigator earlier. If this spawn yields nothing either, FireProjectile still writes the
    // record, with a null projectile.
    if (!m_cachedProjectile) SpawnCachedProjectile();
    FireProjectile(m_cachedProjectile, atLocation, atRotation, shouldSpawnPickup);
    // Must be cleared before the next spawn: SpawnCachedProjectile destroys whatever it finds
    // cached, which would be the projectile just launched.
    m_cachedProjectile = nullptr;
    SpawnCachedProjectile();
}

// Goes from the caller to the numbers, then the distance, and takes the shot last, because that
// step changes state: a launch refused earlier leaves the shot unspent.
bool UQWeaponComponentShootingProjectile::CheckClientLaunch(const FVector& atLocation, const FRotator& atRotation)
{
    static const char* const Call = "ServerShootProjectile";
    if (!CheckClientCall(Call)) return false;
    if (atLocation.ContainsNaN() || atRotation.ContainsNaN())
    {
        RefuseCall(Call, FString("a launch that is not finite"));
        return false;
    }
    const AQPawn* pawn = GetOwningPawn();
    const float distance = pawn ? FVector::Dist(atLocation, pawn->GetActorLocation()) : 0.0f;
    // Written as a negated comparison so that a distance that is not a number is refused too. The
    // limit itself still passes: with 300 allowed, 300 is accepted and 301 is not.
    if (!(distance <= m_maxShotOriginDistance))
    {
        RefuseCall(Call, FString::Printf("a launch %.0f from the shooter, farther than %.0f", distance, m_maxShotOriginDistance));
        return false;
    }
    if (!ConsumeServerShotForHit())
    {
        RefuseCall(Call, FString("a launch without a shot the refire interval and the magazine allow"));
        return false;
    }
    return true;
}

// Shared by the firing client, the server and the clients that replay the record. A null or dying
// projectile skips the launch, but the server still records the shot.
void UQWeaponComponentShootingProjectile::FireProjectile(AQProjectile* projectile, const FVector& location, const FRotator& rotation, bool spawnPickup)
{
    if (projectile && !projectile->IsPendingKillPending())
    {
        // Moved while still hidden and without collision, so that the jump from its waiting place
        // to the muzzle is neither seen nor able to hit anything.
        projectile->SetActorLocationAndRotation(location, rotation);
        projectile->SetActorHiddenInGame(false);
        projectile->SetActorEnableCollision(true);
        projectile->SetCanSpawnPickup(spawnPickup);
        ApplyShotValues(projectile);
        projectile->Init(rotation, false, false);
    }
    // Only the owner's authority writes the record. Clients come through here as well, also from
    // the record's own notify, and must not overwrite what they received.
    if (HasOwnerAuthority())
    {
        m_shootProjectileRepData.m_atLocation = location;
        m_shootProjectileRepData.m_atRotation = rotation;
        m_shootProjectileRepData.m_shotProjectile = projectile;
        m_shootProjectileRepData.m_spawnPickup = spawnPickup;
        // The time makes two otherwise equal launches differ, so the second still replicates as a
        // change; PreReplication also reads it to judge the record's age.
        m_shootProjectileRepData.m_eventTimestamp = GetWorldTime();
    }
}

void UQWeaponComponentShootingProjectile::ApplyShotValues(AQProjectile* projectile) const
{
    using namespace QGameplayNames;
    AQWeapon* weapon = m_owningWeapon;
    if (AQPawn* pawn = weapon ? weapon->GetQPawn() : nullptr)
    {
        const UQGameplayAttributeComponent* pawnAttributes = pawn->GetGameplayAttributeComponent();
        check(pawnAttributes);
        // The attribute may be fractional and is rounded, so 1.5 becomes 2 passes. Without an
        // answer the projectile keeps the count it has.
        float passes = 0.0f;
        if (pawnAttributes->QueryAttributeForValue(PawnShootingWeaponPassThroughQPawnsCount, nullptr, passes))
            projectile->SetPawnPassThroughCount(ProjectileRoundHalfUp(passes));
    }

    // The weapon's attribute adjusts the script override, or 0 when none is set, since
    // ClearDamageOverride resets the value.
    float damage = m_damageOverride;
    const bool damageAnswered = weapon && weapon->m_gameplayAttributeComponent &&
                                weapon->m_gameplayAttributeComponent->AdjustValueByAttributeQuery(ShootingWeaponProjectileDamageOverride, nullptr, damage);
    // The flag, not the value, marks a script override: one of 0 that no attribute changes still
    // sets the damage to 0. Without the flag, a result of 0 leaves the projectile's own damage
    // alone.
    if (m_hasDamageOverride || (damageAnswered && damage > 0.0f)) projectile->SetDamage(damage);

    // Pairs each attribute with its script override and the projectile's setter, so that one loop
    // applies the same rule to speed, maximum speed and gravity.
    struct FSetting
    {
        FName attribute;
        bool hasOverride;
        float value;
        void (AQProjectile::*setter)(float);
    };
    const FSetting settings[] = {
        {ShootingWeaponProjectileSpeedOverride, m_hasSpeedOverride, m_speedOverride, &AQProjectile::SetInitialSpeed},
        {ShootingWeaponProjectileMaxSpeedOverride, m_hasMaxSpeedOverride, m_maxSpeedOverride, &AQProjectile::SetMaxSpeed},
        {ShootingWeaponProjectileGravityScaleOverride, m_hasGravityScaleOverride, m_gravityScaleOverride, &AQProjectile::SetGravityScale},
    };
    for (const FSetting& setting : settings)
    {
        float value = setting.value;
        const bool answered = weapon && weapon->QueryAttribute(setting.attribute, nullptr, value);
        // Same rule as for the damage: without a script override, an answer of 0, the registered
        // default, keeps the projectile's own setting.
        if (setting.hasOverride || (answered && value > 0.0f)) (projectile->*setting.setter)(value);
    }

    // The two critical values have no script override, so only an attribute above zero reaches the
    // projectile.
    float chance = 0.0f;
    if (weapon && weapon->QueryAttribute(ShootingWeaponProjectileCritDamageChanceOverride, nullptr, chance) && chance > 0.0f)
        projectile->SetDamageSetting1(chance);
    float multiplier = 0.0f;
    if (weapon && weapon->QueryAttribute(ShootingWeaponProjectileCritDamageModifierOverride, nullptr, multiplier) && multiplier > 0.0f)
        projectile->SetDamageSetting2(multiplier);
}

void UQWeaponComponentShootingProjectile::OnRep_ShootProjectileData()
{
    const FQShootProjectileRepData& data = m_shootProjectileRepData;
    // Uses the projectile named in the record and not m_cachedProjectile, which may already be the
    // next one by the time this arrives. A null projectile launches nothing.
    FireProjectile(data.m_shotProjectile, data.m_atLocation, data.m_atRotation, data.m_spawnPickup);
}

// ---------------------------------------------------------------------------------------------
// the cached projectile

UClass* UQWeaponComponentShootingProjectile::GetCurrentProjectile()
{
    // An override wins even when it is null or no projectile class; the answer is then null and
    // the weapon has nothing to launch, without falling back to the configured class.
    if (m_hasProjectileOverride)
        return m_projectileOverride && m_projectileOverride->IsChildOf(AQProjectile::StaticClass()) ? m_projectileOverride : nullptr;
    // Reached when the background load has not delivered a usable class yet. The load here blocks
    // the caller, and its result is kept in m_projectile so that later calls skip it.
    if (!(m_projectile && m_projectile->IsChildOf(AActor::StaticClass())) && !m_projectileBP.IsNull())
    {
        UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
        UObject* loaded = streamer ? streamer->SynchronousLoad(m_projectileBP.ToStringReference(), FName("UQWeaponComponentShootingProjectile::GetCurrentProjectile"))
                                   : m_projectileBP.LoadSynchronous();
        UClass* cls = Cast<UClass>(loaded);
        m_projectile = cls && cls->IsChildOf(AActor::StaticClass()) ? cls : nullptr;
        // The error is for a load that returned nothing. An object that loads but is no actor
        // class just leaves m_projectile null.
        if (!loaded)
            UE_LOG(LogQWeapon, Error, "UQWeaponComponentShootingProjectile::GetCurrentProjectile: unable to load projectieClass '%s' for '%s'",
                   *m_projectileBP.ToStringReference().ToString(), *GetName());
    }
    return m_projectile && m_projectile->IsChildOf(AActor::StaticClass()) ? m_projectile : nullptr;
}

void UQWeaponComponentShootingProjectile::SpawnCachedProjectile()
{
    // The old one is destroyed before anything is checked, so each early return below leaves the
    // component without a cached projectile. Callers must release a launched projectile first.
    if (m_cachedProjectile && !m_cachedProjectile->IsPendingKillPending()) m_cachedProjectile->Destroy();
    m_cachedProjectile = nullptr;
    AQWeapon* weapon = m_owningWeapon;
    if (!weapon || !weapon->GetInstigator()) return;
    UClass* cls = GetCurrentProjectile();
    if (!cls) return;
    UWorld* world = weapon->GetWorld();
    if (!world) return;
    if (!cls->IsChildOf(AQProjectile::StaticClass()))
    {
        // content names an actor that is no projectile: no bolt rather than a stopped server
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentShootingProjectile::SpawnCachedProjectile: %s is no AQProjectile (%s)", *cls->GetName(), *GetName());
        return;
    }
    FActorSpawnParameters params;
    params.Owner = weapon;
    params.Instigator = weapon->GetInstigator();
    params.bNoFail = true;
    const USceneComponent* root = weapon->GetRootComponent();
    // Only a waiting place; FireProjectile moves the actor to the muzzle.
    const FVector location = root ? root->GetComponentLocation() : weapon->GetActorLocation();
    const FRotator rotation = root ? root->GetComponentRotation() : weapon->GetActorRotation();
    AQProjectile* projectile = world->SpawnActor<AQProjectile>(cls, location, rotation, params);
    m_cachedProjectile = projectile;
    if (!projectile) return;
    projectile->m_owningWeapon = weapon;
    // Both m_cachedProjectile and the launch record refer to this actor, and clients can resolve
    // those references only if the actor itself replicates.
    projectile->SetReplicates(true);
    // Hidden and without collision until FireProjectile reverses both at launch.
    projectile->SetActorHiddenInGame(true);
    projectile->SetActorEnableCollision(false);
}

void UQWeaponComponentShootingProjectile::PrepareCachedProjectile(AQProjectile* projectile)
{
    if (!projectile) return;
    projectile->SetActorHiddenInGame(true);
    projectile->ClearMovementUpdatedComponent();
    projectile->SetActorEnableCollision(false);
}

void UQWeaponComponentShootingProjectile::SetCachedProjectile(AQProjectile* projectile)
{
    // Preparing the same projectile again would hide it and switch off its collision even if it
    // had already been launched.
    if (projectile == m_cachedProjectile) return;
    // Remembered across the swap, because the client's own spare may be destroyed only after the
    // new one is in place. One that is visible has been launched and is left to fly.
    AQProjectile* previous = m_cachedProjectile;
    m_cachedProjectile = projectile;
    PrepareCachedProjectile(projectile);
    // the one a client spawned for itself is of no use once the server's has come (never launched)
    if (previous && IsClientOwnProjectile(previous) && previous->IsHidden() && !previous->IsPendingKillPending()) previous->Destroy();
}

bool UQWeaponComponentShootingProjectile::WantsReplicatedProjectile() const
{
    // True when there is none, when it is being destroyed, or when the client holds just one it
    // spawned itself. A live projectile from the server answers false.
    return !m_cachedProjectile || m_cachedProjectile->IsPendingKillPending() || IsClientOwnProjectile(m_cachedProjectile);
}

void UQWeaponComponentShootingProjectile::OnRep_CachedProjectile()
{
    // Replication has already written the pointer, so only the waiting state is left to set; a
    // null projectile is ignored there.
    PrepareCachedProjectile(m_cachedProjectile);
}

bool UQWeaponComponentShootingProjectile::IsClientOwnProjectile(const AQProjectile* projectile) const
{
    const UWorld* world = GetWorld();
    // On a client, an actor that came from the server has no authority, so one with authority was
    // spawned locally. On a server the net mode test makes the answer false for every projectile.
    return projectile && world && world->IsNetMode(NM_Client) && projectile->HasAuthority();
}

// ---------------------------------------------------------------------------------------------
// overrides

void UQWeaponComponentShootingProjectile::SetDamageOverride(float damageOverride)
{
    m_damageOverride = damageOverride;
    // Kept apart from the value so that 0 can be a real override and not mean that none is set.
    m_hasDamageOverride = true;
}

void UQWeaponComponentShootingProjectile::ClearDamageOverride()
{
    // The value must go back to 0 along with the flag, because ApplyShotValues and the weapon card
    // start from it even when the flag is off.
    m_damageOverride = 0.0f;
    m_hasDamageOverride = false;
}

void UQWeaponComponentShootingProjectile::SetProjectileSpeedOverride(float speedOverride)
{
    m_speedOverride = speedOverride;
    m_hasSpeedOverride = true;
}

void UQWeaponComponentShootingProjectile::ClearProjectileSpeedOverride()
{
    m_speedOverride = 0.0f;
    m_hasSpeedOverride = false;
}

void UQWeaponComponentShootingProjectile::SetProjectileMaxSpeedOverride(float maxSpeedOverride)
{
    m_maxSpeedOverride = maxSpeedOverride;
    m_hasMaxSpeedOverride = true;
}

void UQWeaponComponentShootingProjectile::ClearProjectileMaxSpeedOverride()
{
    m_maxSpeedOverride = 0.0f;
    m_hasMaxSpeedOverride = false;
}

void UQWeaponComponentShootingProjectile::SetProjectileGravityScaleOverride(float gravityScaleOverride)
{
    m_gravityScaleOverride = gravityScaleOverride;
    // A gravity scale of 0, a flight without drop, can be had only through this override, as an
    // attribute has to be above zero to count.
    m_hasGravityScaleOverride = true;
}

void UQWeaponComponentShootingProjectile::ClearProjectileGravityScaleOverride()
{
    m_gravityScaleOverride = 0.0f;
    m_hasGravityScaleOverride = false;
}

void UQWeaponComponentShootingProjectile::SetProjectileOverride(UClass* projectileOverride)
{
    // Null and a class that is no projectile count as the same here, since both leave the weapon
    // without a projectile.
    const auto asProjectile = [](UClass* cls) { return cls && cls->IsChildOf(AQProjectile::StaticClass()) ? cls : nullptr; };
    // The flag belongs to the test: a first override with null equals the empty field but still
    // has to take effect. Repeating the current override keeps the waiting projectile instead of
    // spawning it anew.
    if (asProjectile(m_projectileOverride) == asProjectile(projectileOverride) && m_hasProjectileOverride) return;
    m_projectileOverride = projectileOverride;
    m_hasProjectileOverride = true;
    // also when none is ready (an override without projectile class left none): the next shot has one
    if (HasOwnerAuthority()) SpawnCachedProjectile();
}

void UQWeaponComponentShootingProjectile::ClearProjectileOverride()
{
    m_projectileOverride = nullptr;
    m_hasProjectileOverride = false;
    // Replaces the waiting projectile, which may be of the override's class, so that the next shot
    // uses the configured one. Clients receive the new one by replication.
    if (HasOwnerAuthority()) SpawnCachedProjectile();
}

// ---------------------------------------------------------------------------------------------
// card

void UQWeaponComponentShootingProjectile::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                             const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    using namespace QGameplayNames;
    Super::GetWeaponCardStats(r_stats, attributeComponent, weaponItem, contextObject);
    // The const_cast is needed because GetCurrentProjectile may load the class and store it in
    // m_projectile, so asking for the card can block on a load.
    if (UClass* cls = const_cast<UQWeaponComponentShootingProjectile*>(this)->GetCurrentProjectile())
    {
        // The class's default object supplies the projectile's stats, so nothing has to be spawned
        // to show a card.
        if (const AQProjectile* defaults = Cast<AQProjectile>(cls->GetDefaultObject()))
            defaults->GetWeaponCardStats(r_stats, attributeComponent, weaponItem, contextObject);
    }
    if (!attributeComponent) return;

    float damage = m_damageOverride;
    // Asks the attribute component handed in, not the weapon's own as ApplyShotValues does, but
    // decides by the same rule whether the override counts.
    const bool answered = attributeComponent->AdjustValueByAttributeQuery(ShootingWeaponProjectileDamageOverride, nullptr, damage);
    if (m_hasDamageOverride || (answered && damage > 0.0f))
    {
        const UWorld* world = contextObject ? contextObject->GetWorld() : nullptr;
        const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
        int32 level = 0;
        // Scaling needs a game state, a weapon item and its level; if one is missing the damage is
        // shown unscaled. A negative level is raised to 0, as the cast to unsigned would turn it
        // into a huge one.
        if (gameState && weaponItem && weaponItem->GetItemLevel(level)) damage = gameState->ScaleByLevel(damage, static_cast<uint32>(FMath::Max(level, 0)), false);
        r_stats.Add(FName("DamageStat"), FText::FromString(FString::Printf("%d", ProjectileRoundHalfUp(damage))));
    }
    float chance = 0.0f;
    // The chance is a fraction shown as a whole percentage: 0.125 becomes 12.5 and is shown as
    // 13%.
    if (attributeComponent->QueryAttributeForValue(ShootingWeaponProjectileCritDamageChanceOverride, nullptr, chance) && chance > 0.0f)
        r_stats.Add(FName("CritChanceStat"), FText::FromString(FString::Printf("%d%%", ProjectileRoundHalfUp(chance * 100.0f))));
}
