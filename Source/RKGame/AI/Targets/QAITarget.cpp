/*
 * Turns sightings, noises, shares and damage into time stamps and flags on one target record, and
 * answers questions by comparing those stamps with spans from the owning controller's character
 * row. The sensor updates write the stamps; the time predicates read them through IsWithinSpan.
 * The owner is held weakly and looked up at each use, so a record whose owner is gone finds no row
 * and notifies nobody. Both constructors run Reset before they fill in what the record stands for.
 */
#include "AI/Targets/QAITarget.h"

#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"

// the per-frame fields stay on the record's first line only while the record fills two lines exactly
static_assert(sizeof(FQAITarget) == 128 && alignof(FQAITarget) == 64);

FQAITarget::FQAITarget(UQAITargetListComponent* owner, AActor* actor) : m_owner(owner)
{
    checkf(actor != nullptr, "actor !=NULL");
    checkf(!actor->IsA(AController::StaticClass()), "!actor->IsA(AController::StaticClass())");
    m_name = actor->GetFName();
    // Reset clears the actor and the kind, so both are set after it. The validity check further
    // down needs the actor and the world, and has to follow them.
    Reset();
    m_actor = actor;
    if (owner) m_world = owner->GetWorld();
    m_isValidTarget = IsValidTargetCheck();
    const APawn* pawn = Cast<APawn>(actor);
    // The kind is decided once, here; a later change of the pawn's controller does not alter it.
    m_kind = !pawn ? EQAITargetKind::Actor
                   : UQKismetFunctionLibrary::IsPawnHumanControlled(pawn) ? EQAITargetKind::PlayerPawn : EQAITargetKind::OtherPawn;
}

// The record starts with kind None and not valid; UpdateFromEnvironmentalNoise is what turns it
// into a location.
FQAITarget::FQAITarget(UQAITargetListComponent* owner, FName name) : m_owner(owner), m_name(name)
{
    Reset();
    if (owner) m_world = owner->GetWorld();
}

void FQAITarget::Reset()
{
    m_isInSight = false;
    m_isSpotted = false;
    m_timeInSight = 0.0f;
    // Unset is hugely negative, so the time since it exceeds any ordinary span: at time 100 the
    // difference is about 3.4e38, and IsWithinSpan answers false.
    m_lastSeenTime = Unset;
    m_timeSpotted = Unset;
    m_noiseReactionDelay = Unset;
    m_lastHeardTime = Unset;
    m_lastSharedTime = Unset;
    m_isMeleeMarked = false;
    m_needsInvestigation = false;
    m_isValidTarget = false;
    m_lastSensedTime = Unset;
    m_lastDamageTime = Unset;
    m_lastAttackedTime = Unset;
    m_damageDealt = 0.0f;
    m_extraTime = Unset;
    m_aggro = Unset;
    m_aggroTime = Unset;
    m_lastSensedLocation = FVector::ZeroVector;
    m_actor.Reset();
    m_kind = EQAITargetKind::None;
    m_isForcedToCombat = false;
    m_isAggroDirty = false;
    m_hasSensingVolumeState = false;
    m_isInsideSensingVolume = false;
}

const FQS_CharacterDataTableRow* FQAITarget::GetCharacterData() const
{
    const UQAITargetListComponent* owner = m_owner.Get();
    const AQAIController* controller = owner ? owner->GetController() : nullptr;
    return controller ? controller->GetCharacterData() : nullptr;
}

bool FQAITarget::GetNow(float& outNow) const
{
    const UWorld* world = m_world.Get();
    if (!world) return false;
    outNow = world->GetTimeSeconds();
    return true;
}

bool FQAITarget::IsVisibleOrRemembered() const
{
    return m_isInSight || m_isSpotted || m_isForcedToCombat;
}

// The span is passed as a pointer to a row member, so all time predicates share one test. The
// limit is exclusive: with stamp 10 and span 5 the answer is true at 14.9 and false at 15.
bool FQAITarget::IsWithinSpan(float stamp, float FQS_CharacterDataTableRow::*span) const
{
    float now = 0.0f;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    return row && GetNow(now) && now - stamp < row->*span;
}

bool FQAITarget::IsRecentlySensed() const
{
    return IsWithinSpan(m_lastSensedTime, &FQS_CharacterDataTableRow::m_recentlyHeardTime);
}

// Returns a reference into the record, so a later sensor update or a Reset changes what the caller
// sees; copy it to keep it.
const FVector& FQAITarget::GetLastSensedLocation() const
{
    ensureMsgf(!m_lastSensedLocation.IsZero(), "!m_lastSensedLocation.IsZero()");
    return m_lastSensedLocation;
}

void FQAITarget::MarkAttacked()
{
    float now = 0.0f;
    if (GetNow(now)) m_lastAttackedTime = now;
}

bool FQAITarget::WasRecentlyAttacked() const
{
    return IsWithinSpan(m_lastAttackedTime, &FQS_CharacterDataTableRow::m_recentlyAttackedTime);
}

// Vision sets the mark when the target becomes spotted, and a share sets it every time; the two
// noise updates leave it as it is.
bool FQAITarget::HasNewSensedLocation() const
{
    return m_needsInvestigation && IsRecentlySensed();
}

bool FQAITarget::IsRecentlyHeard() const
{
    return IsWithinSpan(m_lastHeardTime, &FQS_CharacterDataTableRow::m_recentlyHeardTime);
}

bool FQAITarget::HasRecentlyCausedDamage() const
{
    return IsWithinSpan(m_lastDamageTime, &FQS_CharacterDataTableRow::m_recentlyCausedDamageTime);
}

bool FQAITarget::IsWithinSharedReactTime() const
{
    return IsWithinSpan(m_lastSharedTime, &FQS_CharacterDataTableRow::m_sharedReactToSharedTarget);
}

bool FQAITarget::IsKnown() const
{
    // Greater than 0 stands for "ever stamped", because Unset is negative.
    return m_isSpotted || m_lastHeardTime > 0.0f || IsWithinSharedReactTime();
}

bool FQAITarget::IsSeenOrShared() const
{
    return m_isInSight || IsWithinSharedReactTime() || m_isForcedToCombat;
}

bool FQAITarget::IsValidTargetCheck() const
{
    const UQAITargetListComponent* owner = m_owner.Get();
    const AQAIController* controller = owner ? owner->GetController() : nullptr;
    return IsValidTargetCheck(controller ? controller->GetPawnAI() : nullptr);
}

// The order of the tests decides the result. Locations come first because they have no actor. A
// gone actor is refused before the forced flag is read, so forcing cannot keep it valid, while a
// forced target skips the death, hostility and vehicle tests.
bool FQAITarget::IsValidTargetCheck(const AQPawnAI* aiPawn) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck", QSTAT_QAITargetIsValidTargetCheck, STATGROUP_QAITarget);
    if (m_kind == EQAITargetKind::Location) return true;
    const AActor* actor = nullptr;
    {
        // The inner braces end this counter early, so that it times only the actor lookup.
        DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck ActorValid", QSTAT_QAITargetIsValidActorValid, STATGROUP_QAITarget);
        actor = m_actor.Get();
        if (!actor || !actor->GetWorld()) return false;
    }
    if (m_isForcedToCombat) return true;
    if (const AQPawn* pawn = actor->GetQPawn())
    {
        {
            DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck PawnDead", QSTAT_QAITargetIsValidPawnDead, STATGROUP_QAITarget);
            if (pawn->IsDead())
            {
                if (!(pawn->m_pawnDiedTimeStamp > 0.0f)) UE_LOG(LogQAI, Error, "AI Target considered dead, but timestamp of death is not set!");
                const FQS_CharacterDataTableRow* row = GetCharacterData();
                float now = 0.0f;
                const float forgetAfter = row ? row->m_timeToForgetDeadTargets : 0.0f;
                // A pawn that died at 50 with a forget time of 5 passes this test up to 55 and
                // fails after it. Without a row the forget time is 0. Passing is not enough: the
                // targeting and hostility tests below still apply.
                if (GetNow(now) && now > pawn->m_pawnDiedTimeStamp + forgetAfter) return false;
            }
        }
        DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck CanTarget", QSTAT_QAITargetIsValidCanTarget, STATGROUP_QAITarget);
        if (!pawn->CanBeAITarget()) return false;
        // Without an AI pawn there is no team to compare, so hostility is not tested.
        if (!aiPawn) return true;
        return QIsHostileRule(UQKismetFunctionLibrary::GetRulesOfEngagement(aiPawn->GetTeamIndex(), pawn->GetTeamIndex()));
    }
    DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck Component", QSTAT_QAITargetIsValidComponent, STATGROUP_QAITarget);
    // A vehicle is judged by its driver alone; an attack target component on it is never asked.
    if (const AQVehicle* vehicle = Cast<AQVehicle>(actor))
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck Vehicle", QSTAT_QAITargetIsValidVehicle, STATGROUP_QAITarget);
        return vehicle->IsControlled();
    }
    DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - IsValidTargetCheck AttackTargetComp", QSTAT_QAITargetIsValidAttackTarget, STATGROUP_QAITarget);
    if (const UQAIAttackTargetComponent* attackTarget = actor->FindComponentByClass<UQAIAttackTargetComponent>()) return attackTarget->IsAttackable();
    return true;
}

void FQAITarget::UpdateIsOutdated(float now, float maxAge)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAITarget - UpdateIsOutdated", QSTAT_QAITargetUpdateIsOutdated, STATGROUP_QAITarget);
    // The first test leaves never-sensed records alone. With maxAge 30, a target sensed at 100 is
    // kept at 130 and reset at 130.5. The reset also drops the combat force and the damage sum.
    if (m_lastSensedTime > 0.0f && now - m_lastSensedTime > maxAge) Reset();
}

void FQAITarget::AddDamageDealt(float now, float damage)
{
    // a bad amount must not poison the aggro sums
    if (!FMath::IsFinite(damage) || damage <= 0.0f) return;
    // Damage adds up until the next Reset; there is no decay here.
    m_lastDamageTime = now;
    m_damageDealt += damage;
}

void FQAITarget::UpdateFromVision(float now, const FVector& position)
{
    ensureMsgf(!position.ContainsNaN(), "Target: %s ", *m_name.ToString());
    const bool wasInSight = m_isInSight;
    // The first sighting only starts the clock and adds no time. Later ones add the time since the
    // previous sighting, which is why m_lastSeenTime is moved only after both sums are done.
    if (!m_isInSight) m_isInSight = true;
    else m_timeInSight += now - m_lastSeenTime;
    // without a row the thresholds count as 0: seen is spotted
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    const float becomeVisibleTime = row ? row->m_becomeVisibleTime : 0.0f;
    bool justSpotted = false;
    if (!m_isSpotted)
    {
        // With a threshold of 0.5 and sightings at 10.0, 10.3 and 10.6, the sight time is 0, 0.3
        // and 0.6, so the target is spotted at 10.6. One missed update before that starts the
        // count again.
        if (becomeVisibleTime <= m_timeInSight)
        {
            m_isSpotted = true;
            m_timeSpotted = 0.0f;
            justSpotted = true;
        }
    }
    else
    {
        m_timeSpotted += now - m_lastSeenTime;
    }
    m_lastSensedTime = now;
    m_lastSeenTime = now;
    m_lastSensedLocation = position;
    if (justSpotted) m_needsInvestigation = true;
    // The owner is told only when sight or spotted begins, not at every sighting, and after all
    // fields are written so that it reads the new state.
    if (!wasInSight || justSpotted)
    {
        if (UQAITargetListComponent* owner = m_owner.Get()) owner->HandleTargetVisibleTimeUpdate();
    }
}

void FQAITarget::UpdateNotVisible(float now)
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    const float becomeInvisibleTime = row ? row->m_becomeInvisibleTime : 0.0f;
    if (m_isSpotted)
    {
        // Last seen at 10 with a limit of 3, the target stays spotted at 12.9 and stops being so
        // at 13. Without a row the limit is 0 and the first miss ends it.
        if (becomeInvisibleTime <= now - m_lastSeenTime)
        {
            m_isSpotted = false;
            m_timeSpotted = -1.0f;
        }
        else
        {
            m_timeSpotted += now - m_lastSensedTime;
        }
    }
    const bool wasInSight = m_isInSight;
    m_isInSight = false;
    m_timeInSight = 0.0f;
    // The owner is told once, when sight is lost; when spotted runs out in a later update there is
    // no further call.
    if (wasInSight)
    {
        if (UQAITargetListComponent* owner = m_owner.Get()) owner->HandleTargetVisibleTimeUpdate();
    }
}

float FQAITarget::GetNoiseReactionDelay(float distance) const
{
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    // Written as a negated comparison so that a NaN range is refused as well as 0, before the
    // division below.
    if (!row || !(row->m_noiseReactDistanceMax > 0.0f)) return 0.0f;
    // Nearby noises from actors and pawns get no delay; locations skip this test and can be
    // delayed at any distance.
    if (m_kind != EQAITargetKind::Location && !(distance > row->m_noiseReactDistanceNonEnvironmentalMin)) return 0.0f;
    // At distance 1000 with a range of 2000 the ratio is 0.5; with delay maxima of 2 and 0.5 the
    // result lies between 0 and 0.5 * 2 + 0.5 = 1.5 seconds. Beyond the range the ratio stays 1.
    const float ratio = FMath::Clamp(distance / row->m_noiseReactDistanceMax, 0.0f, 1.0f);
    const float r1 = FMath::FRand();
    const float r2 = FMath::FRand();
    return r1 * ratio * row->m_noiseReactDistanceBasedDelayMax + r2 * row->m_noiseReactAdditionalRandomDelayMax;
}

namespace
{
// A pending reaction in (0, delay] is kept; anything else takes the new delay.
void QAITargetTakeReactionDelay(float& pending, float delay)
{
    // A later noise can shorten the wait but never extend it: with 0.4 pending, a new 0.9 is
    // ignored and a new 0.2 replaces it. An Unset delay is negative and so takes any new one.
    if (!(pending > 0.0f && pending <= delay)) pending = delay;
}
}  // namespace

// Hearing is not stamped here: only the reaction delay is stored, and m_lastHeardTime stays as it
// was.
void FQAITarget::UpdateFromTargetNoise(float now, const FVector& position, float distance)
{
    ensureMsgf(!position.IsZero(), "Target: %s", *m_name.ToString());
    m_lastSensedTime = now;
    m_lastSensedLocation = position;
    QAITargetTakeReactionDelay(m_noiseReactionDelay, GetNoiseReactionDelay(distance));
}

void FQAITarget::UpdateFromEnvironmentalNoise(float now, const FVector& position, float distance)
{
    m_lastSensedTime = now;
    m_lastSensedLocation = position;
    // Must come before the delay is computed, because GetNoiseReactionDelay exempts locations from
    // the minimum distance.
    m_kind = EQAITargetKind::Location;
    QAITargetTakeReactionDelay(m_noiseReactionDelay, GetNoiseReactionDelay(distance));
}

// A share also counts as sensing, so it renews the record's age for UpdateIsOutdated, but it does
// not touch sight or spotted.
void FQAITarget::UpdateFromSharedTarget(float now, const FVector& position)
{
    m_lastSharedTime = now;
    m_lastSensedLocation = position;
    m_needsInvestigation = true;
    m_lastSensedTime = now;
}
