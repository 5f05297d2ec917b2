/*
 * Keeps a fixed array of target records for one AI controller and ranks them by aggro, so that
 * other AI code can read a single best slot. Records enter through the two GetAndCreate methods,
 * which return a matching record before they take a free slot or overwrite a used one, and which
 * rank again after a change. The tick then ages the records, refreshes their validity flags,
 * repeats the ranking and aims the pawn's look-at point at the winner. Ranking trusts the cached
 * m_isValidTarget flags, so they must be refreshed first. Callers receive pointers into the array,
 * and a later replacement changes the record behind such a pointer.
 */
#include "AI/Targets/QAITargetListComponent.h"
#include "RKGameFrameParts.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"

IMPLEMENT_CLASS(UQAITargetListComponent, "/Script/RKGame", CLASS_None)

UQAITargetListComponent::UQAITargetListComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
    bAutoActivate = true;
    // Gives each slot a record that carries this list, which the default-constructed array
    // elements do not have.
    ClearTargets();
}

void UQAITargetListComponent::DeclareReflection(FClassBuilder& c)
{
    // Transient keeps these runtime values out of serialized data.
    c.Property("m_bestTargetIndex", &UQAITargetListComponent::m_bestTargetIndex, CPF_Transient);
    c.Property("m_controller", &UQAITargetListComponent::m_controller, CPF_Transient);
    c.Property("m_sensingVolumes", &UQAITargetListComponent::m_sensingVolumes, CPF_Transient);
}

FQAITarget* UQAITargetListComponent::GetTargetByActorSearch(const AActor* actor)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetByActorSearch", QSTAT_QAITargetGetTargetByActorSearch, STATGROUP_QAITarget);
    if (!actor) return nullptr;
    // asked many times a frame: only a slot filed under the actor's object index is resolved
    const int32 index = actor->GetUniqueID();
    for (FQAITarget& target : m_targets)
    {
        // The index comparison is the cheap filter. The resolved pointer must match too, because
        // the engine can reuse an object index once its former actor is gone.
        if (target.m_actor.GetWeak().GetObjectIndex() == index && target.m_actor.Get() == actor) return &target;
    }
    return nullptr;
}

FQAITarget* UQAITargetListComponent::GetTargetWithHighestAggro()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetWithHighestAggro", QSTAT_QAITargetGetTargetWithHighestAggro, STATGROUP_QAITarget);
    // The index is the result of the last ranking; the -1 of a ranking without valid slots fails
    // the range test and gives null.
    return m_bestTargetIndex >= 0 && m_bestTargetIndex < NumTargets ? &m_targets[m_bestTargetIndex] : nullptr;
}

void UQAITargetListComponent::ClearTargets()
{
    for (FQAITarget& target : m_targets)
    {
        // The assignment replaces the whole record, so sighting times, damage and cached aggro go
        // with the old target. m_bestTargetIndex keeps its value until the next ranking.
        target = FQAITarget(this, FName("No target"));
        // Stored because the slot searches and the ranking read this flag instead of running the
        // check themselves.
        target.m_isValidTarget = target.IsValidTargetCheck();
    }
}

bool UQAITargetListComponent::HasAnyValidTarget() const
{
    for (const FQAITarget& target : m_targets)
    {
        if (target.m_isValidTarget) return true;
    }
    return false;
}

void UQAITargetListComponent::OnRegister()
{
    Super::OnRegister();
    // Both registration and activation fetch the controller, since both OnUnregister and
    // Deactivate drop it. A list that is switched off and on again therefore gets it back.
    CacheOwningController();
}

void UQAITargetListComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwningController();
}

void UQAITargetListComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwningController();
}

void UQAITargetListComponent::Deactivate()
{
    Super::Deactivate();
    // Without a controller GetTargetAggro returns -1 and IsValidTarget refuses every actor until
    // the next activation or registration.
    ClearOwningController();
}

void UQAITargetListComponent::CacheOwningController()
{
    checkf(GetOwner() != nullptr, "owner !=nullptr");
    // a list placed on another owner by content stays without controller instead of stopping the server
    m_controller = Cast<AQAIController>(GetOwner());
    // Unlike the check above, this reports and carries on; methods that use m_controller have to
    // cope with null.
    ensureMsgf(m_controller != nullptr, "UQAITargetListComponent: owner %s is no AQAIController", *GetOwner()->GetName());
}

bool UQAITargetListComponent::CouldCreateTarget() const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target CouldCreateTarget", QSTAT_QAITargetCouldCreateTarget, STATGROUP_QAITarget);
    for (const FQAITarget& target : m_targets)
    {
        if (!target.m_isValidTarget) return true;
    }
    return false;
}

FQAITarget* UQAITargetListComponent::GetAndCreateTarget(AActor* actor, bool bForce)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetAndCreateTarget", QSTAT_QAITargetGetAndCreateTarget, STATGROUP_QAITarget);
    checkf(actor != nullptr, "actor !=NULL");
    // The list files damage and sightings under pawns, so callers must resolve a controller to its
    // pawn first, as NotifyDamageTaken does.
    checkf(!actor->IsA(AController::StaticClass()), "!actor->IsA(AController::StaticClass())");
    // Searching first keeps an actor from taking a second slot, which would split its damage and
    // sighting data over two records.
    if (FQAITarget* existing = GetTargetByActorSearch(actor)) return existing;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_isValidTarget) continue;
        target = FQAITarget(this, actor);
        // Makes the next tick call the controller's UpdateComponentActivation once, however many
        // slots were taken in between.
        m_targetsChanged = true;
        CalcTargetWithHighestAggro();
        return &target;
    }
    // players always get a slot
    if (!bForce && !actor->GetQPlayerController()) return nullptr;
    // Reached only when every slot is valid and the actor is a player's or bForce is set. The
    // record is overwritten in place, so a pointer kept to the old target now reads the new one.
    FQAITarget& replaced = m_targets[FindSlotToReplace()];
    replaced = FQAITarget(this, actor);
    // The overwritten slot may have been the best one, so the index has to be worked out again for
    // the new content.
    CalcTargetWithHighestAggro();
    return &replaced;
}

FQAITarget* UQAITargetListComponent::GetAndCreateTargetForLocation(FName name, bool bForce)
{
    // An existing record of kind Location is returned as it is, whatever name was asked for; name
    // matters only for a newly built record.
    if (FQAITarget* existing = GetFirstNoiseTarget()) return existing;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_isValidTarget) continue;
        target = FQAITarget(this, name);
        CalcTargetWithHighestAggro();
        return &target;
    }
    // There is no exception for players here: with all slots valid, an unforced request gets null.
    if (!bForce) return nullptr;
    FQAITarget& replaced = m_targets[FindSlotToReplace()];
    replaced = FQAITarget(this, name);
    CalcTargetWithHighestAggro();
    return &replaced;
}

int32 UQAITargetListComponent::FindSlotToReplace() const
{
    int32 candidate = 0;
    for (int32 slot = 1; slot < NumTargets; ++slot)
    {
        const FQAITarget& target = m_targets[slot];
        // The strict comparison keeps the lower slot on a tie. With sensed times 40, 12 (a
        // player), 25 and 25 in slots 0 to 3 and later times after them, slot 1 is skipped, slot 2
        // wins with 25 < 40, slot 3 fails 25 < 25, and the result is 2.
        if (target.m_kind != EQAITargetKind::PlayerPawn && target.m_lastSensedTime < m_targets[candidate].m_lastSensedTime) candidate = slot;
    }
    return candidate;
}

bool UQAITargetListComponent::IsValidTarget(const AActor* actor) const
{
    const AQPawn* ownerPawn = m_controller ? m_controller->GetQPawn() : nullptr;
    if (!ownerPawn)
    {
        // a list asked before its AI has a pawn refuses instead of stopping the server
        UE_LOG(LogQAI, Error, "UQAITargetListComponent::IsValidTarget: %s has no pawn", GetOwner() ? *GetOwner()->GetName() : TEXT("None"));
        return false;
    }
    if (!actor || actor == ownerPawn) return false;
    if (const AQPawn* pawn = actor->GetQPawn())
    {
        if (!pawn->CanBeAITarget()) return false;
        const AQAIController* aiController = Cast<AQAIController>(pawn->GetController());
        // Corpse is a special action of the AI controller, so a pawn with another kind of
        // controller, or none, passes this test.
        if (aiController && aiController->GetSpecialAction() == QAISA_Corpse) return false;
    }
    // For a vehicle the answer is final here: being controlled decides, and the relationship below
    // is not asked.
    if (const AQVehicle* vehicle = Cast<AQVehicle>(actor)) return vehicle->IsControlled();
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return false;
    // The pawn tests above only rule actors out; a pawn that passes them must still be hostile.
    return QIsHostileRule(aiWorld->GetRelationship(ownerPawn, actor));
}

void UQAITargetListComponent::HandleTargetVisibleTimeUpdate()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target HandleTargetVisibleTimeUpdate", QSTAT_QAITargetHandleVisibleTime, STATGROUP_QAITarget);
    float earliest = 0.0f;
    bool found = false;
    for (const FQAITarget& target : m_targets)
    {
        if (!target.m_isValidTarget || !target.m_isInSight || target.m_isSpotted) continue;
        // The start of a sighting is derived, not stored: a target last seen at 52.0 after 1.5
        // seconds in sight began at 50.5. Against another that began at 51.0, 50.5 is reported.
        const float began = target.m_lastSeenTime - target.m_timeInSight;
        // The found flag lets the first candidate replace the initial 0, which would otherwise be
        // earlier than any positive start time.
        if (!found || began < earliest) earliest = began;
        found = true;
    }
    AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!ensureMsgf(aiPawn != nullptr, "UQAITargetListComponent HandleTargetVisibleTimeUpdate - AiPawn is nullptr.")) return;
    aiPawn->SetTimeVisibleToTarget(found ? earliest : 0.0f);
}

FQAITarget* UQAITargetListComponent::GetFirstNoiseTarget()
{
    for (FQAITarget& target : m_targets)
    {
        // Only the kind is tested, so a location record whose validity flag is off is returned as
        // well.
        if (target.m_kind == EQAITargetKind::Location) return &target;
    }
    return nullptr;
}

void UQAITargetListComponent::ForceTargetToBeInvestigated(FQAITarget* target)
{
    const UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQAI, Error, "UQAITargetListComponent::ForceTargetToBeInvestigated m_world is nullptr");
        return;
    }
    if (!target)
    {
        UE_LOG(LogQAI, Error, "UQAITargetListComponent::ForceTargetToBeInvestigated target is nullptr");
        return;
    }
    // Membership is tested by address. m_targets + NumTargets is one past the last record, hence
    // the >= on that side.
    if (target < m_targets || target >= m_targets + NumTargets)
    {
        UE_LOG(LogQAI, Warning, "UQAITargetListComponent::ForceTargetToBeInvestigated: %s does not hold target %s", *GetName(), *target->m_name.ToString());
        return;
    }
    target->m_needsInvestigation = true;
    // An aggro computed before this moment now counts as stale and is recomputed by the next
    // ranking. The fresh time also makes the record a later choice for FindSlotToReplace.
    target->m_lastSensedTime = world->GetTimeSeconds();
}

void UQAITargetListComponent::NotifyDamageTaken(AActor* instigator, float damage)
{
    const UWorld* world = GetWorld();
    if (!instigator || !world) return;
    // a controller's damage belongs to its pawn, which is what the list holds
    const AActor* damager = instigator->IsA(AController::StaticClass()) ? static_cast<const AActor*>(instigator->GetQPawn()) : instigator;
    // A controller without a pawn gives a null damager, for which the search finds nothing. Damage
    // never creates a record here; an unlisted damager is ignored.
    if (FQAITarget* target = GetTargetByActorSearch(damager)) target->AddDamageDealt(world->GetTimeSeconds(), damage);
}

// ---- the tick ----

void UQAITargetListComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Perception);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Deactivate has dropped the controller, so going on while inactive would only log the missing
    // character data below.
    if (!IsActive()) return;
    const FQS_CharacterDataTableRow* row = m_controller ? m_controller->GetCharacterData() : nullptr;
    if (!row)
    {
        UE_LOG(LogQAI, Error, "UQAITargetListComponentTickComponentUpdateVision - Character Data is nullptr: %s: deactivating",
               GetOwner() ? *GetOwner()->GetName() : TEXT("None"));
        return;
    }
    const UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQAI, Error, "UQAITargetListComponentTickComponentUpdateVision - World is nullptr: %s: deactivating",
               GetOwner() ? *GetOwner()->GetName() : TEXT("None"));
        return;
    }
    const float now = world->GetTimeSeconds();
    // every record here is this list's: its owner's pawn is looked up once, not once a record
    const AQPawnAI* ownerPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    for (FQAITarget& target : m_targets)
    {
        // A negative delay means that no reaction is pending, so each noise fires once. A delay of
        // 0.05 with ticks of 0.03 goes to 0.02, then to -0.01, where the record is marked; later
        // ticks skip the block.
        if (target.m_noiseReactionDelay >= 0.0f)
        {
            target.m_noiseReactionDelay -= deltaTime;
            if (target.m_noiseReactionDelay < 0.0f)
            {
                target.m_needsInvestigation = true;
                target.m_lastSensedTime = now;
                target.m_lastHeardTime = now;
            }
        }
        // Comes after the noise countdown, so that a reaction in this tick already counts as a
        // fresh sensing, and before the validity check, so that the check judges the updated
        // record.
        target.UpdateIsOutdated(now, row->m_maxAge);
        target.m_isValidTarget = target.IsValidTargetCheck(ownerPawn);
    }
    if (m_targetsChanged)
    {
        // Cleared before the call, so that a slot taken while the controller reacts raises the
        // flag again for the next tick. The loop above has already refreshed the validity flags
        // the controller may ask for.
        m_targetsChanged = false;
        if (m_controller) m_controller->UpdateComponentActivation();
    }
    // Needs the validity flags of this tick, and the look-at in turn needs the new best index.
    CalcTargetWithHighestAggro();
    HandleAILookAt(deltaTime);
}

// ---- ranking ----

namespace
{
void QAITargetAppendAggroDebugEntry(TArray<FString>* breakdown, const TCHAR* label, float value)
{
    // A null breakdown skips the string formatting, so ordinary ranking does not pay for the debug
    // text.
    if (breakdown) breakdown->Add(FString(label) + FString::Printf(":%f", value));
}
}  // namespace

void UQAITargetListComponent::CalcTargetWithHighestAggro()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI TargetCalcTargetWithHighestAggro", QSTAT_QAITargetCalcHighestAggro, STATGROUP_QAITarget);
    const UWorld* world = GetWorld();
    if (!ensureMsgf(world != nullptr, "UQAITargetListComponent CalcTargetWithHighestTarget - World is nullptr.")) return;
    int32 best = -1;
    // The start value lies below the -1 that GetTargetAggro returns without character data, so a
    // valid slot can still win in that case.
    float highest = -10000.0f;
    for (int32 slot = 0; slot < NumTargets; ++slot)
    {
        FQAITarget& target = m_targets[slot];
        if (!target.m_isValidTarget) continue;
        // written so that a NaN time also recomputes
        if (!(target.m_aggroTime >= target.m_lastSensedTime) || target.m_isAggroDirty)
        {
            // A cached aggro stands until a later sensing: one computed at 10.0 still serves a
            // record sensed at 10.0, but a sensing at 10.2 recomputes it. Movement of the owner
            // alone does not refresh the distance share.
            target.m_aggroTime = world->GetTimeSeconds();
            target.m_aggro = GetTargetAggro(target);
        }
        if (target.m_aggro > highest)
        {
            best = slot;
            highest = target.m_aggro;
        }
    }
    m_bestTargetIndex = best;
}

float UQAITargetListComponent::GetTargetAggro(const FQAITarget& target, TArray<FString>* outBreakdown) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggroTotal", QSTAT_QAITargetGetTargetAggro, STATGROUP_QAITarget);
    const FQS_CharacterDataTableRow* row = nullptr;
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro GetCharData", QSTAT_QAITargetAggroGetCharData, STATGROUP_QAITarget);
        row = m_controller ? m_controller->GetCharacterData() : nullptr;
        if (!row) return -1.0f;
    }
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro EnvCheck", QSTAT_QAITargetAggroEnvCheck, STATGROUP_QAITarget);
        // Returns before any bonus is added, so a location record leaves the breakdown empty.
        if (target.m_kind == EQAITargetKind::Location) return 1.0f;
    }
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro Calculation", QSTAT_QAITargetAggroCalculation, STATGROUP_QAITarget);
    const bool isPlayer = target.m_kind == EQAITargetKind::PlayerPawn;
    AActor* actor = target.m_actor.Get();
    // This bonus is the starting value rather than an addend, so it is in the total but has no
    // line in the breakdown.
    float aggro = target.m_isForcedToCombat ? row->m_aggroBonusForceTargetToCombat : 0.0f;
    // Sums and logs in one place, so that the total and the breakdown cannot drift apart for the
    // addends below.
    auto add = [&aggro, outBreakdown](const TCHAR* label, float value) {
        aggro += value;
        QAITargetAppendAggroDebugEntry(outBreakdown, label, value);
    };
    // With a positive bonus the current target is kept until another exceeds it by more than the
    // bonus, which damps switching between near equals. m_controller is not null here, since the
    // row came from it.
    if (actor && actor == m_controller->GetCurrentTargetActor()) add("m_aggroCurrentAttackTargetBonus", row->m_aggroCurrentAttackTargetBonus);
    if (target.IsRecentlyHeard())
    {
        add("m_aggroRecentlyHeardBonus", row->m_aggroRecentlyHeardBonus);
        if (isPlayer) add("m_aggroPlayerBonus", row->m_aggroPlayerBonus);
    }
    if (target.m_isSpotted)
    {
        add("m_aggroVisibleBonus", row->m_aggroVisibleBonus);
        // Hearing and sight each grant the player bonus: with a bonus of 50, a player both
        // recently heard and spotted gets 100, and one that is neither gets none.
        if (isPlayer) add("m_aggroPlayerBonus", row->m_aggroPlayerBonus);
    }
    if (target.HasRecentlyCausedDamage()) add("m_aggroBonusRecentlyCausingDamage", row->m_aggroBonusRecentlyCausingDamage);
    const AQPawn* ownerPawn = m_controller->GetQPawn();
    // a pawn without health would divide by zero: its damage counts for nothing
    if (ownerPawn && ownerPawn->GetMaxHealth() > 0.0f)
    {
        // Damage counts as a share of the owner's maximum health: 50 damage against 200 health
        // with a row value of 40 adds 10.
        add("m_aggroBonusRelativeDamageDealt", target.m_damageDealt / ownerPawn->GetMaxHealth() * row->m_aggroBonusRelativeDamageDealt);
    }
    if (AQPawn* targetPawn = Cast<AQPawn>(actor))
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro GameplayAttribute", QSTAT_QAITargetAggroAttribute, STATGROUP_QAITarget);
        QGameplayContextInformation context;
        {
            DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro GameplayAttribute_Add", QSTAT_QAITargetAggroAttributeAdd, STATGROUP_QAITarget);
            targetPawn->AddGameplayConextInfo(context, NAME_None, targetPawn, nullptr);
        }
        float bonus = 0.0f;
        if (const UQGameplayAttributeComponent* attributes = targetPawn->GetGameplayAttributeComponent())
        {
            DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro GameplayAttribute_Query", QSTAT_QAITargetAggroAttributeQuery, STATGROUP_QAITarget);
            // A failed query sets the bonus back to 0, so nothing it may have written reaches the
            // total.
            if (!attributes->QueryAttributeForValue(QGameplayNames::PawnAggroBonus, &context, bonus)) bonus = 0.0f;
        }
        add("absolutePawnBonusBonus", bonus);
    }
    // A sensed location at the exact origin is treated as not set and earns no distance bonus.
    if (target.IsKnown() && !target.m_lastSensedLocation.IsZero() && ownerPawn)
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetTargetAggro DistBonus", QSTAT_QAITargetAggroDistBonus, STATGROUP_QAITarget);
        const float distance = FVector::Dist(target.m_lastSensedLocation, ownerPawn->GetActorLocation());
        if (distance < row->m_maximumDistanceToGrantAggroBonus)
        {
            // Falls off linearly: with a range of 2000 and a bonus of 20, a target at 500 adds 15,
            // and near 2000 the share approaches 0. As distance is not negative, passing the test
            // above means the range is positive and the division is defined.
            add("m_aggroDistanceBonus (scaled)", (1.0f - distance / row->m_maximumDistanceToGrantAggroBonus) * row->m_aggroDistanceBonus);
        }
    }
    return aggro;
}

void UQAITargetListComponent::HandleAILookAt(float deltaTime)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target HandleAILookAt", QSTAT_QAITargetHandleAILookAt, STATGROUP_QAITarget);
    const FQAITarget* best = GetTargetWithHighestAggro();
    const AActor* actor = best ? best->m_actor.Get() : nullptr;
    AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    // A best record without a live actor leaves the animation's last look-at point unchanged.
    if (!actor || !aiPawn) return;
    const USkeletalMeshComponent* mesh = aiPawn->GetMesh();
    UQAnimGraphInstance* animGraph = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
    const USceneComponent* root = actor->GetRootComponent();
    if (!animGraph || !root) return;
    // The animation graph receives the point in the pawn's own space, so it is relative to where
    // the pawn stands and faces.
    animGraph->SetLookAtTargetLoc(aiPawn->GetActorTransform().InverseTransformPosition(root->GetComponentLocation()), deltaTime);
}

void UQAITargetListComponent::GetCurrentTargetDebugString(FString& outText) const
{
    // Repeats the range test of GetTargetWithHighestAggro, which is not const and so cannot be
    // called from here.
    const FQAITarget* best = m_bestTargetIndex >= 0 && m_bestTargetIndex < NumTargets ? &m_targets[m_bestTargetIndex] : nullptr;
    const AActor* actor = best ? best->m_actor.Get() : nullptr;
    if (actor) outText = FString("TARGET:  ") + actor->GetName();
}
