/*
 * Supplies an animation graph with its owner's state and answers its native conditions, values and
 * montage choices. NativeInitializeAnimation caches the owner and fills two tables of member
 * functions, which are then called by number. Every update clears the curve records, pulls state
 * from the pawn or weapon, measures the angles to the attack target and runs the base update;
 * ReceiveCurveValue merges incoming curves into the records by weight. A hit enters at
 * PerformHitStabilityFeedback, which maps the bone to a body place, lets EvaluateStumbleAnimation
 * choose a montage index and hands it to the pawn's hit-reaction trait. Play requests are passed
 * on as script events.
 */
#include "Animation/QAnimGraphInstance.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Animation/AnimMontage.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Math/RotationMatrix.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawn/QPlayerClass.h"
#include "Trait/QTrait.h"
#include "Weapons/QWeapon.h"

#include <cstdlib>

DEFINE_LOG_CATEGORY(LogQAnimGraphInstance);

IMPLEMENT_CLASS(UQAnimGraphInstance, "/Script/RKGame", CLASS_None)

namespace
{
// Curves with these names are kept in records of their own by ReceiveCurveValue and do not reach
// the base class.
const FName NAME_StabilityCurve("Stability");
const FName NAME_IsExecutableCurve("IsExecutable");
const FName NAME_PriorityCurve("Priority");
const FName NAME_DefaultCameraStyle("Default");
constexpr const char* VulnerabilityPrefix = "Vulnerability";
// Must stay the length of VulnerabilityPrefix, since the number is read from this position:
// "Vulnerability12" leaves "12".
constexpr int32 VulnerabilityPrefixLength = 13;
// A content curve may name any number; the array never grows past this many types.
constexpr int32 MaxVulnerabilityTypes = 256;
constexpr float KindaSmallSquared = 1e-8f;

// Compares squared lengths, so the limit of 1e-8 means a length of 0.0001. A shorter vector
// becomes zero instead of being divided by almost nothing; a dot product with the result is then 0
// rather than NaN.
FVector NormalOrZero(const FVector& v)
{
    return v.SizeSquared() < KindaSmallSquared ? FVector::ZeroVector : v / FMath::Sqrt(v.SizeSquared());
}

// Picks among the entries for which matches holds: the first, or one at random.
template <typename TRecord, typename TMatch>
bool PickAssociation(const TArray<TRecord>& list, bool pickRandom, TMatch&& matches, TRecord& outRecord)
{
    // Indices are gathered instead of records, so just the chosen record is copied. When nothing
    // matches, outRecord keeps what the caller had in it.
    TArray<int32> found;
    for (int32 i = 0; i < list.Num(); ++i)
    {
        if (!matches(list[i])) continue;
        if (!pickRandom)
        {
            outRecord = list[i];
            return true;
        }
        found.Add(i);
    }
    if (found.IsEmpty()) return false;
    // RandRange includes both ends, hence Num() - 1. The empty list has to be turned away before
    // this line, or the range would be 0 to -1.
    outRecord = list[found[FMath::RandRange(0, found.Num() - 1)]];
    return true;
}

// Each axis moves toward the target by at most maxStep degrees (the shorter way round).
FRotator StepRotatorToward(const FRotator& current, const FRotator& target, float maxStep)
{
    // NormalizeAxis brings the difference into the half turn on either side before it is clamped.
    // From 170 to -170 the raw difference is -340, normalized 20; with maxStep 5 the result is
    // 175, going across 180 instead of all the way back.
    const auto step = [maxStep](float from, float to)
    { return from + FMath::Clamp(FRotator::NormalizeAxis(to - from), -maxStep, maxStep); };
    return FRotator(step(current.Pitch, target.Pitch), step(current.Yaw, target.Yaw), step(current.Roll, target.Roll)).GetNormalized();
}
}

UQAnimGraphInstance::UQAnimGraphInstance(const FObjectInitializer& init) : Super(init)
{
    // Sized up front so that the vulnerability types in ordinary use find their record without
    // ReceiveCurveValue having to report and grow the array.
    m_vulnerabilityCurveValues.SetNum(INITIAL_VULNERABLE_CURVES_NUM);
}

void UQAnimGraphInstance::DeclareReflection(FClassBuilder& c)
{
    // The strings are the names by which scripts and stored defaults find a member, so a renamed
    // C++ member should keep its string. Members with CPF_Edit are tuning values set in the
    // editor; the ones without it are state that native code or the scripts write at run time.
    c.Property("m_isFirstPerson", &UQAnimGraphInstance::m_isFirstPerson, CPF_BlueprintReadOnly);
    c.Property("m_isCrouched", &UQAnimGraphInstance::m_isCrouched, CPF_BlueprintReadOnly);
    c.Property("m_isDying", &UQAnimGraphInstance::m_isDying, CPF_BlueprintReadOnly);
    c.Property("m_isKicking", &UQAnimGraphInstance::m_isKicking, CPF_BlueprintVisible);
    c.Property("m_isStumbling", &UQAnimGraphInstance::m_isStumbling, CPF_BlueprintVisible);
    c.Property("m_isMeleeAttacking", &UQAnimGraphInstance::m_isMeleeAttacking, CPF_BlueprintVisible);
    c.Property("m_isReloading", &UQAnimGraphInstance::m_isReloading, CPF_BlueprintVisible);
    c.Property("m_isAlerted", &UQAnimGraphInstance::m_isAlerted, CPF_BlueprintVisible);
    c.Property("m_isAiming", &UQAnimGraphInstance::m_isAiming, CPF_BlueprintReadOnly);
    c.Property("m_isShooting", &UQAnimGraphInstance::m_isShooting, CPF_BlueprintVisible);
    c.Property("m_isShooting_LH", &UQAnimGraphInstance::m_isShooting_LH, CPF_BlueprintVisible);
    c.Property("m_isProne", &UQAnimGraphInstance::m_isProne, CPF_BlueprintReadOnly);
    c.Property("m_isCharging", &UQAnimGraphInstance::m_isCharging, CPF_BlueprintReadOnly);
    c.Property("m_isJumping", &UQAnimGraphInstance::m_isJumping, CPF_BlueprintVisible);
    c.Property("m_isInAir", &UQAnimGraphInstance::m_isInAir, CPF_BlueprintVisible);
    c.Property("m_isLanded", &UQAnimGraphInstance::m_isLanded, CPF_BlueprintVisible);
    c.Property("m_combatMovementSpeed", &UQAnimGraphInstance::m_combatMovementSpeed, CPF_BlueprintReadOnly);
    c.Property("m_proneMovementSpeed", &UQAnimGraphInstance::m_proneMovementSpeed, CPF_BlueprintReadOnly);
    c.Property("m_roamingMovementSpeed", &UQAnimGraphInstance::m_roamingMovementSpeed, CPF_BlueprintReadOnly);
    c.Property("m_searchingMovementSpeed", &UQAnimGraphInstance::m_searchingMovementSpeed, CPF_BlueprintReadOnly);
    c.Property("m_stumbleForce", &UQAnimGraphInstance::m_stumbleForce, CPF_BlueprintVisible);
    c.Property("m_idleAnimationVariation", &UQAnimGraphInstance::m_idleAnimationVariation, CPF_BlueprintVisible);
    c.Property("m_vehicleSpeed", &UQAnimGraphInstance::m_vehicleSpeed, CPF_BlueprintReadOnly);
    c.Property("m_vehicleSteeringAngle", &UQAnimGraphInstance::m_vehicleSteeringAngle, CPF_BlueprintReadOnly);
    c.Property("m_currentRotHeadDir", &UQAnimGraphInstance::m_currentRotHeadDir, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_rotateHeadBoneSpeed", &UQAnimGraphInstance::m_rotateHeadBoneSpeed, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_maxRotateHeadBoneAngle", &UQAnimGraphInstance::m_maxRotateHeadBoneAngle, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachHighMinZDiff", &UQAnimGraphInstance::m_reachHighMinZDiff, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachHighMaxDistance", &UQAnimGraphInstance::m_reachHighMaxDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachHighMinStuckTime", &UQAnimGraphInstance::m_reachHighMinStuckTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachEyeLevelMinZDiff", &UQAnimGraphInstance::m_reachEyeLevelMinZDiff, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachEyeLevelMaxDistanceCombat", &UQAnimGraphInstance::m_reachEyeLevelMaxDistanceCombat, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachEyeLeveMaxDistance", &UQAnimGraphInstance::m_reachEyeLeveMaxDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_reachEyeLevelMinStuckTime", &UQAnimGraphInstance::m_reachEyeLevelMinStuckTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_grabSocketId", &UQAnimGraphInstance::m_grabSocketId, CPF_BlueprintReadOnly);
    c.Property("m_horizontalAngleToTarget", &UQAnimGraphInstance::m_horizontalAngleToTarget, CPF_BlueprintReadOnly);
    c.Property("m_verticalAngleToTarget", &UQAnimGraphInstance::m_verticalAngleToTarget, CPF_BlueprintReadOnly);
    c.Property("m_deathAnimations", &UQAnimGraphInstance::m_deathAnimations, CPF_Edit);
    c.Property("m_stumbleAnimations", &UQAnimGraphInstance::m_stumbleAnimations, CPF_Edit);
    c.Property("m_torsoStumbleAnimations", &UQAnimGraphInstance::m_torsoStumbleAnimations, CPF_Edit);
    c.Property("m_headStumbleAnimations", &UQAnimGraphInstance::m_headStumbleAnimations, CPF_Edit);
    c.Property("m_legStumbleAnimations", &UQAnimGraphInstance::m_legStumbleAnimations, CPF_Edit);
    c.Property("m_impactZones", &UQAnimGraphInstance::m_impactZones, CPF_Edit);
    c.Property("m_stumbleMode", &UQAnimGraphInstance::m_stumbleMode, CPF_Edit);
    c.Property("m_backwardStumbleAngleThreshold", &UQAnimGraphInstance::m_backwardStumbleAngleThreshold, CPF_Edit);
    c.Property("m_forwardAngleStumbleThreshold", &UQAnimGraphInstance::m_forwardAngleStumbleThreshold, CPF_Edit);
    c.Property("m_sideHitMinAngleThreshold", &UQAnimGraphInstance::m_sideHitMinAngleThreshold, CPF_Edit);
    c.Property("m_sideHitMaxAngleThreshold", &UQAnimGraphInstance::m_sideHitMaxAngleThreshold, CPF_Edit);
    c.Property("m_useNativeStumbleSystem", &UQAnimGraphInstance::m_useNativeStumbleSystem, CPF_Edit);
    c.Property("m_lookingAtTarget", &UQAnimGraphInstance::m_lookingAtTarget, CPF_BlueprintReadOnly);
    c.Property("m_useIk", &UQAnimGraphInstance::m_useIk, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_useLookAtDir", &UQAnimGraphInstance::m_useLookAtDir, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_consideredMovingSpeed", &UQAnimGraphInstance::m_consideredMovingSpeed, CPF_Edit);
    c.Property("m_nIdleVariations", &UQAnimGraphInstance::m_nIdleVariations, CPF_Edit);
    c.Property("m_nAlertVariations", &UQAnimGraphInstance::m_nAlertVariations, CPF_Edit);
    c.Property("m_nSpecialEffectVariations", &UQAnimGraphInstance::m_nSpecialEffectVariations, CPF_Edit);
    c.Property("m_nCombatVariations", &UQAnimGraphInstance::m_nCombatVariations, CPF_Edit);
    c.Property("m_nCalmVariations", &UQAnimGraphInstance::m_nCalmVariations, CPF_Edit);
    c.Property("m_nCorpseVariations", &UQAnimGraphInstance::m_nCorpseVariations, CPF_Edit);
    c.Property("m_nMovementVariation", &UQAnimGraphInstance::m_nMovementVariation, CPF_Edit);
    c.Property("m_stumbleRotateMode", &UQAnimGraphInstance::m_stumbleRotateMode, CPF_Edit);

    // The value getters further down this list are registered for scripts and also sit in
    // m_nativeValues, so the same function can be reached by name or by number. Their signature
    // has to suit both uses.
    c.Function("PlayShoot", &UQAnimGraphInstance::PlayShoot, FUNC_BlueprintCallable);
    c.Function("AIPlayShoot", &UQAnimGraphInstance::AIPlayShoot, FUNC_BlueprintCallable);
    c.Function("AIStopShoot", &UQAnimGraphInstance::AIStopShoot, FUNC_BlueprintCallable);
    c.Function("PlayReload", &UQAnimGraphInstance::PlayReload, FUNC_BlueprintCallable);
    c.Function("StopReload", &UQAnimGraphInstance::StopReload, FUNC_BlueprintCallable);
    c.Function("PlayThrow", &UQAnimGraphInstance::PlayThrow, FUNC_BlueprintCallable);
    c.Function("PlayKick", &UQAnimGraphInstance::PlayKick, FUNC_BlueprintCallable);
    c.Function("PlayJump", &UQAnimGraphInstance::PlayJump, FUNC_BlueprintCallable);
    c.Function("PlayBurning", &UQAnimGraphInstance::PlayBurning, FUNC_BlueprintCallable);
    c.Function("OnMeleeAttackDone", &UQAnimGraphInstance::OnMeleeAttackDone, FUNC_BlueprintCallable);
    c.Function("PlayCustomMontageOnSlot", &UQAnimGraphInstance::PlayCustomMontageOnSlot, FUNC_BlueprintCallable);
    c.Function("SetLookAtTargetLoc", &UQAnimGraphInstance::SetLookAtTargetLoc, FUNC_BlueprintCallable);
    c.Function("GetLookAtTargetDir", &UQAnimGraphInstance::GetLookAtTargetDir, FUNC_BlueprintCallable);
    c.Function("GetImpactPlaceFromHitBone", &UQAnimGraphInstance::GetImpactPlaceFromHitBone, FUNC_BlueprintCallable);
    c.Function("GetRandomStumbleArrayIndexFromType", &UQAnimGraphInstance::GetRandomStumbleArrayIndexFromType, FUNC_BlueprintCallable);
    c.Function("GetVulnerabilityCurveValue", &UQAnimGraphInstance::GetVulnerabilityCurveValue, FUNC_BlueprintCallable);
    c.Function("NotifyTrait", &UQAnimGraphInstance::NotifyTrait, FUNC_BlueprintCallable);
    c.Function("GetOwningComponentNoCheck", &UQAnimGraphInstance::GetOwningComponentNoCheck, FUNC_BlueprintCallable);
    c.Function("GetEnemyType", &UQAnimGraphInstance::GetEnemyType, FUNC_BlueprintCallable);
    c.Function("GetCharacterAttribute", &UQAnimGraphInstance::GetCharacterAttribute, FUNC_BlueprintCallable);
    c.Function("GetSpecialAction", &UQAnimGraphInstance::GetSpecialAction, FUNC_BlueprintCallable);
    c.Function("GetStance", &UQAnimGraphInstance::GetStance, FUNC_BlueprintCallable);
    c.Function("GetCorpseSpawnVariation", &UQAnimGraphInstance::GetCorpseSpawnVariation, FUNC_BlueprintCallable);
    c.Function("GetPlayerClass", &UQAnimGraphInstance::GetPlayerClass, FUNC_BlueprintCallable);
    c.Function("IsPlayerFemale", &UQAnimGraphInstance::IsPlayerFemale, FUNC_BlueprintCallable);
    c.Function("GetEnemyTypeForAnimation", &UQAnimGraphInstance::GetEnemyTypeForAnimation, FUNC_BlueprintCallable);
    c.Function("GetMovementVariation", &UQAnimGraphInstance::GetMovementVariation, FUNC_BlueprintCallable);
    c.Function("GetCombatVariation", &UQAnimGraphInstance::GetCombatVariation, FUNC_BlueprintCallable);
    c.Function("GetIdleVariation", &UQAnimGraphInstance::GetIdleVariation, FUNC_BlueprintCallable);
    c.Function("GetAlertVariation", &UQAnimGraphInstance::GetAlertVariation, FUNC_BlueprintCallable);
    c.Function("GetIsProne", &UQAnimGraphInstance::GetIsProne, FUNC_BlueprintCallable);
    c.Function("GetIsDedicatedServer", &UQAnimGraphInstance::GetIsDedicatedServer, FUNC_BlueprintCallable);
    c.Function("GetSpeed", &UQAnimGraphInstance::GetSpeed, FUNC_BlueprintCallable);
    c.Function("GetCorpseVariation", &UQAnimGraphInstance::GetCorpseVariation, FUNC_BlueprintCallable);
    c.Function("GetCalmVariation", &UQAnimGraphInstance::GetCalmVariation, FUNC_BlueprintCallable);
    c.Function("GetMaxSpeed", &UQAnimGraphInstance::GetMaxSpeed, FUNC_BlueprintCallable);
    c.Function("GetCombatIdleStance", &UQAnimGraphInstance::GetCombatIdleStance, FUNC_BlueprintCallable);
    c.Function("GetIsFemale", &UQAnimGraphInstance::GetIsFemale, FUNC_BlueprintCallable);
    c.Function("SetUseIK", &UQAnimGraphInstance::SetUseIK, FUNC_BlueprintCallable);

    // These names have to match the events that the native play requests raise, for example
    // PlayKick raises OnPlayKick and PlayBurning raises OnStartBurning or OnStopBurning.
    for (const char* event : {"OnPlayShoot", "OnAIPlayShoot", "OnAIStopShoot", "OnPlayReload", "OnStopReload", "OnPlayThrow", "OnPlayKick",
                              "OnPlayMelee", "OnPlayStumble", "OnPlayJump", "OnStartBurning", "OnStopBurning", "OnPhysicsStartBlendoutRagdoll",
                              "OnPlayStandupFromRagdoll", "OnPlayQTE", "OnPlayAlignedAttackLeadin", "OnPlayAlignedAttackFinisher"})
    {
        c.ScriptEvent(event);
    }
    c.ScriptEvent("OnEvaluateTurnAnimation");
    c.ScriptEvent("OnVehicleEvent");
    c.ScriptEvent("OnRunToCoverStateChanged");
    c.ScriptEvent("OnCarryObjectThrown");
    c.ScriptEvent("OnRepairStateChanged");
    c.ScriptEvent("OnPlayRopeThrow");
    c.ScriptEvent("OnWeaponChargeChanged");
    c.ScriptEvent("OnEquippedItemChanged");
    c.ScriptEvent("OnItemActivated");
    c.ScriptEvent("OnItemDeactivated");
}

// ---- engine hooks -----------------------------------------------------------------------------

void UQAnimGraphInstance::NativeInitializeAnimation()
{
    Super::NativeInitializeAnimation();
    AActor* owner = GetOwningActor();
    // An AI owner fills both pointers, a player pawn just m_ownerPawn, and a weapon neither. The
    // functions below use that to tell the cases apart, and they fetch the pointer through Get()
    // and test it, since the owner may be gone by then.
    m_ownerAIPawn = Cast<AQPawnAI>(owner);
    m_ownerPawn = Cast<AQPawn>(owner);

    // The index is the ConditionId stored with the graph's conditions, so existing slots must not
    // be reordered; a new condition needs a free slot below NumNativeConditions. Slot 0 is the
    // value of an id that was left unset, and it reports an error when called.
    m_nativeConditions[0] = &UQAnimGraphInstance::InvalidNativeFunction;
    m_nativeConditions[1] = &UQAnimGraphInstance::IsMoving;
    m_nativeConditions[2] = &UQAnimGraphInstance::IsNotMoving;
    m_nativeConditions[3] = &UQAnimGraphInstance::IsAIInCombat;
    m_nativeConditions[4] = &UQAnimGraphInstance::IsAISearching;
    m_nativeConditions[5] = &UQAnimGraphInstance::IsNotAIOrCalm;
    m_nativeConditions[6] = &UQAnimGraphInstance::IsAIStuck;

    // The index is the id handed to GetNativeValue, with the same rule: append, do not reorder. Id
    // 8, for example, is the owner's speed. The getters return int32 even for yes or no answers,
    // because one table holds them all.
    m_nativeValues[0] = &UQAnimGraphInstance::InvalidNativeValueGetter;
    m_nativeValues[1] = &UQAnimGraphInstance::GetEnemyTypeForAnimation;
    m_nativeValues[2] = &UQAnimGraphInstance::GetMovementVariation;
    m_nativeValues[3] = &UQAnimGraphInstance::GetCombatVariation;
    m_nativeValues[4] = &UQAnimGraphInstance::GetIdleVariation;
    m_nativeValues[5] = &UQAnimGraphInstance::GetAlertVariation;
    m_nativeValues[6] = &UQAnimGraphInstance::GetIsProne;
    m_nativeValues[7] = &UQAnimGraphInstance::GetIsDedicatedServer;
    m_nativeValues[8] = &UQAnimGraphInstance::GetSpeed;
    m_nativeValues[9] = &UQAnimGraphInstance::GetCorpseVariation;
    m_nativeValues[10] = &UQAnimGraphInstance::GetCalmVariation;
    m_nativeValues[11] = &UQAnimGraphInstance::GetMaxSpeed;
    m_nativeValues[12] = &UQAnimGraphInstance::GetCombatIdleStance;
    m_nativeValues[13] = &UQAnimGraphInstance::GetIsFemale;

    // Comes after the owner is cached, because it returns at once while m_ownerAIPawn is null.
    ChooseAnimVariations();
}

void UQAnimGraphInstance::ChooseAnimVariations()
{
    AQPawnAI* aiPawn = m_ownerAIPawn.Get();
    // The random picks are made with authority only and stored on the pawn, not in this instance.
    // If other machines rolled as well, they could show a different variation of the same AI.
    if (!aiPawn || !aiPawn->HasAuthority()) return;
    // The order has to follow the variation indices of AQPawnAI, because position i is passed
    // straight to SetAnimVariation and read back through constants such as IdleVariation.
    const int32 counts[AQPawnAI::NumAnimVariations] = {m_nIdleVariations, m_nAlertVariations, m_nSpecialEffectVariations, m_nCombatVariations,
                                                       m_nCalmVariations,  m_nCorpseVariations, m_nMovementVariation};
    for (int32 i = 0; i < AQPawnAI::NumAnimVariations; ++i)
    {
        // The cap keeps the pick within a byte: a count of 300 becomes 256 and the highest pick
        // 255. A count of 3 gives 0 to 2, and a count of zero or less gives variation 0 without
        // calling RandRange.
        const int32 count = FMath::Min(counts[i], 256);
        aiPawn->SetAnimVariation(i, static_cast<uint8>(count > 0 ? FMath::RandRange(0, count - 1) : 0));
    }
}

bool UQAnimGraphInstance::EvaluateNativeConditions(const TArray<FAnimNativeCondition>& conditions)
{
    // The conditions are joined by "and" and tested in order, stopping at the first that fails; an
    // empty list holds.
    for (const FAnimNativeCondition& entry : conditions)
    {
        // The bound is tested before the table is read. An unknown id fails the whole list, even
        // if the entry is negated.
        if (entry.ConditionId >= NumNativeConditions || !m_nativeConditions[entry.ConditionId]) return false;
        const bool holds = (this->*m_nativeConditions[entry.ConditionId])();
        // Equal values mean failure: a moving pawn with a negated IsMoving gives true == true and
        // fails, while a standing one gives false against true and goes on.
        if (holds == (entry.bNegate != 0)) return false;
    }
    return true;
}

int32 UQAnimGraphInstance::GetNativeValue(uint8 valueId)
{
    // An unknown id is answered with InvalidNativeValue and a warning, so bad content does not
    // read past the table.
    if (valueId >= NumNativeValues || !m_nativeValues[valueId])
    {
        UE_LOG(LogQAnimGraphInstance, Warning, "Invalid setup ");
        return InvalidNativeValue;
    }
    return (this->*m_nativeValues[valueId])();
}

void UQAnimGraphInstance::NativeUpdateAnimation(float deltaSeconds)
{
    // The order matters: the records are emptied before curves of the new update are merged, and
    // the owner's state and angles are current by the time the base update runs. Clearing after
    // the base call could throw away curves it delivered.
    ResetCurveRecords();
    PullOwnerState();
    UpdateAngleToTarget();
    Super::NativeUpdateAnimation(deltaSeconds);
}

void UQAnimGraphInstance::ResetCurveRecords()
{
    // Stability rests at -1 while no curve delivers it, which differs from a curve with value 0;
    // the other records rest at 0. The zero weights let the first curve with a positive weight
    // take over.
    m_stabilityCurveValue = -1.0f;
    m_stabilityCurveWeight = 0.0f;
    m_isExecutableCurveValue = 0.0f;
    m_isExecutableCurveWeight = 0.0f;
    m_priorityCurveValue = 0.0f;
    m_priorityCurveWeight = 0.0f;
    // Resets the entries but keeps the array's size, so a type that made it grow once does not
    // have to grow it again.
    for (FCurveRecord& record : m_vulnerabilityCurveValues) record = FCurveRecord();
}

void UQAnimGraphInstance::PullOwnerState()
{
    APlayerController* playerController = nullptr;
    if (AQPawn* pawn = m_ownerPawn.Get())
    {
        playerController = Cast<APlayerController>(pawn->GetController());
        m_isCrouched = pawn->bIsCrouched;
        m_isAiming = pawn->IsAiming();
        m_isProne = pawn->IsProne();
        // Charging exists for AI pawns only; for other pawns the member is not touched here.
        if (const AQPawnAI* aiPawn = m_ownerAIPawn.Get()) m_isCharging = aiPawn->IsCharging();
    }
    else if (const AQWeapon* weapon = Cast<AQWeapon>(GetOwningActor()))
    {
        // A weapon has no controller of its own, so the view is judged by the pawn that owns it. A
        // weapon lying around without a pawn owner ends with no controller and counts as third
        // person.
        const APawn* weaponOwner = Cast<APawn>(weapon->GetOwner());
        playerController = weaponOwner ? Cast<APlayerController>(weaponOwner->GetController()) : nullptr;
    }
    const APlayerCameraManager* camera = playerController ? playerController->PlayerCameraManager : nullptr;
    // Three things are needed: a player camera manager, the "Default" camera style and a
    // controller local to this machine. Another player's pawn seen here therefore gets false
    // whatever its camera does. The test of camera comes first because it also proves that
    // playerController is set.
    m_isFirstPerson = camera && camera->CameraStyle == NAME_DefaultCameraStyle && playerController->IsLocalController();
}

void UQAnimGraphInstance::UpdateAngleToTarget()
{
    const AQPawnAI* aiPawn = m_ownerAIPawn.Get();
    // Owners other than an AI pawn have no attack target, so their angles are left as they are.
    if (!aiPawn) return;
    AActor* target = aiPawn->m_currentAttackTarget.Get();
    m_lookingAtTarget = target;
    if (!target)
    {
        // Without a target the angles go back to straight ahead; otherwise the pawn would go on
        // pointing at the place of its last target.
        m_horizontalAngleToTarget = 0.0f;
        m_verticalAngleToTarget = 0.0f;
        return;
    }
    const FQuat rotation = aiPawn->GetActorQuat();
    const FVector x = rotation.GetAxisX(), y = rotation.GetAxisY(), z = rotation.GetAxisZ();
    const FVector d = NormalOrZero(target->GetActorLocation() - aiPawn->GetActorLocation());
    const float dz = d | z;
    // Acos gives the angle from the pawn's up axis, and 90 minus that is the height above its
    // horizontal plane. A dz of 0 gives 0 degrees, 0.5 gives 90 - 60 = 30, and a target below
    // gives a negative angle. The clamp guards against rounding: a dot product a little above 1
    // would make Acos return NaN.
    m_verticalAngleToTarget = 90.0f - FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(dz, -1.0f, 1.0f)));
    // Takes the up component out of the direction, so the horizontal angle is measured in the
    // pawn's own plane and does not change with the target's height.
    const FVector flat = NormalOrZero(d - z * dz);
    const float horizontal = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(flat | x, -1.0f, 1.0f)));
    // Acos cannot tell the sides apart, so the sign comes from the pawn's Y axis, which points
    // right: a target 30 degrees to the right gives 30, one to the left -30. Exactly behind, the
    // dot product with Y is 0 and the result is -180.
    m_horizontalAngleToTarget = (d | y) > 0.0f ? horizontal : -horizontal;
}

void UQAnimGraphInstance::KeepHeavierCurve(float value, float weight, float& r_value, float& r_weight)
{
    // equal weights keep the first curve of the update
    if (weight <= r_weight) return;
    // Value and weight change together, so the next curve is compared with the one that was kept.
    // Weights of 0.3, 0.7 and 0.5 in one update leave the second curve. A curve of weight 0 is not
    // recorded, because the records start at weight 0.
    r_value = value;
    r_weight = weight;
}

void UQAnimGraphInstance::ReceiveCurveValue(FName curveName, float value, float weight, int32 curveFlags)
{
    // The fixed names are compared first as FNames; the conversion to text below is needed just
    // for curves that may carry a number.
    if (curveName == NAME_StabilityCurve)
    {
        KeepHeavierCurve(value, weight, m_stabilityCurveValue, m_stabilityCurveWeight);
        return;
    }
    if (curveName == NAME_IsExecutableCurve)
    {
        KeepHeavierCurve(value, weight, m_isExecutableCurveValue, m_isExecutableCurveWeight);
        return;
    }
    if (curveName == NAME_PriorityCurve)
    {
        KeepHeavierCurve(value, weight, m_priorityCurveValue, m_priorityCurveWeight);
        return;
    }
    const FString name = curveName.ToString();
    if (!name.StartsWith(VulnerabilityPrefix, ESearchCase::IgnoreCase))
    {
        // Curves that are not this class's own take the ordinary way, from where FindCurveValue
        // can look them up.
        Super::ReceiveCurveValue(curveName, value, weight, curveFlags);
        return;
    }
    // The type is content: a curve with a bad number is logged and ignored, never trusted.
    const FString number = name.RightChop(VulnerabilityPrefixLength);
    char* end = nullptr;
    const long type = std::strtol(*number, &end, 10);
    // strtol stops at the first character that is no digit, so the end pointer must be at the
    // terminator: "3x" is refused, and so are an empty number, "-1" and "256". A number too large
    // for long is returned as the largest long and fails the upper bound, so the cast below cannot
    // overflow.
    if (number.IsEmpty() || !end || *end != '\0' || type < 0 || type >= MaxVulnerabilityTypes)
    {
        UE_LOG(LogQAnimGraphInstance, Error, "UQAnimGraphInstance::ReceiveCurveValue: vulnerability curve %s of %s has no valid type (0..%d); ignored",
               *name, GetOwningActor() ? *GetOwningActor()->GetName() : "None", MaxVulnerabilityTypes - 1);
        return;
    }
    const int32 index = static_cast<int32>(type);
    if (!ensureMsgf(index < m_vulnerabilityCurveValues.Num(), "Vulnerability type higher than expected! Consider increasing INITIAL_VULNERABLE_CURVES_NUM"))
    {
        // Reached after the ensure has reported the type. Growing to index + 1 keeps the curve
        // usable: with 16 entries, type 20 would make 21.
        m_vulnerabilityCurveValues.SetNum(index + 1);
    }
    // The reference is taken after a possible SetNum, because growing the array may move its
    // entries.
    FCurveRecord& record = m_vulnerabilityCurveValues[index];
    KeepHeavierCurve(value, weight, record.m_value, record.m_weight);
}

const float* UQAnimGraphInstance::FindCurveValue(FName curveName) const
{
    // The result points into the curve map itself. Read it at once and do not keep it across
    // updates, since a change of the map can invalidate it.
    return AnimCurves[EAnimCurveType::AttributeCurve].Find(curveName);
}

// ---- native conditions and values -------------------------------------------------------------

bool UQAnimGraphInstance::InvalidNativeFunction() const
{
    // Bound to slot 0, so a condition whose id was left unset shows up in the log. The false
    // result makes a plain entry fail its list.
    UE_LOG(LogQAnimGraphInstance, Error, "UQAnimGraphInstance::InvalidNativeFunction : Invalid native function called");
    return false;
}

namespace
{
// The pawn's movement velocity (the root component's between movement updates otherwise).
FVector PawnVelocity(const AQPawn& pawn)
{
    const UCharacterMovementComponent* movement = pawn.GetCharacterMovement();
    return movement ? movement->Velocity : pawn.GetVelocity();
}
}

bool UQAnimGraphInstance::IsMoving() const
{
    const AQPawn* pawn = m_ownerPawn.Get();
    // The speed must be above the threshold, not equal to it. Without a pawn the answer is false,
    // so weapons count as not moving.
    return pawn && PawnVelocity(*pawn).Size() > m_consideredMovingSpeed;
}

bool UQAnimGraphInstance::IsAIInCombat() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    return ai && ai->GetStance() == QAIS_InCombat;
}

bool UQAnimGraphInstance::IsAISearching() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    return ai && ai->GetStance() == QAIS_Searching;
}

bool UQAnimGraphInstance::IsNotAIOrCalm() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    // An owner that is no AI pawn counts as calm, whereas the other stance conditions give false
    // for it. A graph shared by players and AI therefore falls into its calm branch for players.
    return !ai || ai->GetStance() == QAIS_Idle || ai->GetStance() == QAIS_Roaming;
}

bool UQAnimGraphInstance::IsAIStuck() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    return ai && ai->GetStance() == QAIS_InStuck;
}

int32 UQAnimGraphInstance::InvalidNativeValueGetter() const
{
    const USkeletalMeshComponent* mesh = GetOwningComponent();
    // An instance whose mesh has no owning actor gets the same value without an error in the log.
    if (mesh && mesh->GetOwner())
    {
        UE_LOG(LogQAnimGraphInstance, Error, "UQAnimGraphInstance::InvalidNativeValue : Invalid native type attempted to be retrieved");
    }
    return InvalidNativeValue;
}

int32 UQAnimGraphInstance::GetAnimVariation(int32 index) const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    // Reads back what ChooseAnimVariations stored on the pawn. Other owners get
    // InvalidNativeValue, so a graph must not use the result as an index without testing it.
    return ai ? ai->GetAnimVariation(index) : InvalidNativeValueGetter();
}

int32 UQAnimGraphInstance::GetEnemyTypeForAnimation() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    // Gives 0 without an AI pawn and does not log, unlike the getters that go through
    // InvalidNativeValueGetter.
    if (!ai) return 0;
    // Here the character attribute can override the enemy type, while the script function
    // GetEnemyType reports the type unchanged. Use this one to choose animations and the other to
    // ask what the enemy is.
    switch (ai->m_characterAttribute)
    {
    case QCA_HazmatFire:
    case QCA_HazmatFreeze:
    case QCA_HazmatShock:
    case QCA_HazmatPoison:
    case QCA_HazmatPheromones:
    case QCA_Fat:
        // these bodies only have the shambler's animations, unless they run
        return ai->GetEnemyType() == QET_Runner ? QET_Runner : QET_Shambler;
    default:
        return ai->GetEnemyType();
    }
}

int32 UQAnimGraphInstance::GetMovementVariation() const { return GetAnimVariation(AQPawnAI::MovementVariation); }
int32 UQAnimGraphInstance::GetCombatVariation() const { return GetAnimVariation(AQPawnAI::CombatVariation); }
int32 UQAnimGraphInstance::GetIdleVariation() const { return GetAnimVariation(AQPawnAI::IdleVariation); }
int32 UQAnimGraphInstance::GetAlertVariation() const { return GetAnimVariation(AQPawnAI::AlertVariation); }
int32 UQAnimGraphInstance::GetCorpseVariation() const { return GetAnimVariation(AQPawnAI::CorpseVariation); }
int32 UQAnimGraphInstance::GetCalmVariation() const { return GetAnimVariation(AQPawnAI::CalmVariation); }

int32 UQAnimGraphInstance::GetIsDedicatedServer() const
{
    const UWorld* world = GetWorld();
    return world && world->GetNetMode() == NM_DedicatedServer ? 1 : 0;
}

int32 UQAnimGraphInstance::GetSpeed() const
{
    const AQPawn* pawn = m_ownerPawn.Get();
    // The fraction is cut off, so 149.9 becomes 149 and a creep slower than 1 unit per second
    // reads as 0. IsMoving compares the full value, so the two can differ for very small speeds.
    return pawn ? static_cast<int32>(PawnVelocity(*pawn).Size()) : 0;
}

int32 UQAnimGraphInstance::GetMaxSpeed() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    // Asked of AI pawns only; a player owner gets 0, which a graph must not divide by.
    const UCharacterMovementComponent* movement = ai ? ai->GetCharacterMovement() : nullptr;
    return movement ? static_cast<int32>(movement->GetMaxSpeed()) : 0;
}

int32 UQAnimGraphInstance::GetCombatIdleStance() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    return ai ? ai->m_combatIdleStance : InvalidNativeValueGetter();
}

int32 UQAnimGraphInstance::GetIsFemale() const
{
    const AQPawnAI* ai = m_ownerAIPawn.Get();
    return ai ? (ai->GetIsFemale() ? 1 : 0) : InvalidNativeValueGetter();
}

// ---- play requests ----------------------------------------------------------------------------

bool UQAnimGraphInstance::PlayShoot(uint8 inSlot)
{
    // PlayShoot and the similar requests below just raise the script event. Their true result
    // means that the request was passed on, not that the script started an animation.
    OnPlayShoot(inSlot);
    return true;
}

bool UQAnimGraphInstance::PlayReload(QE_ReloadState state, uint8 inSlot)
{
    OnPlayReload(state, inSlot);
    return true;
}

bool UQAnimGraphInstance::StopReload(QE_ReloadState state, uint8 inSlot)
{
    OnStopReload(state, inSlot);
    return true;
}

bool UQAnimGraphInstance::PlayKick()
{
    OnPlayKick();
    return true;
}

bool UQAnimGraphInstance::PlayMelee(const FQS_MeleeStartingData& meleeData)
{
    OnPlayMelee(meleeData);
    return true;
}

void UQAnimGraphInstance::PlayStumble(FVector hitMomentum, int32 stabilityLevel, QE_StumbleSlot stumbleSlot, UDamageType* dmgType)
{
    OnPlayStumble(hitMomentum, stabilityLevel, stumbleSlot, dmgType);
}

bool UQAnimGraphInstance::PlayJump(QE_JumpState state, bool isEvadeJump, FVector direction)
{
    // A fall reported during a jump is refused, so the jump is not interrupted by the falling
    // animation. The event is not raised in that case, and false tells the caller so. Other jump
    // states are passed on even while m_isJumping is set.
    if (state == QJS_Falling && m_isJumping) return false;
    OnPlayJump(state, isEvadeJump, direction);
    return true;
}

void UQAnimGraphInstance::PlayBurning(bool shouldStop)
{
    if (shouldStop)
        OnStopBurning();
    else
        OnStartBurning();
}

float UQAnimGraphInstance::PlayCustomMontageOnSlot(UAnimMontage* montage, FName slotName, float desiredPlayRate)
{
    if (!montage)
    {
        // The returned 0 tells the caller that nothing was played; a caller that waits for the
        // returned length has nothing to wait for.
        UE_LOG(LogQAnimGraphInstance, Error,
               "AQPawn::PlayCustomMontageOnSlot() Invalid montage sent to try playing an animaton on a certain slot. Aborting");
        return 0.0f;
    }
    // The tracks have to be renamed before the montage is played, because Montage_Play is given no
    // slot. The name is written into the montage object itself and stays there, so a later direct
    // play of the same montage uses this slot too.
    for (FSlotAnimationTrack& track : montage->SlotAnimTracks) track.SlotName = slotName;
    return Montage_Play(montage, desiredPlayRate);
}

// ---- AI head look-at ----------------------------------------------------------------------------

void UQAnimGraphInstance::SetLookAtTargetLoc(FVector lookAtLoc, float delta)
{
    const AActor* owner = GetOwningActor();
    if (!owner) return;
    // A zero vector has no direction to turn from, so the first call starts with the head straight
    // ahead. The stored vector and lookAtLoc are both directions in the owner's space, in which
    // forward is X.
    if (m_currentRotHeadDir.IsZero()) m_currentRotHeadDir = FVector(1.0f, 0.0f, 0.0f);
    FVector current = NormalOrZero(m_currentRotHeadDir);
    const FVector target = NormalOrZero(lookAtLoc);
    // A larger dot product means a smaller angle, so the head turns only toward targets within
    // LookAtTurnLimitRadians of where it looks now. For one further round, it keeps its present
    // direction instead of swinging across.
    if ((target | current) > FMath::Cos(LookAtTurnLimitRadians))
    {
        // The step depends on the elapsed time, so the turn has the same speed at any frame rate:
        // with delta 0.02 and a speed of 100 each axis moves at most 2 degrees.
        current = StepRotatorToward(current.Rotation(), target.Rotation(), delta * m_rotateHeadBoneSpeed).Vector();
    }

    const FTransform& transform = owner->GetActorTransform();
    // The NoScale versions are used both ways, so the owner's scale cannot bend the direction.
    const FVector worldHead = transform.TransformVectorNoScale(current);
    const FVector worldForward = transform.TransformVectorNoScale(FVector(1.0f, 0.0f, 0.0f));
    const float angle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(NormalOrZero(worldHead) | NormalOrZero(worldForward), -1.0f, 1.0f)));
    FVector result;
    if (angle > m_maxRotateHeadBoneAngle)
    {
        const FRotator forward = worldForward.Rotation();
        const FRotator head = worldHead.Rotation();
        const FRotator difference = (head - forward).GetNormalized();
        // Shrinks the turn away from forward in proportion, keeping its direction. With a limit of
        // 60 and a head turned 90 degrees to the side, the scale is 2/3 and the yaw difference
        // becomes 60. The difference was normalized first, so it is the short way round also
        // across 180 degrees.
        const float scale = m_maxRotateHeadBoneAngle / angle;
        const FRotator limited = FRotator(forward.Pitch + difference.Pitch * scale, forward.Yaw + difference.Yaw * scale,
                                          forward.Roll + difference.Roll * scale).GetNormalized();
        result = NormalOrZero(transform.InverseTransformVectorNoScale(limited.Vector()));
    }
    else
    {
        result = NormalOrZero(transform.InverseTransformVectorNoScale(worldHead));
    }
    // Stored at a fixed length rather than as a unit vector, which is why the next call normalizes
    // it before use. Saving the limited direction makes that call start from where the head really
    // is.
    m_currentRotHeadDir = result * HeadDirectionLength;
    if (AQPawnAI* ai = Cast<AQPawnAI>(GetOwningActor())) ai->SetDesiredLookAtDir(m_currentRotHeadDir);
}

FVector UQAnimGraphInstance::GetLookAtTargetDir() const
{
    const AQPawnAI* ai = Cast<AQPawnAI>(GetOwningActor());
    // Reads the direction from the pawn and not from m_currentRotHeadDir, so it also answers for
    // an instance on which SetLookAtTargetLoc has not run. Other owners get a zero vector, which
    // has no direction.
    return ai ? ai->m_desiredLookAtDir : FVector::ZeroVector;
}

// ---- stumbles and deaths ------------------------------------------------------------------------

bool UQAnimGraphInstance::EvaluateStumbleAnimation(FVector hitMomentum, int32 oldStability, int32 newStability, QE_StumbleImpact impactType,
                                                   bool isSpecial, QE_StumbleImpactPlaces placeHit, FVector instigatorLocation, int32& outIndex,
                                                   FVector& outHitRotatingNormal)
{
    using enum QE_StumbleAnimationAssociationTypes;
    // The outputs are reset before any return, so a refused stumble is recognizable by index -1
    // and a zero rotation.
    outHitRotatingNormal = FVector::ZeroVector;
    outIndex = -1;
    if (m_isProne) return false;

    QE_StumbleAnimationAssociationTypes type = Invalid;
    if (isSpecial)
    {
        type = Special;
        // A special stumble ignores angles, stability and the place hit. The invalid place makes
        // GetMontageStumbleArray fall back to the general list, so special montages belong in
        // m_stumbleAnimations.
        placeHit = QE_StumbleImpactPlaces::Invalid;
    }
    else
    {
        // A stumble needs stability that fell or stayed the same, and a pawn already at 0 does not
        // stumble again. So 2 to 1 and 1 to 1 go on, while 1 to 2 and 0 to 0 are refused.
        if (oldStability < newStability || (oldStability == 0 && newStability == 0)) return false;
        if (impactType == QE_StumbleImpact::Invalid)
        {
            UE_LOG(LogQAnimGraphInstance, Error, "UQAnimGraphInstance::EvaluateStumbleAnimation sent in an invalid impactType. Aborting ");
            return false;
        }
        // the angles are measured against the AI pawn; other owners do not stumble natively
        const AQPawnAI* ai = m_ownerAIPawn.Get();
        if (!ai) return false;
        const FTransform& transform = ai->GetActorTransform();
        // Momentum points the way the hit travels; negated, it points back to where the hit came
        // from, which is what the angles below measure.
        const FVector hit = -NormalOrZero(hitMomentum);
        const FVector flat = NormalOrZero(FVector(hit.X, hit.Y, 0.0f));
        const FVector local = transform.InverseTransformVector(flat);
        // The angle between the pawn's forward axis and the origin of the hit: 0 for a hit from
        // the front, 90 from the side, 180 from behind.
        float momentumAngle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(local | FVector(1.0f, 0.0f, 0.0f), -1.0f, 1.0f)));
        if (placeHit == QE_StumbleImpactPlaces::Head && m_stumbleMode == QE_StumbleMode::PerImpact)
        {
            const FVector sideFlat = NormalOrZero(FVector(0.0f, hit.Y, hit.Z));
            // For the head, the angle from the up axis takes the place of the one from forward:
            // for an upright pawn, momentum straight down gives 0 and level momentum from the side
            // gives 90.
            momentumAngle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(transform.InverseTransformVector(sideFlat).Z, -1.0f, 1.0f)));
        }
        // PerformHitStabilityFeedback passes the hit location for instigatorLocation, so in that
        // path this angle tells which side of the body was struck, not where the attacker stands.
        const FVector toInstigator = instigatorLocation - ai->GetActorLocation();
        const FVector instigatorLocal = transform.InverseTransformVector(NormalOrZero(FVector(toInstigator.X, toInstigator.Y, 0.0f)));
        const float instigatorAngle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(instigatorLocal | FVector(1.0f, 0.0f, 0.0f), -1.0f, 1.0f)));
        momentumAngle = FMath::Abs(momentumAngle);
        // Y points right, so a negative part means that the hit came from the left. A hit exactly
        // along the forward axis has 0 and is counted as left.
        const bool fromLeft = (local | FVector(0.0f, 1.0f, 0.0f)) <= 0.0f;
        const int32 impact = static_cast<int32>(impactType);  // Light, Medium, Heavy
        // Adds the strength to the light type, which relies on the enumeration listing light,
        // medium and heavy in a row for each direction. Strength 2 on BackwardLight gives the
        // entry two places further on.
        const auto pick = [impact](QE_StumbleAnimationAssociationTypes light)
        { return static_cast<QE_StumbleAnimationAssociationTypes>(static_cast<int32>(light) + impact); };
        // (pitch, yaw, roll) of the frame that keeps the pawn's up and faces along the hit
        const auto rotationTowardHit = [&]()
        {
            const FRotator r = FRotationMatrix::MakeFromZX(ai->GetActorUpVector(), flat).Rotator();
            return FVector(r.Pitch, r.Yaw, r.Roll);
        };

        // Side hits are tested first and so take precedence over the momentum's direction. Both
        // bounds are exclusive: with thresholds of 60 and 120, an angle of 90 is a side hit and
        // exactly 60 is not.
        if (m_sideHitMinAngleThreshold < instigatorAngle && instigatorAngle < m_sideHitMaxAngleThreshold && m_stumbleMode == QE_StumbleMode::PerImpact)
        {
            type = pick(fromLeft ? SideHitRightLight : SideHitLeftLight);
            if (m_stumbleRotateMode == QE_StumbleRotateMode::RotationOnNormalHitAndSideHits) outHitRotatingNormal = rotationTowardHit();
        }
        else if (momentumAngle < m_backwardStumbleAngleThreshold)
        {
            type = pick(BackwardLight);
        }
        else if (momentumAngle >= m_forwardAngleStumbleThreshold)
        {
            // A hit from behind drives the pawn forward. What lies between the two thresholds goes
            // to the left and right types below.
            type = pick(ForwardLight);
        }
        else
        {
            type = pick(fromLeft ? RightLight : LeftLight);
            // Both rotate modes turn the pawn for this kind of hit, whereas a side hit above does
            // so in the second mode only. Backward and forward stumbles leave the rotation at
            // zero.
            if (m_stumbleRotateMode == QE_StumbleRotateMode::RotationOnNormalHit ||
                m_stumbleRotateMode == QE_StumbleRotateMode::RotationOnNormalHitAndSideHits)
            {
                outHitRotatingNormal = rotationTowardHit();
            }
        }
        UE_LOG(LogQAnimGraphInstance, Verbose, "QE_StumbleAnimationAssociationTypes %s QE_StumbleImpact %s",
               *TEnumRegistration<QE_StumbleAnimationAssociationTypes>::Get()->GetNameStringByValue(static_cast<int64>(type)),
               *TEnumRegistration<QE_StumbleImpact>::Get()->GetNameStringByValue(static_cast<int64>(impactType)));
        UE_LOG(LogQAnimGraphInstance, Verbose, "Hit by angle %f %f", momentumAngle, instigatorAngle);
    }
    // The index is valid only for the list that belongs to placeHit, so whoever plays the montage
    // has to know the place as well as the index.
    outIndex = GetRandomStumbleArrayIndexFromType(type, placeHit);
    return outIndex != -1;
}

const TArray<FQS_AnimationMontageStumbleAssociation>& UQAnimGraphInstance::GetMontageStumbleArray(QE_StumbleImpactPlaces type) const
{
    // Outside the per-impact mode one general list serves all places. In that mode, a place
    // without a list of its own, such as Invalid, falls back to it too.
    if (m_stumbleMode != QE_StumbleMode::PerImpact) return m_stumbleAnimations;
    switch (type)
    {
    case QE_StumbleImpactPlaces::Head: return m_headStumbleAnimations;
    case QE_StumbleImpactPlaces::Torso: return m_torsoStumbleAnimations;
    case QE_StumbleImpactPlaces::Leg: return m_legStumbleAnimations;
    default: return m_stumbleAnimations;
    }
}

int32 UQAnimGraphInstance::GetRandomStumbleArrayIndexFromType(QE_StumbleAnimationAssociationTypes type, QE_StumbleImpactPlaces placeHit)
{
    const TArray<FQS_AnimationMontageStumbleAssociation>& montages = GetMontageStumbleArray(placeHit);
    TArray<int32> indices;
    for (int32 i = 0; i < montages.Num(); ++i)
    {
        // Several montages may share a type; their positions are gathered so that the random pick
        // returns an index into the full list, not into the matches. Matches at 1, 4 and 6 give
        // one of those three numbers.
        if (montages[i].m_type == type) indices.Add(i);
    }
    if (indices.IsEmpty())
    {
        UE_LOG(LogQAnimGraphInstance, Error,
               "UQAnimGraphInstance::GetRandomStumbleArrayIndexFromType: Tried getting a stumble array index but none of type %i exists. Place hit %i Aborting",
               static_cast<int32>(type), static_cast<int32>(placeHit));
        // Content without a montage of this type ends as -1, which EvaluateStumbleAnimation turns
        // into a refused stumble.
        return -1;
    }
    return indices[FMath::RandRange(0, indices.Num() - 1)];
}

QE_StumbleImpactPlaces UQAnimGraphInstance::GetImpactPlaceFromHitBone(FName hitBone) const
{
    for (const FQS_BoneToImpactPlaceAssociation& zone : m_impactZones)
    {
        // The first zone with this bone wins, so a duplicate further down has no effect. Bones
        // that are not listed give Invalid.
        if (zone.m_boneName == hitBone) return zone.m_impactPlace;
    }
    return QE_StumbleImpactPlaces::Invalid;
}

void UQAnimGraphInstance::PerformHitStabilityFeedback(AActor* attacker, float stabilityDamage, FVector hitLocation, FVector hitMomentum,
                                                      UDamageType* damageType, FName hitBoneName, int32 oldStabilityLevel, int32 newStabilityLevel,
                                                      bool activateTrait, int32& outIndex, FVector& outHitRotatingNormal,
                                                      QE_StumbleImpactPlaces& outImpactPlace)
{
    // Reset at the top, so the caller finds defined outputs even if the native stumble system is
    // switched off.
    outIndex = -1;
    outHitRotatingNormal = FVector::ZeroVector;
    outImpactPlace = QE_StumbleImpactPlaces::Invalid;
    if (!m_useNativeStumbleSystem)
    {
        UE_LOG(LogQAnimGraphInstance, Error, "Native stumble animation not set. Aborting");
        return;
    }
    outImpactPlace = GetImpactPlaceFromHitBone(hitBoneName);
    const UQDamageType* qDamageType = Cast<UQDamageType>(damageType);
    const bool isSpecial = qDamageType && qDamageType->m_hasSpecialHeavyStumble;
    // The less stability is left, the stronger the stumble: level 2 gives 0 (light), 1 gives 1 and
    // 0 gives 2 (heavy). The clamp treats levels above 2 as 2 and negative ones as 0, so the
    // result stays within the three strengths.
    const QE_StumbleImpact impact = static_cast<QE_StumbleImpact>(2 - FMath::Clamp(newStabilityLevel, 0, 2));
    // activateTrait is tested after the evaluation on purpose of order: with false, the caller
    // still gets the index, rotation and place and can play the stumble itself.
    if (!EvaluateStumbleAnimation(NormalOrZero(hitMomentum), oldStabilityLevel, newStabilityLevel, impact, isSpecial, outImpactPlace, hitLocation,
                                  outIndex, outHitRotatingNormal) ||
        !activateTrait)
    {
        return;
    }
    AQPawnAI* ai = m_ownerAIPawn.Get();
    if (!ai)
    {
        UE_LOG(LogQAnimGraphInstance, Error, "No owner pawn inside the hit stability feedback call. Aborting.");
        return;
    }
    UQTrait* trait = ai->GetTraitByName(ai->m_traitHitReactionName);
    if (!ensureMsgf(trait != nullptr, "trait")) return;
    // A hit during a running reaction updates that reaction through runtime data instead of
    // activating the trait a second time.
    if (trait->IsTraitRunning())
    {
        FQS_TraitRuntimeData runtime;
        // The runtime data carries the index in one byte, so index 300 would arrive as 44; a
        // stumble list used here should hold no more than 256 montages.
        runtime.m_byteParam1 = static_cast<uint8>(outIndex & 0xff);
        runtime.m_byteParam2 = static_cast<uint8>(outImpactPlace);
        // X, Y and Z hold pitch, yaw and roll in that order, as EvaluateStumbleAnimation packed
        // them.
        runtime.m_rotParam1 = FRotator(outHitRotatingNormal.X, outHitRotatingNormal.Y, outHitRotatingNormal.Z);
        runtime.m_actorParam1 = attacker;
        // The same data is applied to this trait first and then sent on, so both steps have to use
        // the one filled structure.
        trait->ApplyRuntimeData(runtime);
        trait->SendRuntimeDataNow(runtime);
        return;
    }
    // A fresh activation uses other slots than the update above: the index is in the int parameter
    // and the place in byte 1, while the update has the index in byte 1 and the place in byte 2.
    // The damage type is passed only here. Code reading these parameters has to respect both
    // layouts.
    FQS_TraitExecutionData execution;
    execution.m_rotParam1 = FRotator(outHitRotatingNormal.X, outHitRotatingNormal.Y, outHitRotatingNormal.Z);
    execution.m_intParam1 = outIndex;
    execution.m_byteParam1 = static_cast<uint8>(outImpactPlace);
    execution.m_actorParam1 = attacker;
    execution.m_objectParam1 = damageType;
    trait->ActivateTrait(execution);
}

UAnimMontage* UQAnimGraphInstance::GetDeathAnimation(const FString& hitBone, FVector hitDirection)
{
    QE_DeathAnimationType type = QE_DeathAnimationType::Backward;
    // The head is tested before the direction, so a headshot from behind still uses the headshot
    // montages. The bone name has to be "Head" as a whole, in any case.
    if (hitBone.Equals("Head", ESearchCase::IgnoreCase))
    {
        type = QE_DeathAnimationType::Headshot;
    }
    else if (const AQPawnAI* ai = m_ownerAIPawn.Get(); ai && (ai->GetActorForwardVector() | hitDirection) > 0.0f)
    {
        type = QE_DeathAnimationType::Forward;
    }
    TArray<UAnimMontage*> candidates;
    for (const FQS_AnimationMontageDeathAssociation& entry : m_deathAnimations)
    {
        if (entry.m_type == type) candidates.Add(entry.m_animMontage);
    }
    if (candidates.IsEmpty())
    {
        UE_LOG(LogQAnimGraphInstance, Error, "UQAnimGraphInstance::GetDeathAnimation did not have somehting valid for type %i", static_cast<int32>(type));
        // There is no fallback to another type, so a type without entries gives null and the
        // caller has to cope with a death without a montage.
        return nullptr;
    }
    return candidates[FMath::RandRange(0, candidates.Num() - 1)];
}

// ---- montage look-ups ---------------------------------------------------------------------------

void UQAnimGraphInstance::GetAssociatedAnimationDataWithID(TArray<FQS_AnimationMontageNameAssociation> listToIterate, FName id,
                                                           bool pickRandomThatHaveSameID, bool& outFoundData,
                                                           FQS_AnimationMontageNameAssociation& outDesiredData) const
{
    // With the random flag off, the first entry with the id is taken. A missing id is logged here,
    // whereas the enum and socket look-ups below report it through outFoundData alone. In all of
    // them outDesiredData is left unchanged when nothing fits.
    outFoundData = PickAssociation(listToIterate, pickRandomThatHaveSameID, [id](const FQS_AnimationMontageNameAssociation& e) { return e.m_nameID == id; },
                                   outDesiredData);
    if (!outFoundData) UE_LOG(LogQAnimGraphInstance, Error, "Invalid id when requesting an animation. ID:%s", *id.ToString());
}

void UQAnimGraphInstance::GetAssociatedAnimationDataWithEnumCorpse(TArray<FQS_AnimationMontageEnumAssociation> listToIterate,
                                                                   EQCorpseSpawnVariation corpseSpawn, bool pickRandomThatHaveSameID,
                                                                   FQ_SpecialActionAnimationEnterState animationState, bool& outFoundData,
                                                                   FQS_AnimationMontageEnumAssociation& outDesiredData) const
{
    // Corpse variation and enter state both have to match. An entry for the right corpse in
    // another state is passed over and not used as a substitute.
    outFoundData = PickAssociation(listToIterate, pickRandomThatHaveSameID,
                                   [&](const FQS_AnimationMontageEnumAssociation& e) { return e.m_corpseSpawn == corpseSpawn && e.m_animationState == animationState; },
                                   outDesiredData);
}

void UQAnimGraphInstance::GetAssociatedAnimationDataWithEnumSpecial(TArray<FQS_AnimationMontageEnumAssociation> listToIterate,
                                                                    QE_AISpecialAction specialAction, bool pickRandomThatHaveSameID,
                                                                    FQ_SpecialActionAnimationEnterState animationState, bool& outFoundData,
                                                                    FQS_AnimationMontageEnumAssociation& outDesiredData) const
{
    outFoundData = PickAssociation(listToIterate, pickRandomThatHaveSameID,
                                   [&](const FQS_AnimationMontageEnumAssociation& e) { return e.m_specialAction == specialAction && e.m_animationState == animationState; },
                                   outDesiredData);
}

void UQAnimGraphInstance::GetAssociatedAnimationDataWithSocket(TArray<FQS_AnimationMontageEnumAssociation> listToIterate, int32 socketID,
                                                               bool pickRandomThatHaveSameID, FQ_SpecialActionAnimationEnterState animationState,
                                                               bool& outFoundData, FQS_AnimationMontageEnumAssociation& outDesiredData) const
{
    // The socket id is compared together with the enter state, so each state needs its own entry
    // for a socket.
    outFoundData = PickAssociation(listToIterate, pickRandomThatHaveSameID,
                                   [&](const FQS_AnimationMontageEnumAssociation& e) { return e.m_socketID == socketID && e.m_animationState == animationState; },
                                   outDesiredData);
}

void UQAnimGraphInstance::BreakAnimationMontageNameAssociationData(const FQS_AnimationMontageNameAssociation& data, FName& outID,
                                                                   UAnimMontage*& outAnimMontage)
{
    outID = data.m_nameID;
    outAnimMontage = data.m_animMontage;
}

// ---- owner queries ------------------------------------------------------------------------------

float UQAnimGraphInstance::GetVulnerabilityCurveValue(int32 vulnerabilityType) const
{
    // a script may ask for any number: a negative one is its error, reported, never fatal
    if (!ensureMsgf(vulnerabilityType >= 0, "vulnerabilityType >= 0")) return 0.0f;
    // A type that has no record yet gives 0, the same as a type whose curve is at 0; a script
    // cannot tell the two apart.
    return vulnerabilityType < m_vulnerabilityCurveValues.Num() ? m_vulnerabilityCurveValues[vulnerabilityType].m_value : 0.0f;
}

void UQAnimGraphInstance::NotifyTrait(FName traitName, FName notifierName)
{
    if (AQPawn* pawn = Cast<AQPawn>(TryGetPawnOwner())) pawn->OnNotifyTrait(traitName, notifierName);
}

int32 UQAnimGraphInstance::GetStabilityLevel(AQPawnAI* pawn)
{
    // A missing pawn or stability component also reads as level 0, the lowest that
    // PerformHitStabilityFeedback distinguishes.
    return pawn && pawn->m_stabilityComponent ? pawn->m_stabilityComponent->GetStabilityLevel() : 0;
}

USkeletalMeshComponent* UQAnimGraphInstance::GetOwningComponentNoCheck() const
{
    // The instance is created inside its mesh component, so the outer object is that component. If
    // the outer is something else, the cast gives null.
    return Cast<USkeletalMeshComponent>(GetOuter());
}

uint8 UQAnimGraphInstance::GetEnemyType() const
{
    // This getter and the similar ones below ask for the pawn owner at each call instead of using
    // the pointer cached at initialization. Without an AI pawn they give 0, so a script should not
    // read 0 as proof of a certain value.
    const AQPawnAI* ai = Cast<AQPawnAI>(TryGetPawnOwner());
    return ai ? static_cast<uint8>(ai->m_enemyType) : 0;
}

uint8 UQAnimGraphInstance::GetCharacterAttribute() const
{
    const AQPawnAI* ai = Cast<AQPawnAI>(TryGetPawnOwner());
    return ai ? static_cast<uint8>(ai->m_characterAttribute) : 0;
}

uint8 UQAnimGraphInstance::GetSpecialAction() const
{
    const AQPawnAI* ai = Cast<AQPawnAI>(TryGetPawnOwner());
    return ai ? static_cast<uint8>(ai->m_specialAction) : 0;
}

uint8 UQAnimGraphInstance::GetStance() const
{
    const AQPawnAI* ai = Cast<AQPawnAI>(TryGetPawnOwner());
    return ai ? static_cast<uint8>(ai->m_stance) : 0;
}

uint8 UQAnimGraphInstance::GetCorpseSpawnVariation() const
{
    const AQPawnAI* ai = Cast<AQPawnAI>(TryGetPawnOwner());
    return ai ? static_cast<uint8>(ai->m_corpseSpawnVariation) : 0;
}

uint8 UQAnimGraphInstance::GetPlayerClass() const
{
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(TryGetPawnOwner());
    return static_cast<uint8>(player ? player->GetPlayerClass() : QPC_None);
}

bool UQAnimGraphInstance::IsPlayerFemale() const
{
    const uint8 playerClass = GetPlayerClass();
    // Derived from the class alone, so a further female player class has to be added here. An
    // owner that is no player has QPC_None and gives false.
    return playerClass == QPC_Speeder || playerClass == QPC_VuroRiz;
}

AQPawn* UQAnimGraphInstance::GetOwnerPawn() const
{
    return m_ownerPawn.Get();
}

AQPawnAI* UQAnimGraphInstance::GetOwnerAIPawn() const
{
    return m_ownerAIPawn.Get();
}

void UQAnimGraphInstance::SetMovementData(const FQS_CharacterDataTableRow* row)
{
    if (!row)
    {
        UE_LOG(LogQAnimGraphInstance, Error, "Invalid movement data sent to pawn.");
        // A missing row leaves the earlier speeds in place instead of setting them to 0.
        return;
    }
    // The speeds are copied and the row is not kept, so a changed row takes effect only with
    // another call.
    m_roamingMovementSpeed = row->m_roamingMovementSpeed;
    m_searchingMovementSpeed = row->m_searchingMovementSpeed;
    m_combatMovementSpeed = row->m_combatMovementSpeed;
    m_proneMovementSpeed = row->m_proneMovementSpeed;
}
