// The game's side of telemetry: the CRC identifiers, the rotation matrix, the player record and the
// server's state, and the events the analytics component hands to the telemetry module.
#include "Analytics/QAnalytics.h"
#include "Analytics/QAnalyticsComponent.h"
#include "AnalyticsGDS.h"
#include "TestUtilities/AnalyticsRequests.h"
#include "Core/Hash/Crc.h"
#include "Core/Misc/CommandLine.h"
#include "GameFramework/LocalPlayer.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RPG/QSkillsComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/RPG/SkillTestSupport.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "Statistics/QStatistics.h"

// An inventory that holds one item, as the inventory area will report it.
class AQAnalyticsTestInventory : public AQInventory
{
    DECLARE_CLASS(AQAnalyticsTestInventory, AQInventory)

public:
    // The item is a default subobject, so it exists as long as the inventory does; m_hasItems
    // decides only whether GetItems reports it.
    explicit AQAnalyticsTestInventory(const FObjectInitializer& init) : Super(init) { m_item = CreateDefaultSubobject<UQInventoryItem>("TestItem"); }
    void GetItems(TArray<UQInventoryItem*>& r_items) const override
    {
        if (m_hasItems) r_items.Add(m_item);
    }
    // Cleared by a test to make the inventory look empty without touching the item.
    bool m_hasItems = true;
    UQInventoryItem* m_item = nullptr;
};
IMPLEMENT_CLASS(AQAnalyticsTestInventory, "/Script/RKGameTests", CLASS_None)

// A player pawn with that inventory, some ASP and two learned skills.
class AQAnalyticsTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQAnalyticsTestPawn, AQPawnPlayer)

public:
    explicit AQAnalyticsTestPawn(const FObjectInitializer& init) : Super(init)
    {
        // SpawnInventory creates the inventory from this class, and TestInventory relies on that
        // for its cast.
        m_inventoryBlueprint = AQAnalyticsTestInventory::StaticClass();
    }
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        // Static, so the table is built once and shared by the pawns of all tests in the process.
        // The pawn has it before possession, when PossessedBy adds the two skills.
        static UQDataTable* table = MakeTestSkillTable({{"Skill_Heal"}, {"Skill_Dash"}});
        if (m_skillsComponent) m_skillsComponent->SetDataTable(table);
    }
    // Stands in for the skills the class gives once the player has the pawn; the server's list
    // brings them to the player's machine.
    void PossessedBy(AController* newController) override
    {
        Super::PossessedBy(newController);
        SetLearnedSkills({FName("Skill_Heal"), FName("Skill_Dash")});
    }
    // Server: exactly these skills.
    void SetLearnedSkills(const TArray<FName>& skills)
    {
        // Removes what is learned and then adds the list in its order, so the result does not
        // depend on earlier calls and an empty list leaves no skill. The order shows up in the
        // record's skill CRCs.
        if (!m_skillsComponent) return;
        for (const FString& learned : m_skillsComponent->GetAllLearnedSkills()) m_skillsComponent->RemoveSkill(FName(learned));
        for (const FName& skill : skills) m_skillsComponent->AddSkill(skill);
    }
    // A fixed amount, so the player record can be checked against a known number.
    int32 GetAspAmount() const override { return 4; }
    // Null while the pawn has no inventory, which ServerPawn uses to decide whether one must be
    // spawned.
    AQAnalyticsTestInventory* TestInventory() const { return Cast<AQAnalyticsTestInventory>(GetInventory()); }
};
IMPLEMENT_CLASS(AQAnalyticsTestPawn, "/Script/RKGameTests", CLASS_None)

class AQAnalyticsTestPlayerState : public AQPlayerReplicationInfo
{
    DECLARE_CLASS(AQAnalyticsTestPlayerState, AQPlayerReplicationInfo)

public:
    using Super::Super;
    // Writes the name directly, without a class component or a class table. NAME_None makes the
    // player count as having no class, and then no player record can be filled.
    void SetSelectedClass(FName className) { m_selectedClassName = className; }
};
IMPLEMENT_CLASS(AQAnalyticsTestPlayerState, "/Script/RKGameTests", CLASS_None)

class AQAnalyticsTestGameInfo : public AQTestGameInfoCoop
{
    DECLARE_CLASS(AQAnalyticsTestGameInfo, AQTestGameInfoCoop)

public:
    explicit AQAnalyticsTestGameInfo(const FObjectInitializer& init) : Super(init)
    {
        // The casts in ServerPawn and ServerTestState succeed only because players are given these
        // two classes.
        DefaultPawnClass = AQAnalyticsTestPawn::StaticClass();
        PlayerStateClass = AQAnalyticsTestPlayerState::StaticClass();
    }
};
IMPLEMENT_CLASS(AQAnalyticsTestGameInfo, "/Script/RKGameTests", CLASS_None)

class QAnalyticsTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        FProgressionNetTest::SetUp();
        // Must be set before a test calls StartServer, which creates the world with this game
        // mode.
        m_gameModeClass = AQAnalyticsTestGameInfo::StaticClass();
        // The command line belongs to the whole process, so the old one is kept here and put back
        // in TearDown.
        m_previousCommandLine = FCommandLine::Get();
        FCommandLine::Set("-QAnalytics");
        // The recorded events are shared across the process as well; without the reset, a count
        // could include those of an earlier test.
        FAnalyticsGDS::ResetForTests();
    }
    void TearDown() override
    {
        // The worlds go down first, so anything recorded on the way is cleared by the reset below.
        FProgressionNetTest::TearDown();
        FCommandLine::Set(*m_previousCommandLine);
        FAnalyticsGDS::ResetForTests();
        // The statistics object outlives the test. Left true, the flag would meet one of the
        // snapshot's conditions in a later test before that test had set it.
        UQStatistics::GetInstance()->m_clientQuestStateReplicated = false;
    }
    // The player's pawn, with its test inventory.
    AQAnalyticsTestPawn* ServerPawn(int32 client) const
    {
        AQAnalyticsTestPawn* pawn = Cast<AQAnalyticsTestPawn>(ServerPlayer(client)->GetQPawnPlayer());
        // Calling this helper therefore changes the pawn: the first call gives it the inventory
        // without which no player record can be filled.
        if (pawn && !pawn->TestInventory()) pawn->SpawnInventory();
        return pawn;
    }
    AQAnalyticsTestPlayerState* ServerTestState(int32 client) const { return Cast<AQAnalyticsTestPlayerState>(ServerState(client)); }
    TArray<FQAnalyticsRecordedEvent> Events() const { return AnalyticsRecordedEvents(); }

    FString m_previousCommandLine;
};

TEST_F(QAnalyticsTest, NamesHashLowerCasedWithFourBytesPerCharacter)
{
    EXPECT_EQ(QAnalytics::Crc32FromLowerCaseString("abc"), 0x737F1923u);
    // The same number as 0x737F1923 above, written in decimal: upper and lower case give one
    // identifier.
    EXPECT_EQ(QAnalytics::Crc32FromLowerCaseString("ABC"), 1937709347u);
    EXPECT_EQ(QAnalytics::Crc32FromLowerCaseString(""), 0u);
    // a character beyond ASCII is one character of four bytes, not one per UTF-8 byte
    const uint8 cafe[] = {'c', 0, 0, 0, 'a', 0, 0, 0, 'f', 0, 0, 0, 0xE9, 0, 0, 0};
    // The UTF-8 bytes C3 A9 decode to the one character E9 and the capital C is lowered, so 16
    // bytes are hashed, each character with its low byte first.
    EXPECT_EQ(QAnalytics::Crc32FromLowerCaseString("Caf\xC3\xA9"), FCrc::MemCrc32(cafe, sizeof(cafe)));
    // FName splits a trailing "_7" off as a number, and only the text before it is hashed; the
    // identifier does not tell numbered instances of one name apart.
    EXPECT_EQ(QAnalytics::Crc32FromName(FName("Quest_Main_7")), QAnalytics::Crc32FromLowerCaseString("quest_main"));
    // The empty name is hashed as the word "None" and does not give 0.
    EXPECT_EQ(QAnalytics::Crc32FromName(NAME_None), QAnalytics::Crc32FromLowerCaseString("None"));
}

TEST_F(QAnalyticsTest, ObjectsAreIdentifiedByTheirBlueprintClassOrTheirOwnName)
{
    StartServer(0);
    UClass* chestClass = UClass::CreateScriptClass(AActor::StaticClass(), "/Game/Tests/BP_Chest", "BP_Chest_C");
    // The prefix is written in lower case here to show that skeleton classes are recognised
    // whatever their case.
    UClass* skelClass = UClass::CreateScriptClass(AActor::StaticClass(), "/Game/Tests/SKEL_Chest", "skel_Chest_C");
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* chest = ServerWorld()->SpawnActor<AActor>(chestClass, FVector::ZeroVector, FRotator::ZeroRotator, params);
    AActor* skel = ServerWorld()->SpawnActor<AActor>(skelClass, FVector::ZeroVector, FRotator::ZeroRotator, params);
    AActor* native = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The "Default__" prefix is dropped before hashing, so "Default__MapOne" is identified as
    // "mapone".
    UWorld* defaultWorld = NewObject<UWorld>(GetTransientPackage(), FName("Default__MapOne"));

    // The expected values are hashed separately from literal lower-case names. An expected 0 means
    // that the object has no identifier.
    const struct
    {
        const char* name;
        const UObject* object;
        uint32 expected;
    } cases[] = {
        {"a Blueprint actor: its class", chest, FCrc::StrCrc32Lower("bp_chest_c")},
        {"its class default object: the same", chestClass->GetDefaultObject(), FCrc::StrCrc32Lower("bp_chest_c")},
        {"a class: its own name", chestClass, FCrc::StrCrc32Lower("bp_chest_c")},
        {"a native actor", native, 0u},
        {"a skeleton class in any case", skel, 0u},
        {"null", nullptr, 0u},
        {"a world: its name", ServerWorld(), FCrc::StrCrc32Lower(ServerWorld()->GetName())},
        {"a world named Default__", defaultWorld, FCrc::StrCrc32Lower("mapone")},
    };
    for (const auto& c : cases)
    {
        // Adds the row's name to any failure message, since all rows share one check.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QAnalytics::Crc32FromObject(c.object), c.expected);
    }
}

TEST_F(QAnalyticsTest, TheRotationMatrixIsYawTimesPitchTimesRoll)
{
    const FMatrix identity = QAnalytics::MakeRotationMatrix(FRotator::ZeroRotator);
    // FRotator takes pitch, yaw and roll in that order, so the middle value is the yaw.
    const FMatrix yaw90 = QAnalytics::MakeRotationMatrix(FRotator(0.0f, 90.0f, 0.0f));
    const FMatrix pitch90 = QAnalytics::MakeRotationMatrix(FRotator(90.0f, 0.0f, 0.0f));
    for (int32 row = 0; row < 4; ++row)
    {
        // An exact comparison works here because the sine and cosine of zero are exactly 0 and 1.
        for (int32 column = 0; column < 4; ++column) EXPECT_EQ(identity.M[row][column], row == column ? 1.0f : 0.0f);
    }
    // The first row of a yaw is cos, -sin, 0, and that of a pitch is cos, 0, -sin. At 90 degrees
    // the cosine is 0 and the sine 1, which puts the -1 in column 1 for yaw and in column 2 for
    // pitch.
    const float yawRow0[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    const float pitchRow0[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    for (int32 column = 0; column < 4; ++column)
    {
        // Needs a tolerance, since the cosine of 90 degrees in floating point is only close to 0.
        EXPECT_NEAR(yaw90.M[0][column], yawRow0[column], 1e-6f);
        EXPECT_NEAR(pitch90.M[0][column], pitchRow0[column], 1e-6f);
    }
    EXPECT_EQ(yaw90.M[3][3], 1.0f);
}

TEST_F(QAnalyticsTest, TheServerReportsASkillUnlockedWithTheRecordsCrcs)
{
    StartServer(1);
    AQAnalyticsTestPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    // Needed for any event at all: without a selected class the player record is refused and
    // nothing is sent.
    ServerTestState(0)->SetSelectedClass(FName("Assault"));
    ServerState(0)->SetLevel(5);
    pawn->SetActorLocation(FVector(10.0f, 20.0f, 30.0f));
    // A fraction above one half, to show that the record cuts health down to 42 and does not round
    // it to 43.
    pawn->m_pawnHealth->SetHealth(42.9f);

    ServerPlayer(0)->m_analyticsComponent->SendSkillUnlockedEvent("ABC");
    ASSERT_EQ(Events().Num(), 1);
    const FQAnalyticsRecordedEvent event = Events()[0];
    EXPECT_EQ(event.m_kind, FQAnalyticsRecordedEvent::EKind::SkillUnlocked);
    // The CRC of "abc": the skill name is lowered before hashing like other names.
    EXPECT_EQ(event.m_skillCrc, 0x737F1923u);
    EXPECT_EQ(event.m_playerId, QAnalytics::GetPlayerUniqueId64(pawn));
    EXPECT_NE(event.m_playerId, 0u);
    EXPECT_EQ(event.m_player.m_classCrc, FCrc::StrCrc32Lower("assault"));
    // The skills appear in the order in which PossessedBy taught them.
    EXPECT_EQ(event.m_player.m_learnedSkillCrcs, (TArray<uint32>{FCrc::StrCrc32Lower("skill_heal"), FCrc::StrCrc32Lower("skill_dash")}));
    EXPECT_EQ(event.m_player.m_level, 5);
    EXPECT_EQ(event.m_player.m_health, 42);
    EXPECT_EQ(event.m_player.m_maxHealth, 100);
    EXPECT_EQ(event.m_player.m_aspAmount, 4);
    EXPECT_EQ(event.m_player.m_position.m_mapCrc, QAnalytics::Crc32FromObject(ServerWorld()));
    EXPECT_EQ(event.m_player.m_position.m_location, pawn->GetActorLocation());
    // The pawn is in no vehicle, which is reported as 0.
    EXPECT_EQ(event.m_player.m_vehicleCrc, 0u);
}

TEST_F(QAnalyticsTest, AClassSkillUnlockedForAPointIsReportedAndAFreeOneIsNot)
{
    StartServer(1);
    AQAnalyticsTestPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    // content gives player pawns their class component
    static UQDataTable* classes = MakeTestClassTable({{"Assault", "", "Skill_Sprint;Skill_Roll"}});
    UQPlayerCharacterClassComponent* component =
        NewObject<UQPlayerCharacterClassComponent>(pawn, UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
    component->m_classesDataTableToLookUp = classes;
    component->RegisterComponent();
    pawn->m_characterClassComponent = component;
    // The component passes the class on to the player state, where the record reads it, so this
    // test does not need SetSelectedClass.
    component->SetCurrentClass(FName("Assault"));
    ASSERT_EQ(ServerState(0)->GetSelectedClassName(), FName("Assault"));

    // The second argument says whether the unlock costs a point. This attempt fails with none
    // available and leaves the skill locked, so the same skill can still be bought below.
    EXPECT_FALSE(component->UnlockClassSkill(FName("Skill_Sprint"), true)) << "no point";
    EXPECT_TRUE(component->UnlockClassSkill(FName("Skill_Roll"), false));
    EXPECT_TRUE(Events().IsEmpty()) << "a free unlock reports nothing";
    ServerState(0)->GiveSkillPoints(1);
    ASSERT_TRUE(component->UnlockClassSkill(FName("Skill_Sprint"), true));
    EXPECT_EQ(ServerState(0)->GetAvailableSkillPoints(), 0);
    // One event for three attempts: neither the refused unlock nor the free one has added any.
    ASSERT_EQ(Events().Num(), 1);
    EXPECT_EQ(Events()[0].m_kind, FQAnalyticsRecordedEvent::EKind::SkillUnlocked);
    EXPECT_EQ(Events()[0].m_skillCrc, QAnalytics::Crc32FromLowerCaseString("Skill_Sprint"));
    pawn->m_characterClassComponent = nullptr;
}

TEST_F(QAnalyticsTest, APlayerRecordIsRefusedWhileAnyOfItsPartsIsMissing)
{
    StartServer(1);
    AQAnalyticsTestPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    // Each row lacks exactly one part and has the other two, so a refusal can only come from the
    // missing one.
    const struct
    {
        const char* name;
        bool skills, className, items;
    } cases[] = {
        {"no learned skills", false, true, true},
        {"no selected class", true, false, true},
        {"an empty inventory", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three parts are set anew for each row, so nothing carries over from the row before.
        pawn->SetLearnedSkills(c.skills ? TArray<FName>{FName("Skill_Heal")} : TArray<FName>{});
        ServerTestState(0)->SetSelectedClass(c.className ? FName("Assault") : NAME_None);
        pawn->TestInventory()->m_hasItems = c.items;
        FQAnalyticsPlayerInfo info;
        // A marker value: if it survives the call, the refusal came before the record was written
        // to.
        info.m_level = 99;
        EXPECT_FALSE(QAnalytics::FillPlayerInfo(pawn, info));
        EXPECT_EQ(info.m_level, 99);  // left as it was
        // The component fills the same record before sending, so a refused record also means that
        // no event goes out.
        ServerPlayer(0)->m_analyticsComponent->SendSkillUnlockedEvent("ABC");
        EXPECT_TRUE(Events().IsEmpty());
    }
    FQAnalyticsPlayerInfo info;
    EXPECT_FALSE(QAnalytics::FillPlayerInfo(nullptr, info));
    FQAnalyticsPositionData position;
    EXPECT_FALSE(QAnalytics::GetPlayerPositionData(ServerPlayer(0), position));  // a controller is no pawn
}

TEST_F(QAnalyticsTest, TheSnapshotRunsOnTheLocalPlayersMachineOnceEverythingIsThere)
{
    StartServer(1);
    ServerTestState(0)->SetSelectedClass(FName("Assault"));
    // a remote player's timer on the server ends at its first call
    UQAnalyticsComponent* serverAnalytics = ServerPlayer(0)->m_analyticsComponent;
    serverAnalytics->StartSnapshotTimer();
    // Past the first interval of one second, so the timer has fired once and, finding that the
    // player is not local to the server, has ended itself.
    AdvanceSeconds(1.5f);
    EXPECT_FALSE(ServerWorld()->GetTimerManager().TimerExists(serverAnalytics->GetSnapshotTimerHandle()));
    EXPECT_TRUE(Events().IsEmpty());

    // Called for its side effect too: it spawns the server pawn's inventory, which the frames
    // below bring to the client.
    ASSERT_NE(ServerPawn(0), nullptr);
    TickFrames(5);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetQPawnPlayer(), nullptr);
    ASSERT_NE(client->GetQPawnPlayer()->GetInventory(), nullptr);
    // the loopback client plays without a local player object: give it one, as a real client has
    ULocalPlayer* localPlayer = NewObject<ULocalPlayer>(GetTransientPackage());
    client->Player = localPlayer;
    UQAnalyticsComponent* analytics = client->m_analyticsComponent;
    FTimerManager& timers = ClientWorld(0)->GetTimerManager();
    analytics->StartSnapshotTimer();
    // Covers three attempts. Each finds something missing, sends nothing and leaves the timer
    // running at its short first interval.
    AdvanceSeconds(3.5f);  // no HUD of the game's, no quest state: retried every second
    EXPECT_TRUE(Events().IsEmpty());
    EXPECT_TRUE(timers.TimerExists(analytics->GetSnapshotTimerHandle()));
    EXPECT_EQ(timers.GetTimerRate(analytics->GetSnapshotTimerHandle()), UQAnalyticsComponent::FirstSnapshotInterval);

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQHUD* hud = ClientWorld(0)->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The HUD must also have finished loading; its presence alone is not enough for the snapshot.
    hud->m_loadingCompleted = true;
    client->MyHUD = hud;
    UQStatistics::GetInstance()->m_clientQuestStateReplicated = true;
    // the server's own snapshot goes out every 30 s beside the players' (the loopback processes share
    // one telemetry module): only the player's are counted here
    const auto playerSnapshots = [this] {
        TArray<FQAnalyticsRecordedEvent> snapshots;
        for (const FQAnalyticsRecordedEvent& event : Events())
        {
            // Leaves out just the server's snapshots, so an unexpected event of another kind would
            // still be counted and fail the checks.
            if (event.m_kind != FQAnalyticsRecordedEvent::EKind::ServerSnapshot) snapshots.Add(event);
        }
        return snapshots;
    };
    // Long enough for one more attempt, which now finds everything in place, sends the snapshot
    // and switches the timer to the longer interval.
    AdvanceSeconds(1.2f);
    ASSERT_EQ(playerSnapshots().Num(), 1);
    EXPECT_EQ(playerSnapshots()[0].m_kind, FQAnalyticsRecordedEvent::EKind::PlayerSnapshot);
    EXPECT_EQ(playerSnapshots()[0].m_player.m_classCrc, FCrc::StrCrc32Lower("assault"));
    EXPECT_EQ(playerSnapshots()[0].m_player.m_learnedSkillCrcs[0], FCrc::StrCrc32Lower("skill_heal"));
    EXPECT_EQ(timers.GetTimerRate(analytics->GetSnapshotTimerHandle()), UQAnalyticsComponent::SnapshotInterval);
    // With attempts at 1, 2, 3 and 4 s after the start, the first snapshot goes out at 4 s and the
    // next is due at 34 s. The clock stands at 33.7 s after this step and at 35.2 s after the
    // next.
    AdvanceSeconds(29.0f);
    EXPECT_EQ(playerSnapshots().Num(), 1);
    AdvanceSeconds(1.5f);
    EXPECT_EQ(playerSnapshots().Num(), 2);
    EXPECT_EQ(Events().Num() - playerSnapshots().Num(), 1) << "the server's snapshot, 30 s after its start, while a player has a pawn";
    client->Player = nullptr;
}

TEST_F(QAnalyticsTest, TheServersStateCountsPlayersWithPawnsAndAIPawns)
{
    StartServer(2);
    // This player stays connected but has no pawn, so only one of the two is counted.
    ServerPlayer(1)->UnPossess();
    // the AI pawns register with the game state as the AI area will have them do
    for (int32 i = 0; i < 3; ++i) ServerGameState()->RegisterPawn(SpawnAI(10.0f));
    FQAnalyticsServerStatus status;
    ASSERT_TRUE(QAnalytics::GatherServerStatus(ServerWorld(), status));
    EXPECT_EQ(status.numberOfPlayers, 1);
    EXPECT_EQ(status.numberOfEnemies, 3);
    EXPECT_EQ(status.m_aiLocations.Num(), 3);
    // No frame passes between gathering the status and this check, so the times can be compared
    // exactly.
    EXPECT_EQ(status.m_worldTime, ServerWorld()->GetTimeSeconds());
}

TEST_F(QAnalyticsTest, ADeathOnThePlayersMachineReportsTheKillerItKnows)
{
    StartServer(1);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    UQAnalyticsComponent* analytics = client->m_analyticsComponent;
    // Time alive is counted from this value. Setting it to the current time makes the two seconds
    // that follow the expected result.
    analytics->m_analyticsPlayerSpawnTime = ClientWorld(0)->GetTimeSeconds();
    AdvanceSeconds(2.0f);

    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned in the client's world, because the death is reported from that machine with what it
    // knows about the killer.
    AQPawnAI* ai = ClientWorld(0)->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(5.0f, 6.0f, 7.0f), FRotator::ZeroRotator, params);
    analytics->SendPlayerDiedEvent(33.0f, ai, nullptr);
    analytics->SendPlayerDiedEvent(12.0f, nullptr, nullptr);
    ASSERT_EQ(Events().Num(), 2);
    const FQAnalyticsRecordedEvent byAI = Events()[0];
    EXPECT_EQ(byAI.m_kind, FQAnalyticsRecordedEvent::EKind::PlayerDied);
    EXPECT_EQ(byAI.m_damage.m_damage, 33.0f);
    EXPECT_EQ(byAI.m_damage.m_damageTypeCrc, 0u);
    EXPECT_EQ(byAI.m_damage.m_reserved, 0.0f);
    // An AI has no player id and gives 0, while its location is still reported.
    EXPECT_EQ(byAI.m_killerId, 0u);
    EXPECT_EQ(byAI.m_killerLocation, ai->GetActorLocation());
    // The clock moves in whole frames, so the two seconds are met only approximately.
    EXPECT_NEAR(byAI.m_timeAlive, 2.0f, 0.05f);
    const FQAnalyticsRecordedEvent byNobody = Events()[1];
    // Without a killer the event is still sent, with the location and both identifiers left at
    // zero.
    EXPECT_EQ(byNobody.m_killerLocation, FVector::ZeroVector);
    EXPECT_EQ(byNobody.m_killerCrc, 0u);
    EXPECT_EQ(byNobody.m_killerId, 0u);
}

// The player state's level-up event stands in for the level reached by experience (the broadcast is
// the player state's own, on each machine).
TEST_F(QAnalyticsTest, ALevelUpIsReportedByTheLocalPlayersMachineAndNotByTheDedicatedServer)
{
    StartServer(1);
    ServerTestState(0)->SetSelectedClass(FName("Assault"));
    ASSERT_NE(ServerPawn(0), nullptr);
    TickFrames(5);
    // The result is not used; the call makes sure that the statistics object exists before the
    // broadcasts.
    UQStatistics::GetInstance();
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    AQAnalyticsTestPlayerState* clientState = Cast<AQAnalyticsTestPlayerState>(client->PlayerState);
    ASSERT_NE(clientState, nullptr);
    // The record is filled on the client, so the class is set on the client's copy of the player
    // state as well as on the server's.
    clientState->SetSelectedClass(FName("Assault"));
    ASSERT_NE(Cast<AQAnalyticsTestPawn>(client->GetQPawnPlayer()), nullptr);
    // The client's pawn needs an inventory with an item for the same reason; ServerPawn gave one
    // to the server's pawn only.
    Cast<AQAnalyticsTestPawn>(client->GetQPawnPlayer())->SpawnInventory();

    // The delegate is static and shared by the server and client worlds of this process, so the
    // player state passed in decides which machine the level-up belongs to.
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.Broadcast(ServerState(0), 4, 1);
    EXPECT_TRUE(Events().IsEmpty()) << "the dedicated server";
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.Broadcast(clientState, 5, 1);
    ASSERT_EQ(Events().Num(), 1);
    EXPECT_EQ(Events()[0].m_kind, FQAnalyticsRecordedEvent::EKind::PlayerLeveled);
    // The new level is the one passed to the broadcast; the player state itself was not raised to
    // 5.
    EXPECT_EQ(Events()[0].m_newLevel, 5);
    EXPECT_EQ(Events()[0].m_player.m_classCrc, FCrc::StrCrc32Lower("assault"));
    EXPECT_EQ(Events()[0].m_playerId, QAnalytics::GetPlayerUniqueId64(client->GetQPawnPlayer()));
}
