// UQAIPathFinderComponent: the AI controller's door to the navigation. It picks which of the AI
// world's meshes the agent walks on, builds the agent's own query filter (area costs by enemy kind,
// the pawn's forbidden path flags excluded), asks for a path synchronously or through the navigation
// system's async queue, keeps the path, and moves a goal that lies behind a flagged hazard on the
// start's own polygon in front of that hazard. The path follower derives from it.
//
// Every query gets a filter of its own: the mesh's default filter is never changed, so one pawn's
// flags and costs never reach another pawn's query.
#pragma once

#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "Engine/ActorComponent.h"
#include "Navigation/NavMeshPath.h"
#include "Navigation/NavigationQueryFilter.h"

class AActor;
class AQAIController;
class AQPawnAI;
class AQRecastNavMesh;

DECLARE_LOG_CATEGORY_EXTERN(LogAIPathFinderComponent, Log, All);

// Which of the AI world's meshes an agent uses (the AI world's agent index).
enum QE_RecastNavMeshConfig : uint8
{
    QRNMC_Humanoid = 0,
    QRNMC_Large = 1,
};
DECLARE_ENUM(QE_RecastNavMeshConfig)

// The area-cost profile of an agent.
enum QE_NavMeshEnemyType : uint8
{
    QNMAETV_Zombies = 0,
    QNMAETV_SpecialZombies = 1,
    QNMAETV_Humans = 2,
    QNMAETV_Thug = 3,
    QNMAETV_MAX = 4,
};
DECLARE_ENUM(QE_NavMeshEnemyType)

class UQAIPathFinderComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIPathFinderComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- requests ----------------------------------------------------------------------------------
    // A path from start to goal. True when a path is now held (synchronous) or a query was queued
    // (asynchronous). A goal moved in front of a hazard is reported as a partial path that succeeded.
    bool FindPath(const FVector& start, const FVector& goal, bool allowPartial);
    // Towards the actor's focus location (its right ankle for a pawn); false without a controller.
    bool FindPathToActor(AActor* actor, bool allowPartial);
    // The path's two ends towards actor: the pawns' right ankles where they have them.
    void AdjustPathEnds(const AActor* actor, FVector& outStart, FVector& outEnd) const;
    // Whether this agent could walk from start to goal now (a full path, its own filter and path
    // flags; a goal that a hazard would move is not reached). A question only: the held path, a
    // pending query and the path ends stay as they are, so a walk in progress is not disturbed.
    bool TestPath(const FVector& start, const FVector& goal) const;
    // Before a new movement: nothing may be held or pending; forgets the last ends.
    void BeginPathRequest();
    void ClearPath();
    bool HasValidQueryID() const { return m_queryID != 0; }
    bool HasPath() const { return m_path.IsValid(); }
    const FNavPathSharedPtr& GetPath() const { return m_path; }
    const FVector& GetGoalLocation() const { return m_goalLocation; }
    const FVector& GetStartLocation() const { return m_startLocation; }
    float GetLastPathSearchFailTime() const { return m_lastPathSearchFailTime; }
    // Stamps the world time as the last failed search (a caller's own navigation query found nothing).
    void MarkPathSearchFailed();

    // ---- filters and meshes ------------------------------------------------------------------------
    // A new filter for one query of this pawn: the mesh's default costs with this agent's area costs,
    // excluding the pawn's path flags (nothing when ignorePathFlags). Null without pawn or mesh.
    FSharedNavQueryFilter GetDefaultOwnerQueryFilter(const AQPawnAI* pawn, bool ignorePathFlags) const;
    void SetAreaCosts(FNavigationQueryFilter& filter) const;
    // The AI world's mesh for m_navMeshConfig; null without an AI world or such a mesh.
    AQRecastNavMesh* GetNavMesh() const;
    AQAIController* GetOwningController() const { return m_owningController; }

    // Stops the pawn's movement at once; unless keepFocus, the controller also forgets its movement
    // focus. Nothing without controller or pawn.
    void StopMovement(bool keepFocus);

    // ---- the held path against the AI world's dumb-movement volumes (a path is required) ----------
    bool IsPathFreeOfDumbMovementVolumes() const;
    FQS_DumbMovementVolumeType GetDumbMovementModeForPath() const;

    // ---- reflected ---------------------------------------------------------------------------------
    QE_RecastNavMeshConfig m_navMeshConfig = QRNMC_Humanoid;
    QE_NavMeshEnemyType m_navMeshEnemyType = QNMAETV_Zombies;
    bool m_useAsyncPathFinding = false;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // The owner as an AI controller (null for any other owner).
    virtual void CacheOwningController();
    virtual void ClearOwningController() { m_owningController = nullptr; }
    // The async query's answer (game thread); answers for another id are ignored.
    virtual void OnPathQueryFinished(uint32 queryId, ENavigationQueryResult::Type result, FNavPathSharedPtr path);

    // When start and goal lie on one polygon that carries an excluded flag, the goal moves in front
    // of the hazards the straight line meets there (outGoalMoved).
    FVector AdjustGoalForPathFlags(const FVector& start, const FVector& goal, uint16 excludeFlags, const FSharedNavQueryFilter& filter,
                                   const AQPawnAI* pawn, bool& outGoalMoved) const;
    void ReportPathfindingError(ENavigationQueryResult::Type result, const FVector& start, const FVector& end) const;

    // The filter of one query on navMesh (GetDefaultOwnerQueryFilter without looking the mesh up).
    FSharedNavQueryFilter MakeQueryFilter(const AQRecastNavMesh& navMesh, const AQPawnAI& pawn, bool ignorePathFlags) const;
    // True when the costed filter had to be remade.
    bool RefreshCostedFilter(const AQRecastNavMesh& navMesh) const;

    AQAIController* m_owningController = nullptr;  // transient

    // This agent's costs over the mesh's default filter, remade when either changes: every query
    // starts from a copy of it instead of pricing the areas again.
    mutable FNavigationQueryFilter m_costedFilter;
    mutable FNavigationQueryFilter m_costedFilterSource;
    mutable QE_NavMeshEnemyType m_costedFilterEnemyType = QNMAETV_MAX;
    mutable bool m_hasCostedFilter = false;
    mutable uint32 m_costedFilterGeneration = 0;  // one more per remake
    // Recycled only while nothing else holds them: the synchronous query's filter and a path to fill.
    FSharedNavQueryFilter m_syncQueryFilter;
    uint32 m_syncQueryFilterGeneration = 0;  // the costed filter it was filled from
    FNavPathSharedPtr m_sparePath;

    float m_lastPathSearchFailTime = 0.0f;
    uint32 m_queryID = 0;
    bool m_queryAllowsPartialPath = false;
    FNavPathSharedPtr m_path;
    FVector m_goalLocation = FVector::ZeroVector;
    FVector m_startLocation = FVector::ZeroVector;
};
