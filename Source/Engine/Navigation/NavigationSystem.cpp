/*
 * Keeps a navigation mesh slot for each configured agent of a world, builds the meshes from
 * visible level geometry plus what actors and components export, and routes queries to the mesh
 * that suits the asking agent. NavDataSet runs parallel to SupportedAgents: an index into one is
 * the agent index in the other, and slot 0 supplies the main mesh. Changes to levels or meshes
 * just set m_bDirty, and the next Tick turns them into one Build; a path query builds at once if
 * nothing was built before. The agent list must be loaded before the meshes are spawned, as
 * CreateNavigationSystem does.
 */
#include "Navigation/NavigationSystem.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Hash/Crc.h"
#include "Core/Misc/Paths.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavGeometryExport.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/RecastNavMesh.h"
#include "Physics/CollisionQueryParams.h"

IMPLEMENT_CLASS(UNavigationSystem, "/Script/Engine", CLASS_Config)

namespace
{
const char* NavigationSystemSection = "/Script/Engine.NavigationSystem";

// How well an agent configuration suits the agent: exact first, then the smallest that the agent
// fits into (radius first), then (none fits) the largest.
int32 PickAgentIndex(const TArray<FNavDataConfig>& agents, const FNavAgentProperties& agent)
{
    if (agents.Num() == 0) return INDEX_NONE;
    // An invalid agent gives no size to compare, so it gets the first configuration.
    if (!agent.IsValid()) return 0;
    for (int32 i = 0; i < agents.Num(); ++i)
    {
        if (agents[i].IsEquivalent(agent)) return i;
    }
    // A negative height becomes 0 and so asks for no particular headroom; the choice then rests on
    // the radius.
    const float height = FMath::Max(agent.AgentHeight, 0.f);
    int32 best = INDEX_NONE;
    for (int32 i = 0; i < agents.Num(); ++i)
    {
        const FNavDataConfig& config = agents[i];
        // Both sizes must cover the agent. With configurations of radius/height 35/144, 50/200 and
        // 100/100, an agent of 40/150 rules out the first by radius and the third by height, and
        // gets 50/200.
        if (config.AgentRadius < agent.AgentRadius || config.AgentHeight < height) continue;
        if (best == INDEX_NONE || config.AgentRadius < agents[best].AgentRadius ||
            (config.AgentRadius == agents[best].AgentRadius && config.AgentHeight < agents[best].AgentHeight))
        {
            best = i;
        }
    }
    if (best != INDEX_NONE) return best;
    // Nothing holds the agent, so the widest configuration wins and height only breaks ties. An
    // agent of 120/180 against 35/144, 50/200 and 100/100 gets 100/100, although 50/200 is taller.
    best = 0;
    for (int32 i = 1; i < agents.Num(); ++i)
    {
        if (agents[i].AgentRadius > agents[best].AgentRadius ||
            (agents[i].AgentRadius == agents[best].AgentRadius && agents[i].AgentHeight > agents[best].AgentHeight))
        {
            best = i;
        }
    }
    return best;
}

// A link asking for it gets its left end dropped onto the world geometry below (within its
// projection height); without geometry there it stays where it was laid.
void ProjectLinkLeftEnd(const UObject* object, FNavigationLink& link)
{
    // The negated comparison also turns away a NaN height, which "<= 0" would let through.
    if (!(link.LeftProjectHeight > 0.f)) return;
    const UWorld* world = object ? object->GetWorld() : nullptr;
    if (!world) return;
    FHitResult hit;
    const FCollisionQueryParams params(FName("NavLinkProjection"));
    // The trace runs straight down from the laid end: a left end at Z 300 with a projection height
    // of 200 is searched down to Z 100. Only the left end moves; the right one stays as laid.
    if (world->LineTraceSingleByChannel(hit, link.Left, link.Left - FVector(0.f, 0.f, link.LeftProjectHeight), ECC_WorldStatic, params))
        link.Left = hit.ImpactPoint;
}

// Appends one object's modifiers and links to input. It runs again for each mesh, because the area
// ids written here are navData's own numbering and would be wrong in another mesh's input.
void GatherFrom(const UObject* object, ANavigationData& navData, FNavMeshBuildInput& input)
{
    const INavRelevantInterface* relevant = Cast<INavRelevantInterface>(object);
    if (!relevant || !relevant->IsNavigationRelevant()) return;
    FNavigationRelevantData data;
    relevant->GetNavigationData(data);
    for (const FNavigationRelevantData::FAreaModifierEntry& entry : data.AreaModifiers)
    {
        const int32 areaId = navData.RegisterAreaClass(entry.AreaClass);
        // INDEX_NONE has to be caught before the cast to uint8 below, which would turn it into
        // 255. A modifier mapped to the null area is kept, unlike a link.
        if (areaId == INDEX_NONE || !entry.Shape.IsValid())
        {
            UE_LOG(LogNavigation, Warning, "Navigation: %s exports an area modifier without a valid shape or area class; left out",
                   *object->GetName());
            continue;
        }
        FAreaNavModifier modifier = entry.Shape;
        modifier.AreaId = static_cast<uint8>(areaId);
        input.AreaModifiers.Add(std::move(modifier));
    }
    for (const FNavigationRelevantData::FLinkEntry& entry : data.Links)
    {
        FNavigationLink link = entry.Link;
        // Without a class the link keeps the AreaId it was exported with.
        if (entry.AreaClass)
        {
            const int32 areaId = navData.RegisterAreaClass(entry.AreaClass);
            if (areaId == INDEX_NONE || areaId == NavAreaIds::Null) continue;  // a link through no ground is no link
            link.AreaId = static_cast<uint8>(areaId);
        }
        // Done after the area check, so a dropped link costs no trace.
        ProjectLinkLeftEnd(object, link);
        input.Links.Add(link);
    }
}
}

UNavigationSystem::UNavigationSystem(const FObjectInitializer& init) : Super(init) {}

UNavigationSystem::~UNavigationSystem()
{
    // BeginDestroy may have cleaned up already; a second pass finds only reset handles, null
    // pointers and empty arrays.
    CleanUp();
}

void UNavigationSystem::DeclareReflection(FClassBuilder& c)
{
    c.Property("SupportedAgents", &UNavigationSystem::SupportedAgents, CPF_Config);
    c.Property("bAllowClientSideNavigation", &UNavigationSystem::bAllowClientSideNavigation, CPF_Config);
    c.Property("bUseNavCache", &UNavigationSystem::bUseNavCache, CPF_Config);
}

// ---------------------------------------------------------------------------------------------
// the world's system

bool UNavigationSystem::ShouldCreateNavigationSystem(const UWorld* world)
{
    if (!world || (world->WorldType != EWorldType::Game && world->WorldType != EWorldType::PIE)) return false;
    if (world->GetNetMode() != NM_Client) return true;
    bool allowClient = false;
    // Read straight from the config because no system object exists yet whose loaded property
    // could be asked. Without a config or the key, a client gets no navigation system.
    if (GConfig) GConfig->GetBool(NavigationSystemSection, "bAllowClientSideNavigation", allowClient, GEngineIni);
    return allowClient;
}

void UNavigationSystem::InitializeForWorld(UWorld* world)
{
    // The world type and net mode are checked here and not in CreateNavigationSystem, so a direct
    // call to that one makes a system for any world.
    if (world && !world->NavigationSystem && ShouldCreateNavigationSystem(world)) CreateNavigationSystem(world);
}

UNavigationSystem* UNavigationSystem::CreateNavigationSystem(UWorld* world)
{
    if (!world) return nullptr;
    // A repeated call returns the existing system, so its meshes and pending queries survive.
    if (world->NavigationSystem) return world->NavigationSystem;
    UNavigationSystem* navSys = NewObject<UNavigationSystem>(world, UNavigationSystem::StaticClass(), FName("NavigationSystem"));
    navSys->LoadConfig();
    // An empty agent list would leave the system without a single mesh slot, so one default
    // configuration stands in.
    if (navSys->SupportedAgents.Num() == 0) navSys->SupportedAgents.Add(FNavDataConfig());
    // Set before the meshes spawn, so code that runs during a spawn can already find the system
    // through its world.
    world->NavigationSystem = navSys;
    navSys->SetWorld(world);
    navSys->SpawnNavigationData();
    return navSys;
}

UNavigationSystem* UNavigationSystem::GetNavigationSystem(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    return world ? world->NavigationSystem : nullptr;
}

UNavigationSystem* UNavigationSystem::GetCurrent(UWorld* world)
{
    return world ? world->NavigationSystem : nullptr;
}

void UNavigationSystem::SetWorld(UWorld* world)
{
    // Expects a fresh or cleaned-up system: the handles below are overwritten, and a binding whose
    // handle is lost can no longer be removed by CleanUp.
    m_world = world;
    m_asyncQueries = std::make_unique<FAsyncPathFindingQueries>();
    // These delegates are shared by all worlds, which is why OnLevelChanged compares the world it
    // is given.
    m_levelAddedHandle = FWorldDelegates::LevelAddedToWorld.AddUObject(this, &UNavigationSystem::OnLevelChanged);
    m_levelRemovedHandle = FWorldDelegates::LevelRemovedFromWorld.AddUObject(this, &UNavigationSystem::OnLevelChanged);
}

// Unhooks from the shared level delegates and lets go of the meshes without destroying the actors.
// Every step tolerates being repeated, as both BeginDestroy and the destructor come here.
void UNavigationSystem::CleanUp()
{
    if (m_levelAddedHandle.IsValid()) FWorldDelegates::LevelAddedToWorld.Remove(m_levelAddedHandle);
    if (m_levelRemovedHandle.IsValid()) FWorldDelegates::LevelRemovedFromWorld.Remove(m_levelRemovedHandle);
    m_levelAddedHandle.Reset();
    m_levelRemovedHandle.Reset();
    // From here on FindPathAsync returns 0 and an abort does nothing.
    m_asyncQueries.reset();
    NavDataSet.Reset();
    m_loadedFromCache.Reset();
    MainNavData = nullptr;
    m_world = nullptr;
}

void UNavigationSystem::BeginDestroy()
{
    CleanUp();
    Super::BeginDestroy();
}

void UNavigationSystem::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // NavDataSet and MainNavData are not declared in DeclareReflection, so they are reported to
    // the collector by hand.
    for (ANavigationData*& navData : NavDataSet) collector.AddReferencedObject(navData, this);
    collector.AddReferencedObject(MainNavData, this);
}

void UNavigationSystem::Tick(float)
{
    // Several level changes between two ticks cost one build, since Build clears the flag for all
    // of them. Spawning the meshes also sets it, so a new system builds on its first tick unless a
    // query came first.
    if (m_world && m_bDirty && !m_bBuilding) Build();
}

void UNavigationSystem::OnLevelChanged(ULevel* level, UWorld* world)
{
    if (world && world == m_world && level && !level->IsPersistentLevel()) m_bDirty = true;
}

// ---------------------------------------------------------------------------------------------
// navigation data

void UNavigationSystem::SpawnNavigationData()
{
    if (!m_world) return;
    NavDataSet.SetNum(SupportedAgents.Num());
    for (int32 i = 0; i < SupportedAgents.Num(); ++i)
    {
        // Only empty slots are filled, so a further call keeps the existing meshes and retries
        // failed spawns. A failure leaves null in its slot, which keeps the other indices in step
        // with SupportedAgents.
        if (!NavDataSet[i]) NavDataSet[i] = SpawnNavDataFor(i);
    }
    MainNavData = NavDataSet.Num() > 0 ? NavDataSet[0] : nullptr;
    m_bDirty = true;
}

ARecastNavMesh* UNavigationSystem::SpawnNavDataFor(int32 agentIndex)
{
    const FNavDataConfig& config = SupportedAgents[agentIndex];
    UClass* cls = ARecastNavMesh::StaticClass();
    if (!config.NavigationDataClassName.IsEmpty())
    {
        // A name that cannot be loaded as a navigation mesh class, or that gives an abstract one,
        // falls back to the default class, so a config mistake does not cost the agent its mesh.
        UClass* named = StaticLoadClass(ARecastNavMesh::StaticClass(), nullptr, *config.NavigationDataClassName);
        if (named && !named->HasAnyClassFlags(CLASS_Abstract)) cls = named;
        else UE_LOG(LogNavigation, Warning, "Navigation: agent %s names %s, which is no navigation mesh class; using RecastNavMesh",
                    *config.Name.ToString(), *config.NavigationDataClassName);
    }
    FActorSpawnParameters params;
    params.Name = FName(*FString::Printf("RecastNavMesh-%s", *config.Name.ToString()));
    // Holds construction back until FinishSpawning, so the agent index, configuration and area
    // classes are in place by then.
    params.bDeferConstruction = true;
    // If the persistent level already holds an object of this name, NAME_None leaves the choice of
    // a free name to the spawn.
    if (StaticFindObjectFast(nullptr, m_world->PersistentLevel, params.Name)) params.Name = NAME_None;
    ARecastNavMesh* navData = Cast<ARecastNavMesh>(m_world->SpawnActor(cls, static_cast<const FTransform*>(nullptr), params));
    if (!navData)
    {
        UE_LOG(LogNavigation, Warning, "Navigation: could not spawn the navigation data of agent %s", *config.Name.ToString());
        return nullptr;
    }
    // Loaded before SetConfig, so that a value written by both ends up as the agent's.
    navData->LoadConfig();
    navData->SetAgentIndex(agentIndex);
    navData->SetConfig(config);
    navData->RegisterAllAreaClasses();
    navData->FinishSpawning(FTransform());
    return navData;
}

ANavigationData* UNavigationSystem::GetMainNavData(FNavigationSystem::ECreateIfEmpty createNewIfNoneFound)
{
    // The spawn only creates the actors and sets m_bDirty; a mesh made here gets its data at the
    // next Build.
    if (!MainNavData && createNewIfNoneFound == FNavigationSystem::Create) SpawnNavigationData();
    return MainNavData;
}

ANavigationData* UNavigationSystem::GetNavDataForProps(const FNavAgentProperties& agentProperties)
{
    // The cast to const selects the other overload; calling through the plain this pointer would
    // recurse without end.
    return const_cast<ANavigationData*>(static_cast<const UNavigationSystem*>(this)->GetNavDataForProps(agentProperties));
}

const ANavigationData* UNavigationSystem::GetNavDataForProps(const FNavAgentProperties& agentProperties) const
{
    // With at most one slot there is nothing to choose: the main mesh answers even for an agent
    // larger than its configuration.
    if (NavDataSet.Num() <= 1) return MainNavData;
    ANavigationData* navData = GetNavDataForAgentIndex(PickAgentIndex(SupportedAgents, agentProperties));
    // The chosen slot may be null after a failed spawn or an UnregisterNavData.
    return navData ? navData : MainNavData;
}

ANavigationData* UNavigationSystem::GetNavDataForAgentIndex(int32 agentIndex) const
{
    return NavDataSet.IsValidIndex(agentIndex) ? NavDataSet[agentIndex] : nullptr;
}

int32 UNavigationSystem::GetSupportedAgentIndex(const ANavigationData* navData) const
{
    // Null is ruled out first, because Find could match it to an empty slot and return that slot's
    // index.
    return navData ? NavDataSet.Find(const_cast<ANavigationData*>(navData)) : INDEX_NONE;
}

int32 UNavigationSystem::GetSupportedAgentIndex(const FNavAgentProperties& agentProperties) const
{
    // INDEX_NONE comes back only for an empty agent list. Any other result may be the largest-size
    // fallback, so an index does not prove that the agent fits.
    return PickAgentIndex(SupportedAgents, agentProperties);
}

bool UNavigationSystem::RequestRegistration(ANavigationData* navData)
{
    if (!navData) return false;
    if (NavDataSet.Contains(navData)) return true;
    int32 index = navData->GetAgentIndex();
    // The index stored on the actor counts only if it is in range and its configuration still
    // matches; otherwise the slot is searched by configuration.
    if (!SupportedAgents.IsValidIndex(index) || !SupportedAgents[index].IsEquivalent(navData->GetConfig()))
    {
        index = INDEX_NONE;
        for (int32 i = 0; i < SupportedAgents.Num(); ++i)
        {
            if (SupportedAgents[i].IsEquivalent(navData->GetConfig())) index = i;
        }
    }
    // Widened to the agent count before the slot is read, so the index is in range even if
    // SpawnNavigationData has not run. The Max keeps it from shrinking.
    NavDataSet.SetNum(FMath::Max(NavDataSet.Num(), SupportedAgents.Num()));
    // A taken slot is refused, not replaced: the mesh in it must first go through
    // UnregisterNavData.
    if (index == INDEX_NONE || NavDataSet[index])
    {
        UE_LOG(LogNavigation, Warning, "Navigation: %s matches no free agent configuration; not registered", *navData->GetName());
        return false;
    }
    NavDataSet[index] = navData;
    navData->SetAgentIndex(index);
    if (index == 0) MainNavData = navData;
    m_bDirty = true;
    return true;
}

void UNavigationSystem::UnregisterNavData(ANavigationData* navData)
{
    const int32 index = NavDataSet.Find(navData);
    if (index == INDEX_NONE) return;
    // Nulled and not removed, because removal would shift the later meshes away from their agent
    // indices.
    NavDataSet[index] = nullptr;
    // No other mesh moves up. The main mesh stays null until one registers for slot 0 or
    // SpawnNavigationData runs again.
    if (MainNavData == navData) MainNavData = nullptr;
}

// ---------------------------------------------------------------------------------------------
// building

void UNavigationSystem::GatherBuildInput(ANavigationData& navData, FNavMeshBuildInput& outInput) const
{
    if (!m_world) return;
    for (ULevel* level : m_world->GetLevels())
    {
        if (level && level->bIsVisible) FNavGeometryExport::ExportLevel(*level, outInput);
    }
    TArray<AActor*> actors;
    m_world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        // An actor and its components are asked separately, so one actor can contribute several
        // times.
        GatherFrom(actor, navData, outInput);
        for (UActorComponent* component : actor->GetComponents())
        {
            if (component && !component->IsPendingKill()) GatherFrom(component, navData, outInput);
        }
    }
}

// Names the cache by map, set of visible sublevels and agent, so that different combinations do
// not overwrite each other's file. A map Town and an agent Human give Town_Human.navmesh, or Town_
// plus eight hex digits plus _Human.navmesh once sublevels are visible.
FString UNavigationSystem::GetNavCacheFilename(const ANavigationData& navData) const
{
    FString levels;
    if (m_world)
    {
        TArray<FString> names;
        for (ULevel* level : m_world->GetLevels())
        {
            if (level && level->bIsVisible && !level->IsPersistentLevel()) names.Add(level->GetPackageName().ToString());
        }
        // Levels can be listed in a different order from run to run; sorting gives the same set
        // the same checksum.
        names.Sort();
        if (names.Num() > 0)
        {
            uint32 crc = 0;
            // Each checksum seeds the next. The semicolon keeps names apart: without it "A", "BC"
            // and "AB", "C" would feed in the same characters.
            for (const FString& name : names) crc = FCrc::StrCrc32(name + ";", crc);
            levels = FString::Printf("_%08X", crc);
        }
    }
    // the package's name, not the world object's: a world loaded while the last one still awaits the
    // collector is renamed, but it is the same map
    FString mapName("None");
    if (m_world && m_world->GetOutermost())
    {
        mapName = m_world->GetOutermost()->GetName();
        int32 slash = INDEX_NONE;
        // "/Game/Maps/Town" becomes "Town"; a name without a slash is used whole.
        if (mapName.FindLastChar('/', slash)) mapName = mapName.Mid(slash + 1);
    }
    return FPaths::ProjectSavedDir() + "NavCache/" + mapName + levels + "_" + navData.GetConfig().Name.ToString() + ".navmesh";
}

// Rebuilds every registered mesh within the call. Returns true when at least one got valid data,
// and false at once when there is no world or a build is already running.
bool UNavigationSystem::Build()
{
    if (!m_world || m_bBuilding) return false;
    // While this is set, Tick, ConditionalInitialBuild and a nested Build all decline, so nothing
    // called from the loop can start a second build.
    m_bBuilding = true;
    // Cleared before the gathering, not after it: a level change that arrives during the loop sets
    // it again and gets its own build on a later Tick.
    m_bDirty = false;
    // Set even if no data comes out; otherwise each query in a world without geometry would build
    // again.
    m_bEverBuilt = true;
    ++m_numBuilds;
    m_loadedFromCache.Reset();
    bool anyBuilt = false;
    TArray<ANavigationData*> finished;
    for (ANavigationData* navData : NavDataSet)
    {
        ARecastNavMesh* recast = Cast<ARecastNavMesh>(navData);
        if (!recast || recast->IsPendingKill()) continue;
        // Gathered afresh for each mesh, since the area ids in it belong to that mesh.
        FNavMeshBuildInput input;
        GatherBuildInput(*recast, input);
        TSharedPtr<FRecastNavMeshData> data;
        // A mesh without geometry is not skipped: it is handed the null data below and still
        // reported as finished.
        if (input.GetNumTriangles() == 0)
        {
            UE_LOG(LogNavigation, Log, "Navigation: %s has no geometry to build %s from", *m_world->GetMapName(), *recast->GetName());
        }
        else if (bUseNavCache)
        {
            bool fromCache = false;
            data = FNavMeshBuilder::BuildOrLoadCached(input, recast->GetBuildSettings(), GetNavCacheFilename(*recast), &fromCache);
            if (data.IsValid() && fromCache) m_loadedFromCache.Add(recast);
        }
        else
        {
            data = FNavMeshBuilder::Build(input, recast->GetBuildSettings());
        }
        recast->SetNavMeshData(data);
        anyBuilt |= data.IsValid();
        finished.Add(recast);
        UE_LOG(LogNavigation, Log, "Navigation: %s %s: %d polygons from %d triangles, %d modifiers, %d links", *recast->GetName(),
               m_loadedFromCache.Contains(recast) ? "loaded from its cache" : "built", recast->GetNumPolys(), input.GetNumTriangles(),
               input.AreaModifiers.Num(), input.Links.Num());
    }
    // Lowered before the broadcasts, so a handler may call Build again and IsNavigationBuilt is
    // not held at false by this flag. Broadcasting after the loop also means that handlers find
    // all the meshes updated, and the local list stays intact if one of them changes NavDataSet.
    m_bBuilding = false;
    for (ANavigationData* navData : finished) OnNavigationGenerationFinished(*navData);
    return anyBuilt;
}

void UNavigationSystem::ConditionalInitialBuild()
{
    // Looks at m_bEverBuilt and not at m_bDirty: after the first build, changes wait for Tick, and
    // queries use the present meshes until then.
    if (!m_bEverBuilt && !m_bBuilding) Build();
}

bool UNavigationSystem::IsNavigationBuilt() const
{
    // A pending rebuild counts as not built, and so does a single empty slot or a mesh without
    // data in the loop below.
    if (!m_bEverBuilt || m_bDirty || m_bBuilding || NavDataSet.Num() == 0) return false;
    for (const ANavigationData* navData : NavDataSet)
    {
        if (!navData || !navData->HasNavData()) return false;
    }
    return true;
}

bool UNavigationSystem::IsNavigationBeingBuilt(const UObject* worldContextObject)
{
    const UNavigationSystem* navSys = GetNavigationSystem(worldContextObject);
    // A dirty system counts as building, because Tick will take it up.
    return navSys && (navSys->m_bBuilding || navSys->m_bDirty);
}

bool UNavigationSystem::WasLoadedFromCache(const ANavigationData* navData) const
{
    // Speaks for the latest Build only, which empties the list when it starts.
    return navData && m_loadedFromCache.Contains(const_cast<ANavigationData*>(navData));
}

void UNavigationSystem::OnNavigationGenerationFinished(ANavigationData& navData)
{
    OnNavigationGenerationFinishedDelegate.Broadcast(&navData);
}

// ---------------------------------------------------------------------------------------------
// queries

ANavigationData* UNavigationSystem::ResolveNavData(const FPathFindingQuery& query, const FNavAgentProperties* agentProperties)
{
    // Order of choice: the live mesh actor named by the query, then the mesh for a valid agent,
    // then the main mesh.
    if (const ANavigationData* named = query.NavDataActor.Get()) return const_cast<ANavigationData*>(named);
    if (agentProperties && agentProperties->IsValid()) return GetNavDataForProps(*agentProperties);
    return MainNavData;
}

void UNavigationSystem::ResolveQuery(FPathFindingQuery& query, const FNavAgentProperties* agentProperties)
{
    // The first path query can therefore take as long as a whole build.
    ConditionalInitialBuild();
    // a query made before a rebuild names the old mesh; the actor's current one answers instead
    if (!query.NavData.IsValid() || query.NavDataActor.IsValid())
    {
        // A query that carries NavData without a live actor does not get here and runs on what it
        // brought. If no mesh is found, the query goes on unchanged.
        if (ANavigationData* navData = ResolveNavData(query, agentProperties))
        {
            query.NavData = navData->GetQueries();
            query.NavDataActor = navData;
            // Asked of the same mesh as the data, since a filter's area ids are meaningful only in
            // that mesh's numbering.
            query.QueryFilter = navData->GetQueryFilter(query.QueryFilter);
        }
    }
}

bool UNavigationSystem::ProjectPointToNavigation(const FVector& point, FNavLocation& outLocation, const FVector& extent,
                                                 const ANavigationData* navData, FSharedConstNavQueryFilter queryFilter) const
{
    if (!navData) navData = MainNavData;
    if (!navData)
    {
        // The caller gets its own point back unprojected, so the return value must be checked
        // before the location is used.
        outLocation = FNavLocation(point);
        return false;
    }
    return navData->ProjectPoint(point, outLocation, extent, queryFilter);
}

FPathFindingResult UNavigationSystem::FindPathSync(FPathFindingQuery query, EPathFindingMode::Type)
{
    // A null agent makes ResolveNavData go on to the main mesh when the query names none. The mode
    // is ignored here.
    ResolveQuery(query, query.NavAgentProperties.IsValid() ? &query.NavAgentProperties : nullptr);
    return ANavigationData::FindPathWithQueries(query);
}

FPathFindingResult UNavigationSystem::FindPathSync(const FNavAgentProperties& agentProperties, FPathFindingQuery query,
                                                   EPathFindingMode::Type mode)
{
    // The other overload reads the agent from the query. The query is a copy, so the caller's own
    // keeps its agent.
    query.NavAgentProperties = agentProperties;
    return FindPathSync(std::move(query), mode);
}

uint32 UNavigationSystem::FindPathAsync(const FNavAgentProperties& agentProperties, FPathFindingQuery query,
                                        const FNavPathQueryDelegate& resultDelegate, EPathFindingMode::Type)
{
    if (!m_asyncQueries) return 0;
    query.NavAgentProperties = agentProperties;
    // Resolved before it is queued, so a needed initial build happens inside this call.
    ResolveQuery(query, &agentProperties);
    return m_asyncQueries->FindPathAsync(query, resultDelegate);
}

void UNavigationSystem::AbortAsyncFindPathRequest(uint32 asyncPathQueryId)
{
    if (m_asyncQueries) m_asyncQueries->AbortAsyncFindPathRequest(asyncPathQueryId);
}

int32 UNavigationSystem::GetNumPendingAsyncQueries() const
{
    return m_asyncQueries ? m_asyncQueries->GetNumPendingQueries() : 0;
}

bool UNavigationSystem::GetRandomPoint(FNavLocation& outLocation, ANavigationData* navData, FSharedConstNavQueryFilter queryFilter)
{
    if (!navData) navData = MainNavData;
    outLocation = navData ? navData->GetRandomPoint(queryFilter) : FNavLocation();
    // Success is read from the node reference, so a location that lies on no polygon counts as a
    // failure.
    return outLocation.HasNodeRef();
}

bool UNavigationSystem::GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation, ANavigationData* navData,
                                                        FSharedConstNavQueryFilter queryFilter) const
{
    if (!navData) navData = MainNavData;
    // Without a mesh this returns false and leaves outLocation as the caller passed it.
    return navData && navData->GetRandomReachablePointInRadius(origin, radius, outLocation, queryFilter);
}

bool UNavigationSystem::GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation, ANavigationData* navData,
                                                        FSharedConstNavQueryFilter queryFilter) const
{
    if (!navData) navData = MainNavData;
    return navData && navData->GetRandomPointInNavigableRadius(origin, radius, outLocation, queryFilter);
}

UNavigationPath* UNavigationSystem::FindPathToLocationSynchronously(UObject* worldContextObject, const FVector& pathStart, const FVector& pathEnd,
                                                                    AActor* pathfindingContext)
{
    UNavigationSystem* navSys = GetNavigationSystem(worldContextObject);
    if (!navSys) return nullptr;
    // A context that is itself a navigation mesh is searched directly; any other goes to the main
    // mesh.
    ANavigationData* navData = Cast<ANavigationData>(pathfindingContext);
    if (!navData) navData = navSys->GetMainNavData();
    UNavigationPath* result = NewObject<UNavigationPath>(navSys);
    // Null is returned only when the world has no system. Without a mesh the caller gets an empty
    // path object: IsValid is false and GetPathLength gives -1.
    if (!navData) return result;
    const FPathFindingQuery query(pathfindingContext, *navData, pathStart, pathEnd);
    result->SetPath(navSys->FindPathSync(query).Path);
    return result;
}

bool UNavigationSystem::NavigationRaycast(UObject* worldContextObject, const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation,
                                          FSharedConstNavQueryFilter queryFilter)
{
    // Set first, so the output is defined even when there is no mesh. In that case the result is
    // false too, so false alone does not prove that a mesh was tested.
    outHitLocation = rayStart;
    UNavigationSystem* navSys = GetNavigationSystem(worldContextObject);
    ANavigationData* navData = navSys ? navSys->GetMainNavData() : nullptr;
    return navData && navData->Raycast(rayStart, rayEnd, outHitLocation, queryFilter);
}
