/*
 * Finds navigation paths for an AI controller's pawn and keeps the current one in m_path. FindPath
 * either searches at once or starts an asynchronous query whose answer OnPathQueryFinished takes
 * up, matched by m_queryID. The searches use a filter built from the mesh's default filter, area
 * costs by enemy type and the pawn's excluded path flags. Filters and paths are shared pointers,
 * reused only while nothing else holds them. BeginPathRequest asserts that no path or query is
 * left over, so the old ones have to be cleared before it. The dumb-movement checks read a path
 * already found.
 */
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "Core/Stats/FrameParts.h"

#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"
#include "AI/Pathfinding/QNavAreaDefinitions.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGameModule.h"

#include <cfloat>
#include <cstring>
#include <type_traits>
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(UQAIPathFinderComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_RecastNavMeshConfig, "/Script/RKGame", QRNMC_Humanoid, QRNMC_Large)
IMPLEMENT_ENUM(QE_NavMeshEnemyType, "/Script/RKGame", QNMAETV_Zombies, QNMAETV_SpecialZombies, QNMAETV_Humans, QNMAETV_Thug, QNMAETV_MAX)
DEFINE_LOG_CATEGORY(LogAIPathFinderComponent);

namespace
{
const FName PathFinderAnkleBone("Ankle_R");
constexpr float PathFlagGoalMargin = 125.0f;
constexpr float DumbVolumeInsideDistanceSquared = 0.0001f;

// The pawn's right ankle, when its mesh has one.
bool PathFinderAnkle(const AActor* actor, FVector& outLocation)
{
    // A null actor or one of another class fails the cast; on false outLocation is left as it was,
    // so the caller supplies its own fallback.
    const AQPawn* pawn = Cast<AQPawn>(actor);
    FTransform transform;
    if (!pawn || !pawn->GetBoneTransformByName(PathFinderAnkleBone, transform)) return false;
    outLocation = transform.GetLocation();
    return true;
}

const char* PathFinderResultName(ENavigationQueryResult::Type result)
{
    switch (result)
    {
    case ENavigationQueryResult::Invalid: return "Invalid";
    case ENavigationQueryResult::Error: return "Error";
    case ENavigationQueryResult::Fail: return "Fail";
    default: return "None";
    }
}

// The first volume of the AI world's list (in list order) that holds a point of the path; null for none.
const AQAIDumbMovementVolume* FirstDumbVolumeOnPath(const AQAIWorld& aiWorld, const FNavMeshPath& path)
{
    // List order decides, not the order along the path: if the path meets the second volume first
    // and the first one later, the first one is returned. Path points are tested, not the lines
    // between them.
    for (const AQAIDumbMovementVolume* volume : aiWorld.m_globalDumbMovementVolumeList)
    {
        if (!volume) continue;
        const FBox bounds = volume->GetWorldBounds();
        for (const FNavPathPoint& point : path.PathPoints)
        {
            if (bounds.ComputeSquaredDistanceToPoint(point.Location) <= DumbVolumeInsideDistanceSquared) return volume;
        }
    }
    return nullptr;
}
}

void UQAIPathFinderComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navMeshConfig", &UQAIPathFinderComponent::m_navMeshConfig, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_navMeshEnemyType", &UQAIPathFinderComponent::m_navMeshEnemyType, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_useAsyncPathFinding", &UQAIPathFinderComponent::m_useAsyncPathFinding, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_owningController", &UQAIPathFinderComponent::m_owningController, CPF_Transient);
}

AQRecastNavMesh* UQAIPathFinderComponent::GetNavMesh() const
{
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    return aiWorld ? aiWorld->GetNavMesh(m_navMeshConfig) : nullptr;
}

void UQAIPathFinderComponent::StopMovement(bool keepFocus)
{
    APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    // A pawn implies a controller, so ClearFocus below needs no test of its own. The path and a
    // running query are left alone; ClearPath drops those.
    if (!pawn) return;
    if (UPawnMovementComponent* movement = pawn->GetMovementComponent()) movement->StopMovementImmediately();
    if (!keepFocus) m_owningController->ClearFocus(EAIFocusPriority::Move);
}

void UQAIPathFinderComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwningController();
}

void UQAIPathFinderComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwningController();
}

void UQAIPathFinderComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwningController();
}

void UQAIPathFinderComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwningController();
}

void UQAIPathFinderComponent::CacheOwningController()
{
    check(GetOwner() != nullptr);
    m_owningController = Cast<AQAIController>(GetOwner());
}

// ---------------------------------------------------------------------------------------------
// filters

FSharedNavQueryFilter UQAIPathFinderComponent::GetDefaultOwnerQueryFilter(const AQPawnAI* pawn, bool ignorePathFlags) const
{
    if (!pawn) return nullptr;
    const AQRecastNavMesh* navMesh = GetNavMesh();
    if (!navMesh)
    {
        UE_LOG(LogAIPathFinderComponent, Error, "UQAIPathFinderComponent::GetDefaultOwnerQueryFilter: null navmesh!");
        return nullptr;
    }
    return MakeQueryFilter(*navMesh, *pawn, ignorePathFlags);
}

FSharedNavQueryFilter UQAIPathFinderComponent::MakeQueryFilter(const AQRecastNavMesh& navMesh, const AQPawnAI& pawn, bool ignorePathFlags) const
{
    RefreshCostedFilter(navMesh);
    // a copy per query: the mesh's default filter is every agent's starting point, never one agent's,
    // and no query sees another's flags
    FSharedNavQueryFilter filter = MakeShared<FNavigationQueryFilter>(m_costedFilter);
    filter->SetExcludeFlags(ignorePathFlags ? 0 : pawn.m_pathFlags);
    return filter;
}

// Rebuilds the costed filter when there is none yet, the enemy type has changed or the mesh's
// default filter differs in any byte; true means it was rebuilt.
bool UQAIPathFinderComponent::RefreshCostedFilter(const AQRecastNavMesh& navMesh) const
{
    static_assert(std::is_trivially_copyable_v<FNavigationQueryFilter>, "the filters are compared byte by byte");
    const FNavigationQueryFilter& source = *navMesh.GetDefaultQueryFilter();
    if (!m_hasCostedFilter || m_costedFilterEnemyType != m_navMeshEnemyType || std::memcmp(&source, &m_costedFilterSource, sizeof(source)) != 0)
    {
        // The source is kept beside the costed copy because SetAreaCosts changes the latter, and a
        // comparison against that would report the costs themselves as a change.
        m_costedFilterSource = source;
        m_costedFilter = source;
        SetAreaCosts(m_costedFilter);
        m_costedFilterEnemyType = m_navMeshEnemyType;
        m_hasCostedFilter = true;
        // FindPath compares this number with the one its own filter was filled from, and so learns
        // of a refresh made through any method.
        ++m_costedFilterGeneration;
        return true;
    }
    return false;
}

void UQAIPathFinderComponent::SetAreaCosts(FNavigationQueryFilter& filter) const
{
    float costs[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // areas 1 to 4: door, ledge, shelf, 4
    // The entry at index i prices area i + 1, so costs[1] is the ledge and costs[2] the shelf.
    // FLT_MAX prices an area out: humans and special zombies lose both, a thug only ledges,
    // zombies only shelves. An unknown type keeps 1 everywhere and is logged.
    switch (m_navMeshEnemyType)
    {
    case QNMAETV_Zombies: costs[2] = FLT_MAX; break;
    case QNMAETV_SpecialZombies:
    case QNMAETV_Humans:
        costs[1] = FLT_MAX;
        costs[2] = FLT_MAX;
        break;
    case QNMAETV_Thug: costs[1] = FLT_MAX; break;
    default:
        UE_LOG(LogQAIMovement, Warning, "UQAIPathFinderComponent::SetAreaCosts - No m_navMeshEnemyType is set on controller: %s",
               m_owningController ? *m_owningController->GetName() : "None");
        break;
    }
    for (uint8 i = 0; i < 4; ++i) filter.SetAreaCost(static_cast<uint8>(i + 1), costs[i]);
}

// ---------------------------------------------------------------------------------------------
// requests

void UQAIPathFinderComponent::BeginPathRequest()
{
    // A new request may not start over an old one: path and query have to be dropped first, as
    // ClearPath does.
    check(!HasValidQueryID());
    check(!HasPath());
    m_goalLocation = FVector::ZeroVector;
    m_startLocation = FVector::ZeroVector;
}

void UQAIPathFinderComponent::ClearPath()
{
    // a path nobody else holds is filled again by the next search instead of a new one
    if (m_path.IsValid() && m_path.IsUnique()) m_sparePath = m_path;
    m_path.Reset();
    // With the id back at 0, a late answer to the dropped query no longer matches in
    // OnPathQueryFinished and is ignored.
    m_queryID = 0;
}

FVector UQAIPathFinderComponent::AdjustGoalForPathFlags(const FVector& start, const FVector& goal, uint16 excludeFlags,
                                                        const FSharedNavQueryFilter& filter, const AQPawnAI* pawn, bool& outGoalMoved) const
{
    outGoalMoved = false;
    // no polygon can share a bit with nothing
    if (excludeFlags == 0) return goal;
    const AQRecastNavMesh* navMesh = GetNavMesh();
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!navMesh || !aiWorld || !aiWorld->m_pathFlagManager) return goal;
    // Both lookups run without exclusions, or a start or goal on a flagged polygon would snap to a
    // neighbour. The filter is the one the caller goes on to search with, so its flags are put
    // back right after.
    filter->SetExcludeFlags(0);
    const NavNodeRef startPoly = navMesh->FindNearestPoly(start, navMesh->GetDefaultQueryExtent(), filter, pawn);
    const NavNodeRef goalPoly = navMesh->FindNearestPoly(goal, navMesh->GetDefaultQueryExtent(), filter, pawn);
    filter->SetExcludeFlags(excludeFlags);
    uint16 polyFlags = 0;
    // The goal is moved only when start and goal share one polygon that carries an excluded bit.
    // With excludeFlags 6, a polygon flagged 4 goes on (4 & 6 = 4), while one flagged 1 returns
    // the goal unchanged.
    if (startPoly == INVALID_NAVNODEREF || startPoly != goalPoly || !navMesh->GetPolyFlags(startPoly, polyFlags) || (polyFlags & excludeFlags) == 0)
    {
        return goal;
    }
    FVector moved;
    if (!aiWorld->m_pathFlagManager->GetAlternativeGoal(navMesh, startPoly, start, goal, PathFlagGoalMargin, moved)) return goal;
    outGoalMoved = true;
    return moved;
}

bool UQAIPathFinderComponent::FindPath(const FVector& start, const FVector& goal, bool allowPartial)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    DECLARE_SCOPE_CYCLE_COUNTER("QAI PathFinder Tick Time", QSTAT_QAI_PathFinderTickTime, STATGROUP_QAI);
    m_goalLocation = goal;
    m_startLocation = start;
    AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    FVector end = goal;
    ENavigationQueryResult::Type result = ENavigationQueryResult::Invalid;
    if (pawn)
    {
        AQRecastNavMesh* navMesh = GetNavMesh();
        if (!navMesh)
        {
            UE_LOG(LogAIPathFinderComponent, Error, "UQAIPathFinderComponent::FindPath: null navmesh!");
            return false;
        }
        // the synchronous query's own filter, refilled while nothing else holds it
        FSharedNavQueryFilter filter;
        // Reuse is for synchronous searches alone, as an asynchronous query may still need its
        // filter after this call; IsUnique confirms that nobody else holds this one.
        if (!m_useAsyncPathFinding && m_syncQueryFilter.IsValid() && m_syncQueryFilter.IsUnique())
        {
            // nothing else holds it, so it still is what the last query left: refilled only on change
            RefreshCostedFilter(*navMesh);
            // Costs are copied only after a refresh, but the pawn's flags are set for each search,
            // since the generation does not cover them.
            if (m_syncQueryFilterGeneration != m_costedFilterGeneration) *m_syncQueryFilter = m_costedFilter;
            m_syncQueryFilterGeneration = m_costedFilterGeneration;
            m_syncQueryFilter->SetExcludeFlags(pawn->m_pathFlags);
            filter = m_syncQueryFilter;
        }
        else
        {
            filter = MakeQueryFilter(*navMesh, *pawn, false);
            if (!m_useAsyncPathFinding)
            {
                m_syncQueryFilter = filter;
                m_syncQueryFilterGeneration = m_costedFilterGeneration;
            }
        }
        bool goalMoved = false;
        // end may differ from goal from here on; m_goalLocation keeps the goal that was asked for.
        end = AdjustGoalForPathFlags(start, goal, filter->GetExcludeFlags(), filter, pawn, goalMoved);

        UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(this);
        if (m_useAsyncPathFinding)
        {
            FPathFindingQuery query(pawn, *navMesh, start, end, filter);
            query.bAllowPartialPaths = allowPartial;
            const UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
            if (movement) query.NavAgentProperties = movement->GetNavAgentPropertiesRef();
            // In this branch true means only that a query has been started: the path arrives later
            // through OnPathQueryFinished. Without a navigation system the id is 0 and the call
            // returns false.
            m_queryID = navigation ? navigation->FindPathAsync(query.NavAgentProperties, query,
                                                               FNavPathQueryDelegate::CreateUObject(this, &UQAIPathFinderComponent::OnPathQueryFinished))
                                   : 0;
            m_queryAllowsPartialPath = allowPartial;
            return m_queryID != 0;
        }

        // the search the navigation system's synchronous query runs, on this agent's mesh, into a
        // path nobody else holds when there is one
        if (navigation) navigation->ConditionalInitialBuild();
        FPathFindingResult found(ENavigationQueryResult::Error);
        const TSharedPtr<const FRecastNavMeshQueries> queries = navMesh->GetQueries();
        if (queries.IsValid() && queries->HasNavData())
        {
            // The search writes into the spare if nobody else holds it; otherwise a new path is
            // made, so one that someone still follows is not changed under them.
            found.Path = m_sparePath.IsValid() && m_sparePath.IsUnique() ? m_sparePath : FNavPathSharedPtr(MakeShared<FNavMeshPath>());
            found.Result = queries->FindPath(start, end, *found.Path, filter, allowPartial);
        }
        result = found.Result;
        // a goal moved in front of a hazard was reached as far as it may be: a partial path, found
        if (goalMoved && found.Path.IsValid()) found.Path->SetIsPartial(true);
        if (result == ENavigationQueryResult::Success)
        {
            // Old and spare path change places. The spare's hold is dropped once m_path has the
            // result, or the current path would count two holders and fail the IsUnique test in
            // ClearPath; the old path becomes the next spare if nobody shares it.
            FNavPathSharedPtr previous = std::move(m_path);
            m_path = found.Path;
            m_sparePath.Reset();
            if (previous.IsValid() && previous.IsUnique() && previous != m_path) m_sparePath = std::move(previous);
            if (pawn && pawn->m_lastPathSearchFailed)
            {
                // Written and marked for replication only when it flips, so repeated successes
                // mark nothing.
                pawn->m_lastPathSearchFailed = false;
                MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_lastPathSearchFailed, pawn);
            }
            return true;
        }
    }
    ReportPathfindingError(result, start, end);
    // A failed search raises the flag only while debug texts are wanted; with
    // m_shouldUpdateDebugTexts off, a failure sets it back to false.
    if (pawn && pawn->m_lastPathSearchFailed != pawn->m_shouldUpdateDebugTexts)
    {
        pawn->m_lastPathSearchFailed = pawn->m_shouldUpdateDebugTexts;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_lastPathSearchFailed, pawn);
    }
    if (const UWorld* world = GetWorld()) m_lastPathSearchFailTime = world->GetTimeSeconds();
    return false;
}

// Answers at once even when searches are asynchronous, and works on a filter of its own, so m_path
// and the reused synchronous filter stay untouched.
bool UQAIPathFinderComponent::TestPath(const FVector& start, const FVector& goal) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI PathFinder TestPath", QSTAT_QAI_PathFinderTestPath, STATGROUP_QAI);
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    const AQRecastNavMesh* navMesh = pawn ? GetNavMesh() : nullptr;
    if (!navMesh) return false;
    const TSharedPtr<const FRecastNavMeshQueries> queries = navMesh->GetQueries();
    if (!queries.IsValid() || !queries->HasNavData()) return false;
    const FSharedNavQueryFilter filter = MakeQueryFilter(*navMesh, *pawn, false);
    bool goalMoved = false;
    AdjustGoalForPathFlags(start, goal, filter->GetExcludeFlags(), filter, pawn, goalMoved);
    // A goal that would have to be moved counts as unreachable, even though a synchronous FindPath
    // can return a partial path for it.
    return !goalMoved && queries->TestPath(start, goal, filter);
}

void UQAIPathFinderComponent::MarkPathSearchFailed()
{
    if (const UWorld* world = GetWorld()) m_lastPathSearchFailTime = world->GetTimeSeconds();
}

bool UQAIPathFinderComponent::FindPathToActor(AActor* actor, bool allowPartial)
{
    if (!m_owningController) return false;
    // Stored first because AdjustPathEnds falls back on m_goalLocation; FindPath then overwrites
    // both stored locations with the ends it is given.
    m_owningController->GetFocusLocationFrom(actor, m_goalLocation);
    m_startLocation = FVector::ZeroVector;
    FVector start;
    FVector end;
    AdjustPathEnds(actor, start, end);
    return FindPath(start, end, allowPartial);
}

// Picks both ends: the right ankle where the mesh has one, else the focus location for the target
// and the actor location for the pawn. A null target ends at the stored goal and a missing pawn
// starts at zero, each with an error logged.
void UQAIPathFinderComponent::AdjustPathEnds(const AActor* actor, FVector& outStart, FVector& outEnd) const
{
    if (!actor)
    {
        UE_LOG(LogAIPathFinderComponent, Error, "TRIED TO PATHFIND TOWARDS NULL TARGET, IS THIS INTEDED?");
        outEnd = m_goalLocation;
    }
    else if (!PathFinderAnkle(actor, outEnd))
    {
        outEnd = m_goalLocation;  // FindPathToActor stored the focus location there
        if (m_owningController) m_owningController->GetFocusLocationFrom(actor, outEnd);
    }
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!pawn)
    {
        UE_LOG(LogAIPathFinderComponent, Error, "OWNER PAWN NULL WHEN ADJUSTING PATH");
        outStart = FVector::ZeroVector;
        return;
    }
    if (!PathFinderAnkle(pawn, outStart)) outStart = pawn->GetActorLocation();
}

void UQAIPathFinderComponent::OnPathQueryFinished(uint32 queryId, ENavigationQueryResult::Type result, FNavPathSharedPtr path)
{
    // Answers can come after ClearPath or after a newer query; only the one being waited for
    // counts.
    if (queryId != m_queryID) return;
    // A partial path that did not come back as Success is taken only if the request allowed it:
    // Fail with a partial path passes with allowPartial and is dropped without it.
    const bool accepted = result == ENavigationQueryResult::Success || (m_queryAllowsPartialPath && path.IsValid() && path->IsPartial());
    if (accepted)
    {
        ensure(m_path.Get() == nullptr);
        m_path = path;
    }
    // Cleared for a rejected answer too: a request that failed ends with no path and no running
    // query.
    m_queryID = 0;
}

void UQAIPathFinderComponent::ReportPathfindingError(ENavigationQueryResult::Type result, const FVector& start, const FVector& end) const
{
    AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!pawn || pawn->IsPendingKillPending() || !pawn->m_aiDebugComponent) return;
    const FString text = FString::Printf("Pathfinding Error: %s StartPos(%f, %f, %f) EndPos(%f, %f, %f)", PathFinderResultName(result), start.X, start.Y,
                                         start.Z, end.X, end.Y, end.Z);
    pawn->m_aiDebugComponent->AddAILogEntry(QEADLET_Pathfinding, text, pawn->GetName());
}

// ---------------------------------------------------------------------------------------------
// dumb-movement volumes

bool UQAIPathFinderComponent::IsPathFreeOfDumbMovementVolumes() const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI PathFinder Check for dumb movement volumes", QSTAT_QAI_PathFinderDumbVolumes, STATGROUP_QAI);
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld)
    {
        UE_LOG(LogAIPathFinderComponent, Error, "Invalid ai world when caluclating if we could do dumb movement on calculated path");
        return false;
    }
    // The path is dereferenced next, so the caller must already have a finished one; a running
    // asynchronous query is not enough.
    check(HasPath());
    return FirstDumbVolumeOnPath(*aiWorld, *m_path) == nullptr;
}

FQS_DumbMovementVolumeType UQAIPathFinderComponent::GetDumbMovementModeForPath() const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI PathFinder Check for dumb movement volumes", QSTAT_QAI_PathFinderDumbModes, STATGROUP_QAI);
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld)
    {
        UE_LOG(LogAIPathFinderComponent, Error, "Invalid ai world when caluclating if we could do dumb movement on calculated path");
        return FQSVT_SimpleDumbMovement;
    }
    check(HasPath());
    const AQAIDumbMovementVolume* volume = FirstDumbVolumeOnPath(*aiWorld, *m_path);
    // A path through no volume gets the simple mode, the same answer as without an AI world.
    return volume ? volume->m_movementType : FQSVT_SimpleDumbMovement;
}
