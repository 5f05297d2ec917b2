// The game's viewport client on a headless client: the overlay's rows and colours on the recording
// canvas, its switches, the console commands and the silence while connecting.
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "Online/QOnlineSessionClient.h"
#include "QAkAudioEngineModule.h"
#include "Client/QGameViewportClient.h"
#include "Client/QLocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Sockets/InternetAddr.h"

#include <gtest/gtest.h>

// Renders single frames of the game's viewport client without a window and checks what lands in
// the canvas's draw list. Start builds the world, viewport and local player, plus a controller for
// a client; a test then writes public fields on the game state, controller or session, calls
// DrawFrame and looks rows up by their text. Values reach the screen only through a new frame, so
// every change is followed by another DrawFrame. The colour and connect-command tests need no
// world and call static functions directly.
class QGameViewportClientTest : public ::testing::Test
{
protected:
    // The main audio device is shared by the whole process, so it is shut down here whether or not
    // the test made one. m_world may already be null when the test destroyed its world itself.
    // Garbage is collected last, once the world is gone and the pointer dropped.
    void TearDown() override
    {
        FAudioDeviceManager::ShutdownMainAudioDevice();
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
    }

    // A world of that net mode with the game state (when asked), a viewport and a local player whose
    // controller is the game's.
    void Start(ENetMode netMode, bool bWithGameState = true)
    {
        // Overwrites m_world without destroying an earlier one, so a test that calls Start again
        // must first destroy the old world.
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ViewportMap");
        m_world->SetNetMode(netMode);
        // Without a game state m_gameState keeps its former value and must not be read after such
        // a start.
        if (bWithGameState)
        {
            m_gameState = m_world->SpawnActor<AQGameReplicationInfo>();
            ASSERT_NE(m_gameState, nullptr);
        }
        m_viewport = NewObject<UQGameViewportClient>();
        m_viewport->Init(nullptr, m_world);
        m_player = NewObject<UQLocalPlayer>();
        // Has to be set before SpawnPlayActor below, because the cast to AQPlayerController relies
        // on this class having been spawned.
        m_player->PendingLevelPlayerControllerClass = AQPlayerController::StaticClass();
        m_viewport->NotifyPlayerAdded(0, m_player);
        // Fetched only after NotifyPlayerAdded, since a local player has no session client until a
        // viewport has taken it.
        m_session = m_player->GetOnlineSessionClient();
        // Other net modes get no controller from Start, so m_controller can be used only after
        // Start(NM_Client).
        if (netMode == NM_Client)
        {
            FString error;
            ASSERT_TRUE(m_player->SpawnPlayActor("", error, m_world)) << *error;
            m_controller = Cast<AQPlayerController>(m_player->PlayerController);
            ASSERT_NE(m_controller, nullptr);
            // the server's controller has arrived
            m_controller->SetRole(ROLE_AutonomousProxy);
        }
    }

    // Matches the whole string exactly, blanks included: "Players: " is found only with its
    // trailing blank. The first match wins, so a test gives rows different values to tell them
    // apart. Returns null for text that was not drawn. The record belongs to the canvas's list,
    // which the next DrawFrame renews, so don't keep the pointer across frames.
    const FCanvasDrawRecord* FindText(const FString& text) const
    {
        for (const FCanvasDrawRecord& record : m_viewport->GetCanvas()->GetDrawList())
        {
            if (record.Kind == ECanvasDrawKind::Text && record.Text == text) return &record;
        }
        return nullptr;
    }
    // The full list of drawn strings, for checks that nothing else was drawn, which FindText can't
    // give.
    TArray<FString> Texts() const { return m_viewport->GetCanvas()->GetDrawnTexts(); }

    UWorld* m_world = nullptr;
    AQGameReplicationInfo* m_gameState = nullptr;
    UQGameViewportClient* m_viewport = nullptr;
    UQLocalPlayer* m_player = nullptr;
    UQOnlineSessionClient* m_session = nullptr;
    AQPlayerController* m_controller = nullptr;
    FLogCapture m_log;
};

TEST(QGameViewportClientColours, EachRowTurnsAtItsThresholds)
{
    using V = UQGameViewportClient;
    struct FCase
    {
        // Names the case in a failure message, because two colours alone would not tell which
        // boundary moved.
        const char* what;
        FColor got;
        FColor expected;
    };
    const FCase cases[] = {
        {"frame 33.99", V::GetServerFrameTimeColor(33.99f), V::Green},   {"frame 34", V::GetServerFrameTimeColor(34.0f), V::Yellow},
        {"frame 49.99", V::GetServerFrameTimeColor(49.99f), V::Yellow},  {"frame 50", V::GetServerFrameTimeColor(50.0f), V::Red},
        {"substeps 2", V::GetPhysSubstepsColor(2), V::Green},            {"substeps 3", V::GetPhysSubstepsColor(3), V::Yellow},
        {"substeps 4", V::GetPhysSubstepsColor(4), V::Yellow},           {"substeps 5", V::GetPhysSubstepsColor(5), V::Red},
        {"server mem 819.1", V::GetServerMemoryColor(819.1f), V::Green}, {"server mem 819.2", V::GetServerMemoryColor(819.2f), V::Orange},
        {"server mem 1024", V::GetServerMemoryColor(1024.0f), V::Red},   {"ping 99.9", V::GetPingColor(99.9f), V::Green},
        {"ping 100", V::GetPingColor(100.0f), V::Orange},                {"ping 200", V::GetPingColor(200.0f), V::Red},
        {"bytes 4999", V::GetByteRateColor(4999.0f), V::Green},          {"bytes 5000", V::GetByteRateColor(5000.0f), V::Orange},
        {"bytes 9000", V::GetByteRateColor(9000.0f), V::Red},            {"client mem 6143", V::GetClientMemoryColor(6143.0f), V::Green},
        {"client mem 6144", V::GetClientMemoryColor(6144.0f), V::Orange}, {"client mem 8192", V::GetClientMemoryColor(8192.0f), V::Red},
    };
    for (const FCase& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Pins the channels of Orange itself; the table compares only against the named constants and
    // would not notice a changed one.
    EXPECT_EQ(V::Orange, FColor(255, 127, 0));
}

TEST_F(QGameViewportClientTest, OnAClientTheServerRowsShowTheGameStatesValues)
{
    Start(NM_Client);
    // Both statistics are on without any command, and the Version rows push the first server row
    // down in the position check below.
    EXPECT_TRUE(m_viewport->IsStatEnabled("Unit"));
    EXPECT_TRUE(m_viewport->IsStatEnabled("Version"));
    // The values are chosen by colour band: 34 is exactly where yellow starts, 5 substeps is red,
    // 900 lies between 819.2 and 1024 and is orange, and 9500 is past the red limit of 9000.
    m_gameState->m_serverFrameTime = 34.0f;
    m_gameState->m_numPhysSubsteps = 5;
    m_gameState->m_serverUsedMemMB = 900.0f;
    m_gameState->m_serverNumAIs = 12;
    // This flag, not the number of AIs, decides the colour of the "12": red here, green in the
    // second frame where only the flag has changed for that row.
    m_gameState->m_serverIsAnySpawnPriorityGroupAtCapacity = true;
    m_controller->m_incomingBytesPerSecond = 9500.0f;
    m_session->m_connectedServerId = "10.0.0.5:7777";

    m_viewport->DrawFrame();
    const FCanvasDrawRecord* label = FindText("Server:");
    const FCanvasDrawRecord* frame = FindText("34.00 ms");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(label->Color, FLinearColor(UQGameViewportClient::White));
    EXPECT_EQ(frame->Color, FLinearColor(UQGameViewportClient::Yellow));
    EXPECT_FLOAT_EQ(frame->Position.Y, label->Position.Y);
    EXPECT_LT(label->Position.X, frame->Position.X);
    // first row: 20% of 720, plus 4 rows, plus 2 for the version, rows of trunc(16 x 1.1) = 17
    EXPECT_FLOAT_EQ(label->Position.Y, 144.0f + 6.0f * 17.0f);
    // values start 11 glyphs from the right edge, the first label 7 glyphs further left
    EXPECT_FLOAT_EQ(frame->Position.X, 1280.0f - 11.0f * 8.0f);
    // With glyphs 8 wide the values start at 1280 - 88 = 1192 and this label at 1280 - 144 = 1136.
    // The 56 between them are the 7 glyphs of "Server:", so this label touches the value column
    // without a blank.
    EXPECT_FLOAT_EQ(label->Position.X, 1280.0f - 18.0f * 8.0f);
    // the other labels end, with one blank, where the values begin
    const FCanvasDrawRecord* substepsLabel = FindText("ServerPhysSubsteps:");
    ASSERT_NE(substepsLabel, nullptr);
    // "ServerPhysSubsteps:" has 19 glyphs, and one blank makes 20, so it starts at 1192 - 160 =
    // 1032.
    EXPECT_FLOAT_EQ(substepsLabel->Position.X + 20.0f * 8.0f, frame->Position.X);
    EXPECT_FLOAT_EQ(substepsLabel->Position.Y, label->Position.Y + 17.0f);

    ASSERT_NE(FindText("5"), nullptr);
    EXPECT_EQ(FindText("5")->Color, FLinearColor(UQGameViewportClient::Red));
    EXPECT_EQ(FindText("900.0MB")->Color, FLinearColor(UQGameViewportClient::Orange));
    EXPECT_EQ(FindText("0.0 ms")->Color, FLinearColor(UQGameViewportClient::Green));  // ping
    EXPECT_EQ(FindText("9500.0 B/s")->Color, FLinearColor(UQGameViewportClient::Red));
    // The byte rate the test left at 0; the incoming one reads 9500.0, so the two texts can't be
    // confused.
    EXPECT_EQ(FindText("0.0 B/s")->Color, FLinearColor(UQGameViewportClient::Green));
    EXPECT_EQ(FindText("12")->Color, FLinearColor(UQGameViewportClient::Red));
    EXPECT_NE(FindText("Players: "), nullptr);
    EXPECT_EQ(FindText("Svr GObjAsyncPackages: "), nullptr);  // only while above 0
    EXPECT_EQ(FindText("NONE"), nullptr);
    // The three trailing blanks are part of the drawn text and count in its width, so the padded
    // string, not the last digit, ends at the right edge.
    const FCanvasDrawRecord* address = FindText("Server Address: 10.0.0.5:7777   ");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Color, FLinearColor(UQGameViewportClient::Yellow));
    EXPECT_FLOAT_EQ(address->Position.Y, 72.0f);
    EXPECT_FLOAT_EQ(address->Position.X + address->Size.X, 1280.0f);
    // No ping address is set yet, so the row must be missing altogether. The search goes by prefix
    // to catch the row whatever address follows.
    EXPECT_EQ(Texts().FilterByPredicate([](const FString& t) { return t.StartsWith("UDPPing Address:"); }).Num(), 0);

    m_gameState->m_serverAsyncLoads = 3;
    m_session->m_connectedUdpPingAddress = "10.0.0.5:7780";
    m_gameState->m_serverIsAnySpawnPriorityGroupAtCapacity = false;
    m_viewport->DrawFrame();
    EXPECT_NE(FindText("Svr GObjAsyncPackages: "), nullptr);
    EXPECT_EQ(FindText("3")->Color, FLinearColor(UQGameViewportClient::Red));
    EXPECT_NE(FindText("UDPPing Address: 10.0.0.5:7780   "), nullptr);
    EXPECT_EQ(FindText("12")->Color, FLinearColor(UQGameViewportClient::Green));
    EXPECT_NE(FindText("UsedMem/PeakMem:"), nullptr);
    // The figure depends on the running process, so only its being above zero can be checked.
    EXPECT_GT(UQGameViewportClient::GetPeakShownMemoryMB(), 0.0f);
}

TEST_F(QGameViewportClientTest, WithoutTheUnitStatisticOnlyTheProfilingNoticeIsDrawn)
{
    Start(NM_Client);
    m_gameState->m_isServerProfiling = true;
    // Unit is on after Start, so a single STAT Unit switches it off.
    ASSERT_TRUE(m_viewport->Exec(m_world, "STAT Unit", *GLog));
    EXPECT_FALSE(m_viewport->IsStatEnabled("Unit"));
    m_viewport->DrawFrame();
    // Comparing the whole list also shows that the version text is gone, although the Version
    // statistic was not switched off.
    ASSERT_EQ(Texts(), TArray<FString>{"Server is Profiling!"});
    const FCanvasDrawRecord* notice = FindText("Server is Profiling!");
    EXPECT_EQ(notice->Color, FLinearColor(UQGameViewportClient::Red));
    // The notice is centred: its middle lies at 640, half of 1280. Its top is at 20% of 720,
    // without the extra rows that push the server rows down.
    EXPECT_FLOAT_EQ(notice->Position.X + notice->Size.X * 0.5f, 640.0f);
    EXPECT_FLOAT_EQ(notice->Position.Y, 144.0f);

    m_gameState->m_isServerProfiling = false;
    m_viewport->DrawFrame();
    EXPECT_TRUE(Texts().IsEmpty());
}

TEST_F(QGameViewportClientTest, OffAClientTheServerRowsAreNone)
{
    for (const ENetMode mode : {NM_ListenServer, NM_Standalone})
    {
        Start(mode);
        m_viewport->DrawFrame();
        EXPECT_NE(FindText("NONE"), nullptr) << static_cast<int32>(mode);
        EXPECT_EQ(FindText("Server:"), nullptr);
        EXPECT_NE(FindText("AIs Server: "), nullptr);
        // The next Start would overwrite the pointer, so each turn destroys its own world.
        m_world->DestroyWorld();
        m_world = nullptr;
    }
    // A client without a game state has no server values to show, yet it is still a client:
    // neither "NONE" nor the AI row appears, while its own memory row stays.
    Start(NM_Client, false);
    m_viewport->DrawFrame();
    EXPECT_EQ(FindText("NONE"), nullptr);
    EXPECT_EQ(FindText("AIs Server: "), nullptr);
    EXPECT_NE(FindText("UsedMem/PeakMem:"), nullptr);
}

TEST_F(QGameViewportClientTest, WhileConnectingTheSoundIsSilentAndNoTransitionTextIsDrawn)
{
    FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    FAudioDevice* audio = FAudioDeviceManager::GetMainAudioDevice();
    ASSERT_NE(audio, nullptr);
    Start(NM_Client);
    // Start ended with the autonomous role; setting authority again puts the client back into the
    // state of one still waiting for the server's controller.
    m_controller->SetRole(ROLE_Authority);  // still the local stand-in
    m_viewport->DrawFrame();
    EXPECT_FLOAT_EQ(audio->GetTransientMasterVolume(), 0.0f);
    EXPECT_EQ(m_viewport->TransitionType, ETransitionType::None);  // for that frame only
    EXPECT_EQ(FindText("LOADING"), nullptr);

    // The role change alone must bring the sound back with the next frame.
    m_controller->SetRole(ROLE_AutonomousProxy);
    m_viewport->DrawFrame();
    EXPECT_FLOAT_EQ(audio->GetTransientMasterVolume(), 1.0f);

    // A transition set from outside also mutes the sound and draws no text, but unlike the
    // connecting one it must survive the frame.
    m_viewport->TransitionType = ETransitionType::Paused;
    m_viewport->DrawFrame();
    EXPECT_FLOAT_EQ(audio->GetTransientMasterVolume(), 0.0f);
    EXPECT_EQ(FindText("PAUSED"), nullptr);
    EXPECT_EQ(m_viewport->TransitionType, ETransitionType::Paused);
}

TEST_F(QGameViewportClientTest, ConsoleCommands)
{
    Start(NM_Client);
    // no audio device: not handled
    EXPECT_FALSE(m_viewport->Exec(m_world, "AKTOGGLELOGGING TRUE", *GLog));
    // Registered under the Ak module's name, so that QAkAudioDevice::Get finds a device from here
    // on.
    FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    QAkAudioDevice* audio = QAkAudioDevice::Get();
    ASSERT_NE(audio, nullptr);
    // Lower case on purpose: neither the command nor its argument depends on case.
    EXPECT_TRUE(m_viewport->Exec(m_world, "aktogglelogging true", *GLog));
    EXPECT_EQ(audio->GetSoundEngine().GetLocalOutputLevel(), EQAkMonitorLevel::All);
    EXPECT_TRUE(m_viewport->Exec(m_world, "AKTOGGLELOGGING FALSE", *GLog));
    EXPECT_EQ(audio->GetSoundEngine().GetLocalOutputLevel(), EQAkMonitorLevel::None);
    // A missing or unknown argument counts as not handled.
    EXPECT_FALSE(m_viewport->Exec(m_world, "AKTOGGLELOGGING", *GLog));
    EXPECT_FALSE(m_viewport->Exec(m_world, "AKTOGGLELOGGING MAYBE", *GLog));
    EXPECT_FALSE(m_viewport->IsStatEnabled("AKTOGGLELOGGING"));

    // the physics debugger: the command is sent to the server (here there is no connection to take it)
    EXPECT_TRUE(m_viewport->Exec(m_world, "EZPVD STOP", *GLog));
    // True from Exec means only that the command was recognised. This warning is the sign that it
    // was handed to the server call, which has no connection to travel on here.
    EXPECT_TRUE(m_log.Contains("Function ServerExecCommand will not be processed", nullptr, ELogVerbosity::Warning));
    // where it arrives, it runs only with cheats on
    m_controller->ServerExecCommand_Implementation("pvd disconnect");
    EXPECT_TRUE(m_log.Contains("cheats are not allowed for player", nullptr, ELogVerbosity::Warning));
    EXPECT_TRUE(m_viewport->Exec(m_world, "DumpEngineStreamingState", *GLog));
    EXPECT_TRUE(m_viewport->Exec(m_world, "DumpFinishedStreamingRequests", *GLog));
    EXPECT_FALSE(m_viewport->Exec(m_world, "NOSUCHCOMMAND", *GLog));
}

TEST(QGameViewportClientPvd, TheConnectCommandNamesTheFirstAdapterOrLocalhost)
{
    EXPECT_EQ(UQGameViewportClient::MakePvdConnectCommand({}), "pvd connect localhost");
    TArray<TSharedPtr<FInternetAddr>> addresses;
    // The bytes 10, 1, 2 and 3 are shifted by 24, 16, 8 and 0 bits, and the command prints them in
    // that order without the port.
    addresses.Add(MakeShared<FInternetAddr>((10u << 24) | (1u << 16) | (2u << 8) | 3u, 7777));
    // A second adapter, which must not show up in the command.
    addresses.Add(MakeShared<FInternetAddr>((192u << 24) | (168u << 16) | 1u, 0));
    EXPECT_EQ(UQGameViewportClient::MakePvdConnectCommand(addresses), "pvd connect 10.1.2.3");
}
