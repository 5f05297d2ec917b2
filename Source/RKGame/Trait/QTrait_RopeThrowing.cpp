/*
 * Runs a thrown weapon's rope from throw to catch as a state machine: Throwing, Thrown, Returning,
 * Returned, then Inactive. Activation finds the projectile through the weapon's attachment and
 * enters Throwing; from there impacts, timers, an animation notify and the tick's distance and
 * line checks move it on through SetRopeState. That method plays the state on the machine it runs
 * on and, with gameplay authority, also sets the timers and sends the record that ApplyRuntimeData
 * feeds into SetRopeState elsewhere. The steps share the weapon, projectile and impaled pawn, so
 * OnActivateTrait sets them afresh for a throw and OnTraitFinished clears them.
 */
#include "Trait/QTrait_RopeThrowing.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameDebugFlags.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/PlayerController.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_ENUM(EQRopeState, "/Script/RKGame", QRP_Inactive, QRP_Throwing, QRP_Thrown, QRP_Returning, QRP_Returned, QRP_MAX)
IMPLEMENT_ENUM(EQRopeAnimState, "/Script/RKGame", QRAS_Inactive, QRAS_Throwing, QRAS_Thrown, QRAS_Pullback, QRAS_Returning, QRAS_Catch, QRAS_MAX)
IMPLEMENT_CLASS(UQTrait_RopeThrowing, "/Script/RKGame", CLASS_Config)

namespace
{
// the rope may not pass through what blocks this channel
constexpr ECollisionChannel RopeTraceChannel = ECC_GameTraceChannel8;
constexpr float DebugSphereRadius = 64.0f;
constexpr int32 DebugSphereSegments = 8;
// OnNotifyTrait compares against this name, so the notify that starts the pull early has to carry
// exactly this text.
const FName BeginReturnNotify("BeginReturn");

// Takes a plain int32 so that a value outside the enum can be printed too; it gets the default
// text.
const char* RopeStateName(int32 state)
{
    switch (state)
    {
        case QRP_Inactive: return "QRP_Inactive";
        case QRP_Throwing: return "QRP_Throwing";
        case QRP_Thrown: return "QRP_Thrown";
        case QRP_Returning: return "QRP_Returning";
        case QRP_Returned: return "QRP_Returned";
        default: return "UNKNOWN state";
    }
}

// A missing weapon or a weapon without an inventory item counts as not stackable, so it is treated
// like a weapon that can have a rope.
bool IsStackableItem(const AQWeapon* weapon)
{
    const UQInventoryItem* item = weapon ? weapon->GetInventoryItem() : nullptr;
    return item && item->m_isStackable;
}

// Null gives the world origin instead of failing, so a caller that has to tell the two apart must
// check the component first.
FVector SocketLocation(const USceneComponent* component, FName socket)
{
    return component ? component->GetSocketLocation(socket) : FVector::ZeroVector;
}
}  // namespace

UQTrait_RopeThrowing::UQTrait_RopeThrowing(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_RopeThrowing");
    m_endDictatedByServer = true;
    // The rope of a weapon that is merely held is drawn from TickComponent while the trait is
    // stopped, so ticking has to go on then.
    m_tickWhenInactive = true;
}

void UQTrait_RopeThrowing::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_RopeThrowing;
    constexpr EPropertyFlags ReadOnly = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_weaponReturnTimeout", &T::m_weaponReturnTimeout, ReadOnly);
    c.Property("m_weaponReturnDelayTime", &T::m_weaponReturnDelayTime, ReadOnly);
    c.Property("m_weaponReturnDistance", &T::m_weaponReturnDistance, ReadOnly);
    c.Property("m_maximumDistanceToPlayer", &T::m_maximumDistanceToPlayer, ReadOnly);
    c.Property("m_pawnRopeAttachSocket", &T::m_pawnRopeAttachSocket, ReadOnly);
    c.Property("m_weaponRopeAttachSocket", &T::m_weaponRopeAttachSocket, ReadOnly);
    c.Property("m_pawnPulloutDamage", &T::m_pawnPulloutDamage, CPF_Edit | CPF_BlueprintVisible | CPF_Protected);
    c.Property("m_pawnPulloutStabilityDamage", &T::m_pawnPulloutStabilityDamage, CPF_Edit | CPF_BlueprintVisible | CPF_Protected);
    c.Property("m_currentThrownWeapon", &T::m_currentThrownWeapon, CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Protected);
    c.Property("m_ropeProjectile", &T::m_ropeProjectile, CPF_Transient);
    c.Property("m_weaponsWithRopes", &T::m_weaponsWithRopes, CPF_Transient);
    c.Property("m_clientReachTolerance", &T::m_clientReachTolerance, CPF_Edit | CPF_Config);
    c.Function("BeginRopeThrowing", &T::BeginRopeThrowing, FUNC_BlueprintCallable);
    c.Function("AttachRope", &T::AttachRope, FUNC_BlueprintCallable);
    c.Function("DetachRope", &T::DetachRope, FUNC_BlueprintCallable);
    c.Function("ShouldRopeBeDrawn", &T::ShouldRopeBeDrawn, FUNC_BlueprintCallable);
    c.Function("OnProjectileImpacted", &T::OnProjectileImpacted);
    c.Function("OnServerProjectileImpacted", &T::OnServerProjectileImpacted);
    c.ScriptEvent("DoDrawRope");
    c.ScriptEvent("OnRopeStateChanged");
}

// ---- starting and the idle rope ---------------------------------------------------------------

void UQTrait_RopeThrowing::BeginRopeThrowing(AQWeapon* forWeapon)
{
    if (GetNetMode() == NM_Client) return;
    if (!forWeapon)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_RopeThrowing::OnActivateTrait: cannot activate without a weapon");
        return;
    }
    // The weapon travels in m_actorParam1; OnActivateTrait and AcceptClientStart both read it from
    // there.
    FQS_TraitExecutionData data;
    data.m_actorParam1 = forWeapon;
    ActivateTrait(data);
}

void UQTrait_RopeThrowing::AttachRope(AQWeapon* toWeapon)
{
    // Attaching twice leaves one entry, so a single DetachRope is enough to remove the rope again.
    if (toWeapon) m_weaponsWithRopes.AddUnique(toWeapon);
}

void UQTrait_RopeThrowing::DetachRope(AQWeapon* toWeapon)
{
    m_weaponsWithRopes.Remove(toWeapon);
}

bool UQTrait_RopeThrowing::ShouldRopeBeDrawn(AQWeapon* forWeapon) const
{
    return forWeapon && !IsStackableItem(forWeapon);
}

// ---- runtime record -----------------------------------------------------------------------------

void UQTrait_RopeThrowing::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    // The weapon goes with every state because the receiver finds its projectile through it, and
    // the server compares it with its own before it takes a client's state.
    data.m_actorParam1 = m_currentThrownWeapon;
    data.m_byteParam1 = static_cast<uint8>(m_ropeState);
}

void UQTrait_RopeThrowing::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    // A stopped trait keeps its rope in: a record that overtook the start, or one sent on the way out.
    if (IsTraitRunning()) m_currentThrownWeapon = Cast<AQWeapon>(data.m_actorParam1);
    // The machine with gameplay authority decides the state itself, so a record never moves its
    // rope. The weapon is stored first because SetRopeState looks up the projectile through it.
    if (pawn && !pawn->HasGameplayAuthority() && IsTraitRunning())
    {
        // The byte is checked before the cast: 0 to 4 are states, while 5 (QRP_MAX) and above are
        // logged and leave the state as it was.
        if (data.m_byteParam1 < QRP_MAX)
            SetRopeState(static_cast<EQRopeState>(data.m_byteParam1));
        else
            UE_LOG(LogQWeapon, Error, "UQTrait_RopeThrowing::ApplyRuntimeData: state %d of %s is none; ignored", data.m_byteParam1, *pawn->GetName());
    }
    Super::ApplyRuntimeData(data);
}

FString UQTrait_RopeThrowing::GetDebugText() const
{
    return Super::GetDebugText() + RopeStateName(m_ropeState);
}

// ---- server checks ------------------------------------------------------------------------------

bool UQTrait_RopeThrowing::GetRopeAnimState(EQRopeState state, EQRopeAnimState& r_animState)
{
    // Thrown asks for the pullback animation and Returned for the catch, so the values of the two
    // enums don't line up and a cast can't replace this table. On false r_animState is left
    // untouched.
    switch (state)
    {
        case QRP_Inactive: r_animState = QRAS_Inactive; return true;
        case QRP_Throwing: r_animState = QRAS_Throwing; return true;
        case QRP_Thrown: r_animState = QRAS_Pullback; return true;
        case QRP_Returned: r_animState = QRAS_Catch; return true;
        default: return false;  // the return flight asks for no animation of its own
    }
}

bool UQTrait_RopeThrowing::IsClientStepAllowed(EQRopeState from, EQRopeState to)
{
    // A repeated record is accepted; SetRopeState then does nothing for it.
    if (from == to) return true;
    switch (from)
    {
        // Thrown may be skipped because a rope that is too long or blocked is pulled back in
        // mid-flight. Returned may not follow directly: with the server at Throwing, a record of
        // Returned is refused, one of Returning is taken.
        case QRP_Throwing: return to == QRP_Thrown || to == QRP_Returning;
        case QRP_Thrown: return to == QRP_Returning;
        case QRP_Returning: return to == QRP_Returned;
        // From Inactive or Returned a client's record leads nowhere new; the way out of them is a
        // start or the server's end.
        default: return false;
    }
}

bool UQTrait_RopeThrowing::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const AQWeapon* weapon = Cast<AQWeapon>(data.m_actorParam1);
    // The thrown weapon hangs on a component of its projectile, so the owner of the root's attach
    // parent tells whether it is really in flight.
    const USceneComponent* root = weapon ? weapon->GetRootComponent() : nullptr;
    const USceneComponent* parent = root ? root->GetAttachParent() : nullptr;
    // Negative settings count as 0 so that they can't shorten the other part. With the defaults
    // the reach is 4096 + 300 = 4396 cm: a weapon 4300 cm away passes, one 4500 cm away is
    // refused.
    const float reach = FMath::Max(m_maximumDistanceToPlayer, 0.0f) + FMath::Max(m_clientReachTolerance, 0.0f);
    FString reason;
    // The first test that fails gives the reason, and the later ones rely on the earlier: they use
    // the weapon and its parent without checking again. The distance test is written as "not
    // within reach" so that a NaN distance is refused as well.
    if (!weapon)
        reason = "names no weapon";
    else if (weapon->GetOwnerPawn() != pawn)
        reason = FString::Printf("names weapon %s, which the pawn does not hold", *weapon->GetName());
    else if (!parent || !Cast<AQProjectile_MeleeWeapon>(parent->GetOwner()))
        reason = FString::Printf("names weapon %s, which flies on no thrown projectile", *weapon->GetName());
    else if (!(FVector::Dist(weapon->GetActorLocation(), pawn->GetActorLocation()) <= reach))
        reason = FString::Printf("names weapon %s, %.0f from the pawn, beyond the rope's %.0f", *weapon->GetName(),
                                 FVector::Dist(weapon->GetActorLocation(), pawn->GetActorLocation()), reach);
    if (reason.IsEmpty()) return true;
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("rope throw of %s %s", *pawn->GetName(), *reason), &LogQWeapon);
}

bool UQTrait_RopeThrowing::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    static const char* const Call = "ServerReplicateTraitRuntimeData";
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const FString who = pawn->GetName();
    // The range comes first, since the cast and the step test below need a real state.
    if (data.m_byteParam1 >= QRP_MAX)
        return RefuseClientRecord(caller, Call, FString::Printf("rope of %s sent state %d, which is none", *who, data.m_byteParam1), &LogQWeapon);
    const EQRopeState state = static_cast<EQRopeState>(data.m_byteParam1);
    if (!IsTraitRunning())
    {
        // the owner's last word after the end it asked for: nothing left to apply
        if (state == QRP_Inactive && !data.m_actorParam1) return false;
        return RefuseClientRecord(caller, Call, FString::Printf("rope of %s sent state %s while no rope is out", *who, RopeStateName(state)), &LogQWeapon);
    }
    // Checked even when the state is unchanged: ApplyRuntimeData stores the record's weapon
    // whatever the state, so a different one would replace the weapon in flight.
    if (data.m_actorParam1 != m_currentThrownWeapon)
        return RefuseClientRecord(caller, Call,
                                  FString::Printf("rope of %s names %s, not the thrown weapon %s", *who,
                                                  data.m_actorParam1 ? *data.m_actorParam1->GetName() : "None",
                                                  m_currentThrownWeapon ? *m_currentThrownWeapon->GetName() : "None"),
                                  &LogQWeapon);
    if (!IsClientStepAllowed(m_ropeState, state))
        return RefuseClientRecord(caller, Call, FString::Printf("rope of %s went from %s to %s", *who, RopeStateName(m_ropeState), RopeStateName(state)),
                                  &LogQWeapon);
    return true;
}

// ---- projectile ---------------------------------------------------------------------------------

AQProjectile_MeleeWeapon* UQTrait_RopeThrowing::GetRopeProjectile()
{
    // Once found, the projectile is returned even if the weapon has since left it. Code that needs
    // a fresh search sets m_ropeProjectile to null first.
    if (m_ropeProjectile) return m_ropeProjectile;
    const USceneComponent* root = m_currentThrownWeapon ? m_currentThrownWeapon->GetRootComponent() : nullptr;
    const USceneComponent* parent = root ? root->GetAttachParent() : nullptr;
    AQProjectile_MeleeWeapon* projectile = parent ? Cast<AQProjectile_MeleeWeapon>(parent->GetOwner()) : nullptr;
    if (!projectile) return nullptr;
    m_ropeProjectile = projectile;
    // the rope brings the weapon back: its impact neither destroys it nor leaves the item as loot
    projectile->m_destroyOnImpact = false;
    projectile->SetCanSpawnPickup(false);
    // The weapon may hang on another component of the projectile; this moves it to the root, which
    // the later steps detach and launch.
    AttachWeaponToProjectile(projectile);
    return projectile;
}

void UQTrait_RopeThrowing::AttachWeaponToProjectile(AQProjectile_MeleeWeapon* projectile)
{
    USceneComponent* weaponRoot = m_currentThrownWeapon ? m_currentThrownWeapon->GetRootComponent() : nullptr;
    USceneComponent* projectileRoot = projectile ? projectile->GetRootComponent() : nullptr;
    // Already on the projectile's root, nothing is done, so the state changes can call this
    // repeatedly at no cost.
    if (!weaponRoot || !projectileRoot || weaponRoot->GetAttachParent() == projectileRoot) return;
    weaponRoot->AttachToComponent(projectileRoot, FAttachmentTransformRules::KeepRelativeTransform);
}

void UQTrait_RopeThrowing::BindProjectile(AQProjectile_MeleeWeapon* projectile)
{
    const AQPawn* pawn = GetTraitPawn();
    if (!projectile || !pawn) return;
    // A machine gets one handler at most: the deciding one with gameplay authority, the
    // remembering one on a server whose pawn a client controls, and none on other clients.
    // AddUnique keeps a second bind from handling an impact twice.
    if (pawn->HasGameplayAuthority())
        projectile->OnProjectileImpacted.AddUniqueDynamic(this, &UQTrait_RopeThrowing::OnProjectileImpacted);
    else if (pawn->HasAuthority())
        projectile->OnProjectileImpacted.AddUniqueDynamic(this, &UQTrait_RopeThrowing::OnServerProjectileImpacted);
}

void UQTrait_RopeThrowing::UnbindProjectile(AQProjectile_MeleeWeapon* projectile)
{
    if (!projectile) return;
    // Both handlers are removed without asking for the machine's role, so a role that changed
    // since the bind leaves none behind.
    projectile->OnProjectileImpacted.RemoveDynamic(this, &UQTrait_RopeThrowing::OnProjectileImpacted);
    projectile->OnProjectileImpacted.RemoveDynamic(this, &UQTrait_RopeThrowing::OnServerProjectileImpacted);
}

void UQTrait_RopeThrowing::OnProjectileImpacted(const FHitResult& hitResult)
{
    // Drops the cached projectile and searches again from the weapon's present attachment, so the
    // state change below works with the projectile the weapon rides on now.
    m_ropeProjectile = nullptr;
    GetRopeProjectile();
    // The same delegate reports the flight out and the flight back, and the state tells them
    // apart: an impact while Throwing means stuck, one while Returning means caught. A stackable
    // weapon's first impact leaves the state at Throwing.
    if (m_ropeState == QRP_Throwing && !m_thrownWeaponIsStackable)
    {
        // Stored before the state change so that the script event of Thrown can already read the
        // impaled pawn. An impact on the world gives no pawn and so no pull-out damage later.
        if (AActor* actor = hitResult.GetActor()) m_impaledPawn = actor->GetQPawn();
        SetRopeState(QRP_Thrown);
    }
    else if (m_ropeState == QRP_Returning)
    {
        UE_LOG(LogQWeapon, Log, "Switching to returned due to OnProjectileImpacted");
        SetRopeState(QRP_Returned);
    }
}

void UQTrait_RopeThrowing::OnServerProjectileImpacted(const FHitResult& hitResult)
{
    // the owner's Thrown may come before or after the impact report: both count
    if (m_thrownWeaponIsStackable || m_impaledPawn.IsValid()) return;
    // An impact on the way back must not mark a pawn, or the damage could go to someone the weapon
    // only brushed while returning.
    if (m_ropeState != QRP_Throwing && m_ropeState != QRP_Thrown) return;
    AActor* actor = hitResult.GetActor();
    AQPawn* hitPawn = actor ? actor->GetQPawn() : nullptr;
    // Only a pawn other than the thrower is remembered. A hit on the world stores nothing, so a
    // later believed impact can still name the pawn.
    if (hitPawn && hitPawn != GetTraitPawn()) m_impaledPawn = hitPawn;
}

AQProjectile_MeleeWeapon* UQTrait_RopeThrowing::SpawnReturnProjectile()
{
    // No new actor is made: the projectile that carried the weapon out is launched again, toward
    // the hand.
    AQProjectile_MeleeWeapon* projectile = GetRopeProjectile();
    if (!projectile)
    {
        UE_LOG(LogQWeapon, Error, "UQTrait_RopeThrowing::SpawnReturnProjectile: Can't get projectile!");
        return nullptr;
    }
    const FVector target = GetPawnWeaponSocketLocation();
    projectile->LaunchTowards(target, FVector::Dist(projectile->GetActorLocation(), target), false, false);
    // Thrown hid the projectile, so it is shown again for the flight back.
    projectile->SetActorHiddenInGame(false);
    if (m_currentThrownWeapon) m_currentThrownWeapon->SetActorHiddenInGame(false);
    AttachWeaponToProjectile(projectile);
    return projectile;
}

FVector UQTrait_RopeThrowing::GetPawnWeaponSocketLocation() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn ? SocketLocation(pawn->GetMesh(), pawn->m_weaponSocketName) : FVector::ZeroVector;
}

// ---- start --------------------------------------------------------------------------------------

void UQTrait_RopeThrowing::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    // What the previous throw left goes first: an old impaled pawn would take this throw's damage,
    // and an old cached projectile would be returned by GetRopeProjectile in place of the new one.
    m_impaledPawn.Reset();
    m_ropeProjectile = nullptr;
    m_currentThrownWeapon = Cast<AQWeapon>(data.m_actorParam1);
    if (!m_currentThrownWeapon)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_RopeThrowing::OnActivateTrait: cannot activate without a thrown weapon");
        return;
    }
    const AQPawn* pawn = GetTraitPawn();
    const bool authority = pawn && pawn->HasGameplayAuthority();
    // Without gameplay authority a missing projectile is no error, as the weapon may not be
    // attached on this machine yet; SetRopeState and the return tick look for it again.
    if (AQProjectile_MeleeWeapon* projectile = GetRopeProjectile())
    {
        BindProjectile(projectile);
    }
    else if (authority)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_RopeThrowing::OnActivateTrait: cannot activate without a thrown projectile");
        // With the weapon cleared, the tick and the record don't treat the failed start as a rope
        // in flight. SetRopeState and ActivatedTrait are not reached.
        m_currentThrownWeapon = nullptr;
        return;
    }
    m_thrownWeaponIsStackable = Cast<UQInventoryItem_Weapon>(m_currentThrownWeapon->GetInventoryItem()) && IsStackableItem(m_currentThrownWeapon);
    // Set directly, without event or record, so that SetRopeState(QRP_Throwing) is a real change
    // even if the last throw ended in Throwing; otherwise its early return would swallow the
    // start.
    m_ropeState = QRP_Inactive;
    SetRopeState(QRP_Throwing);
    ActivatedTrait();
}

// ---- state machine --------------------------------------------------------------------------------

void UQTrait_RopeThrowing::SetRopeState(EQRopeState state)
{
    if (state == m_ropeState) return;
    UE_LOG(LogQWeapon, Log, "UQTrait_RopeThrowing: new state %d", static_cast<int32>(state));
    // Stored before any effect runs, because the steps below can call SetRopeState again: Returned
    // finishes the trait, which sets Inactive. The check at the end of this method compares
    // against this value.
    m_ropeState = state;
    // The local pointer stays usable in the switch after Returned has cleared m_ropeProjectile.
    AQProjectile_MeleeWeapon* projectile = GetRopeProjectile();
    AQPawn* pawn = GetTraitPawn();
    if (!pawn)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_RopeThrowing::SetRopeState: trait %s has no pawn", *GetName());
        return;
    }
    const bool authority = pawn->HasGameplayAuthority();
    EQRopeAnimState animState = QRAS_Inactive;
    if (GetRopeAnimState(state, animState))
    {
        if (UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance()) anim->OnPlayRopeThrow(animState);
    }
    else if (state != QRP_Returning)
    {
        UE_LOG(LogQWeapon, Warning, "UQTrait_RopeThrowing::SetRopeState: unknown state");
    }
    // Scripts hear of the state before the switch acts on it: at Returned, for example, the weapon
    // is not yet back in the hand.
    OnRopeStateChanged(state);

    UWorld* world = GetWorld();
    switch (state)
    {
        case QRP_Inactive: break;
        case QRP_Throwing: AttachWeaponToProjectile(projectile); break;
        case QRP_Thrown:
            if (authority && world)
                world->GetTimerManager().SetTimer(m_returnDelayTimer, this, &UQTrait_RopeThrowing::OnReturnDelayElapsed, m_weaponReturnDelayTime, false);
            if (m_currentThrownWeapon)
            {
                if (projectile)
                {
                    // The weapon is an actor of its own, so hiding the projectile and showing the
                    // weapon leaves just the weapon visible where it stuck.
                    projectile->SetActorHiddenInGame(true);
                    AttachWeaponToProjectile(projectile);
                }
                m_currentThrownWeapon->SetActorHiddenInGame(false);
            }
            break;
        case QRP_Returning:
        {
            // the server deals the pull-out damage, from the impact it believed itself
            if (AQPawn* impaled = m_impaledPawn.Get(); impaled && (authority || pawn->HasAuthority()))
            {
                // The pawn is forgotten right after the pull, so one throw deals its damage once.
                // Where a client controls the pawn, both that client and the server come through
                // here, and PullOutWeapon decides which part each plays.
                PullOutWeapon(impaled);
                m_impaledPawn.Reset();
            }
            // The projectile may be attached to what it hit. It is freed before the launch,
            // keeping its world position so that the flight starts where it stuck.
            if (USceneComponent* root = projectile ? projectile->GetRootComponent() : nullptr; root && root->GetAttachParent())
                root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
            if (authority)
            {
                // The distance check, the line check or the notify may start the return before the
                // delay has run out, and the pull that timer waits for has now begun.
                if (world) world->GetTimerManager().ClearTimer(m_returnDelayTimer);
                if (!SpawnReturnProjectile())
                {
                    UE_LOG(LogQWeapon, Error, "QRP_Returning: error creating return projectile");
                    // Without a projectile there is no flight to wait for, so the trait ends at
                    // once. The return below also skips the record at the end of the method.
                    pawn->ReplicateFinishTrait(m_name);
                    return;
                }
                if (world)
                    world->GetTimerManager().SetTimer(m_returnTimeoutTimer, this, &UQTrait_RopeThrowing::OnReturnTimeoutElapsed, m_weaponReturnTimeout,
                                                      false);
            }
            // Machines without gameplay authority don't launch the projectile, so they attach the
            // weapon here; where SpawnReturnProjectile has run this changes nothing.
            AttachWeaponToProjectile(projectile);
            break;
        }
        case QRP_Returned:
            if (projectile)
            {
                // Unbound and forgotten before it is destroyed, so neither a late impact nor
                // OnTraitFinished reaches a projectile that is gone.
                UnbindProjectile(projectile);
                m_ropeProjectile = nullptr;
                // a client's copy of the server's projectile goes with the server's
                if (!projectile->Destroy()) projectile->SetActorHiddenInGame(true);
            }
            if (m_currentThrownWeapon) m_currentThrownWeapon->AttachToPawn(pawn);
            if (authority)
            {
                if (world) world->GetTimerManager().ClearTimer(m_returnTimeoutTimer);
                // the catch reaches the others before the end does
                SendRuntimeData();
                FinishTrait();
            }
            break;
        default: ensureMsgf(false, "Unknown state!"); break;
    }
    // a state set on the way (the finish's Inactive) has sent its own record
    if (authority && m_ropeState == state) SendRuntimeData();
}

// Does nothing unless the trait still runs and this machine still decides, as either can change
// during the wait.
void UQTrait_RopeThrowing::OnReturnDelayElapsed()
{
    const AQPawn* pawn = GetTraitPawn();
    if (IsTraitRunning() && pawn && pawn->HasGameplayAuthority()) SetRopeState(QRP_Returning);
}

// Ends a flight that can't reach the hand: a weapon still 800 cm away when the default 5 s are up
// is put straight into the hand by Returned.
void UQTrait_RopeThrowing::OnReturnTimeoutElapsed()
{
    const AQPawn* pawn = GetTraitPawn();
    if (IsTraitRunning() && pawn && pawn->HasGameplayAuthority()) SetRopeState(QRP_Returned);
}

void UQTrait_RopeThrowing::OnNotifyTrait(FName notifierName)
{
    const AQPawn* pawn = GetTraitPawn();
    // Counts only while the weapon is stuck, where it cuts the return delay short. A notify during
    // the flight out or back changes nothing here, and the base class gets it in any case.
    if (notifierName == BeginReturnNotify && m_ropeState == QRP_Thrown && pawn && pawn->HasGameplayAuthority()) SetRopeState(QRP_Returning);
    Super::OnNotifyTrait(notifierName);
}

void UQTrait_RopeThrowing::CheckForForcedReturn()
{
    AQPawn* pawn = GetTraitPawn();
    USkeletalMeshComponent* pawnMesh = pawn ? pawn->GetMesh() : nullptr;
    if (!pawnMesh)
    {
        UE_LOG(LogQTrait, Error, "UQTrait_RopeThrowing::CheckForForcedReturn: no pawn mesh");
        return;
    }
    if (!pawn->HasGameplayAuthority() || !m_currentThrownWeapon) return;
    const FVector from = SocketLocation(pawnMesh, m_pawnRopeAttachSocket);
    const FVector to = SocketLocation(m_currentThrownWeapon->GetMesh(), m_weaponRopeAttachSocket);
    // Measured in three dimensions between the two ends of the rope, and the limit itself already
    // pulls: at the default, 4095 cm holds and 4096 cm returns. The cheap test comes first, so a
    // rope that is too long needs no trace.
    if (FVector::Dist(from, to) >= m_maximumDistanceToPlayer)
    {
        SetRopeState(QRP_Returning);
        return;
    }
    UWorld* world = GetWorld();
    if (!world) return;
    FCollisionQueryParams params(FName("UQTrait_RopeThrowing::CheckForForcedReturn"));
    params.AddIgnoredActor(pawn);
    params.AddIgnoredActor(m_currentThrownWeapon);
    if (m_ropeProjectile)
    {
        params.AddIgnoredActor(m_ropeProjectile);
        const USceneComponent* root = m_ropeProjectile->GetRootComponent();
        // A projectile that stuck is attached to what it hit. That actor surrounds the rope's end
        // and would block the trace, so a weapon would be pulled out as soon as it stuck.
        if (const USceneComponent* parent = root ? root->GetAttachParent() : nullptr) params.AddIgnoredActor(parent->GetOwner());
    }
    FHitResult hit;
    if (world->LineTraceSingleByChannel(hit, from, to, RopeTraceChannel, params) && hit.bBlockingHit) SetRopeState(QRP_Returning);
}

void UQTrait_RopeThrowing::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    AQPawn* pawn = GetTraitPawn();
    USkeletalMeshComponent* weaponMesh = m_currentThrownWeapon ? m_currentThrownWeapon->GetMesh() : nullptr;
    if (weaponMesh)
    {
        if (!m_thrownWeaponIsStackable) DrawRope(weaponMesh);
        // The sphere lasts two frames' time, 0.032 s at a frame of 0.016 s, so it doesn't flicker
        // between ticks.
        if (QGameDebugFlags::s_meleeDebugLines)
            DrawDebugSphere(GetWorld(), m_currentThrownWeapon->GetActorLocation(), DebugSphereRadius, DebugSphereSegments, FColor::Red, false,
                            2.0f * deltaSeconds);
    }
    // Activation without a weapon or a record that names none leads here. The return keeps the
    // state steps below, which use the weapon unchecked, from running.
    if (!m_currentThrownWeapon)
    {
        // only where the end is decided; elsewhere the server's finish comes
        if (pawn && (pawn->HasGameplayAuthority() || pawn->HasAuthority())) FinishTrait();
        return;
    }
    switch (m_ropeState)
    {
        case QRP_Inactive:
        case QRP_Returned: break;
        case QRP_Throwing:
        case QRP_Thrown: CheckForForcedReturn(); break;
        case QRP_Returning:
        {
            if (!weaponMesh || !pawn) break;
            const FVector weaponEnd = SocketLocation(weaponMesh, m_weaponRopeAttachSocket);
            const FVector target = GetPawnWeaponSocketLocation();
            // Height is left out: a weapon 30 cm to the side and 100 cm above the socket measures
            // 30, under the default 50, and counts as returned.
            const float distance = FVector::Dist2D(weaponEnd, target);
            if (distance >= m_weaponReturnDistance)
            {
                // The pawn can move during the flight, so every machine aims its projectile at the
                // hand again each tick. Catching it, in the branch below, is decided with gameplay
                // authority only.
                if (AQProjectile_MeleeWeapon* projectile = GetRopeProjectile())
                    projectile->SetTarget(target, FVector::Dist(m_currentThrownWeapon->GetActorLocation(), target));
            }
            else if (pawn->HasGameplayAuthority())
            {
                UE_LOG(LogQWeapon, Log, "Switching to returned due to distance: %.02f", distance);
                SetRopeState(QRP_Returned);
            }
            break;
        }
        default: ensureMsgf(false, "Unknown state!"); break;
    }
}

void UQTrait_RopeThrowing::DrawRope(UMeshComponent* weaponMesh)
{
    const AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* pawnMesh = pawn ? pawn->GetMesh() : nullptr;
    if (!pawnMesh || !weaponMesh) return;
    DoDrawRope(SocketLocation(pawnMesh, m_pawnRopeAttachSocket), SocketLocation(weaponMesh, m_weaponRopeAttachSocket));
}

void UQTrait_RopeThrowing::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // While the trait runs, OnTickTrait draws the rope to the thrown weapon; drawing here as well
    // would show two.
    if (IsTraitRunning()) return;
    const AQPawn* pawn = GetTraitPawn();
    AQWeapon* weapon = pawn ? pawn->GetActiveWeapon(QIST_MainHand) : nullptr;
    // Being in the list is not enough: the weapon must be the active one in the main hand and not
    // stackable, so a listed weapon that is put away shows no rope.
    if (!weapon || !m_weaponsWithRopes.Contains(weapon) || IsStackableItem(weapon) || !weapon->GetRootComponent() || !ShouldRopeBeDrawn(weapon)) return;
    DrawRope(weapon->GetMesh());
}

void UQTrait_RopeThrowing::PullOutWeapon(AQPawn* impaledPawn)
{
    AQPawn* pawn = GetTraitPawn();
    if (!impaledPawn || !pawn) return;
    // Damage is dealt on the server alone, so a pull played on the owning client as well doesn't
    // count twice. The stab reaction below runs on both.
    if (pawn->HasAuthority())
    {
        const UQWeaponComponentDamage* damage = m_currentThrownWeapon ? m_currentThrownWeapon->GetDamageComponent() : nullptr;
        UClass* damageType = damage ? damage->m_damageType.Get() : nullptr;
        // Damage uses the type of the thrown weapon; a weapon without a damage component, or with
        // a type not derived from UQDamageType, falls back to UQDamageType itself.
        if (!damageType || !damageType->IsChildOf(UQDamageType::StaticClass())) damageType = UQDamageType::StaticClass();
        const FDamageEvent event{TSubclassOf<UDamageType>(damageType)};
        impaledPawn->TakeDamage(m_pawnPulloutDamage, event, pawn->GetController(), pawn);
    }
    if (m_currentThrownWeapon) impaledPawn->OnProjectilePickUpStab(m_currentThrownWeapon->GetActorLocation());
}

// ---- end ----------------------------------------------------------------------------------------

void UQTrait_RopeThrowing::OnTraitFinished()
{
    Super::OnTraitFinished();
    if (UWorld* world = GetWorld())
    {
        // a timer of this rope must not act on the next one
        world->GetTimerManager().ClearTimer(m_returnDelayTimer);
        world->GetTimerManager().ClearTimer(m_returnTimeoutTimer);
    }
    AQPawn* pawn = GetTraitPawn();
    // Repeats what Returned did after a normal catch, but an end at any other state, such as a
    // failed launch, brings the weapon back only here.
    if (m_currentThrownWeapon && pawn) m_currentThrownWeapon->AttachToPawn(pawn);
    // Reads the member and not GetRopeProjectile, which would search again; after a normal catch
    // it is null and there is nothing left to clean up.
    if (AQProjectile_MeleeWeapon* projectile = m_ropeProjectile)
    {
        UnbindProjectile(projectile);
        // an end before the catch (the server's, on the machines that never saw Returned) leaves the
        // projectile behind: it carries no weapon any more
        if (projectile->HasAuthority() && !projectile->IsPendingKillPending()) projectile->Destroy();
    }
    // Cleared before the last state change, so that the record it sends carries Inactive and no
    // weapon. AcceptClientRuntimeData drops exactly that pair quietly when it arrives after the
    // end; with a weapon in it, it would be refused.
    m_currentThrownWeapon = nullptr;
    m_ropeProjectile = nullptr;
    m_impaledPawn.Reset();
    // Plays the inactive animation and tells scripts; if the rope is already Inactive, nothing
    // happens and no record is sent.
    SetRopeState(QRP_Inactive);
}
