/*
 * Chooses which melee attack an AI pawn makes with its weapon. On the authority, registration
 * copies the rows of a data table into m_meleeAttacks, each tied to its entry in m_attackArcs.
 * EvaluateAIMeleeAttack then gathers the facts about pawn and target once, takes the first row
 * that passes its tests, checks that the target can be reached and returns a random arc name for
 * the attacking arm. The rows carry their own test and use times between calls, and the last arm
 * used is remembered so that the arms alternate.
 */
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/DataTable.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

#include <limits>
#include <utility>

IMPLEMENT_CLASS(UQWeaponComponentAIAttackSelection, "/Script/RKGame", CLASS_None)

namespace
{
// Stands for a row that was never tested or used. The time since then is huge, so any normal
// cooldown or interval has passed on the first try; a start value of 0 would hold a row with a 5 s
// cooldown back for the first 5 s of world time.
constexpr float AIAttackSelectionNeverTime = std::numeric_limits<float>::lowest();
constexpr float AIAttackSelectionRandMax = 32767.0f;  // the 15-bit roll's largest value
// Divides the same roll into the range from 0 up to but not including 1, as an index needs, while
// the divisor above lets a chance roll reach exactly 1.
constexpr float AIAttackSelectionRandRange = 32768.0f;

FString AIAttackSelectionNameOrNull(const UObject* object) { return object ? object->GetName() : FString("Null"); }
}

void UQWeaponComponentAIAttackSelection::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentAIAttackSelection;
    c.Property("m_dotThresholdInsideTargetsFoV", &T::m_dotThresholdInsideTargetsFoV, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_attackArcs", &T::m_attackArcs, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_randomSeed", &T::m_randomSeed, CPF_Edit);
    c.Property("m_ownerPawnAI", &T::m_ownerPawnAI, CPF_Transient);
    c.Property("m_ownerCtrlAI", &T::m_ownerCtrlAI, CPF_Transient);
    c.Function("EvaluateAIMeleeAttack", &T::EvaluateAIMeleeAttack, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// weapon hooks

void UQWeaponComponentAIAttackSelection::RegisterOnWeapon()
{
    // The base call sets m_owningWeapon, which everything below depends on.
    Super::RegisterOnWeapon();
    // Makes the next evaluation look up the pawn and controller again, since the holder may have
    // changed.
    m_isCacheValid = false;
    // A seed other than 0 repeats the same series of rolls after each registration; 0 draws a new
    // seed.
    m_randomStream.Initialize(m_randomSeed != 0 ? m_randomSeed : FMath::Rand());
    if (!ensureMsgf(m_owningWeapon != nullptr, "UQWeaponComponentAIAttackSelection::RegisterOnWeapon - m_owningWeapon is nullptr")) return;
    // Elsewhere the weapon gets no pointer to this component and no attack list is built here.
    if (!m_owningWeapon->HasAuthority()) return;
    m_owningWeapon->m_attackAISelectionComponent = this;
    if (AQPawnAI* pawnAI = Cast<AQPawnAI>(m_owningWeapon->GetOwner())) TrySetupMeleeAttacks(pawnAI);
}

void UQWeaponComponentAIAttackSelection::UnregisterFromWeapon()
{
    // This must come before the base call, which sets m_owningWeapon to null.
    if (m_owningWeapon && m_owningWeapon->m_attackAISelectionComponent == this) m_owningWeapon->m_attackAISelectionComponent = nullptr;
    m_ownerPawnAI = nullptr;
    m_ownerCtrlAI = nullptr;
    Super::UnregisterFromWeapon();
    m_owningWeapon = nullptr;
}

// ---------------------------------------------------------------------------------------------
// the attack list

void UQWeaponComponentAIAttackSelection::TrySetupMeleeAttacks(AQPawnAI* pawnOwnerAI)
{
    if (!ensureMsgf(pawnOwnerAI != nullptr, "UQWeaponComponentAIAttackSelection::TrySetupMeleeAttacks - pawnAI is nullptr")) return;
    if (!ensureMsgf(m_owningWeapon != nullptr, "UQWeaponComponentAIAttackSelection::TrySetupMeleeAttacks - m_owningWeapon is nullptr")) return;
    // The weapon picks the table by the pawn's type, attribute and sex, so one weapon can offer
    // different pawns different attacks.
    const UDataTable* table =
        m_owningWeapon->DetermineDataTableAIMeleeAttacks(pawnOwnerAI->GetEnemyType(), pawnOwnerAI->m_characterAttribute, pawnOwnerAI->GetIsFemale());
    CreateMeleeAttacksFromDatatable(table);
}

void UQWeaponComponentAIAttackSelection::CreateMeleeAttacksFromDatatable(const UDataTable* table)
{
    // The list is built aside and moved in at the end, so it replaces the old one as a whole.
    // Without a table the result is an empty list, and evaluation then finds nothing to choose.
    TArray<FQAIMeleeAttack> attacks;
    if (!table)
    {
        UE_LOG(LogQAI, Error,
               "UQWeaponComponentAIAttackSelection::CreateMeleeAttacksFromDatatable: Cannot create melee attacks. DetermineDataTable retunred no Datatable. Weapon: %s",
               *AIAttackSelectionNameOrNull(m_owningWeapon));
        m_meleeAttacks = std::move(attacks);
        return;
    }
    const UEnum* contexts = TEnumRegistration<EQAIAttackContext>::Get();
    for (const FName& rowName : table->GetRowNames())
    {
        const FQAIMeleeAttackRow* row = table->FindRow<FQAIMeleeAttackRow>(rowName, "UQWeaponComponentAIAttackSelection::CreateMeleeAttacksFromDatatable");
        if (!row) continue;
        // The name becomes a number here. If the enum is not registered, INDEX_NONE (-1) falls
        // below QAIAC_Generic and the row is dropped by the range test.
        const int64 context = contexts ? contexts->GetValueByName(row->m_attackType) : static_cast<int64>(INDEX_NONE);
        if (context < QAIAC_Generic || context > QAIAC_Charge)
        {
            UE_LOG(LogQAISpawn, Warning, "Cannot retrieve AttackContext from data table entry. m_meleeAttackName: %s, m_attackType: %s.",
                   *row->m_meleeAttackName.ToString(), *row->m_attackType.ToString());
            continue;
        }
        // The link to the arc entry is resolved once, so a choice needs no search by name. It is
        // an index into m_attackArcs, so reordering that array after setup would point rows at
        // other entries.
        const int32 arcEntry = m_attackArcs.IndexOfByPredicate(
            [row](const FQAIMeleeAttackArcNameLookUp& entry) { return entry.m_meleeAttackName == row->m_meleeAttackName; });
        if (arcEntry == INDEX_NONE)
        {
            UE_LOG(LogQAI, Warning, "Cannot find a Melee Arc Name definition for AI Melee Attack: %s of weapon: %s", *row->m_meleeAttackName.ToString(),
                   *AIAttackSelectionNameOrNull(m_owningWeapon));
            continue;
        }
        // Rows are appended in table order, and that order is their priority in
        // EvaluateAIMeleeAttack.
        FQAIMeleeAttack& attack = attacks.Emplace_GetRef();
        attack.m_row = *row;
        attack.m_context = static_cast<EQAIAttackContext>(context);
        attack.m_arcEntryIndex = arcEntry;
        attack.m_lastTestTime = AIAttackSelectionNeverTime;
        attack.m_lastUseTime = AIAttackSelectionNeverTime;
        // Lets BuildAttackQuery leave out the grab test when no row could use its result.
        if (row->m_isZombieGrabAttack) m_hasZombieGrabAttack = true;
    }
    m_meleeAttacks = std::move(attacks);
}

bool UQWeaponComponentAIAttackSelection::EnsureCachingVariablesAreSetAndValid()
{
    // The lookup runs on the first call after registration. Later calls only check the stored
    // results, until RegisterOnWeapon clears the flag.
    if (!m_isCacheValid && m_owningWeapon)
    {
        const AQPawn* holder = m_owningWeapon->GetOwnerPawn();
        m_ownerCtrlAI = holder ? Cast<AQAIController>(holder->GetController()) : nullptr;
        // The pawn is taken from the controller, so the two cached pointers belong together.
        if (m_ownerCtrlAI) m_ownerPawnAI = Cast<AQPawnAI>(m_ownerCtrlAI->GetPawn());
        m_isCacheValid = true;
    }
    const UWorld* world = GetWorld();
    if (m_owningWeapon && m_ownerPawnAI && m_ownerCtrlAI && world) return true;
    UE_LOG(LogQAI, Warning,
           "EnsureCachingVariablesAreSetAndValid: Can not evaluate AI Melee Attacks. Any of these is null: m_owningWeapon: %s. m_ownerPawnAI: %s. m_ownerCtrlAI: %s. World: %s.",
           *AIAttackSelectionNameOrNull(m_owningWeapon), *AIAttackSelectionNameOrNull(m_ownerPawnAI), *AIAttackSelectionNameOrNull(m_ownerCtrlAI),
           *AIAttackSelectionNameOrNull(world));
    return false;
}

// ---------------------------------------------------------------------------------------------
// the choice

FName UQWeaponComponentAIAttackSelection::EvaluateAIMeleeAttack(AActor* target, EQAIAttackContext context)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIMelee Evaluate AI Melee Attack", QSTAT_QAIMelee_EvaluateAIMeleeAttack, STATGROUP_QAI);
    // The methods called below use the cached pawn, controller and world without null checks, so
    // they may only run after this succeeds.
    if (!EnsureCachingVariablesAreSetAndValid()) return NAME_None;
    const EQAttackLimb limb = GetAttackLimb();
    // Built once, so that all rows are judged against the same time, distances and arm.
    const FQAIMeleeAttackQuery query = BuildAttackQuery(target, limb, context);

    FQAIMeleeAttack* chosen = nullptr;
    for (FQAIMeleeAttack& attack : m_meleeAttacks)
    {
        if (IsAttackAvailable(attack, query))
        {
            // The first match wins. Rows after it are not tested, so their check intervals do not
            // start either.
            chosen = &attack;
            break;
        }
    }
    if (!chosen || chosen->m_row.m_meleeAttackName.IsNone() || !m_attackArcs.IsValidIndex(chosen->m_arcEntryIndex)) return NAME_None;
    // one reach test per call: a blocked way ends the choice, later rows are not tried
    if (!chosen->m_row.m_skipLineChecks && !CanReachTarget(target, query)) return NAME_None;

    // Written only after the reach test: a blocked way starts no cooldown and does not switch
    // arms, although the row's check interval has already begun.
    chosen->m_lastUseTime = query.m_now;
    m_lastAttackLimb = limb;
    return GetRandomizedArcName(m_attackArcs[chosen->m_arcEntryIndex], limb);
}

EQAttackLimb UQWeaponComponentAIAttackSelection::GetAttackLimb() const
{
    const bool right = m_ownerPawnAI->CanAttackWithRightArm();
    const bool left = m_ownerPawnAI->CanAttackWithLeftArm();
    // With both arms usable, an attack with the right is followed by one with the left, and any
    // other last limb leads to the right. With only one arm left, that arm is used every time.
    if (right) return left && m_lastAttackLimb == EQAttackLimb::RightArm ? EQAttackLimb::LeftArm : EQAttackLimb::RightArm;
    return left ? EQAttackLimb::LeftArm : EQAttackLimb::NoArms;
}

FQAIMeleeAttackQuery UQWeaponComponentAIAttackSelection::BuildAttackQuery(const AActor* target, EQAttackLimb limb, EQAIAttackContext context)
{
    FQAIMeleeAttackQuery query;
    query.m_limb = limb;
    query.m_hasArm = limb != EQAttackLimb::NoArms;
    m_ownerCtrlAI->GetFocusLocationFrom(target, query.m_targetPoint);
    const USceneComponent* root = m_ownerPawnAI->GetRootComponent();
    query.m_pawnPoint = root ? root->GetComponentLocation() : FVector::ZeroVector;
    query.m_dist2D = FVector::Dist2D(query.m_pawnPoint, query.m_targetPoint);
    // Positive when the pawn is higher: a pawn at Z 150 and a target point at Z 50 give 100.
    query.m_distZ = query.m_pawnPoint.Z - query.m_targetPoint.Z;
    query.m_isCrawler = m_ownerPawnAI->IsCrawler();
    query.m_now = GetWorld()->GetTimeSeconds();
    query.m_context = context;
    if (m_hasZombieGrabAttack)
    {
        // A grab needs both arms. When one is missing, m_grabPossible keeps its initial value and
        // the work below is saved.
        const bool bothArms = m_ownerPawnAI->CanAttackWithRightArm() && m_ownerPawnAI->CanAttackWithLeftArm();
        if (bothArms)
        {
            DECLARE_SCOPE_CYCLE_COUNTER("QAIMelee Is Zombie Grab Available", QSTAT_QAIMelee_IsZombieGrabAvail, STATGROUP_QAI);
            // Points from the target to the attacker, the way a player facing the attacker looks.
            // It is brought to unit length so that the dot product with the player's forward
            // vector is the cosine of the angle between them.
            FVector direction = query.m_pawnPoint - query.m_targetPoint;
            const float sizeSquared = direction.SizeSquared();
            // With both points practically the same there is no direction, and dividing by the
            // length would blow up. The zero vector gives a dot product of 0.
            if (sizeSquared < 1e-8f) direction = FVector::ZeroVector;
            else if (sizeSquared != 1.0f) direction /= FMath::Sqrt(sizeSquared);
            query.m_grabPossible = IsZombieGrabAvailable(bothArms, target, direction);
        }
    }
    return query;
}

// Only a player can be grabbed, so a null target or another kind of actor yields false. The facing
// test is strict: with a threshold of 0.5, for example, the player must look less than 60 degrees
// away from the attacker. The player's own state has the last word.
bool UQWeaponComponentAIAttackSelection::IsZombieGrabAvailable(bool hasBothArms, const AActor* target, const FVector& direction) const
{
    if (!hasBothArms) return false;
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(target);
    if (!player) return false;
    // the player must face the attacker
    if (FVector::DotProduct(player->GetActorForwardVector(), direction) <= m_dotThresholdInsideTargetsFoV) return false;
    return player->GetIsZombieGrabAvailable();
}

bool UQWeaponComponentAIAttackSelection::IsAttackAvailable(FQAIMeleeAttack& attack, const FQAIMeleeAttackQuery& query)
{
    const FQAIMeleeAttackRow& row = attack.m_row;
    if (attack.m_context != query.m_context) return false;
    // A row that is cooling down leaves before its test time is written, so waiting does not use
    // up its check interval.
    if (row.m_cooldown > 0.0f && query.m_now - attack.m_lastUseTime < row.m_cooldown) return false;
    // With an interval of 2 s, a row tested at 10 s and refused for its range is not looked at
    // again before 12 s, even if the target steps into range at 11 s.
    if (row.m_checkInterval > 0.0f && query.m_now - attack.m_lastTestTime < row.m_checkInterval) return false;
    // from here the row counts as tested, whatever the tests below say
    attack.m_lastTestTime = query.m_now;
    if (row.m_needsAtLeastOneArm && !query.m_hasArm) return false;
    if (query.m_dist2D < row.m_minRange2D || query.m_dist2D > row.m_maxRange2D) return false;
    if (query.m_distZ < row.m_minRangeZ || query.m_distZ > row.m_maxRangeZ) return false;
    // An equality, not a one-way demand: crawlers can use only crawler rows, and other pawns only
    // the rest.
    if (query.m_isCrawler != row.m_isOnlyUsableByCrawler) return false;
    if (row.m_isZombieGrabAttack && !query.m_grabPossible) return false;
    // The roll comes last, so only rows that pass everything else draw a number. A chance of 0.25
    // accepts rolls 0 to 8191, since 8192 / 32767 is just above 0.25; that is a quarter of the
    // 32768 possible rolls. A chance of 1 or more draws none.
    if (row.m_chance < 1.0f && static_cast<float>(Rand15()) / AIAttackSelectionRandMax > row.m_chance) return false;
    return true;
}

bool UQWeaponComponentAIAttackSelection::CanReachTarget(const AActor* target, const FQAIMeleeAttackQuery& query) const
{
    FVector hitPoint;
    float hitParameter = 0.0f;
    // A hit on the way over the navigation mesh means the pawn cannot walk straight to the point.
    // This ends the check before the line trace is made.
    if (m_ownerPawnAI->RaycastAlongNavMeshTo(query.m_targetPoint, hitPoint, hitParameter)) return false;
    FVector hitLocation;
    // The trace reports an obstacle, so its answer is inverted: no obstacle means the target can
    // be reached.
    return !m_ownerPawnAI->DoAIMeleeLineTrace(query.m_pawnPoint, query.m_targetPoint, hitLocation, target);
}

FName UQWeaponComponentAIAttackSelection::GetRandomizedArcName(const FQAIMeleeAttackArcNameLookUp& entry, EQAttackLimb limb)
{
    // The fallback list stays in use for NoArms and for an arm whose own list is empty.
    const TArray<FName>* candidates = &entry.m_meleeArcNames_Fallback;
    if (limb == EQAttackLimb::RightArm && entry.m_meleeArcNames_RightArm.Num() > 0) candidates = &entry.m_meleeArcNames_RightArm;
    else if (limb == EQAttackLimb::LeftArm && entry.m_meleeArcNames_LeftArm.Num() > 0) candidates = &entry.m_meleeArcNames_LeftArm;
    if (candidates->Num() == 0)
    {
        UE_LOG(LogQAI, Warning, "GetRandomizedArcName: MeleeAttack has no support for limb type: %i", static_cast<int32>(limb));
        // Neither the arm's list nor the fallback holds a name, so there is nothing to start.
        return NAME_None;
    }
    // Scales the roll to the list: with three names, a roll of 16384 gives 0.5 * 3 = 1.5 and thus
    // index 1, and the highest roll, 32767, gives index 2. The Min keeps the index inside the list
    // should float rounding reach the count. The list must not be empty here, or the index would
    // be -1.
    const int32 index = FMath::Min(FMath::FloorToInt(static_cast<float>(Rand15()) / AIAttackSelectionRandRange * candidates->Num()), candidates->Num() - 1);
    return (*candidates)[index];
}

int32 UQWeaponComponentAIAttackSelection::Rand15()
{
    // Dropping 17 of the 32 bits leaves the upper 15, a value from 0 to 32767, which the two
    // divisors at the top rely on. Chance rolls and arc picks share this one stream, so an added
    // or removed roll shifts all later results of a fixed seed.
    return static_cast<int32>(m_randomStream.GetUnsignedInt() >> 17);
}
