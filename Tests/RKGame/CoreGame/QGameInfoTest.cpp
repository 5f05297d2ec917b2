// The game mode over the loopback network: the map's AI classes, the two join rules, the profile
// that comes with the join request, and what it keeps of received profiles.
#include "CoreGame/QGameInfo.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QParkingLotManager.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QPlayerStart.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/Pawn.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// Gives the starts the test chose, in order.
class AQTestParkingLot : public AQParkingLotManager
{
    DECLARE_CLASS(AQTestParkingLot, AQParkingLotManager)

public:
    using Super::Super;
    // Replaces the whole list whatever the player is, null entries included, so a test decides
    // exactly what the game mode gets to choose from.
    void GetPlayerStarts(AQPlayerController* player, TArray<AActor*>& playerStarts) override { playerStarts = m_starts; }
    TArray<AActor*> m_starts;
};
IMPLEMENT_CLASS(AQTestParkingLot, "/Script/RKGameTests", CLASS_None)

TSharedPtr<const FUniqueNetId> IdOf(int32 client)
{
    // Builds a new id object with the text the test network gives its clients: client 0 is "id-0",
    // as the profile error messages show. Lookups with it succeed only because ids are compared by
    // content and not by pointer.
    return TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(FString::Printf("id-%d", client)));
}
}

// Adds typed access to the server's controllers; server, clients and worlds come from the base
// fixture. Tests that run several cases call TearDown and SetUp themselves to get a fresh server
// for each one.
class QGameInfoTest : public FGameFrameworkNetTest
{
protected:
    // Null when the client has no controller on the server or one of another class, so the tests
    // assert the result before using it.
    AQPlayerController* ControllerOf(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
};

TEST_F(QGameInfoTest, InitGameSpawnsTheAIClassesItIsGiven)
{
    // The two flags are independent: the last case has a spawn director without an AI world, which
    // must work as well.
    const struct
    {
        UClass* gameMode;
        bool bAIWorld;
        bool bDirector;
    } cases[] = {
        {AQTestGameInfo::StaticClass(), false, false},
        {AQTestGameInfoWithAI::StaticClass(), true, true},
        {AQTestGameInfoDirectorOnly::StaticClass(), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.gameMode->GetName());
        // The class has to be set before StartServer, which creates the game mode from it.
        m_gameModeClass = c.gameMode;
        // A new capture for each case, so a success message of an earlier case cannot satisfy this
        // one.
        FLogCapture log;
        StartServer(0);
        AQGameInfo* gameMode = GameMode();
        ASSERT_NE(gameMode, nullptr);
        EXPECT_EQ(gameMode->m_aiWorld != nullptr, c.bAIWorld);
        EXPECT_EQ(log.Contains("AQGameInfo::InitGame - AI World spawned successfully", "LogQAI", ELogVerbosity::Display), c.bAIWorld);
        TArray<AQAIWorldZone*> zones;
        ServerWorld()->GetActorsOfClass(zones);
        // Spawning the AI world brings one zone with it; without an AI world there must be none.
        EXPECT_EQ(zones.Num(), c.bAIWorld ? 1 : 0);
        if (c.bAIWorld) { EXPECT_EQ(gameMode->m_aiWorld->GetAIWorldZone(), zones[0]); }
        ASSERT_EQ(gameMode->m_spawnDirector != nullptr, c.bDirector);
        EXPECT_EQ(log.Contains("AQGameInfo::InitGame - Spawn Director spawned successfully", "LogQAI", ELogVerbosity::Display), c.bDirector);
        if (c.bDirector)
        {
            EXPECT_EQ(gameMode->m_spawnDirector->m_world, ServerWorld());
            // In the director-only case both sides are null: the director is linked to its world
            // but to no AI world.
            EXPECT_EQ(gameMode->m_spawnDirector->m_AIWorld, gameMode->m_aiWorld);
        }
        EXPECT_EQ(AQAIWorld::GetInstance(ServerGameState()), gameMode->m_aiWorld);
        // The fixture's own SetUp and TearDown run once around the whole test, so they are
        // repeated by hand here. The closing SetUp also leaves a valid state for the final
        // TearDown after the last case.
        TearDown();
        SetUp();
    }
}

namespace
{
constexpr const char* GameInfoMapCharacters = "/Game/Generic/DataTables/Characters/SampleHorde_Characters_DT.SampleHorde_Characters_DT";
}

// Game modes whose map names a character table, as a script class's defaults do: one that is there,
// one that is not.
class AQTestGameInfoWithCharacters : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestGameInfoWithCharacters, AQTestGameInfo)

public:
    // The reference is in place from construction on, so InitGame already finds it when it looks
    // for the table.
    explicit AQTestGameInfoWithCharacters(const FObjectInitializer& init) : Super(init) { m_characterDataTablePtr = FStringAssetReference(GameInfoMapCharacters); }
};
IMPLEMENT_CLASS(AQTestGameInfoWithCharacters, "/Script/RKGameTests", CLASS_None)

class AQTestGameInfoWithMissingCharacters : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestGameInfoWithMissingCharacters, AQTestGameInfo)

public:
    explicit AQTestGameInfoWithMissingCharacters(const FObjectInitializer& init) : Super(init)
    {
        // A well-formed path with nothing behind it. This differs from the plain test game mode,
        // whose reference is empty: here the lookup is tried and fails.
        m_characterDataTablePtr = FStringAssetReference("/Game/Generic/DataTables/Characters/NoSuchTable_DT.NoSuchTable_DT");
    }
};
IMPLEMENT_CLASS(AQTestGameInfoWithMissingCharacters, "/Script/RKGameTests", CLASS_None)

// The map's character table reaches the game singleton for the game's life only: the next map must not
// find it there, nor lose a table that was there before or was set during play.
TEST_F(QGameInfoTest, TheGameModesCharacterTableServesTheSingletonForTheGamesLifeOnly)
{
    // Each row says what the singleton holds before the game starts, whether the table is swapped
    // during play, and what must be seen then. The table expected after the end follows from the
    // first two flags.
    const struct
    {
        const char* name;
        UClass* gameMode;
        bool bOwnBefore;
        bool bReplacedInPlay;
        bool bInstalled;  // the map's table serves during play
        bool bError;
    } cases[] = {
        {"installed and taken back", AQTestGameInfoWithCharacters::StaticClass(), false, false, true, false},
        {"a configured table stays", AQTestGameInfoWithCharacters::StaticClass(), true, false, false, false},
        {"a table set in play stays", AQTestGameInfoWithCharacters::StaticClass(), false, true, true, false},
        {"a reference to nothing", AQTestGameInfoWithMissingCharacters::StaticClass(), false, false, false, true},
        {"no reference", AQTestGameInfo::StaticClass(), false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // Lives in the inner block, so every case gets its own engine and singleton, and both
            // are gone before SetUp prepares the next case.
            FScopedGameEngine engine;
            UQRKGameSingleton* singleton = engine.Singleton();
            ASSERT_NE(singleton, nullptr);
            UQDataTable* own = NewObject<UQDataTable>();
            // In some cases nothing else refers to this table, so it is rooted to survive any
            // garbage collection until the last comparison.
            own->AddToRoot();
            // Must come before StartServer, as InitGame decides there whether the singleton still
            // needs the map's table.
            if (c.bOwnBefore) singleton->SetCharacterDataTable(own);
            m_gameModeClass = c.gameMode;
            FLogCapture log;
            StartServer(0);
            ASSERT_NE(GameMode(), nullptr);
            UQDataTable* during = singleton->GetCharacterDataTable();
            if (c.bInstalled)
            {
                ASSERT_NE(during, nullptr);
                EXPECT_EQ(during->GetPathName(), FString(GameInfoMapCharacters));
            }
            else
            {
                // Without an installed table the singleton keeps what it had: the test's own
                // table, or nothing.
                EXPECT_EQ(during, c.bOwnBefore ? own : nullptr);
            }
            // Only a reference that leads nowhere is an error; a game mode without any reference
            // starts quietly.
            EXPECT_EQ(log.Contains("AQGameInfo::InitGame - no character table at", "LogQAI", ELogVerbosity::Error), c.bError);
            // Done after the check above, so the map's table was really installed before it is
            // replaced.
            if (c.bReplacedInPlay) singleton->SetCharacterDataTable(own);
            TearDown();  // the game ends
            // The game mode takes back just the table it put there. Installed and untouched, the
            // singleton ends with null; with a table from before, or one set during play, it ends
            // with that table.
            EXPECT_EQ(singleton->GetCharacterDataTable(), c.bOwnBefore || c.bReplacedInPlay ? own : nullptr);
            own->RemoveFromRoot();
        }
        SetUp();
    }
}

TEST_F(QGameInfoTest, ForceRejectConnectionRefusesEveryJoin)
{
    // The switch must be on the command line before any client asks to join; the scope object
    // takes it off again at the end of the test.
    FScopedCommandLine commandLine("-ForceRejectConnection");
    StartServer(0);
    // Two attempts show that the refusal is not used up by the first one.
    for (int32 i = 0; i < 2; ++i)
    {
        const int32 client = AddClient();
        EXPECT_TRUE(Client(client)->HasFailed());
        EXPECT_EQ(Client(client)->GetConnectionError(), "ForceRejectConnection");
    }
}

TEST_F(QGameInfoTest, TheEnginesOwnRefusalStands)
{
    FScopedCommandLine commandLine("-ForceRejectConnection");
    StartServer(0);
    // Three things meet here: a splitscreen count the engine refuses, the allocate option and the
    // reject switch. The error text tells which answer won, and a reason already given by the
    // engine must not be overwritten.
    const int32 client = AddClient("Name=Player0?SplitscreenCount=99?bAllocate");
    EXPECT_TRUE(Client(client)->HasFailed());
    EXPECT_EQ(Client(client)->GetConnectionError(), "Server full.");
}

TEST_F(QGameInfoTest, AnAllocatingJoinIsRefusedOnlyWhileAnotherClientIsConnected)
{
    StartServer(0);
    // Nobody else is connected yet, so the allocate option does no harm.
    const int32 first = AddClient("Name=Player0?bAllocate");
    EXPECT_TRUE(Client(first)->HasJoined());
    // The option counts by its presence: the different case and the value 0 do not turn it off, so
    // this join is still an allocating one.
    const int32 second = AddClient("Name=Player1?BALLOCATE=0");
    EXPECT_TRUE(Client(second)->HasFailed());
    EXPECT_EQ(Client(second)->GetConnectionError(), "AlreadyAllocated");
    // The first client is still connected, but a join without the option is not held to that rule.
    const int32 third = AddClient("Name=Player2");
    EXPECT_TRUE(Client(third)->HasJoined());
}

TEST_F(QGameInfoTest, AJoinWithAProfileIsNamedAfterItsCharacter)
{
    StartServer(0);
    // No join name is passed along, so the player name checked below can come only from the
    // character in the profile.
    const int32 client = AddClientWithProfile(MakeProfileBlob("Rook", false).m_blob);
    ASSERT_TRUE(Client(client)->HasJoined());
    AQPlayerController* controller = (ControllerOf(client));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->IsProfileInitialized());
    EXPECT_EQ(controller->m_characterPersistenceComp->GetCurrentProfileData()->m_saveData.m_level, 7);
    EXPECT_EQ(controller->PlayerState->PlayerName, "Rook");
    // Both sides are the same object and not equal copies, so the profile the game mode keeps is
    // the one the player is using.
    EXPECT_EQ(GameMode()->FindReceivedProfile(IdOf(client)), controller->m_characterPersistenceComp->GetCurrentProfileData());
    // the client sees the name too
    APlayerController* clientController = ClientController(client);
    ASSERT_NE(clientController, nullptr);
    ASSERT_NE(clientController->PlayerState, nullptr);
    EXPECT_EQ(clientController->PlayerState->PlayerName, "Rook");

    // gone with the player: a reconnect must bring its profile again
    DisconnectClient(client);
    // The server notices the closed connection and logs the player out while ticking, so the
    // profile is still there until some frames have run.
    TickFrames(3);
    EXPECT_EQ(GameMode()->FindReceivedProfile(IdOf(client)), nullptr);
    EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 0);
}

TEST_F(QGameInfoTest, AJoinProfileNamingAClassNotInMemoryIsHandedOverOnceItsReadEnds)
{
    // the server's engine and game singleton, whose content streamer loads what the profile names
    FScopedGameEngine engine;
    StartServer(0);
    UQCharacterProfileSaveGame* source = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    source->m_saveData.m_characterName = "Rook";
    source->m_saveData.m_level = 7;
    // Any loaded weapon class will do; it is here so that its path is written into the blob and
    // can be replaced below.
    source->m_saveData.m_persistantInventoryData.m_data.Emplace_GetRef().m_itemBlueprintAsset = UQInventoryItem_Weapon::StaticClass();
    FQGenericBlob blob;
    source->SerializeToBlob(blob, false);
    // the item's class path swapped for content of the same length that nothing has loaded
    const std::string native = UQInventoryItem_Weapon::StaticClass()->GetPathName().GetStd();
    const std::string shell = "/Game//BP_Gone.BP_Gone_C";
    // The filler must have at least two characters. The check also guards the subtraction below:
    // sizes are unsigned, so a native path shorter than the shell would wrap round to a huge
    // count.
    ASSERT_GT(native.size(), shell.size() + 1);
    // The run of 'j' fills the gap exactly. The shell has 24 characters, so a native path of 36
    // would get 12 of them.
    const std::string missing = "/Game/" + std::string(native.size() - shell.size(), 'j') + "/BP_Gone.BP_Gone_C";
    std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
    const SIZE_T at = bytes.find(native);
    ASSERT_NE(at, std::string::npos);
    // Overwrites the path in place. As both have the same length, every length and offset stored
    // in the blob still fits and only the class it names has changed.
    std::memcpy(blob.m_blob.GetData() + at, missing.data(), missing.size());

    const int32 client = AddClientWithProfile(blob.m_blob, "Name=Player0");
    ASSERT_TRUE(Client(client)->HasJoined());
    AQPlayerController* controller = ControllerOf(client);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->IsProfileInitialized()) << "the profile waits for its classes";
    EXPECT_EQ(controller->PlayerState->PlayerName, "Rook") << "named after the character at once";
    // Each round finishes the pending loads and then ticks once so that the result can be handed
    // over. The limit of 50 turns a profile that never arrives into a failed assertion instead of
    // an endless loop.
    for (int32 i = 0; i < 50 && !controller->IsProfileInitialized(); ++i)
    {
        UQContentStreamer::FlushAllAsyncLoading();
        TickFrames(1);
    }
    ASSERT_TRUE(controller->IsProfileInitialized());
    const UQCharacterProfileSaveGame* profile = controller->m_characterPersistenceComp->GetCurrentProfileData();
    // Waiting for the classes must not lead to a second copy: the player ends up with the very
    // object the game mode holds.
    EXPECT_EQ(profile, GameMode()->FindReceivedProfile(IdOf(client)));
    EXPECT_EQ(profile->m_saveData.m_level, 7);
    EXPECT_EQ(profile->m_saveData.m_characterName, "Rook");
    // The item's entry stays in the inventory although its class could not be found; just the
    // class reference is empty.
    ASSERT_EQ(profile->m_saveData.m_persistantInventoryData.m_data.Num(), 1);
    EXPECT_EQ(profile->m_saveData.m_persistantInventoryData.m_data[0].m_itemBlueprintAsset.Get(), nullptr) << "no such class: none";
}

TEST_F(QGameInfoTest, AnUnreadableProfileIsNotHandedToThePlayer)
{
    TArray<uint8> garbage;
    // Fixed bytes make the failure the same in every run. The values go 0, 7, 14 and so on and
    // wrap at 256, so the last one, 39 * 7 = 273, is stored as 17.
    for (int32 i = 0; i < 40; ++i) garbage.Add(static_cast<uint8>(i * 7));
    // without a local profile manager the player gets a fresh character
    {
        FLogCapture log;
        StartServer(0);
        const int32 client = AddClientWithProfile(garbage, "Name=Player0");
        ASSERT_TRUE(Client(client)->HasJoined());
        EXPECT_TRUE(log.Contains("AQGameInfo::SetPlayerProfile: Error receiving profile for player id-0", "LogQCharacterProfile", ELogVerbosity::Error));
        EXPECT_TRUE(log.Contains("AQGameInfo::InitNewPlayer: no profile for new player!", "LogQCharacterProfile", ELogVerbosity::Error));
        // A failed read stores nothing, so no half-read profile can be found later.
        EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 0);
        AQPlayerController* controller = (ControllerOf(client));
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->IsProfileInitialized());
        // The fresh character has no name, so the player keeps the one from the join options,
        // "Player0".
        EXPECT_TRUE(controller->m_characterPersistenceComp->GetCurrentProfileData()->m_saveData.m_characterName.IsEmpty());
        EXPECT_EQ(controller->PlayerState->PlayerName, "Player0");
        TearDown();
        SetUp();
    }
    // with the local profiles not loaded (a dedicated server) he waits for the client's profile
    FScopedGameEngine engine;
    // A second capture, opened after the first block has closed, so the "no profile" error logged
    // there cannot trip the check that it is absent here.
    FLogCapture log;
    StartServer(0);
    const int32 client = AddClientWithProfile(garbage, "Name=Player0");
    ASSERT_TRUE(Client(client)->HasJoined());
    EXPECT_TRUE(log.Contains("AQGameInfo::SetPlayerProfile: Error receiving profile for player id-0"));
    // The read error is reported as before, but having no profile yet is a normal state while the
    // client's own is awaited, so it is no error here.
    EXPECT_FALSE(log.Contains("AQGameInfo::InitNewPlayer: no profile for new player!"));
    AQPlayerController* controller = (ControllerOf(client));
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->IsProfileInitialized());
}

TEST_F(QGameInfoTest, ProfilesOfJoinsThatNeverBecamePlayersAreDropped)
{
    StartServer(0);
    const FQGenericBlob blob = MakeProfileBlob("Ghost", false);
    // a profile whose connection never logged in, then one refused at login
    GameMode()->SetPlayerProfile(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("ghost")), blob);
    // A profile may arrive before its player, so one without a player is kept for the time being
    // instead of being refused.
    EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 1);
    const int32 player = AddClientWithProfile(MakeProfileBlob("Rook", false).m_blob);
    ASSERT_TRUE(Client(player)->HasJoined());
    // The count stays at 1 because Rook's profile pushed the ghost's out.
    EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 1);
    EXPECT_NE(GameMode()->FindReceivedProfile(IdOf(player)), nullptr);
    // Twenty different ids, so each call would add an entry if nothing were dropped. At the end
    // there are two: Rook's and that of "ghost-19".
    for (int32 i = 0; i < 20; ++i) GameMode()->SetPlayerProfile(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(FString::Printf("ghost-%d", i))), blob);
    // each new one drops the last: the bound is the connections and players, plus one
    EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 2);
    EXPECT_NE(GameMode()->FindReceivedProfile(IdOf(player)), nullptr);
    // a profile collected while kept would be a dangling player profile
    CollectGarbage();
    AQPlayerController* controller = (ControllerOf(player));
    ASSERT_NE(controller, nullptr);
    // Reads through the controller's own pointer after the collection, so it would show if the
    // object had been freed under it.
    EXPECT_EQ(controller->m_characterPersistenceComp->GetCurrentProfileData()->m_saveData.m_characterName, "Rook");
}

TEST_F(QGameInfoTest, ABlobWhoseTagsTheReaderClearedIsAFailedRead)
{
    StartServer(0);
    FQGenericBlob damaged = MakeProfileBlob("Rook", false);
    // The bytes of the profile stay intact, so the failure can come only from the two cleared
    // tags.
    damaged.PreTag = 0;
    damaged.PostTag = 0;
    FLogCapture log;
    // Hands the blob to the game mode directly; no client is connected, as the read does not need
    // one.
    GameMode()->SetPlayerProfile(IdOf(0), damaged);
    EXPECT_TRUE(log.Contains("AQGameInfo::SetPlayerProfile: Error receiving profile for player id-0", "LogQCharacterProfile", ELogVerbosity::Error));
    EXPECT_EQ(GameMode()->FindReceivedProfile(IdOf(0)), nullptr);
}

TEST_F(QGameInfoTest, ANameWithANegativeNumberInTheJoinProfileIsRefused)
{
    // a profile whose names a client has damaged: shown, a negative number would overflow
    UQCharacterProfileSaveGame* source = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    source->m_saveData.m_characterName = "Rook";
    // The name needs a text that is easy to find again in the blob, because the second case
    // damages the number stored behind it.
    source->m_saveData.m_selectedClassName = FName("QClass_Negative");
    FQGenericBlob blob;
    source->SerializeToBlob(blob, false);
    // Returns the offset of the four number bytes that follow a name's text and its closing zero.
    // If "m_saveData" starts at byte 100, its 10 characters and the zero put the number at 111.
    const auto numberAfter = [&](const char* text) {
        const std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
        // The closing zero is part of the search, so a longer string that merely begins with the
        // same text is not taken for the name.
        const SIZE_T at = bytes.find(std::string(text) + '\0');
        EXPECT_NE(at, std::string::npos) << text;
        return static_cast<int32>(at + std::strlen(text) + 1);
    };
    const struct
    {
        const char* name;
        const char* text;  // the name whose number is damaged
        bool bProfileRefused;  // else only the damaged value is
    } cases[] = {{"a property's tag", "m_saveData", true}, {"a name inside the save data", "QClass_Negative", false}};
    // Default save data, to compare with: the selected class must equal this value in both cases.
    FQPlayerCharacterSaveData fresh;
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so exactly one name is damaged at a time.
        TArray<uint8> payload = blob.m_blob;
        const int32 number = MIN_int32;
        // Copied byte by byte because the offset need not be aligned for an int32.
        std::memcpy(payload.GetData() + numberAfter(c.text), &number, 4);
        FLogCapture log;
        StartServer(0);
        const int32 client = AddClientWithProfile(payload, "Name=Player0");
        ASSERT_TRUE(Client(client)->HasJoined()) << c.name;
        EXPECT_TRUE(log.Contains(FString::Printf("refusing the name '%s' with the negative number -2147483648", c.text), nullptr, ELogVerbosity::Warning))
            << c.name;
        // A damaged property tag makes the whole profile unreadable, while a damaged value inside
        // the save data costs only that value. Either way the join itself succeeds.
        EXPECT_EQ(log.Contains("AQGameInfo::SetPlayerProfile: Error receiving profile for player id-0"), c.bProfileRefused) << c.name;
        AQPlayerController* controller = ControllerOf(client);
        ASSERT_NE(controller, nullptr) << c.name;
        ASSERT_TRUE(controller->IsProfileInitialized()) << c.name;
        // a refused profile gives a fresh character; else the damaged name alone is left as it was
        const FQPlayerCharacterSaveData& read = controller->m_characterPersistenceComp->GetCurrentProfileData()->m_saveData;
        // Shows which of the two happened: an empty name belongs to a fresh character, "Rook" to a
        // profile that was read apart from the damaged name.
        EXPECT_EQ(read.m_characterName, c.bProfileRefused ? FString() : FString("Rook")) << c.name;
        EXPECT_EQ(read.m_selectedClassName, fresh.m_selectedClassName) << c.name;
        TearDown();
        SetUp();
    }
}

TEST_F(QGameInfoTest, DamageToActorsThatAreNoPawnsIsNeverFiltered)
{
    StartServer(0);
    FActorSpawnParameters params;
    AActor* crate = ServerWorld()->SpawnActor<AActor>(params);
    FDamageEvent damageEvent;
    // Compared exactly, as the amount has to come back untouched. With neither an instigator nor a
    // causer there is also no faction to judge by.
    EXPECT_EQ(GameMode()->FilterDamageByFaction(12.5f, crate, damageEvent, nullptr, nullptr), 12.5f);
}

TEST_F(QGameInfoTest, PlayersGetTheGameClassesAndAStartWithoutTeamActors)
{
    StartServer(1);
    AQPlayerController* controller = (ControllerOf(0));
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(Cast<AQPlayerReplicationInfo>(controller->PlayerState), nullptr);
    // The world holds no team actors, so no team can be given. That is logged as an error, yet the
    // player still gets a pawn.
    EXPECT_EQ(controller->GetTeamIndex(), QTI_NoTeam);
    EXPECT_TRUE(m_log.Contains("Failed to find empty player team. Assigning to Team0 by default", "LogQTeamGame", ELogVerbosity::Error));
    EXPECT_NE(controller->GetPawn(), nullptr);
}

TEST_F(QGameInfoTest, TheGamesOwnStartsNeedAVehicleStartAndAFittingTeam)
{
    // Set inside the callback while the server starts, so it must live outside the lambda, which
    // captures it by reference.
    AQPlayerStart* chosen = nullptr;
    // The starts have to stand before the client joins, since the join already picks one; placing
    // them after StartServer(1) would be too late.
    m_populateServer = [&](UWorld& world) {
        FActorSpawnParameters params;
        AActor* vehicleStart = world.SpawnActor<AActor>(params);
        auto place = [&](const char* name, const FVector& at, QE_TeamIndex team, AActor* vehicle) {
            FActorSpawnParameters startParams;
            startParams.Name = FName(name);
            AQPlayerStart* start = world.SpawnActor<AQPlayerStart>(AQPlayerStart::StaticClass(), at, FRotator::ZeroRotator, startParams);
            start->m_teamIndex = team;
            start->m_vehiclePlayerStart = vehicle;
            return start;
        };
        // Each of the first two starts fails one condition: this one has no vehicle start, the
        // next belongs to another team. They stand 1000 units apart along X, so the pawn's
        // position tells which one was used.
        place("NoVehicle", FVector(0, 0, 200), QTI_TeamPlayers, nullptr);
        place("OtherTeam", FVector(1000, 0, 200), QTI_Team5, vehicleStart);
        chosen = place("AnyPlayer", FVector(2000, 0, 200), QTI_TeamPlayers, vehicleStart);
    };
    StartServer(1);
    AQPlayerController* controller = ControllerOf(0);
    ASSERT_NE(controller, nullptr);
    // The start was already chosen during the join; asking again must give the same answer.
    EXPECT_EQ(GameMode()->ChoosePlayerStart(controller), chosen);
    EXPECT_EQ(controller->m_pawnPlayerStart, chosen);
    ASSERT_NE(controller->GetPawn(), nullptr);
    // Only X is compared, with a tolerance of one unit, as X alone separates the three starts.
    EXPECT_NEAR(controller->GetPawn()->GetActorLocation().X, 2000.0f, 1.0f);
}

TEST_F(QGameInfoTest, APlayerWithAStoredLocationStartsWhereTheParkingLotSays)
{
    FScopedGameEngine engine;
    // The map name is what the saved locations are looked up by, so it must be set before the
    // profile arrives.
    engine.Engine()->m_currentLoadedMap = "NetTest";
    StartServer(0);
    FActorSpawnParameters params;
    AQTestParkingLot* parkingLot = ServerWorld()->SpawnActor<AQTestParkingLot>(params);
    AActor* nearCar = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector(500, 500, 200), FRotator::ZeroRotator, params);
    // The null entry in front must be skipped; taking the first element blindly would leave the
    // player without a start.
    parkingLot->m_starts = {nullptr, nearCar};
    // Set before the client joins, because the game mode asks the parking lot while it spawns the
    // player.
    ServerGameState()->m_parkingLotManager = parkingLot;

    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    FQPlayerCharacterLevelSaveData entry;
    // Written in lower case while the loaded map is "NetTest": the entry is found without regard
    // to case.
    entry.m_levelName = "nettest";
    entry.m_lastLocation = FVector(5, 5, 5);
    profile->m_saveData.m_levelData.Add(entry);
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, false);
    const int32 client = AddClientWithProfile(blob.m_blob);
    AQPlayerController* controller = ControllerOf(client);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetLastPlayerLocation(), FVector(5, 5, 5));
    // With true, the engine would reuse the player's earlier start spot and ChoosePlayerStart
    // would not be asked again.
    EXPECT_FALSE(GameMode()->ShouldSpawnAtStartSpot(controller));
    EXPECT_EQ(GameMode()->ChoosePlayerStart(controller), nearCar);
    // not one of the game's player starts: none is recorded
    EXPECT_EQ(controller->m_pawnPlayerStart, nullptr);

    FLogCapture log;
    // With no starts at all the game mode reports an error; which start it then falls back to is
    // left open here.
    parkingLot->m_starts.Reset();
    GameMode()->ChoosePlayerStart(controller);
    EXPECT_TRUE(log.Contains("AQGameInfo::ChoosePlayerStart: parking lot manager didn't give any player starts for player " + controller->GetName(),
                             "LogQTeamGame", ELogVerbosity::Error));
}

TEST_F(QGameInfoTest, TheSessionTotalsCountThePlayersTheAIAndTheHealthThePlayersLost)
{
    m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
    StartServer(2);
    UQSessionTotalsComponent* totals = UQSessionTotalsComponent::Find(ServerWorld());
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->GetOwner(), GameMode());
    // Both clients were counted by joining; the test has not called CountPlayer yet.
    EXPECT_EQ(totals->m_players, 2);
    // a player counts once however often he comes
    UQSessionTotalsComponent::CountPlayer(ServerWorld(), "returning-id");
    UQSessionTotalsComponent::CountPlayer(ServerWorld(), "returning-id");
    // Two joined players plus one new id make 3; the second call with the same id adds nothing.
    EXPECT_EQ(totals->m_players, 3);

    // the health the players' pawns lost adds up
    UQSessionTotalsComponent::CountDamageToPlayer(ServerWorld(), 30.0f);
    UQSessionTotalsComponent::CountDamageToPlayer(ServerWorld(), 12.5f);
    // 30 + 12.5 = 42.5. The total keeps the fraction, which is rounded only when it is described.
    EXPECT_NEAR(totals->m_damageToPlayers, 42.5, 0.01);

    // an AI pawn's death counts once
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* agent = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(500, 0, 200), FRotator::ZeroRotator, params);
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->Die(1000.0f, FDamageEvent(), nullptr, nullptr));
    // Dying a second time is refused, so the kill cannot be counted twice.
    EXPECT_FALSE(agent->Die(1000.0f, FDamageEvent(), nullptr, nullptr));
    EXPECT_EQ(totals->m_aiKilled, 1);

    // outside values and a world without the game mode change nothing
    UQSessionTotalsComponent::CountDamageToPlayer(ServerWorld(), -3.0f);
    // A NaN let into the sum would stay there, as anything added to NaN is NaN again.
    UQSessionTotalsComponent::CountDamageToPlayer(ServerWorld(), std::numeric_limits<float>::quiet_NaN());
    // Game modes exist on the server alone, so the client's world has no totals to add to.
    UQSessionTotalsComponent::CountDamageToPlayer(ClientWorld(0), 50.0f);
    UQSessionTotalsComponent::CountAIKilled(nullptr);
    UQSessionTotalsComponent::CountAISpawned(ClientWorld(0));
    // The damage of 42.5 reads as 43. "AI spawned" stays 0 although a pawn was spawned above,
    // because spawning the actor directly does not go through CountAISpawned.
    EXPECT_EQ(totals->Describe(),
              FString("players 3, AI spawned 0, AI killed 1, damage to players 43, AI shots fired 0, damage by walkers 0, damage by fighters 0, loot dropped 0"));

    // an AI's shots, and the health each kind of AI took: a human enemy type counts for the fighters
    AQPawnAI* fighter = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(800, 0, 200), FRotator::ZeroRotator, params);
    ASSERT_NE(fighter, nullptr);
    // The enemy type decides which total the damage goes to, so it is set before any damage is
    // counted: the assaulter's goes to the fighters, the walker's to the walkers.
    fighter->SetEnemyType(QET_Assaulter);
    AQPawnAI* walker = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(1100, 0, 200), FRotator::ZeroRotator, params);
    ASSERT_NE(walker, nullptr);
    walker->SetEnemyType(QET_Walker);
    UQSessionTotalsComponent::CountAIShotsFired(ServerWorld(), 5);
    UQSessionTotalsComponent::CountAIShotsFired(ServerWorld(), -2);
    UQSessionTotalsComponent::CountDamageByAI(ServerWorld(), fighter, 8.0f);
    UQSessionTotalsComponent::CountDamageByAI(ServerWorld(), walker, 10.4f);
    // Without a pawn there is no type to sort by, so these 99 points appear in neither total.
    UQSessionTotalsComponent::CountDamageByAI(ServerWorld(), nullptr, 99.0f);
    UQSessionTotalsComponent::CountDamageByAI(ServerWorld(), walker, std::numeric_limits<float>::quiet_NaN());
    UQSessionTotalsComponent::CountLootDropped(ServerWorld());
    UQSessionTotalsComponent::CountLootDropped(ClientWorld(0));
    // The shots stay at 5 because -2 is ignored, 10.4 is shown as 10, and the loot drop reported
    // from the client's world is not counted.
    EXPECT_EQ(totals->Describe(), FString("players 3, AI spawned 0, AI killed 1, damage to players 43, AI shots fired 5, damage by walkers 10, "
                                          "damage by fighters 8, loot dropped 1"));

    // ending play logs them once
    totals->EndPlay(EEndPlayReason::Destroyed);
    // The logged line must carry the same text as Describe, so the totals may not be cleared
    // before they are written out.
    EXPECT_TRUE(m_log.Contains(FString("Session totals: ") + totals->Describe(), "LogQTeamGame", ELogVerbosity::Display));
}

// A player whose connection closes before his player state exists: taking the state away by hand
// stands in for that moment. The game mode logs him out once, drops his received profile by his
// connection's id, and the game goes on.
TEST_F(QGameInfoTest, APlayerWithoutAPlayerStateLogsOutWithAWarningAndTheGameGoesOn)
{
    StartServer(0);
    const int32 player = AddClientWithProfile(MakeProfileBlob("Rook", false).m_blob);
    ASSERT_TRUE(Client(player)->HasJoined());
    TickFrames(3);
    ASSERT_NE(GameMode()->FindReceivedProfile(IdOf(player)), nullptr);
    const int32 playersBefore = GameMode()->GetNumPlayers();
    AQPlayerController* controller = ControllerOf(player);
    ASSERT_TRUE(controller && controller->PlayerState);
    // The logout destroys the controller, after which the plain pointer must not be used; the weak
    // one can still tell that it is gone.
    const TWeakObjectPtr<AQPlayerController> weakController(controller);
    // The actor is destroyed first, while the pointer still leads to it; clearing the pointer then
    // makes the controller look like one that never had a player state.
    controller->PlayerState->Destroy();
    controller->PlayerState = nullptr;

    FLogCapture log;
    DisconnectClient(player);
    TickFrames(5);
    EXPECT_FALSE(weakController.IsValid());
    // Counted and not just searched for, so a logout that ran twice would be noticed.
    EXPECT_EQ(log.Count("AQGameInfo::Logout: ", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(log.Contains(" left before he had a player state", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_EQ(GameMode()->FindReceivedProfile(IdOf(player)), nullptr);
    EXPECT_EQ(GameMode()->GetNumPlayers(), playersBefore - 1) << "logged out once";

    // the next player joins and plays
    const int32 next = AddClientWithProfile(MakeProfileBlob("Bishop", false).m_blob);
    ASSERT_TRUE(Client(next)->HasJoined());
    TickFrames(3);
    // One player left and one came, so the number is back where it was; a wrong count from the odd
    // logout would still show here.
    EXPECT_EQ(GameMode()->GetNumPlayers(), playersBefore);
    ASSERT_NE(ControllerOf(next), nullptr);
    EXPECT_NE(ControllerOf(next)->PlayerState, nullptr);
}
