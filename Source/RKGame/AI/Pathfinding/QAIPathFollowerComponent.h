// UQAIPathFollowerComponent: the path finder that also walks its path. It decides when a goal needs
// a new plan, walks the path point by point (skipping a point once the next one is in straight
// navigation-mesh sight), moves straight at the goal when the path is trivial or a dumb-movement
// volume allows it, decides when the goal is reached, and feeds the pawn's movement a velocity and
// the controller a focus point. The go-to procedure drives it once per update and keeps its stuck
// time; being stuck raises the behaviour event of m_stuckReaction. Game thread only.
#pragma once

#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QAIMovementMode.h"
#include "Core/Math/Vector2D.h"

class AQPawnAI;
class UBoxComponent;
class UQMovementComp_CharacterAI;

enum QE_FollowPathResult : uint8
{
    QAIFPR_FollowingPath = 0,
    QAIFPR_GoalReached = 1,
    QAIFPR_Stuck = 2,  // only the go-to procedure gives it
};
DECLARE_ENUM(QE_FollowPathResult)

class UQAIPathFollowerComponent : public UQAIPathFinderComponent
{
    DECLARE_CLASS(UQAIPathFollowerComponent, UQAIPathFinderComponent)

public:
    // What being stuck triggers.
    enum EQStuck : uint8
    {
        NoReaction = 0,
        ResetEvent = 1,
        StuckEvent = 2,
    };

    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- goals -------------------------------------------------------------------------------------
    // Stores the goal and plans from the pawn when the goal or the pawn moved away from where the held
    // path was planned (ShouldRepath); a synchronous plan is taken over at once.
    void ChangeGoalLocation(const FVector& goal, bool forcePathfinding, bool allowPartial);
    void ChangeGoalActor(AActor* actor, bool forcePathfinding, bool allowPartial);
    void Repath();
    // Takes over the finder's path and goal and judges the path against the dumb-movement volumes.
    void OnPathFound(UQAIPathFinderComponent* pathFinder, bool updateDebugData);
    bool ShouldRepath() const;

    // ---- following ---------------------------------------------------------------------------------
    // One step: goal reached (movement stopped) or moving along. goalTolerance (x horizontal, y
    // vertical; 0 or less: m_goalReached). movementMode QAIMVM_NoneSet keeps the pawn's stance.
    QE_FollowPathResult FollowPath(float deltaTime, const FVector2D& goalTolerance, QE_AIMovementMode movementMode, bool keepFocus, bool moveDirectly);
    bool HasReachedGoal(const AQPawnAI* pawn, const FVector2D& goalTolerance) const;
    FVector GetNextMoveTarget(const AQPawnAI* pawn);
    // Where GetNextMoveTarget would head now, changing nothing (points already reached are passed
    // over; the timed look-ahead past a point in sight is not).
    FVector PeekNextMoveTarget(const AQPawnAI* pawn) const;
    bool ShouldMoveDirectly() const;
    float GetPathComplexity() const;
    bool IsPathTooSimple(const FNavMeshPath& path) const;
    bool IsExceedingMaxPathComplexity() const { return GetPathComplexity() > m_maxPathComplexity; }
    FVector AdvanceAlongPath(const FVector& pawnLocation, const FVector2D& reach);
    bool HasReachedPathPoint(const FVector& pawnLocation, const FVector2D& reach);
    FVector GetPathGoal() const;
    bool IsWithinSlowDownDistance(const FVector2D& goalTolerance) const;
    // A zero direction requests no velocity (the pawn's movement brakes on its own).
    void ApplyMoveInput(const FVector& direction, const FVector& focusPoint, bool keepFocus);
    bool IsMovingDirectly() const { return m_isMovingDirectly; }
    int32 GetCurrentPathPointIndex() const { return m_currentPathPointIndex; }
    const FVector& GetGoal() const { return m_goal; }

    // ---- stuck -------------------------------------------------------------------------------------
    bool GetIsAnyStuckReaction() const { return m_stuckReaction != NoReaction; }
    float GetStuckTime() const { return m_stuckTime; }
    void SetStuckTime(float stuckTime) { m_stuckTime = stuckTime; }
    void NotifyStuck();
    FString GetStuckReactionName() const;
    EQStuck GetStuckReaction() const { return m_stuckReaction; }
    void SetStuckReaction(EQStuck reaction) { m_stuckReaction = reaction; }

    // ---- the path for other components -------------------------------------------------------------
    FVector GetPathEnd() const;
    bool GetIsPathPartial() const;
    bool GetCurrentPathPoint(FNavPathPoint& outPoint) const;
    // Keeps the first count points; a count outside [0, points) is logged and changes nothing.
    void ReducePathPoints(int32 count);
    // The path point nearest the actor from which the pawn would see it; -1 when none.
    int32 CalcClosestPathPointIndex(const AActor* actor) const;
    // From the pawn to its next move target (PeekNextMoveTarget), at most MaxAcceleration x seconds long.
    FVector GetClampedMoveDelta(float seconds) const;
    bool IsNearNavLinkOnPath(float maxDistance) const;
    bool PathBoxIntersectTest(const UBoxComponent* box) const;
    // The owner's pawn is within tolerance of a segment of the path it follows; false without a path.
    bool IsOnPath(float tolerance) const;

    // ---- reflected ---------------------------------------------------------------------------------
    FVector2D m_pathNodeReached = FVector2D(10.0f, 200.0f);
    FVector2D m_goalReached = FVector2D(10.0f, 200.0f);
    FVector2D m_repathDistance = FVector2D(100.0f, 200.0f);
    float m_stuckMinVelocity = 20.0f;
    float m_stuckTimeOut = 2.0f;
    float m_maxTooSimplePath = 1.2f;
    float m_stuckTimeOutRoaming = 2.0f;
    bool m_isDumbMovementAllowed = true;
    float m_maxPathComplexity = -1.0f;
    float m_minDirectPathDist = 100.0f;
    bool m_forcePathfinding = false;
    float m_stuckTime = 0.0f;
    float m_checkVisiblityZHeightRange = 200.0f;
    UQMovementComp_CharacterAI* m_characterMovement = nullptr;
    float m_checkVisibilityToTargetRange = 200.0f;
    FQS_DumbMovementVolumeType m_dumbMovementMode = FQSVT_SimpleDumbMovement;

protected:
    void OnPathQueryFinished(uint32 queryId, ENavigationQueryResult::Type result, FNavPathSharedPtr path) override;
    // The one way a path becomes the followed one, found at once or arriving later: resets the point
    // index and the pending query and judges the path against the dumb-movement volumes.
    void TakeOverPath(FNavPathSharedPtr path, const FVector& goal, const FVector& start);
    bool IsPathPointReachedAt(int32 index, const FVector& pawnLocation, const FVector2D& reach) const;

    EQStuck m_stuckReaction = NoReaction;

    FVector m_goal = FVector::ZeroVector;
    bool m_allowPartialPath = false;
    bool m_isMovingDirectly = false;
    int32 m_currentPathPointIndex = 0;
    FVector m_pathGoalLocation = FVector::ZeroVector;
    FVector m_pathStartLocation = FVector::ZeroVector;
    float m_lastSkipAheadCheckTime = 0.0f;
    float m_skipAheadCheckInterval = 0.5f;
};
