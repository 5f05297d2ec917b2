/*
 * Flies a projectile from its hidden waiting state through launch, flight and impact to the pickup
 * it may leave behind. Init or InitTargeted starts the flight on the server, and the replicated
 * launch parameters start a matching one on clients, since movement itself is not replicated.
 * NotifyHit picks a reaction and ReactToHit routes it: the machine with gameplay authority over
 * the shooter reports the impact, and ApplyImpactOnServer deals the damage. A client's report
 * first has to agree with the flight path the server recorded in Tick. The setters for speed and
 * pass-through count belong before the launch, which reads them.
 */
#include "Weapons/QProjectile.h"

#include "AI/World/QAIWorld.h"
#include "Components/MeshComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/QDecoDamageEventComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Physics/BodyInstance.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentShootingProjectile.h"
#include "Weapons/QPointDamageEvent.h"
#include "Weapons/QServerHit.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQProjectile, "/Script/RKGame", CLASS_Config)
IMPLEMENT_STRUCT(FQInitialProjectileInitParams, "/Script/RKGame")
IMPLEMENT_ENUM(EQProjectileType, "/Script/RKGame", QPT_Arrow, QPT_Weapon, QPT_Grenade)

namespace
{
// The largest uint16 serves as "no component", so a real index has to stay below it.
constexpr uint16 ProjectileNoComponentIndex = 65535;
// Steps of the look ahead along the flight the server has not flown yet (seconds).
constexpr float ProjectilePathLookAheadStep = 0.05f;
// A move shorter than this adds no point to the recorded flight.
constexpr float ProjectilePathMinPointSpacing = 10.0f;

bool ProjectileHitIsFinite(const FHitResult& hit)
{
    // Distances are later computed from these vectors, and a NaN would spread through them, so a
    // hit with one bad component is refused as a whole.
    const FVector vectors[] = {hit.Location, hit.ImpactPoint, hit.Normal, hit.ImpactNormal, hit.TraceStart, hit.TraceEnd};
    for (const FVector& v : vectors)
        if (v.ContainsNaN()) return false;
    return FMath::IsFinite(hit.Time) && FMath::IsFinite(hit.Distance) && FMath::IsFinite(hit.PenetrationDepth);
}

// The surface reaction the server itself sees on a component: its body's material, or the one
// material of its complex collision; a reported material counts when the component has it.
EQWeaponPhysicalReactionType ProjectileServerSurfaceReaction(const UPrimitiveComponent* component, const UPhysicalMaterial* reported)
{
    // Without a component, or with a material that is not a UQPhysicalMaterial, the answer is
    // QPRT_Attach, the same default NotifyHit uses.
    if (!component) return QPRT_Attach;
    const UPhysicalMaterial* material = nullptr;
    if (const FBodyInstance* body = component->GetBodyInstance()) material = body->PhysMaterialOverride;
    if (!material)
    {
        const TArray<UPhysicalMaterial*> complex = component->GetComplexCollisionMaterials();
        // With one material there is no doubt which was struck. With several, the reported one
        // merely selects among those the component really has; a material from elsewhere is
        // ignored.
        if (complex.Num() == 1) material = complex[0];
        else if (reported && complex.Contains(const_cast<UPhysicalMaterial*>(reported))) material = reported;
    }
    const UQPhysicalMaterial* qMaterial = Cast<UQPhysicalMaterial>(material);
    return qMaterial ? qMaterial->m_defaultReactionType : QPRT_Attach;
}

// Approximates the gap by projecting back and forth. For a segment from (0,0,0) to (100,0,0) and a
// box from (40,20,-5) to (60,40,5), the box centre projects to (50,0,0), the nearest box point is
// (50,20,0), and the result is 20. Both end points lie on their shapes, so the result is never
// smaller than the true gap, apart from rounding.
float ProjectileSegmentToBoxDistance(const FVector& a, const FVector& b, const FBox& box)
{
    // two rounds of "closest point on the segment, then on the box" find the gap closely enough
    FVector onSegment = FMath::ClosestPointOnSegment(box.GetCenter(), a, b);
    for (int32 round = 0; round < 2; ++round)
    {
        const FVector onBox(FMath::Clamp(onSegment.X, box.Min.X, box.Max.X), FMath::Clamp(onSegment.Y, box.Min.Y, box.Max.Y),
                            FMath::Clamp(onSegment.Z, box.Min.Z, box.Max.Z));
        // The second round starts from this corrected point, which matters for long boxes whose
        // centre lies far from where the segment passes.
        onSegment = FMath::ClosestPointOnSegment(onBox, a, b);
        if (round == 1) return FVector::Dist(onSegment, onBox);
    }
    return 0.0f;
}
}

void FQInitialProjectileInitParams::DeclareReflection(FClassBuilder& c)
{
    using T = FQInitialProjectileInitParams;
    c.Property("m_initTarget", &T::m_initTarget);
    c.Property("m_maxTargetDist", &T::m_maxTargetDist);
    c.Property("m_isQuickThrow", &T::m_isQuickThrow);
    c.Property("m_initDirection", &T::m_initDirection);
}

AQProjectile::AQProjectile(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
    bReplicates = true;
    // Each machine simulates the flight itself from the launch parameters, so positions are not
    // sent.
    SetReplicateMovement(false);
    bAlwaysRelevant = false;
    bNetUseOwnerRelevancy = true;
    m_gameplayAttributeComponent = CreateDefaultSubobject<UQGameplayAttributeComponent>("ProjectileAttributes");
    m_projectileMovement = CreateDefaultSubobject<UProjectileMovementComponent>("QProjectileMovementComponent");
    m_projectileMovement->InitialSpeed = 6000.0f;
    m_projectileMovement->ProjectileGravityScale = 0.5f;
    // the root becomes the updated component at launch
    m_projectileMovement->bAutoRegisterUpdatedComponent = false;
}

void AQProjectile::DeclareReflection(FClassBuilder& c)
{
    using T = AQProjectile;
    // The properties flagged CPF_Config below (destroy timeout, path tolerance, hit latency) take
    // their values from the Engine configuration, which is why the code that uses them guards
    // against odd numbers.
    c.Config("Engine");
    c.Property("m_reactionTimeAfterThrow", &T::m_reactionTimeAfterThrow, CPF_Edit);
    c.Property("m_minPickupPenetration", &T::m_minPickupPenetration, CPF_Edit);
    c.Property("m_maxPickupPenetration", &T::m_maxPickupPenetration, CPF_Edit);
    c.Property("m_destroyOnImpact", &T::m_destroyOnImpact, CPF_Edit);
    c.Property("m_generateAINoise", &T::m_generateAINoise, CPF_Edit);
    c.Property("m_aiNoiseRange", &T::m_aiNoiseRange, CPF_Edit);
    c.Property("m_projectileMesh", &T::m_projectileMesh, CPF_Transient);
    // The notify is named by a string that has to match the function registered further down;
    // rename both together. The same holds for m_initalInitParams.
    c.Property("m_owningWeapon", &T::m_owningWeapon).RepNotify("OnRep_OwningWeapon");
    c.Property("m_destroyTimeout", &T::m_destroyTimeout, CPF_Config);
    c.Property("m_target", &T::m_target, CPF_Transient);
    c.Property("m_gravityScaleNoTarget", &T::m_gravityScaleNoTarget, CPF_Edit);
    c.Property("m_pickupToSpawnClass", &T::m_pickupToSpawnClass, CPF_Edit);
    c.Property("m_initialMeshRotationOffset", &T::m_initialMeshRotationOffset, CPF_Edit);
    c.Property("m_meshRotationOffset", &T::m_meshRotationOffset, CPF_Edit);
    c.Property("m_projectileType", &T::m_projectileType, CPF_Edit);
    c.Property("m_damageComponent", &T::m_damageComponent);
    c.Property("m_gameplayAttributeComponent", &T::m_gameplayAttributeComponent);
    c.Property("m_initalInitParams", &T::m_initalInitParams).RepNotify("OnRep_InitialInitParams");
    c.Property("m_hitPathTolerance", &T::m_hitPathTolerance, CPF_Config);
    c.Property("m_hitLatencySeconds", &T::m_hitLatencySeconds, CPF_Config);
    c.Property("m_projectileMovement", &T::m_projectileMovement);
    c.Function("Init", &T::Init, FUNC_BlueprintCallable);
    c.Function("InitTargeted", &T::InitTargeted, FUNC_BlueprintCallable);
    c.Function("LaunchTowards", &T::LaunchTowards, FUNC_BlueprintCallable);
    c.Function("SetTarget", &T::SetTarget, FUNC_BlueprintCallable);
    c.Function("IsPreviewProjectile", &T::IsPreviewProjectile, FUNC_BlueprintCallable);
    c.Function("SetDamageComponent", &T::SetDamageComponent, FUNC_BlueprintCallable);
    c.Function("SpawnPickup", &T::SpawnPickup, FUNC_BlueprintCallable);
    c.Function("ActivateProjectileComponents", &T::ActivateProjectileComponents, FUNC_BlueprintCallable);
    c.Function("DeactivateProjectileComponents", &T::DeactivateProjectileComponents, FUNC_BlueprintCallable);
    c.Function("OnReactionTimeElapsed", &T::OnReactionTimeElapsed, FUNC_BlueprintCallable);
    c.Function("OnRep_InitialInitParams", &T::OnRep_InitialInitParams, FUNC_BlueprintCallable);
    c.Function("OnRep_OwningWeapon", &T::OnRep_OwningWeapon, FUNC_BlueprintCallable);
    c.ScriptEvent("ReceiveProjectileImpacted");
    c.ScriptEvent("OnPickupSpawned");
    c.ScriptEvent("OnProjectileThrown");
}

// ---------------------------------------------------------------------------------------------
// waiting state and launch

void AQProjectile::PostInitializeComponents()
{
    // Puts the projectile into its waiting state: hidden, without collision or tick, and with
    // nothing for the movement component to move. It stays so until Init undoes these steps, which
    // for a preview projectile it does only in part.
    Super::PostInitializeComponents();
    SetActorHiddenInGame(true);
    // With no updated component the movement has nothing to carry, so a projectile that waits on a
    // weapon does not fly off.
    ClearMovementUpdatedComponent();
    SetActorEnableCollision(false);
    SetActorTickEnabled(false);
    DeactivateProjectileComponents();
}

void AQProjectile::ActivateProjectileComponents()
{
    // The argument false means no reset: a component that is already active is left as it is.
    for (UActorComponent* component : GetComponents())
        if (component) component->Activate(false);
}

void AQProjectile::DeactivateProjectileComponents()
{
    for (UActorComponent* component : GetComponents())
        if (component) component->Deactivate();
}

void AQProjectile::ClearMovementUpdatedComponent()
{
    if (m_projectileMovement) m_projectileMovement->SetUpdatedComponent(nullptr);
}

void AQProjectile::Init(FRotator direction, bool isQuickThrow, bool replicate)
{
    // The launch cannot work without the movement component or a primitive root, so both are
    // checked hard here instead of being skipped quietly.
    check(m_projectileMovement);
    UPrimitiveComponent* root = CastChecked<UPrimitiveComponent>(GetRootComponent());
    if (!m_projectileMovement->UpdatedComponent) m_projectileMovement->SetUpdatedComponent(root);
    // Makes sweeps return the physical material. NotifyHit reads its reaction from it, and without
    // it every surface would fall back to QPRT_Attach.
    root->bReturnMaterialOnMove = true;

    if (APawn* instigator = GetInstigator())
    {
        // the instigator's game pawn is the instigator itself for our pawns
        root->IgnoreActorWhenMoving(instigator, true);
    }

    // The mesh offset turns the actor and not the flight: with a direction pitch of 10 and an
    // offset of 5 the actor points at 15, while the velocity below still follows 10.
    SetActorRotation(FRotator(direction.Pitch + m_initialMeshRotationOffset.Pitch, direction.Yaw + m_initialMeshRotationOffset.Yaw,
                              direction.Roll + m_initialMeshRotationOffset.Roll));
    SetLaunchVelocity(direction.Vector().GetSafeNormal() * m_projectileMovement->InitialSpeed);

    // A positive reaction time turns the projectile into a timed one: NotifyHit then leaves the
    // reaction to this timer, and touching something does not end the flight.
    if (m_reactionTimeAfterThrow > 0.0f)
    {
        UWorld* world = GetWorld();
        check(world);
        world->GetTimerManager().SetTimer(m_reactionTimerHandle, this, &AQProjectile::OnReactionTimeElapsed, m_reactionTimeAfterThrow, false);
    }

    // A preview projectile gets its rotation and velocity but stays hidden, without collision and
    // without tick.
    if (!m_isPreviewProjectile)
    {
        SetActorHiddenInGame(false);
        SetActorEnableCollision(true);
        SetActorTickEnabled(true);
        ActivateProjectileComponents();
    }

    if (HasAuthority())
    {
        // InitTargeted passes false here and stores the target itself. Marking the parameters
        // valid is what lets PreReplication send them.
        if (replicate)
        {
            m_initalInitParams.m_initDirection = direction;
            m_initalInitParams.m_isQuickThrow = isQuickThrow;
            m_initalInitParams.m_isValid = true;
        }
        // the server's own view of the flight, against which a shooter's impacts are checked
        m_launchedOnServer = true;
        // Everything the impact checks rely on starts afresh with each launch. The path begins
        // with the launch point, which CheckClientImpact later uses as the start of its trace.
        m_spentOnServer = false;
        m_serverFlightPath.Reset();
        m_serverFlightPath.Add(GetActorLocation());
        m_serverHitActors.Reset();
        // The server keeps its own count for reported hits, because NotifyHit on the server's copy
        // of the flight uses up m_pawnPassThroughCount independently. A pass-through count set
        // after the launch would not reach this one.
        m_serverReportPassesLeft = m_pawnPassThroughCount;
    }
}

// Launches at a point instead of along a direction. With a positive maxTargetDist the flight is
// straight, without gravity, until Tick finds that distance covered; with 0 or less the gravity
// scale stays as set.
void AQProjectile::InitTargeted(FVector target, float maxTargetDist, bool isQuickThrow, bool replicate)
{
    const FVector start = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    const FVector toTarget = target - start;
    // A target practically on top of the projectile has no direction, so the zero rotation stands
    // in for it.
    const FRotator direction = toTarget.Size() < 1.0e-4f ? FRotator::ZeroRotator : toTarget.GetSafeNormal().Rotation();
    m_startLocation = start;
    if (maxTargetDist > 0.0f && m_projectileMovement) m_projectileMovement->ProjectileGravityScale = 0.0f;

    // Replication is left off for this call so that the parameters below describe a target.
    // OnRep_InitialInitParams looks at the target first and chooses the matching launch.
    Init(direction, isQuickThrow, false);

    m_target = target;
    m_maxTargetDistance = maxTargetDist;
    if (m_projectileMovement)
    {
        const FVector from = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
        // Replaces the velocity from Init, aiming from where the root is now. GetSafeNormal gives
        // zero when the target is that very point, and the projectile then has no launch speed.
        SetLaunchVelocity((target - from).GetSafeNormal() * m_projectileMovement->InitialSpeed);
    }
    // Puts the actor back on the point from which the direction and the straight distance are
    // measured.
    SetActorLocation(start);

    if (HasAuthority() && replicate)
    {
        m_initalInitParams.m_initTarget = target;
        m_initalInitParams.m_maxTargetDist = maxTargetDist;
        m_initalInitParams.m_isQuickThrow = isQuickThrow;
        m_initalInitParams.m_isValid = true;
    }
}

void AQProjectile::LaunchTowards(FVector target, float distance, bool isQuickThrow, bool replicate)
{
    InitTargeted(target, distance, isQuickThrow, replicate);
}

void AQProjectile::SetTarget(FVector target, float distance)
{
    // Redirects a projectile at full InitialSpeed, whatever its speed was before. The gravity
    // scale is left alone until Tick sees the new distance covered, and nothing here is written to
    // the replicated launch parameters.
    m_target = target;
    m_maxTargetDistance = distance;
    if (!m_projectileMovement) return;
    const FVector from = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    // the straight part counts from here, as after a launch
    m_startLocation = from;
    const FVector direction = (target - from).GetSafeNormal().Rotation().Vector();
    SetLaunchVelocity(direction * m_projectileMovement->InitialSpeed);
}

void AQProjectile::SetLaunchVelocity(const FVector& velocity)
{
    m_projectileMovement->Velocity = velocity;
    // the root reports it too, so whoever reads the velocity through the actor sees the flight at once
    m_projectileMovement->UpdateComponentVelocity();
}

void AQProjectile::OnRep_InitialInitParams()
{
    // The client's side of the launch. A target that is not nearly zero selects the targeted form;
    // otherwise the direction is used. Both calls pass false for replicate, since the parameters
    // have just arrived from the server.
    const FQInitialProjectileInitParams& params = m_initalInitParams;
    if (!params.m_initTarget.IsNearlyZero(1.0e-4f))
    {
        InitTargeted(params.m_initTarget, params.m_maxTargetDist, params.m_isQuickThrow, false);
        return;
    }
    const FRotator direction = params.m_initDirection.GetNormalized();
    if (!direction.IsNearlyZero(1.0e-4f)) Init(params.m_initDirection, params.m_isQuickThrow, false);
}

void AQProjectile::OnRep_OwningWeapon()
{
    if (!m_owningWeapon) return;
    if (UQWeaponComponentShootingProjectile* shooting = m_owningWeapon->FindComponentByClass<UQWeaponComponentShootingProjectile>())
    {
        // The shooting component takes the projectile only while it is waiting for one from the
        // server.
        if (shooting->WantsReplicatedProjectile()) shooting->SetCachedProjectile(this);
        return;
    }
    // the throwing component takes its projectiles itself
}

// ---------------------------------------------------------------------------------------------
// per-shot settings

void AQProjectile::SetDamage(float damage)
{
    if (m_damageComponent) m_damageComponent->m_damage = damage;
}

void AQProjectile::SetDamageSetting1(float criticalHitChance)
{
    if (m_damageComponent) m_damageComponent->m_criticalHitChance = criticalHitChance;
}

void AQProjectile::SetDamageSetting2(float criticalHitMultiplier)
{
    if (m_damageComponent) m_damageComponent->m_criticalHitMultiplier = criticalHitMultiplier;
}

void AQProjectile::SetInitialSpeed(float speed)
{
    // Takes effect at the next launch or SetTarget, which multiply their direction by it; a
    // velocity already set does not change.
    if (m_projectileMovement) m_projectileMovement->InitialSpeed = speed;
}

void AQProjectile::SetMaxSpeed(float speed)
{
    if (m_projectileMovement) m_projectileMovement->MaxSpeed = speed;
}

void AQProjectile::SetGravityScale(float scale)
{
    // For a targeted launch with a positive distance this value does not last: InitTargeted sets
    // the scale to 0, and Tick later sets it to m_gravityScaleNoTarget.
    if (m_projectileMovement) m_projectileMovement->ProjectileGravityScale = scale;
}

// ---------------------------------------------------------------------------------------------
// flight

void AQProjectile::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    // The mesh spins until a hit with an actor has been stored; after that it keeps the angle it
    // had on impact. Scaling by the frame time keeps the spin independent of the frame rate.
    if (m_projectileMesh && !m_lastHit.GetActor())
        m_projectileMesh->AddLocalRotation(FRotator(m_spinRate.Pitch * deltaSeconds, m_spinRate.Yaw * deltaSeconds, m_spinRate.Roll * deltaSeconds));
    // Ends the straight part of a targeted flight. With a distance of 3000, the first tick more
    // than 3000 from m_startLocation switches gravity on. Setting the distance to -1 makes this
    // happen once per target.
    if (m_maxTargetDistance > 0.0f && GetRootComponent() &&
        FVector::DistSquared(m_startLocation, GetRootComponent()->GetComponentLocation()) > FMath::Square(m_maxTargetDistance))
    {
        m_maxTargetDistance = -1.0f;
        if (m_projectileMovement) m_projectileMovement->ProjectileGravityScale = m_gravityScaleNoTarget;
    }
    // Recorded on the server alone, since its path is the one that reports are measured against.
    if (HasAuthority() && m_launchedOnServer) RecordFlightPoint();
}

FVector AQProjectile::GetVelocity() const
{
    if (const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent()))
    {
        // A root under physics is moved by its body, so the movement component's velocity would
        // not describe it.
        if (root->IsSimulatingPhysics()) return root->GetPhysicsLinearVelocity();
    }
    return m_projectileMovement ? m_projectileMovement->Velocity : FVector::ZeroVector;
}

void AQProjectile::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                             FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
    APawn* instigator = GetInstigator();
    // Touching the shooter is no impact. The return comes before m_lastHit is stored, so the spin
    // goes on and a timed projectile does not remember the shooter as its last touch.
    if (instigator && other == instigator)
    {
        if (m_projectileMovement) m_projectileMovement->m_skipCurrentHit = true;
        return;
    }
    // Stored before the checks below, because OnReactionTimeElapsed needs the last touch of a
    // timed projectile, whose hits go no further than the noise.
    m_lastHit = hit;
    // Collision is switched off once an impact has ended the flight, so hits that still arrive are
    // dropped here and cannot react twice.
    if (!GetActorEnableCollision()) return;

    if (m_generateAINoise && HasAuthority())
    {
        if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
            aiWorld->MakeEnvironmentalNoise(GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector, m_aiNoiseRange,
                                            GetFName());
    }
    // The timer started in Init delivers the one reaction of such a projectile.
    if (m_reactionTimeAfterThrow > 0.0f) return;

    const UQPhysicalMaterial* material = Cast<UQPhysicalMaterial>(hit.PhysMaterial.Get());
    EQWeaponPhysicalReactionType reaction = material ? material->m_defaultReactionType : QPRT_Attach;
    // Pawns are pierced while the count lasts, whatever their material says. With a count of 2,
    // the first two pawns are passed through and the third gets the reaction of its surface.
    if (Cast<AQPawn>(other) && m_pawnPassThroughCount > 0)
    {
        reaction = QPRT_PassThrough;
        --m_pawnPassThroughCount;
    }
    if (reaction == QPRT_PassThrough)
    {
        if (m_projectileMovement)
        {
            m_projectileMovement->m_skipCurrentHit = true;
            // Without this the next sweep would hit the same actor again from the inside. The
            // server also refuses a second report of one actor by the same projectile.
            if (UPrimitiveComponent* updated = Cast<UPrimitiveComponent>(m_projectileMovement->UpdatedComponent))
                updated->IgnoreActorWhenMoving(other, true);
        }
        // A preview projectile follows the same path but causes no effects.
        if (!m_isPreviewProjectile) ReactToHit(hit, normalImpulse, QPRT_PassThrough);
        return;
    }
    if (!m_isPreviewProjectile) ReactToHit(hit, normalImpulse, reaction);
}

void AQProjectile::OnReactionTimeElapsed()
{
    const FVector location = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    // The reaction happens where the projectile is now, while the other values, including a
    // possible actor, remain those of its last touch. If it touched nothing, there is no actor to
    // damage.
    m_lastHit.Location = location;
    ReactToHit(m_lastHit, FVector::ZeroVector, QPRT_StopMovement);
}

// ---------------------------------------------------------------------------------------------
// impact

void AQProjectile::SetupRootCollision(UPrimitiveComponent& root)
{
    root.SetCollisionObjectType(ECC_GameTraceChannel7);
    // A sweep blocks only when both sides block each other, and the map's geometry is all world-static
    // here: a root that ignored world-static would fly through every wall and floor.
    root.SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
    root.SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    root.SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Block);
}

bool AQProjectile::HasGameplayAuthority() const
{
    // The pawn that fired decides, so a client can hold gameplay authority over its own shot
    // without having network authority over the projectile. ReactToHit depends on this difference.
    if (const AQPawn* pawn = Cast<AQPawn>(GetInstigator())) return pawn->HasGameplayAuthority();
    return HasAuthority();
}

UClass* AQProjectile::GetProjectileDamageType() const
{
    UClass* type = m_damageComponent ? m_damageComponent->m_damageType.Get() : nullptr;
    // Anything that is not a UQDamageType falls back to the base class, so callers always get a
    // usable type.
    return type && type->IsChildOf(UQDamageType::StaticClass()) ? type : UQDamageType::StaticClass();
}

void AQProjectile::ReactToHit(const FHitResult& hit, const FVector& normalImpulse, EQWeaponPhysicalReactionType reactionType)
{
    // Splits an impact by machine. With gameplay authority, the server applies it directly and a
    // client reports it; a server without that authority does nothing and waits for the shooter's
    // report. Clients then show the impact from their own flight, whether or not they reported it.
    const UWorld* world = GetWorld();
    const bool isNetClient = world && world->IsNetMode(NM_Client);
    if (HasGameplayAuthority())
    {
        AActor* hitActor = hit.GetActor();
        const bool hitActorAlive = hitActor && !hitActor->IsPendingKillPending();
        uint16 componentIndex = ProjectileNoComponentIndex;
        FVector hitActorLocation = FVector::ZeroVector;
        FRotator hitActorRotation = FRotator::ZeroRotator;
        if (hitActorAlive)
        {
            const int32 index = hitActor->GetComponents().Find(static_cast<UActorComponent*>(hit.GetComponent()));
            // An index that does not fit below the reserved value, or a component that is not in
            // the list, is sent as "no component".
            if (index != INDEX_NONE && index < ProjectileNoComponentIndex) componentIndex = static_cast<uint16>(index);
            if (const USceneComponent* root = hitActor->GetRootComponent())
            {
                hitActorLocation = root->GetComponentLocation();
                hitActorRotation = root->GetComponentRotation();
            }
        }
        FHitResult sent = hit;
        // an actor that exists only on this client means nothing to the server
        if (!HasAuthority() && hitActorAlive && hitActor->HasAuthority()) sent.Actor = nullptr;

        // Taken from the hit to be sent, so an actor cleared just above gets no stability damage
        // either.
        AQPawn* hitPawn = Cast<AQPawn>(sent.GetActor());
        if (hitPawn && m_damageComponent)
        {
            APawn* instigator = GetInstigator();
            const float stability = m_damageComponent->CalculateStabilityDamage(-1.0f, 1.0f, instigator, hitPawn);
            // Stability damage is dealt here, on the machine with gameplay authority. Ordinary
            // damage is dealt in ApplyImpactOnServer.
            if (stability > 0.0f)
                hitPawn->TakeStabilityDamage(stability, instigator ? instigator->GetController() : nullptr, this, hit.Location, normalImpulse, hit.BoneName,
                                             TSubclassOf<UDamageType>(GetProjectileDamageType()), true);
        }

        const USceneComponent* root = GetRootComponent();
        const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        const FRotator rotation = root ? root->GetComponentRotation() : FRotator::ZeroRotator;
        if (HasAuthority()) ApplyImpactOnServer(sent, normalImpulse, reactionType);
        // a projectile this client spawned for itself has no server copy to tell
        else if (GetIsReplicated() && !HasAuthority())
            ServerReactToHit(componentIndex, hitActorLocation, hitActorRotation, location, rotation, normalImpulse, sent, reactionType);

        if (hitActorAlive)
        {
            if (UQDecoDamageEventComponent* deco = hitActor->FindComponentByClass<UQDecoDamageEventComponent>())
                deco->FireDecoWeaponHitEvent(m_owningWeapon, TSubclassOf<UDamageType>(GetProjectileDamageType()), hit);
        }
        // On the server ApplyImpactOnServer has already raised the impact events; going on would
        // raise them twice.
        if (!isNetClient) return;
    }
    if (!isNetClient) return;

    ReceiveProjectileImpacted(hit, CanSpawnPickup(), reactionType);
    OnProjectileImpacted.Broadcast(hit);
    if (reactionType != QPRT_PassThrough)
    {
        SetActorHiddenInGame(true);
        // Has to come before StopFlight, which lets a bouncing projectile fly on as long as its
        // collision is enabled.
        SetActorEnableCollision(false);
        StopFlight(hit);
    }
}

bool AQProjectile::ServerReactToHit_Validate(uint16 componentIndex, FVector_NetQuantize hitActorLocation, FQRotator_NetQuantize hitActorRotation,
                                             FVector_NetQuantize projectileLocation, FQRotator_NetQuantize projectileRotation,
                                             FVector_NetQuantize normalForce, FHitResult Hit, EQWeaponPhysicalReactionType reactionType)
{
    // Reports are judged in the implementation instead, where a refusal can be logged with its
    // reason.
    return true;
}

void AQProjectile::ServerReactToHit_Implementation(uint16 componentIndex, FVector_NetQuantize hitActorLocation, FQRotator_NetQuantize hitActorRotation,
                                                   FVector_NetQuantize projectileLocation, FQRotator_NetQuantize projectileRotation,
                                                   FVector_NetQuantize normalForce, FHitResult Hit, EQWeaponPhysicalReactionType reactionType)
{
    static const char* const Call = "ServerReactToHit";
    // the server's own impacts (an AI's bolt, a listen server's player) need no checks
    if (HasGameplayAuthority())
    {
        ApplyImpactOnServer(Hit, normalForce, reactionType);
        return;
    }
    // the shooter's positions of the hit actor and of the projectile, and the component, bone and
    // normal it names, move nothing here
    FString reason;
    FHitResult serverHit;
    // The force is not part of the hit, so CheckClientImpact does not see it and it is tested
    // first. The outcome of both tests is read from the reason text: an empty one means accepted.
    if (normalForce.ContainsNaN()) reason = "a normal force that is not finite";
    else if (!CheckClientImpact(Hit, reactionType, serverHit, reason))
    {
    }
    if (!reason.IsEmpty())
    {
        UE::Net::RefuseRemoteCall(this, Call, FString::Printf("AQProjectile::ServerReactToHit: %s", *reason), &LogQWeapon);
        return;
    }
    // Uses the rebuilt hit and the reaction the server worked out, not the ones the client sent.
    ApplyImpactOnServer(serverHit, normalForce, m_lastCheckedReaction);
}

bool AQProjectile::CheckClientImpact(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType, FHitResult& r_serverHit, FString& r_reason)
{
    // Compares a client's report with the server's own record of the shot. Every refusal has to
    // fill r_reason, because the caller tests that text and not the return value. r_serverHit and
    // m_lastCheckedReaction are written only once all tests have passed.
    const AQPawn* shooter = Cast<AQPawn>(GetInstigator());
    if (!shooter || !shooter->GetController())
    {
        r_reason = FString::Printf("projectile %s has no shooter", *GetName());
        return false;
    }
    // The value comes from the network and may lie outside the enum; QPRT_StopMovement is the
    // highest one accepted.
    if (static_cast<uint8>(reactionType) > QPRT_StopMovement)
    {
        r_reason = FString::Printf("reaction %d out of range", static_cast<int32>(reactionType));
        return false;
    }
    if (!ProjectileHitIsFinite(hit))
    {
        r_reason = "a hit that is not finite";
        return false;
    }
    if (!m_launchedOnServer)
    {
        r_reason = FString::Printf("projectile %s was never launched", *GetName());
        return false;
    }
    // Set by the first impact that is not a pass-through, so one launch can pierce several actors
    // but stop only once.
    if (m_spentOnServer)
    {
        r_reason = FString::Printf("projectile %s has already stopped", *GetName());
        return false;
    }
    AActor* hitActor = hit.GetActor();
    if (hitActor == GetInstigator())
    {
        r_reason = "the shooter hit himself";
        return false;
    }
    const float tolerance = GetHitPathTolerance();
    // A hit without an actor is allowed. It skips the tests on the actor, and the point alone has
    // to lie near the flight.
    if (hitActor)
    {
        for (const TWeakObjectPtr<AActor>& seen : m_serverHitActors)
        {
            if (seen.Get() == hitActor)
            {
                r_reason = FString::Printf("%s hit twice by one projectile", *hitActor->GetName());
                return false;
            }
        }
        const FBox box = hitActor->GetComponentsBoundingBox(false);
        // An actor without a valid bounding box is measured as a single point at its location.
        const float fromPath = box.IsValid ? DistanceFromFlightPath(box) : DistanceFromFlightPath(FBox(hitActor->GetActorLocation(), hitActor->GetActorLocation()));
        // Written as a negated "<=" so that a NaN distance is refused too; a plain ">" would let
        // it through. With a tolerance of 200, an actor 250 from the path is refused.
        if (!(fromPath <= tolerance))
        {
            r_reason = FString::Printf("%s lies %.0f from the projectile's flight, farther than %.0f", *hitActor->GetName(), fromPath, tolerance);
            return false;
        }
        if (box.IsValid)
        {
            // Ties the point to the actor: each could lie near the path on its own and still be
            // far from the other.
            const float fromActor = FMath::Sqrt(box.ComputeSquaredDistanceToPoint(hit.Location));
            if (!(fromActor <= tolerance))
            {
                r_reason = FString::Printf("a hit point %.0f from %s, farther than %.0f", fromActor, *hitActor->GetName(), tolerance);
                return false;
            }
        }
    }
    // A box whose corners coincide is a point, so the same distance function serves for the hit
    // location.
    const float pointFromPath = DistanceFromFlightPath(FBox(hit.Location, hit.Location));
    if (!(pointFromPath <= tolerance))
    {
        r_reason = FString::Printf("a hit point %.0f from the projectile's flight, farther than %.0f", pointFromPath, tolerance);
        return false;
    }

    // the server's own trace along its flight toward the point (from its start: a thrown arc may
    // miss, and then the nearest bone decides)
    FCollisionQueryParams ignored(NAME_None, true, this);
    // The trace starts beside the shooter and must not end on him or on the projectile itself.
    ignored.AddIgnoredActor(shooter);
    const FVector from = m_serverFlightPath.Num() > 0 ? m_serverFlightPath[0] : shooter->GetActorLocation();
    r_serverHit = QMakeServerHit(GetWorld(), hit, FVector(hit.Location), from, tolerance, ignored);

    // the reaction as the server sees it: pawns the shot may still pierce, else the surface
    EQWeaponPhysicalReactionType reaction = QPRT_Attach;
    // Follows the order of NotifyHit: timed projectile, then pawns within the count, then surface.
    // With one pass left, the first pawn is pierced and the next gets its surface's reaction. A
    // differing report is only logged, and the server's choice stands.
    if (m_reactionTimeAfterThrow > 0.0f) reaction = QPRT_StopMovement;
    else if (Cast<AQPawn>(hitActor) && m_serverReportPassesLeft > 0) reaction = QPRT_PassThrough;
    else reaction = ProjectileServerSurfaceReaction(r_serverHit.GetComponent(), r_serverHit.PhysMaterial.Get());
    if (reaction != reactionType)
        UE_LOG(LogQWeapon, Verbose, "AQProjectile::ServerReactToHit: %s reported reaction %d, the server sees %d", *GetName(),
               static_cast<int32>(reactionType), static_cast<int32>(reaction));
    m_lastCheckedReaction = reaction;
    return true;
}

void AQProjectile::ApplyImpactOnServer(FHitResult hit, const FVector& normalForce, EQWeaponPhysicalReactionType reactionType)
{
    // The common end of the server's own impacts and of checked reports: bookkeeping, damage,
    // pickup, events, then the end of the flight. An impact without a living actor skips the
    // damage but goes through the other steps.
    AActor* hitActor = hit.GetActor();
    const bool hitActorAlive = hitActor && !hitActor->IsPendingKillPending();
    if (hitActorAlive)
    {
        m_serverHitActors.Add(hitActor);
        // Only pawns use up the count. A surface whose material lets the projectile through costs
        // nothing.
        if (reactionType == QPRT_PassThrough && Cast<AQPawn>(hitActor) && m_serverReportPassesLeft > 0) --m_serverReportPassesLeft;
    }
    // From here on CheckClientImpact refuses further reports, and DistanceFromFlightPath stops
    // looking ahead.
    if (reactionType != QPRT_PassThrough) m_spentOnServer = true;

    if (m_damageComponent && hitActorAlive)
    {
        APawn* instigator = GetInstigator();
        const FQWeaponDamageResult result =
            m_damageComponent->CalculateDamage(-1.0f, 1.0f, instigator, hitActor, hit.BoneName, true, TSubclassOf<UDamageType>());
        FQPointDamageEvent event(result.Damage, hit, normalForce, TSubclassOf<UDamageType>(GetProjectileDamageType()));
        event.m_isCritical = result.Critical;
        // A projectile has no swing arc, so there is no arc normal to push a killed body with.
        event.m_arcNormalOnDeath = FVector::ZeroVector;
        hitActor->TakeDamage(result.Damage, event, instigator ? instigator->GetController() : nullptr, this);
    }

    bool pickupSpawned = false;
    // A projectile that flies on leaves no pickup. The flag set below says that a pickup was
    // requested; its class may still have to load.
    if (reactionType != QPRT_PassThrough && CanSpawnPickup())
    {
        SpawnPickupInternal(hit, reactionType);
        pickupSpawned = true;
    }
    ReceiveProjectileImpacted(hit, pickupSpawned, reactionType);
    OnProjectileImpacted.Broadcast(hit);

    if (m_destroyOnImpact && reactionType != QPRT_PassThrough)
    {
        // The actor is hidden at once but lives on until the timeout. A pickup class still loading
        // needs this, since its callback does nothing once the projectile is gone.
        SetActorHiddenInGame(true);
        SetActorEnableCollision(false);
        if (HasAuthority()) StartDestroyTimeout();
    }
    // Comes after the collision was switched off, so a bouncing projectile with m_destroyOnImpact
    // stops here, while one without it may bounce on.
    if (reactionType != QPRT_PassThrough) StopFlight(hit);
}

void AQProjectile::StopFlight(const FHitResult& hit)
{
    if (!m_projectileMovement || m_projectileMovement->HasStoppedSimulation()) return;
    // a bouncing projectile still in play bounces off as its movement decides
    if (m_projectileMovement->bShouldBounce && GetActorEnableCollision()) return;
    m_projectileMovement->StopSimulating(hit);
}

void AQProjectile::StartDestroyTimeout()
{
    // The negated comparison catches NaN as well as zero and negative timeouts; all of them
    // destroy the actor immediately.
    if (!(m_destroyTimeout > 1.0e-8f))
    {
        UE_LOG(LogQWeapon, Warning, "Projectile (%s) destroy timeout is set to invalid value (%f). Destroying immediately", *GetName(), m_destroyTimeout);
        Destroy();
        return;
    }
    if (UWorld* world = GetWorld())
        world->GetTimerManager().SetTimer(m_destroyTimerHandle, FTimerDelegate::CreateWeakLambda(this, [this]() { Destroy(); }), m_destroyTimeout, false);
}

void AQProjectile::MulticastProjectileHaveBeenHit_Implementation(FHitResult hitResult)
{
    OnProjectileHaveBeenHit(hitResult);
}

// ---------------------------------------------------------------------------------------------
// the server's view of the flight

float AQProjectile::GetHitPathTolerance() const
{
    // A negative or non-finite setting becomes 0, the strictest tolerance, instead of switching
    // the distance tests off.
    return FMath::IsFinite(m_hitPathTolerance) ? FMath::Max(0.0f, m_hitPathTolerance) : 0.0f;
}

void AQProjectile::RecordFlightPoint()
{
    const FVector location = GetActorLocation();
    // Compares squares to save a root: a move of 8 gives 64, less than 100, and adds nothing. The
    // distance is taken from the last stored point, so slow movement still adds up to a new one.
    if (m_serverFlightPath.Num() > 0 && FVector::DistSquared(m_serverFlightPath.Last(), location) < FMath::Square(ProjectilePathMinPointSpacing)) return;
    // a long flight keeps its start and its latest stretch
    if (m_serverFlightPath.Num() >= MaxFlightPathPoints) m_serverFlightPath.RemoveAt(1);
    m_serverFlightPath.Add(location);
}

float AQProjectile::DistanceFromFlightPath(const FBox& box) const
{
    // Takes the smallest gap over three stretches: the recorded path, the piece from its last
    // point to the current position, and the predicted flight. With nothing to measure, the huge
    // start value remains and fails any ordinary tolerance.
    float best = BIG_NUMBER;
    for (int32 i = 1; i < m_serverFlightPath.Num(); ++i)
        best = FMath::Min(best, ProjectileSegmentToBoxDistance(m_serverFlightPath[i - 1], m_serverFlightPath[i], box));
    // the shooter flies ahead of the server by the latency: look ahead from where the server copy is
    FVector position = GetActorLocation();
    if (m_serverFlightPath.Num() > 0) best = FMath::Min(best, ProjectileSegmentToBoxDistance(m_serverFlightPath.Last(), position, box));
    const bool flying = m_projectileMovement && m_projectileMovement->UpdatedComponent && !m_spentOnServer;
    if (flying)
    {
        FVector velocity = m_projectileMovement->Velocity;
        const float gravityZ = m_projectileMovement->GetGravityZ();
        // Limits the prediction to 5 seconds, and with it the number of steps, whatever the
        // setting says; a non-finite value turns it off.
        const float lookAhead = FMath::IsFinite(m_hitLatencySeconds) ? FMath::Clamp(m_hitLatencySeconds, 0.0f, 5.0f) : 0.0f;
        for (float t = 0.0f; t < lookAhead; t += ProjectilePathLookAheadStep)
        {
            // The last step is cut to fit: a look ahead of 0.12 runs in steps of 0.05, 0.05 and
            // 0.02.
            const float dt = FMath::Min(ProjectilePathLookAheadStep, lookAhead - t);
            // Position first, with the old velocity, then the velocity. At a gravity of -980 and a
            // step of 0.05, gravity lowers the point by 1.225 and takes 49 off the vertical speed.
            const FVector next = position + velocity * dt + FVector(0.0f, 0.0f, 0.5f * gravityZ * dt * dt);
            velocity.Z += gravityZ * dt;
            best = FMath::Min(best, ProjectileSegmentToBoxDistance(position, next, box));
            position = next;
        }
    }
    // A projectile that is not flying and has no recorded stretch can only be measured from where
    // it is.
    if (m_serverFlightPath.Num() <= 1 && !flying)
        best = FMath::Min(best, ProjectileSegmentToBoxDistance(position, position, box));
    return best;
}

// ---------------------------------------------------------------------------------------------
// pickup

void AQProjectile::SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType)
{
    // Loot is created on the server, so a client stops here. The function may run twice for one
    // impact: the first pass finds the class not loaded and requests it, and the second comes
    // through OnPickupClassLoaded with the same hit and reaction.
    const UWorld* world = GetWorld();
    if (!world || world->IsNetMode(NM_Client)) return;
    if (m_pickupToSpawnClass.IsNull())
    {
        UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: no pickup class specified: %s", *GetName());
        return;
    }
    UClass* pickupClass = m_pickupToSpawnClass.Get();
    if (!pickupClass)
    {
        UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
        if (!streamer)
        {
            UE_LOG(LogQWeapon, Error, "AQProjectile::SpawnPickupInternal: no content streamer to load %s", *m_pickupToSpawnClass.ToStringReference().ToString());
            return;
        }
        // the projectile may be gone when the class arrives
        TWeakObjectPtr<AQProjectile> weakThis(this);
        // The hit is captured by value, since the caller's copy is gone by the time the class has
        // loaded.
        streamer->RequestAsyncLoad(m_pickupToSpawnClass.ToStringReference(), FSimpleDelegate::CreateLambda([weakThis, hit, reactionType]() {
                                       if (AQProjectile* projectile = weakThis.Get()) projectile->OnPickupClassLoaded(hit, reactionType);
                                   }),
                                   FString("AQProjectile::SpawnPickupInternal"), EQContentPriority::General);
        return;
    }

    UQLootManager* lootManager = UQLootManager::GetInstance(this);
    if (!lootManager)
    {
        UE_LOG(LogQWeapon, Error, "AQProjectile::SpawnPickupInternal: No loot manager!");
        return;
    }
    const float draw = static_cast<float>(FMath::Rand()) / 32767.0f;
    // Maps the draw onto the penetration range: with limits of 10 and 30, a draw of 0.5 gives a
    // depth of 20. The pickup is then moved that far from the hit point along the projectile's
    // forward direction.
    const float depth = draw * (m_maxPickupPenetration - m_minPickupPenetration) + m_minPickupPenetration;
    const FRotator rotation = GetRootComponent() ? GetRootComponent()->GetComponentRotation() : GetActorRotation();

    FQDynamicLootPosition position;
    position.m_lootTransform = FTransform(rotation, FVector(hit.Location) + rotation.Vector() * depth, FVector(1.0f, 1.0f, 1.0f));
    position.m_onlyOneItem = true;
    FQLootDefinition definition;
    definition.SetLootActorAsset(pickupClass);

    UPrimitiveComponent* hitComponent = hit.GetComponent();
    // Tested again on a delayed pass too: if the struck component has gone by then, the pickup is
    // not attached but left to physics.
    if (reactionType == QPRT_Attach && hitComponent && !hitComponent->IsPendingKill() && hitComponent->GetOwner())
    {
        position.m_owningActor = hitComponent->GetOwner();
        position.m_lootAttachBone = hit.BoneName;
        // An attached pickup is placed relative to the bone, so the world transform built above
        // has to be converted. Left in world space, it would end up offset by the bone's own
        // position.
        position.m_lootTransform = position.m_lootTransform.GetRelativeTransform(hitComponent->GetSocketTransform(hit.BoneName));
    }
    else
    {
        position.m_physicaliseActor = true;
    }
    const int32 lootID = lootManager->AddDynamicLoot(position, definition);
    OnPickupSpawned(hit, lootID);
    OnPickupSpawnedDelegate.Broadcast(lootID);
}

void AQProjectile::OnPickupClassLoaded(FHitResult hit, EQWeaponPhysicalReactionType reactionType)
{
    if (!m_pickupToSpawnClass.Get())
    {
        // asking again would load for ever
        UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: could not load %s for %s", *m_pickupToSpawnClass.ToStringReference().ToString(),
               *GetName());
        return;
    }
    SpawnPickupInternal(hit, reactionType);
}

// ---------------------------------------------------------------------------------------------
// card

void AQProjectile::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                      const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    if (m_projectileMovement)
    {
        // Before a speed is set, the length of the velocity vector serves instead; if that is zero
        // too, the card gets no speed entry.
        const float speed = m_projectileMovement->InitialSpeed > 0.0f ? m_projectileMovement->InitialSpeed : m_projectileMovement->Velocity.Size();
        // Adding 0.5 before the floor rounds to the nearest whole number: 5999.6 shows as 6000.
        if (speed > 0.0f) r_stats.Add(FName("ProjectileSpeedStat"), FText::FromString(FString::Printf("%d", FMath::FloorToInt(speed + 0.5f))));
    }
    const UQWeaponComponentDamage* damageTemplate = m_damageComponent ? m_damageComponent : FindComponentByClass<UQWeaponComponentDamage>();
    if (damageTemplate)
    {
        // The damage entry already on the card is removed first, so that the one from the
        // projectile's damage component takes its place.
        r_stats.Remove(FName("DamageStat"));
        damageTemplate->GetWeaponCardStats(r_stats, attributeComponent, weaponItem, contextObject);
    }
}

// ---------------------------------------------------------------------------------------------
// replication

void AQProjectile::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQProjectile, m_owningWeapon);
    // COND_Custom leaves the decision to PreReplication, which switches the property on or off.
    DOREPLIFETIME_CONDITION(AQProjectile, m_initalInitParams, COND_Custom);
}

void AQProjectile::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // Sent only after a launch with replicate set has marked the parameters valid. A waiting
    // projectile, or one launched without replication, sends none, and clients do not start a
    // flight from empty values.
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQProjectile, m_initalInitParams, m_initalInitParams.m_isValid);
}
