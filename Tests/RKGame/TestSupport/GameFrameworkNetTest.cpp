/*
 * Builds the server and client worlds of the network tests around a chosen game mode class. SetUp
 * stores the default class and PopulateWorld reads it when the server world is filled, so a test
 * replaces m_gameModeClass or sets its hooks after SetUp and before the server starts. Clients
 * that carry a profile are ticked until their join is decided. Join chains these steps for one
 * player and leaves the controllers of both ends in m_server and m_remote.
 */
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include "Online/QBeaconManager.h"

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/World/QAIWorld.h"
#include "Engine/Level.h"
#include "Net/QGenericBlob.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

IMPLEMENT_CLASS(AQTestGameReplicationInfo, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestGameInfo, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestGameInfoWithAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestGameInfoDirectorOnly, "/Script/RKGameTests", CLASS_None)

AQTestGameInfo::AQTestGameInfo(const FObjectInitializer& init) : Super(init)
{
    GameStateClass = AQTestGameReplicationInfo::StaticClass();
}

// The parent constructor has already set the test game state, so only the AI classes are added.
AQTestGameInfoWithAI::AQTestGameInfoWithAI(const FObjectInitializer& init) : Super(init)
{
    m_aiWorldBlueprint = AQAIWorld::StaticClass();
    m_spawnDirectorBlueprint = AQAISpawnDirector::StaticClass();
}

AQTestGameInfoDirectorOnly::AQTestGameInfoDirectorOnly(const FObjectInitializer& init) : Super(init)
{
    m_spawnDirectorBlueprint = AQAISpawnDirector::StaticClass();
}

bool FGameFrameworkNetTest::FBytesProfileSource::GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile)
{
    // The bytes are already at hand, so the answer comes at once whatever bWaitForProfile says,
    // and even an empty blob counts as a profile.
    outBlob = m_blob;
    return true;
}

void FGameFrameworkNetTest::SetUp()
{
    FNetTestFixture::SetUp();
    m_useGameMode = true;
    m_gameModeClass = AQTestGameInfo::StaticClass();
    // each client world is reachable at the host the server sees its connection come from, as
    // separate machines are: an honest client names its own beacon host
    AQBeaconManager::SetLocalAddressResolver([this](const UWorld* world) {
        // A world that belongs to no client, or whose client has no server connection yet, falls
        // through to the empty string.
        for (int32 i = 0; i < NumClients(); ++i)
        {
            UNetConnection* connection = ServerConnectionOf(i);
            if (ClientWorld(i) == world && connection) return connection->GetRemoteHost();
        }
        return FString();
    });
}

void FGameFrameworkNetTest::PopulateWorld(UWorld* world, bool bServer)
{
    if (!bServer) return;
    // the game's world settings in place of the engine's
    AQWorldSettings* settings = SpawnTestWorldSettings(*world, m_gameModeClass);
    // On failure this returns from PopulateWorld, so neither hook runs without settings.
    ASSERT_NE(settings, nullptr);
    if (m_setUpWorldSettings) m_setUpWorldSettings(*settings);
    if (m_populateServer) m_populateServer(*world);
}

int32 FGameFrameworkNetTest::AddClientWithProfile(const TArray<uint8>& profileBytes, const FString& options)
{
    FQGenericBlob blob;
    blob.m_blob = profileBytes;
    // Nothing is compressed here, so the size is the array's own length: 300 bytes give 300.
    blob.UncompressedSize = static_cast<uint32>(profileBytes.Num());
    return AddClientWithProfile(blob, options);
}

int32 FGameFrameworkNetTest::AddClientWithProfile(const FQGenericBlob& profile, const FString& options)
{
    const int32 index = AddClient(options, false);
    m_profileSources.Add(std::make_unique<FBytesProfileSource>(profile));
    // The client gets a raw pointer. Each source sits in its own heap block, so the pointers given
    // to earlier clients stay valid when the array grows.
    Client(index)->SetProfileSource(m_profileSources.Last().get());
    // a large profile takes its frames to arrive at the connection's rate
    for (int32 frame = 0; frame < 1000 && !Client(index)->HasJoined() && !Client(index)->HasFailed(); ++frame) Tick();
    // Runs once more however the loop ended: joined, failed or out of its 1000 frames. The join is
    // not asserted, so the caller checks the client's state.
    Tick();
    return index;
}

AQGameReplicationInfo* FGameFrameworkNetTest::ClientGameState(int32 client) const
{
    UWorld* world = ClientWorld(client);
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}

void FOnePlayerNetTest::Join(bool cheats)
{
    StartServer(0);
    // GameMode() needs the server world, so this follows StartServer. It comes before AddClient so
    // that the ids and the password are in place when the player logs in.
    GameMode()->m_cheatPlayerIds = cheats ? TArray<FString>({"id-0"}) : TArray<FString>();
    GameMode()->m_adminPassword = "test-admin";
    const int32 client = AddClient(cheats ? FString("Name=Player0?AdminPassword=test-admin") : FString());
    // A failed assertion leaves only Join, not the test that called it, and m_server and m_remote
    // then stay null.
    ASSERT_TRUE(Client(client)->HasJoined());
    m_server = Cast<AQPlayerController>(ServerControllerOf(client));
    m_remote = Cast<AQPlayerController>(ClientController(client));
    ASSERT_NE(m_server, nullptr);
    ASSERT_NE(m_remote, nullptr);
    ASSERT_EQ(m_server->AreCheatsAllowed(), cheats);
}
