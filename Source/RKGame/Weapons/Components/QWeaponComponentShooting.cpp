#include "Weapons/Components/QWeaponComponentShooting.h"

#include "AI/Pawns/QPawnAI.h"
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Camera/QPlayerCamera.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShooting, "/Script/RKGame", CLASS_Config)
IMPLEMENT_ENUM(QE_ShootingType, "/Script/RKGame", QST_SingleShot, QST_Automatic)
IMPLEMENT_ENUM(QE_ChargingState, "/Script/RKGame", QCS_FullyDischarged, QCS_FullyCharged, QCS_Discharging, QCS_Charging)
IMPLEMENT_STRUCT(FQS_WCShootingData, "/Script/RKGame")

DECLARE_CYCLE_STAT("ShootingComponent Tick", QSTAT_ShootingComponent_Tick, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent FireShots", QSTAT_ShootingComponent_FireShots, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent FireEmptyShots", QSTAT_ShootingComponent_FireEmptyShots, STATGROUP_QWeaponSystem);

void FQS_WCShootingData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_beginShootingRequested", &FQS_WCShootingData::m_beginShootingRequested);
    c.Property("m_endShootingRequested", &FQS_WCShootingData::m_endShootingRequested);
    c.Property("m_availableAmmo", &FQS_WCShootingData::m_availableAmmo);
    c.Property("m_randomSeed", &FQS_WCShootingData::m_randomSeed);
}

UQWeaponComponentShooting::UQWeaponComponentShooting(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(true);
}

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
    c.Property("m_shotLatencyTolerance", &T::m_shotLatencyTolerance, CPF_Config);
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
}

void UQWeaponComponentShooting::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
}

void UQWeaponComponentShooting::Activate(bool bReset)
{
    Super::Activate(bReset);
}

void UQWeaponComponentShooting::Deactivate()
{
    Super::Deactivate();
}

void UQWeaponComponentShooting::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

void UQWeaponComponentShooting::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    using namespace QGameplayNames;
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

void UQWeaponComponentShooting::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                   const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
}

int32 UQWeaponComponentShooting::EvaluateQueuedAction(const FQQueuedAction& action)
{
    return 0;
}

int32 UQWeaponComponentShooting::ExecuteQueuedAction(const FQQueuedAction& action)
{
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    BeginShooting(action.m_param3, action.m_param2, static_cast<EQFireInputType>(action.m_param1));
    return 1;
}

void UQWeaponComponentShooting::BeginShooting(int32 randomSeed, int32 numberOfShots, EQFireInputType fireInput)
{
    ++m_shotRequests;
    m_lastFireInput = fireInput;
}

void UQWeaponComponentShooting::EndShooting()
{
    m_isTriggerHeld = false;
    m_shotsToFire = 0;
}

float UQWeaponComponentShooting::GetCurrentRefireInterval() const
{
    return m_refireInterval;
}

float UQWeaponComponentShooting::CalcRefireInterval(const UQGameplayAttributeComponent* attributeComponent) const
{
    return m_refireInterval;
}

float UQWeaponComponentShooting::CalcRefireIntervalEmpty() const
{
    return m_refireIntervalEmpty;
}

bool UQWeaponComponentShooting::HasAmmoToFire() const
{
    return true;
}

bool UQWeaponComponentShooting::IsChargeable() const
{
    return false;
}

void UQWeaponComponentShooting::SetAmmoComponent(UQWeaponComponentAmmo* ammoComponent)
{
    m_ammoComponent = ammoComponent;
}

void UQWeaponComponentShooting::SetDamageComponent(UQWeaponComponentDamage* damageComponent)
{
    m_damageComponent = damageComponent;
}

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
    if (UQWeaponComponentAmmo* ammo = GetAmmoComponent()) ammo->CancelReload();
}

bool UQWeaponComponentShooting::ConsumeServerShotForHit()
{
    return false;
}

int32 UQWeaponComponentShooting::GetServerHitSlots() const
{
    return m_serverHitSlots;
}

void UQWeaponComponentShooting::FireShots(int32 numberOfShots) {}
void UQWeaponComponentShooting::FireEmptyShots(int32 numberOfShots) {}

bool UQWeaponComponentShooting::ServerOnShotsFired_Validate(int16 numShots) { return true; }
void UQWeaponComponentShooting::ServerOnShotsFired_Implementation(int16 numShots) {}
bool UQWeaponComponentShooting::ServerOnEmptyShotsFired_Validate(int16 numShots) { return true; }
void UQWeaponComponentShooting::ServerOnEmptyShotsFired_Implementation(int16 numShots) {}
bool UQWeaponComponentShooting::ServerOnShotMissed_Validate(FVector_NetQuantize startOfTrace, FVector_NetQuantize endOfTrace) { return true; }
void UQWeaponComponentShooting::ServerOnShotMissed_Implementation(FVector_NetQuantize startOfTrace, FVector_NetQuantize endOfTrace) {}
bool UQWeaponComponentShooting::ServerOnShootingEnded_Validate() { return true; }
void UQWeaponComponentShooting::ServerOnShootingEnded_Implementation() {}
bool UQWeaponComponentShooting::ServerChargingStateChange_Validate(QE_ChargingState chargingState, float chargeLevel) { return true; }
void UQWeaponComponentShooting::ServerChargingStateChange_Implementation(QE_ChargingState chargingState, float chargeLevel) {}

void UQWeaponComponentShooting::OnRep_ShootingData() {}
void UQWeaponComponentShooting::OnRep_ChargingState() {}
void UQWeaponComponentShooting::OnRep_ShotsFired() {}
void UQWeaponComponentShooting::OnRep_EmptyShotsFired() {}
void UQWeaponComponentShooting::OnRep_ShotImpacted() {}
void UQWeaponComponentShooting::OnRep_ShotMissed() {}
void UQWeaponComponentShooting::OnRep_ShootingEnded() {}
void UQWeaponComponentShooting::StoreShotImpacted(const FHitResult& hitResult, TSubclassOf<UQDamageType> damageType) {}
