/*
 * Turns buffered fire presses into aligned attacks, one at a time. HandleFireInput only notes a
 * press; TickComponent takes it in the idle state, and HandlePendingFire ends it as ordinary fire,
 * a locked target or a started attack. While an attack plays, TickComponent watches the pawn's
 * attacker trait and falls back to idle once that has ended or never began. The sprint cost
 * suspended in ActivatedTrait must be given back in FinishTraitInternal. A lock is mirrored to
 * other machines through PackRuntimeData and ApplyRuntimeData. The static helpers keep no state of
 * their own, so the execution trait calls them too.
 */
#include "Trait/QTrait_FuryAttackChain.h"

#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_STRUCT(FQS_FuryAttack, "/Script/RKGame")
IMPLEMENT_CLASS(UQTrait_FuryAttackChain, "/Script/RKGame", CLASS_Config)

void FQS_FuryAttack::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_FuryAttack;
    // Transient like the parsed id list below: OnRegister rebuilds both from the two editable
    // fields, so neither is worth saving.
    c.Property("m_alignedAttack", &T::m_alignedAttack, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_alignedAttackBlueprint", &T::m_alignedAttackBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_supportedWeaponClasses", &T::m_supportedWeaponClasses, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_supportedWeaponClassesList", &T::m_supportedWeaponClassesList, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
}

UQTrait_FuryAttackChain::UQTrait_FuryAttackChain(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_FuryAttackChain");
    // The attacker trait has to run while this one does, as TickComponent follows its progress.
    m_runInBackground = true;
}

void UQTrait_FuryAttackChain::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_FuryAttackChain;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_furyAttacks", &T::m_furyAttacks, Edit);
    c.Property("m_furyUsagePerAttack", &T::m_furyUsagePerAttack, Edit);
    c.Property("m_maxDistanceToTarget", &T::m_maxDistanceToTarget, Edit);
    c.Property("m_targetSearchConeAngleStepSize", &T::m_targetSearchConeAngleStepSize, Edit);
    c.Property("m_maxTargetConeAngle", &T::m_maxTargetConeAngle, Edit);
    c.Property("m_maxAllowedAlignmentRotation", &T::m_maxAllowedAlignmentRotation, Edit);
    c.Property("m_currentTarget", &T::m_currentTarget, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_chainState", &T::m_chainState, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_targetLatencyTolerance", &T::m_targetLatencyTolerance, CPF_Config);
    c.Property("m_attackStartTimeout", &T::m_attackStartTimeout, CPF_Config);
    c.Function("FindTarget", &T::FindTarget, FUNC_BlueprintCallable);
}

// ---- shared with the execution ----------------------------------------------------------------------

AQPawn* UQTrait_FuryAttackChain::FindTargetInCones(AQPawn* pawn, float maxDistance, float coneStep, float maxCone,
                                                   const std::function<bool(AQPawn*)>& fits)
{
    // A step of 0 or less would never carry the cone past maxCone and the loop would not end; NaN
    // fails this test too.
    if (!ensureMsgf(coneStep > 0.0f, "m_targetSearchConeAngleStepSize > 0.0f")) return nullptr;
    if (!pawn || !FMath::IsFinite(maxCone)) return nullptr;
    // Narrow cones come first, so a pawn near the line of aim is found before one off to the side.
    // With step 20 and maximum 180 the cones are 20, 40 and so on up to 160.
    for (float cone = coneStep; cone < maxCone; cone += coneStep)
    {
        AQPawn* target = UQKismetFunctionLibrary::GetBestTarget(pawn, maxDistance, cone, false, true, true, false, NAME_None, nullptr, 1.05f, 10.0f,
                                                                5.0f, 0.65f);
        // When a cone's best pawn does not fit, the search widens; the second best of the same
        // cone is not asked for. The wider cone may offer the same pawn again, so fits has to bear
        // repeated calls.
        if (target && (!fits || fits(target))) return target;
    }
    return nullptr;
}

float UQTrait_FuryAttackChain::YawDifference(float attackerYaw, float targetYaw)
{
    // Fmod keeps the sign of the difference, hence the two corrections. Yaws 350 and 10 give 340,
    // which becomes -20; yaws 10 and 350 give -340, then 20. A difference of -180 comes out as
    // 180.
    float d = FMath::Fmod(attackerYaw - targetYaw, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

FString UQTrait_FuryAttackChain::WhyFuryStartRefused(const AQPawn* pawn)
{
    // The result is the reason for the log line, and an empty string is the go-ahead. A pawn that
    // is not an AQPawnPlayer fails the cast and is refused as having no rage.
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    const UQRageComponent* rage = player ? player->m_rageComponent : nullptr;
    if (!rage) return "the pawn has no rage";
    if (!rage->IsFuryModeActive()) return "fury mode is off on the server";
    // an attack paid ahead by its Server_ActivateFuryAttack may have taken the last rage
    if (!(rage->GetCurrentRage() > 0.0f) && !rage->IsFuryAttackPaidAhead())
        return FString::Printf("the server's rage is %.2f", rage->GetCurrentRage());
    return FString();
}

void UQTrait_FuryAttackChain::PayFuryStartOnServer(AQPawn* pawn)
{
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    // Lets through only the server's copy of a pawn that a remote player controls: a client's copy
    // has no authority, and a host's own pawn is locally controlled.
    if (!player || !player->HasAuthority() || !player->IsPlayerControlled() || player->IsLocallyControlled()) return;
    if (UQRageComponent* rage = player->m_rageComponent) rage->PayFuryAttackStartedOnServer();
}

float UQTrait_FuryAttackChain::SuspendSprintStamina(AQPawn* pawn)
{
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return 0.0f;
    // Read before it is zeroed, because the caller must hand this value back to
    // RestoreSprintStamina.
    const float saved = movement->m_usedStaminaSprint;
    movement->m_usedStaminaSprint = 0.0f;
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    // A sprint already under way is taken off the stamina separately, as zeroing the field is not
    // enough for it. With a cost of 5, a sprinting pawn's consumption falls by 5; a walking pawn
    // only has the field zeroed.
    if (UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr; stamina && movement->IsSprinting())
        stamina->DecreaseStaminaConsumption(saved);
    return saved;
}

void UQTrait_FuryAttackChain::RestoreSprintStamina(AQPawn* pawn, float savedUsedStaminaSprint)
{
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return;
    movement->m_usedStaminaSprint = savedUsedStaminaSprint;
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    // What counts is whether the pawn sprints now, not whether it did at the start. A pawn that
    // has stopped meanwhile gets only the field back, and a saved cost of 0 adds nothing.
    if (UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr; stamina && movement->IsSprinting() && savedUsedStaminaSprint > 0.0f)
        stamina->IncreaseStaminaConsumption(savedUsedStaminaSprint);
}

void UQTrait_FuryAttackChain::KeepSprinting(AQPawn* pawn)
{
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    // TickComponent calls this in each tick of a running attack, so the check keeps StartSprinting
    // from being called again and again.
    if (movement && !movement->IsSprinting()) movement->StartSprinting();
}

void UQTrait_FuryAttackChain::StopSprintingUnlessToggled(AQPawn* pawn)
{
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return;
    const AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    // The toggle belongs to the player controller; a pawn without one, such as an AI pawn, is
    // stopped in any case.
    if (controller && controller->m_shouldSprint) return;
    movement->StopSprinting();
}

// ---- registration -----------------------------------------------------------------------------------

void UQTrait_FuryAttackChain::OnRegister()
{
    Super::OnRegister();
    for (FQS_FuryAttack& furyAttack : m_furyAttacks)
    {
        // Cleared first, so that an entry skipped below for its missing blueprint cannot keep an
        // attack from an earlier registration.
        furyAttack.m_alignedAttack = nullptr;
        furyAttack.m_supportedWeaponClassesList.Reset();
        // The last argument drops blank pieces: "a;;b" gives the ids a and b, and a trailing ";"
        // adds no blank id.
        furyAttack.m_supportedWeaponClasses.ParseIntoArray(furyAttack.m_supportedWeaponClassesList, ";", true);
        // an entry without an attack stays in the list and never fits
        UClass* blueprint = furyAttack.m_alignedAttackBlueprint.Get();
        if (!ensureMsgf(blueprint != nullptr, "Fury attack has no BP!")) continue;
        // A class of another kind is not instantiated; the entry keeps null and the ensure below
        // reports it.
        if (blueprint->IsChildOf(UQAlignedMeleeAttack::StaticClass()))
            furyAttack.m_alignedAttack = NewObject<UQAlignedMeleeAttack>(this, blueprint);
        ensureMsgf(furyAttack.m_alignedAttack != nullptr, "Error making aligned attack!");
    }
    // LockTarget scales from these copies, never from the live values, or the multiplier would
    // pile up. With a speed of 5 and a multiplier of 1.2, each lock gives 6; scaling the live
    // value would give 7.2 at the second.
    m_registeredReachTargetVelocityScaling = m_reachTargetVelocityScaling;
    m_registeredRotationInterpolationSpeed = m_rotationInterpolationSpeed;
}

// ---- choices ----------------------------------------------------------------------------------------

AQPawn* UQTrait_FuryAttackChain::FindTarget()
{
    // No filter is passed, so a pawn that no attack fits can be returned too. HandlePendingFire
    // relies on this to lock such a target.
    return FindTargetInCones(GetTraitPawn(), m_maxDistanceToTarget, m_targetSearchConeAngleStepSize, m_maxTargetConeAngle, nullptr);
}

const FQS_FuryAttack* UQTrait_FuryAttackChain::FindFuryAttack(AQPawn* target) const
{
    AQPawn* pawn = GetTraitPawn();
    // A target that names no victim trait can't take part in an aligned attack, so no entry is
    // tried for it.
    if (!pawn || !target || target->m_traitAlignedAttackVictimName.IsNone()) return nullptr;
    const float attackerYaw = pawn->GetActorRotation().Yaw;
    const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    const FQS_FuryAttack* chosen = nullptr;
    for (const FQS_FuryAttack& furyAttack : m_furyAttacks)
    {
        if (!furyAttack.m_alignedAttack) continue;
        // An entry that lists weapons needs one of them in the main hand; a pawn without a weapon
        // there can only use entries with an empty list.
        if (!furyAttack.m_supportedWeaponClassesList.IsEmpty() && (!weapon || !furyAttack.m_supportedWeaponClassesList.Contains(weapon->m_weaponId)))
            continue;
        FVector location;
        FRotator rotation;
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(furyAttack.m_alignedAttack, pawn, target, location, rotation);
        // Compares the pawn's yaw now with the one the attack would need. A yaw of 170 against
        // -170 is a turn of 20 and fits under a limit of 60; a turn of exactly 60 does not. A
        // later fitting entry replaces an earlier one, so the order of m_furyAttacks is a
        // priority, even over a smaller turn.
        if (FMath::Abs(YawDifference(attackerYaw, rotation.Yaw)) < m_maxAllowedAlignmentRotation) chosen = &furyAttack;
    }
    return chosen;
}

// ---- lifecycle --------------------------------------------------------------------------------------

void UQTrait_FuryAttackChain::ActivatedTrait()
{
    Super::ActivatedTrait();
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
    m_firePending = false;
    m_attackWaitTime = 0.0f;
    m_attackSeenRunning = false;
    // Goes through SetChainState so that a lock left from before a restart is also released on the
    // other machines.
    SetChainState(Chain_Idle);
    PayFuryStartOnServer(GetTraitPawn());
    // a second start before a finish keeps the cost from before the first
    if (!m_hasSavedStaminaSprint)
    {
        // Without the flag, a restart would save the 0 written by the first call, and the finish
        // would then restore a sprint that costs nothing.
        m_savedUsedStaminaSprint = SuspendSprintStamina(GetTraitPawn());
        m_hasSavedStaminaSprint = true;
    }
}

void UQTrait_FuryAttackChain::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    AQPawn* pawn = GetTraitPawn();
    // Needs the old state, so it comes before the reset below. It also precedes the restore, so
    // that a pawn that has stopped sprinting by then gets no consumption added.
    if (m_chainState == Chain_Attacking || m_chainState == Chain_TargetLocked) StopSprintingUnlessToggled(pawn);
    if (m_hasSavedStaminaSprint)
    {
        RestoreSprintStamina(pawn, m_savedUsedStaminaSprint);
        m_hasSavedStaminaSprint = false;
    }
    // Written directly instead of through SetChainState, so ending the trait sends no runtime data
    // for the dropped target.
    m_chainState = Chain_Idle;
    m_currentTarget = nullptr;
    m_firePending = false;
}

void UQTrait_FuryAttackChain::OnReachedTarget()
{
    Super::OnReachedTarget();
    // Only the reach flags go out; the chain state and the locked target stay as they are, here
    // and in OnTimeout.
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
}

void UQTrait_FuryAttackChain::OnTimeout(float distanceOnTimeout)
{
    Super::OnTimeout(distanceOnTimeout);
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
}

bool UQTrait_FuryAttackChain::HandleFireInput(bool& r_stopInput)
{
    r_stopInput = false;
    if (!IsTraitRunning()) return false;
    // one press buffers the next attack; more presses add nothing
    m_firePending = true;
    // The press is taken from the caller even during an attack, when it can only wait. With the
    // trait not running it is left to the caller.
    r_stopInput = true;
    return true;
}

void UQTrait_FuryAttackChain::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsTraitRunning()) return;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    if (m_chainState == Chain_Idle)
    {
        // Presses are taken only in the idle state, which makes the chain play one attack after
        // another.
        if (m_firePending) HandlePendingFire();
        return;
    }
    // A locked target is not watched here: state, target and a buffered press all stay as they
    // are.
    if (m_chainState != Chain_Attacking) return;
    const UQTrait* attacker = pawn->m_traitAlignedAttackAttackerName.IsNone() ? nullptr : pawn->GetTraitByName(pawn->m_traitAlignedAttackAttackerName);
    if (attacker && attacker->IsTraitRunning())
    {
        // Remembered so that the first later tick without a running attacker trait means the
        // attack is over, not that it has yet to start.
        m_attackSeenRunning = true;
        KeepSprinting(pawn);
        return;
    }
    // a client's attack starts once the server's answer is back: wait for it a while
    m_attackWaitTime += FMath::IsFinite(deltaTime) ? FMath::Max(deltaTime, 0.0f) : 0.0f;
    // Waiting applies only to an attack not yet seen running. At the default of 1 second and ticks
    // of 0.1 seconds, that is about ten ticks; an attack that has run and ended passes at once.
    if (!m_attackSeenRunning && m_attackWaitTime < m_attackStartTimeout) return;
    StopSprintingUnlessToggled(pawn);
    // A press buffered during the attack is taken by the next tick, which finds the idle state.
    SetChainState(Chain_Idle);
}

void UQTrait_FuryAttackChain::HandlePendingFire()
{
    // Used up before anything is tried, so a press that leads to nothing is not repeated in every
    // tick.
    m_firePending = false;
    AQPawn* pawn = GetTraitPawn();
    AQPawn* target = FindTarget();
    if (!target)
    {
        // HandleFireInput withheld this press from the ordinary path, so the weapon has to be
        // fired from here.
        if (AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand)) weapon->StartFire(QFT_Primary);
        return;
    }
    const FQS_FuryAttack* furyAttack = FindFuryAttack(target);
    if (!furyAttack)
    {
        LockTarget(target);
        return;
    }
    // The request takes the blueprint class; the instance in m_alignedAttack serves only to
    // measure the fit.
    if (!pawn->DoAlignedAttack(furyAttack->m_alignedAttackBlueprint, target))
    {
        SetChainState(Chain_Idle);
        return;
    }
    KeepSprinting(pawn);
    m_attackWaitTime = 0.0f;
    // A flag left set by the previous attack would end the attacking state in the next tick,
    // before the new attacker trait has started.
    m_attackSeenRunning = false;
    SetChainState(Chain_Attacking);
}

void UQTrait_FuryAttackChain::LockTarget(AQPawn* target)
{
    AQPawn* pawn = GetTraitPawn();
    // Both old values are read before they are overwritten, since the decision to send at the end
    // compares against them.
    const bool wasCarried = IsCarryingTarget();
    const AQPawn* previous = m_currentTarget;
    m_currentTarget = target;
    // Restarts the approach for the new target; time and reached flags of an earlier one must not
    // count for it.
    m_timeRunning = 0.0f;
    m_hasReachedLocation = false;
    m_hasReachedRotation = false;
    m_hasReachedTarget = false;
    m_chainState = Chain_TargetLocked;
    const float multiplier = AQPawn::CalcMeleeAttackMultiplier(pawn, true, target, pawn ? pawn->GetActiveWeapon(QIST_MainHand) : nullptr);
    m_reachTargetVelocityScaling = m_registeredReachTargetVelocityScaling * multiplier;
    m_rotationInterpolationSpeed = m_registeredRotationInterpolationSpeed * multiplier;
    // Changing from one target to another is sent too, though a target is carried before and
    // after. Locking the same one again sends nothing. A machine without gameplay authority that
    // comes here from ApplyRuntimeData does not echo the record.
    if (pawn && pawn->HasGameplayAuthority() && (!wasCarried || previous != target)) SendRuntimeData();
}

void UQTrait_FuryAttackChain::SetChainState(uint8 state)
{
    const bool wasCarried = IsCarryingTarget();
    m_chainState = state;
    // The target is dropped before the comparison below. Going from a lock to idle turns carried
    // from true to false and is sent; going from idle to attacking leaves it false and is not.
    if (state != Chain_TargetLocked) m_currentTarget = nullptr;
    const AQPawn* pawn = GetTraitPawn();
    if (wasCarried != IsCarryingTarget() && pawn && pawn->HasGameplayAuthority()) SendRuntimeData();
}

// ---- runtime data -----------------------------------------------------------------------------------

void UQTrait_FuryAttackChain::PackRuntimeData(FQS_TraitRuntimeData& data)
{
    // Null is a message as well: it tells the receiver that the lock is gone.
    data.m_actorParam1 = IsCarryingTarget() ? m_currentTarget : nullptr;
}

void UQTrait_FuryAttackChain::ApplyRuntimeData(const FQS_TraitRuntimeData& data)
{
    Super::ApplyRuntimeData(data);
    if (!IsTraitRunning()) return;
    // An actor that is no pawn counts as null here. Null ends only a lock; an idle or attacking
    // chain keeps its state.
    if (AQPawn* target = Cast<AQPawn>(data.m_actorParam1))
    {
        LockTarget(target);
    }
    else if (m_chainState == Chain_TargetLocked)
    {
        // the deciding machine let the target go
        m_chainState = Chain_Idle;
        m_currentTarget = nullptr;
    }
}

// ---- the server's checks of client records ----------------------------------------------------------

bool UQTrait_FuryAttackChain::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    if (!data.m_createdOnClient)
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", "fury attack chain asked by a player who does not control the pawn");
    const FString reason = WhyFuryStartRefused(pawn);
    return reason.IsEmpty() || RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("fury attack chain refused: %s", *reason));
}

bool UQTrait_FuryAttackChain::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    static const char* const Call = "ServerReplicateTraitRuntimeData";
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    // only the pawn's own connection decides its chain
    if (!data.m_createdOnClient || (caller && caller != pawn)) return RefuseClientRecord(caller, Call, "locks a target of a chain another player's pawn runs");
    // The last argument is false here and for a dead target, two conditions that can arise on the
    // server while the record is still under way.
    if (!IsTraitRunning()) return RefuseClientRecord(caller, Call, "locks a target while no fury attack chain runs", nullptr, false);
    // Letting a target go needs none of the target checks below.
    if (!data.m_actorParam1) return true;
    const AQPawn* target = Cast<AQPawn>(data.m_actorParam1);
    if (!target) return RefuseClientRecord(caller, Call, FString::Printf("locks %s, which is no pawn", *data.m_actorParam1->GetName()));
    if (target == pawn) return RefuseClientRecord(caller, Call, "locks its own pawn");
    if (target->IsDead() || target->IsPendingKillPending())
        return RefuseClientRecord(caller, Call, FString::Printf("locks %s, which is dead", *target->GetName()), nullptr, false);
    const float tolerance = FMath::IsFinite(m_targetLatencyTolerance) ? FMath::Max(m_targetLatencyTolerance, 0.0f) : 0.0f;
    const float distance = FVector::Dist(pawn->GetActorLocation(), target->GetActorLocation());
    // Written as a negated comparison so that a distance of NaN is refused too. With the defaults
    // the limit is 1000 + 150 = 1150 units; a negative or non-finite tolerance counts as 0.
    if (!(distance <= m_maxDistanceToTarget + tolerance))
        return RefuseClientRecord(caller, Call, FString::Printf("locks %s %.0f units away (at most %.0f)", *target->GetName(), distance, m_maxDistanceToTarget + tolerance));
    return true;
}
