// FNetTestFixture: a server world and client worlds joined over the loopback transport in this one
// process, on one manual clock. Tick() advances every world one frame (the server first, then each
// client), pumping the loopback network in between, so what the server sends in a frame is applied by
// the clients in that same frame. Loss, delay and reordering are switches of GetNetwork().
//
//   class ReplicationTest : public FNetTestFixture {};
//   TEST_F(ReplicationTest, Health)
//   {
//       StartServer(2);                                     // two clients, joined
//       ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
//       actor->m_health = 5;
//       Tick();
//       EXPECT_EQ(FindClientCopy(0, actor)->m_health, 5);
//   }
//
// PopulateWorld runs for the server world and every client world, for the placed actors and levels
// both sides load from "the map". Between tests the net layer's statics are reset (UE::Net::ResetForTests).
#pragma once

#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/ActorChannel.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/PendingNetGame.h"
#include "Net/QGenericBlob.h"
#include "Net/RemoteCall.h"
#include "Net/ServerNetworkNotify.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "Net/UnrealNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

// Readable FString values in assertion messages.
inline void PrintTo(const FString& value, std::ostream* os) { *os << '"' << *value << '"'; }

// A replicated actor with a property for each condition, RepNotifies that record what they saw, and
// one remote call of each kind.
class ANetTestActor : public AActor
{
    DECLARE_CLASS(ANetTestActor, AActor)

public:
    explicit ANetTestActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;

    DECLARE_SERVER_RPC(ServerSetHealth, Reliable, WithValidation, int32, health, FVector, where)
    DECLARE_SERVER_RPC(ServerUnreliableCount, Unreliable, NoValidation, int32, value)
    DECLARE_CLIENT_RPC(ClientMessage, Reliable, FString, text)
    DECLARE_MULTICAST_RPC(MulticastPing, Reliable, int32, value, AActor*, source)

    void OnRep_Health(int32 oldHealth);
    void OnRep_OwnerSecret();
    void OnRep_PublicInfo();
    void OnRep_SpawnSeed();
    void OnRep_Custom();
    void OnRep_Target(AActor* oldTarget);
    void OnRep_Label();

    // replicated
    int32 m_health = 100;           // COND_None
    int32 m_ownerSecret = 0;        // COND_OwnerOnly
    int32 m_publicInfo = 0;         // COND_SkipOwner
    int32 m_spawnSeed = 0;          // COND_InitialOnly
    float m_custom = 0.0f;          // COND_Custom, active while m_customActive
    AActor* m_target = nullptr;     // COND_None
    FString m_label;                // REPNOTIFY_Always
    int32 m_autonomousOnly = 0;     // COND_AutonomousOnly
    int32 m_simulatedOnly = 0;      // COND_SimulatedOnly
    // not replicated
    bool m_customActive = true;
    bool m_publicInfoActive = true;  // the active override of m_publicInfo (COND_SkipOwner)
    // what happened on this copy, in order: "Health 100->50", "ServerSetHealth 7", ...
    TArray<FString> m_events;
    TArray<FVector> m_serverSetHealthLocations;
    int32 m_lastOldHealth = -1;
    AActor* m_lastOldTarget = nullptr;
    int32 CountEvents(const FString& prefix) const;
};

// A replicated actor of one object (no components), always relevant: the object slot a collection
// frees is the next one made, so a test can put a new actor in a gone one's slot.
class ANetTestBareActor : public AActor
{
    DECLARE_CLASS(ANetTestBareActor, AActor)

public:
    explicit ANetTestBareActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_value", &ANetTestBareActor::m_value); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(ANetTestBareActor, m_value);
    }
    int32 m_value = 0;
};

// A replicated component with one replicated property and a RepNotify.
class UNetTestComponent : public UActorComponent
{
    DECLARE_CLASS(UNetTestComponent, UActorComponent)

public:
    explicit UNetTestComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    DECLARE_SERVER_RPC(ServerComponentPing, Reliable, NoValidation, int32, value)
    void OnRep_Charge();

    int32 m_charge = 0;
    int32 m_onRepCount = 0;
    TArray<int32> m_pings;
};

// An actor with a replicated component.
class ANetTestComponentActor : public ANetTestActor
{
    DECLARE_CLASS(ANetTestComponentActor, ANetTestActor)

public:
    explicit ANetTestComponentActor(const FObjectInitializer& init);
    UNetTestComponent* m_component = nullptr;
};

class FNetTestFixture : public ::testing::Test
{
protected:
    static constexpr float FrameSeconds = 1.0f / 30.0f;
    static constexpr const char* MapName = "/Game/Maps/NetTest";
    static constexpr const char* SubLevelName = "/Game/Maps/NetTest_Sub";
    static constexpr const char* ServerHost = "server";
    static constexpr int32 ServerPort = 7777;

    void SetUp() override;
    void TearDown() override;

    // ---- setup -----------------------------------------------------------------------------
    // The server world, listening; then numClients clients joined (Name=Player0, Player1, ...).
    void StartServer(int32 numClients = 2);
    // A client connecting with these URL options (default "Name=Player<index>"); ticks until it joined
    // (or failed) when bWaitForJoin. Returns its index.
    int32 AddClient(const FString& options = FString(), bool bWaitForJoin = true);
    // Placed actors and levels of the map, run for every world; the default places nothing.
    virtual void PopulateWorld(UWorld* world, bool bServer) {}
    // Makes the server's login handler (default FServerNetworkNotify).
    virtual std::unique_ptr<FServerNetworkNotify> MakeServerNotify(UWorld* world);
    // A placed streamed level (SubLevelName) in world, shown or not; returns it.
    ULevel* AddSubLevel(UWorld* world, bool bVisible);
    // Spawns a replicated actor on the server.
    template <typename T>
    T* SpawnReplicated(const FVector& location = FVector::ZeroVector, ULevel* level = nullptr)
    {
        FActorSpawnParameters params;
        params.OverrideLevel = level;
        params.bNoFail = true;
        T* actor = m_serverWorld->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
        if (actor) actor->SetReplicates(true);
        return actor;
    }
    // Destroys the actor, collects it and spawns bare actors, each handed to prepare, until one takes
    // its object slot; null when none did in 16.
    ANetTestBareActor* SpawnInTheSlotOf(AActor* gone, const std::function<void(ANetTestBareActor&)>& prepare = {});
    // A placed actor (same name in every world), made from PopulateWorld.
    template <typename T>
    T* PlaceActor(UWorld* world, const char* name, const FVector& location = FVector::ZeroVector, ULevel* level = nullptr)
    {
        FActorSpawnParameters params;
        params.Name = FName(name);
        params.OverrideLevel = level;
        params.bNoFail = true;
        T* actor = world->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
        if (actor)
        {
            actor->bNetStartup = true;
            actor->SetReplicates(true);
        }
        return actor;
    }

    // ---- clock -----------------------------------------------------------------------------
    // Before each frame: lets worker tasks finish that a real frame's time would have let finish
    // (test frames take no time, so a loaded machine would otherwise see them late).
    virtual void SettleWorkers() {}
    void Tick();
    void TickFrames(int32 frames);
    // Ticks until the clock moved by seconds.
    void AdvanceSeconds(float seconds);

    // ---- lookups ---------------------------------------------------------------------------
    UWorld* ServerWorld() const { return m_serverWorld; }
    UNetDriver* ServerDriver() const { return m_serverDriver; }
    UWorld* ClientWorld(int32 client) const;
    UNetDriver* ClientDriver(int32 client) const;
    UPendingNetGame* Client(int32 client) const { return m_clients[client]; }
    int32 NumClients() const { return m_clients.Num(); }
    // The server's connection of a client (found by its player name), null once it is gone.
    UNetConnection* ServerConnectionOf(int32 client) const;
    APlayerController* ServerControllerOf(int32 client) const;
    APlayerController* ClientController(int32 client) const;
    FLoopbackNetwork& Network() { return *m_network; }
    // The client's copy of a server object, by its NetGUID (null when the client has none).
    UObject* FindClientObject(int32 client, const UObject* serverObject) const;
    template <typename T>
    T* FindClientCopy(int32 client, const T* serverObject) const
    {
        return Cast<T>(FindClientObject(client, serverObject));
    }
    // Forgets what the RepNotifies and calls of every client copy of actor recorded so far.
    void ClearClientEvents(const ANetTestActor* actor);
    // Disconnects a client and forgets it; bDestroyWorld also lets its world go, as a client process
    // that ends takes its world with it.
    void DisconnectClient(int32 client, bool bDestroyWorld = false);

    FLogCapture m_log;
    // The refusals of call that category logged as warnings with reason in their text (empty: any).
    int32 CountRefusals(const char* category, const char* call, const FString& reason) const;
    // Every warning of category, a line each (for failure messages).
    FString WarningText(const char* category) const;
    // Runs a client's call, lets it arrive, and moves past the refusal log's limit, so that the next
    // refusal is logged too.
    void Send(const std::function<void()>& call);
    // A content map ("/Game/Maps/Sample") that every world reads from its file, as the game's server
    // and clients load it; PopulateWorld still runs after. Empty (the default): blank worlds of MapName.
    FString m_mapFile;
    // The map the server plays: m_mapFile, else MapName.
    FString PlayedMap() const { return m_mapFile.IsEmpty() ? FString(MapName) : m_mapFile; }
    // The server world gets the game mode of its URL (the engine's default AGameMode) before play,
    // or one of m_serverGameModeClass when that is set.
    bool m_useGameMode = false;
    UClass* m_serverGameModeClass = nullptr;
    // What the clients' join requests carry. The clients share this process with the server, so by
    // default they do not ask the engine's game singleton (the server's) and join without a profile
    // (the empty blob); true lets them ask it as a client process does. A test can give one client
    // its own source with Client(i)->SetProfileSource before the Welcome (AddClient(..., false)).
    bool m_bClientsUseGameSingleton = false;

private:
    // answers every profile request with "none"
    struct FNoProfileSource : IProfileBlobSource
    {
        bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override { return false; }
    };
    FNoProfileSource m_noProfile;
    std::unique_ptr<FLoopbackNetwork> m_network;
    UWorld* m_serverWorld = nullptr;
    UNetDriver* m_serverDriver = nullptr;
    TArray<UPendingNetGame*> m_clients;
    TArray<FString> m_clientNames;
    TArray<UWorld*> m_worlds;
};
