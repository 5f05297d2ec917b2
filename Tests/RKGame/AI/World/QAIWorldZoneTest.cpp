// The AI world zone's lists on a small level (who may attack whom, the sensors, the players, dead
// entries taken over), the relationship of two actors by their teams, and the navigation table.
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/QFactionComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGameModule.h"

#include <gtest/gtest.h>

namespace
{
// A fixture for one small level: the navigation test world supplies the world, the AI world and
// the floor, and SetUp adds the zone whose lists are checked. gtest builds a new fixture object
// for each test, so a test starts with its own zone and needs no clearing of entries left by
// another.
class QAIWorldZoneTest : public ::testing::Test
{
protected:
    // The zone is handed to the AI world before the floor is built and before a test spawns
    // anything, because players and AIs are filed in the zone the AI world knows at that moment. A
    // failed ASSERT here is fatal, so gtest skips the test body and the tests may use m_zone and
    // the floor without checking again.
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_zone = World()->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        AIWorld()->SetAIWorldZone(m_zone);
        ASSERT_TRUE(m_nav.Build(QAINavTest::MakeFloorInput()));
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }

    // A plain actor of a team given by a faction component.
    AActor* SpawnOfTeam(QE_TeamIndex team)
    {
        AActor* actor = m_nav.SpawnMarker(FVector::ZeroVector);
        UQFactionComponent* faction = NewObject<UQFactionComponent>(actor, UQFactionComponent::StaticClass(), FName("Faction"));
        // The team is written straight into the component, which tells the zone nothing. The actor
        // is in no list until the test calls AddTarget, and a later write to m_faction needs
        // RefileTarget before the lists follow it.
        faction->m_faction = team;
        faction->RegisterComponent();
        return actor;
    }
    // Counts matches instead of stopping at the first, so a double registration shows up as 2
    // where 1 is expected. Dead entries yield null from Get() and match no live object.
    template <typename T>
    static int32 EntriesOf(const TArray<TWeakObjectPtr<T>>& list, const UObject* object)
    {
        int32 count = 0;
        for (const TWeakObjectPtr<T>& entry : list) count += entry.Get() == object ? 1 : 0;
        return count;
    }
    // The list of a team holds those it may attack, not its members: a raider is looked for in the
    // zombies' list, and is absent from the raiders' own.
    int32 InTeamList(int32 team, const AActor* actor) const { return EntriesOf(m_zone->GetAttackTargetsForTeam(team), actor); }

    FQAINavTestWorld m_nav;
    // A plain pointer to an actor living in the world of m_nav, so it is good only as long as that
    // world is.
    AQAIWorldZone* m_zone = nullptr;
};

// The rules of engagement of own team (row) toward other team (column), by the nine groups of the
// teams: 0 to 12 share the first, 13 to 20 take one each.
constexpr uint8 ZoneRuleTable[9][9] = {
    {2, 3, 3, 2, 0, 3, 3, 0, 0}, {3, 1, 3, 3, 0, 3, 3, 0, 0}, {3, 3, 1, 3, 0, 3, 3, 0, 0},
    {2, 3, 3, 2, 0, 3, 3, 0, 0}, {0, 0, 0, 0, 0, 0, 3, 0, 0}, {3, 3, 3, 3, 3, 1, 3, 0, 0},
    {3, 3, 3, 3, 3, 3, 3, 0, 0}, {0, 0, 0, 0, 0, 0, 3, 0, 0}, {3, 1, 3, 3, 0, 3, 3, 0, 1},
};
// Maps a team to its row or column: 0 and 12 give 0, 13 gives 1, 20 gives 8. Team 21 would give 9,
// past the end of the table, so a team added to the zone needs its group here and in the table
// first.
int32 ZoneRuleGroup(int32 team) { return team <= 12 ? 0 : team - 12; }
}  // namespace

TEST_F(QAIWorldZoneTest, ZombiesAndPlayersAreInEachOthersListsWithTheirSensorsAndThePlayerList)
{
    AQAIController* zombie = m_nav.SpawnAgent(FVector(500.0f, 0.0f, 0.0f));
    AQPawnAI* zombiePawn = zombie->GetPawnAI();
    ASSERT_EQ(zombiePawn->GetTeamIndex(), QTI_TeamZombies);
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector::ZeroVector);
    m_zone->AddTarget(zombiePawn);
    // The player was already filed when his controller possessed him in SpawnPlayer, so this call
    // is a repeat. The counts of 1 below therefore also show that possession and hand registration
    // do not add up.
    m_zone->AddTarget(player);

    EXPECT_EQ(InTeamList(QTI_TeamZombies, player), 1);
    EXPECT_EQ(InTeamList(QTI_TeamPlayers, zombiePawn), 1);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, zombiePawn), 0) << "zombies are friends of zombies";
    EXPECT_EQ(InTeamList(QTI_TeamRaiders, player), 1);
    EXPECT_EQ(InTeamList(QTI_TeamWildlife_Prey, player), 0) << "prey ignores players";
    EXPECT_EQ(EntriesOf(m_zone->GetPlayerControlledActors(), player), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetPlayerControlledActors(), zombiePawn), 0);
    // No call here names a sensor: the pawn is what gets registered, and the hearing and vision
    // components are found on its controller.
    EXPECT_EQ(EntriesOf(m_zone->GetHearingSensors(), zombie->m_sensorHearingComponent), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetVisionSensors(), zombie->m_sensorVisionComponent), 1);

    // registering again changes no list
    m_zone->AddTarget(zombiePawn);
    m_zone->AddTarget(player);
    EXPECT_EQ(EntriesOf(m_zone->GetAllTargets(), zombiePawn), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetAllTargets(), player), 1);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, player), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetPlayerControlledActors(), player), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetHearingSensors(), zombie->m_sensorHearingComponent), 1);

    // unregistering the AI takes it and its sensors out
    EXPECT_TRUE(AIWorld()->RemoveAI(zombie));
    // RemoveAI was given the controller, yet the pawn has to leave the target lists too, along
    // with both sensors.
    EXPECT_FALSE(m_zone->IsTarget(zombiePawn));
    EXPECT_EQ(InTeamList(QTI_TeamPlayers, zombiePawn), 0);
    EXPECT_EQ(EntriesOf(m_zone->GetHearingSensors(), zombie->m_sensorHearingComponent), 0);
    EXPECT_EQ(EntriesOf(m_zone->GetVisionSensors(), zombie->m_sensorVisionComponent), 0);
}

TEST_F(QAIWorldZoneTest, ARemovedOrDestroyedTargetLeavesADeadEntryTheNextTargetTakesOver)
{
    AActor* first = SpawnOfTeam(QTI_TeamRaiders);
    AActor* second = SpawnOfTeam(QTI_TeamRaiders);
    m_zone->AddTarget(first);
    m_zone->AddTarget(second);
    // Fatal because the checks below index entries 0 and 1. No player or AI is spawned in this
    // test, so the two raiders are the only targets.
    ASSERT_EQ(m_zone->GetAllTargets().Num(), 2);
    const int32 zombiesList = m_zone->GetAttackTargetsForTeam(QTI_TeamZombies).Num();

    m_zone->RemoveTarget(first);
    EXPECT_EQ(m_zone->GetAllTargets().Num(), 2) << "the lists never shrink";
    // The entry is emptied in place and the rest do not move up, so the second raider stays at
    // index 1. Code that walks these lists has to expect null entries.
    EXPECT_EQ(m_zone->GetAllTargets()[0].Get(), nullptr);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, first), 0);

    AActor* third = SpawnOfTeam(QTI_TeamRaiders);
    m_zone->AddTarget(third);
    ASSERT_EQ(m_zone->GetAllTargets().Num(), 2);
    EXPECT_EQ(m_zone->GetAllTargets()[0].Get(), third) << "the dead entry's place";
    EXPECT_EQ(m_zone->GetAttackTargetsForTeam(QTI_TeamZombies).Num(), zombiesList);
    // Reuse holds for each team's list as well as for the list of all targets: the newcomer sits
    // at index 0, where the first raider was, and the length is unchanged.
    EXPECT_EQ(m_zone->GetAttackTargetsForTeam(QTI_TeamZombies)[0].Get(), third);

    // a destroyed actor's entry goes dead by itself and is taken over too
    second->Destroy();
    // The third raider already took index 0, so the destroyed one's index 1 is the only dead entry
    // left. RemoveTarget was not called for it; the weak pointer alone marks the place as free.
    AActor* fourth = SpawnOfTeam(QTI_TeamRaiders);
    m_zone->AddTarget(fourth);
    EXPECT_EQ(m_zone->GetAllTargets().Num(), 2);
    EXPECT_EQ(m_zone->GetAllTargets()[1].Get(), fourth);
}

TEST_F(QAIWorldZoneTest, ARemovedTargetLeavesEveryListEvenAfterItsTeamChangedAndARefiledOneMovesToItsNewTeamsLists)
{
    AActor* actor = SpawnOfTeam(QTI_TeamRaiders);
    m_zone->AddTarget(actor);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, actor), 1);
    EXPECT_EQ(InTeamList(QTI_TeamPlayers, actor), 1);
    EXPECT_EQ(InTeamList(QTI_TeamRaiders, actor), 0);

    // a turned raider: zombies no longer attack it, players still do
    actor->FindComponentByClass<UQFactionComponent>()->m_faction = QTI_TeamZombies;
    m_zone->RefileTarget(actor);
    EXPECT_TRUE(m_zone->IsTarget(actor));
    EXPECT_EQ(InTeamList(QTI_TeamZombies, actor), 0);
    EXPECT_EQ(InTeamList(QTI_TeamPlayers, actor), 1);

    // its team changes again without a refile: removing still takes it out of every list
    actor->FindComponentByClass<UQFactionComponent>()->m_faction = QTI_TeamPlayers;
    // At this point the actor is filed as a zombie but says it is a player. Removal that picked
    // the lists by the current team could leave stale entries behind, so it must not depend on
    // that team.
    m_zone->RemoveTarget(actor);
    EXPECT_FALSE(m_zone->IsTarget(actor));
    for (int32 team = 0; team < 21; ++team) EXPECT_EQ(InTeamList(team, actor), 0) << "team " << team;

    AActor* stranger = SpawnOfTeam(QTI_TeamRaiders);
    m_zone->RefileTarget(stranger);
    EXPECT_FALSE(m_zone->IsTarget(stranger)) << "only a registered target is filed again";
}

TEST_F(QAIWorldZoneTest, APlayerIsFiledWhenPossessedAndWhenHisTeamChangesAndLeavesEveryListWhenReleased)
{
    // no hand registration: the player controller's possession does it
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector::ZeroVector);
    ASSERT_EQ(player->GetTeamIndex(), QTI_TeamPlayers);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, player), 1);
    EXPECT_EQ(InTeamList(QTI_TeamRaiders, player), 1);
    EXPECT_EQ(EntriesOf(m_zone->GetPlayerControlledActors(), player), 1);
    EXPECT_EQ(player->GetCurrentTargetRegistry(), m_zone) << "the pawn knows the zone that lists it";

    AQAIController* zombie = m_nav.SpawnAgent(FVector(500.0f, 0.0f, 0.0f));
    // Unlike a bare write to m_faction, SetTeamIndex brings the zone up to date for a registered
    // pawn, which the second call below shows without any RefileTarget.
    zombie->GetPawnAI()->SetTeamIndex(QTI_TeamRaiders);
    m_zone->AddTarget(zombie->GetPawnAI());
    EXPECT_EQ(InTeamList(QTI_TeamZombies, zombie->GetPawnAI()), 1) << "zombies attack raiders";
    zombie->GetPawnAI()->SetTeamIndex(QTI_TeamZombies);
    EXPECT_EQ(InTeamList(QTI_TeamZombies, zombie->GetPawnAI()), 0) << "an AI's team change files it again";
    EXPECT_EQ(InTeamList(QTI_TeamPlayers, zombie->GetPawnAI()), 1);

    AController* controller = player->GetController();
    ASSERT_NE(controller, nullptr);
    // The pawn stays alive after the release, so its absence below comes from real removal and not
    // from weak pointers gone dead.
    controller->UnPossess();
    EXPECT_FALSE(m_zone->IsTarget(player));
    EXPECT_EQ(InTeamList(QTI_TeamZombies, player), 0);
    EXPECT_EQ(InTeamList(QTI_TeamRaiders, player), 0);
    EXPECT_EQ(EntriesOf(m_zone->GetPlayerControlledActors(), player), 0);
}

TEST_F(QAIWorldZoneTest, TeamListsGoUpToTheCagedZombiesAndAnyOtherTeamGetsTeamZerosLogged)
{
    AQPawnPlayer* player = m_nav.SpawnPlayer(FVector::ZeroVector);
    m_zone->AddTarget(player);
    EXPECT_EQ(InTeamList(QTI_CagedZombies, player), 1);
    EXPECT_FALSE(m_nav.m_logs.Contains("SENT WRONG TEAM INDEX"));

    // The address is kept, not the contents: a wrong index must yield the very same list as team
    // 0, and an equal copy would fail the comparison.
    const TArray<TWeakObjectPtr<AActor>>* teamZero = &m_zone->GetAttackTargetsForTeam(QTI_Team0);
    for (const int32 team : {21, 255, -1})
    {
        SCOPED_TRACE(team);
        m_nav.m_logs.Clear();
        EXPECT_EQ(&m_zone->GetAttackTargetsForTeam(team), teamZero);
        EXPECT_TRUE(m_nav.m_logs.Contains(FString::Printf("SENT WRONG TEAM INDEX TO AI WORLD ZONE WHEN AQUIREING TARGET DATA, enum was: %i", team),
                                          "LogQAIWorldZone", ELogVerbosity::Error));
    }
}

TEST_F(QAIWorldZoneTest, TheRelationshipOfTwoActorsIsTheRuleBetweenTheirTeamsForEveryPair)
{
    TArray<AActor*> actors;
    // Actors are added in team order, so the index in the array is also the team number.
    for (int32 team = 0; team < AQAIWorldZone::NumTeams; ++team) actors.Add(SpawnOfTeam(static_cast<QE_TeamIndex>(team)));
    for (int32 own = 0; own < AQAIWorldZone::NumTeams; ++own)
    {
        for (int32 other = 0; other < AQAIWorldZone::NumTeams; ++other)
        {
            // The order of the arguments matters because the table is not symmetric. Team 17
            // toward 16 reads row 5, column 4, which is 3, while team 16 toward 17 reads row 4,
            // column 5, which is 0.
            EXPECT_EQ(AQAIWorld::GetRelationship(actors[own], actors[other]), ZoneRuleTable[ZoneRuleGroup(own)][ZoneRuleGroup(other)])
                << own << " toward " << other;
        }
    }
}

TEST_F(QAIWorldZoneTest, AnActorWithoutATeamGetsTheNoTeamRuleLoggedAtVerboseOnlyAndNoActorIsIgnored)
{
    // The category's verbosity outlives the test, so it is set again on the last line. The checks
    // between are EXPECTs, which do not return early and so cannot skip that line.
    LogQTeamGame.SetVerbosity(ELogVerbosity::Verbose);
    AActor* plain = m_nav.SpawnMarker(FVector::ZeroVector);
    AActor* hostile = SpawnOfTeam(QTI_AlwaysHostile);
    AActor* player = SpawnOfTeam(QTI_TeamPlayers);
    const FString line = "Engagement role was not found for attacker or target. Will result in AI ignoring behavior. Attacker: " + plain->GetName() +
                         ". Target: " + hostile->GetName();

    EXPECT_EQ(AQAIWorld::GetRelationship(plain, hostile), QROE_AttackOnSight) << "no team still attacks the always hostile";
    EXPECT_EQ(AQAIWorld::GetRelationship(plain, player), QROE_Ignore);
    EXPECT_TRUE(m_nav.m_logs.Contains(line, "LogQTeamGame", ELogVerbosity::Verbose));
    EXPECT_FALSE(m_nav.m_logs.Contains("Engagement role was not found", nullptr, ELogVerbosity::Log));

    EXPECT_EQ(AQAIWorld::GetRelationship(nullptr, hostile), QROE_Ignore);
    EXPECT_EQ(AQAIWorld::GetRelationship(hostile, nullptr), QROE_Ignore);
    // The calls above have logged the missing team, and that line would make the check for silence
    // below fail.
    m_nav.m_logs.Clear();
    EXPECT_EQ(AQAIWorld::GetRelationship(player, hostile), QROE_AttackOnSight);
    EXPECT_FALSE(m_nav.m_logs.Contains("Engagement role was not found")) << "both have a team";
    LogQTeamGame.SetVerbosity(ELogVerbosity::Display);
}

TEST_F(QAIWorldZoneTest, ANavigationMeshOfAConfigurationNoAgentUsesIsRefusedAndTheTableKeepsTwoSlots)
{
    AQRecastNavMesh* main = m_nav.m_navMesh;
    ASSERT_EQ(AIWorld()->GetNavMesh(0), main);
    AQRecastNavMesh* odd = World()->SpawnActor<AQRecastNavMesh>();  // registers itself for config 0
    // Spawning the second mesh put it in slot 0, so the main one is registered again to take the
    // slot back. Otherwise the checks below could not tell a refused mesh from one that was there
    // all along.
    AIWorld()->RegisterNavMesh(main);
    ASSERT_EQ(AIWorld()->GetNavMesh(0), main);

    // Drops what the registrations for configuration 0 logged, so the last check speaks only of
    // the refused mesh.
    m_nav.m_logs.Clear();
    // The first index past the two slots, 0 and 1. Looking up 2 or -1 answers null.
    odd->SetAgentIndex(2);
    AIWorld()->RegisterNavMesh(odd);
    EXPECT_EQ(AIWorld()->GetNavMesh(0), main);
    EXPECT_EQ(AIWorld()->GetNavMesh(1), nullptr);
    EXPECT_EQ(AIWorld()->GetNavMesh(2), nullptr);
    EXPECT_EQ(AIWorld()->GetNavMesh(-1), nullptr);
    EXPECT_TRUE(m_nav.m_logs.Contains("Registering navigation mesh with config: 2", "LogQAISpawn", ELogVerbosity::Display));
    EXPECT_TRUE(m_nav.m_logs.Contains("it is not registered", "LogQAISpawn", ELogVerbosity::Error));
    EXPECT_FALSE(m_nav.m_logs.Contains("Multiple Nav Meshes in use?"));
}

TEST_F(QAIWorldZoneTest, ProjectingOntoTheNavigationMeshAnswersTheZeroVectorWithoutOne)
{
    UNavigationSystem* navigation = World()->GetNavigationSystem();
    ASSERT_NE(navigation, nullptr);
    // A start value other than zero tells an untouched output from one that was set to the zero
    // vector.
    FVector projected(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(AQAIWorld::KismetProjectLocationOnNavmesh(nullptr, FVector::ZeroVector, projected));
    EXPECT_EQ(projected, FVector(1.0f, 2.0f, 3.0f)) << "no world: untouched";

    World()->NavigationSystem = nullptr;
    EXPECT_FALSE(AQAIWorld::KismetProjectLocationOnNavmesh(AIWorld(), FVector(100.0f, 100.0f, 0.0f), projected));
    EXPECT_EQ(projected, FVector::ZeroVector);
    // Put back because the next case needs the system present, so that its failure comes from the
    // distance to the floor.
    World()->NavigationSystem = navigation;

    // far below the floor a zero extent finds nothing
    projected = FVector(1.0f, 2.0f, 3.0f);
    // A failed projection still overwrites the output, and zero is also a real place on the level,
    // so callers must go by the returned bool.
    EXPECT_FALSE(AQAIWorld::KismetProjectLocationOnNavmesh(AIWorld(), FVector(100.0f, 100.0f, -5000.0f), projected));
    EXPECT_EQ(projected, FVector::ZeroVector);
}

TEST_F(QAIWorldZoneTest, ScriptsProjectOntoTheNavigationMeshThroughTheAIWorldsStaticFunction)
{
    UFunction* project = AQAIWorld::StaticClass()->FindFunctionByName("KismetProjectLocationOnNavmesh");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->HasAnyFunctionFlags(FUNC_Static));
    // The count includes the return value: context, location, the in-out vector and the bool.
    ASSERT_EQ(project->NumParms(), 4);
    // the frame's values as a direct call gets them: no world leaves the output alone
    const auto call = [project](UObject* context, const FVector& location, FVector& inOut)
    {
        void* frame = project->CreateFrame();
        *project->GetParam(0)->ContainerPtrToValuePtr<UObject*>(frame) = context;
        *project->GetParam(1)->ContainerPtrToValuePtr<FVector>(frame) = location;
        *project->GetParam(2)->ContainerPtrToValuePtr<FVector>(frame) = inOut;
        // The function is static, so it is invoked on no object; the world comes from the context
        // parameter in the frame.
        project->Invoke(nullptr, frame);
        // The function writes to the frame's copy, not to the caller's vector. Both the vector and
        // the result must be read out before the frame is destroyed.
        inOut = *project->GetParam(2)->ContainerPtrToValuePtr<FVector>(frame);
        const bool found = *project->GetReturnProperty()->ContainerPtrToValuePtr<bool>(frame);
        project->DestroyFrame(frame);
        return found;
    };
    FVector projected(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(call(nullptr, FVector::ZeroVector, projected));
    EXPECT_EQ(projected, FVector(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(call(AIWorld(), FVector(100.0f, 100.0f, -5000.0f), projected));
    EXPECT_EQ(projected, FVector::ZeroVector);
}
