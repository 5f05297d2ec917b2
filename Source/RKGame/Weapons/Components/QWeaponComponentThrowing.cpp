/*
 * Runs a weapon throw from the button press to the flying projectile, and draws the predicted arc
 * while the local player aims. StartThrow fills a record; a client plays it at once and also sends
 * it to the server, which checks it, plays its own copy and replicates the record to the other
 * clients. On each machine BeginThrow waits out the throw delay, then ThrowWeaponInternal launches
 * the projectile, uses up the item and times the return to idle. m_throwState ties these steps
 * together, and it must leave its busy values before the next throw can start. A hidden projectile
 * is kept ready in m_cachedProjectile, and the server replaces it after each release. The preview
 * flies a separate, unreplicated projectile through the same LaunchProjectile, so that the arc
 * follows the rules of a real throw.
 */
#include "Weapons/Components/QWeaponComponentThrowing.h"

#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Weapons/QProjectile.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"
#include "Weapons/QWeaponEventRecords.h"

IMPLEMENT_CLASS(UQWeaponComponentThrowing, "/Script/RKGame", CLASS_Config)

const char* const UQWeaponComponentThrowing::DefaultPreviewArcMeshPath = "/Game/Generic/HUD/HUD_MolotovArc.HUD_MolotovArc";
const char* const UQWeaponComponentThrowing::DefaultPreviewTargetMeshPath = "/Game/Generic/HUD/HUD_MolotovTarget.HUD_MolotovTarget";

namespace
{
// The aim trace of a throw without target: the point under the crosshair within reach, else far ahead.
constexpr float ThrowAimTraceLength = 1000.0f;
// Used when the aim trace hits nothing. A wall 1200 units ahead lies beyond the 1000 unit trace,
// so the aim point ends up 5000 units ahead, behind that wall.
constexpr float ThrowAimFallbackDistance = 5000.0f;
// The preview recomputes when the pawn moved or turned by more than this, else once a second.
constexpr float ThrowPreviewChangeTolerance = 1.0e-4f;
constexpr float ThrowPreviewForcedInterval = 1.0f;
// Lifts the impact mark this many units off the surface along its normal, so the mark and the
// surface do not share one plane.
constexpr float ThrowPreviewImpactOffset = 10.0f;
// Slots that ClearPreview keeps allocated in the emptied mark array. It does not limit the number
// of marks, which m_previewMarksCount sets.
constexpr int32 ThrowPreviewMarksReserve = 10;
// The switch to the next equip slot after the last item waits at least this long.
constexpr float ThrowMinSwitchDelay = 0.1f;
// CancelThrow looks this trait up by name on an AI pawn, so the name has to match the one the pawn
// knows the trait by.
const FName ThrowTraitName("QTrait_Throw");
const FName ThrowTraceTag("WeaponThrowTrace");
}

void UQWeaponComponentThrowing::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentThrowing;
    c.Config("Weapon");
    c.Property("m_chanceToSpawnPickup", &T::m_chanceToSpawnPickup, CPF_Edit);
    c.Property("m_attachWeaponToProjectile", &T::m_attachWeaponToProjectile, CPF_Edit);
    c.Property("m_thrownProjectile", &T::m_thrownProjectile, CPF_Edit);
    c.Property("m_throwOffset", &T::m_throwOffset, CPF_Edit);
    c.Property("m_quickThrowOffset", &T::m_quickThrowOffset, CPF_Edit);
    c.Property("m_throwDelay", &T::m_throwDelay, CPF_Edit);
    c.Property("m_quickThrowDelay", &T::m_quickThrowDelay, CPF_Edit);
    c.Property("m_switchWeaponAfterThrowDelay", &T::m_switchWeaponAfterThrowDelay, CPF_Edit);
    c.Property("m_switchWeaponAfterQuickThrowDelay", &T::m_switchWeaponAfterQuickThrowDelay, CPF_Edit);
    c.Property("m_rotationRate", &T::m_rotationRate, CPF_Edit);
    c.Property("m_rotationRateQuickThrow", &T::m_rotationRateQuickThrow, CPF_Edit);
    c.Property("m_throwDefaultDistance", &T::m_throwDefaultDistance, CPF_Edit);
    c.Property("m_previewMarksCount", &T::m_previewMarksCount, CPF_Edit);
    c.Property("m_previewTimeDelay", &T::m_previewTimeDelay, CPF_Edit);
    c.Property("m_previewArcMesh", &T::m_previewArcMesh, CPF_Edit);
    c.Property("m_previewTargetMesh", &T::m_previewTargetMesh, CPF_Edit);
    c.Property("m_overridedTargetLocation", &T::m_overridedTargetLocation, CPF_Transient);
    c.Property("m_desiredProjectileVelocity", &T::m_desiredProjectileVelocity, CPF_Transient);
    c.Property("m_shouldIgnoreThrowBlindlyForwardIfNoTarget", &T::m_shouldIgnoreThrowBlindlyForwardIfNoTarget, CPF_Edit);
    // These three limits bound what CheckClientThrow accepts from a client. They are read from
    // config, and a value that is not finite counts as zero there, which is the strictest setting.
    c.Property("m_throwStartTolerance", &T::m_throwStartTolerance, CPF_Config);
    c.Property("m_throwTimingTolerance", &T::m_throwTimingTolerance, CPF_Config);
    c.Property("m_maxClientThrowSpeed", &T::m_maxClientThrowSpeed, CPF_Config);
    c.Property("m_previewProjectile", &T::m_previewProjectile, CPF_Transient);
    c.Property("m_previewArchMeshes", &T::m_previewArchMeshes, CPF_Transient);
    c.Property("m_previewArchImpactMesh", &T::m_previewArchImpactMesh, CPF_Transient);
    // The notify name has to match a function declared below, since the link between the property
    // and its handler is made by this string.
    c.Property("m_throwingRepData", &T::m_throwingRepData).RepNotify("OnRep_ThrowingData");
    c.Property("m_throwingLocalData", &T::m_throwingLocalData, CPF_Transient);
    c.Property("m_cachedProjectile", &T::m_cachedProjectile).RepNotify("OnRep_CachedProjectile");
    c.Function("OnRep_ThrowingData", &T::OnRep_ThrowingData, FUNC_BlueprintCallable);
    c.Function("OnRep_CachedProjectile", &T::OnRep_CachedProjectile, FUNC_BlueprintCallable);
    c.Function("OnReequipTimeended", &T::OnReequipTimeended);
    // This handler and OnPreviewStopped are bound to dynamic delegates, which find their target
    // through reflection by function name. Without the declaration the binding would have nothing
    // to call.
    c.Function("OnWeaponEquipStateChanged", &T::OnWeaponEquipStateChanged);
    c.Function("OnPreviewStopped", &T::OnPreviewStopped);
}

UQWeaponComponentThrowing::UQWeaponComponentThrowing(const FObjectInitializer& init) : Super(init)
{
    // The tick serves the preview arc alone; the throw itself runs on timers.
    PrimaryComponentTick.bCanEverTick = true;
    // Without this flag the engine does not call InitializeComponent, and then neither the first
    // cached projectile nor the equip state binding would exist.
    bWantsInitializeComponent = true;
    SetIsReplicated(true);
    m_previewArcMesh = TAssetPtr<UStaticMesh>(FStringAssetReference(DefaultPreviewArcMeshPath));
    m_previewTargetMesh = TAssetPtr<UStaticMesh>(FStringAssetReference(DefaultPreviewTargetMeshPath));
}

// Without a world the time is 0, so callers need no check of their own. Throw timestamps, the
// server's timing check and the forced preview refresh all read this one clock.
float UQWeaponComponentThrowing::GetWorldTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void UQWeaponComponentThrowing::InitializeComponent()
{
    Super::InitializeComponent();
    // a client gets the server's projectile (its owner's copy) by replication, or makes one at release
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority()) PrepareCachedProjectile();
    // A change of equip state puts the throw state back to idle. The unique binding keeps a
    // repeated initialization from adding a second call.
    if (AQWeapon* weapon = GetOwningWeapon()) weapon->EquipItemStateChanged.AddUniqueDynamic(this, &UQWeaponComponentThrowing::OnWeaponEquipStateChanged);
}

void UQWeaponComponentThrowing::BeginDestroy()
{
    // The waiting projectile is an actor of its own in the level and would outlive the component.
    // It is destroyed only while it still has a world and is not already on its way out.
    if (m_cachedProjectile && !m_cachedProjectile->IsPendingKillPending() && m_cachedProjectile->GetWorld()) m_cachedProjectile->Destroy();
    m_cachedProjectile = nullptr;
    Super::BeginDestroy();
}

void UQWeaponComponentThrowing::PostLoad()
{
    Super::PostLoad();
    // Loaded data can overwrite the constructor's default with an empty reference, so the default
    // is put back after loading.
    if (m_previewArcMesh.IsNull()) m_previewArcMesh = TAssetPtr<UStaticMesh>(FStringAssetReference(DefaultPreviewArcMeshPath));
    if (m_previewTargetMesh.IsNull()) m_previewTargetMesh = TAssetPtr<UStaticMesh>(FStringAssetReference(DefaultPreviewTargetMeshPath));
}

void UQWeaponComponentThrowing::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // the owning client made the throw itself
    DOREPLIFETIME_CONDITION(UQWeaponComponentThrowing, m_throwingRepData, COND_SkipOwner);
    // Only the owner's client needs the waiting projectile, because it launches it ahead of the
    // server. Other clients get the projectile to fly inside the throw record.
    DOREPLIFETIME_CONDITION(UQWeaponComponentThrowing, m_cachedProjectile, COND_OwnerOnly);
}

void UQWeaponComponentThrowing::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // The record goes out only while its timestamp still counts as active. A client that starts
    // receiving this weapon later is thus not sent an expired throw, which OnRep_ThrowingData
    // would play from its beginning.
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentThrowing, m_throwingRepData,
                                  QWeaponEventRecords::IsRecordActive(m_throwingRepData.m_eventTimestamp, GetWorldTime()));
}

void UQWeaponComponentThrowing::OnWeaponEquipStateChanged(EQItemEquipState state)
{
    // Any change of equip state ends the throw, whatever the new state is. This is also the way
    // out for a throw whose weapon flew off with the projectile, since that branch of
    // ThrowWeaponInternal sets no timer.
    m_throwState = QTHS_Idle;
}

void UQWeaponComponentThrowing::OnReequipTimeended()
{
    m_throwState = QTHS_Idle;
}

// Drops the pending release and the pending return to idle. The timer that switches to the next
// equip slot is separate and keeps running.
void UQWeaponComponentThrowing::ClearTimers()
{
    UWorld* world = GetWorld();
    if (!world) return;
    world->GetTimerManager().ClearTimer(m_releaseTimer);
    world->GetTimerManager().ClearTimer(m_reequipEndTimer);
}

// ---------------------------------------------------------------------------------------------
// weapon component

void UQWeaponComponentThrowing::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                   const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    // The stats come from the class default object, so no projectile has to be spawned to fill the
    // card. With no class, or one that is not a projectile, r_stats is left as it was.
    UClass* projectileClass = m_thrownProjectile.Get();
    if (!projectileClass || !projectileClass->IsChildOf(AQProjectile::StaticClass())) return;
    if (const AQProjectile* defaults = Cast<AQProjectile>(projectileClass->GetDefaultObject()))
        defaults->GetWeaponCardStats(r_stats, attributeComponent, weaponItem, contextObject);
}

// Decides what happens to a queued action while a throw is in progress. When idle, everything
// executes. Otherwise another throw waits its turn, a context attack goes through at once, and the
// rest is dropped, so that it does not fire late after the throw.
int32 UQWeaponComponentThrowing::EvaluateQueuedAction(const FQQueuedAction& action)
{
    if (m_throwState == QTHS_Idle) return QQAR_Execute;
    switch (action.m_type)
    {
    case QQA_Throw: return QQAR_Wait;
    case QQA_ContextAttack: return QQAR_Execute;
    default: return QQAR_Discard;
    }
}

int32 UQWeaponComponentThrowing::ExecuteQueuedAction(const FQQueuedAction& action)
{
    // The parameter is a plain number in the queue, so it is checked against the enum's range
    // before the cast.
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    return StartThrow(static_cast<EQFireInputType>(action.m_param1)) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// the throw's start

FVector UQWeaponComponentThrowing::GetThrowStartLocation(const FRotator& rotation, bool quick) const
{
    // The offset is given in the frame of the throw rotation. With an offset of (50, 0, 0) and a
    // yaw of 90 degrees the throw starts at the pawn's location plus (0, 50, 0). Client, server
    // check and preview all use this method, so their start points agree when pawn and rotation
    // agree.
    const FVector& offset = quick ? m_quickThrowOffset : m_throwOffset;
    if (const AQPawn* pawn = GetOwningPawn()) return pawn->GetActorLocation() + rotation.RotateVector(offset);
    // With no pawn the weapon's own position stands in, without the offset; with no weapon root
    // the result is the world origin.
    const AQWeapon* weapon = GetOwningWeapon();
    const USceneComponent* root = weapon ? weapon->GetRootComponent() : nullptr;
    return root ? root->GetComponentLocation() : FVector::ZeroVector;
}

// Fills the record on the machine that has gameplay authority over the pawn and hands it on. A
// false result means that nothing started and no state changed. The aiming state at this moment
// decides between an aimed and a quick throw.
bool UQWeaponComponentThrowing::StartThrow(EQFireInputType /*fireType*/)
{
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);
    AQPawn* pawn = weapon->GetOwnerPawn();
    if (!pawn || !pawn->HasGameplayAuthority()) return false;
    // a weapon that also swings throws only while aimed
    const bool aiming = pawn->IsAiming();
    if (aiming ? !(weapon->ThrowsProjectile() || weapon->CanQuickThrow()) : !weapon->CanQuickThrow()) return false;

    const AController* controller = pawn->GetController();
    const AQPlayerController* player = weapon->GetOwningPlayerController();
    FQThrowingWeaponParams record;
    record.m_isQuickThrow = !aiming;
    // The view rotation is fixed here, at the start of the throw. Turning during the throw delay
    // does not change the direction, because the release reads the record and not the controller.
    record.m_throwingRotation = FQRotator_NetQuantize(controller ? controller->GetControlRotation() : FRotator::ZeroRotator);
    // Worked out from the rotation stored in the record, which is also the one the server feeds
    // into GetThrowStartLocation. The gap the server measures then comes mainly from the two
    // machines' differing pawn positions.
    record.m_throwingLocation = GetThrowStartLocation(record.m_throwingRotation, record.m_isQuickThrow);
    record.m_desiredProjectileVelocity = m_desiredProjectileVelocity;
    // With a chance of 0.25 a roll of 0.1 gives a pickup and a roll of 0.6 does not. On a client
    // this roll counts for its own projectile only, as the server rolls again.
    record.m_spawnPickup = FMath::FRand() < m_chanceToSpawnPickup;
    record.m_currentTarget = player ? player->m_currentWeaponThrowingTarget : nullptr;
    // May be null on a client whose next projectile has not arrived yet; ThrowWeaponInternal then
    // makes a local one.
    record.m_thrownProjectile = m_cachedProjectile;

    // The server's own throw (an AI's) begins in its server call; a client begins its throw at once
    // and tells the server, which begins its own copy when it accepts it.
    if (GetNetMode() == NM_Client) BeginThrow(record);
    ServerThrowWeapon(record);

    // Both overrides are meant for one throw. They are cleared after the record has taken its
    // copy, so that the next throw aims normally.
    m_overridedTargetLocation = FVector::ZeroVector;
    m_desiredProjectileVelocity = FVector::ZeroVector;
    return true;
}

bool UQWeaponComponentThrowing::ServerThrowWeapon_Validate(FQThrowingWeaponParams throwParams)
{
    return true;
}

// Begins the throw on the server and publishes it. A record from a client first has to pass
// CheckClientThrow, and then its projectile, pickup roll, throw count and timestamp are replaced
// by the server's own values.
void UQWeaponComponentThrowing::ServerThrowWeapon_Implementation(FQThrowingWeaponParams throwParams)
{
    static const char* const Call = "ServerThrowWeapon";
    AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    // the server's own throw (an AI's) is its own word; anybody else's is checked
    const bool fromClient = !(pawn && pawn->HasGameplayAuthority());
    if (fromClient)
    {
        FString reason;
        if (!CheckClientThrow(throwParams, reason))
        {
            // an empty reason: the weapon's own check refused the caller already; a weapon the server
            // put away while the throw was on its way is no fault of the client's (not counted)
            const bool putAway = weapon && weapon->GetCurrentItemEquipState() == IES_Deactivated;
            if (!reason.IsEmpty() && putAway) UE::Net::RefuseRemoteCallUncounted(this, Call, reason, &LogQWeapon);
            else if (!reason.IsEmpty()) UE::Net::RefuseRemoteCall(this, Call, reason, &LogQWeapon);
            return;
        }
        // the server rolls the pickup itself and throws its own projectile
        throwParams.m_spawnPickup = FMath::FRand() < m_chanceToSpawnPickup;
        // A target that died while the call was under way is dropped and the throw goes on, aimed
        // by the trace in LaunchProjectile instead.
        if (throwParams.m_currentTarget && (throwParams.m_currentTarget->IsPendingKillPending() || throwParams.m_currentTarget->IsDead()))
            throwParams.m_currentTarget = nullptr;
    }
    if (!m_cachedProjectile) PrepareCachedProjectile();
    throwParams.m_thrownProjectile = m_cachedProjectile;
    throwParams.m_nrOfTimesThrown = 0;
    // The server's clock, not the client's. The timing check of the next throw and the activity
    // check in PreReplication both measure from this value.
    throwParams.m_eventTimestamp = GetWorldTime();
    m_serverLastThrowTime = throwParams.m_eventTimestamp;
    m_serverLastThrowQuick = throwParams.m_isQuickThrow;
    // a throw the client began after its last one ended may find the server's last one still ending
    if (m_throwState == QTHS_WaitingForWeapon) ClearTimers();
    BeginThrow(throwParams);
    // Stored from throwParams and not from m_cachedProjectile. With no throw delay the release
    // already happened inside BeginThrow and the cache holds the next projectile, while
    // throwParams still names the one that was thrown.
    m_throwingRepData = throwParams;
}

// The shortest time one throw occupies the weapon: delay until release, wait after it, then the
// equip time. With 0.5 s, 1.0 s and 0.5 s the cycle is 2.0 s. ThrowWeaponInternal builds its
// timers from the same values. Negative parts count as zero, and a sum that is not finite gives 0,
// which turns the timing limit off.
float UQWeaponComponentThrowing::GetThrowCycleSeconds(bool quick) const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const float equip = weapon ? weapon->m_equipProcessDuration : 0.0f;
    const float delay = quick ? m_quickThrowDelay : m_throwDelay;
    const float wait = quick ? m_switchWeaponAfterQuickThrowDelay : m_switchWeaponAfterThrowDelay;
    const float total = FMath::Max(0.0f, delay) + FMath::Max(0.0f, wait) + FMath::Max(0.0f, equip);
    return FMath::IsFinite(total) ? total : 0.0f;
}

// Looks for the first thing that rules the throw out: no inventory, no item, an item the inventory
// does not hold, or a count below 1. r_reason may be null and is written only on failure.
bool UQWeaponComponentThrowing::HasThrowableItem(FString* r_reason) const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UQInventoryItem* item = weapon ? weapon->GetInventoryItem() : nullptr;
    FString reason;
    if (!inventory) reason = "the pawn has no inventory";
    else if (!item) reason = FString::Printf("weapon %s holds no item", *weapon->GetName());
    else if (!inventory->GetInventoryItems().Contains(item)) reason = FString::Printf("the inventory does not hold item %s", *item->GetName());
    else if (item->m_itemCount < 1) reason = FString::Printf("item %s has %d left", *item->GetName(), item->m_itemCount);
    if (reason.IsEmpty()) return true;
    if (r_reason) *r_reason = reason;
    return false;
}

// Checks a client's record against the server's own view of weapon, pawn and item, and changes no
// state. On refusal r_reason says why, except after a failed owner check, where it is empty so
// that the caller does not log the refusal twice.
bool UQWeaponComponentThrowing::CheckClientThrow(const FQThrowingWeaponParams& record, FString& r_reason) const
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        r_reason = "the component is on no weapon";
        return false;
    }
    // the caller's own pawn (refused and logged by the weapon's own check)
    if (!weapon->CheckClientCallOwner("ServerThrowWeapon"))
    {
        r_reason.Empty();
        return false;
    }
    if (weapon->GetCurrentItemEquipState() == IES_Deactivated)
    {
        r_reason = FString::Printf("weapon %s is not drawn", *weapon->GetName());
        return false;
    }
    if (weapon->GetActiveThrowingComponent() != this)
    {
        r_reason = FString::Printf("%s is not the weapon's throwing component", *GetName());
        return false;
    }
    if (!weapon->ThrowsProjectile())
    {
        r_reason = FString::Printf("weapon %s throws no projectile class", *weapon->GetName());
        return false;
    }
    // a weapon that also swings throws only while aimed
    if (record.m_isQuickThrow && !weapon->CanQuickThrow())
    {
        r_reason = FString::Printf("weapon %s throws only while aimed", *weapon->GetName());
        return false;
    }
    // Has to come before the speed and distance checks. A comparison with NaN is false, so a value
    // that is not a number would slip through both of them.
    if (!record.IsFinite())
    {
        r_reason = record.m_throwingLocation.ContainsNaN()            ? "the throw's start is not finite"
                   : record.m_throwingRotation.ContainsNaN()          ? "the throw's rotation is not finite"
                   : record.m_desiredProjectileVelocity.ContainsNaN() ? "the throw's velocity is not finite"
                                                                      : "the throw's time is not finite";
        return false;
    }
    const float speedLimit = FMath::IsFinite(m_maxClientThrowSpeed) ? FMath::Max(0.0f, m_maxClientThrowSpeed) : 0.0f;
    // A zero velocity means that the projectile's own targeting sets the speed, and it passes at
    // any limit. With a limit of 0 only such throws are accepted.
    if (record.m_desiredProjectileVelocity.Size() > speedLimit)
    {
        r_reason = FString::Printf("launch speed %.0f above %.0f", record.m_desiredProjectileVelocity.Size(), speedLimit);
        return false;
    }
    // where the server's pawn would start this throw
    const float tolerance = FMath::IsFinite(m_throwStartTolerance) ? FMath::Max(0.0f, m_throwStartTolerance) : 0.0f;
    // Uses the rotation the client sent and the position of the server's pawn, so lag in movement
    // shows up as distance. With a tolerance of 100 units, a start 80 units off passes and one 120
    // units off is refused.
    const FVector expected = GetThrowStartLocation(record.m_throwingRotation, record.m_isQuickThrow);
    const float distance = FVector::Dist(expected, record.m_throwingLocation);
    if (distance > tolerance)
    {
        r_reason = FString::Printf("throw start %.0f away from the pawn's (tolerance %.0f)", distance, tolerance);
        return false;
    }
    if (!HasThrowableItem(&r_reason)) return false;
    // no faster than a throw takes: mid-throw never, otherwise after the last one's whole cycle
    if (m_throwState == QTHS_Started || m_throwState == QTHS_Released)
    {
        r_reason = FString::Printf("a throw is still running (state %d)", m_throwState);
        return false;
    }
    // A negative time skips the check, which leaves room for a first throw with nothing before it.
    if (m_serverLastThrowTime >= 0.0f)
    {
        const float slack = FMath::IsFinite(m_throwTimingTolerance) ? FMath::Max(0.0f, m_throwTimingTolerance) : 0.0f;
        const float cycle = GetThrowCycleSeconds(m_serverLastThrowQuick);
        const float since = GetWorldTime() - m_serverLastThrowTime;
        // The slack allows for uneven network delay. With a cycle of 2.0 s and a slack of 0.25 s,
        // a throw after 1.8 s passes (2.05 is not below 2.0) and one after 1.7 s is refused (1.95
        // is).
        if (since + slack < cycle)
        {
            r_reason = FString::Printf("throw %.2f s after the last one, which takes %.2f s", since, cycle);
            return false;
        }
    }
    return true;
}

bool UQWeaponComponentThrowing::ServerCancelThrow_Validate()
{
    return true;
}

void UQWeaponComponentThrowing::ServerCancelThrow_Implementation()
{
    AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    if (!(pawn && pawn->HasGameplayAuthority()))
    {
        // A client cancels only its own throw, and only while the server's release is pending: a
        // cancel after it would stop the other clients' copies of a throw the server made.
        if (!weapon || !weapon->CheckClientCallOwner("ServerCancelThrow")) return;
        // A late cancel is ignored without a log entry, since the release may simply have come
        // first while the call was travelling.
        if (m_throwState != QTHS_Started) return;
    }
    CancelThrow();
    MulticastCancelThrow();
}

void UQWeaponComponentThrowing::MulticastCancelThrow_Implementation()
{
    CancelThrow();
}

// Stops a throw before its release. It leaves a projectile that is already flying and the wait
// after it alone, because only the release timer is cleared and only the started state is reset.
// Calling it twice does no more to either than calling it once.
void UQWeaponComponentThrowing::CancelThrow()
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon) return;
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_releaseTimer);
    // a throw stopped before its release is over: left started, it would hold every later action
    if (m_throwState == QTHS_Started) m_throwState = QTHS_Idle;
    // Climbs the chain of owners to the first AI pawn and cancels its running throw trait, so that
    // the AI does not go on with a throw that no longer happens. For a player's weapon the loop
    // ends without finding one.
    for (AActor* owner = weapon->GetOwner(); owner; owner = owner->GetOwner())
    {
        AQPawnAI* pawnAI = Cast<AQPawnAI>(owner);
        if (!pawnAI) continue;
        UQTrait* trait = pawnAI->GetTraitByName(ThrowTraitName);
        if (trait && trait->IsTraitRunning()) trait->CancelTrait();
        break;
    }
}

void UQWeaponComponentThrowing::OnRep_ThrowingData()
{
    // Plays the server's throw from its beginning on the clients that do not own it, with their
    // own animation, delay and release.
    BeginThrow(m_throwingRepData);
}

// The common start for the throwing client, the server and the watching clients. It keeps its own
// copy of the record, because the release comes later from a timer that carries no arguments.
// Setting the timer again through the same handle replaces a release still pending.
void UQWeaponComponentThrowing::BeginThrow(const FQThrowingWeaponParams& record)
{
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);
    m_throwingLocalData = record;
    m_throwState = QTHS_Started;
    const AQPawn* pawn = weapon->GetOwnerPawn();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr) anim->PlayThrow(record.m_isQuickThrow);
    const float delay = record.m_isQuickThrow ? m_quickThrowDelay : m_throwDelay;
    UWorld* world = GetWorld();
    if (delay > 0.0f && world) world->GetTimerManager().SetTimer(m_releaseTimer, this, &UQWeaponComponentThrowing::ThrowWeapon, delay, false);
    else ThrowWeapon();
}

// ---------------------------------------------------------------------------------------------
// the release

void UQWeaponComponentThrowing::ThrowWeapon()
{
    // Passes the stored record by reference, so the projectile chosen at release is written back
    // into it.
    ThrowWeaponInternal(m_throwingLocalData);
}

void UQWeaponComponentThrowing::ThrowWeaponInternal(FQThrowingWeaponParams& record)
{
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);
    if (weapon->IsPendingKillPending()) return;
    const bool isClient = GetNetMode() == NM_Client;
    AQProjectile* projectile = record.m_thrownProjectile;
    // The projectile may have been destroyed during the throw delay, so the pointer in the record
    // is checked again here.
    if (projectile && projectile->IsPendingKillPending()) projectile = nullptr;
    if (!projectile && isClient)
    {
        // the server's next projectile has not arrived: this machine flies one of its own
        PrepareCachedProjectile();
        projectile = m_cachedProjectile;
    }
    if (!projectile)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentThrowing::ThrowWeaponInternal: No projectile!");
        // Back to idle, as a state left at started would keep later throws waiting in the queue.
        m_throwState = QTHS_Idle;
        return;
    }
    record.m_thrownProjectile = projectile;

    // Undoes what MakeProjectileWait did. This comes before the launch, so that the projectile is
    // visible and can collide from its first movement.
    projectile->SetActorHiddenInGame(false);
    projectile->SetActorEnableCollision(true);
    LaunchProjectile(projectile, record, false);
    m_throwState = QTHS_Released;
    if (AQProjectile_MeleeWeapon* thrownWeapon = Cast<AQProjectile_MeleeWeapon>(projectile)) thrownWeapon->SetCanSpawnPickup(record.m_spawnPickup);

    ClearPreview();
    AQPlayerController* player = weapon->GetOwningPlayerController();
    AQPawn* pawn = weapon->GetOwnerPawn();
    if (player && pawn && pawn->IsLocallyControlled()) pawn->StopAiming();

    UQInventoryItem* item = weapon->GetInventoryItem();
    // Read before the item is removed below, so it is the count including the one being thrown: 1
    // means this was the last. A missing item counts as 0 and takes the branch that consumes
    // nothing.
    const int32 count = item ? item->m_itemCount : 0;
    const bool stackable = item ? item->m_isStackable : true;
    const float wait = record.m_isQuickThrow ? m_switchWeaponAfterQuickThrowDelay : m_switchWeaponAfterThrowDelay;
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UWorld* world = GetWorld();

    if (!stackable || count <= 0 || m_attachWeaponToProjectile)
    {
        // the weapon itself flies: nothing is consumed and the throw stays released
        if (Cast<AQProjectile_MeleeWeapon>(projectile) && weapon->GetRootComponent() && projectile->GetRootComponent())
            weapon->GetRootComponent()->AttachToComponent(projectile->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
    }
    else if (!(player && player->m_isInfiniteAmmoCheatActivated) && !weapon->m_isFuryWeapon && inventory)
    {
        // the server consumes what it threw; the client's own count follows the server's
        if (weapon->HasAuthority()) inventory->RemoveInventoryItem(item, 1, false);
        // With three left the weapon is drawn again for the next throw; with one left there is
        // nothing to draw, and the pawn's controlling machine moves on to the next equip slot. A
        // player whose inventory is restricted may not switch, so the weapon is drawn again even
        // after the last item. The pawn is not null here, because the inventory was taken from it.
        if ((player && player->IsControlRestricted(QCR_ToggleInventory)) || count != 1)
        {
            weapon->Reequip(wait);
        }
        else if (pawn->HasGameplayAuthority() && world)
        {
            // The switch happens later and the inventory may be gone by then, so the timer holds
            // it weakly and does nothing if it no longer exists.
            TWeakObjectPtr<AQInventory> weakInventory(inventory);
            world->GetTimerManager().SetTimer(m_switchWeaponTimer, FTimerDelegate::CreateWeakLambda(this, [weakInventory]() {
                                                  if (AQInventory* target = weakInventory.Get()) target->ActivateNextEquipSlot();
                                              }),
                                              FMath::Max(wait, ThrowMinSwitchDelay), false);
        }
        // The throw is over but the weapon is not ready. The state holds for the wait plus the
        // equip time, for example 1.0 s + 0.5 s = 1.5 s, and falls straight back to idle when that
        // sum is not positive.
        m_throwState = QTHS_WaitingForWeapon;
        const float reequip = wait + weapon->m_equipProcessDuration;
        if (reequip > 0.0f && world) world->GetTimerManager().SetTimer(m_reequipEndTimer, this, &UQWeaponComponentThrowing::OnReequipTimeended, reequip, false);
        else m_throwState = QTHS_Idle;
    }

    OnWeaponThrown.Broadcast(weapon, projectile, wait);
    projectile->OnProjectileThrown(weapon);

    // The thrown projectile is no longer the one waiting. The server makes the next one (its owner's
    // client gets it by replication); a client waits for it.
    if (projectile == m_cachedProjectile)
    {
        // Must be cleared before the next one is prepared: PrepareCachedProjectile destroys
        // whatever the field still holds, and that would be the projectile just thrown.
        m_cachedProjectile = nullptr;
        if (!isClient) PrepareCachedProjectile();
    }
}

// Places the projectile at the recorded start and gives it its flight, for real throws and the
// preview alike. A set velocity decides first, then a target's bone, and last the point under the
// crosshair. A zero vector for the target stands for no target.
void UQWeaponComponentThrowing::LaunchProjectile(AQProjectile* projectile, const FQThrowingWeaponParams& record, bool isPreview) const
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!projectile || !weapon) return;
    projectile->SetIsPreviewProjectile(isPreview);
    if (AQProjectile_MeleeWeapon* thrownWeapon = Cast<AQProjectile_MeleeWeapon>(projectile))
        thrownWeapon->m_instigatorWeapon = Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem());

    AQPawn* pawn = weapon->GetOwnerPawn();
    const AQPlayerController* player = weapon->GetOwningPlayerController();
    FVector target = FVector::ZeroVector;
    // The bone is read at release, so a target that moved during the throw delay is hit where it
    // is now. Without a player controller there is no chosen bone, and the aim trace takes over.
    if (record.m_currentTarget && pawn && player) target = record.m_currentTarget->GetBoneLocation(player->m_weaponThrowingTargetBone);

    projectile->SetActorLocationAndRotation(record.m_throwingLocation, record.m_throwingRotation);
    projectile->SetSpinRate(record.m_isQuickThrow ? m_rotationRateQuickThrow : m_rotationRate);
    // The default stays in force unless a target is found. For a target 800 units away the
    // distance becomes 800, but an aim trace that hits a wall sets only the target point and keeps
    // the default.
    float distance = m_throwDefaultDistance;

    if (!record.m_desiredProjectileVelocity.IsZero())
    {
        projectile->InitTargeted(target, distance, record.m_isQuickThrow, false);
        // Written after InitTargeted, so that the requested velocity is the one that remains.
        if (UProjectileMovementComponent* movement = projectile->GetProjectileMovement()) movement->Velocity = record.m_desiredProjectileVelocity;
        return;
    }
    if (!target.IsZero())
    {
        distance = FVector::Dist(record.m_throwingLocation, target);
    }
    else if (pawn)
    {
        FVector eye;
        FRotator eyeRotation;
        // The trace starts at the eyes, as the crosshair does, and not at the throw's start point
        // beside the pawn. Its direction comes from the record, while the eye position is the
        // current one.
        pawn->GetActorEyesViewPoint(eye, eyeRotation);
        const FVector forward = record.m_throwingRotation.Vector();
        FCollisionQueryParams params(ThrowTraceTag, true, weapon);
        params.bTraceAsyncScene = true;
        // The trace begins inside the pawn and passes close to weapon and projectile. Without
        // ignoring all three it could hit one of them and aim the throw at the thrower.
        params.AddIgnoredActor(pawn);
        params.AddIgnoredActor(projectile);
        FHitResult hit;
        UWorld* world = GetWorld();
        const bool blocked = world && world->LineTraceSingleByChannel(hit, eye, eye + forward * ThrowAimTraceLength, ECC_GameTraceChannel8, params);
        target = blocked ? hit.Location : eye + forward * ThrowAimFallbackDistance;
    }
    projectile->InitTargeted(target, distance, record.m_isQuickThrow, false);
}

// ---------------------------------------------------------------------------------------------
// the cached projectile

AQProjectile* UQWeaponComponentThrowing::SpawnProjectile() const
{
    AQWeapon* weapon = GetOwningWeapon();
    UWorld* world = GetWorld();
    UClass* projectileClass = m_thrownProjectile.Get();
    if (!weapon || !world || !projectileClass || !projectileClass->IsChildOf(AQProjectile::StaticClass())) return nullptr;
    const USceneComponent* root = weapon->GetRootComponent();
    FActorSpawnParameters params;
    params.Owner = weapon->GetInstigator();
    params.Instigator = weapon->GetInstigator();
    // The spawn point is at the weapon, where the pawn and the weapon overlap it, so a spawn that
    // gives way to collisions could fail.
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
    const FRotator rotation = root ? root->GetComponentRotation() : FRotator::ZeroRotator;
    AActor* spawned = world->SpawnActor(projectileClass, &location, &rotation, params);
    AQProjectile* projectile = Cast<AQProjectile>(spawned);
    if (spawned && !projectile) UE_LOG(LogQWeapon, Error, "UQWeaponComponentThrowing::SpawnProjectile: %s is no projectile", *spawned->GetName());
    return projectile;
}

// Parks a projectile until it is thrown: hidden, not moving and without collision. Null is
// accepted, which OnRep_CachedProjectile relies on when the replicated pointer is empty.
void UQWeaponComponentThrowing::MakeProjectileWait(AQProjectile* projectile)
{
    if (!projectile) return;
    projectile->SetActorHiddenInGame(true);
    projectile->ClearMovementUpdatedComponent();
    projectile->ForceNetUpdate();
    projectile->SetActorEnableCollision(false);
}

// Replaces the waiting projectile with a new one and destroys the old one if it is still there. A
// caller that has just thrown the cached projectile has to clear the field first. If the spawn
// fails the field stays null, and the next throw tries again.
void UQWeaponComponentThrowing::PrepareCachedProjectile()
{
    if (m_cachedProjectile && !m_cachedProjectile->IsPendingKillPending()) m_cachedProjectile->Destroy();
    m_cachedProjectile = SpawnProjectile();
    if (!m_cachedProjectile) return;
    m_cachedProjectile->m_owningWeapon = GetOwningWeapon();
    m_cachedProjectile->SetReplicates(true);
    // Each machine launches and flies its own copy from the throw record, so replicated positions
    // would pull against the local flight.
    m_cachedProjectile->SetReplicateMovement(false);
    MakeProjectileWait(m_cachedProjectile);
}

void UQWeaponComponentThrowing::OnRep_CachedProjectile()
{
    MakeProjectileWait(m_cachedProjectile);
}

// ---------------------------------------------------------------------------------------------
// the preview arc

void UQWeaponComponentThrowing::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // only the aiming player's own machine draws the arc; a dedicated server has none
    if (IsActive() && !IsNetMode(NM_DedicatedServer)) TickPreview();
}

void UQWeaponComponentThrowing::TickPreview()
{
    const AQWeapon* weapon = GetOwningWeapon();
    AQPawn* pawn = weapon ? Cast<AQPawn>(weapon->GetOwner()) : nullptr;
    const AQPlayerController* player = weapon ? weapon->GetOwningPlayerController() : nullptr;
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // The arc is shown only to the local player, while aiming with this weapon in hand and with no
    // throwing target chosen. When one of these ends, the whole preview is destroyed, not just
    // hidden.
    if (!pawn || !pawn->IsLocallyControlled() || !pawn->IsAiming() || !inventory || inventory->GetActiveWeapon() != weapon || !player ||
        player->m_currentWeaponThrowingTarget)
    {
        ClearPreview();
        return;
    }
    if (!m_previewProjectile && !SpawnPreview()) return;

    const FVector location = pawn->GetActorLocation();
    const FRotator rotation = player->GetControlRotation();
    const FVector moved = (location - m_previewLastPawnLocation).GetAbs();
    // Normalized so that crossing the wrap counts as a small turn: from 359.9 to 0.1 degrees the
    // plain difference is -359.8, which becomes 0.2.
    const FRotator turned = (rotation - m_previewLastControlRotation).GetNormalized();
    const bool changed = moved.X > ThrowPreviewChangeTolerance || moved.Y > ThrowPreviewChangeTolerance || moved.Z > ThrowPreviewChangeTolerance ||
                         FMath::Abs(turned.Pitch) > ThrowPreviewChangeTolerance || FMath::Abs(turned.Yaw) > ThrowPreviewChangeTolerance ||
                         FMath::Abs(turned.Roll) > ThrowPreviewChangeTolerance;
    if (!changed)
    {
        const float now = GetWorldTime();
        if (now < m_previewNextForcedTime) return;
        // Moved on only by a forced refresh. It lets a still player's arc follow other changes,
        // such as a door that closed in its path or a new desired velocity.
        m_previewNextForcedTime = now + ThrowPreviewForcedInterval;
    }
    m_previewLastPawnLocation = location;
    m_previewLastControlRotation = rotation;

    FQThrowingWeaponParams record;
    record.m_throwingRotation = FQRotator_NetQuantize(rotation);
    // Takes the offset of an aimed throw, since the preview exists only while aiming and
    // StartThrow makes a quick throw only when not aiming.
    record.m_throwingLocation = GetThrowStartLocation(rotation, false);
    record.m_desiredProjectileVelocity = m_desiredProjectileVelocity;
    LaunchProjectile(m_previewProjectile, record, true);
    SimulatePreview();
}

// Creates the hidden projectile that flies the arc, the row of marks and the impact mark, all of
// them local to this machine. On failure TickPreview returns and tries again on its next tick.
bool UQWeaponComponentThrowing::SpawnPreview()
{
    m_previewProjectile = SpawnProjectile();
    if (!m_previewProjectile)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentThrowing::SpawnPreviewProjectile: Spawn projectile failed!");
        return false;
    }
    m_previewProjectile->SetReplicates(false);
    m_previewProjectile->SetActorHiddenInGame(true);
    UQContentStreamer* streamer = UQEngineGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
    auto loadMesh = [streamer](const TAssetPtr<UStaticMesh>& reference) -> UStaticMesh* {
        if (UStaticMesh* mesh = reference.Get()) return mesh;
        if (reference.IsNull() || !streamer) return nullptr;
        // Blocks until the mesh is loaded, which can happen on the first frame of aiming. A mesh
        // already in memory is returned above without loading.
        return Cast<UStaticMesh>(streamer->SynchronousLoad(reference.ToStringReference(), FName("UQWeaponComponentThrowing::SpawnPreviewProjectile")));
    };
    UWorld* world = GetWorld();
    auto spawnMark = [world](UStaticMesh* mesh) -> AStaticMeshActor* {
        FActorSpawnParameters params;
        params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        AStaticMeshActor* mark = world->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        if (!mark) return nullptr;
        mark->SetReplicates(false);
        if (UStaticMeshComponent* component = mark->GetStaticMeshComponent())
        {
            // Has to come before the mesh is set: a component with static mobility refuses a new
            // mesh during play, and the marks could not be moved either.
            component->SetMobility(EComponentMobility::Movable);
            if (mesh) component->SetStaticMesh(mesh);
        }
        mark->SetActorEnableCollision(false);
        return mark;
    };
    UStaticMesh* arcMesh = loadMesh(m_previewArcMesh);
    for (int32 i = 0; i < m_previewMarksCount; ++i)
        if (AStaticMeshActor* mark = spawnMark(arcMesh)) m_previewArchMeshes.Add(mark);
    m_previewArchImpactMesh = spawnMark(loadMesh(m_previewTargetMesh));
    return true;
}

// Flies the preview projectile through its whole arc within one call, one step for each mark. With
// 20 marks and a step of 0.05 s the arc covers the first second of flight. Afterwards the
// projectile is put back at the start for the next run.
void UQWeaponComponentThrowing::SimulatePreview()
{
    UProjectileMovementComponent* movement = m_previewProjectile ? m_previewProjectile->GetProjectileMovement() : nullptr;
    if (!movement) return;
    movement->OnProjectileStop.AddUniqueDynamic(this, &UQWeaponComponentThrowing::OnPreviewStopped);
    if (!movement->UpdatedComponent) movement->SetUpdatedComponent(m_previewProjectile->GetRootComponent());
    // Kept in a local, because the movement component lets go of it when the projectile stops, and
    // it is needed at the end to restore both the link and the position.
    USceneComponent* updated = movement->UpdatedComponent;
    if (!updated) return;
    const FVector start = updated->GetComponentLocation();
    const AActor* owner = GetOwningPawn();
    const FRotator markRotation = owner ? owner->GetActorRotation() : FRotator::ZeroRotator;
    if (m_previewArchImpactMesh) m_previewArchImpactMesh->SetActorHiddenInGame(true);
    bool stopped = false;
    for (int32 i = 0; i < m_previewArchMeshes.Num(); ++i)
    {
        AStaticMeshActor* mark = m_previewArchMeshes[i];
        if (!stopped && movement->UpdatedComponent)
        {
            m_previewProjectile->Tick(m_previewTimeDelay);
            movement->TickComponent(m_previewTimeDelay, LEVELTICK_All, nullptr);
            // An empty updated component is how a projectile movement reports that it stopped. The
            // stop event was sent during the tick above, so m_previewStopHit already holds this
            // impact.
            if (!movement->UpdatedComponent)
            {
                stopped = true;
                const FHitResult& hit = m_previewStopHit;
                if (m_previewArchImpactMesh)
                {
                    FRotator facing = hit.ImpactNormal.Rotation();
                    // Turns the normal's direction into the mark's tilt. On a level floor the
                    // normal points up, with a pitch of 90, and the result is 0; on an upright
                    // wall a pitch of 0 becomes -90.
                    facing.Pitch -= 90.0f;
                    m_previewArchImpactMesh->SetActorLocationAndRotation(hit.ImpactPoint + hit.ImpactNormal * ThrowPreviewImpactOffset, facing);
                    m_previewArchImpactMesh->SetActorHiddenInGame(false);
                }
            }
        }
        if (!mark) continue;
        // Hides the mark of the step in which the projectile stopped and those after it. With 10
        // marks and a stop in the step for index 6, marks 0 to 5 are shown and 6 to 9 hidden.
        if (stopped)
        {
            mark->SetActorHiddenInGame(true);
            continue;
        }
        mark->SetActorLocationAndRotation(updated->GetComponentLocation(), markRotation);
        mark->SetActorHiddenInGame(false);
    }
    // Reattached even after a stop, since the next simulation needs a component to move.
    movement->SetUpdatedComponent(updated);
    updated->SetWorldLocation(start);
}

void UQWeaponComponentThrowing::OnPreviewStopped(const FHitResult& impactResult)
{
    // Called from within the movement tick in SimulatePreview, which reads the stored hit right
    // after that tick returns.
    m_previewStopHit = impactResult;
}

// Destroys all preview actors and clears the pointers, which makes TickPreview build a new set
// when aiming starts again. Calling it with no preview present is fine, and TickPreview does so on
// each tick without aiming.
void UQWeaponComponentThrowing::ClearPreview()
{
    if (m_previewProjectile)
    {
        m_previewProjectile->SetActorEnableCollision(false);
        m_previewProjectile->Destroy();
        m_previewProjectile = nullptr;
    }
    for (AStaticMeshActor* mark : m_previewArchMeshes)
        if (mark) mark->Destroy();
    m_previewArchMeshes.Empty(ThrowPreviewMarksReserve);
    if (m_previewArchImpactMesh) m_previewArchImpactMesh->Destroy();
    m_previewArchImpactMesh = nullptr;
    // A height no pawn can have, so the first tick of the next preview sees a movement and
    // computes the arc at once, without waiting for the forced refresh.
    m_previewLastPawnLocation = FVector(0.0f, 0.0f, MAX_flt);
    m_previewLastControlRotation = FRotator::ZeroRotator;
}
