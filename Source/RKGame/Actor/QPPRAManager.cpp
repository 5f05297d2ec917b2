/*
 * Drives the spawning of placed pooled actors in two separate rhythms. Level changes go through
 * RefreshLevels, which releases the runners of levels that left, creates runners for new ones and
 * raises m_levelsChanged. TickComponent picks that flag up, has UpdatePoolSizes recompute the pool
 * sizes, waits until the pool is ready and then, if the pawn has moved far enough, lets each
 * runner test its placements and act on the result. A level change can come before there is a pawn
 * or a pool; the tick then returns early and leaves the flag set until both exist.
 */
#include "Actor/QPPRAManager.h"

#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQPPRAManager, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("UQPPRAManager_TickComponent", STAT_UQPPRAManager_TickComponent, STATGROUP_QActorPool);
// The same counter is declared in QPPRARelevancyTaskRunner.cpp, where it goes up and down.
// GetSpawnedActorCount looks it up by this text, so the spellings have to stay equal.
DECLARE_DWORD_ACCUMULATOR_STAT("Spawned PPRA Actors", UQPPRAManager_SpawnedPPRAActors, STATGROUP_QActorPool);

UQPPRAManager::UQPPRAManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    // Without this flag the engine does not call InitializeComponent, and neither the level event
    // nor the first runners would be set up.
    bWantsInitializeComponent = true;
}

void UQPPRAManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_despawnRadiusMultiplier", &UQPPRAManager::m_despawnRadiusMultiplier, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_knownLevels", &UQPPRAManager::m_knownLevels, CPF_Transient);
}

int64 UQPPRAManager::GetSpawnedActorCount()
{
    return FStatsRegistry::Get().GetIntValue("Spawned PPRA Actors");
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void UQPPRAManager::InitializeComponent()
{
    Super::InitializeComponent();
    checkf(Cast<AQPlayerController>(GetOwner()), "Cast<AQPlayerController>(GetOwner())");
    UWorld* world = GetWorld();
    if (world && world->IsNetMode(NM_DedicatedServer))
    {
        // nobody looks at the world here
        Deactivate();
        SetComponentTickEnabled(false);
    }
    else
    {
        if (world) m_levelsChangedHandle = world->OnLevelsChanged.AddUObject(this, &UQPPRAManager::RefreshLevels);
        // The event reports later changes only, so the levels that are already loaded are picked
        // up by a direct call.
        RefreshLevels();
        Activate();
    }
    SET_DWORD_STAT(UQPPRAManager_SpawnedPPRAActors, 0);
}

void UQPPRAManager::UninitializeComponent()
{
    if (UWorld* world = GetWorld()) world->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_levelsChangedHandle.Reset();
    Super::UninitializeComponent();
}

// Only the Default pooling mode waits for the pools to be generated and filled; in the other modes
// passes start at once.
bool UQPPRAManager::IsPoolReady(const UQActorPoolManager& poolManager)
{
    if (poolManager.GetPoolingMode() != EQPoolingMode::Default) return true;
    return !poolManager.DoPoolsNeedFilling() && poolManager.ArePoolsGenerated();
}

void UQPPRAManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_CYCLE_COUNTER(STAT_UQPPRAManager_TickComponent);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    checkf(GetWorld(), "GetWorld()");
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    UQActorPoolManager* poolManager = UQActorPoolManager::GetInstance(this);
    if (!pawn || !poolManager) return;

    // Sizes are handed over before readiness is asked, so that the answer concerns the pools with
    // their new sizes.
    if (m_levelsChanged) UpdatePoolSizes();
    if (!IsPoolReady(*poolManager)) return;

    const USceneComponent* root = pawn->GetRootComponent();
    const FVector viewerLocation = root ? root->GetComponentLocation() : FVector::ZeroVector;
    // the first pass always runs: the last location starts at the largest float
    if (FVector::DistSquared(viewerLocation, m_lastUpdateLocation) < MinMoveDistanceSq) return;
    // Stored only when a pass really runs, so short steps add up against the same point: 30 units
    // and then 30 more the same way give 900 and then 3600, and the second step passes the limit
    // of 2500. A tick that returned early because the pool was not ready leaves the old location,
    // and the pass is made up later.
    m_lastUpdateLocation = viewerLocation;
    for (FQPPRARelevancyTaskRunner& runner : m_taskRunners)
    {
        runner.UpdateRelevancy(viewerLocation);
        // Follows its own update directly: the lists hold changes whose flags are already flipped,
        // and the next UpdateRelevancy empties them.
        runner.ProcessTaskResults(poolManager);
    }
}

// ---------------------------------------------------------------------------------------------
// levels

void UQPPRAManager::RefreshLevels()
{
    if (UWorld* world = GetWorld())
    {
        const TArray<ULevel*>& worldLevels = world->GetLevels();
        TArray<ULevel*> vanished;
        for (ULevel* level : m_knownLevels)
        {
            if (!worldLevels.Contains(level)) vanished.Add(level);
        }
        if (!vanished.IsEmpty())
        {
            // The level's placements still hold actors taken from the pool: give them back, or they
            // would stay in use (and in view) for as long as the pool lives.
            UQActorPoolManager* poolManager = UQActorPoolManager::GetInstance(this);
            // Runs backwards because RemoveAtSwap moves the last runner into the gap; that one has
            // been looked at already, so none is skipped.
            for (int32 i = m_taskRunners.Num() - 1; i >= 0; --i)
            {
                if (!vanished.Contains(m_taskRunners[i].m_level)) continue;
                m_taskRunners[i].ReleaseAllActors(poolManager);
                m_taskRunners.RemoveAtSwap(i);
            }
            for (ULevel* level : vanished) m_knownLevels.RemoveSwap(level);
        }

        // Works on a copy, since the known levels are taken out of it until just the new ones
        // remain. The order of the levels may change, which nothing here depends on.
        TArray<ULevel*> added = worldLevels;
        for (ULevel* level : m_knownLevels) added.RemoveSwap(level);
        for (ULevel* level : added)
        {
            if (!level) continue;
            m_knownLevels.Add(level);
            AddLevel(level);
        }
    }
    // Only marks the work: the pool sizes are computed in the next tick that has a pawn and a
    // pool, so several level changes before it cost one computation.
    m_levelsChanged = true;
}

void UQPPRAManager::AddLevel(ULevel* level)
{
    if (!level || level->IsTemplate()) return;
    for (int32 i = 0; i < level->m_placedPooledRelevantActors.Num(); ++i)
    {
        // An empty record gets no runner, but i still counts it: the runner finds its record again
        // by this index into the level's array.
        if (level->m_placedPooledRelevantActors[i].m_actorList.IsEmpty()) continue;
        m_taskRunners.Emplace(level, i);
    }
}

// Gives an upper estimate of how many actors of a class can be wanted at once. Placements that are
// relevant together lie within the despawn radius of the viewer, hence at most twice that radius
// apart, so the neighbours of each placement are counted and the highest count per class is kept.
// Each placement is compared with those of the same class in all levels, which grows with the
// square of their number and is why this runs on level changes and not in every pass.
void UQPPRAManager::UpdatePoolSizes()
{
    UWorld* world = GetWorld();
    checkf(world, "GetWorld()");
    TMap<UClass*, int32> classCounts;
    const TArray<ULevel*>& levels = world->GetLevels();
    for (ULevel* outerLevel : levels)
    {
        if (!outerLevel) continue;
        for (const FQPlacedPooledRelevantActorType& record : outerLevel->m_placedPooledRelevantActors)
        {
            UClass* actorClass = record.m_actorClass.Get();
            // a record without a class has nothing to pool (its placements log when they come near)
            if (!actorClass) continue;
            // The factor is 4 because the radius is stored squared: a despawn radius of 3000 is
            // held as 9,000,000, and four times that is 36,000,000, the square of 6000.
            const float limitSq = 4.0f * record.m_despawnRadiusSq;
            for (const FQPlacedPooledRelevantActor& placement : record.m_actorList)
            {
                int32 count = 0;
                for (ULevel* otherLevel : levels)
                {
                    const FQPlacedPooledRelevantActorType* other = otherLevel ? otherLevel->FindPlacedPooledRelevantActorType(actorClass) : nullptr;
                    if (!other) continue;
                    for (const FQPlacedPooledRelevantActor& otherPlacement : other->m_actorList)
                    {
                        // A placement also counts itself, at distance 0. With a limit of 6000 and
                        // placements at 0, 5000 and 10000 on a line, the outer ones count 2 and
                        // the middle one 3, so the pool gets size 3.
                        if (FVector::DistSquared(placement.m_spawnLocation, otherPlacement.m_spawnLocation) <= limitSq) ++count;
                    }
                }
                int32& best = classCounts.FindOrAdd(actorClass);
                best = FMath::Max(best, count);
            }
        }
    }
    UQActorPoolManager* poolManager = UQActorPoolManager::GetInstance(this);
    checkf(poolManager, "poolManager");
    for (const auto& entry : classCounts) poolManager->SetDynamicPoolSize(entry.Key, entry.Value);
    // Cleared only at the end, after the sizes were handed to the pool.
    m_levelsChanged = false;
}
