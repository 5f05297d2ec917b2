// Achievements, collectibles and their platform writes on the loopback game's server with two
// clients: per-player unlocks with their rewards, progress on the local player's machine, and the
// collectibles a client reports from near a collectible actor.
#include "Actor/QCollectibleActor.h"
#include "Actor/QLevelScriptActor.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/Package.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerState.h"
#include "Online/OnlineAchievementsNull.h"
#include "Online/OnlineSubsystem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Profile/QRKProfileManager.h"
#include "RKGame/DataTables/RowFixtures.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"
#include "Statistics/Rewards/QRewardsSystem.h"

#include <gtest/gtest.h>

namespace QAchievementsNetTestDetail
{
// Rewarded gets a table row that names Package, Plain a default row without one; Note has to be a
// row of the collectibles fixture, or the server would refuse it like an unknown id.
const FName Rewarded("FirstFind");
const FName Plain("LongWalk");
const FName Package("Pkg_FirstFind");
const FName Note("Note_01");
// Grants divides a player's experience by this, so it must stay above zero and be the only
// experience a test that counts grants gives out.
constexpr int32 PackageXp = 10;

// One unlock as a listener saw it. Both the level script's list and the delegate's list use it,
// with the achievement id in m_reasonId.
struct FGrant
{
    AQPlayerController* m_player;
    FName m_reasonId;
};

// The map's level script: records who unlocked what.
class AQAchievementsTestLevelScript : public AQLevelScriptActor
{
    DECLARE_CLASS(AQAchievementsTestLevelScript, AQLevelScriptActor)

public:
    using Super::Super;
    // Only records, without calling the base class, so what a test reads here is exactly the calls
    // the server made.
    void OnAchievementUnlocked(AQPlayerController* player, FName id) override { m_heard.Add({player, id}); }
    TArray<FGrant> m_heard;
};
IMPLEMENT_CLASS(AQAchievementsTestLevelScript, "/Script/RKGameTests", CLASS_None)
}  // namespace QAchievementsNetTestDetail

using namespace QAchievementsNetTestDetail;

// SetUp only prepares: it builds the tables and stores two callbacks, one handing the tables to
// the world settings, one placing the actors. A test then calls StartServer, so whatever the
// server should start with has to be in place by the end of SetUp.
class QAchievementsNetTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        FProgressionNetTest::SetUp();
        m_gameModeClass = AQTestGameInfoCoop::StaticClass();
        m_achievements = NewObject<UQDataTable>(GetTransientPackage());
        // The fixture holds its tables by plain pointers, which the garbage collector does not
        // see; the root set keeps them alive until TearDown takes them out again.
        m_achievements->AddToRoot();
        // The row type has to be set before AddRow, which stores each row as that struct.
        m_achievements->SetRowStruct(FQAchievementsDataTableRow::StaticStruct());
        FQAchievementsDataTableRow rewarded;
        rewarded.m_details = FText::FromString("Find something.");
        rewarded.m_rewardsPackageId = Package;
        m_achievements->AddRow(Rewarded, rewarded);
        // A default row has no reward package id: unlocking it runs the reactions but pays
        // nothing.
        m_achievements->AddRow(Plain, FQAchievementsDataTableRow());
        m_rewards = NewObject<UQDataTable>(GetTransientPackage());
        m_rewards->AddToRoot();
        m_rewards->SetRowStruct(FQRewardPackageDataTableRow::StaticStruct());
        FQRewardPackageDataTableRow package;
        package.m_xp = PackageXp;
        m_rewards->AddRow(Package, package);
        m_collectibles = LoadRowFixture("DT_Collectibles.tablesrc");
        m_collectibles->AddToRoot();
        // Captures the fixture rather than the tables, so the pointers are read when the callback
        // runs.
        m_setUpWorldSettings = [this](AQWorldSettings& settings) {
            settings.m_achievementSystemData.m_achievementsDataTable = m_achievements;
            settings.m_rewardsSystemData.m_rewardPackageDataTable = m_rewards;
            settings.m_levelCollectibles = m_collectibles;
        };
        m_populateServer = [this](UWorld& world) {
            FActorSpawnParameters params;
            // 3000 units out on X, so that a client's report from where his pawn starts is refused
            // as too far; the collectible test moves the actor closer later.
            m_collectible = world.SpawnActor<AQCollectibleActor>(AQCollectibleActor::StaticClass(), FVector(3000.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
            m_collectible->m_uniqueId = Note;
            m_levelScript = world.SpawnActor<AQAchievementsTestLevelScript>(AQAchievementsTestLevelScript::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            // Spawning the actor does not make it the map's script. The level has to point at it,
            // or the server's unlocks would never reach m_heard.
            world.PersistentLevel->LevelScriptActor = m_levelScript;
        };
        // The delegate is static and hears the components of every player, on the server and on
        // the clients alike, so each mark keeps its controller and Marks filters by it.
        m_unlockHandle = UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.AddLambda(
            [this](UQPlayerAchievementComponent* component, FName id) { m_marked.Add({component->GetQPlayerController(), id}); });
    }
    void TearDown() override
    {
        // The lambda holds this fixture, and the static delegate outlives it: left bound, an
        // unlock in a later test would call into a destroyed object.
        UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.Remove(m_unlockHandle);
        m_achievements->RemoveFromRoot();
        m_rewards->RemoveFromRoot();
        m_collectibles->RemoveFromRoot();
        FProgressionNetTest::TearDown();
    }

    // How often the package was granted to the player: a points-only grant tells nobody, so it is
    // read off the experience it gave (level 1 scales by one).
    int32 Grants(AQPlayerController* player) const
    {
        // Whole-number division: after two grants of 10 the state holds 20, which reads as 2. A
        // player without a state gives -1, so that he cannot pass for one with no grants.
        const AQPlayerReplicationInfo* state = Cast<AQPlayerReplicationInfo>(player->PlayerState);
        return state ? state->GetXP() / PackageXp : -1;
    }
    int32 Marks(AQPlayerController* player, FName id) const { return CountOf(m_marked, player, id); }
    // How often the map's level script heard of the player's unlock.
    int32 Heard(AQPlayerController* player, FName id) const { return m_levelScript ? CountOf(m_levelScript->m_heard, player, id) : -1; }
    static int32 CountOf(const TArray<FGrant>& list, AQPlayerController* player, FName id)
    {
        // Each comparison adds 1 or 0; player and id must both match.
        int32 count = 0;
        for (const FGrant& mark : list) count += mark.m_player == player && mark.m_reasonId == id;
        return count;
    }
    // What the placeholder platform holds for the player (-1: nothing written).
    static double Written(const AQPlayerController* player, FName id)
    {
        // The cast to the null platform holds only while that is the subsystem in use. A missing
        // subsystem, player state or net id also gives -1, so check the player's id first where -1
        // has to mean "not written".
        IOnlineSubsystem* online = IOnlineSubsystem::Get();
        IOnlineAchievementsPtr platform = online ? online->GetAchievementsInterface() : nullptr;
        const FOnlineAchievementsNull* null = static_cast<const FOnlineAchievementsNull*>(platform.Get());
        double progress = -1.0;
        if (null && player->PlayerState && player->PlayerState->UniqueId.IsValid())
            null->GetWrittenProgress(*player->PlayerState->UniqueId.GetUniqueNetId(), id.ToString(), progress);
        return progress;
    }
    // A character profile on the server's controller, as a joining client's would bring.
    static void GiveProfile(AQPlayerController* player)
    {
        // A profile the player already has is kept; only an uninitialized one is reset to an empty
        // save.
        if (!player->IsProfileInitialized()) player->m_characterPersistenceComp->ResetProfile(UQCharacterProfileSaveGame::StaticClass());
        // A fatal assertion leaves only this helper: the calling test goes on after a failure
        // here.
        ASSERT_TRUE(player->IsProfileInitialized());
    }

    // the game engine (world settings lookups need it) without a demo type: achievements are on
    FScopedCommandLine m_commandLine{"-QDemoType=nodemo"};
    // Must stay declared after the command line: members are built in this order and destroyed in
    // reverse, so the engine starts and ends with the nodemo switch in place.
    FScopedGameEngine m_engine;
    UQDataTable* m_achievements = nullptr;
    UQDataTable* m_rewards = nullptr;
    UQDataTable* m_collectibles = nullptr;
    // This and the level script are set when the server's world is populated, so both are null
    // before StartServer.
    AQCollectibleActor* m_collectible = nullptr;
    AQAchievementsTestLevelScript* m_levelScript = nullptr;
    TArray<FGrant> m_marked;
    FDelegateHandle m_unlockHandle;
};

// Follows one unlock through its four effects: the component's delegate, the level script, the
// reward package and the platform write. The counts add up over the test, so a repeat that should
// do nothing must leave them equal, and a real second unlock must raise them by one.
TEST_F(QAchievementsNetTest, EachPlayerEarnsHisOwnUnlockRecordRewardAndPlatformWriteOnce)
{
    StartServer(2);
    // Gives the clients frames to join and replicate before their controllers are fetched.
    TickFrames(5);
    UQAchievementsSystem* system = ServerGameState()->GetAchievementSystem();
    ASSERT_EQ(system->GetAchievements().Num(), 2);
    // The text is the details, a blank line, then the id and the package, one to a line.
    EXPECT_EQ(system->FindAchievement(Rewarded)->ToString(), "Find something.\n\nID: FirstFind\nReward Package: Pkg_FirstFind");
    AQPlayerController* first = ServerPlayer(0);
    AQPlayerController* second = ServerPlayer(1);

    EXPECT_TRUE(UQAchievementsSystem::UnlockAchievement(first, Rewarded));
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(first, Rewarded));
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(second, Rewarded));
    EXPECT_EQ(Marks(first, Rewarded), 1);
    EXPECT_EQ(Heard(first, Rewarded), 1) << "the level script is told";
    EXPECT_EQ(Grants(first), 1);
    // Progress is a percentage: an unlock writes 100. The second player's -1 shows that the write
    // went to the first player's id alone.
    EXPECT_EQ(Written(first, Rewarded), 100.0);
    EXPECT_EQ(Written(second, Rewarded), -1.0);

    // again: nothing more
    EXPECT_TRUE(UQAchievementsSystem::UnlockAchievement(first, Rewarded));
    // The two calls answer different questions: UnlockAchievement says whether the achievement is
    // unlocked now, so a repeat is true; SetAchievementState says whether it changed anything, so
    // a repeat is false.
    EXPECT_FALSE(UQAchievementsSystem::SetAchievementState(first, Rewarded, true));
    EXPECT_EQ(Marks(first, Rewarded), 1);
    EXPECT_EQ(Heard(first, Rewarded), 1);
    EXPECT_EQ(Grants(first), 1);

    // the second player on the same server gets his own
    EXPECT_TRUE(UQAchievementsSystem::UnlockAchievement(second, Rewarded));
    EXPECT_EQ(Marks(second, Rewarded), 1);
    EXPECT_EQ(Heard(second, Rewarded), 1);
    EXPECT_EQ(Grants(second), 1);
    EXPECT_EQ(Written(second, Rewarded), 100.0);

    // a reset and a new unlock run the reactions again; no package, no grant
    EXPECT_TRUE(UQAchievementsSystem::ResetAchievement(first, Rewarded));
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(first, Rewarded));
    EXPECT_TRUE(UQAchievementsSystem::UnlockAchievement(first, Rewarded));
    EXPECT_EQ(Marks(first, Rewarded), 2);
    // 10 points from before the reset and 10 after it: 20 / 10 = 2. The reset does not take the
    // first reward back.
    EXPECT_EQ(Grants(first), 2);
    EXPECT_TRUE(UQAchievementsSystem::UnlockAchievement(first, Plain));
    EXPECT_EQ(Marks(first, Plain), 1);
    // Still 20 points, since Plain names no package.
    EXPECT_EQ(Grants(first), 2);

    UQAchievementsSystem::ResetAllAchievements(first);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(first, Plain));
    // Resetting all of the first player's achievements must leave the second player's record
    // alone.
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(second, Rewarded));
}

// Each bad input is refused with a warning that names its reason; a good unlock at the end shows
// that the refusals came from the input and not from the setup.
TEST_F(QAchievementsNetTest, BadCallsWarnAndChangeNothing)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* player = ServerPlayer(0);
    FLogCapture log;
    struct FCase
    {
        AQPlayerController* m_player;
        FName m_id;
        const char* m_unlockText;
        const char* m_queryText;
    };
    // Null player, no id, and an id without a row. The texts differ from row to row, so one
    // capture can serve the whole loop without an earlier row's warning satisfying a later one.
    const FCase cases[] = {
        {nullptr, Rewarded, "UQAchievementsSystem::SetAchievementState. Missing player.", "UQAchievementsSystem::IsAchievementUnlocked. Missing player."},
        {player, NAME_None, "UQAchievementsSystem::SetAchievementState. Missing achievement id.", "UQAchievementsSystem::IsAchievementUnlocked. Missing achievement id."},
        {player, FName("NotInTheTable"), "UQAchievementsSystem::SetAchievementState. Unknown achievement: NotInTheTable",
         "UQAchievementsSystem::IsAchievementUnlocked. Unknown achievement: NotInTheTable"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_unlockText);
        // This one call has to leave both warnings: the unlock tries to set the state, then asks
        // whether the achievement is unlocked, and each step checks its input itself.
        EXPECT_FALSE(UQAchievementsSystem::UnlockAchievement(c.m_player, c.m_id));
        EXPECT_TRUE(log.Contains(c.m_unlockText, "LogQAchievements", ELogVerbosity::Warning));
        EXPECT_TRUE(log.Contains(c.m_queryText, "LogQAchievements", ELogVerbosity::Warning));
    }
    EXPECT_TRUE(m_marked.IsEmpty());
    UQAchievementsSystem::ResetAllAchievements(nullptr);
    EXPECT_TRUE(log.Contains("UQAchievementsSystem::ResetAllAchievements. Missing player.", "LogQAchievements", ELogVerbosity::Warning));
    // Without a context object there is no world to look in: the result is null, and it is logged
    // as an error where the other bad calls only warn.
    EXPECT_EQ(UQAchievementsSystem::GetInstance(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("UQAchievementsSystem::GetInstance. Unable to initialize achievements system. Missing world for context item: None",
                             "LogQAchievements", ELogVerbosity::Error));
    // cross-title events are accepted nowhere
    for (AQPlayerController* who : {player, static_cast<AQPlayerController*>(nullptr)})
    {
        // Four combinations: a named and a default id, with and without a player. The cast of
        // nullptr gives the outer list a single element type.
        for (const FName id : {FName("Event_1"), FName()}) EXPECT_FALSE(UQAchievementsSystem::SubmitEmberpactEvent(id, who));
    }
    // the component's unlock needs authority over its player
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(remote, nullptr);
    // Called on the component directly, so its own authority check is tested. The client's copy
    // refuses, and the same call on the server's copy below succeeds.
    EXPECT_FALSE(remote->m_achievementsComponent->UnlockAchievement(Plain));
    EXPECT_TRUE(log.Contains("UQPlayerAchievementComponent::UnlockAchievement called on client. Ignoring...", "LogQAchievements", ELogVerbosity::Warning));
    EXPECT_TRUE(player->m_achievementsComponent->UnlockAchievement(Plain));
    EXPECT_TRUE(player->m_achievementsComponent->IsAchievementUnlocked(Plain));
}

TEST_F(QAchievementsNetTest, MapProgressCountsOnTheLocalPlayersMachineOnly)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* local = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(local, nullptr);
    // The client's world has a system of its own, apart from the server's, and starts it with its
    // own settings.
    UQAchievementsSystem* clientSystem = UQAchievementsSystem::GetInstance(local);
    ASSERT_NE(clientSystem, nullptr);
    // the test's table is no asset the client can load: its map has no table, records nothing and says so once
    ASSERT_FALSE(clientSystem->GetSetting().HasTable());
    {
        FLogCapture log;
        // Three rounds of three calls each, nine in all, may leave one warning between them. The
        // increment of 1 against a threshold of 1 would unlock at once if it were recorded.
        for (int32 call = 0; call < 3; ++call)
        {
            EXPECT_FALSE(UQAchievementsSystem::UnlockAchievement(local, Plain));
            UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_Map, Plain, 1.0f, 1.0f);
            EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, Plain));
        }
        EXPECT_EQ(log.Count("this map has no achievements table", "LogQAchievements", ELogVerbosity::Warning), 1);
        EXPECT_FALSE(log.Contains("Unknown achievement", "LogQAchievements"));
    }
    // stands in for the client loading the map's table asset
    FQAchievementData setting;
    setting.m_achievementsDataTable = m_achievements;
    // Initialize replaces the settings without a table from above; from here on the same calls on
    // the same client count.
    clientSystem->Initialize(setting);
    clientSystem->ResetProgress(local, UQAchievementsSystem::ProgressSource_Map, Plain);
    const FName id = Plain;
    for (int32 call = 1; call <= 3; ++call)
    {
        SCOPED_TRACE(call);
        // The last two arguments are the step and the threshold: the count goes 1, 2, 3, and only
        // the third call reaches 3 and unlocks.
        UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_Map, id, 1.0f, 3.0f);
        EXPECT_EQ(clientSystem->GetProgress(local, id), static_cast<float>(call));
        EXPECT_EQ(UQAchievementsSystem::IsAchievementUnlocked(local, id), call == 3);
    }
    // unlocked: no more counting, and a reset leaves it alone
    UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_Map, id, 1.0f, 3.0f);
    UQAchievementsSystem::ResetProgress(local, UQAchievementsSystem::ProgressSource_Map, id);
    // Exactly 3 proves both calls did nothing: a counted step would have left 4, and a reset that
    // worked would have left 0.
    EXPECT_EQ(clientSystem->GetProgress(local, id), 3.0f);

    const FName other = Rewarded;
    UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_Map, other, 2.0f, 3.0f);
    // 2 of 3 is still locked, so here the reset does clear the count.
    UQAchievementsSystem::ResetProgress(local, UQAchievementsSystem::ProgressSource_Map, other);
    EXPECT_EQ(clientSystem->GetProgress(local, other), 0.0f);

    // the server's copy of the controller is nobody's local player
    AQPlayerController* server = ServerPlayer(0);
    // 5 against a threshold of 1 would unlock if it counted. The server's system has the table, so
    // what stops it is that this controller has no local player.
    UQAchievementsSystem::IncrementProgress(server, UQAchievementsSystem::ProgressSource_Map, Plain, 5.0f, 1.0f);
    EXPECT_EQ(ServerGameState()->GetAchievementSystem()->GetProgress(server, Plain), 0.0f);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(server, Plain));
}

TEST_F(QAchievementsNetTest, ProfileProgressCountsInTheLocalStoresAndAResetClearsItUnlessUnlocked)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* local = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(local, nullptr);
    UQAchievementsSystem* clientSystem = UQAchievementsSystem::GetInstance(local);
    ASSERT_NE(clientSystem, nullptr);
    // stands in for the client loading the map's table asset
    FQAchievementData setting;
    setting.m_achievementsDataTable = m_achievements;
    clientSystem->Initialize(setting);
    // the player's machine keeps these in the process's profiles
    m_engine.Singleton()->GetProfileManager()->LoadProfileData();
    // m_source is what the system is told to count in, m_db the store where the count must then be
    // found.
    struct FCase
    {
        int32 m_source;
        EPersistentDatabase m_db;
        FName m_id;
    };
    // The rows use different achievements on purpose: the first row unlocks Plain, and an unlocked
    // achievement no longer counts.
    const FCase cases[] = {{UQAchievementsSystem::ProgressSource_CharacterProfile, PersistentDatabase_CharacterProfile, Plain},
                           {UQAchievementsSystem::ProgressSource_PlayerProfile, PersistentDatabase_PlayerProfile, Rewarded}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_source);
        ASSERT_TRUE(UQLocalPersistentDataSystem::HasStore(c.m_db, local));
        // Zeroed first, because the store may already hold a count under this id.
        UQLocalPersistentDataSystem::SetValue(c.m_db, c.m_id, 0.0f, local);
        // Reads the store anew at each call, so every check sees the value after the step before
        // it.
        const auto stored = [&] { return UQLocalPersistentDataSystem::GetValue(c.m_db, c.m_id, local); };
        UQAchievementsSystem::IncrementProgress(local, c.m_source, c.m_id, 1.0f, 2.0f);
        EXPECT_EQ(stored(), 1.0f);
        UQAchievementsSystem::ResetProgress(local, c.m_source, c.m_id);
        EXPECT_EQ(stored(), 0.0f);
        // Back to 1 of 2, so still locked. Had the reset not cleared the first step, this one
        // would have reached 2 and unlocked too early.
        UQAchievementsSystem::IncrementProgress(local, c.m_source, c.m_id, 1.0f, 2.0f);
        EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, c.m_id));
        UQAchievementsSystem::IncrementProgress(local, c.m_source, c.m_id, 1.0f, 2.0f);
        EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(local, c.m_id)) << "the threshold reached";
        // unlocked: the count stays where it was
        UQAchievementsSystem::ResetProgress(local, c.m_source, c.m_id);
        UQAchievementsSystem::IncrementProgress(local, c.m_source, c.m_id, 1.0f, 2.0f);
        // 2 means neither call took effect: a working reset followed by a step would give 1, a
        // step alone 3.
        EXPECT_EQ(stored(), 2.0f);
        EXPECT_EQ(clientSystem->GetProgress(local, c.m_id), 0.0f) << "the map's own count is another";
    }
}

// The client only reports; the server decides. Each report is therefore followed by a few frames
// to carry it over, and the outcome is read from the server's component, the player's experience
// and the save data.
TEST_F(QAchievementsNetTest, AClientsCollectibleCountsOnlyNearItsActorAndOnce)
{
    StartServer(2);
    TickFrames(5);
    // The second level starts at 100000 points, far above the 1000 a find can pay, so the player
    // stays at level 1 and no level-up mixes into the experience compared below.
    UseThresholds(MakeThresholds({0, 100000, 200000}));
    AQPlayerController* server = ServerPlayer(0);
    // The find has to end up in the character's save data, so the server's controller needs a
    // profile first.
    GiveProfile(server);
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(remote, nullptr);
    AQPawnPlayer* pawn = server->GetQPawnPlayer();
    ASSERT_NE(pawn, nullptr);
    AQPlayerReplicationInfo* state = ServerState(0);
    const int32 xpBefore = state->GetXP();
    FLogCapture log;

    // far from the actor: the client says true, the server refuses
    EXPECT_TRUE(remote->m_achievementsComponent->UnlockCollectibleById(Note));
    TickFrames(3);
    // The client's true covers only his own side: the server's list is the one that must stay
    // without the id.
    EXPECT_FALSE(server->m_achievementsComponent->IsCollectibleUnlockedById(Note));
    EXPECT_TRUE(log.Contains("without a pawn within", "LogQAchievements"));
    // an id the table does not have
    EXPECT_TRUE(remote->m_achievementsComponent->UnlockCollectibleById(FName("Forged")));
    TickFrames(3);
    EXPECT_TRUE(log.Contains("which the collectibles table does not have", "LogQAchievements"));
    // Neither refused report may have paid anything.
    EXPECT_EQ(state->GetXP(), xpBefore);

    // client 0 comes within reach: a stand-in for his walk, the server's collectible is placed near
    // where the server has his pawn, outside its trigger, so the client's report (a level script's
    // call on his machine) is what counts
    AdvanceSeconds(2.0f);
    // 300 units lies between the two distances: inside the reach the server allows for a report,
    // outside the actor's own trigger.
    m_collectible->SetActorLocation(pawn->GetActorLocation() + FVector(300.0f, 0.0f, 0.0f));
    TickFrames(2);
    // Two frames are enough for an overlap to show. Were the trigger to unlock it here, the report
    // below would prove nothing, so the test stops.
    ASSERT_FALSE(server->m_achievementsComponent->IsCollectibleUnlockedById(Note)) << "the trigger does not reach him";
    EXPECT_TRUE(remote->m_achievementsComponent->UnlockCollectibleById(Note));
    TickFrames(5);
    ASSERT_TRUE(server->m_achievementsComponent->IsCollectibleUnlockedById(Note))
        << *pawn->GetActorLocation().ToString() << " " << *m_collectible->GetActorLocation().ToString();
    // Kept for the repeat below: the amount depends on a draw, so the second find is compared with
    // this value rather than with a fixed number.
    const int32 gained = state->GetXP() - xpBefore;
    EXPECT_TRUE(gained == 100 || gained == 1000) << gained;  // the row's 100, or ten times by the one-in-ten draw
    // The id is in the profile data as well as in the component's list, so it is part of what gets
    // saved.
    EXPECT_TRUE(server->GetCharacterProfileData(false).m_collectibles.Contains(Note));
    EXPECT_TRUE(remote->m_achievementsComponent->IsCollectibleUnlockedById(Note)) << "the list replicates to its owner";

    // a second find: true, nothing more
    EXPECT_TRUE(remote->m_achievementsComponent->UnlockCollectibleById(Note));
    TickFrames(5);
    EXPECT_EQ(state->GetXP() - xpBefore, gained);
    EXPECT_EQ(server->m_achievementsComponent->GetUnlockedCollectiblesNumber(), 1);
}

// With nine ids loaded the next find is the tenth, and its reward is fixed: 100 x 10 = 1000
// points, with no draw involved.
TEST_F(QAchievementsNetTest, TheTenthFindPaysTenTimesAndALoadedProfileReplacesTheList)
{
    StartServer(1);
    TickFrames(5);
    // 1000 points stay far below the second level at 100000, so the experience can be compared
    // exactly.
    UseThresholds(MakeThresholds({0, 100000, 200000}));
    AQPlayerController* server = ServerPlayer(0);
    GiveProfile(server);
    UQPlayerAchievementComponent* component = server->m_achievementsComponent;
    // nine found before (a stand-in for a profile that brought them)
    FQPlayerCharacterSaveData profile = server->GetCharacterProfileData(false);
    // This is a copy of the controller's data: changing it has no effect until it is handed to the
    // component below.
    profile.m_collectibles.Empty();
    // Nine different names, Old_0 to Old_8, because the list counts each id once.
    for (int32 i = 0; i < 9; ++i) profile.m_collectibles.Add(FName(*FString::Printf("Old_%d", i)));
    component->OnCharacterProfileLoaded(profile);
    EXPECT_EQ(component->GetUnlockedCollectiblesNumber(), 9);
    AQPlayerReplicationInfo* state = ServerState(0);
    const int32 xpBefore = state->GetXP();
    EXPECT_TRUE(component->UnlockCollectibleById(Note));  // the server's own call: no reach check
    EXPECT_EQ(state->GetXP() - xpBefore, 1000);
    EXPECT_EQ(component->GetUnlockedCollectiblesNumber(), 10);

    // a profile loaded later (a rejoin) brings its own list
    profile.m_collectibles = {Note};
    component->OnCharacterProfileLoaded(profile);
    // From 10 to 1: the loaded list takes the place of the old one and is not merged into it.
    EXPECT_EQ(component->GetUnlockedCollectiblesNumber(), 1);
    EXPECT_TRUE(component->IsCollectibleUnlockedById(Note));
    EXPECT_FALSE(component->IsCollectibleUnlockedById(NAME_None));
}

// In a demo the system has no instance, so unlocks, queries and map progress all come to nothing,
// and quietly. Only the count in the player's profile goes on.
TEST_F(QAchievementsNetTest, ADemoRunHasNoAchievements)
{
    StartServer(1);
    TickFrames(5);
    // Overrides the fixture's nodemo switch on the running server; the frames after it carry the
    // type to the client, whose calls are tested too.
    ServerGameState()->SetDemoType("TechnicalAlpha");
    TickFrames(3);
    AQPlayerController* server = ServerPlayer(0);
    AQPlayerController* local = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(local, nullptr);
    // Opened only after the switch, so the check for silence at the end covers the demo calls
    // alone.
    FLogCapture log;
    EXPECT_EQ(UQAchievementsSystem::GetInstance(server), nullptr);
    EXPECT_FALSE(UQAchievementsSystem::UnlockAchievement(server, Rewarded));
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(server, Rewarded));
    // The component refuses as well, so going around the system does not unlock anything in a
    // demo.
    EXPECT_FALSE(server->m_achievementsComponent->MarkAchievementUnlocked(Rewarded));
    UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_Map, Plain, 5.0f, 1.0f);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, Plain));
    // the player profile's count still grows on the player's machine; it unlocks nothing
    m_engine.Singleton()->GetProfileManager()->LoadProfileData();
    ASSERT_TRUE(UQLocalPersistentDataSystem::HasStore(PersistentDatabase_PlayerProfile, local));
    const FName counted("DemoWalks");
    // The store may hold a count from before, so the test compares the growth, not the total.
    const float before = UQLocalPersistentDataSystem::GetValue(PersistentDatabase_PlayerProfile, counted, local);
    for (int32 call = 0; call < 2; ++call)
        UQAchievementsSystem::IncrementProgress(local, UQAchievementsSystem::ProgressSource_PlayerProfile, counted, 1.0f, 1.0f);
    // Both steps count although the first already met the threshold of 1: nothing was unlocked, so
    // nothing stopped the second.
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_PlayerProfile, counted, local), before + 2.0f);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, counted));
    EXPECT_TRUE(m_marked.IsEmpty());
    EXPECT_EQ(Grants(server), 0);
    // The null instance and the refused calls must not leave the warnings that the same refusals
    // bring outside a demo.
    EXPECT_FALSE(log.Contains("UQAchievementsSystem::", "LogQAchievements", ELogVerbosity::Warning)) << "a demo is quiet";
}

// The client's system asks the platform at its start and hears back a frame later, so each state
// is checked once before the answer and once after it.
TEST_F(QAchievementsNetTest, ThePlatformAnswersTheLocalPlayersQueryLaterAndOnlyFullProgressCounts)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* local = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(local, nullptr);
    // stands in for the client process: its game instance, and its controller gets the machine's local player
    UGameInstance* game = NewObject<UGameInstance>(GetTransientPackage());
    // The system has to find the machine's local player, so the client's world gets a game
    // instance and the controller and the instance are both given the same player.
    ClientWorld(0)->OwningGameInstance = game;
    ULocalPlayer* machine = NewObject<ULocalPlayer>(game);
    local->SetPlayer(machine);
    game->AddLocalPlayer(machine);
    // The platform keeps progress under the player's net id; without a valid one neither the
    // writes nor the query would have a key.
    ASSERT_TRUE(local->PlayerState && local->PlayerState->UniqueId.IsValid());
    UQAchievementsSystem* clientSystem = UQAchievementsSystem::GetInstance(local);
    ASSERT_NE(clientSystem, nullptr);

    // what an earlier game wrote on the platform for this player: one whole, one half done
    IOnlineAchievementsPtr platform = IOnlineSubsystem::Get()->GetAchievementsInterface();
    ASSERT_TRUE(platform.IsValid());
    FOnlineAchievementsWrite earlier;
    earlier.SetFloatStat(Rewarded, 100.0f);
    earlier.SetFloatStat(Plain, 50.0f);
    // Written before Initialize, so that the query it starts finds these values.
    platform->WriteAchievements(*local->PlayerState->UniqueId.GetUniqueNetId(), earlier);

    // stands in for the client loading the map's table asset; the start asks the platform
    FQAchievementData setting;
    setting.m_achievementsDataTable = m_achievements;
    clientSystem->Initialize(setting);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, Rewarded)) << "the platform answers later";
    EXPECT_FALSE(clientSystem->FindAchievement(Rewarded)->m_unlocked);
    // One frame delivers the answer: 100 counts as unlocked, 50 does not.
    TickFrames(1);
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(local, Rewarded));
    EXPECT_TRUE(clientSystem->FindAchievement(Rewarded)->m_unlocked) << "the record mirrors the local player's platform";
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, Plain));
    EXPECT_FALSE(clientSystem->FindAchievement(Plain)->m_unlocked);
    // Taking over the platform's state must not count as a fresh unlock, or rewards would be paid
    // again in every game.
    EXPECT_TRUE(m_marked.IsEmpty()) << "no unlock reactions for what the platform knew";

    // a later answer below 100 clears it again
    FOnlineAchievementsWrite lowered;
    lowered.SetFloatStat(Rewarded, 20.0f);
    platform->WriteAchievements(*local->PlayerState->UniqueId.GetUniqueNetId(), lowered);
    // Asked for by hand, since only Initialize started a query before. The answer of 20 is below
    // 100 and takes the unlock back.
    clientSystem->QueryAchievements(local);
    TickFrames(1);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(local, Rewarded));
    ClientWorld(0)->OwningGameInstance = nullptr;
}

// The component keeps the highest value reported for an id and writes it to the character's data
// at once, yet tells its listeners about every report, raised or not.
TEST_F(QAchievementsNetTest, ChallengeProgressOnlyRisesReachesTheSaveDataAndIsAlwaysAnnounced)
{
    StartServer(1);
    TickFrames(5);
    AQPlayerController* server = ServerPlayer(0);
    GiveProfile(server);
    UQPlayerAchievementComponent* component = server->m_achievementsComponent;
    TArray<FName> announced;
    // The static delegate hears every component in the process, so the lambda keeps only the
    // server's. It refers to locals of this test and has to be removed before they go.
    const FDelegateHandle handle = UQPlayerAchievementComponent::OnChallengeProgressChangedAnyPlayer.AddLambda(
        [&](UQPlayerAchievementComponent* who, FName id) { if (who == component) announced.Add(id); });
    const FName id("Kills_100");
    struct FStep
    {
        int32 m_reported;
        int32 m_kept;
    };
    // The higher value wins: 5 is kept, 3 leaves 5 in place, 9 replaces it.
    for (const FStep& step : {FStep{5, 5}, FStep{3, 5}, FStep{9, 9}})
    {
        SCOPED_TRACE(step.m_reported);
        // True even for the report of 3, so the result does not say whether the value rose.
        EXPECT_TRUE(component->UpdateChallengeProgress(FQChallenge{id, step.m_reported}));
        // One entry throughout: reports under the same id update it and never add another.
        ASSERT_EQ(component->GetChallenges().Num(), 1);
        EXPECT_EQ(component->GetChallenges()[0].m_progress, step.m_kept);
        // Fetched again in each round, so the save data is checked right after its own step and
        // without a tick in between.
        const TArray<FQChallenge>& saved = server->GetCharacterProfileData(false).m_challenges;
        ASSERT_EQ(saved.Num(), 1);
        EXPECT_EQ(saved[0].m_progress, step.m_kept);
    }
    EXPECT_EQ(announced.Num(), 3) << "a lower report is announced too";
    // a first report below zero is kept as 0
    EXPECT_TRUE(component->UpdateChallengeProgress(FQChallenge{FName("Other"), -4}));
    // A new id is added behind the first one, at index 1; 0 is the lowest value kept, so -4
    // becomes 0.
    EXPECT_EQ(component->GetChallenges()[1].m_progress, 0);
    UQPlayerAchievementComponent::OnChallengeProgressChangedAnyPlayer.Remove(handle);

    // the list reaches the owner's machine
    TickFrames(5);
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(remote, nullptr);
    // Both entries arrive in the server's order, the first with its final 9.
    ASSERT_EQ(remote->m_achievementsComponent->GetChallenges().Num(), 2);
    EXPECT_EQ(remote->m_achievementsComponent->GetChallenges()[0].m_progress, 9);
}
