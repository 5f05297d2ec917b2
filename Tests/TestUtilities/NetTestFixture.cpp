/*
 * Runs a dedicated server world and its client worlds in one process over a simulated network, all
 * moved on frame by frame by Tick. SetUp installs the network, StartServer brings up the world and
 * its listening driver, AddClient joins players, and TearDown takes it all apart in the reverse
 * direction. A client is known by its index in m_clients, which also picks its entry in
 * m_clientNames and its unique id. The test actors write what reaches them into m_events, so a
 * test can compare the text and number of calls and notifies on each machine.
 */
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/NetRefusalWindows.h"

#include "GameFramework/GameMode.h"

#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/Package.h"
#include "Engine/Level.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Engine/MapLoader.h"
#include "Engine/SceneComponent.h"
#include "Net/NetLogLimiter.h"
#include "Net/NetTestHooks.h"
#include "Net/RefusalWindowsForTests.h"
#include "Net/NetTransportFactory.h"
#include "Online/OnlineSubsystem.h"

IMPLEMENT_CLASS(ANetTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ANetTestBareActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UNetTestComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ANetTestComponentActor, "/Script/EngineTests", CLASS_None)

// ---------------------------------------------------------------------------------------------
// ANetTestActor

ANetTestActor::ANetTestActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    bReplicates = true;
}

void ANetTestActor::DeclareReflection(FClassBuilder& c)
{
    // The notify is named by string and has to match the function registered under that name
    // below. m_autonomousOnly and m_simulatedOnly have no OnRep function here, so a test reads
    // their values instead of looking for an event.
    c.Property("m_health", &ANetTestActor::m_health).RepNotify("OnRep_Health");
    c.Property("m_ownerSecret", &ANetTestActor::m_ownerSecret);
    c.Property("m_publicInfo", &ANetTestActor::m_publicInfo);
    c.Property("m_spawnSeed", &ANetTestActor::m_spawnSeed);
    c.Property("m_custom", &ANetTestActor::m_custom);
    c.Property("m_target", &ANetTestActor::m_target);
    c.Property("m_label", &ANetTestActor::m_label);
    c.Property("m_autonomousOnly", &ANetTestActor::m_autonomousOnly);
    c.Property("m_simulatedOnly", &ANetTestActor::m_simulatedOnly);
    c.Function("OnRep_Health", &ANetTestActor::OnRep_Health);
    c.Function("OnRep_OwnerSecret", &ANetTestActor::OnRep_OwnerSecret);
    c.Function("OnRep_PublicInfo", &ANetTestActor::OnRep_PublicInfo);
    c.Function("OnRep_SpawnSeed", &ANetTestActor::OnRep_SpawnSeed);
    c.Function("OnRep_Custom", &ANetTestActor::OnRep_Custom);
    c.Function("OnRep_Target", &ANetTestActor::OnRep_Target);
    c.Function("OnRep_Label", &ANetTestActor::OnRep_Label);
}

void ANetTestActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(ANetTestActor, m_health);
    // The conditions differ from property to property so that one actor shows who receives what:
    // m_ownerSecret goes to the owning connection alone, m_publicInfo to the others, and
    // m_spawnSeed with the first replication only.
    DOREPLIFETIME_CONDITION(ANetTestActor, m_ownerSecret, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(ANetTestActor, m_publicInfo, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(ANetTestActor, m_spawnSeed, COND_InitialOnly);
    DOREPLIFETIME_CONDITION(ANetTestActor, m_custom, COND_Custom);
    DOREPLIFETIME(ANetTestActor, m_target);
    // REPNOTIFY_Always asks for the notify even when the received value equals the one already
    // held.
    DOREPLIFETIME_CONDITION_NOTIFY(ANetTestActor, m_label, COND_None, REPNOTIFY_Always);
    DOREPLIFETIME_CONDITION(ANetTestActor, m_autonomousOnly, COND_AutonomousOnly);
    DOREPLIFETIME_CONDITION(ANetTestActor, m_simulatedOnly, COND_SimulatedOnly);
}

void ANetTestActor::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // Both flags are read anew whenever this runs, so a test can switch a property on or off
    // between frames. For m_publicInfo the switch comes on top of its skip-owner condition.
    DOREPLIFETIME_ACTIVE_OVERRIDE(ANetTestActor, m_custom, m_customActive);
    DOREPLIFETIME_ACTIVE_OVERRIDE(ANetTestActor, m_publicInfo, m_publicInfoActive);
}

bool ANetTestActor::ServerSetHealth_Validate(int32 health, FVector where)
{
    // A health of 0 passes and -1 is refused; the location plays no part in the decision.
    return health >= 0;
}

void ANetTestActor::ServerSetHealth_Implementation(int32 health, FVector where)
{
    // This is a plain assignment, so the copy that executes the call records "ServerSetHealth 75"
    // and no "Health" line from here.
    m_health = health;
    m_serverSetHealthLocations.Add(where);
    m_events.Add(FString::Printf("ServerSetHealth %d", health));
}

void ANetTestActor::ServerUnreliableCount_Implementation(int32 value)
{
    m_events.Add(FString::Printf("ServerUnreliableCount %d", value));
}

void ANetTestActor::ClientMessage_Implementation(FString text)
{
    m_events.Add("ClientMessage " + text);
}

void ANetTestActor::MulticastPing_Implementation(int32 value, AActor* source)
{
    // A null source is written as "None", so a ping of 3 without one reads "MulticastPing 3 None".
    m_events.Add(FString::Printf("MulticastPing %d %s", value, source ? *source->GetName() : "None"));
}

void ANetTestActor::OnRep_Health(int32 oldHealth)
{
    m_lastOldHealth = oldHealth;
    // m_health already holds the new value when the notify runs, and the old one comes as the
    // argument: a drop from 100 to 75 reads "Health 100->75".
    m_events.Add(FString::Printf("Health %d->%d", oldHealth, m_health));
}

void ANetTestActor::OnRep_OwnerSecret() { m_events.Add(FString::Printf("OwnerSecret %d", m_ownerSecret)); }
void ANetTestActor::OnRep_PublicInfo() { m_events.Add(FString::Printf("PublicInfo %d", m_publicInfo)); }
void ANetTestActor::OnRep_SpawnSeed() { m_events.Add(FString::Printf("SpawnSeed %d", m_spawnSeed)); }
void ANetTestActor::OnRep_Custom() { m_events.Add(FString::Printf("Custom %g", m_custom)); }
void ANetTestActor::OnRep_Label() { m_events.Add("Label " + m_label); }

void ANetTestActor::OnRep_Target(AActor* oldTarget)
{
    m_lastOldTarget = oldTarget;
    m_events.Add(FString::Printf("Target %s", m_target ? *m_target->GetName() : "None"));
}

int32 ANetTestActor::CountEvents(const FString& prefix) const
{
    int32 count = 0;
    for (const FString& event : m_events)
    {
        // Only the start of the text is compared: "Health" does not count "ServerSetHealth 75",
        // but "MulticastPing 3" also counts "MulticastPing 30 None". Add the following space or
        // text where the number matters.
        if (event.StartsWith(prefix)) ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// UNetTestComponent, ANetTestComponentActor

UNetTestComponent::UNetTestComponent(const FObjectInitializer& init) : Super(init)
{
    // The component needs this flag of its own in addition to the one on its actor.
    bReplicates = true;
}

void UNetTestComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_charge", &UNetTestComponent::m_charge);
    c.Function("OnRep_Charge", &UNetTestComponent::OnRep_Charge);
}

void UNetTestComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UNetTestComponent, m_charge);
}

void UNetTestComponent::OnRep_Charge() { ++m_onRepCount; }
void UNetTestComponent::ServerComponentPing_Implementation(int32 value) { m_pings.Add(value); }

ANetTestComponentActor::ANetTestComponentActor(const FObjectInitializer& init) : Super(init)
{
    m_component = CreateDefaultSubobject<UNetTestComponent>("Charger");
}

// ---------------------------------------------------------------------------------------------
// fixture

void FNetTestFixture::SetUp()
{
    UE::Net::ResetForTests();
    m_network = std::make_unique<FLoopbackNetwork>(7);
    // The factory gets a bare pointer while m_network keeps ownership. It has to be in place
    // before StartServer or AddClient creates a driver.
    FNetTransportFactory::SetLoopbackNetwork(m_network.get());
}

void FNetTestFixture::TearDown()
{
    for (UPendingNetGame* client : m_clients)
    {
        // Entries are null for clients that DisconnectClient took out. Passing false leaves the
        // client's world alone, because the loop over m_worlds below destroys it.
        if (client) client->Shutdown(false);
    }
    if (m_serverDriver) m_serverDriver->Shutdown();
    for (UWorld* world : m_worlds)
    {
        if (world) world->DestroyWorld();
    }
    // The lists and pointers are emptied before the collection, so no member is left pointing at
    // an object it frees. The network goes after that, once the drivers that used it are shut
    // down, and the factory's pointer is cleared first.
    m_clients.Reset();
    m_worlds.Reset();
    m_serverDriver = nullptr;
    m_serverWorld = nullptr;
    CollectGarbage();
    FNetTransportFactory::SetLoopbackNetwork(nullptr);
    m_network.reset();
    UE::Net::ResetForTests();
    // a server that ran past its registration delay left its online session; the next test starts without
    IOnlineSubsystem::ShutdownAll();
}

std::unique_ptr<FServerNetworkNotify> FNetTestFixture::MakeServerNotify(UWorld* world)
{
    return std::make_unique<FServerNetworkNotify>(world);
}

void FNetTestFixture::StartServer(int32 numClients)
{
    const FString map = PlayedMap();
    if (m_mapFile.IsEmpty())
    {
        m_serverWorld = UWorld::CreateWorld(EWorldType::Game, map);
    }
    else
    {
        FString error;
        m_serverWorld = FMapLoader::LoadWorld(m_mapFile, EWorldType::Game, error);
        // A failed ASSERT leaves only this function, and the caller goes on with m_serverWorld and
        // m_serverDriver null; Tick and TearDown check for that.
        ASSERT_NE(m_serverWorld, nullptr) << *error;
    }
    m_worlds.Add(m_serverWorld);
    // The net mode is set before PopulateWorld and BeginPlay, so actors added or started there
    // already find themselves on a server.
    m_serverWorld->SetNetMode(NM_DedicatedServer);
    PopulateWorld(m_serverWorld, true);
    FURL url;
    url.Map = map;
    if (m_useGameMode && m_serverGameModeClass)
    {
        // as the map's game mode is made: unfinished until the world initialises its actors
        m_serverWorld->AuthorityGameMode = m_serverWorld->SpawnActorDeferred<AGameMode>(m_serverGameModeClass, FTransform());
    }
    else if (m_useGameMode)
    {
        m_serverWorld->SetGameMode(url);
    }
    m_serverWorld->InitializeActorsForPlay(url);
    m_serverWorld->BeginPlay();

    m_serverDriver = NewObject<UNetDriver>(GetTransientPackage());
    std::unique_ptr<FServerNetworkNotify> notify = MakeServerNotify(m_serverWorld);
    FURL listenURL;
    listenURL.Host = ServerHost;
    listenURL.Port = ServerPort;
    FString error;
    ASSERT_TRUE(m_serverDriver->InitListen(notify.get(), listenURL, false, error)) << *error;
    // InitListen was given a bare pointer; handing over ownership here keeps the notify alive
    // after this function returns.
    m_serverDriver->SetOwnedNotify(std::move(notify));
    m_serverDriver->SetWorld(m_serverWorld);
    for (int32 i = 0; i < numClients; ++i) AddClient();
}

int32 FNetTestFixture::AddClient(const FString& options, bool bWaitForJoin)
{
    const int32 index = m_clients.Num();
    const FString name = FString::Printf("Player%d", index);
    // Given options replace the default name instead of adding to it. With none, client 0 asks for
    // the map with "?Name=Player0".
    FString text = FString::Printf("%s:%d%s?%s", ServerHost, ServerPort, *PlayedMap(), options.IsEmpty() ? *("Name=" + name) : *options);
    FURL url(nullptr, *text, TRAVEL_Absolute);
    UPendingNetGame* client = NewObject<UPendingNetGame>(GetTransientPackage());
    client->SetUniqueId(FString::Printf("id-%d", index));
    // The loader runs later, when the client needs its map, and captures the fixture. It enters
    // the world in m_worlds so that TearDown destroys it; a failed load returns null and enters
    // nothing.
    client->SetWorldLoader([this](const FString& map, FString& outError) -> UWorld* {
        UWorld* world = m_mapFile.IsEmpty() ? UWorld::CreateWorld(EWorldType::Game, map) : FMapLoader::LoadWorld(map, EWorldType::Game, outError);
        if (!world) return world;
        m_worlds.Add(world);
        PopulateWorld(world, false);
        return world;
    });
    if (!m_bClientsUseGameSingleton) client->SetProfileSource(&m_noProfile);
    // The client is listed before its driver starts, so Tick reaches it and TearDown shuts it down
    // even when InitNetDriver fails.
    m_clients.Add(client);
    m_clientNames.Add(FString(url.GetOption("Name=", "")));
    FString error;
    EXPECT_TRUE(client->InitNetDriver(url, error)) << *error;
    // Waiting ends at the join, at a failure or after 100 frames, and the index is returned in
    // each case. A test that depends on the join has to check for it.
    for (int32 frame = 0; bWaitForJoin && frame < 100 && !client->HasJoined() && !client->HasFailed(); ++frame) Tick();
    // one more frame: the player controller and the first actors arrive with the join
    if (bWaitForJoin) Tick();
    return index;
}

ULevel* FNetTestFixture::AddSubLevel(UWorld* world, bool bVisible)
{
    UPackage* package = CreatePackage(nullptr, SubLevelName);
    ULevel* level = NewObject<ULevel>(package);
    level->OwningWorld = world;
    ULevelStreaming* streaming = NewObject<ULevelStreaming>(world);
    // The streaming entry is filled in by hand as already loaded, so nothing is read from disk.
    // With bVisible false the level exists but is not added to the world.
    streaming->PackageName = FName(SubLevelName);
    streaming->LoadedLevel = level;
    streaming->bShouldBeLoaded = true;
    streaming->bShouldBeVisible = bVisible;
    world->StreamingLevels.Add(streaming);
    if (bVisible) world->AddToWorld(level);
    return level;
}

void FNetTestFixture::Tick()
{
    SettleWorkers();
    // Time moves first, then the server ticks, then the clients in index order. The network is
    // pumped after the server and after each client, so traffic can move on before the next world
    // ticks; the server's next turn comes in the following frame.
    m_network->AdvanceTime(FrameSeconds);
    if (m_serverWorld) m_serverWorld->Tick(LEVELTICK_All, FrameSeconds);
    m_network->Pump();
    for (UPendingNetGame* client : m_clients)
    {
        if (!client) continue;
        // Before its map is loaded a client has no world and is ticked directly; afterwards the
        // world's tick takes over.
        if (UWorld* world = client->GetWorld()) world->Tick(LEVELTICK_All, FrameSeconds);
        else client->Tick(FrameSeconds);
        m_network->Pump();
    }
    // as the engine's frame does: work posted back to the game thread (a save writer's follow-up
    // flush, say) runs in the frame it arrives
    FGameThreadTasks::Pump();
}

void FNetTestFixture::TickFrames(int32 frames)
{
    for (int32 i = 0; i < frames; ++i) Tick();
}

void FNetTestFixture::AdvanceSeconds(float seconds)
{
    // Adding 0.999 before the cut rounds up to whole frames: 2.4 frames' worth becomes 3.399 and
    // gives 3, while exactly 2 becomes 2.999 and stays 2. Zero or negative time still runs one
    // frame.
    const int32 frames = static_cast<int32>(seconds / FrameSeconds + 0.999f);
    TickFrames(frames > 0 ? frames : 1);
}

UWorld* FNetTestFixture::ClientWorld(int32 client) const
{
    return m_clients.IsValidIndex(client) && m_clients[client] ? m_clients[client]->GetWorld() : nullptr;
}

UNetDriver* FNetTestFixture::ClientDriver(int32 client) const
{
    return m_clients.IsValidIndex(client) && m_clients[client] ? m_clients[client]->NetDriver : nullptr;
}

UNetConnection* FNetTestFixture::ServerConnectionOf(int32 client) const
{
    if (!m_serverDriver || !m_clientNames.IsValidIndex(client)) return nullptr;
    for (UNetConnection* connection : m_serverDriver->ClientConnections)
    {
        // The match goes by name, not by position, since the order of ClientConnections need not
        // follow the client indices. If two players share a name, the first connection found wins.
        if (connection && connection->PlayerName == m_clientNames[client]) return connection;
    }
    // a join may rename the player (a profile names him after its character): his unique id stays
    const FString id = FString::Printf("id-%d", client);
    for (UNetConnection* connection : m_serverDriver->ClientConnections)
    {
        if (connection && connection->PlayerId.ToString() == id) return connection;
    }
    return nullptr;
}

APlayerController* FNetTestFixture::ServerControllerOf(int32 client) const
{
    UNetConnection* connection = ServerConnectionOf(client);
    return connection ? connection->PlayerController : nullptr;
}

APlayerController* FNetTestFixture::ClientController(int32 client) const
{
    UNetDriver* driver = ClientDriver(client);
    return driver && driver->ServerConnection ? driver->ServerConnection->PlayerController : nullptr;
}

UObject* FNetTestFixture::FindClientObject(int32 client, const UObject* serverObject) const
{
    UNetDriver* driver = ClientDriver(client);
    if (!driver || !m_serverDriver || !serverObject) return nullptr;
    // The two machines hold different objects for the same thing, so the server's pointer is
    // turned into its network id and that id is looked up in the client's cache. The result is
    // null when the server has no id for the object or the client has no object for the id.
    const FNetworkGUID guid = m_serverDriver->GuidCache->GetNetGUID(serverObject);
    return guid.IsValid() ? driver->GuidCache->GetObjectFromNetGUID(guid) : nullptr;
}

void FNetTestFixture::ClearClientEvents(const ANetTestActor* actor)
{
    for (int32 client = 0; client < m_clients.Num(); ++client)
    {
        // Clients without a copy are skipped, and the events of the server's own actor stay.
        if (ANetTestActor* copy = FindClientCopy(client, actor)) copy->m_events.Reset();
    }
}

void FNetTestFixture::DisconnectClient(int32 client, bool bDestroyWorld)
{
    if (!m_clients.IsValidIndex(client) || !m_clients[client]) return;
    // A world that Shutdown destroys must leave the list first, or TearDown would destroy it
    // again. Otherwise it stays listed for TearDown.
    if (bDestroyWorld) m_worlds.RemoveSingle(m_clients[client]->GetWorld());
    m_clients[client]->Shutdown(bDestroyWorld);
    // The slot is set to null, not removed, so the indices of the other clients stay valid.
    m_clients[client] = nullptr;
}

int32 FNetTestFixture::CountRefusals(const char* category, const char* call, const FString& reason) const
{
    // The space after the call's name keeps a shorter name from matching a longer one: "ServerSet"
    // does not count refusals of "ServerSetHealth". The count is of logged lines, so refusals the
    // log limiter holds back are not in it.
    const FString head = FString::Printf("Rejected RPC %s ", call);
    int32 count = 0;
    for (const FCapturedLogLine& line : m_log.Lines(category, ELogVerbosity::Warning))
        // FString::Contains finds no empty text: an empty reason has to match every line itself
        if (line.Text.Contains(head) && (reason.IsEmpty() || line.Text.Contains(reason))) ++count;
    return count;
}

FString FNetTestFixture::WarningText(const char* category) const
{
    FString all;
    for (const FCapturedLogLine& line : m_log.Lines(category, ELogVerbosity::Warning)) all += line.Text + "\n";
    return all;
}

void OpenFreshRefusalWindows(const UNetDriver* serverDriver)
{
    if (!serverDriver) return;
    for (const UNetConnection* connection : serverDriver->ClientConnections) UE::Net::OpenFreshRefusalWindows(connection);
}

void FNetTestFixture::Send(const std::function<void()>& call)
{
    // The call is made at once, and the four frames give it time to cross the network and take
    // effect. Several refusals inside one call share a log window, so send them separately to
    // count each.
    call();
    TickFrames(4);
    // room in the refusal log for the next call, without ticking through its interval
    OpenFreshRefusalWindows(m_serverDriver);
}

ANetTestBareActor* FNetTestFixture::SpawnInTheSlotOf(AActor* gone, const std::function<void(ANetTestBareActor&)>& prepare)
{
    // The slot is noted while the actor still exists; after the collection below, gone must not be
    // used.
    const int32 slot = gone->GetUniqueID();
    gone->Destroy();
    Tick();
    CollectGarbage();
    for (int32 i = 0; i < 16; ++i)
    {
        // Actors that land elsewhere are kept alive, so each holds its slot and the next spawn has
        // to take another. prepare runs on those too, and after 16 misses the result is null,
        // which the caller has to check.
        ANetTestBareActor* actor = SpawnReplicated<ANetTestBareActor>();
        if (prepare) prepare(*actor);
        if (actor->GetUniqueID() == slot) return actor;
    }
    return nullptr;
}
