/*
 * Turns a held trigger or a counted burst into shots: each tick adds to the time since the last
 * shot, and the firing step changes that time into due shots, splits them by what the magazine
 * holds and reports them. Where the owner has authority, a report goes into a stamped record that
 * replicates to the other clients. An owning client sends the report by server call, and the
 * server checks it before it writes the same record. Watching clients replay a start from its
 * counter and seed. Recoil and charge run in the same tick, before the firing step.
 */
#include "Weapons/Components/QWeaponComponentShooting.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Camera/QPlayerCamera.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/AIController.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShooting, "/Script/RKGame", CLASS_Config)
IMPLEMENT_ENUM(QE_ShootingType, "/Script/RKGame", QST_SingleShot, QST_Automatic)
IMPLEMENT_ENUM(QE_ChargingState, "/Script/RKGame", QCS_FullyDischarged, QCS_FullyCharged, QCS_Discharging, QCS_Charging)
IMPLEMENT_STRUCT(FQS_WCShootingData, "/Script/RKGame")

namespace
{
// The most shots (or empty shots) one firing step may report: no start of fire asks for more.
constexpr int32 ShootingMaxShotsPerReport = AQEquippableActor::MaxShotsPerClientStart;
// Largest recoil step, per axis, that still counts as zero. Steps this small are held back instead
// of being sent to the camera one by one.
constexpr float ShootingRecoilTolerance = 1.0e-4f;
}

DECLARE_CYCLE_STAT("ShootingComponent Tick", QSTAT_ShootingComponent_Tick, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent FireShots", QSTAT_ShootingComponent_FireShots, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent FireEmptyShots", QSTAT_ShootingComponent_FireEmptyShots, STATGROUP_QWeaponSystem);

// The begin and end requests are counters, not flags. A client compares them with the values it
// saw last, so a start and an end that arrive in one update are both noticed, where a flag would
// be back at its old value.
void FQS_WCShootingData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_beginShootingRequested", &FQS_WCShootingData::m_beginShootingRequested);
    c.Property("m_endShootingRequested", &FQS_WCShootingData::m_endShootingRequested);
    c.Property("m_availableAmmo", &FQS_WCShootingData::m_availableAmmo);
    c.Property("m_randomSeed", &FQS_WCShootingData::m_randomSeed);
}

// The tick must be able to run, since the refire time, recoil, charge and the later shots of a
// burst all advance there. Replication carries the event records and the server calls.
UQWeaponComponentShooting::UQWeaponComponentShooting(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(true);
}

// Each RepNotify below names a function by a string, and the same string is registered with
// c.Function further down. Rename the two together.
void UQWeaponComponentShooting::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentShooting;
    c.Config("Weapon");
    c.Property("m_refireInterval", &T::m_refireInterval, CPF_Edit);
    c.Property("m_refireIntervalEmpty", &T::m_refireIntervalEmpty, CPF_Edit);
    c.Property("m_shootingType", &T::m_shootingType, CPF_Edit);
    c.Property("m_initialNumberOfShots", &T::m_initialNumberOfShots, CPF_Edit);
    c.Property("m_drawDebugLines", &T::m_drawDebugLines, CPF_Edit);
    c.Property("m_debugLinesDuration", &T::m_debugLinesDuration, CPF_Edit);
    c.Property("m_shootAnimPawn", &T::m_shootAnimPawn, CPF_Edit);
    c.Property("m_shootAnimWeapon", &T::m_shootAnimWeapon, CPF_Edit);
    c.Property("m_recoilFadeoutCurve", &T::m_recoilFadeoutCurve, CPF_Edit);
    c.Property("m_recoilScaleMinValue", &T::m_recoilScaleMinValue, CPF_Edit);
    c.Property("m_recoilDampingWhenAimed", &T::m_recoilDampingWhenAimed, CPF_Edit);
    c.Property("m_recoilFadeoutInterpSpeed", &T::m_recoilFadeoutInterpSpeed, CPF_Edit);
    c.Property("m_recoilMaxUpDeviation", &T::m_recoilMaxUpDeviation, CPF_Edit);
    c.Property("m_recoilMaxDownDeviation", &T::m_recoilMaxDownDeviation, CPF_Edit);
    c.Property("m_recoilMinUDDeviationStep", &T::m_recoilMinUDDeviationStep, CPF_Edit);
    c.Property("m_recoilMaxUDDeviationStep", &T::m_recoilMaxUDDeviationStep, CPF_Edit);
    c.Property("m_recoilMaxUpDeviationAimed", &T::m_recoilMaxUpDeviationAimed, CPF_Edit);
    c.Property("m_recoilMaxDownDeviationAimed", &T::m_recoilMaxDownDeviationAimed, CPF_Edit);
    c.Property("m_recoilMinUDDeviationStepAimed", &T::m_recoilMinUDDeviationStepAimed, CPF_Edit);
    c.Property("m_recoilMaxUDDeviationStepAimed", &T::m_recoilMaxUDDeviationStepAimed, CPF_Edit);
    c.Property("m_recoilPitchDeviationInterpSpeed", &T::m_recoilPitchDeviationInterpSpeed, CPF_Edit);
    c.Property("m_recoilPitchDeviationUpwardsChance", &T::m_recoilPitchDeviationUpwardsChance, CPF_Edit);
    c.Property("m_recoilMaxLeftDeviation", &T::m_recoilMaxLeftDeviation, CPF_Edit);
    c.Property("m_recoilMaxRightDeviation", &T::m_recoilMaxRightDeviation, CPF_Edit);
    c.Property("m_recoilMinLRDeviationStep", &T::m_recoilMinLRDeviationStep, CPF_Edit);
    c.Property("m_recoilMaxLRDeviationStep", &T::m_recoilMaxLRDeviationStep, CPF_Edit);
    c.Property("m_recoilMaxLeftDeviationAimed", &T::m_recoilMaxLeftDeviationAimed, CPF_Edit);
    c.Property("m_recoilMaxRightDeviationAimed", &T::m_recoilMaxRightDeviationAimed, CPF_Edit);
    c.Property("m_recoilMinLRDeviationStepAimed", &T::m_recoilMinLRDeviationStepAimed, CPF_Edit);
    c.Property("m_recoilMaxLRDeviationStepAimed", &T::m_recoilMaxLRDeviationStepAimed, CPF_Edit);
    c.Property("m_recoilYawDeviationInterpSpeed", &T::m_recoilYawDeviationInterpSpeed, CPF_Edit);
    // Despite the Pitch in its name this is a yaw value: RecoilKick passes it with
    // ShootingWeaponRecoilYawDeviationRightChance to choose between a step to the right and one to
    // the left.
    c.Property("m_recoilPitchDeviationRightChance", &T::m_recoilPitchDeviationRightChance, CPF_Edit);
    c.Property("m_recoilResetUpThresholdWithoutSideInput", &T::m_recoilResetUpThresholdWithoutSideInput, CPF_Edit);
    c.Property("m_recoilResetDownThresholdWithoutSideInput", &T::m_recoilResetDownThresholdWithoutSideInput, CPF_Edit);
    c.Property("m_recoilResetUpThresholdWithSideInput", &T::m_recoilResetUpThresholdWithSideInput, CPF_Edit);
    c.Property("m_recoilResetDownThresholdWithSideInput", &T::m_recoilResetDownThresholdWithSideInput, CPF_Edit);
    c.Property("m_recoilResetSidewaysInputThreshold", &T::m_recoilResetSidewaysInputThreshold, CPF_Edit);
    c.Property("m_chargeTimeUp", &T::m_chargeTimeUp, CPF_Edit);
    c.Property("m_chargeTimeDown", &T::m_chargeTimeDown, CPF_Edit);
    c.Property("m_recoilAccuracyModifier", &T::m_recoilAccuracyModifier, CPF_Edit);
    c.Property("m_minErrorRadius", &T::m_minErrorRadius, CPF_Edit);
    c.Property("m_maxErrorRadius", &T::m_maxErrorRadius, CPF_Edit);
    c.Property("m_errorDampeningWhenAimed", &T::m_errorDampeningWhenAimed, CPF_Edit);
    // Seconds, read through GetShotLatencyTolerance. It sets how many shots may arrive bunched
    // together and how long after a shot its hits and misses are still accepted.
    c.Property("m_shotLatencyTolerance", &T::m_shotLatencyTolerance, CPF_Config);
    // The farthest a reported miss may start from the shooter's pawn; ServerOnShotMissed compares
    // against it.
    c.Property("m_maxShotOriginDistance", &T::m_maxShotOriginDistance, CPF_Config);
    c.Property("m_replicatedRuntimeData", &T::m_replicatedRuntimeData).RepNotify("OnRep_ShootingData");
    c.Property("m_chargingState", &T::m_chargingState).RepNotify("OnRep_ChargingState");
    c.Property("m_shotsFiredData", &T::m_shotsFiredData).RepNotify("OnRep_ShotsFired");
    c.Property("m_emptyShotsFiredData", &T::m_emptyShotsFiredData).RepNotify("OnRep_EmptyShotsFired");
    c.Property("m_shotImpactedData", &T::m_shotImpactedData).RepNotify("OnRep_ShotImpacted");
    c.Property("m_shotMissedData", &T::m_shotMissedData).RepNotify("OnRep_ShotMissed");
    c.Property("m_shootingEndedData", &T::m_shootingEndedData).RepNotify("OnRep_ShootingEnded");
    c.Function("OnRep_ShootingData", &T::OnRep_ShootingData, FUNC_BlueprintCallable);
    c.Function("OnRep_ChargingState", &T::OnRep_ChargingState, FUNC_BlueprintCallable);
    c.Function("OnRep_ShotsFired", &T::OnRep_ShotsFired, FUNC_BlueprintCallable);
    c.Function("OnRep_EmptyShotsFired", &T::OnRep_EmptyShotsFired, FUNC_BlueprintCallable);
    c.Function("OnRep_ShotImpacted", &T::OnRep_ShotImpacted, FUNC_BlueprintCallable);
    c.Function("OnRep_ShotMissed", &T::OnRep_ShotMissed, FUNC_BlueprintCallable);
    c.Function("OnRep_ShootingEnded", &T::OnRep_ShootingEnded, FUNC_BlueprintCallable);
    c.Function("CalcRefireIntervalEmpty", &T::CalcRefireIntervalEmpty, FUNC_BlueprintCallable);
    c.Function("SetAmmoComponent", &T::SetAmmoComponent, FUNC_BlueprintCallable);
    c.Function("SetDamageComponent", &T::SetDamageComponent, FUNC_BlueprintCallable);
}

void UQWeaponComponentShooting::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // the owning client made these events itself. Written only where they are marked (the sequence
    // counters, the Apply and Store functions, SetChargingState), so an unchanged weapon is not
    // compared; the hit record alone is a whole hit result to serialize
    FDoRepLifetimeParams marked;
    marked.Condition = COND_SkipOwner;
    // With push based replication a write alone may not reach the clients. New code that changes
    // one of these fields must also call MARK_PROPERTY_DIRTY_FROM_NAME for it.
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_replicatedRuntimeData, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_chargingState, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_shotsFiredData, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_emptyShotsFiredData, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_shotImpactedData, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_shotMissedData, marked);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentShooting, m_shootingEndedData, marked);
}

// Switches each event record on or off for sending, judged by its time stamp. A client that starts
// to receive the weapon later is then not sent an event whose record is no longer active.
void UQWeaponComponentShooting::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    const float now = GetWorldTime();
    using QWeaponEventRecords::IsRecordActive;
    const bool bShotsFired = IsRecordActive(m_shotsFiredData.m_eventTimestamp, now);
    const bool bEmptyShotsFired = IsRecordActive(m_emptyShotsFiredData.m_eventTimestamp, now);
    const bool bShotImpacted = IsRecordActive(m_shotImpactedData.m_eventTimestamp, now);
    const bool bShotMissed = IsRecordActive(m_shotMissedData.m_eventTimestamp, now);
    const bool bShootingEnded = IsRecordActive(m_shootingEndedData.m_eventTimestamp, now);
    // One bit for each record, so that a single number tells whether any switch differs. Active
    // shot and impact records, for example, give 1 + 4 = 5.
    const uint32 bits = (bShotsFired ? 1u : 0u) | (bEmptyShotsFired ? 2u : 0u) | (bShotImpacted ? 4u : 0u) | (bShotMissed ? 8u : 0u) |
                        (bShootingEnded ? 16u : 0u);
    // The five overrides are set only when NeedsSet asks for them. A new record needs a bit of its
    // own above as well as an override below, or its change would go unnoticed here.
    if (!m_recordSwitches.NeedsSet(changedPropertyTracker, bits)) return;
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShooting, m_shotsFiredData, bShotsFired);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShooting, m_emptyShotsFiredData, bEmptyShotsFired);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShooting, m_shotImpactedData, bShotImpacted);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShooting, m_shotMissedData, bShotMissed);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentShooting, m_shootingEndedData, bShootingEnded);
}

// Seconds of world time, 0 without a world. The event stamps and the server's shot budget use this
// one clock, so their differences can be compared.
float UQWeaponComponentShooting::GetWorldTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void UQWeaponComponentShooting::Activate(bool bReset)
{
    Super::Activate(bReset);
    // A full interval counts as passed, so that the first start after activation is not turned
    // away by the interval test in BeginShooting.
    m_timeSinceLastShot = GetCurrentRefireInterval();
}

// The order matters: EndShooting may set the timer that reloads an empty magazine, so the timer is
// cleared after it. Cleared first, it could start a reload on a weapon that has been put away.
void UQWeaponComponentShooting::Deactivate()
{
    Super::Deactivate();
    if (IsShooting()) EndShooting();
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_emptyReloadTimer);
}

// Charging runs before the firing step, so a weapon that reaches full charge can fire in the same
// tick. An inactive component adds no time and moves neither recoil nor charge.
void UQWeaponComponentShooting::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingComponent_Tick);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsActive()) return;
    // Grows without a limit while the weapon is idle. BeginShooting sets it anew for each start it
    // accepts, so a long pause does not turn into a volley.
    m_timeSinceLastShot += deltaTime;
    if (m_recoilKickActive) TickRecoilKick(deltaTime);
    if (m_recoilFadeoutActive) TickRecoilFadeout(deltaTime);
    if (IsChargeable()) TickCharging(deltaTime);
    // an idle weapon reads no refire interval
    if (IsShooting() && !(GetCurrentRefireInterval() > m_timeSinceLastShot)) FireStep();
}

// ---------------------------------------------------------------------------------------------
// attributes

float UQWeaponComponentShooting::QueryWeaponAttribute(FName attribute, float value) const
{
    // The query adjusts the local copy in value by reference. Without a weapon the base value
    // comes back unchanged.
    if (const AQWeapon* weapon = GetOwningWeapon()) weapon->QueryAttribute(attribute, nullptr, value);
    return value;
}

// Asks the given attribute component, or the weapon's own when none is given. With neither, the
// value passed in is the result, so callers can hand over their base field without a check.
float UQWeaponComponentShooting::AdjustOnWeaponAttributes(FName attribute, float value, const UQGameplayAttributeComponent* attributeComponent) const
{
    if (!attributeComponent)
    {
        const AQWeapon* weapon = GetOwningWeapon();
        attributeComponent = weapon ? weapon->m_gameplayAttributeComponent : nullptr;
    }
    // without any modifier the query leaves the value as it is: asked every tick (the charge times)
    if (attributeComponent && !attributeComponent->GetModifiers().IsEmpty()) attributeComponent->AdjustValueByAttributeQuery(attribute, nullptr, value);
    return value;
}

float UQWeaponComponentShooting::AdjustRecoil(FName attribute, float value) const
{
    // Differs from the plain weapon queries by also naming PawnRecoilModifier, so the recoil
    // limits, steps and speeds that come through here take that modifier into account.
    if (const AQWeapon* weapon = GetOwningWeapon()) weapon->AdjustValueByAttributes(attribute, QGameplayNames::PawnRecoilModifier, nullptr, value);
    return value;
}

// A given component is asked alone, as the weapon card does for its item. Without one the query
// goes through the weapon itself.
float UQWeaponComponentShooting::CalcRefireInterval(const UQGameplayAttributeComponent* attributeComponent) const
{
    if (attributeComponent) return AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponRefireInterval, m_refireInterval, attributeComponent);
    return QueryWeaponAttribute(QGameplayNames::ShootingWeaponRefireInterval, m_refireInterval);
}

float UQWeaponComponentShooting::CalcRefireIntervalEmpty() const
{
    return AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponRefireIntervalEmpty, m_refireIntervalEmpty);
}

int32 UQWeaponComponentShooting::CalcInitialNumberOfShots(const UQGameplayAttributeComponent* attributeComponent) const
{
    const float value = AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponNumberOfShots, static_cast<float>(m_initialNumberOfShots), attributeComponent);
    // a modifier gone wild fires no shots rather than an undefined number
    if (!FMath::IsFinite(value)) return 0;
    // The clamp comes before the cast because converting a float outside the int32 range is
    // undefined. The cast drops the fraction, so 3 shots raised to 3.6 stay 3. The result can be 0
    // or negative, which callers have to handle.
    return static_cast<int32>(FMath::Clamp(value, -1.0e6f, 1.0e6f));
}

float UQWeaponComponentShooting::CalcChargeTimeUp() const
{
    return AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponChargingTimeUp, m_chargeTimeUp);
}

float UQWeaponComponentShooting::CalcChargeTimeDown() const
{
    return AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponChargingTimeDown, m_chargeTimeDown);
}

// Both times must be above zero. TickComponent asks this right before TickCharging, which divides
// by them.
bool UQWeaponComponentShooting::IsChargeable() const
{
    return CalcChargeTimeUp() > 0.0f && CalcChargeTimeDown() > 0.0f;
}

// An AI follows its shoot pattern. For others the magazine decides, so the interval changes to the
// empty one as soon as the last bullet is gone; EndShooting uses that as the wait before the
// automatic reload.
float UQWeaponComponentShooting::GetCurrentRefireInterval() const
{
    if (IsOwnerAIControlled()) return GetAIRefireInterval();
    return GetMagazineCount() > 0 ? CalcRefireInterval() : CalcRefireIntervalEmpty();
}

float UQWeaponComponentShooting::GetAIRefireInterval() const
{
    // an AI fires at the pace its shoot pattern gives for the distance to its current target
    const AQPawnAI* ai = Cast<AQPawnAI>(GetOwningPawn());
    const AQAIController* controller = ai ? Cast<AQAIController>(ai->GetController()) : nullptr;
    const AActor* target = controller ? controller->GetCurrentTargetActor() : nullptr;
    const AQWeapon* weapon = GetOwningWeapon();
    // Without a target, or without a root component to measure from, the plain field is used with
    // no attribute adjustment. The same happens on a client, which has no controller for the AI.
    if (!target || !weapon || !target->GetRootComponent() || !weapon->GetRootComponent()) return m_refireInterval;
    const float distance = FVector::Dist(target->GetRootComponent()->GetComponentLocation(), weapon->GetRootComponent()->GetComponentLocation());
    return ai->m_shootPattern.GetRefireInterval(distance);
}

// ---------------------------------------------------------------------------------------------
// who decides

bool UQWeaponComponentShooting::IsOwnerAIControlled() const
{
    // a client knows an AI's pawn, not its controller: replays must draw as the server did
    const AQPawn* pawn = GetOwningPawn();
    // Either sign is enough. The answer decides whether FireShots calls RecoilKick, which takes
    // four draws from m_randomStream, so a machine that judged the pawn differently would continue
    // from another place in the stream.
    return pawn && (Cast<AAIController>(pawn->GetController()) != nullptr || Cast<AQPawnAI>(pawn) != nullptr);
}

// Whether this machine decides the weapon's events, which can be true on the owning client. Read
// it together with HasOwnerAuthority: both true means the event is applied here, only this one
// true means it is reported by a server call, and without this one nothing is reported.
bool UQWeaponComponentShooting::HasWeaponGameplayAuthority() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon && weapon->HasGameplayAuthority();
}

// Network authority over the owning actor. Where it holds, the Apply functions write the
// replicated records and broadcast the events; elsewhere the firing code broadcasts them itself.
bool UQWeaponComponentShooting::HasOwnerAuthority() const
{
    const AActor* owner = GetOwner();
    return owner && owner->HasAuthority();
}

// ---------------------------------------------------------------------------------------------
// ammunition

void UQWeaponComponentShooting::SetAmmoComponent(UQWeaponComponentAmmo* ammoComponent)
{
    m_ammoComponent = ammoComponent;
}

void UQWeaponComponentShooting::SetDamageComponent(UQWeaponComponentDamage* damageComponent)
{
    m_damageComponent = damageComponent;
}

// A component given by SetAmmoComponent wins for as long as it exists. After that, or when none
// was given, the weapon's own is used. GetDamageComponent follows the same rule.
UQWeaponComponentAmmo* UQWeaponComponentShooting::GetAmmoComponent() const
{
    if (UQWeaponComponentAmmo* ammo = m_ammoComponent.Get()) return ammo;
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? weapon->GetAmmoComponent() : nullptr;
}

UQWeaponComponentDamage* UQWeaponComponentShooting::GetDamageComponent() const
{
    if (UQWeaponComponentDamage* damage = m_damageComponent.Get()) return damage;
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? weapon->GetDamageComponent() : nullptr;
}

int32 UQWeaponComponentShooting::GetAmmoInReserve() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->GetAmmoInReserve() : 0;
}

void UQWeaponComponentShooting::CancelReload()
{
    if (UQWeaponComponentAmmo* ammo = GetAmmoComponent()) ammo->CancelReload(false);
}

// A weapon without an ammo component counts in m_localAmmo, which the replicated shooting data
// fills on clients. GetMagazineCount makes the same choice, so the two answers refer to the same
// count.
bool UQWeaponComponentShooting::HasAmmoToFire() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->HasAmmoInMagazine() : m_localAmmo > 0;
}

int32 UQWeaponComponentShooting::GetMagazineCount() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->GetAmmoInMagazine() : m_localAmmo;
}

// The ammo component is written only on the authority or for the local player. A client that
// merely replays the shots changes its local number and leaves the component's magazine alone.
void UQWeaponComponentShooting::SetMagazineCount(int32 count)
{
    const AQWeapon* weapon = GetOwningWeapon();
    UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    // fired bullets leave the inventory with the magazine's drop
    if (ammo && weapon && weapon->IsAuthorityOrLocallyControlled()) ammo->SetAmmoInMagazine(count, true);
    else m_localAmmo = count;
}

// Starts from true and looks for exceptions: an AI shooter, the infinite ammo cheat, or an ammo
// component whose weapon item names no ammo item class. Controller and cheat can change at any
// time, so FireStep and TakeServerShotBudget call this right before they read m_consumesAmmo.
bool UQWeaponComponentShooting::UpdateConsumesAmmo()
{
    m_consumesAmmo = true;
    const AQPawn* pawn = GetOwningPawn();
    if (IsOwnerAIControlled()) m_consumesAmmo = false;
    const AQPlayerController* player = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (player && player->m_isInfiniteAmmoCheatActivated) m_consumesAmmo = false;
    if (GetAmmoComponent())
    {
        const AQWeapon* weapon = GetOwningWeapon();
        const UQInventoryItem_Weapon* item = weapon ? Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()) : nullptr;
        const UClass* ammoClass = item ? item->m_ammoItem.Get() : nullptr;
        if (!ammoClass || !ammoClass->IsChildOf(UQInventoryItem::StaticClass())) m_consumesAmmo = false;
    }
    return m_consumesAmmo;
}

// Looks only at the component given by SetAmmoComponent, without the fallback of GetAmmoComponent.
// When none was given the delay is 0, and the raise delay is left out too.
float UQWeaponComponentShooting::GetFirstShotDelay() const
{
    const UQWeaponComponentAmmo* ammo = m_ammoComponent.Get();
    if (!ammo) return 0.0f;
    const AQWeapon* weapon = GetOwningWeapon();
    // The rest of the reload is kept between 0 and one full reload; the inner Max keeps the upper
    // bound from falling below the lower. With 0.8 s left and a raise delay of 0.3 s the first
    // shot waits 1.1 s.
    const float reloadWait = FMath::Clamp(ammo->GetRemainingReloadTime(), 0.0f, FMath::Max(0.0f, ammo->CalcReloadTime()));
    return reloadWait + (weapon ? weapon->m_raiseWeaponDelay : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// shooting

void UQWeaponComponentShooting::BeginShooting(int32 randomSeed, int32 numberOfShots, EQFireInputType fireInput)
{
    // Counted before the tests below, so starts that are turned away are included.
    ++m_shotRequests;
    m_lastFireInput = fireInput;
    const AQWeapon* weapon = GetOwningWeapon();
    if (!weapon || !weapon->GetOwner()) return;
    // A start within the running refire interval is dropped, not remembered. Quick tapping
    // therefore cannot beat the interval.
    if (GetCurrentRefireInterval() > m_timeSinceLastShot) return;

    if (HasAmmoToFire())
    {
        ResetRecoil();
        // Must follow ResetRecoil, which zeroes the sum. The pitch that the last fade-out's curve
        // put on the view is still there, so it is carried over as recoil for the next fade-out to
        // take back.
        m_recoilAccumulated.Pitch = m_recoilCurveTotal;
    }
    const float wait = GetFirstShotDelay();
    // A count below 1 means a held trigger, with the weapon's own shot count to begin with. A
    // positive count is a burst that runs without the trigger being held.
    if (numberOfShots < 1)
    {
        m_isTriggerHeld = true;
        m_shotsToFire = CalcInitialNumberOfShots();
    }
    else
    {
        m_shotsToFire = numberOfShots;
    }
    m_shotsFiredInSequence = 0;
    // Backdates the last shot so that the first one falls due after the wait. With an interval of
    // 0.1 s and no wait the ratio in FireStep is 1 and a shot goes off at once. With a wait of 0.5
    // s the time starts at -0.4 and reaches the interval 0.5 s later.
    m_timeSinceLastShot = GetCurrentRefireInterval() - wait;
    // Written before FireStep runs, so the published ammunition is the count before this start
    // spends any of it.
    if (HasOwnerAuthority())
    {
        ++m_replicatedRuntimeData.m_beginShootingRequested;
        m_replicatedRuntimeData.m_randomSeed = randomSeed;
        m_replicatedRuntimeData.m_availableAmmo = GetMagazineCount();
        MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_replicatedRuntimeData, this);
    }
    // Seeded before FireStep, because its first shot may already draw recoil from the stream. The
    // same seed travels in the replicated data, which lets watching clients draw the same numbers.
    m_randomStream.Initialize(randomSeed);
    FireStep();
}

// Fires what has fallen due since the last shot. It is called once at the start and then by the
// tick whenever the interval has passed. A released trigger does not stop it while a burst still
// has shots left, but a running reload or an incomplete charge does.
void UQWeaponComponentShooting::FireStep()
{
    if (!m_isTriggerHeld && m_shotsToFire <= 0) return;
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    if (ammo && ammo->IsReloading()) return;
    if (IsChargeable() && m_chargeLevel < 1.0f) return;

    const float interval = GetCurrentRefireInterval();
    // This value stands only when the interval is not above zero, in which case everything still
    // wanted goes off in one step.
    int32 due = m_shotsToFire;
    if (interval > 0.0f)
    {
        const float ratio = m_timeSinceLastShot / interval;
        // Whole intervals only: 0.25 s at an interval of 0.1 s gives a ratio of 2.5 and 2 shots.
        // The ratio is compared with the limit while it is still a float, because a huge one could
        // not be cast to int32.
        due = ratio >= static_cast<float>(ShootingMaxShotsPerReport) ? ShootingMaxShotsPerReport : static_cast<int32>(ratio);
    }
    if (m_shootingType == QST_SingleShot)
    {
        // a fire mode without a shot count fires what the start asked for, instead of never ending
        const int32 initial = CalcInitialNumberOfShots();
        // With a shot count of 3, a long tick that makes 5 due is cut to 3. With a shot count of 0
        // and a start that asked for 2, at most those 2 are fired.
        due = FMath::Clamp(due, 0, initial >= 1 ? initial : FMath::Max(0, m_shotsToFire));
        // a burst fires what it was asked for, however long the tick
        if (!m_isTriggerHeld && m_shotsToFire > 0) due = FMath::Min(due, m_shotsToFire);
    }
    // A negative number, from the wait before the first shot, becomes 0. The upper limit is the
    // one CheckClientShotReport accepts, so a client's report stays in its range however long the
    // tick was.
    due = FMath::Clamp(due, 0, ShootingMaxShotsPerReport);

    UpdateConsumesAmmo();
    const int32 available = GetMagazineCount();
    int32 empty = 0;
    // Shots beyond the magazine become empty shots: 5 due with 3 bullets left gives 3 real and 2
    // empty. A weapon that consumes no ammunition never takes this path.
    if (m_consumesAmmo && due > available)
    {
        empty = due - FMath::Max(0, available);
        due = FMath::Max(0, available);
    }
    const AQWeapon* weapon = GetOwningWeapon();
    bool ended = false;
    if (due > 0)
    {
        // Has to come before SetMagazineCount, as HasAmmoToFire would already be false for the
        // last bullet. A weapon that uses ammunition starts the animation only if it is not
        // playing, one that uses none starts it at every step.
        if ((!m_isShootAnimationPlaying && HasAmmoToFire()) || !m_consumesAmmo) StartShootAnimation();
        FireShots(due);
        m_shotsFiredInSequence += due;
        m_shotsToFire -= due;
        // Follows FireShots, so listeners to the shot event still find the magazine as it was
        // before these shots.
        if (m_consumesAmmo) SetMagazineCount(available - due);
        // The part of an interval left over is dropped: after 2 shots out of 0.25 s the remaining
        // 0.05 s does not bring the next shot forward.
        m_timeSinceLastShot = 0.0f;
        // The end of a counted burst that uses no ammunition. The ended flag keeps the later tests
        // in this step from ending it a second time.
        if (!m_isTriggerHeld && m_shotsToFire <= 0 && !m_consumesAmmo)
        {
            EndShooting();
            ended = true;
        }
    }
    if (empty > 0)
    {
        // Cleared before EndShooting, which returns early while a single-shot weapon still has
        // shots to fire and would then never get to the reload of the empty magazine.
        m_shotsToFire = 0;
        m_shotsFiredInSequence = 0;
        FireEmptyShots(empty);
        if (!ended) EndShooting();
        ended = true;
    }
    // The usual end of a single shot or burst, even with the trigger still down. Watching clients
    // do not decide this themselves; they end when the replicated end counter changes.
    if (!ended && m_shootingType == QST_SingleShot && m_shotsToFire <= 0 && weapon && weapon->IsAuthorityOrLocallyControlled()) EndShooting();
}

// Releases the trigger and, once no burst shots are pending, finishes the sequence: recoil
// fade-out, end event, reload of an empty magazine, animation. For a burst in progress it can run
// twice, at the release and again after the last shot.
void UQWeaponComponentShooting::EndShooting()
{
    m_isTriggerHeld = false;
    // An AI drops the rest of its burst here, so the early return below does not hold it.
    if (IsOwnerAIControlled())
    {
        m_shotsToFire = 0;
        m_shotsFiredInSequence = 0;
    }
    if (HasOwnerAuthority())
    {
        ++m_replicatedRuntimeData.m_endShootingRequested;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_replicatedRuntimeData, this);
    }
    // A release in the middle of a burst stops nothing. With 2 of 3 shots left the ticks go on
    // firing, and FireStep calls this again once the count has reached 0.
    if (m_shootingType == QST_SingleShot && m_shotsToFire > 0) return;
    if (m_recoilKickActive) BeginRecoilFadeout();
    if (HasWeaponGameplayAuthority())
    {
        if (HasOwnerAuthority()) ApplyShootingEnded();
        else ServerOnShootingEnded();
    }
    // With authority the event is broadcast in ApplyShootingEnded, here or when the client's call
    // arrives. A second broadcast at this point would reach the same listeners twice.
    if (!HasOwnerAuthority()) OnShootingEnded.Broadcast();

    AQWeapon* weapon = GetOwningWeapon();
    if (weapon && !HasAmmoToFire() && !IsOwnerAIControlled() && weapon->IsAuthorityOrLocallyControlled())
    {
        // The magazine is empty here, so a player's weapon gets the empty refire interval as the
        // pause before the reload. A timer with a rate of zero does not run, which is why the
        // reload then starts directly.
        const float interval = GetCurrentRefireInterval();
        UWorld* world = GetWorld();
        if (interval > 0.0f && world)
            world->GetTimerManager().SetTimer(m_emptyReloadTimer, this, &UQWeaponComponentShooting::OnEmptyReloadTimer, interval, false);
        else
            weapon->StartReload(false);
    }
    StopShootAnimation();
}

void UQWeaponComponentShooting::OnEmptyReloadTimer()
{
    if (AQWeapon* weapon = GetOwningWeapon()) weapon->StartReload(false);
}

// Reports one firing step. The recoil kicks once for each call, not once for each shot, and not at
// all for an AI. As in EndShooting, the event is broadcast here only where no Apply function does
// it.
void UQWeaponComponentShooting::FireShots(int32 numberOfShots)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingComponent_FireShots);
    // The records and server calls carry the count as int16. Clamping first keeps a larger number
    // from wrapping to a negative one.
    const int16 shots = static_cast<int16>(FMath::Clamp(numberOfShots, 0, static_cast<int32>(MAX_int16)));
    if (!IsOwnerAIControlled()) RecoilKick();
    if (HasWeaponGameplayAuthority())
    {
        if (HasOwnerAuthority()) ApplyShotsFired(shots);
        else ServerOnShotsFired(shots);
    }
    if (!HasOwnerAuthority()) OnShotsFired.Broadcast(shots);
}

// Same route as FireShots but without a recoil kick, so empty shots take nothing from the random
// stream.
void UQWeaponComponentShooting::FireEmptyShots(int32 numberOfShots)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingComponent_FireEmptyShots);
    const int16 shots = static_cast<int16>(FMath::Clamp(numberOfShots, 0, static_cast<int32>(MAX_int16)));
    if (HasWeaponGameplayAuthority())
    {
        if (HasOwnerAuthority()) ApplyEmptyShotsFired(shots);
        else ServerOnEmptyShotsFired(shots);
        const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
        AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwningPawn());
        // Only the deciding machine tells the player, and only when the reserve is empty as well;
        // an empty magazine with bullets in reserve merely leads to a reload.
        if (ammo && player && ammo->GetAmmoInReserve() < 1) player->OnWeaponOutOfAmmo.Broadcast();
    }
    if (!HasOwnerAuthority()) OnEmptyShotsFired.Broadcast(shots);
}

// ---------------------------------------------------------------------------------------------
// the queue and the card

int32 UQWeaponComponentShooting::ExecuteQueuedAction(const FQQueuedAction& action)
{
    // The number is tested before it is cast to the enum. In the queued action the first parameter
    // is the fire input, the second the shot count and the third the random seed. The result is 1
    // even when BeginShooting turns the start away.
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    BeginShooting(action.m_param3, action.m_param2, static_cast<EQFireInputType>(action.m_param1));
    return 1;
}

// Decides what a queued action does to a running reload; without one nothing needs deciding. A
// result of 0 lets the action stand, with the reload cancelled first where the action needs it,
// and QQAR_Discard rejects it.
int32 UQWeaponComponentShooting::EvaluateQueuedAction(const FQQueuedAction& action)
{
    UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    if (!ammo || !ammo->IsReloading()) return 0;
    switch (action.m_type)
    {
    case QQA_Melee:
    {
        const UQWeaponComponentMelee* melee = Cast<UQWeaponComponentMelee>(action.m_target.Get());
        const AQWeapon* meleeWeapon = melee ? melee->GetOwningWeapon() : nullptr;
        // Only a melee weapon in activation slot 1 interrupts the reload. For another slot the
        // reload goes on beside the attack.
        if (meleeWeapon && meleeWeapon->GetActivationSlot() == 1) CancelReload();
        return 0;
    }
    case QQA_Inventory:
    case QQA_ContextAttack:
        CancelReload();
        return 0;
    case QQA_Shoot:
    {
        const UQWeaponComponentShooting* shooting = Cast<UQWeaponComponentShooting>(action.m_target.Get());
        // A shot breaks off the reload only if it is for this same weapon, the component can fire
        // during a reload and bullets are left. Otherwise the shot is discarded and the reload
        // continues.
        if (shooting && shooting->GetOwningWeapon() == GetOwningWeapon() && shooting->CanFireDuringReload() && shooting->HasAmmoToFire())
        {
            CancelReload();
            return 0;
        }
        return QQAR_Discard;
    }
    case QQA_Reload: return QQAR_Discard;
    default: return 0;
    }
}

// Works with the given attribute component, or with the weapon's own attributes when there is
// none. The fire mode comes from the shooting type first, so an automatic weapon is shown as such
// whatever its shot count; a count below 1 on the others adds no line and logs a warning.
void UQWeaponComponentShooting::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                   const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    const int32 shots = CalcInitialNumberOfShots(attributeComponent);
    if (m_shootingType == QST_Automatic) r_stats.Add(FName("FireModeStat"), FText::FromString("Automatic"));
    else if (shots == 1) r_stats.Add(FName("FireModeStat"), FText::FromString("SemiAutomatic"));
    else if (shots > 1) r_stats.Add(FName("FireModeStat"), FText::FromString("BurstFire"));
    else UE_LOG(LogQWeapon, Warning, "UQWeaponComponentShooting::GetWeaponCardStats: unexpected initial num shots");

    float minError = m_minErrorRadius;
    float interval = m_refireInterval;
    if (attributeComponent)
    {
        attributeComponent->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponMinErrorRadius, nullptr, minError);
        attributeComponent->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponRefireInterval, nullptr, interval);
    }
    else
    {
        minError = QueryWeaponAttribute(QGameplayNames::ShootingWeaponMinErrorRadius, minError);
        interval = QueryWeaponAttribute(QGameplayNames::ShootingWeaponRefireInterval, interval);
    }
    // A smaller error radius gives a higher figure: 0.5 becomes 100 - 0.5 * 2 * 12 = 88.00.
    r_stats.Add(FName("AccuracyStat"), FText::FromString(FString::Printf("%.02f", 100.0f - minError * 2.0f * 12.0f)));
    // Shots per second, so an interval of 0.1 s shows 10.0. A zero interval gets no line, since it
    // cannot be divided by.
    if (interval != 0.0f) r_stats.Add(FName("FireRateStat"), FText::FromString(FString::Printf("%.01f", 1.0f / interval)));
}

void UQWeaponComponentShooting::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    using namespace QGameplayNames;
    // Registered with 0 because the base values live in this component's fields and are passed
    // along with each query. A weapon attribute that this code starts to query belongs in the list
    // too.
    for (const FName& name :
         {ShootingWeaponMinErrorRadius, ShootingWeaponMaxErrorRadius, ShootingWeaponErrorDampeningWhenAimed, ShootingWeaponRefireInterval,
          ShootingWeaponRefireIntervalEmpty, ShootingWeaponRecoilDampeningWhenAimed, ShootingWeaponRecoilAccuracyModifier, ShootingWeaponNumberOfShots,
          ShootingWeaponRecoilFadeoutMin, ShootingWeaponRecoilFadeoutInterpSpeed, ShootingWeaponRecoilMinLRDeviationStep,
          ShootingWeaponRecoilMaxLRDeviationStep, ShootingWeaponRecoilMinUDDeviationStep, ShootingWeaponRecoilMaxUDDeviationStep,
          ShootingWeaponRecoilMinLRDeviationStepAimed, ShootingWeaponRecoilMaxLRDeviationStepAimed, ShootingWeaponRecoilMinUDDeviationStepAimed,
          ShootingWeaponRecoilMaxUDDeviationStepAimed, ShootingWeaponRecoilPitchDeviationInterpSpeed, ShootingWeaponRecoilYawDeviationInterpSpeed,
          ShootingWeaponRecoilPitchDeviationUpwardsChance, ShootingWeaponRecoilYawDeviationRightChance, ShootingWeaponRecoilMaxUpDeviation,
          ShootingWeaponRecoilMaxDownDeviation, ShootingWeaponRecoilMaxLeftDeviation, ShootingWeaponRecoilMaxRightDeviation,
          ShootingWeaponRecoilMaxUpDeviationAimed, ShootingWeaponRecoilMaxDownDeviationAimed, ShootingWeaponRecoilMaxLeftDeviationAimed,
          ShootingWeaponRecoilMaxRightDeviationAimed, ShootingWeaponAimAssistRadiusMultiplier, ShootingWeaponAimAssistMaxMoveDistanceMultiplier,
          ShootingWeaponAimAssistCooldownMultiplier, ShootingWeaponChargingTimeUp, ShootingWeaponChargingTimeDown})
    {
        attributeComponent->AddAttribute(name, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// animation

void UQWeaponComponentShooting::StartShootAnimation()
{
    // Plays the shot on the pawn's and the weapon's graphs and raises their shooting flags. If
    // either graph is missing nothing is played and m_isShootAnimationPlaying stays as it was, so
    // a later firing step can try again.
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);  // "m_owningWeapon": the component must sit on a weapon
    AQPawn* pawn = GetOwningPawn();
    UQAnimGraphInstance* pawnAnim = nullptr;
    UQAnimGraphInstance* weaponAnim = nullptr;
    if (!GetAnimGraphInstances(pawnAnim, weaponAnim)) return;
    const uint8 slot = weapon->GetActivationSlot();
    // An AI pawn uses its own shoot call and does not set m_isShootAnimationPlaying, and a dead
    // one plays nothing.
    if (Cast<AQPawnAI>(pawn))
    {
        if (pawn->IsDead()) return;
        pawnAnim->AIPlayShoot(0);
    }
    else
    {
        pawnAnim->PlayShoot(slot);
        weaponAnim->PlayShoot(slot);
        m_isShootAnimationPlaying = true;
    }
    if (slot != 0) pawnAnim->m_isShooting_LH = true;
    else pawnAnim->m_isShooting = true;
    weaponAnim->m_isShooting = true;
}

// Takes back the flags that StartShootAnimation raised, choosing the pawn's flag by the same
// activation slot test. Both functions need that test to stay the same, or a flag would remain
// raised.
void UQWeaponComponentShooting::StopShootAnimation()
{
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);  // "m_owningWeapon"
    AQPawn* pawn = GetOwningPawn();
    UQAnimGraphInstance* pawnAnim = nullptr;
    UQAnimGraphInstance* weaponAnim = nullptr;
    if (!GetAnimGraphInstances(pawnAnim, weaponAnim)) return;
    if (Cast<AQPawnAI>(pawn))
    {
        pawnAnim->AIStopShoot(0);
    }
    else
    {
        // the looping shot section ends after its current pass
        for (UQAnimGraphInstance* anim : {pawnAnim, weaponAnim})
        {
            const FName section = anim->Montage_GetCurrentSection();
            if (!section.IsNone()) anim->Montage_SetNextSection(section, NAME_None);
        }
        m_isShootAnimationPlaying = false;
    }
    if (weapon->GetActivationSlot() != 0) pawnAnim->m_isShooting_LH = false;
    else pawnAnim->m_isShooting = false;
    weaponAnim->m_isShooting = false;
}

void UQWeaponComponentShooting::SetAnimationChargeValue(float chargeLevel)
{
    // the pawn's and the weapon's graphs both hear it, or neither does
    UQAnimGraphInstance* pawnAnim = nullptr;
    UQAnimGraphInstance* weaponAnim = nullptr;
    if (!GetAnimGraphInstances(pawnAnim, weaponAnim)) return;
    pawnAnim->OnWeaponChargeChanged(chargeLevel);
    weaponAnim->OnWeaponChargeChanged(chargeLevel);
}

// ---------------------------------------------------------------------------------------------
// charging

void UQWeaponComponentShooting::SetChargingState(QE_ChargingState state, float level, bool notifyServer)
{
    // Takes the new state and level and tells the graphs and listeners. Only the state is
    // replicated to the other clients, not the level; they move the level themselves in
    // TickCharging.
    m_chargingState = state;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_chargingState, this);
    m_chargeLevel = level;
    SetAnimationChargeValue(level);
    OnChargeChanged.Broadcast(level);
    const UWorld* world = GetWorld();
    // Only a network client has to send the change. On a server the replicated field already
    // carries it.
    if (notifyServer && world && world->IsNetMode(NM_Client)) ServerChargingStateChange(state, level);
}

// The local player's machine chooses the charging state from the trigger. Other machines only move
// the level in the direction of the state they were given.
void UQWeaponComponentShooting::TickCharging(float deltaTime)
{
    const AQPawn* pawn = GetOwningPawn();
    const bool local = pawn && pawn->IsLocallyControlled();
    if (local)
    {
        // Each change is made once, on the first tick where trigger and state disagree, so the
        // server is not called every tick. The state set here already applies to the rest of this
        // tick.
        if (!m_isTriggerHeld && m_chargeLevel > 0.0f && m_chargingState != QCS_Discharging) SetChargingState(QCS_Discharging, m_chargeLevel, true);
        else if (m_isTriggerHeld && m_chargingState != QCS_FullyCharged && m_chargingState != QCS_Charging) SetChargingState(QCS_Charging, m_chargeLevel, true);
    }
    float level = m_chargeLevel;
    if (m_chargingState == QCS_Charging)
    {
        // A share of the full charge: with a charge time of 2 s a tick of 0.1 s adds 0.05.
        level += deltaTime / CalcChargeTimeUp();
        // Keeps the refire interval satisfied while charging, so the shot is not delayed further
        // once the charge is full.
        m_timeSinceLastShot = GetCurrentRefireInterval();
    }
    else if (m_chargingState == QCS_Discharging)
    {
        level -= deltaTime / CalcChargeTimeDown();
    }
    else
    {
        // Fully charged and fully discharged are resting states with no level to move, and
        // listeners are not called.
        return;
    }
    level = FMath::Clamp(level, 0.0f, 1.0f);
    if (local)
    {
        // Only the local side declares an end state. Elsewhere the level waits at 0 or 1 in the
        // moving state until the new state arrives.
        if (level <= 0.0f) SetChargingState(QCS_FullyDischarged, 0.0f, true);
        else if (level >= 1.0f) SetChargingState(QCS_FullyCharged, 1.0f, true);
    }
    m_chargeLevel = level;
    SetAnimationChargeValue(level);
    OnChargeChanged.Broadcast(level);
}

// ---------------------------------------------------------------------------------------------
// recoil

AQPlayerController* UQWeaponComponentShooting::GetLocalRecoilController() const
{
    // Null for an AI and for another player's weapon. The recoil sums are still worked out there,
    // but only the local player's view moves and only that player's input can cancel the return.
    const AQWeapon* weapon = GetOwningWeapon();
    AQPlayerController* player = weapon ? weapon->GetOwningPlayerController() : nullptr;
    return player && player->IsLocalController() ? player : nullptr;
}

AQPlayerCamera* UQWeaponComponentShooting::GetRecoilCamera() const
{
    const AQPlayerController* player = GetLocalRecoilController();
    return player ? Cast<AQPlayerCamera>(player->PlayerCameraManager) : nullptr;
}

// Clears the sum, the targets and the progress, so the next kick starts from the middle. It leaves
// m_recoilCurveTotal alone, because BeginShooting reads it right afterwards.
void UQWeaponComponentShooting::ResetRecoil()
{
    m_recoilFadeoutActive = false;
    m_recoilAccumulated = FRotator::ZeroRotator;
    m_recoilPitchPrevious = m_recoilPitchCurrent = m_recoilPitchTarget = 0.0f;
    m_recoilYawPrevious = m_recoilYawCurrent = m_recoilYawTarget = 0.0f;
}

// Picks a new recoil target at random; TickRecoilKick then moves the view towards it. Limits,
// steps and damping come in an aimed and an unaimed set, chosen anew at each kick.
void UQWeaponComponentShooting::RecoilKick()
{
    // Tested before the kick is marked active, so only the first kick of a series clears the flag.
    // TickRecoilFadeout uses it to notice a kick that ended before any tick had applied it.
    if (!m_recoilKickActive) m_recoilKickApplied = false;
    m_recoilKickActive = true;
    using namespace QGameplayNames;
    AQPawn* pawn = GetOwningPawn();
    if (pawn) pawn->ModifyAccuracy(-AdjustOnWeaponAttributes(ShootingWeaponRecoilAccuracyModifier, m_recoilAccuracyModifier));
    const bool aimed = pawn && pawn->IsAiming();
    const float minUD = AdjustRecoil(aimed ? ShootingWeaponRecoilMinUDDeviationStepAimed : ShootingWeaponRecoilMinUDDeviationStep,
                                     aimed ? m_recoilMinUDDeviationStepAimed : m_recoilMinUDDeviationStep);
    const float maxUD = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxUDDeviationStepAimed : ShootingWeaponRecoilMaxUDDeviationStep,
                                     aimed ? m_recoilMaxUDDeviationStepAimed : m_recoilMaxUDDeviationStep);
    const float maxUp = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxUpDeviationAimed : ShootingWeaponRecoilMaxUpDeviation,
                                     aimed ? m_recoilMaxUpDeviationAimed : m_recoilMaxUpDeviation);
    const float maxDown = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxDownDeviationAimed : ShootingWeaponRecoilMaxDownDeviation,
                                       aimed ? m_recoilMaxDownDeviationAimed : m_recoilMaxDownDeviation);
    const float minLR = AdjustRecoil(aimed ? ShootingWeaponRecoilMinLRDeviationStepAimed : ShootingWeaponRecoilMinLRDeviationStep,
                                     aimed ? m_recoilMinLRDeviationStepAimed : m_recoilMinLRDeviationStep);
    const float maxLR = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxLRDeviationStepAimed : ShootingWeaponRecoilMaxLRDeviationStep,
                                     aimed ? m_recoilMaxLRDeviationStepAimed : m_recoilMaxLRDeviationStep);
    const float maxLeft = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxLeftDeviationAimed : ShootingWeaponRecoilMaxLeftDeviation,
                                       aimed ? m_recoilMaxLeftDeviationAimed : m_recoilMaxLeftDeviation);
    const float maxRight = AdjustRecoil(aimed ? ShootingWeaponRecoilMaxRightDeviationAimed : ShootingWeaponRecoilMaxRightDeviation,
                                        aimed ? m_recoilMaxRightDeviationAimed : m_recoilMaxRightDeviation);
    const float upChance = AdjustOnWeaponAttributes(ShootingWeaponRecoilPitchDeviationUpwardsChance, m_recoilPitchDeviationUpwardsChance);
    const float rightChance = AdjustOnWeaponAttributes(ShootingWeaponRecoilYawDeviationRightChance, m_recoilPitchDeviationRightChance);
    // Scales only the step that goes to the view, not the targets and their limits. Without aiming
    // the factor is 1.
    m_recoilDamping = aimed ? QueryWeaponAttribute(ShootingWeaponRecoilDampeningWhenAimed, m_recoilDampingWhenAimed) : 1.0f;

    // four draws in this order: replaying clients draw the same
    const float pitchStep = m_randomStream.GetFraction() * (maxUD - minUD) + minUD;
    // With an upward chance of 0.7 a draw of 0.8 goes down and a draw of 0.3 goes up. The step
    // before it lies between the two step limits: 0.2 and 0.6 with a draw of 0.5 give 0.4.
    const bool down = upChance < m_randomStream.GetFraction();
    // The target adds up over the kicks and stops at the limits: with 3 as the most upwards and
    // steps of 0.4, seven kicks reach 2.8 and the eighth stops at 3. The downward limit is the
    // lower bound, so a downward range needs a negative value.
    m_recoilPitchTarget = FMath::Clamp(m_recoilPitchTarget + (down ? -pitchStep : pitchStep), maxDown, maxUp);
    const float yawStep = m_randomStream.GetFraction() * (maxLR - minLR) + minLR;
    const bool left = m_randomStream.GetFraction() > rightChance;
    // Left is the negative direction, so the left limit is the lower bound here, as the downward
    // one is for pitch.
    m_recoilYawTarget = FMath::Clamp(m_recoilYawTarget + (left ? -yawStep : yawStep), maxLeft, maxRight);
}

void UQWeaponComponentShooting::ApplyRecoilToCamera(const FRotator& step)
{
    if (AQPlayerCamera* camera = GetRecoilCamera()) camera->AddRecoilRotation(step);
}

// Moves the current deviation towards the target and passes on only the change since the last step
// sent, scaled by the damping.
void UQWeaponComponentShooting::TickRecoilKick(float deltaTime)
{
    const float pitchSpeed = AdjustRecoil(QGameplayNames::ShootingWeaponRecoilPitchDeviationInterpSpeed, m_recoilPitchDeviationInterpSpeed);
    const float yawSpeed = AdjustRecoil(QGameplayNames::ShootingWeaponRecoilYawDeviationInterpSpeed, m_recoilYawDeviationInterpSpeed);
    m_recoilPitchCurrent = FMath::FInterpTo(m_recoilPitchCurrent, m_recoilPitchTarget, deltaTime, pitchSpeed);
    m_recoilYawCurrent = FMath::FInterpTo(m_recoilYawCurrent, m_recoilYawTarget, deltaTime, yawSpeed);
    const FRotator step((m_recoilPitchCurrent - m_recoilPitchPrevious) * m_recoilDamping, (m_recoilYawCurrent - m_recoilYawPrevious) * m_recoilDamping, 0.0f);
    // When a step is too small, the previous values stay where they are and the change adds up. At
    // 0.00004 a tick nothing is sent twice, and the third tick sends 0.00012.
    if (!step.IsNearlyZero(ShootingRecoilTolerance))
    {
        // Adds up the damped steps, the same amounts that go to the camera, because this is what
        // the fade-out later takes back.
        m_recoilAccumulated += step;
        ApplyRecoilToCamera(step);
        m_recoilPitchPrevious = m_recoilPitchCurrent;
        m_recoilYawPrevious = m_recoilYawCurrent;
    }
    CheckRecoilCorrection();
    m_recoilKickApplied = true;
}

// Gives up the pull back when the player moves the view up or down beyond a threshold. Sideways
// movement above its own threshold selects another pair of limits. The lower limit is compared
// directly, not as an absolute value, so it has to be given with its sign.
void UQWeaponComponentShooting::CheckRecoilCorrection()
{
    const AQPlayerController* player = GetLocalRecoilController();
    if (!player) return;
    const FRotator input = player->GetFrameRotationInput();
    const bool sideways = FMath::Abs(input.Yaw) > m_recoilResetSidewaysInputThreshold;
    const float up = sideways ? m_recoilResetUpThresholdWithSideInput : m_recoilResetUpThresholdWithoutSideInput;
    const float down = sideways ? m_recoilResetDownThresholdWithSideInput : m_recoilResetDownThresholdWithoutSideInput;
    // the player's own aim wins: the fade-out will not pull the view back
    if (input.Pitch > up || input.Pitch < down) m_recoilAccumulated = FRotator::ZeroRotator;
}

// Switches from kicking to returning the view, and prepares the optional curve that is added on
// top of the return.
void UQWeaponComponentShooting::BeginRecoilFadeout()
{
    m_recoilKickActive = false;
    m_recoilFadeoutActive = true;
    m_recoilFadeoutRemainder = FRotator::ZeroRotator;
    // An elapsed time beyond the end marks the curve as finished. These values stay when there is
    // no curve or it covers no time, so the end test in TickRecoilFadeout then depends on the
    // accumulated recoil alone.
    m_recoilCurveElapsed = 10000.0f;
    m_recoilCurveEnd = 0.0f;
    if (!m_recoilFadeoutCurve) return;
    float minTime = 0.0f;
    m_recoilFadeoutCurve->GetTimeRange(minTime, m_recoilCurveEnd);
    if (!(m_recoilCurveEnd > 0.0f)) return;
    m_recoilCurvePreviousValue = 0.0f;
    m_recoilCurveElapsed = 0.0f;
    const float maxUp = AdjustRecoil(QGameplayNames::ShootingWeaponRecoilMaxUpDeviation, m_recoilMaxUpDeviation);
    const float minScale = AdjustOnWeaponAttributes(QGameplayNames::ShootingWeaponRecoilFadeoutMin, m_recoilScaleMinValue);
    // The curve is scaled by how far the view has climbed, relative to the unaimed upward limit. A
    // pitch of 1.5 with a limit of 3 gives 0.5; a pitch of 0.3 gives 0.1, which a minimum of 0.2
    // raises to 0.2. A limit of 0 leaves the minimum or 0, whichever is larger.
    m_recoilCurveScale = FMath::Max(minScale, maxUp != 0.0f ? m_recoilAccumulated.Pitch / maxUp : 0.0f);
    m_recoilCurveTotal = 0.0f;
}

void UQWeaponComponentShooting::TickRecoilFadeout(float deltaTime)
{
    // Shooting can begin and end between two ticks, and the kick is then no longer active when the
    // tick looks. Applying it once here keeps such a shot from having no recoil.
    if (!m_recoilKickApplied) TickRecoilKick(deltaTime);
    const float speed = QueryWeaponAttribute(QGameplayNames::ShootingWeaponRecoilFadeoutInterpSpeed, m_recoilFadeoutInterpSpeed);
    const FRotator before = m_recoilAccumulated;
    m_recoilAccumulated = FMath::RInterpTo(m_recoilAccumulated, FRotator::ZeroRotator, deltaTime, speed);
    // The change of the sum on its way to zero, so it points against the recoil: from 1.0 to 0.8
    // the step is -0.2.
    FRotator step = m_recoilAccumulated - before;
    float curveValue = m_recoilCurvePreviousValue;
    if (m_recoilFadeoutCurve)
    {
        m_recoilCurveElapsed += deltaTime;
        curveValue = m_recoilFadeoutCurve->GetFloatValue(m_recoilCurveElapsed);
        const float delta = (curveValue - m_recoilCurvePreviousValue) * m_recoilCurveScale;
        m_recoilCurveTotal += delta;
        step.Pitch += delta;
    }
    step += m_recoilFadeoutRemainder;
    if (step.IsNearlyZero(ShootingRecoilTolerance))
    {
        m_recoilFadeoutRemainder = step;
    }
    else
    {
        ApplyRecoilToCamera(step);
        m_recoilFadeoutRemainder = FRotator::ZeroRotator;
        m_recoilCurvePreviousValue = curveValue;
    }
    CheckRecoilCorrection();
    // Both parts must be finished: the recoil has returned to zero and the curve, if there is one,
    // has passed its end.
    if (m_recoilAccumulated.IsNearlyZero(ShootingRecoilTolerance) && m_recoilCurveElapsed > m_recoilCurveEnd) m_recoilFadeoutActive = false;
}

// ---------------------------------------------------------------------------------------------
// server bodies

void UQWeaponComponentShooting::ApplyShotsFired(int16 numShots)
{
    // the server's count of an AI's shots: the agent's own (its status line) and the session's
    const AQWeapon* weapon = GetOwningWeapon();
    // Only shots of an AI pawn that owns the weapon are counted, and only with authority, so a
    // client's replay does not add to the totals.
    if (AQPawnAI* shooter = weapon ? Cast<AQPawnAI>(weapon->GetOwner()) : nullptr; shooter && shooter->HasAuthority() && numShots > 0)
    {
        shooter->m_shotsFired += numShots;
        UQSessionTotalsComponent::CountAIShotsFired(shooter, numShots);
    }
    m_shotsFiredData.m_numShots = numShots;
    // Besides feeding the test in PreReplication, the stamp makes two reports with the same count
    // differ. Without it a second single shot would leave the record equal to the first, and
    // clients would get no notify.
    m_shotsFiredData.m_eventTimestamp = GetWorldTime();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_shotsFiredData, this);
    OnShotsFired.Broadcast(numShots);
    StartShootAnimation();
}

// Stores and announces the empty shots but starts no shoot animation, unlike ApplyShotsFired.
void UQWeaponComponentShooting::ApplyEmptyShotsFired(int16 numShots)
{
    m_emptyShotsFiredData.m_numShots = numShots;
    m_emptyShotsFiredData.m_eventTimestamp = GetWorldTime();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_emptyShotsFiredData, this);
    OnEmptyShotsFired.Broadcast(numShots);
}

// Keeps both ends of the trace in the record, since watching clients have no other source for them
// when they replay the miss.
void UQWeaponComponentShooting::ApplyShotMissed(const FVector& startOfTrace, const FVector& endOfTrace)
{
    m_shotMissedData.m_startOfTrace = startOfTrace;
    m_shotMissedData.m_endOfTrace = endOfTrace;
    m_shotMissedData.m_eventTimestamp = GetWorldTime();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_shotMissedData, this);
    OnShotMissed.Broadcast(startOfTrace, endOfTrace);
}

void UQWeaponComponentShooting::ApplyShootingEnded()
{
    // The stamp is all that is written: its change is what tells the clients that shooting ended.
    m_shootingEndedData.m_eventTimestamp = GetWorldTime();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_shootingEndedData, this);
    OnShootingEnded.Broadcast();
    StopShootAnimation();
}

// The server's side of a client's charging report. It does the work of SetChargingState without
// calling the server again, and TickCharging goes on from the reported level.
void UQWeaponComponentShooting::ApplyChargingState(QE_ChargingState chargingState, float chargeLevel)
{
    m_chargeLevel = chargeLevel;
    m_chargingState = chargingState;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_chargingState, this);
    SetAnimationChargeValue(chargeLevel);
    OnChargeChanged.Broadcast(chargeLevel);
}

// Does nothing without authority, because only the server's record replicates. The broadcast
// afterwards serves the listeners on this machine.
void UQWeaponComponentShooting::StoreShotImpacted(const FHitResult& hitResult, TSubclassOf<UQDamageType> damageType)
{
    if (!HasOwnerAuthority()) return;
    m_shotImpactedData.m_hitResult = hitResult;
    m_shotImpactedData.m_damageType = damageType;
    // Clients find the hit component again by its place in the actor's component list, so the list
    // must have the same order on both sides. A hit without an actor is stored as -1, and no
    // lookup is tried.
    m_shotImpactedData.m_hitComponentIndex = hitResult.GetActor() ? FindHitComponentIndex(hitResult) : int16(-1);
    m_shotImpactedData.m_eventTimestamp = GetWorldTime();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentShooting, m_shotImpactedData, this);
    OnShotImpacted.Broadcast(hitResult, damageType);
}

int16 UQWeaponComponentShooting::FindHitComponentIndex(const FHitResult& hit)
{
    const AActor* actor = hit.GetActor();
    const UPrimitiveComponent* component = hit.GetComponent();
    if (actor && component)
    {
        const int32 index = actor->GetComponents().Find(const_cast<UPrimitiveComponent*>(component));
        // The record holds the index as int16, so a place beyond that range counts as not found
        // instead of being cut to a wrong one.
        if (index != INDEX_NONE && index <= MAX_int16) return static_cast<int16>(index);
    }
    ensureMsgf(false, "Unable to find hit comp %s in actor %s", component ? *component->GetName() : "None", actor ? *actor->GetName() : "None");
    return -1;
}

// ---------------------------------------------------------------------------------------------
// the owning client's calls

void UQWeaponComponentShooting::RefuseCall(const char* call, const FString& reason, bool counted) const
{
    // Counted or not, the refusal is logged with the weapon category. Callers pass false for a
    // refusal that normal play can cause.
    if (counted) UE::Net::RefuseRemoteCall(this, call, reason, &LogQWeapon);
    else UE::Net::RefuseRemoteCallUncounted(this, call, reason, &LogQWeapon);
}

// The common test for calls from the owning client: a weapon must exist, the caller must pass the
// weapon's owner check, and the weapon must not be deactivated. The owner check gets the call's
// name, so no reason is added here.
bool UQWeaponComponentShooting::CheckClientCall(const char* call)
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        RefuseCall(call, FString("the component is on no weapon"));
        return false;
    }
    if (!weapon->CheckClientCallOwner(call)) return false;
    if (weapon->GetCurrentItemEquipState() == IES_Deactivated)
    {
        // Not counted, because a report sent just before the weapon was put away can arrive just
        // after it.
        RefuseCall(call, FString::Printf("weapon %s is not drawn", *weapon->GetName()), false);
        return false;
    }
    return true;
}

bool UQWeaponComponentShooting::CheckClientShotReport(const char* call, int16 numShots)
{
    if (!CheckClientCall(call)) return false;
    // The range matches what FireStep can produce. A count below 1 must not get through, as a
    // negative one would lower the unpaid shots and the hit slots instead of raising them.
    if (numShots < 1 || numShots > ShootingMaxShotsPerReport)
    {
        RefuseCall(call, FString::Printf("shot count %d out of range 1..%d", static_cast<int32>(numShots), ShootingMaxShotsPerReport));
        return false;
    }
    return true;
}

// A negative or non-finite setting means no tolerance, so the divisions and comparisons that use
// it always get a finite number of at least 0.
float UQWeaponComponentShooting::GetShotLatencyTolerance() const
{
    return FMath::IsFinite(m_shotLatencyTolerance) ? FMath::Max(0.0f, m_shotLatencyTolerance) : 0.0f;
}

// Accepts or refuses a client's shots by two limits, the magazine and the rate of fire. The shots
// are booked as unpaid only after both have passed, so a refused report costs no ammunition. On
// refusal r_reason holds the text for the log.
bool UQWeaponComponentShooting::TakeServerShotBudget(int32 numShots, FString& r_reason)
{
    const float now = GetWorldTime();
    // the magazine: bullets the server has seen leave it pay for accepted shots
    UpdateConsumesAmmo();
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    const int32 magazine = ammo ? ammo->GetAmmoInMagazine() : 0;
    if (ammo)
    {
        // Shot reports and magazine changes reach the server separately, so accepted shots stay
        // unpaid until the magazine drops. After 3 shots at 30 bullets, 3 are unpaid; when the
        // magazine shows 27 they are paid. A first look or a fuller magazine, as after a reload,
        // starts again from 0.
        if (m_serverMagazineSeen < 0 || magazine > m_serverMagazineSeen) m_serverShotsUnpaid = 0;
        else m_serverShotsUnpaid = FMath::Max(0, m_serverShotsUnpaid - (m_serverMagazineSeen - magazine));
        m_serverMagazineSeen = magazine;
    }
    // With 5 bullets seen and 3 shots unpaid, a report of 2 passes and one of 3 is refused.
    if (ammo && m_consumesAmmo && numShots > magazine - m_serverShotsUnpaid)
    {
        r_reason = FString::Printf("%d shots with %d in the magazine", numShots, FMath::Max(0, magazine - m_serverShotsUnpaid));
        return false;
    }
    // the rate: one shot a refire interval, plus what the latency tolerance may bunch together
    const float interval = CalcRefireInterval();
    if (interval > 0.0f)
    {
        // The most shots that may arrive at once: a tolerance of 0.5 s with an interval of 0.1 s
        // allows 1 + 5 = 6.
        const float capacity = 1.0f + GetShotLatencyTolerance() / interval;
        // A negative value means that nothing was reported yet, and the budget starts full. Later
        // it regains one shot for each interval passed, 2.5 after 0.25 s at 0.1 s, but never more
        // than the capacity.
        if (m_serverShotTokens < 0.0f) m_serverShotTokens = capacity;
        else m_serverShotTokens = FMath::Min(capacity, m_serverShotTokens + FMath::Max(0.0f, now - m_serverShotTokensTime) / interval);
        m_serverShotTokensTime = now;
        // a little slack for the float sums of a steady stream
        if (static_cast<float>(numShots) > m_serverShotTokens + 0.01f)
        {
            r_reason = FString::Printf("%d shots faster than one each %.3f s", numShots, interval);
            return false;
        }
        // The slack above can bring the sum just below 0. It is held at 0, because a negative
        // value would be read as a fresh budget at the next report and filled to capacity.
        m_serverShotTokens = FMath::Max(0.0f, m_serverShotTokens - static_cast<float>(numShots));
    }
    if (ammo && m_consumesAmmo) m_serverShotsUnpaid += numShots;
    return true;
}

// Pays for one hit or miss with a slot that an accepted shot report opened. Shots that the
// authority fires itself need no slot, since they come from no report.
bool UQWeaponComponentShooting::ConsumeServerShotForHit()
{
    if (HasWeaponGameplayAuthority() && HasOwnerAuthority()) return true;
    if (GetServerHitSlots() <= 0) return false;
    --m_serverHitSlots;
    return true;
}

// Slots lapse once the latency tolerance has passed since the last accepted shot. A negative time
// means that no shot was accepted yet.
int32 UQWeaponComponentShooting::GetServerHitSlots() const
{
    if (m_serverLastShotTime < 0.0f) return 0;
    return GetWorldTime() - m_serverLastShotTime <= GetShotLatencyTolerance() ? m_serverHitSlots : 0;
}

bool UQWeaponComponentShooting::ServerOnShotsFired_Validate(int16 numShots)
{
    // Returning false from a validation function would disconnect the client. The reports are
    // judged in the implementations instead, where one can be refused by itself; the other four
    // validation functions here do the same.
    return true;
}

void UQWeaponComponentShooting::ServerOnShotsFired_Implementation(int16 numShots)
{
    static const char* const Call = "ServerOnShotsFired";
    if (!CheckClientShotReport(Call, numShots)) return;
    FString reason;
    if (!TakeServerShotBudget(numShots, reason))
    {
        RefuseCall(Call, reason);
        return;
    }
    // hits of earlier shots that never came are gone
    m_serverHitSlots = GetServerHitSlots() + numShots * FMath::Max(1, GetHitSlotsPerShot());
    // Set only after the slots were added up, because GetServerHitSlots compares with the previous
    // shot's time. Set earlier, it would bring lapsed slots back to life. With 8 slots a shot, a
    // report of 2 shots adds 16.
    m_serverLastShotTime = GetWorldTime();
    ApplyShotsFired(numShots);
}

bool UQWeaponComponentShooting::ServerOnEmptyShotsFired_Validate(int16 numShots)
{
    return true;
}

// Only the caller and the count are checked. Empty shots use no ammunition and open no hit slots,
// so no budget is taken.
void UQWeaponComponentShooting::ServerOnEmptyShotsFired_Implementation(int16 numShots)
{
    if (!CheckClientShotReport("ServerOnEmptyShotsFired", numShots)) return;
    ApplyEmptyShotsFired(numShots);
}

bool UQWeaponComponentShooting::ServerOnShotMissed_Validate(FVector_NetQuantize startOfTrace, FVector_NetQuantize endOfTrace)
{
    return true;
}

// The tests run from the form of the values to the cost: finite trace, start near the shooter,
// then a slot. The slot is taken last, so a miss refused for its trace does not use one up.
void UQWeaponComponentShooting::ServerOnShotMissed_Implementation(FVector_NetQuantize startOfTrace, FVector_NetQuantize endOfTrace)
{
    static const char* const Call = "ServerOnShotMissed";
    if (!CheckClientCall(Call)) return;
    if (startOfTrace.ContainsNaN() || endOfTrace.ContainsNaN())
    {
        RefuseCall(Call, FString("a trace that is not finite"));
        return;
    }
    const AQPawn* pawn = GetOwningPawn();
    const float distance = pawn ? FVector::Dist(startOfTrace, pawn->GetActorLocation()) : 0.0f;
    // Written as a negated comparison so that a distance or limit that is not a number is refused
    // too. Without a pawn the distance counts as 0.
    if (!(distance <= m_maxShotOriginDistance))
    {
        RefuseCall(Call, FString::Printf("a trace starting %.0f from the shooter, farther than %.0f", distance, m_maxShotOriginDistance));
        return;
    }
    if (!ConsumeServerShotForHit())
    {
        RefuseCall(Call, FString("a miss without a shot fired"));
        return;
    }
    ApplyShotMissed(startOfTrace, endOfTrace);
}

bool UQWeaponComponentShooting::ServerOnShootingEnded_Validate()
{
    return true;
}

void UQWeaponComponentShooting::ServerOnShootingEnded_Implementation()
{
    if (!CheckClientCall("ServerOnShootingEnded")) return;
    ApplyShootingEnded();
}

bool UQWeaponComponentShooting::ServerChargingStateChange_Validate(QE_ChargingState chargingState, float chargeLevel)
{
    return true;
}

void UQWeaponComponentShooting::ServerChargingStateChange_Implementation(QE_ChargingState chargingState, float chargeLevel)
{
    static const char* const Call = "ServerChargingStateChange";
    if (!CheckClientCall(Call)) return;
    // The value comes from the network and may lie outside the enum, so it is compared as a plain
    // number before it is used as a state.
    if (static_cast<uint8>(chargingState) >= QCS_MAX)
    {
        RefuseCall(Call, FString::Printf("charging state %d out of range", static_cast<int32>(chargingState)));
        return;
    }
    // The negated form also refuses a level that is not a number, which a test for below 0 or
    // above 1 would let through.
    if (!(chargeLevel >= 0.0f && chargeLevel <= 1.0f))
    {
        RefuseCall(Call, FString::Printf("charge level %f outside 0..1", chargeLevel));
        return;
    }
    ApplyChargingState(chargingState, chargeLevel);
}

// ---------------------------------------------------------------------------------------------
// notifies

void UQWeaponComponentShooting::OnRep_ShootingData()
{
    // Replays the server's start and end of fire by comparing the counters with those seen last.
    // On the first update equal counters are only remembered, so a joining client that receives 7
    // and 7 does not replay an old burst.
    const FQS_WCShootingData& data = m_replicatedRuntimeData;
    if (!(m_isFirstUpdate && data.m_beginShootingRequested == data.m_endShootingRequested))
    {
        // The start is handled before the end, so a tap that moves both counters from 7 to 8 in
        // one update is played and then ended. A count of 0 makes it a held trigger that lasts
        // until the end counter changes.
        if (data.m_beginShootingRequested != m_lastSeenBeginShootingRequested) BeginShooting(data.m_randomSeed, 0, QFT_Primary);
        if (data.m_endShootingRequested != m_lastSeenEndShootingRequested && IsShooting()) EndShooting();
    }
    m_isFirstUpdate = false;
    m_lastSeenBeginShootingRequested = data.m_beginShootingRequested;
    m_lastSeenEndShootingRequested = data.m_endShootingRequested;
    m_localAmmo = data.m_availableAmmo;
}

void UQWeaponComponentShooting::OnRep_ChargingState()
{
    // Only the resting states carry a known level. For the moving states the function returns, and
    // TickCharging moves the level from where it is.
    if (m_chargingState == QCS_FullyCharged) m_chargeLevel = 1.0f;
    else if (m_chargingState == QCS_FullyDischarged) m_chargeLevel = 0.0f;
    else return;
    SetAnimationChargeValue(m_chargeLevel);
    OnChargeChanged.Broadcast(m_chargeLevel);
}

void UQWeaponComponentShooting::OnRep_ShotsFired()
{
    OnShotsFired.Broadcast(m_shotsFiredData.m_numShots);
    StartShootAnimation();
}

void UQWeaponComponentShooting::OnRep_EmptyShotsFired()
{
    OnEmptyShotsFired.Broadcast(m_emptyShotsFiredData.m_numShots);
}

// Rebuilds the hit for this machine before it is broadcast: the component is looked up again in
// the local actor by the replicated index.
void UQWeaponComponentShooting::OnRep_ShotImpacted()
{
    FHitResult& hit = m_shotImpactedData.m_hitResult;
    AActor* actor = hit.GetActor();
    UPrimitiveComponent* component = nullptr;
    if (actor)
    {
        TArray<UActorComponent*> components;
        actor->GetComponents(components);
        const int32 index = m_shotImpactedData.m_hitComponentIndex;
        // An index of -1, or one beyond the list, leaves the component null, and so does an entry
        // that is not a primitive component. Listeners must expect a hit without a component.
        if (components.IsValidIndex(index)) component = Cast<UPrimitiveComponent>(components[index]);
    }
    hit.Component = component;
    OnShotImpacted.Broadcast(hit, m_shotImpactedData.m_damageType);
}

void UQWeaponComponentShooting::OnRep_ShotMissed()
{
    OnShotMissed.Broadcast(m_shotMissedData.m_startOfTrace, m_shotMissedData.m_endOfTrace);
}

// Reads nothing from the record, since the changed stamp that caused the notify is the whole
// message.
void UQWeaponComponentShooting::OnRep_ShootingEnded()
{
    OnShootingEnded.Broadcast();
    StopShootAnimation();
}
