// The challenges system over the loopback co-op game (a dedicated server, two clients): entries from
// the table by type, kills that advance them through the pawn's death road, level unlocks with their
// reward and toaster, the damage boost measured on an AI pawn's health, group challenges, resets,
// restores and the player's departure. Kills are hits of the test's shotgun with the player as
// instigator: they stand in for the player's shots.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QChallengesDataTableRow.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/Component/QHealthComponent.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Weapons/QWeapon.h"

namespace
{
// A weapon with only its type set, which is enough for both weapon rows: [Shotgun] finds it by
// blueprint name, and [Rifles], which asks for QWT_AssaultRifle, must leave it out.
class AQTestChallengeShotgun : public AQWeapon
{
    DECLARE_CLASS(AQTestChallengeShotgun, AQWeapon)
public:
    explicit AQTestChallengeShotgun(const FObjectInitializer& init) : Super(init) { m_weaponType = QWT_Shotgun; }
};

// Puts the row struct line in front, so a caller writes just the rows. A text that does not parse
// fails the test through EXPECT_TRUE and the table is still returned, since gtest's ASSERT macros
// work only in functions that return void.
UQDataTable* ChallengeTable(const FString& rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    EXPECT_TRUE(table->ReadFromText("RowStruct=QChallengesDataTableRow\n" + rows, "challenges.tablesrc"));
    return table;
}
}

IMPLEMENT_CLASS(AQTestChallengeShotgun, "/Script/RKGameTests", CLASS_None)

class QChallengesSystemTest : public FPawnDamageNetTest
{
protected:
    // Two players, the shotgun, the rows (a "%s" in them is the shotgun's blueprint name) on the server
    // and on both clients (there it stands in for the table's replication), and the reward table.
    void StartWithChallenges(const char* rows)
    {
        StartServer(2);
        TickFrames(5);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_shotgun = ServerWorld()->SpawnActor<AQTestChallengeShotgun>(AQTestChallengeShotgun::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The rows need the shotgun's blueprint name, so the weapon has to be spawned before the
        // table is built.
        UQDataTable* table = ChallengeTable(FString(rows).Replace("%s", *m_shotgun->GetBlueprintName()));
        m_system = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->GetChallengeSystem();
        // With the check on, a boost lookup is also recomputed from the challenges, and a
        // difference is logged as an error. The tests that count "doesn't match" lines depend on
        // it.
        m_system->m_crossCheckDamageBoost = true;
        m_system->Initialize(table, true);
        for (int32 client = 0; client < 2; ++client)
        {
            Cast<AQGameReplicationInfo>(ClientWorld(client)->GetGameState())->GetChallengeSystem()->Initialize(table, false);
            // Toasters() reads the messages from the client's HUD without a null check, so each
            // client needs its HUD before a test looks at them. The _Implementation is called
            // directly to run on the client's controller here instead of being sent by the server.
            ClientController(client)->ClientSetHUD_Implementation(AQHUD::StaticClass());
        }
        // The pool gets a name because the [WithItem] row below refers to it by its path name.
        UQDataTable* lootPool = NewObject<UQDataTable>(GetTransientPackage(), "LP_ChallengeTestItem");
        ASSERT_TRUE(lootPool->ReadFromText("RowStruct=QItemPoolTableRow\n[Item]\nm_item=/Script/RKGame.QInventoryItem\n", "LP_ChallengeTestItem.tablesrc"));
        UQDataTable* rewards = NewObject<UQDataTable>(GetTransientPackage());
        // The three amounts differ, so a gain in experience tells which packages were granted: 70
        // is Big alone, 77 would be Small and Big together.
        ASSERT_TRUE(rewards->ReadFromText(FString("RowStruct=QRewardPackageDataTableRow\n[Small]\nm_xp=7\n[Big]\nm_xp=70\n[WithItem]\nm_xp=5\nm_lootPoolDataTable=") +
                                              lootPool->GetPathName() + "\n",
                                          "rewards.tablesrc"));
        Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_rewardsSystemData.m_rewardPackageDataTable = rewards;
        TickFrames(3);
    }
    // The enemy type is a plain uint8 so that a test can also pass a value past the enumeration,
    // such as 200.
    AQTestDamagePawn* Walker(QE_CharacterAttribute attribute = QCA_None, uint8 enemyType = QET_Walker)
    {
        AQTestDamagePawn* victim = SpawnVictim();
        victim->SetEnemyType(enemyType);
        victim->m_characterAttribute = attribute;
        return victim;
    }
    // One shotgun hit of the player on the victim; the health it took.
    float Hit(AQPawn* victim, float damage, int32 client = 0)
    {
        // The loss is read from the health, so it holds whatever the damage road made of the
        // amount. Tests compare two such losses with each other rather than with the amount they
        // passed in.
        const float before = victim->GetHealth();
        victim->TakeDamage(damage, PointHit(damage, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(client), m_shotgun);
        return before - victim->GetHealth();
    }
    void KillWalkers(int32 count, int32 client = 0)
    {
        // Each kill takes a walker of its own, and 10000 damage is enough for one hit, so count is
        // also the number of kills.
        for (int32 i = 0; i < count; ++i)
        {
            AQTestDamagePawn* victim = Walker();
            Hit(victim, 10000.0f, client);
            victim->Destroy();
        }
    }
    // Returns null for an id without an entry. Progress() uses the result unchecked, so it may be
    // asked only about ids that are in the table.
    QChallenge* Entry(const char* id) const { return m_system->GetChallenge(id); }
    int32 Progress(const char* id, int32 client = 0) const { return Entry(id)->GetProgress(ServerPlayer(client)); }
    // Asks the system for the multiplier without dealing damage: 1.0 means no boost, 1.15 means
    // fifteen percent more.
    float Boost(AQPawn* victim, int32 client = 0) const
    {
        return m_system->GetDamageBoost(ServerPlayer(client), victim, UQTestBluntDamageType::StaticClass()->GetDefaultObject<UDamageType>(), m_shotgun);
    }
    // These are the client's messages. What the server has just unlocked shows up here only after
    // some frames, so tests call TickFrames first.
    const TArray<FQHUDTimedMessage>& Toasters(int32 client) const { return Cast<AQHUD>(ClientController(client)->GetHUD())->GetTimedMessages(); }

    AQTestChallengeShotgun* m_shotgun = nullptr;
    UQChallengesSystem* m_system = nullptr;
};

// Boosts are percentages that add up: ten shotgun kills of walkers reach level 0 of Walkers (5)
// and of Shotgun (10), which makes 1 + 15 / 100 = 1.15. Walkers has two levels but one boost, so
// its level 1 at 25 kills adds none. Rifles is the control that must stay at 0, and its 50 would
// stand out in a sum.
constexpr const char* WalkersAndShotgun = "[Walkers]\nm_type=enemy\nm_name=\"Walker hunter\"\nm_details=\"Kill {0} walkers\"\n"
                                          "m_levelAmounts=10, 25\nm_rewardsPackageIds=WithItem, Big\nm_statBoosts=5\nm_param1=QET_Walker\n"
                                          "[Shotgun]\nm_type=Weapon\nm_levelAmounts=10\nm_statBoosts=10\nm_param1=%s\n"
                                          "[Rifles]\nm_type=weapon type\nm_levelAmounts=1\nm_statBoosts=50\nm_param1=QWT_AssaultRifle\n";

TEST(QChallengesSystemEntriesTest, RowsMakeEntriesByTypeInAnyCaseAndUnknownTypesAreSkipped)
{
    FLogCapture capture;
    UQChallengesSystem* system = NewObject<UQChallengesSystem>(GetTransientPackage());
    // [A] has an amount that is no number, fewer rewards than levels and more boosts than levels.
    // [B] differs from [A]'s type only by the underscore. [C] and [D] differ in whether m_param1
    // can be read as a number.
    system->Initialize(ChallengeTable("[A]\nm_type=Weapon Type\nm_levelAmounts=10, x, 20\nm_rewardsPackageIds=P1\nm_statBoosts=2.5, 4, 9\n"
                                      "[B]\nm_type=weapon_type\nm_levelAmounts=1\n"
                                      "[C]\nm_type=GROUP\nm_group=3\nm_param1= 7 \n[D]\nm_type=group\nm_param1=seven\n"
                                      "[E]\nm_type=ENEMY\n[F]\nm_type=weapon\n[G]\nm_type=Damage Type\n[H]\nm_type=rpg damage type\n"),
                       true);
    const TArray<TSharedPtr<QChallenge>>& entries = system->GetChallengeEntries();
    ASSERT_EQ(entries.Num(), 7);
    TArray<int32> types;
    for (const TSharedPtr<QChallenge>& entry : entries) types.Add(entry->GetType());
    // One value for each accepted row, in the table's order: A is 8, C and D are 64, E is 2, F is
    // 4, G is 16 and H is 32. [B] leaves no gap.
    EXPECT_EQ(types, (TArray<int32>{8, 64, 64, 2, 4, 16, 32}));
    EXPECT_EQ(system->GetChallenge("B"), nullptr);
    EXPECT_EQ(capture.Count("UQChallengesSystem::Create. Unable to initialize challenge entry. Unknown challenge type weapon_type.", "LogQChallenges",
                            ELogVerbosity::Warning),
              1);
    const QChallenge* a = system->GetChallenge("a");  // ids compare without case, as names do
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetNumLevels(), 2);
    EXPECT_EQ(a->GetLevelAmount(0), 10);
    // The unreadable "x" is dropped and does not become a level of amount 0, so 20 moves up to
    // level 1.
    EXPECT_EQ(a->GetLevelAmount(1), 20);
    EXPECT_EQ(a->GetRewardPackageId(0), FName("P1"));
    EXPECT_TRUE(a->GetRewardPackageId(1).IsNone());
    EXPECT_FLOAT_EQ(a->GetLevelBoost(1), 4.0f) << "the third boost has no level";
    // An index past the last level gives 0 instead of reading outside the array.
    EXPECT_EQ(a->GetLevelAmount(5), 0);
    EXPECT_EQ(system->GetGroupChallengeEntries().Num(), 2);
    // The watched group comes from m_param1, with the blanks around the 7 ignored. The 3 in
    // m_group is the group that [C] itself belongs to. Text that is no number, as in [D], gives
    // -1.
    EXPECT_EQ(static_cast<const QChallenge_Group*>(system->GetGroupChallengeEntries()[0])->GetWatchedGroup(), 7);
    EXPECT_EQ(static_cast<const QChallenge_Group*>(system->GetGroupChallengeEntries()[1])->GetWatchedGroup(), -1);

    FLogCapture wrong;
    // This table is well formed but has another row struct. Initialize must notice that before it
    // reads rows as challenges, so it leaves no entries and warns once.
    UQDataTable* other = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(other->ReadFromText("RowStruct=QRewardPackageDataTableRow\n[X]\nm_xp=1\n", "other.tablesrc"));
    UQChallengesSystem* second = NewObject<UQChallengesSystem>(GetTransientPackage());
    second->Initialize(other, true);
    EXPECT_TRUE(second->GetChallengeEntries().IsEmpty());
    EXPECT_EQ(wrong.Count("Challenges data table is of a wrong row type (Expect FQChallengesDataTableRow).", "LogQChallenges", ELogVerbosity::Warning), 1);
}

TEST(QStatBoostTest, IndicesOutsideTheTableGiveNoEnemyBoostWithOneWarning)
{
    FLogCapture capture;
    FQStatBoost table;
    table.AddEnemyBoost(QET_Walker, QCA_None, 5.0f);
    table.AddWeaponBoost("Gun", 10.0f);
    table.AddWeaponTypeBoost(QWT_Shotgun, 2.0f);
    // These three additions lie outside the table and are dropped. The sums below stay at 12 and
    // 17, with none of the 50s in them.
    table.AddEnemyBoost(13, 0, 50.0f);
    table.AddEnemyBoost(0, -1, 50.0f);
    table.AddWeaponTypeBoost(11, 50.0f);
    DamageEventParams hit;
    hit.m_enemyType = 200;  // content past the enumeration
    hit.m_weapon = "Gun";
    hit.m_weaponType = QWT_Shotgun;
    // Weapon 10 plus weapon type 2. The bad enemy type costs the hit its enemy part and leaves the
    // other two parts standing.
    EXPECT_FLOAT_EQ(table.GetBoost(hit), 12.0f);
    hit.m_characterAttribute = -3;
    EXPECT_FLOAT_EQ(table.GetBoost(hit), 12.0f);
    EXPECT_EQ(capture.Count("outside the boost table: no enemy boost", "LogQChallenges", ELogVerbosity::Warning), 1) << "one warning per table";
    hit.m_enemyType = QET_Walker;
    hit.m_characterAttribute = QCA_None;
    // With both indices valid again the walker's 5 is back: 5 + 10 + 2 = 17. The earlier bad
    // lookups did not harm the table.
    EXPECT_FLOAT_EQ(table.GetBoost(hit), 17.0f);
    table.Reset();
    EXPECT_FLOAT_EQ(table.GetBoost(hit), 0.0f);
}

TEST_F(QChallengesSystemTest, ShotgunKillsOfWalkersAdvanceTheirChallengesUnlockOnceAndStopAtTheLastLevel)
{
    StartWithChallenges(WalkersAndShotgun);
    // Taken before the first kill, because kills give experience too and only the difference can
    // be checked.
    const int32 xpBefore = ServerPlayer(0)->GetQPRI()->GetXP();
    KillWalkers(9);
    EXPECT_EQ(Progress("Walkers"), 9);
    EXPECT_EQ(Progress("Shotgun"), 9);
    EXPECT_EQ(Progress("Rifles"), 0);
    // Gives a message time to reach the client, otherwise the empty list would prove nothing.
    TickFrames(5);
    EXPECT_TRUE(Toasters(0).IsEmpty());

    KillWalkers(1);  // 9 to 10: level 0 of both
    EXPECT_TRUE(Entry("Walkers")->IsLevelReached(ServerPlayer(0), 0));
    EXPECT_FALSE(Entry("Walkers")->IsLevelReached(ServerPlayer(0), 1));
    EXPECT_EQ(ServerPlayer(0)->m_achievementsComponent->GetChallengeProgress("Walkers"), 10);
    EXPECT_TRUE(ServerPlayer(0)->GetCharacterProfileData(false).m_challenges.Contains(FQChallenge{"Walkers", 10})) << "the profile keeps it";
    // The reward's item is drawn asynchronously. The loop ends when it arrives and gives up after
    // 120 steps of 1/60 second, which is two seconds.
    for (int32 i = 0; i < 120 && ServerPlayer(0)->m_globalItemContainerRepData.m_items.IsEmpty(); ++i) AdvanceSeconds(1.0f / 60.0f);
    EXPECT_EQ(ServerPlayer(0)->m_globalItemContainerRepData.m_items.Num(), 1) << "the level's reward item";
    // 5 from the WithItem package and 10 for each of the ten kills, 105 in all. Shotgun has no
    // reward package and adds nothing.
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->GetXP(), xpBefore + 5 + 10 * 10) << "the reward's experience beside the kills'";
    TickFrames(5);
    ASSERT_EQ(Toasters(0).Num(), 2) << "Walkers and Shotgun";
    EXPECT_EQ(Toasters(0)[0].m_headLine.ToString(), "Challenge Completed");
    // The name and the details are joined by a line break, and {0} in the details is filled with
    // the amount of the reached level, here 10.
    EXPECT_EQ(Toasters(0)[0].m_message.ToString(), "Walker hunter\nKill 10 walkers");
    EXPECT_TRUE(Toasters(1).IsEmpty()) << "only that player's client";
    EXPECT_EQ(Progress("Walkers", 1), 0);

    // Walkers goes from 10 to 25 with the first 15 of these kills and ignores the last 5. Shotgun
    // was already at its only level and stays at 10.
    KillWalkers(20);
    EXPECT_EQ(Progress("Walkers"), 25) << "counting stops at the last level";
    EXPECT_EQ(Progress("Shotgun"), 10);
    TickFrames(5);
    EXPECT_EQ(Toasters(0).Num(), 3) << "level 1 once";

    // a kill by an AI controller counts for nobody
    AQTestDamagePawn* victim = Walker();
    // The instigator is the controller of a second walker, while the weapon is still the players'
    // shotgun. Player 1 is the one asked, as player 0 already stands at the last level and could
    // not show a rise.
    victim->TakeDamage(10000.0f, PointHit(10000.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), Walker()->GetController(), m_shotgun);
    EXPECT_EQ(Progress("Walkers", 1), 0);
}

TEST_F(QChallengesSystemTest, TheBoostsMultiplyAShotgunHitOnAWalkerByOnePointOneFiveAndAHitOnAPlayerByOne)
{
    StartWithChallenges(WalkersAndShotgun);
    KillWalkers(10);
    FLogCapture capture;
    AQTestDamagePawn* walker = Walker();
    // Both hits are equal and land on the same walker, so what they have in common cancels out in
    // the ratio and the boost remains.
    const float plain = Hit(walker, 10.0f, 1);  // the other player has no boost
    const float boosted = Hit(walker, 10.0f, 0);
    // Keeps the division below from running on a hit that took no health.
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(boosted / plain, 1.15f, 1e-4f) << "measured on the walker's health";
    EXPECT_FLOAT_EQ(Boost(walker), 1.15f);
    EXPECT_FLOAT_EQ(Boost(ServerPawn(1)), 1.0f) << "a player pawn";
    EXPECT_FLOAT_EQ(Boost(walker, 1), 1.0f) << "no boost table";
    AQTestDamagePawn* runner = Walker(QCA_None, QET_Runner);
    // A runner does not match the Walkers row, so its 5 is missing and the 10 for the weapon
    // remains.
    EXPECT_FLOAT_EQ(Boost(runner), 1.10f) << "the weapon's boost only";
    AQTestDamagePawn* broken = Walker(QCA_None, 200);  // content past the enumeration
    EXPECT_FLOAT_EQ(Boost(broken), 1.10f);
    EXPECT_FLOAT_EQ(Boost(broken), 1.10f);
    EXPECT_EQ(capture.Count("outside the boost table", "LogQChallenges", ELogVerbosity::Warning), 1);
    EXPECT_EQ(capture.Count("doesn't match computed damage boost", "LogQChallenges", ELogVerbosity::Error), 0);
}

TEST_F(QChallengesSystemTest, TheCrossCheckRunsOnlyWhenTheSettingAsksAndNamesAMismatch)
{
    // the table boosts walker bosses of a fat-walker challenge, the recomputation does not count them
    StartWithChallenges("[Fat]\nm_type=enemy\nm_levelAmounts=1\nm_statBoosts=20\nm_param1=QET_Walker\nm_param2=QCA_Fat\n");
    // UnlockChallenge brings the player to a level without any kills, and its boost enters the
    // table as if the level had been earned.
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Fat", 0));
    AQTestDamagePawn* boss = Walker(QCA_Boss);
    m_system->m_crossCheckDamageBoost = false;
    {
        // This capture has a scope of its own, so the lookup with the check off and the one with
        // it on are counted apart.
        FLogCapture capture;
        EXPECT_FLOAT_EQ(Boost(boss), 1.2f);
        EXPECT_EQ(capture.Count("doesn't match computed damage boost", "LogQChallenges"), 0);
    }
    m_system->m_crossCheckDamageBoost = true;
    FLogCapture capture;
    EXPECT_FLOAT_EQ(Boost(boss), 1.2f) << "the table's value is used";
    // The two numbers are the summed percentages, not the multipliers: 20 is the 1.2 above, and 0
    // is what the recomputation finds for a boss.
    EXPECT_EQ(capture.Count("Accumulated damage boost (20.000000) doesn't match computed damage boost (0.000000)", "LogQChallenges", ELogVerbosity::Error), 1);
}

TEST_F(QChallengesSystemTest, AResetRebuildsTheBoostTableAndRestoredRecordsAreClamped)
{
    StartWithChallenges(WalkersAndShotgun);
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Walkers", 0));
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Walkers", 1));
    EXPECT_FALSE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Walkers", 1)) << "a second call";
    // An unlock sets the progress to the level's amount, so level 1 means 25.
    EXPECT_EQ(Progress("Walkers"), 25);
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Shotgun", 0));
    AQTestDamagePawn* walker = Walker();
    EXPECT_FLOAT_EQ(Boost(walker), 1.15f);

    FLogCapture capture;
    EXPECT_TRUE(UQChallengesSystem::ResetChallenge(ServerPlayer(0), "Walkers"));
    EXPECT_EQ(Progress("Walkers"), 0);
    EXPECT_FLOAT_EQ(Boost(walker), 1.10f) << "the reset challenge's boost went with it";
    EXPECT_EQ(capture.Count("doesn't match computed damage boost", "LogQChallenges"), 0);
    EXPECT_EQ(ServerPlayer(0)->m_achievementsComponent->GetChallengeProgress("Walkers"), 25) << "the record keeps the larger value";
    EXPECT_FALSE(UQChallengesSystem::ResetChallenge(ServerPlayer(0), "Nope"));
    EXPECT_EQ(capture.Count("UQChallengesSystem::ResetChallenge. Unknown challenge: Nope", "LogQChallenges", ELogVerbosity::Warning), 1);

    // records are the client's profile: clamped to 0 .. the last level's amount
    m_system->ApplyChallengeRecords(ServerPlayer(0), {FQChallenge{"Walkers", 100000}, FQChallenge{"Shotgun", -7}, FQChallenge{"Other", 3}});
    // 100000 is cut to 25 and -7 is raised to 0, each with its own warning below.
    EXPECT_EQ(Progress("Walkers"), 25);
    EXPECT_EQ(Progress("Shotgun"), 0);
    EXPECT_FALSE(Entry("Rifles")->HasPlayer(ServerPlayer(0)));
    // Applying records replaces what was there. Walkers at 25 has passed level 0 and brings its 5
    // back, while Shotgun at 0 loses the 10 it had.
    EXPECT_FLOAT_EQ(Boost(walker), 1.05f);
    EXPECT_EQ(capture.Count("clamped to 25", "LogQChallenges", ELogVerbosity::Warning), 1);
    EXPECT_EQ(capture.Count("clamped to 0", "LogQChallenges", ELogVerbosity::Warning), 1);
    // An empty list takes the player out of the entries but leaves him an empty boost table.
    // ResetAllChallenges at the end removes the table as well, so FindStatBoost gives null only
    // then.
    m_system->ApplyChallengeRecords(ServerPlayer(0), {});
    EXPECT_FALSE(Entry("Walkers")->HasPlayer(ServerPlayer(0)));
    ASSERT_NE(m_system->FindStatBoost(ServerPlayer(0)), nullptr);
    EXPECT_FLOAT_EQ(Boost(walker), 1.0f) << "an empty table";
    TickFrames(5);
    EXPECT_EQ(Toasters(0).Num(), 3) << "the three unlocks; a restore shows nothing";

    UQChallengesSystem::ResetAllChallenges(ServerPlayer(0));
    EXPECT_EQ(m_system->FindStatBoost(ServerPlayer(0)), nullptr);
}

TEST_F(QChallengesSystemTest, AGroupAdvancesWhenItsMembersReachTheirLevelsAndRunsOnlyTheHighestLevel)
{
    // In a member's row m_group says which group it belongs to; in a group's row m_param1 says
    // which group it watches. [Self] has 5 in both and is therefore one of the members it waits
    // for.
    StartWithChallenges("[Member1]\nm_type=enemy\nm_group=3\nm_levelAmounts=1, 2\n[Member2]\nm_type=weapon\nm_group=3\nm_levelAmounts=1, 2\n"
                        "[Group3]\nm_type=group\nm_levelAmounts=1, 2\nm_rewardsPackageIds=Small, Big\nm_statBoosts=3, 4\nm_param1=3\n"
                        "[Self]\nm_type=group\nm_group=5\nm_levelAmounts=1\nm_param1=5\n[Member5]\nm_type=enemy\nm_group=5\nm_levelAmounts=1\n");
    const int32 xpBefore = ServerPlayer(0)->GetQPRI()->GetXP();
    // Goes straight to level 1, past level 0. The group still waits, because Member2 has reached
    // nothing yet.
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Member1", 1));
    EXPECT_EQ(Progress("Group3"), 0);
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Member2", 1));
    EXPECT_EQ(Progress("Group3"), 2) << "both levels at once";
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->GetXP(), xpBefore + 70) << "only level 1's reward";
    EXPECT_EQ(ServerPlayer(0)->m_achievementsComponent->GetChallengeProgress("Group3"), 2);
    // 4 percent from level 1. Had level 0 run too, its 3 would have made it 1.07. The members have
    // no boosts of their own.
    EXPECT_FLOAT_EQ(Boost(Walker()), 1.04f) << "only level 1's boost ran; a group's boost applies to every AI";
    EXPECT_TRUE(UQChallengesSystem::UnlockChallenge(ServerPlayer(0), "Member5", 0));
    // Member5 has reached its level, but Self has not and counts as a member too, so the group is
    // never complete.
    EXPECT_EQ(Progress("Self"), 0) << "a member of its own group never advances";
    TickFrames(5);
    EXPECT_EQ(Toasters(0).Num(), 4) << "two members, one group level and the last member";
}

TEST_F(QChallengesSystemTest, ADepartedPlayerLeavesNothingAndHisProfileRecordsRebuildTheBoostWhenHeComesBack)
{
    StartWithChallenges(WalkersAndShotgun);
    KillWalkers(10);
    // Copied, not referenced, because the records are needed after the player and his profile are
    // gone.
    const TArray<FQChallenge> records = ServerPlayer(0)->GetCharacterProfileData(false).m_challenges;
    // Kept to look up what is left under this controller after the disconnect; the test itself
    // reads nothing through it.
    const AQPlayerController* departed = ServerPlayer(0);
    DisconnectClient(0);
    TickFrames(10);
    EXPECT_EQ(m_system->FindStatBoost(departed), nullptr);
    EXPECT_FALSE(Entry("Walkers")->HasPlayer(departed));

    const int32 client = AddClient();
    TickFrames(10);
    AQPlayerController* back = ServerPlayer(client);
    ASSERT_NE(back, nullptr);
    // stands in for the profile the rejoining client brings: the records the server wrote into it
    FQPlayerCharacterSaveData profile;
    profile.m_challenges = records;
    m_system->OnCharacterNewProfile(profile, back);
    EXPECT_EQ(Entry("Walkers")->GetProgress(back), 10);
    // The damage type may be null here, since neither boost depends on it: 5 for the walker and 10
    // for the shotgun, both rebuilt from records of 10 kills.
    EXPECT_FLOAT_EQ(m_system->GetDamageBoost(back, Walker(), nullptr, m_shotgun), 1.15f);
}
