/*
 * Runs a ranged fight as a per-tick state machine: a reload or melee attack in progress holds
 * everything else back, then come dodging, a new melee attack, movement, aiming and finally a
 * reload, a duck or a burst. Evaluation picks the target and pawn that Execute relies on, and
 * StartExecution resets the strafe state. m_strafeLocation links movement and shooting: a zero
 * vector means that no strafe is under way, which starts the wait for the next one and permits
 * ducking. Failures and aborts during execution go through EndStrafe, which stops all the
 * procedures together.
 */
#include "AI/Behavior/Nodes/QAIShootAndStrafeNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Components/CapsuleComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "Inventory/QInventory.h"
#include "RKGameModule.h"
#include "Trait/QTrait_InCover.h"
#include "Weapons/QWeapon.h"

#include <cmath>

const QAINodeType QAIShootAndStrafeNode::s_type = {"QAIShootAndStrafeNode", &QAIShootWeaponNode::s_type};

namespace
{
constexpr float BackOffInterval = 0.5f;  // seconds between new strafe locations while too close
constexpr int32 CombatStrafeTries = 10;

// The factor maps 32767 to 1, so results span 0 to 1 with both ends included, as long as
// FMath::Rand stays within 0 to 32767.
float RandUnit()
{
    return static_cast<float>(FMath::Rand()) * (1.0f / 32767.0f);
}

// 0 for an actor without a capsule.
float ScaledCapsuleRadius(const AActor* actor)
{
    const ACharacter* character = Cast<ACharacter>(actor);
    const UCapsuleComponent* capsule = character ? character->GetCapsuleComponent() : nullptr;
    return capsule ? capsule->GetScaledCapsuleRadius() : 0.0f;
}
}  // namespace

QAIShootAndStrafeNode* QAIBuildShootAndStrafe(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIShootAndStrafeNode>(anchor, nodeName);
}

QAIShootAndStrafeNode::QAIShootAndStrafeNode()
{
    // HasMeleeAttacks looks up the active weapon of slot 0 as well; the two have to name the same
    // slot.
    m_meleeProcedure.m_weaponSlot = 0;
    // The direction lists are in a frame whose X axis points at the target, so negative X retreats
    // and Y goes sideways. PickStrafeLocationFromDirections normalises them: only the angle
    // counts, not the length. Order matters on equal scores, where the earlier entry wins.
    m_backOffDirections = {FVector(-1.0f, 0.0f, 0.0f), FVector(-0.75f, -0.25f, 0.0f), FVector(-0.75f, 0.25f, 0.0f), FVector(-0.4f, -0.6f, 0.0f),
                           FVector(-0.4f, 0.6f, 0.0f),  FVector(0.0f, 0.8f, 0.0f),    FVector(0.0f, -0.8f, 0.0f)};
    m_sideDirections = {FVector(0.2f, -0.8f, 0.0f),  FVector(0.2f, 0.8f, 0.0f), FVector(-0.2f, -0.8f, 0.0f),
                        FVector(-0.2f, 0.8f, 0.0f), FVector(0.0f, -0.9f, 0.0f), FVector(0.0f, 0.9f, 0.0f)};
    m_closeInDirections = {FVector(0.5f, 0.5f, 0.0f), FVector(0.5f, -0.5f, 0.0f), FVector(0.75f, 0.25f, 0.0f), FVector(0.75f, -0.25f, 0.0f),
                           FVector(0.5f, 0.0f, 0.0f)};
}

void QAIShootAndStrafeNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    ensureMsgf(root != nullptr, "behavior != NULL");
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    AQAIController* controller = component ? Cast<AQAIController>(component->GetOwner()) : nullptr;
    ensureMsgf(controller != nullptr, "ctrl != NULL");
    m_meleeProcedure.Bind(controller);
    QAIShootWeaponNode::InitializeTree();
}

FString QAIShootAndStrafeNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Strafe and Shoot", m_id);
}

void QAIShootAndStrafeNode::ApplyCharacterData(const FQS_CharacterDataTableRow& row, bool ignoreVisibility)
{
    m_reloadProcedure.m_shotsPerReload = static_cast<int32>(row.m_numShotsPerReload);
    // Distances that are compared each tick are stored squared, which saves the square root: a
    // minimum of 500 becomes 250000. They must be compared with squared distances only.
    m_reloadProcedure.m_minReloadDistanceSquared = row.m_reloadDistanceMin * row.m_reloadDistanceMin;
    m_shootProcedure.m_ignoreVisibility = ignoreVisibility;
    m_gotoProcedure.m_acceptanceRadius = 50.0f;
    m_gotoProcedure.m_acceptanceHeight = 0.0f;
    m_tooCloseDistanceSquared = row.m_combatDistanceFallback * row.m_combatDistanceFallback;
    m_farDistanceSquared = row.m_combatDistanceStrafeMax * row.m_combatDistanceStrafeMax;
    m_minStrafeDistance = row.m_minStrafeDistance;
    m_maxStrafeDistance = row.m_maxStrafeDistance;
    m_minStrafeTime = row.m_minStrafeTime;
    m_maxStrafeTime = row.m_maxStrafeTime;
    m_notVisTargetCombatTime = row.m_notVisTargetCombatTime;
    // The row holds an angle, the facing test wants its cosine: 60 degrees gives 0.5, and a
    // smaller angle gives a larger, stricter value.
    m_minFacingCos = std::cos(FMath::DegreesToRadians(row.m_meleeAttackAngle));
    m_meleeInterval = row.m_shooterMeleeAttackTime;
    m_minCombatStrafeDistance = row.m_minCombatStrafeDistance;
    m_maxCombatStrafeDistance = row.m_maxCombatStrafeDistance;
    m_combatStrafeAngle = row.m_angleCombatStrafe;
}

QAIProcedure* QAIShootAndStrafeNode::GetProcedure(int32 index) const
{
    if (index == 3) return const_cast<QAIMeleeProcedure*>(&m_meleeProcedure);
    return QAIShootWeaponNode::GetProcedure(index);
}

// UpdateAttackState returns false while a melee attack still runs, so a swing is finished before
// another node may take over. The const_cast is needed because the call updates the procedure's
// state.
bool QAIShootAndStrafeNode::CanBeInterrupted() const
{
    return const_cast<QAIMeleeProcedure&>(m_meleeProcedure).UpdateAttackState();
}

QAINodeResultStatus QAIShootAndStrafeNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate ShootAndStrafeNode", STAT_QAIBehEvaluateShootAndStrafeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    if (m_targetEntry >= QAIBBE_COUNT) return QAINRS_Failed;
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    if (!ensureMsgf(root != nullptr, "behavior !=NULL")) return QAINRS_Failed;
    const UQAIBehaviorComponent* component = root->m_aiBehaviorComponent;
    AActor* target = component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
    AQAIController* controller = GetController();
    UQAITargetListComponent* targetList = controller ? controller->GetTargetListComponent() : nullptr;
    // The blackboard may still name an actor that the target list has dropped; such a target is
    // refused. A non-null targetList also proves that controller is set, which the next line
    // relies on.
    if (!target || !targetList || !targetList->GetTargetByActorSearch(target)) return QAINRS_Failed;
    AQPawnAI* pawn = controller->GetPawnAI();
    if (!pawn || !pawn->CanAimWithActiveWeapon() || !pawn->GetActiveWeapon(QIST_MainHand)) return QAINRS_Failed;
    // Execute works from these two weak pointers and does not read the blackboard entry itself, so
    // they are set only once the checks have passed.
    m_pawn = pawn;
    m_target = target;
    if (UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent()) takeCover->StampCoverTime();
    return QAINRS_Succeeded;
}

// A start time of 0 lies far in the past for a world that has run a while, so the first strafe is
// due at once: at 100 seconds with a strafe time of 3, 100 - 0 exceeds 3. m_lastMeleeTime is left
// alone, so the melee interval carries on across executions.
void QAIShootAndStrafeNode::StartExecution(UQAIBehaviorComponent* component)
{
    m_executionUpdateType = QAIUT_FirstUpdate;
    m_isTargetTooClose = false;
    m_strafeStartTime = 0.0f;
    m_lastBackOffTime = 0.0f;
    m_strafeLocation = FVector::ZeroVector;
    RollStrafe();
}

// m_strafeTime is the pause before the next strafe, not its duration. With limits of 2 and 4 a
// roll of 0.25 gives 2.5 seconds. The distance serves only the direction lists; combat strafes
// roll their own.
void QAIShootAndStrafeNode::RollStrafe()
{
    m_strafeTime = m_minStrafeTime + RandUnit() * (m_maxStrafeTime - m_minStrafeTime);
    m_strafeDistance = m_minStrafeDistance + RandUnit() * (m_maxStrafeDistance - m_minStrafeDistance);
}

// Also runs when the target, the pawn or the controller is already gone, so each pawn is looked up
// and tested here instead of taken from the caller.
void QAIShootAndStrafeNode::EndStrafe()
{
    m_gotoProcedure.Stop(false);
    m_shootProcedure.Stop();
    if (AQPawnAI* reloading = m_reloadProcedure.GetPawn()) reloading->StopAIReload();
    m_reloadProcedure.m_isActive = false;
    const AQAIController* controller = GetController();
    if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr) QAIShootProcedure::StopDucking(pawn);
    m_meleeProcedure.Abort();
}

QAINodeResultStatus QAIShootAndStrafeNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute ShootAndStrafeNode", STAT_QAIBehExecuteShootAndStrafeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        EndStrafe();
        return QAINRS_Aborted;
    }
    AQAIController* controller = GetController();
    if (!m_target.IsValid() || !controller || !m_pawn.IsValid() || !GetTargetRecord())
    {
        EndStrafe();
        return QAINRS_Failed;
    }
    if (updateType == QAIUT_FirstUpdate) m_shootProcedure.m_shotDelay = -1.0f;

    const AQPawnAI* reloading = m_reloadProcedure.GetPawn();
    // A running reload ends the tick here, before strafing, aiming and melee. The target record is
    // checked above it, so losing the target still breaks the reload off.
    if (reloading && reloading->m_isAIReloading) return QAINRS_Pending;
    m_reloadProcedure.m_isActive = false;
    // False means that an attack is still playing; the pawn then neither moves by this node nor
    // shoots until it is over.
    if (!m_meleeProcedure.UpdateAttackState()) return QAINRS_Pending;

    if (!CheckTarget())
    {
        EndStrafe();
        return QAINRS_Failed;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();

    UQAIDodgeComponent* dodge = controller ? controller->GetDodgeComponent() : nullptr;
    // The dodge is asked first and a side-step skips the melee attempt. Either one uses up the
    // tick, so distance, strafe and aim stay as they were.
    if ((dodge && dodge->EvaluateDodge()) || TryMeleeAttack()) return QAINRS_Pending;

    UpdateDistance();
    AQPawnAI* pawn = m_pawn.Get();
    AActor* target = m_target.Get();
    // Pointers and record are fetched again after the dodge and melee calls, so nothing below
    // depends on what was valid before them.
    FQAITarget* record = GetTargetRecord();
    if (!pawn || !target || !record)
    {
        EndStrafe();
        return QAINRS_Failed;
    }
    AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    const bool isShooting = weapon && weapon->IsShooting();
    // While the in-cover trait runs the pawn stays put: no strafe is chosen or followed. Ducking
    // ends when its time is up or the target is out of sight, but not in the middle of a burst.
    if (QAIShootProcedure::IsInCoverTraitRunning(pawn))
    {
        if ((QAIShootProcedure::HasDuckTimeElapsed(pawn) || !record->m_isInSight) && !isShooting) QAIShootProcedure::StopDucking(pawn);
    }
    else
    {
        if (!UpdateStrafe())
        {
            EndStrafe();
            return QAINRS_Failed;
        }
        FollowStrafePath(deltaTime);
    }

    m_shootProcedure.UpdateAim(pawn, target, record);
    // Reload, duck and a new burst are decided only between bursts; a weapon that is still
    // shooting just keeps its aim updated.
    if (weapon && !weapon->IsShooting())
    {
        if (m_reloadProcedure.NeedsReload(m_targetDistanceSquared))
        {
            m_shootProcedure.Stop();
            StartReloadStandingStill(pawn);
        }
        else if (m_shootProcedure.TickShotDelay(pawn, deltaTime))
        {
            // Ducking takes the place of the burst that was due, and the shots are not fired
            // later. A pawn whose in-cover trait already runs gets false from ShouldDuck and
            // fires.
            if (ShouldDuck(record))
            {
                if (UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn)) trait->StartDuckingNoCover();
            }
            else
            {
                int32 shots = 0;
                if (m_shootProcedure.FireBurst(pawn, target, record, shots))
                    pawn->AddShotsFiredWithoutReload(shots);
                else
                    m_shootProcedure.Stop();
            }
        }
    }
    return QAINRS_Pending;
}

bool QAIShootAndStrafeNode::TryMeleeAttack()
{
    AActor* target = m_target.Get();
    const AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    if (!target || !world) return false;
    const float now = world->GetTimeSeconds();
    // a rifle without AI attacks never swings: the facing test is skipped for it
    if (now - m_lastMeleeTime < m_meleeInterval || !HasMeleeAttacks() || !m_meleeProcedure.IsFacingTarget(target, m_minFacingCos))
        return false;
    FName attackName;
    if (!m_meleeProcedure.GetAttackType(target, attackName, QAIAC_Generic)) return false;
    if (!m_meleeProcedure.StartAttack(target, attackName, false)) return false;
    m_lastMeleeTime = now;
    if (AQPawnAI* pawn = m_pawn.Get()) QAIShootProcedure::StopDucking(pawn);
    m_shootProcedure.Stop();
    m_gotoProcedure.Stop(false);
    return true;
}


bool QAIShootAndStrafeNode::HasMeleeAttacks() const
{
    // the weapon the melee procedure asks for its attack
    const AQPawnAI* pawn = m_meleeProcedure.m_controller.IsValid() ? m_meleeProcedure.m_controller->GetPawnAI() : nullptr;
    const AQWeapon* weapon = pawn ? pawn->GetActiveWeapon(0) : nullptr;
    return weapon && weapon->m_attackAISelectionComponent;
}

void QAIShootAndStrafeNode::UpdateDistance()
{
    const AActor* target = m_target.Get();
    AQPawnAI* pawn = m_pawn.Get();
    if (!target || !GetController() || !pawn) return;
    m_targetDistanceSquared = FVector::DistSquared(pawn->GetActorLocation(), target->GetActorLocation());
    const bool tooClose = m_targetDistanceSquared < m_tooCloseDistanceSquared;
    // Acts only on the tick in which the target crosses the limit. With a fallback distance of 300
    // the limit is 90000, so a target at 250 (62500) is too close. Ducking ends so that the pawn
    // can back off; a burst already being fired is allowed to finish.
    if (tooClose && !m_isTargetTooClose)
    {
        const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
        if (!weapon || !weapon->IsShooting()) m_shootProcedure.Stop();
        QAIShootProcedure::StopDucking(pawn);
    }
    m_isTargetTooClose = tooClose;
}

bool QAIShootAndStrafeNode::ShouldDuck(const FQAITarget* record) const
{
    // A pawn on its way to a strafe location does not duck. The chance is rolled only when the
    // trait is not running.
    if (!m_strafeLocation.IsZero()) return false;
    const AQPawnAI* pawn = m_pawn.Get();
    return !QAIShootProcedure::IsInCoverTraitRunning(pawn) && QAIShootProcedure::RollDuckChance(pawn) && record && record->m_isInSight;
}

// True also covers the ticks in which no new location is due. False makes Execute fail the node:
// either world, pawn or target is missing, or every combat strafe candidate lay in a threat zone.
bool QAIShootAndStrafeNode::UpdateStrafe()
{
    AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    AQPawnAI* pawn = m_pawn.Get();
    AActor* target = m_target.Get();
    if (!world || !pawn || !target) return false;
    const float now = world->GetTimeSeconds();
    if (m_isTargetTooClose)
    {
        // Backing off ignores the strafe pause and a strafe under way, but picks a new location at
        // most every half second, so the path is not replaced each tick.
        if (now - m_lastBackOffTime <= BackOffInterval) return true;
        m_lastBackOffTime = now;
    }
    else if (!m_strafeLocation.IsZero() || now - m_strafeStartTime <= m_strafeTime)
    {
        return true;
    }
    const FVector toTarget = (target->GetActorLocation() - pawn->GetActorLocation()).GetSafeNormal2D();
    UQAIPathFinderComponent* pathFinder = controller->GetPathFinderComponent();
    // A reachable target is circled at combat distance. When it is too close or no path leads to
    // it, the pawn moves relative to its own position instead.
    if (!m_isTargetTooClose && pathFinder && pathFinder->FindPathToActor(target, false))
    {
        if (FindCombatStrafeLocation(toTarget)) return true;
        // The failed search leaves its last rejected candidate in m_strafeLocation; without this
        // reset the pawn could later be sent into a threat zone.
        m_strafeLocation = FVector::ZeroVector;
        return false;
    }
    PickStrafeLocationFromDirections(toTarget);
    return true;
}

bool QAIShootAndStrafeNode::FindCombatStrafeLocation(const FVector& toTarget)
{
    const AQPawnAI* pawn = m_pawn.Get();
    const AActor* target = m_target.Get();
    if (!pawn || !target) return false;
    const UQAIThreatManager* threats = UQAIThreatManager::GetInstance(pawn);
    // the pawn's capsule box as it would stand at the candidate
    const FBox capsuleBox = pawn->GetCapsuleBoundingBox();
    const FVector pawnLocation = pawn->GetActorLocation();
    for (int32 attempt = 0; attempt < CombatStrafeTries; ++attempt)
    {
        // The angle is the whole width of the arc, centred on the line from the target to the
        // pawn: 60 spreads the candidates from -30 to +30 degrees. The distance is measured from
        // the target, so the pawn keeps to its own side of it.
        const float angle = m_combatStrafeAngle * (0.5f - RandUnit());
        const FVector direction = (-toTarget).RotateAngleAxis(angle, FVector::UpVector);
        const float distance = m_minCombatStrafeDistance + RandUnit() * (m_maxCombatStrafeDistance - m_minCombatStrafeDistance);
        m_strafeLocation = target->GetActorLocation() + direction * distance;
        // Moving the box by the pawn's own displacement tests the space the capsule would fill
        // there. Without a threat manager the first candidate is taken.
        if (!threats || !threats->IsCoveredByThreatZone(capsuleBox.ShiftBy(m_strafeLocation - pawnLocation))) return true;
    }
    return false;
}

// Finds where a ray enters the sphere around candidate, as a fraction t of the way; direction must
// be a unit vector. For a way of 300 along X, an actor 200 ahead and radius 100, h is 200 and k is
// 10000, so t = (200 - 100) / 300 = 0.33 and the way is blocked. With the actor only 50 ahead the
// start lies inside the sphere, t is negative and the way counts as open.
bool QAIShootAndStrafeNode::IsWayBlocked(const FVector& start, const FVector& direction, float length, const FVector& candidate, float radius)
{
    if (length <= 0.0f) return false;
    const FVector toCandidate = candidate - start;
    const float h = FVector::DotProduct(toCandidate, direction);
    const float k = radius * radius - (toCandidate.SizeSquared() - h * h);
    if (k < 0.0f) return false;
    const float t = (h - std::sqrt(k)) / length;
    return t >= 0.0f && t <= 1.0f;
}

void QAIShootAndStrafeNode::PickStrafeLocationFromDirections(const FVector& toTarget)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI CalcMoveDistAlongNavMesh", STAT_QAICalcMoveDistAlongNavMesh, STATGROUP_Behavior);
    AQPawnAI* pawn = m_pawn.Get();
    const AQAIController* controller = GetController();
    if (!pawn || !controller) return;
    // The lists are chosen by distance: retreat below the near limit, approach beyond the far one,
    // sidestep in between.
    const TArray<FVector>& directions = m_targetDistanceSquared < m_tooCloseDistanceSquared ? m_backOffDirections
                                        : m_targetDistanceSquared > m_farDistanceSquared  ? m_closeInDirections
                                                                                          : m_sideDirections;
    const FRotator rotation(0.0f, toTarget.Rotation().Yaw, 0.0f);
    TArray<AActor*> candidates;
    pawn->GetCollisionCandidates(candidates);
    const float ownRadius = ScaledCapsuleRadius(pawn);
    const UQAIPathFinderComponent* pathFinder = controller->GetPathFinderComponent();
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(pawn);
    const AQRecastNavMesh* navMesh = pathFinder && pathFinder->GetNavMesh() ? pathFinder->GetNavMesh() : aiWorld ? aiWorld->GetNavMesh(0) : nullptr;
    const FSharedNavQueryFilter filter = m_gotoProcedure.GetQueryFilter(false);
    const FVector origin = pawn->GetActorLocation();

    FVector best = FVector::ZeroVector;
    float bestScore = 0.0f;
    for (const FVector& local : directions)
    {
        FVector world = rotation.RotateVector(local);
        world = world.GetSafeNormal(1e-8f);
        FVector candidate = origin + world * m_strafeDistance;
        FVector hit;
        // A wall or mesh edge shortens the way to the hit point, which lowers the score but does
        // not rule the direction out.
        if (navMesh && navMesh->Raycast(origin, candidate, hit, filter, pawn)) candidate = hit;
        const FVector way = candidate - origin;
        const float length = way.Size();
        const FVector unit = length > 0.0f ? way / length : FVector::ZeroVector;
        float score = length;
        for (const AActor* other : candidates)
        {
            if (!other || other == pawn) continue;
            // Twice the summed radii keeps a wide berth: two capsules of 40 give 2 * (40 + 40) =
            // 160.
            const float radius = 2.0f * (ScaledCapsuleRadius(other) + ownRadius);
            if (IsWayBlocked(origin, unit, length, other->GetActorLocation(), radius))
            {
                score = 0.0f;
                break;
            }
        }
        // The longest open way wins. A blocked one scores 0 and can never beat the starting score
        // of 0.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    // With every direction blocked the previous m_strafeLocation stays, zero or not.
    if (bestScore > 0.0f && !best.IsZero()) m_strafeLocation = best;
}

void QAIShootAndStrafeNode::FollowStrafePath(float deltaTime)
{
    if (m_strafeLocation.IsZero()) return;
    bool reached = false;
    m_gotoProcedure.FollowPath(deltaTime, QAIMVM_InCombat, &m_strafeLocation, reached, nullptr, false, true, true);
    if (!reached) return;
    const AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    // Arrival clears the location and starts the pause from now, with a fresh time and distance
    // for the next strafe. Until the pause is over the pawn stands, unless the target comes too
    // close.
    m_strafeLocation = FVector::ZeroVector;
    m_strafeStartTime = world ? world->GetTimeSeconds() : 0.0f;
    RollStrafe();
}
