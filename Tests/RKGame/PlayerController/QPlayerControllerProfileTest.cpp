// The player's profile as the controller reaches it over the loopback network: the profile of the
// join request, its last location per map, its key/value store, its reset and the console commands;
// the per-player unique name; and the identity the server decided at the join, which no client call
// changes afterwards.
#include "PlayerController/QPlayerController.h"

#include "Actor/QParkingLotManager.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Net/NetConnection.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// A join profile: the character, a stored location on the test map and one stored value.
FQGenericBlob MakeJoinProfile(const FString& characterName)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    FQPlayerCharacterSaveData& data = profile->m_saveData;
    data.m_characterName = characterName;
    data.m_level = 7;
    data.m_selectedClassName = FName("QClass_Ranger");
    data.m_lastLevelName = "NetTest";
    FQPlayerCharacterLevelSaveData& level = data.m_levelData.Emplace_GetRef();
    level.m_levelName = "NETTEST";  // map records match ignoring case
    level.m_lastLocation = FVector(100, 200, 300);
    FQPlayerCharacterKeyValuePair& pair = data.m_keyValuePairs.Emplace_GetRef();
    pair.m_key = FName("Harbor.DoorOpened");
    pair.m_value = "yes";
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, false);
    return blob;
}
}

class QPlayerControllerProfileTest : public FGameFrameworkNetTest
{
protected:
    // Starts the server (cheats allowed or not) and joins one client with the join profile.
    void JoinWithProfile(bool bAllowCheats = false, const FString& characterName = "Rook")
    {
        StartServer(0);
        GameMode()->bAllowCheats = bAllowCheats;
        m_client = AddClientWithProfile(MakeJoinProfile(characterName).m_blob);
        ASSERT_TRUE(Client(m_client)->HasJoined());
        ASSERT_EQ(ServerDriver()->ClientConnections.Num(), 1);
        m_server = Cast<AQPlayerController>(ServerDriver()->ClientConnections[0]->PlayerController);
        m_remote = Cast<AQPlayerController>(ClientController(m_client));
        ASSERT_NE(m_server, nullptr);
        ASSERT_NE(m_remote, nullptr);
        ASSERT_TRUE(m_server->IsProfileInitialized());
    }
    // The parking-lot manager the location write-back needs, in the world of that controller.
    static void AddParkingLot(AQPlayerController* controller)
    {
        UWorld* world = controller->GetWorld();
        AQParkingLotManager* parkingLot = world->SpawnActor<AQParkingLotManager>(FActorSpawnParameters());
        Cast<AQGameReplicationInfo>(world->GetGameState())->m_parkingLotManager = parkingLot;
    }

    int32 m_client = 0;
    AQPlayerController* m_server = nullptr;  // the server's controller of the client
    AQPlayerController* m_remote = nullptr;  // the client's own controller
};

TEST_F(QPlayerControllerProfileTest, TheJoinProfileIsReachableFromTheServersController)
{
    JoinWithProfile();
    const FQPlayerCharacterSaveData& data = m_server->GetProfileDataForReading();
    EXPECT_EQ(data.m_characterName, "Rook");
    EXPECT_EQ(data.m_level, 7);
    EXPECT_EQ(&data, &m_server->GetCharacterProfileData(false));
    EXPECT_EQ(m_server->GetProfileMapName(), "NetTest");
    EXPECT_EQ(m_server->GetLastPlayerLocation(), FVector(100, 200, 300));
    EXPECT_EQ(m_server->GetProfileValueForKey(FName("Harbor.DoorOpened")), "yes");
    EXPECT_EQ(m_server->GetProfileValueForKey(FName("Harbor.Unknown")), "");
    EXPECT_EQ(m_server->GetTeamIndex(), Cast<AQPlayerReplicationInfo>(m_server->PlayerState)->GetTeamIndex());
}

TEST_F(QPlayerControllerProfileTest, WithoutAProfileTheReadersAnswerNeutrally)
{
    StartServer(0);
    AQPlayerController* controller = ServerWorld()->SpawnActor<AQPlayerController>(FActorSpawnParameters());
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->IsProfileInitialized());
    EXPECT_EQ(controller->GetLastPlayerLocation(), FVector::ZeroVector);
    EXPECT_EQ(controller->GetProfileValueForKey(FName("Any")), "");
    controller->HandlePawnHealthChanged(50.0f);  // nothing to write into
    // no game player state: the team of nobody
    controller->PlayerState = nullptr;
    EXPECT_EQ(static_cast<int32>(controller->GetTeamIndex()), 19);
}

TEST_F(QPlayerControllerProfileTest, TheLastLocationIsReplacedOnlyPastTheThresholdOrOnANewMap)
{
    JoinWithProfile();
    AddParkingLot(m_server);
    FQPlayerCharacterSaveData& data = m_server->GetCharacterProfileData(false);
    const FVector stored(100, 200, 300);
    struct FCase
    {
        const char* what;
        FVector location;
        bool force;
        const char* lastLevel;  // the profile's last level before the call
        bool replaced;
    };
    const FCase cases[] = {
        {"4999 units away", stored + FVector(4999, 0, 0), false, "NetTest", false},
        {"5001 units away", stored + FVector(5001, 0, 0), false, "NetTest", true},
        {"forced", stored + FVector(1, 0, 0), true, "NetTest", true},
        {"coming from another map", stored + FVector(1, 0, 0), false, "OtherMap", true},
        {"coming from the same map in other letters", stored + FVector(1, 0, 0), false, "NETTEST", false},
    };
    for (const FCase& c : cases)
    {
        data.GetLevelData("NetTest")->m_lastLocation = stored;
        data.m_lastLevelName = c.lastLevel;
        m_server->SetLastPlayerLocation(c.location, c.force);
        EXPECT_EQ(m_server->GetLastPlayerLocation(), c.replaced ? c.location : stored) << c.what;
        EXPECT_EQ(data.m_lastLevelName, "NetTest") << c.what;
    }
    EXPECT_EQ(data.m_levelData.Num(), 1);

    // a stored location that is no number reads as none, and the next one takes its place
    data.GetLevelData("NetTest")->m_lastLocation = FVector(0, INFINITY, 0);
    EXPECT_EQ(m_server->GetLastPlayerLocation(), FVector::ZeroVector);
    m_server->SetLastPlayerLocation(stored, false);
    EXPECT_EQ(m_server->GetLastPlayerLocation(), stored);

    // a map without a record gets one; a location that is no number is never stored
    data.m_levelData.Reset();
    m_server->SetLastPlayerLocation(FVector(NAN, 0, 0), true);
    EXPECT_EQ(data.m_levelData.Num(), 0);
    m_server->SetLastPlayerLocation(FVector(7000, 8, 9), false);
    ASSERT_EQ(data.m_levelData.Num(), 1);
    EXPECT_EQ(data.m_levelData[0].m_levelName, "NetTest");
    EXPECT_EQ(m_server->GetLastPlayerLocation(), FVector(7000, 8, 9));
}

TEST_F(QPlayerControllerProfileTest, RecordingThePositionOnTheOwningClientAsksForASave)
{
    JoinWithProfile();
    // the client keeps its own profile; its controller is the one that saves it
    m_remote->m_characterPersistenceComp->ResetProfile(FName("QClass_Ranger"));
    AddParkingLot(m_remote);
    UQPlayerCharacterPersistenceComponent* persistence = m_remote->m_characterPersistenceComp;
    m_remote->SetLastPlayerLocation(FVector(0, 0, 0), true);
    const int32 saves = persistence->GetNumSaveRequests();
    m_remote->SetLastPlayerLocation(FVector(4999, 0, 0), false);
    EXPECT_EQ(persistence->GetNumSaveRequests(), saves);
    m_remote->SetLastPlayerLocation(FVector(5001, 0, 0), false);
    EXPECT_EQ(persistence->GetNumSaveRequests(), saves + 1);
    EXPECT_EQ(m_remote->GetLastPlayerLocation(), FVector(5001, 0, 0));

    // without a parking-lot manager nothing is stored
    Cast<AQGameReplicationInfo>(m_remote->GetWorld()->GetGameState())->m_parkingLotManager = nullptr;
    m_remote->SetLastPlayerLocation(FVector(90000, 0, 0), true);
    EXPECT_EQ(m_remote->GetLastPlayerLocation(), FVector(5001, 0, 0));
}

TEST_F(QPlayerControllerProfileTest, OnlyTheOwningControllerWritesTheKeyValueStore)
{
    JoinWithProfile();
    {
        FLogCapture log;
        m_server->SetProfileValueForKey(FName("Harbor.DoorOpened"), "no");
        EXPECT_TRUE(log.Contains("AQPlayerController::SetProfileValueForKey: not called on local controller with key/value Harbor.DoorOpened/no; skipping",
                                 "LogQPlayerController", ELogVerbosity::Error));
        EXPECT_EQ(m_server->GetProfileValueForKey(FName("Harbor.DoorOpened")), "yes");
    }
    m_remote->m_characterPersistenceComp->ResetProfile(FName("QClass_Ranger"));
    m_remote->SetProfileValueForKey(FName("Quest.Stage"), "1");
    m_remote->SetProfileValueForKey(FName("quest.stage"), "2");  // names ignore case
    const FQPlayerCharacterSaveData& data = m_remote->GetProfileDataForReading();
    ASSERT_EQ(data.m_keyValuePairs.Num(), 1);
    EXPECT_EQ(m_remote->GetProfileValueForKey(FName("Quest.Stage")), "2");
}

TEST_F(QPlayerControllerProfileTest, ResettingTheProfileKeepsTheCharactersName)
{
    JoinWithProfile();
    {
        FLogCapture log;
        m_server->ResetProfile(NAME_None);
        EXPECT_TRUE(log.Contains("AQPlayerController::ResetProfile: No class specified!", "LogQPlayerController", ELogVerbosity::Error));
        EXPECT_EQ(m_server->GetProfileDataForReading().m_level, 7);
    }
    UQCharacterProfileSaveGame* before = m_server->m_characterPersistenceComp->GetCurrentProfileData();
    m_server->ResetProfile(FName("QClass_Support"));
    const FQPlayerCharacterSaveData& data = m_server->GetProfileDataForReading();
    EXPECT_NE(m_server->m_characterPersistenceComp->GetCurrentProfileData(), before);
    EXPECT_EQ(data.m_selectedClassName, FName("QClass_Support"));
    EXPECT_EQ(data.m_level, 1);
    EXPECT_TRUE(data.m_keyValuePairs.IsEmpty());
    EXPECT_EQ(data.m_characterName, "Rook");
    EXPECT_EQ(m_server->PlayerState->PlayerName, "Rook");
    EXPECT_EQ(Cast<AQPlayerReplicationInfo>(m_server->PlayerState)->GetSelectedClassName(), FName("QClass_Support"));
}

TEST_F(QPlayerControllerProfileTest, ResettingTheProfileAgainAndAgainMakesProfilesOfTheirOwnNames)
{
    JoinWithProfile();
    FLogCapture log;
    TArray<FName> names;
    for (int32 i = 0; i < 6; ++i)
    {
        m_server->ResetProfile(FName("QClass_Support"));
        const FName name = m_server->m_characterPersistenceComp->GetCurrentProfileData()->GetFName();
        for (const FName& playerClass : UQPlayerCharacterPersistenceComponent::PlayerClassNames) EXPECT_NE(name, playerClass);
        names.Add(name);
    }
    EXPECT_FALSE(log.Contains("is taken in", "LogUObjectGlobals", ELogVerbosity::Warning));
    for (int32 i = 0; i < names.Num(); ++i)
    {
        for (int32 j = i + 1; j < names.Num(); ++j) EXPECT_NE(names[i], names[j]);
    }
}

TEST_F(QPlayerControllerProfileTest, TheServerNeitherSavesNorReloadsAPlayersProfile)
{
    JoinWithProfile();
    UQCharacterProfileSaveGame* joined = m_server->m_characterPersistenceComp->GetCurrentProfileData();
    FLogCapture log;
    m_server->SaveProfile();
    m_server->LoadProfile();
    EXPECT_EQ(m_server->m_characterPersistenceComp->GetNumSaveRequests(), 0);
    EXPECT_EQ(m_server->m_characterPersistenceComp->GetCurrentProfileData(), joined);
    EXPECT_TRUE(log.Contains("only its owner saves it", "LogQCharacterProfile"));
    EXPECT_TRUE(log.Contains("it keeps the one it joined with", "LogQCharacterProfile"));
    // the owning client saves through its automatic-save request
    m_remote->m_characterPersistenceComp->ResetProfile(FName("QClass_Ranger"));
    const int32 saves = m_remote->m_characterPersistenceComp->GetNumSaveRequests();
    m_remote->SaveProfile();
    EXPECT_EQ(m_remote->m_characterPersistenceComp->GetNumSaveRequests(), saves + 1);
}

TEST_F(QPlayerControllerProfileTest, TheProfileCommandsReachTheServerOnlyForPlayersAllowedCheats)
{
    struct FCase
    {
        bool allowCheats;
        FName classAfter;
    };
    const FCase cases[] = {{false, FName("QClass_Ranger")}, {true, FName("QClass_Berserker")}};
    for (const FCase& c : cases)
    {
        if (&c != cases)
        {
            TearDown();
            SetUp();
        }
        JoinWithProfile(c.allowCheats);
        m_remote->ServerExecCommand("ResetProfile QClass_Berserker");
        TickFrames(3);
        const FQPlayerCharacterSaveData& data = m_server->GetProfileDataForReading();
        EXPECT_EQ(data.m_selectedClassName, c.classAfter) << c.allowCheats;
        // what the player is called stays what the join decided
        EXPECT_EQ(data.m_characterName, "Rook");
        EXPECT_EQ(m_server->PlayerState->PlayerName, "Rook");
    }
}

TEST_F(QPlayerControllerProfileTest, TheIdentityDecidedAtTheJoinStays)
{
    JoinWithProfile();
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(m_server->PlayerState);
    ASSERT_NE(playerState, nullptr);
    EXPECT_TRUE(playerState->IsIdentityFixed());
    const FUniqueNetIdRepl joinedId = playerState->UniqueId;

    // a later profile that names another character renames nobody, and follows the player
    FLogCapture log;
    UQCharacterProfileSaveGame* other = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    other->m_saveData.m_characterName = "Mallory";
    playerState->HandleCharacterNewProfile(other->m_saveData);
    EXPECT_EQ(playerState->PlayerName, "Rook");
    EXPECT_EQ(other->m_saveData.m_characterName, "Rook");
    EXPECT_TRUE(log.Contains("AQPlayerReplicationInfo::HandleCharacterNewProfile: Rook keeps its name; the profile's name Mallory is refused",
                             "LogQCharacterProfile", ELogVerbosity::Warning));
    // nor does another unique id take the joined one's place
    playerState->SetUniqueId(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("someone-else")));
    EXPECT_EQ(playerState->UniqueId, joinedId);
    EXPECT_TRUE(log.Contains("AQPlayerReplicationInfo::SetUniqueId: Rook keeps the unique id", "LogQCharacterProfile", ELogVerbosity::Warning));
    TickFrames(3);
    ASSERT_NE(m_remote->PlayerState, nullptr);
    EXPECT_EQ(m_remote->PlayerState->PlayerName, "Rook");
}

TEST_F(QPlayerControllerProfileTest, AnOverlongNameInTheJoinProfileIsCutToTheJoinsLength)
{
    const FString longName = "Rookwood-of-the-Harbor-Gate-the-Forty-Chars";
    JoinWithProfile(false, longName);
    const FString expected = longName.Left(20);  // the most a join's Name option may give
    EXPECT_EQ(m_server->PlayerState->PlayerName, expected);
    // the server's copy of the profile names the player as everybody sees him
    EXPECT_EQ(m_server->GetProfileDataForReading().m_characterName, expected);
    TickFrames(3);
    ASSERT_NE(m_remote->PlayerState, nullptr);
    EXPECT_EQ(m_remote->PlayerState->PlayerName, expected);
}

TEST_F(QPlayerControllerProfileTest, TheUniqueNameIsTheNetIdInHexThenTheSelectedSlot)
{
    FScopedGameEngine engine;
    JoinWithProfile();
    UQRKProfileManager* profileManager = engine.Singleton()->GetProfileManager();
    ASSERT_NE(profileManager, nullptr);
    // the in-process client loaded its local profile at the start, which selected slot 0 of the one
    // manager this process has; a dedicated server's manager selects none
    profileManager->SetSelectedCharacterSlot(-1);
    // "id-0" is the test's unique id: its bytes in hexadecimal, then no selected slot
    EXPECT_EQ(m_server->GetPlayerUniqueName().ToString(), "69642D30-1");
    // a change of the selected slot rebuilds it
    profileManager->SetSelectedCharacterSlot(2);
    EXPECT_EQ(m_server->GetPlayerUniqueName().ToString(), "69642D302");

    // without a unique id the player number stands for it
    m_server->PlayerState->UniqueId = FUniqueNetIdRepl();
    m_server->PlayerState->PlayerId = 7;
    m_server->UpdatePlayerUniqueName();
    EXPECT_EQ(m_server->GetPlayerUniqueName().ToString(), "72");
    profileManager->SetSelectedCharacterSlot(-1);
    EXPECT_EQ(m_server->GetPlayerUniqueName().ToString(), "7-1");
}

TEST_F(QPlayerControllerProfileTest, ANewProfileGivesThePawnItsStoredHealth)
{
    JoinWithProfile();
    AQPawn* pawn = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 200), FRotator::ZeroRotator);
    ASSERT_NE(pawn, nullptr);
    m_server->Possess(pawn);
    ASSERT_EQ(m_server->GetPawn(), pawn);
    ASSERT_NE(pawn->m_pawnHealth, nullptr);
    const float maxHealth = pawn->GetMaxHealth();
    ASSERT_GT(maxHealth, 1.0f);
    struct FCase
    {
        float stored;
        float expected;
    };
    const FCase cases[] = {{0.0f, maxHealth}, {maxHealth, maxHealth}, {maxHealth * 0.5f, maxHealth * 0.5f}, {maxHealth * 2.0f, maxHealth}, {NAN, maxHealth}};
    FQPlayerCharacterSaveData profile;
    for (const FCase& c : cases)
    {
        pawn->m_pawnHealth->SetHealth(1.0f);
        profile.m_health = c.stored;
        m_server->HandleNewCharacterProfile(profile);
        EXPECT_FLOAT_EQ(pawn->m_pawnHealth->GetHealth(), c.expected) << c.stored;
    }
    // and the pawn's health goes back into the profile
    m_server->HandlePawnHealthChanged(42.0f);
    EXPECT_FLOAT_EQ(m_server->GetProfileDataForReading().m_health, 42.0f);
}

TEST_F(QPlayerControllerProfileTest, AClientsResetTakesOnlyAClassOfTheTableAndANameOthersMaySee)
{
    JoinWithProfile();
    UQPlayerCharacterPersistenceComponent* serverPersistence = m_server->m_characterPersistenceComp;
    serverPersistence->m_maxProfileResetsPerSecond = 100.0f;  // the table is no burst; the budget has its own test
    const struct
    {
        const char* className;
        const char* characterName;
        bool bTaken;
    } cases[] = {
        {"Speeder", "Rook", true},
        {"QClass_Nope", "Rook", false},                           // no row of the classes table
        {"Support", "SixteenLettersXY", false},                   // 16 characters
        {"Support", "Tab\tName", false},                          // a control character
        {"Support", "Line\xC2\x85Name", false},                   // a C1 control in UTF-8
        {"Support", "\xC3\x85sa\xC3\x85sa\xC3\x85sa\xC3\x85sa\xC3\x85sa", true},  // 15 characters in 20 bytes
        {"VuroRiz", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        SCOPED_TRACE(c.characterName);
        UQCharacterProfileSaveGame* before = serverPersistence->GetCurrentProfileData();
        before->m_saveData.m_level = 7;
        m_remote->m_characterPersistenceComp->ServerResetProfile(FName(c.className), FString(c.characterName));
        TickFrames(3);
        ASSERT_NE(ServerConnectionOf(0), nullptr);
        const FQPlayerCharacterSaveData& data = m_server->GetProfileDataForReading();
        EXPECT_EQ(data.m_selectedClassName == FName(c.className), c.bTaken);
        EXPECT_EQ(data.m_level, c.bTaken ? 1 : 7);
        // whatever it asked for, the player is still called what the join decided
        EXPECT_EQ(m_server->PlayerState->PlayerName, "Rook");
    }
    // the refusals' log lines are rate-limited per connection: the first one is there
    EXPECT_TRUE(m_log.Contains("asked for the class QClass_Nope, which the classes table does not have", "LogQCharacterProfile"));
}

TEST_F(QPlayerControllerProfileTest, PressesAgainWhileTheResetWaitsForTheStreamerAreNotCountedAndTheLatestIsTaken)
{
    const FScopedGameEngine engine;  // the game singleton's content streamer, which the reset waits for
    JoinWithProfile();
    FScopedTestContent content;
    const FString asset = content.Write("/Game/Tests/Busy/BusyResetItem", R"({"type":"Class","parent":"/Script/RKGame.QInventoryItem_Weapon"})");
    UQContentStreamer* streamer = engine.Singleton()->GetOwnContentStreamer();
    ASSERT_TRUE(streamer->RequestAsyncLoad(FStringAssetReference(asset), FSimpleDelegate(), "busy"));
    ASSERT_TRUE(streamer->HasPendingRequests());
    ServerDriver()->MaxRefusedCalls = 0;  // any counted refusal closes the connection
    LogQCharacterProfile.SetVerbosity(ELogVerbosity::Log);
    m_log.Clear();

    // the first waits for the streamer; the rest, past the burst of two, come while it waits
    for (const char* className : {"Speeder", "Support", "Speeder", "Support", "VuroRiz"})
        m_remote->m_characterPersistenceComp->ServerResetProfile(FName(className), FString("Rook"));
    TickFrames(3);
    EXPECT_EQ(m_log.Count("asked for resets more often than"), 0);
    EXPECT_EQ(m_log.Count("asked again while its reset waits; the wait takes the latest", "LogQCharacterProfile", ELogVerbosity::Log), 4);
    LogQCharacterProfile.ResetVerbosity();
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "an honest repeat is not counted";
    for (int32 i = 0; i < 5000 && streamer->HasPendingRequests(); ++i)
    {
        FGameThreadTasks::Pump();
        streamer->Tick(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(streamer->HasPendingRequests());
    AdvanceSeconds(1.1f);
    EXPECT_EQ(m_server->GetProfileDataForReading().m_selectedClassName, FName("VuroRiz")) << "the latest press";
    EXPECT_TRUE(m_server->IsProfileInitialized());
    ASSERT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerProfileTest, AClientsResetsPastItsBudgetAreRefusedAndOneWithoutAClassClosesItsConnection)
{
    JoinWithProfile();
    for (int32 i = 0; i < 3; ++i) m_remote->m_characterPersistenceComp->ServerResetProfile(FName("Speeder"), FString("Rook"));
    TickFrames(3);
    EXPECT_EQ(m_log.Count("asked for resets more often than"), 1) << "two at once are let through, then 0.2 a second";
    EXPECT_EQ(m_server->GetProfileDataForReading().m_selectedClassName, FName("Speeder"));

    m_remote->m_characterPersistenceComp->ServerResetProfile(NAME_None, FString("Rook"));
    TickFrames(5);
    EXPECT_TRUE(m_log.Contains("validation failed", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}
