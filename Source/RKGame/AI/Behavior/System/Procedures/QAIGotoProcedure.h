// QAIGotoProcedure: how a movement node walks its agent to a goal. It asks the controller's path
// finder for a path, hands it to the path follower, drives the follower once per update and decides
// when the agent is stuck. The owning node calls it in this order: FindPath (or FindPathToActor),
// PollPathQuery until it answers, StartFollowing, then FollowPath every update, Stop when it ends.
//
// FollowPath answers: still moving (true, outReached false), arrived (true, outReached true), or
// stuck or without follower (false).
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "AI/Pawns/QAIMovementMode.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Navigation/NavigationQueryFilter.h"

class AActor;
class AQAIController;
class AQPawnAI;
class UQAIPathFinderComponent;
class UQAIPathFollowerComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQAIGoto, Log, All);

class QAIGotoProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Goto"; }
    // The controller that owns the tree (bound when the tree is initialised).
    void Bind(AQAIController* controller) { m_controller = controller; }

    // Clears the finder's path and query and resets the stuck count; false (reported) without
    // controller, pawn or path finder, or with a query still pending.
    bool PrepareRequest();
    // A path from the pawn to goal: whether a path is held or a query was queued.
    bool FindPath(const FVector& goal);
    // Towards the actor (a null actor is reported and still asked for); false without path finder.
    bool FindPathToActor(AActor* actor);
    // False while an async query is pending; then true with outFound = a path is held.
    bool PollPathQuery(bool& outFound);
    // The follower takes the finder's path over; with playTurnAnimation the pawn looks at its first
    // move target at once.
    bool StartFollowing(bool playTurnAnimation);
    // One update of following; see the head of the file. updatedGoal [opt] and goalActor [opt] move
    // the goal first (re-planning when it moved beyond the follower's repath distance).
    bool FollowPath(float deltaTime, QE_AIMovementMode movementMode, const FVector* updatedGoal, bool& outReached, AActor* goalActor,
                    bool forcePathfinding, bool keepFocus, bool ignoreAvoidance);
    // The stuck test (FollowPath runs it only while the follower has a stuck reaction).
    bool IsStuck(float deltaTime, float stuckTimeOut, float stuckTimeOutRoaming, bool goalReachedThisUpdate, float stuckTime);
    void ResetStuck();
    bool IsMovingTooSlowly() const;
    void Stop(bool keepMovementRequest);
    // An aborted evaluation: the finder drops its path and query, the procedure is no longer active;
    // the follower keeps what it follows.
    void CancelQuery();
    // The pawn's own filter (null without pawn or path finder).
    FSharedNavQueryFilter GetQueryFilter(bool noExclude) const;
    // Steers the pawn without a path: its acceleration along direction (made safe), focus along it.
    void MoveDirectly(const FVector& direction, float deltaTime);

    float m_acceptanceRadius = 0.0f;  // 0 or less: the follower's default
    float m_acceptanceHeight = 0.0f;
    bool m_allowPartialPath = false;
    TWeakObjectPtr<AQAIController> m_controller;
    int32 m_unstuckAttempts = 0;
    int32 m_maxUnstuckAttempts = 6;

private:
    UQAIPathFinderComponent* GetPathFinder() const;
    UQAIPathFollowerComponent* GetPathFollower() const;
    AQPawnAI* GetPawn() const;
};
