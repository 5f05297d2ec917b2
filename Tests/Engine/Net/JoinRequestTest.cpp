// The join request: the client's Join carries the game singleton's profile blob, the server reads it
// and hands it to the game mode before the player is logged in; what a damaged Join does; the
// logout of a closed connection.
#include "TestUtilities/NetTestFixture.h"

#include "Core/Hash/XxHash.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/Package.h"
#include "Engine/Engine.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Net/QGenericBlob.h"

#include <cstring>

namespace
{
// Records the join steps it hears, with the blobs it was given.
class AJoinTestGameMode : public AGameMode
{
    DECLARE_CLASS(AJoinTestGameMode, AGameMode)

public:
    using AGameMode::AGameMode;
    void ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) override
    {
        m_steps.Add("ReceiveJoinProfileBlob " + (uniqueId.IsValid() ? uniqueId->ToString() : FString("none")));
        m_blobs.Add(blob);
    }
    void PostLogin(APlayerController* newPlayer) override
    {
        m_steps.Add("PostLogin");
        Super::PostLogin(newPlayer);
    }
    // the leaving player's pawn is named by whether it still stands
    void Logout(AController* exiting) override
    {
        const APawn* pawn = exiting ? exiting->GetPawn() : nullptr;
        m_steps.Add(FString("Logout ") + (!pawn ? "without a pawn" : pawn->IsPendingKillPending() ? "with his pawn going" : "with his pawn"));
        Super::Logout(exiting);
    }
    TArray<FString> m_steps;
    TArray<FQGenericBlob> m_blobs;
};

// A game singleton that answers with a set profile.
class UJoinTestProfileSource : public UObject, public IProfileBlobSource
{
    DECLARE_CLASS(UJoinTestProfileSource, UObject)

public:
    using UObject::UObject;
    bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override
    {
        ++m_calls;
        m_lastWait = bWaitForProfile;
        if (!m_bHasProfile) return false;
        outBlob.m_blob = m_payload;
        outBlob.UncompressedSize = static_cast<uint32>(m_payload.Num());
        outBlob.Compress();
        return true;
    }
    bool m_bHasProfile = true;
    TArray<uint8> m_payload;
    int32 m_calls = 0;
    bool m_lastWait = false;
};
}

IMPLEMENT_CLASS(AJoinTestGameMode, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UJoinTestProfileSource, "/Script/EngineTests", CLASS_None)

namespace
{
class JoinRequestTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
        m_serverGameModeClass = AJoinTestGameMode::StaticClass();
        // the clients ask the engine's game singleton, as a client process does
        m_bClientsUseGameSingleton = true;
    }
    void TearDown() override
    {
        if (m_engine)
        {
            GEngine = m_savedEngine;
            m_engine->RemoveFromRoot();
            m_engine = nullptr;
        }
        FNetTestFixture::TearDown();
    }
    AJoinTestGameMode* GameMode() const { return Cast<AJoinTestGameMode>(ServerWorld()->GetAuthGameMode()); }
    // An engine whose game singleton is a profile source, for as long as the test runs.
    UJoinTestProfileSource* InstallProfileSource()
    {
        m_savedEngine = GEngine;
        m_engine = NewObject<UGameEngine>(GetTransientPackage());
        m_engine->AddToRoot();
        auto* source = NewObject<UJoinTestProfileSource>(m_engine);
        m_engine->GameSingleton = source;
        GEngine = m_engine;
        return source;
    }
    // A client whose login the server has accepted, with the map loaded and the Join sent; the
    // server has not read the Join yet.
    int32 AddClientUpToTheJoin()
    {
        const int32 client = AddClient("Name=Joiner", false);
        for (int32 frame = 0; frame < 20 && !Client(client)->HasSentJoinRequest(); ++frame) Tick();
        return client;
    }
    UNetConnection* ClientConnection(int32 client) const { return ClientDriver(client)->ServerConnection; }

    UEngine* m_savedEngine = nullptr;
    UGameEngine* m_engine = nullptr;
};

FQGenericBlob ProfileWith(const TArray<uint8>& payload)
{
    FQGenericBlob blob;
    blob.m_blob = payload;
    blob.UncompressedSize = static_cast<uint32>(payload.Num());
    return blob;
}
}

TEST_F(JoinRequestTest, AClientWithoutProfileJoinsWithABlobTheReaderCleared)
{
    StartServer(0);
    const int32 client = AddClient("Name=Alice");
    ASSERT_TRUE(Client(client)->HasJoined());
    EXPECT_TRUE(m_log.Contains("Join succeeded: Alice", "LogNet"));
    AJoinTestGameMode* gameMode = GameMode();
    const TArray<FString> expected = {"ReceiveJoinProfileBlob id-0", "PostLogin"};
    EXPECT_EQ(gameMode->m_steps, expected);
    ASSERT_EQ(gameMode->m_blobs.Num(), 1);
    // the empty blob went with hash 0, which is not the hash of no bytes
    const FQGenericBlob& blob = gameMode->m_blobs[0];
    EXPECT_EQ(blob.PreTag, 0u);
    EXPECT_EQ(blob.PostTag, 0u);
    EXPECT_EQ(blob.m_blob.Num(), 0);
    EXPECT_EQ(blob.BlobHash, 0u);
    // the unique id the game mode saw is the connection's, the one its player state carries
    APlayerController* controller = ServerControllerOf(client);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->PlayerState->UniqueId.ToString(), "id-0");
}

TEST_F(JoinRequestTest, TheSingletonsProfileArrivesWholeBeforePostLogin)
{
    UJoinTestProfileSource* source = InstallProfileSource();
    for (int32 i = 0; i < 3000; ++i) source->m_payload.Add(static_cast<uint8>(i % 7));
    StartServer(0);
    const int32 client = AddClient("Name=Bob");
    ASSERT_TRUE(Client(client)->HasJoined());
    EXPECT_EQ(source->m_calls, 1);
    EXPECT_TRUE(source->m_lastWait);
    AJoinTestGameMode* gameMode = GameMode();
    const TArray<FString> expected = {"ReceiveJoinProfileBlob id-0", "PostLogin"};
    EXPECT_EQ(gameMode->m_steps, expected);
    ASSERT_EQ(gameMode->m_blobs.Num(), 1);
    const FQGenericBlob& blob = gameMode->m_blobs[0];
    EXPECT_TRUE(blob.IsValid());
    EXPECT_EQ(blob.CompressionFlags, 33u);
    EXPECT_EQ(blob.UncompressedSize, 3000u);
    FQGenericBlob sent = ProfileWith(source->m_payload);
    sent.Compress();
    EXPECT_EQ(blob.m_blob, sent.m_blob);
    EXPECT_EQ(blob.BlobHash, FXxHash::Hash32(sent.m_blob));
}

TEST_F(JoinRequestTest, ASingletonWithoutProfileStillSendsTheJoin)
{
    UJoinTestProfileSource* source = InstallProfileSource();
    source->m_bHasProfile = false;
    StartServer(0);
    const int32 client = AddClient("Name=Carol");
    ASSERT_TRUE(Client(client)->HasJoined());
    EXPECT_EQ(source->m_calls, 1);
    ASSERT_EQ(GameMode()->m_blobs.Num(), 1);
    EXPECT_FALSE(GameMode()->m_blobs[0].IsValid());
}

TEST_F(JoinRequestTest, AProfileTooLargeForTheJoinEndsTheJoinWithAnError)
{
    UJoinTestProfileSource* source = InstallProfileSource();
    // bytes zlib can not shrink, more than a packet holds
    uint32 state = 12345;
    for (int32 i = 0; i < 80 * 1024; ++i)
    {
        state = state * 1664525u + 1013904223u;
        source->m_payload.Add(static_cast<uint8>(state >> 24));
    }
    StartServer(0);
    const int32 client = AddClient("Name=Heavy");
    EXPECT_FALSE(Client(client)->HasJoined());
    EXPECT_TRUE(Client(client)->HasFailed());
    EXPECT_TRUE(m_log.Contains("does not fit in the join request", "LogNet", ELogVerbosity::Error));
    EXPECT_TRUE(GameMode()->m_blobs.IsEmpty());
    EXPECT_TRUE(ServerDriver()->ClientConnections.IsEmpty());
}

TEST_F(JoinRequestTest, ASecondJoinDoesNotReachTheGameMode)
{
    StartServer(0);
    const int32 client = AddClient("Name=Dave");
    ASSERT_TRUE(Client(client)->HasJoined());
    APlayerController* controller = ServerControllerOf(client);
    FQGenericBlob again = ProfileWith({1, 2, 3});
    UPendingNetGame::SendJoinMessage(ClientConnection(client), again);
    TickFrames(3);
    EXPECT_EQ(GameMode()->m_blobs.Num(), 1);
    EXPECT_EQ(ServerControllerOf(client), controller);
    EXPECT_TRUE(ServerConnectionOf(client)->IsOpen());
    EXPECT_EQ(m_log.Count("Join succeeded: Dave"), 1);
}

TEST_F(JoinRequestTest, AJoinBeforeTheLoginIsIgnored)
{
    StartServer(0);
    const int32 client = AddClient("Name=Eve", false);
    // the transport is up and Hello on its way, but no Login has been let in yet
    Tick();
    FQGenericBlob early = ProfileWith({4, 5});
    UPendingNetGame::SendJoinMessage(ClientConnection(client), early);
    ClientConnection(client)->FlushNet();
    for (int32 frame = 0; frame < 20 && !Client(client)->HasJoined(); ++frame) Tick();
    // the early Join changed nothing; the real one, after the login, let the player in
    ASSERT_TRUE(Client(client)->HasJoined());
    ASSERT_EQ(GameMode()->m_blobs.Num(), 1);
    EXPECT_FALSE(GameMode()->m_blobs[0].IsValid());
    EXPECT_EQ(GameMode()->m_blobs[0].m_blob.Num(), 0);
}

TEST_F(JoinRequestTest, ADamagedJoinClearsTheBlobOrClosesOnlyItsConnection)
{
    // a valid record of three payload bytes, as the Join carries it, then damaged
    const auto record = [](const std::function<void(TArray<uint8>&)>& damage) {
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        FQGenericBlob blob = ProfileWith({7, 8, 9});
        writer << blob;
        damage(bytes);
        return bytes;
    };
    const auto putWord = [](TArray<uint8>& bytes, int32 offset, uint32 value) { std::memcpy(bytes.GetData() + offset, &value, 4); };
    struct FCase
    {
        const char* name;
        TArray<uint8> payload;
        bool bJoins;  // false: the connection is closed as malformed
    };
    const FCase cases[] = {
        {"flipped payload byte", record([](TArray<uint8>& b) { b[16] ^= 0x40; }), true},
        {"foreign start tag", record([&](TArray<uint8>& b) { putWord(b, 0, 0xCAFEF00Du); }), true},
        {"negative length", record([&](TArray<uint8>& b) { putWord(b, 12, 0xFFFFFFF0u); }), false},
        {"huge length", record([&](TArray<uint8>& b) { putWord(b, 12, 0x7FFFFFFFu); }), false},
        {"truncated", record([](TArray<uint8>& b) { b.SetNum(10); }), false},
        {"nothing after the type", TArray<uint8>(), false},
    };
    // the client's own Join carries a valid profile: a cleared blob at the server is the damaged one
    InstallProfileSource()->m_payload = {1, 2, 3, 4, 5, 6};
    StartServer(1);
    for (const FCase& c : cases)
    {
        m_log.Clear();
        GameMode()->m_blobs.Reset();
        const int32 client = AddClientUpToTheJoin();
        ASSERT_TRUE(Client(client)->HasSentJoinRequest()) << c.name;
        UNetConnection* serverSide = nullptr;
        for (UNetConnection* connection : ServerDriver()->ClientConnections)
        {
            if (connection->PlayerName == "Joiner" && !connection->IsClosed()) serverSide = connection;
        }
        ASSERT_NE(serverSide, nullptr) << c.name;
        // the damaged Join goes first; the client's own one is then ignored or never read
        FNetBitWriter payload(nullptr, 0, true);
        if (c.payload.Num() > 0) payload.Serialize(const_cast<uint8*>(c.payload.GetData()), c.payload.Num());
        FNetBitWriter bunch(nullptr, 0, true);
        uint8 type = static_cast<uint8>(ENetControlMessage::Join);
        bunch << type;
        if (payload.GetNumBits() > 0) bunch.SerializeBits(payload.GetData(), payload.GetNumBits());
        // straight into the server's connection, as if the packet had just come in
        FNetBitWriter packet(nullptr, 0, true);
        uint32 bunchType = static_cast<uint32>(ENetBunchType::Control);
        packet.SerializeInt(bunchType, static_cast<uint32>(ENetBunchType::Max));
        uint32 length = static_cast<uint32>(bunch.GetNumBits());
        packet.SerializeIntPacked(length);
        packet.SerializeBits(bunch.GetData(), length);
        serverSide->ReceivedPacket(TArray<uint8>(packet.GetData(), static_cast<int32>(packet.GetNumBytes())), EPacketChannel::Reliable);
        TickFrames(3);
        if (c.bJoins)
        {
            ASSERT_EQ(GameMode()->m_blobs.Num(), 1) << c.name;
            EXPECT_EQ(GameMode()->m_blobs[0].PreTag, 0u) << c.name;
            EXPECT_EQ(GameMode()->m_blobs[0].PostTag, 0u) << c.name;
            EXPECT_TRUE(Client(client)->HasJoined()) << c.name;
        }
        else
        {
            EXPECT_EQ(GameMode()->m_blobs.Num(), 0) << c.name;
            EXPECT_TRUE(m_log.Contains("Malformed control message", "LogNet", ELogVerbosity::Warning)) << c.name;
            EXPECT_TRUE(ClientConnection(client)->IsClosed()) << c.name;
        }
        // the player who was there already stays
        ASSERT_NE(ServerConnectionOf(0), nullptr) << c.name;
        EXPECT_TRUE(ServerConnectionOf(0)->IsOpen()) << c.name;
        DisconnectClient(client);
        TickFrames(2);
    }
}

TEST_F(JoinRequestTest, AClosedConnectionLogsOutOnceWhileThePlayersPawnStillStandsThenBothGo)
{
    StartServer(0);
    const int32 client = AddClient("Name=Erin");
    ASSERT_TRUE(Client(client)->HasJoined());
    TickFrames(3);
    const TWeakObjectPtr<APlayerController> controller(ServerControllerOf(client));
    ASSERT_TRUE(controller.IsValid());
    const TWeakObjectPtr<APawn> pawn(controller->GetPawn());
    ASSERT_TRUE(pawn.IsValid()) << "the match started him";
    const int32 players = GameMode()->GetNumPlayers();
    GameMode()->m_steps.Reset();

    DisconnectClient(client, true);
    TickFrames(5);
    EXPECT_EQ(GameMode()->m_steps, TArray<FString>{"Logout with his pawn"});
    EXPECT_EQ(GameMode()->GetNumPlayers(), players - 1);
    EXPECT_TRUE(!pawn.IsValid() || pawn->IsPendingKillPending());
    EXPECT_TRUE(!controller.IsValid() || controller->IsPendingKillPending());
}
