// The player state over the loopback network: experience and levels against the threshold table,
// skill and serum points, the mirror into the profile, the checks of the client's calls, colour
// index, waypoint, and the AI levels that follow a player's level.
#include "CoreGame/QPlayerReplicationInfo.h"

#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QActorLevelComponentStatic.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

#include <limits>

class QPlayerReplicationInfoTest : public FProgressionNetTest
{
protected:
    // Returns a reference to the live save data, so each call sees what the player state has just
    // mirrored into the profile. A test that wants an independent record has to copy it, as the
    // new profile test does.
    FQPlayerCharacterSaveData& Profile(int32 client) const { return ServerPlayer(client)->GetCharacterProfileData(false); }
};

TEST_F(QPlayerReplicationInfoTest, GiveXPScalesByPlayerLevelOrByTheGivenLevel)
{
    StartServer(1);
    ServerGameState()->m_xpLevelScalingFactor = 0.1f;
    AQPlayerReplicationInfo* state = ServerState(0);
    const struct
    {
        int32 level;
        int32 xp;
        bool scaleToPlayerLevel;
        int32 scaleToLevel;
        int32 added;
    } cases[] = {
        {5, 25, true, 0, 35},   // 25 + 4 x 25 x 0.1
        {5, 25, false, 3, 30},  // by the given level, truncated
        {2, 5, true, 0, 6},     // 5.5 goes up
        {3, 7, false, 0, 7},    // unscaled
        {3, 0, true, 0, 0},
        {3, -4, false, 2, 0},
    };
    // The experience adds up from row to row, because only the level is set again. That is why
    // each row compares with the value read just before its award.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " xp " << c.xp);
        state->SetLevel(c.level);
        const int32 before = state->GetXP();
        // The return value is the amount really added after scaling, not the amount asked for.
        // Each level above 1 adds a tenth: 25 scaled to the given level 3 is 25 + 2 x 2.5 = 30.
        // Zero and negative awards add nothing.
        EXPECT_EQ(state->GiveXP(c.xp, c.scaleToPlayerLevel, c.scaleToLevel), c.added);
        EXPECT_EQ(state->GetXP(), before + c.added);
        EXPECT_EQ(Profile(0).m_xp, state->GetXP());
    }
    // without a threshold table no level is gained, with a warning
    EXPECT_TRUE(m_log.Contains("AQPlayerReplicationInfo::GetXPRequiredForCurrentLevel() : Cannot find XP threshold for level", "LogQClass", ELogVerbosity::Warning));
}

TEST_F(QPlayerReplicationInfoTest, ExperienceSaturatesInsteadOfWrapping)
{
    StartServer(1);
    ServerGameState()->m_xpLevelScalingFactor = 0.1f;
    AQPlayerReplicationInfo* state = ServerState(0);
    state->SetLevel(70);
    // At level 70 the formula gives 2000000000 + 69 x 200000000 = 15800000000, which an int32
    // cannot hold. The sum has to be limited before it is narrowed, or it would wrap to some other
    // value.
    EXPECT_EQ(state->GiveXP(2000000000, true, 0), 2147483647);  // scaled far past the range
    // With the total already at the int32 maximum there is no room left, so 0 is reported as
    // added.
    EXPECT_EQ(state->GiveXP(5, false, 0), 0);
    EXPECT_EQ(state->GetXP(), 2147483647);
    EXPECT_EQ(Profile(0).m_xp, 2147483647);
}

TEST_F(QPlayerReplicationInfoTest, AnAwardCrossingThresholdsRaisesLevelsOneByOneUntilTheCap)
{
    StartServer(1);
    // Each entry is the total experience at which a level begins, starting with level 1 at 0. A
    // total of 300 is past 250 but short of 500, which makes level 3.
    UseThresholds(MakeThresholds({0, 100, 250, 500, 1000}));
    ServerGameState()->m_maximumLevel = 4;
    AQPlayerReplicationInfo* state = ServerState(0);
    // The listener has to be attached before the award, since both level-ups happen inside the one
    // GiveXP call.
    UQTestLevelUpListener* levelUps = ListenToLevelUps(state);

    EXPECT_EQ(state->GiveXP(300, false, 0), 300);
    EXPECT_EQ(state->GetLevel(), 3);
    // Going from level 1 to 3 raises one event per level, not a single event for the jump. The
    // points reported with them run 1 then 2, so the point of each level is already counted when
    // its event is sent.
    ASSERT_EQ(levelUps->m_levelUps.Num(), 2);
    EXPECT_EQ(levelUps->m_levelUps[0].m_level, 2);
    EXPECT_EQ(levelUps->m_levelUps[0].m_points, 1);
    EXPECT_EQ(levelUps->m_levelUps[1].m_level, 3);
    EXPECT_EQ(levelUps->m_levelUps[1].m_points, 2);
    // The next level begins at 500, and 500 - 300 = 200.
    EXPECT_EQ(state->GetXPMissingForNextLevel(), 200);

    // at the cap the XP keeps growing and no level comes
    state->GiveXP(5000, false, 0);
    // A total of 5300 is past the 1000 of level 5, so only the cap of 4 holds the level here. The
    // three levels gained since level 1 account for the three points and three events checked
    // below.
    EXPECT_EQ(state->GetLevel(), 4);
    EXPECT_EQ(state->GetXP(), 5300);
    EXPECT_EQ(state->GetAvailableSkillPoints(), 3);
    EXPECT_EQ(state->GetSkillPointsTotal(), 3);
    EXPECT_EQ(levelUps->m_levelUps.Num(), 3);
    EXPECT_EQ(Profile(0).m_level, 4);
    EXPECT_EQ(Profile(0).m_skillPointsTotal, 3);
    EXPECT_EQ(Profile(0).m_xp, 5300);
}

TEST_F(QPlayerReplicationInfoTest, LevelsAreClampedToOneAndTheCap)
{
    StartServer(1);
    ServerGameState()->m_maximumLevel = 10;
    AQPlayerReplicationInfo* state = ServerState(0);
    const struct
    {
        int32 requested;
        int32 stored;
    } cases[] = {{0, 1}, {4, 4}, {10, 10}, {11, 10}, {-5, 10}};
    // The level carries over between rows, so the order of the table matters: the last row starts
    // from the 10 left by the row before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        state->SetLevel(c.requested);
        EXPECT_EQ(state->GetLevel(), c.stored);
        EXPECT_EQ(Profile(0).m_level, c.stored);
    }
    state->SetLevel(8);
    // Unlike GiveXP, this returns the level reached and not the amount granted: 8 + 3 = 11 is cut
    // to 10. The two points that follow come from these two levels alone, so the SetLevel calls
    // above gave none.
    EXPECT_EQ(state->GiveLevels(3), 10);  // two granted, the new level returned
    EXPECT_EQ(state->GetAvailableSkillPoints(), 2);
    // At the cap nothing is granted, and the result is 0 rather than the current level.
    EXPECT_EQ(state->GiveLevels(1), 0);
}

TEST_F(QPlayerReplicationInfoTest, TheLinkedPawnCarriesThePlayersLevel)
{
    StartServer(1);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ServerPlayer(0)->GetPawn());
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(ServerState(0)->GetQPawnPlayer(), pawn);
    // Only the player state is told the level. Reading it back from the pawn's component shows
    // that the change travels over the link checked above.
    ServerState(0)->SetLevel(6);
    EXPECT_EQ(pawn->m_actorLevelComponent->GetActorLevel(nullptr), 6);
}

TEST_F(QPlayerReplicationInfoTest, SkillPoints)
{
    StartServer(1);
    AQPlayerReplicationInfo* state = ServerState(0);
    EXPECT_EQ(state->GiveSkillPoints(0), 0);
    EXPECT_EQ(state->GiveSkillPoints(4), 4);
    EXPECT_EQ(Profile(0).m_availableSkillPoints, 4);
    // Calling the _Implementation directly runs the server body at once, without the network and
    // without the validation step that would run before a remote call.
    state->UseSkillPointsServer_Implementation(10);  // more than there are: none left
    EXPECT_EQ(state->GetAvailableSkillPoints(), 0);
    // Spending lowers only the available points. The total stays at 4, and the reset below uses it
    // to refill the available ones.
    EXPECT_EQ(state->GetSkillPointsTotal(), 4);
    state->ResetSkillPoints();
    EXPECT_EQ(state->GetAvailableSkillPoints(), 4);
    state->UseSkillPointsServer_Implementation(3);
    EXPECT_EQ(state->GetAvailableSkillPoints(), 1);
    EXPECT_EQ(Profile(0).m_availableSkillPoints, 1);
}

TEST_F(QPlayerReplicationInfoTest, SerumPointsStopAtTheCapAndReportWhatWasGiven)
{
    StartServer(1);
    ServerGameState()->m_maximumSerumPoints = 100;
    AQPlayerReplicationInfo* state = ServerState(0);
    EXPECT_EQ(state->GiveSerumPoints(80), 80);
    // 80 + 50 would be 130, so only the 20 up to the cap are added and reported.
    EXPECT_EQ(state->GiveSerumPoints(50), 20);  // the cap cut it
    EXPECT_EQ(state->GetSerumPoints(), 100);
    EXPECT_EQ(Profile(0).m_serumPoints, 100);
    EXPECT_EQ(state->GiveSerumPoints(1), 0);
    EXPECT_EQ(state->GiveSerumPoints(-5), 0);
    state->ResetSerumPoints();
    EXPECT_EQ(state->GetSerumPoints(), 0);
    EXPECT_EQ(Profile(0).m_serumPoints, 0);

    state->GiveSerumSkillPoints(2);
    // 2 - 3 is below zero, and the whole change is dropped rather than cut down to 0.
    state->GiveSerumSkillPoints(-3);  // would go below zero
    EXPECT_EQ(state->GetSerumSkillPoints(), 2);
    state->GiveSerumSkillPoints(3);
    // Here 5 - 3 = 2 is a valid spend. The result has the same number as after the refused call,
    // but this time the points were taken.
    state->GiveSerumSkillPoints(-3);
    EXPECT_EQ(state->GetSerumSkillPoints(), 2);
    EXPECT_EQ(Profile(0).m_serumSkillPoints, 2);
}

TEST_F(QPlayerReplicationInfoTest, AClientMaySpendButNotGrantItselfSerumSkillPoints)
{
    StartServer(1);
    ServerState(0)->GiveSerumSkillPoints(4);
    // Gives the granted points time to replicate, as the client's copy is read next and used to
    // make the calls.
    AdvanceSeconds(1.5f);
    AQPlayerReplicationInfo* clientState = ClientState(0, 0);
    ASSERT_NE(clientState, nullptr);
    EXPECT_EQ(clientState->GetSerumSkillPoints(), 4);

    // Made on the client's copy, so the request has to cross to the server, and the few frames
    // that follow deliver it. A positive amount is refused there and the 4 points stay.
    clientState->GiveSerumSkillPoints(50);
    TickFrames(3);
    EXPECT_EQ(ServerState(0)->GetSerumSkillPoints(), 4);
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerGiveSerumSkillPoints", "LogQCharacterProfile", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("refused 50 serum skill points asked by the client", "LogQCharacterProfile",
                               ELogVerbosity::Warning));
    // A negative amount is a spend, which the client may ask for: 4 - 3 = 1.
    clientState->GiveSerumSkillPoints(-3);
    TickFrames(3);
    EXPECT_EQ(ServerState(0)->GetSerumSkillPoints(), 1);
    // A refused grant is logged but keeps the player connected, unlike the out of range calls in
    // the next test.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

// A call no sound client makes drops its connection; the others stay.
TEST_F(QPlayerReplicationInfoTest, OutOfRangeClientCallsCloseTheirConnection)
{
    // Each call is made on the client's own copy of its state. The casts build enum values that
    // have no named meaning, so the arguments reach the server just as a broken client would send
    // them.
    const struct
    {
        const char* name;
        std::function<void(AQPlayerReplicationInfo*)> call;
    } cases[] = {
        {"negative skill points", [](AQPlayerReplicationInfo* s) { s->UseSkillPoints(-2); }},
        {"unknown comm action", [](AQPlayerReplicationInfo* s) { s->SetCommAction(static_cast<EQPlayerAudioCommands>(42)); }},
        {"unknown hostile state", [](AQPlayerReplicationInfo* s) { s->ServerSetHostileState(static_cast<EQHostileState>(7)); }},
        {"waypoint not a number", [](AQPlayerReplicationInfo* s) { s->SetCustomWaypoint(std::numeric_limits<float>::quiet_NaN(), 1.0f); }},
        {"waypoint at infinity", [](AQPlayerReplicationInfo* s) { s->SetCustomWaypoint(1.0f, std::numeric_limits<float>::infinity()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two clients per row: the first misbehaves, and the second shows that only the offending
        // connection is closed.
        StartServer(2);
        AdvanceSeconds(1.5f);
        AQPlayerReplicationInfo* clientState = ClientState(0, 0);
        ASSERT_NE(clientState, nullptr);
        c.call(clientState);
        TickFrames(3);
        EXPECT_EQ(ServerConnectionOf(0), nullptr);
        EXPECT_NE(ServerConnectionOf(1), nullptr);
        // The fixture is rebuilt by hand, because gtest runs SetUp and TearDown once per test and
        // not once per row. The SetUp after the last row is matched by gtest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(QPlayerReplicationInfoTest, ValidClientCallsReachTheServer)
{
    StartServer(1);
    ServerState(0)->GiveSkillPoints(5);
    // Set before the waypoint is placed, because the waypoint takes over the player's hostile
    // state.
    ServerState(0)->SetHostileState(QHS_Hostile);
    AdvanceSeconds(1.5f);
    AQPlayerReplicationInfo* clientState = ClientState(0, 0);
    ASSERT_NE(clientState, nullptr);
    clientState->UseSkillPoints(2);
    clientState->SetCommAction(QPAC_Thanks);
    clientState->SetCustomWaypoint(120.0f, -40.0f);
    TickFrames(3);
    AQPlayerReplicationInfo* state = ServerState(0);
    EXPECT_EQ(state->GetAvailableSkillPoints(), 3);
    EXPECT_EQ(state->GetCommAction(), QPAC_Thanks);
    const FQPlayerCustomWayPoint& waypoint = state->GetCustomWayPoint();
    EXPECT_TRUE(waypoint.m_waypointUsed);
    EXPECT_EQ(waypoint.m_xPosition, 120.0f);
    EXPECT_EQ(waypoint.m_yPosition, -40.0f);
    // The client sends only the two coordinates. The hostile state and the colour index are filled
    // in from the player's own state.
    EXPECT_EQ(waypoint.m_hostileState, QHS_Hostile);
    EXPECT_EQ(waypoint.m_colorIndex, state->GetPlayerColorIndex());

    // a removal keeps the hostile state and clears the colour
    clientState->RemoveCustomWaypoint();
    TickFrames(3);
    EXPECT_FALSE(state->GetCustomWayPoint().m_waypointUsed);
    // -1 stands for no colour, as 0 is a real index that the first player gets.
    EXPECT_EQ(state->GetCustomWayPoint().m_colorIndex, -1);
    EXPECT_EQ(state->GetCustomWayPoint().m_hostileState, QHS_Hostile);
    // The checks above read the server's state. This wait lets the removal replicate back, so that
    // the client's copy can be checked as well.
    AdvanceSeconds(1.5f);
    EXPECT_EQ(clientState->GetCustomWayPoint().m_colorIndex, -1);
    EXPECT_EQ(clientState->GetCommAction(), QPAC_Thanks);
}

TEST_F(QPlayerReplicationInfoTest, ANewPlayerTakesTheLowestFreeColour)
{
    StartServer(3);
    EXPECT_EQ(ServerState(0)->GetPlayerColorIndex(), 0);
    EXPECT_EQ(ServerState(1)->GetPlayerColorIndex(), 1);
    EXPECT_EQ(ServerState(2)->GetPlayerColorIndex(), 2);
    // Moving the second player to 3 leaves 0, 2 and 3 taken, so 1 is the lowest free index.
    // Counting the players would have given 3, which is in use.
    ServerState(1)->SetPlayerColorIndex(3);
    const int32 fourth = AddClient();
    EXPECT_EQ(ServerState(fourth)->GetPlayerColorIndex(), 1);
}

TEST_F(QPlayerReplicationInfoTest, AnAIsLevelForAPlayerFollowsHisLevel)
{
    StartServer(2);
    // With 1 as the second argument the AI stands one level above whichever player asks: 5 gives 6
    // and 2 gives 3. The same pawn therefore has a different level for each player.
    AQPawnAI* ai = SpawnAI(10.0f, 1);
    ServerGameState()->m_maximumAILevel = 100;
    ServerState(0)->SetLevel(5);
    ServerState(1)->SetLevel(2);
    EXPECT_EQ(ai->GetLevel(ServerPlayer(0)), 6);
    // The AI has already answered for this player once, so a level remembered from that answer
    // must be brought up to date here. The other player's answer must not move with it.
    ServerState(0)->SetLevel(6);
    EXPECT_EQ(ai->GetLevel(ServerPlayer(0)), 7);
    EXPECT_EQ(ai->GetLevel(ServerPlayer(1)), 3);
}

TEST_F(QPlayerReplicationInfoTest, ANewProfileIsTakenOverAndResetsPawnDataOnlyWhenTheLevelDiffers)
{
    StartServer(1);
    AQPawnAI* ai = SpawnAI(10.0f, 0);
    AQPlayerController* player = ServerPlayer(0);
    UQActorLevelComponentPerPlayer* levels = ai->m_levelComponent;
    // The AI must already hold an entry for this player, or finding one after the first profile
    // would prove nothing.
    ASSERT_NE(levels->FindLevelForPlayer(player), INDEX_NONE);

    // A copy and not a reference, so the edits below leave the live profile alone until the
    // handler takes them over. The level is left as it was, which is the case where the pawns keep
    // their entries.
    FQPlayerCharacterSaveData same = Profile(0);
    same.m_xp = 77;
    same.m_selectedClassName = FName("Medic");
    same.m_classSkillsAdded = {FName("Bandage"), FName("Triage")};
    same.m_characterName = "Ada";
    ServerState(0)->HandleCharacterNewProfile(same);
    EXPECT_EQ(ServerState(0)->GetXP(), 77);
    EXPECT_EQ(ServerState(0)->GetSelectedClassName(), FName("Medic"));
    EXPECT_EQ(ServerState(0)->GetClassSkillsAdded().Num(), 2);
    // the name is the one the join decided: the profile follows the player
    EXPECT_EQ(ServerState(0)->GetPlayerName(), "Player0");
    // The handler writes into the record it is given: the name in the profile is replaced by the
    // player's, not the other way round.
    EXPECT_EQ(same.m_characterName, "Player0");
    EXPECT_NE(levels->FindLevelForPlayer(player), INDEX_NONE);

    // a replaced profile of another level: the pawns forget this player, then his level is set. The
    // component takes one profile only, so the handler is handed the new one directly (it stands in
    // for a profile applied after a reset)
    UQCharacterProfileSaveGame* fresh = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    // Differs from the player's present level, which is what makes the handler reset the pawn
    // data.
    fresh->m_saveData.m_level = 9;
    fresh->m_saveData.m_xp = 1234;
    ServerState(0)->HandleCharacterNewProfile(fresh->m_saveData);
    EXPECT_EQ(ServerState(0)->GetXP(), 1234);
    EXPECT_EQ(ServerState(0)->GetLevel(), 9);
    // Spawned with 0 as the second argument, the AI matches the player's level exactly, so 9 can
    // only come from the new profile.
    EXPECT_EQ(ai->GetLevel(player), 9);
}

TEST_F(QPlayerReplicationInfoTest, LevelTenAndTheCapUnlockTheLevelAchievements)
{
    StartServer(1);
    // The cap is kept apart from 10, so that the two achievements unlock at different levels and
    // can be told apart.
    ServerGameState()->m_maximumLevel = 12;
    UQAchievementsSystem* achievements = ServerGameState()->GetAchievementSystem();
    ASSERT_NE(achievements, nullptr);
    // Held in a named local so that the rows last until the end of the test. An unnamed temporary
    // would be gone before the first SetLevel.
    const FAchievementRowsScope rows(achievements, {"Hero", "SuperHero"});
    // One below the threshold, to show that the unlock comes at 10 and not before.
    ServerState(0)->SetLevel(9);
    EXPECT_FALSE(achievements->IsAchievementUnlocked(ServerPlayer(0), FName("Hero")));
    ServerState(0)->SetLevel(10);
    EXPECT_TRUE(achievements->IsAchievementUnlocked(ServerPlayer(0), FName("Hero")));
    EXPECT_FALSE(achievements->IsAchievementUnlocked(ServerPlayer(0), FName("SuperHero")));
    ServerState(0)->SetLevel(12);
    EXPECT_TRUE(achievements->IsAchievementUnlocked(ServerPlayer(0), FName("SuperHero")));
}

TEST_F(QPlayerReplicationInfoTest, AReturningPlayerGetsHisProgressionBack)
{
    StartServer(1);
    AQPlayerReplicationInfo* state = ServerState(0);
    state->GiveSkillPoints(3);
    // The cap has to be in place before the award, and 50 leaves room for all 20 points.
    ServerGameState()->m_maximumSerumPoints = 50;
    state->GiveSerumPoints(20);
    state->SetLevel(7);
    FActorSpawnParameters params;
    // Asks the spawn not to fail, as the copy is used below without a null check.
    params.bNoFail = true;
    AQPlayerReplicationInfo* copy = ServerWorld()->SpawnActor<AQPlayerReplicationInfo>(AQPlayerReplicationInfo::StaticClass(), FVector::ZeroVector,
                                                                                      FRotator::ZeroRotator, params);
    // The values go from this state into the argument. The engine uses this same call to carry a
    // player's state over to a new one, so whatever must survive a return has to be copied here.
    state->CopyProperties(copy);
    EXPECT_EQ(copy->GetLevel(), 7);
    EXPECT_EQ(copy->GetAvailableSkillPoints(), 3);
    EXPECT_EQ(copy->GetSerumPoints(), 20);
    EXPECT_EQ(copy->GetTeamIndex(), state->GetTeamIndex());
    // The copy refers to the same controller as the original, so it already belongs to the
    // returning player.
    EXPECT_EQ(copy->GetQPlayerController(), ServerPlayer(0));
}
