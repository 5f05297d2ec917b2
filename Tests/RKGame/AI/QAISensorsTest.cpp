// The AI's perception on a small level: a floor with one wall (in the physics and in the navigation
// mesh), AI agents whose controllers carry the vision, hearing and nearby-enemies sensors, and
// players. Vision by cone, range, close check and line of sight; hearing by range, hearing factors,
// teams and the AI's state; the nearby sensor's wait before it reports a close player; the AI world's
// noise delivery and target sharing; the global query component's turns and roaming count.
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorNearbyEnemiesComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Level.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "TestUtilities/TestGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// The wall: X [480, 520], Y [-300, 300], 300 high, in front of an AI at the origin looking down +X.
const FBox SensorTestWall(FVector(480.0f, -300.0f, 0.0f), FVector(520.0f, 300.0f, 300.0f));

// The row most tests start from. The vision angle is the whole cone, so 90 means 45 degrees to
// each side. Walking and crouching players have their own range, angle and delay for the nearby
// sensor, and crouching is the harder to notice in all three. Tests that need other values change
// a copy.
FQS_CharacterDataTableRow SensorTestRow()
{
    FQS_CharacterDataTableRow row;
    row.m_visionRange = 2000.0f;
    row.m_visionAngle = 90.0f;
    row.m_visionRangeCombatModifier = 1.5f;
    row.m_hearingRangeMultiplier = 1.0f;
    row.m_notifyAIRangeWalking = 600.0f;
    row.m_notifyAIRangeCrouching = 300.0f;
    row.m_hearPlayerWhileWalkingAngle = 60.0f;
    row.m_hearPlayerWhileCrouchingAngle = 30.0f;
    row.m_timeUntilNotifyAIWalking = 0.5f;
    row.m_timeUntilNotifyAICrouching = 2.0f;
    return row;
}

class QAISensorsTest : public ::testing::Test
{
protected:
    // The wall is added twice from the same box: as static geometry, which sight lines hit, and as
    // mesh input, which shapes the walkable floor. The two must agree. The zone is given to the AI
    // world before any agent is spawned, and the clock starts at 10 s, the value the time checks
    // expect.
    void SetUp() override
    {
        UWorld* world = m_nav.GetWorld();
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_zone = world->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_nav.m_aiWorld->SetAIWorldZone(m_zone);
        world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(SensorTestWall.GetCenter(), SensorTestWall.GetExtent(), FName("Wall")));
        FNavMeshBuildInput input = QAINavTest::MakeFloorInput();
        input.AddBox(SensorTestWall);
        ASSERT_TRUE(m_nav.Build(input));
        SetTime(10.0f);
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    void SetTime(float seconds) { World()->TimeSeconds = seconds; }

    // An AI standing at feet looking along yaw, spawned and given row.
    AQAIController* SpawnAI(const FVector& feet, float yaw = 0.0f, const FQS_CharacterDataTableRow& row = SensorTestRow())
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        AQPawnAI* pawn = controller->GetPawnAI();
        pawn->SetActorRotation(FRotator(0.0f, yaw, 0.0f));
        pawn->m_finishedSpawning = true;
        controller->SetCharacterData(row);
        controller->UpdateCharacterData();
        m_zone->AddTarget(pawn);
        return controller;
    }
    // A player's pawn standing at feet, controlled and on the players' team.
    AQPawnPlayer* SpawnPlayer(const FVector& feet)
    {
        AQPawnPlayer* pawn = m_nav.SpawnPlayer(feet);
        m_zone->AddTarget(pawn);
        return pawn;
    }
    static UQAITargetListComponent* List(const AQAIController* controller) { return controller->GetTargetListComponent(); }
    // Gives null for an actor without a record and never creates one, so it can be used to show
    // that something was not noticed.
    static FQAITarget* TargetOf(const AQAIController* controller, const AActor* actor) { return List(controller)->GetTargetByActorSearch(actor); }
    // Vision data of an AI with its eyes at eye, looking down +X.
    static FQAIVisionData Data(const FVector& eye, float range, float angle)
    {
        FQAIVisionData data;
        data.m_eyeLocation = eye;
        data.m_viewDirection = FVector(1.0f, 0.0f, 0.0f);
        data.m_visionRange = range;
        data.m_visionAngle = angle;
        return data;
    }
    // Runs the nearby sensor's tick at world time seconds.
    static void TickNearby(AQAIController* controller, float seconds)
    {
        controller->GetWorld()->TimeSeconds = seconds;
        controller->m_sensorNearbyEnemiesComponent->TickComponent(0.1f, LEVELTICK_All, nullptr);
    }

    FQAINavTestWorld m_nav;
    AQAIWorldZone* m_zone = nullptr;
};
}  // namespace

TEST_F(QAISensorsTest, TheControllerCarriesItsSensorsAndTheZoneListsThemWhileItPossesses)
{
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    ASSERT_NE(controller->m_sensorVisionComponent, nullptr);
    ASSERT_NE(controller->m_sensorHearingComponent, nullptr);
    ASSERT_NE(controller->m_sensorNearbyEnemiesComponent, nullptr);
    EXPECT_EQ(controller->m_sensorVisionComponent->m_controller, controller);
    EXPECT_EQ(controller->m_sensorHearingComponent->m_controller, controller);
    EXPECT_EQ(controller->m_sensorHearingComponent->m_characterData, controller->GetCharacterData()) << "handed the row";
    // The sensor finds the list through the controller, and the list in turn must be the one the
    // controller hands out.
    EXPECT_EQ(controller->m_sensorVisionComponent->GetTargetList(), List(controller)) << "the list registered after the sensor is found";
    EXPECT_FALSE(controller->m_sensorVisionComponent->PrimaryComponentTick.IsTickFunctionRegistered()) << "vision runs in the AI world's turns";
    EXPECT_TRUE(controller->m_sensorNearbyEnemiesComponent->PrimaryComponentTick.IsTickFunctionRegistered());
    EXPECT_TRUE(controller->m_sensorNearbyEnemiesComponent->IsComponentTickEnabled());
    ASSERT_EQ(m_zone->GetVisionSensors().Num(), 1);
    ASSERT_EQ(m_zone->GetHearingSensors().Num(), 1);

    // A value other than zero, so that the reset done by Deactivate() can be seen.
    controller->m_sensorVisionComponent->m_visionOffset = FVector(0, 0, 10);
    controller->m_sensorVisionComponent->Deactivate();
    EXPECT_EQ(controller->m_sensorVisionComponent->m_controller, nullptr);
    EXPECT_TRUE(controller->m_sensorVisionComponent->m_visionOffset.IsZero());
    // Activating again has to find the controller anew, because Deactivate() cleared the pointer.
    controller->m_sensorVisionComponent->Activate();
    EXPECT_EQ(controller->m_sensorVisionComponent->m_controller, controller);

    // the zone's lists keep their length: the entries go dead
    controller->UnPossess();
    // Index 0 can still be read after the AI has left; what it holds no longer resolves. Code that
    // walks these lists must therefore check each entry for null.
    EXPECT_EQ(m_zone->GetVisionSensors()[0].Get(), nullptr);
    EXPECT_EQ(m_zone->GetHearingSensors()[0].Get(), nullptr);
}

TEST_F(QAISensorsTest, AnAISeesAPlayerInItsConeAndRangeWithAClearLineOfSightAndNotBehindTheWall)
{
    struct Case
    {
        const char* name;
        FVector player;
        bool seen;
    };
    // The AI stands at the origin with 45 degrees to each side. (1000, 800) is 38.7 degrees off,
    // and its sight line crosses X 500 at Y 400, past the wall's end at 300. (1500, 1500) is about
    // 2121 away, over the range of 2000. (300, 600) is 63.4 degrees off.
    const Case cases[] = {
        {"ahead, clear of the wall", FVector(300.0f, 0.0f, 0.0f), true},
        {"behind the wall", FVector(1000.0f, 0.0f, 0.0f), false},
        {"past the wall's end, inside the cone", FVector(1000.0f, 800.0f, 0.0f), true},
        {"beyond the range", FVector(1500.0f, 1500.0f, 0.0f), false},
        {"outside the cone", FVector(300.0f, 600.0f, 0.0f), false},
        {"behind the AI", FVector(-400.0f, 0.0f, 0.0f), false},
    };
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQPawnPlayer* player = SpawnPlayer(c.player);
        // The single check comes before UpdateVision(), so the null record in the next check shows
        // that it only answers and writes nothing.
        EXPECT_EQ(controller->m_sensorVisionComponent->DoVisionCheck(player), c.seen);
        EXPECT_EQ(TargetOf(controller, player), nullptr) << "a single check leaves the list alone";
        controller->m_sensorVisionComponent->UpdateVision();
        FQAITarget* target = TargetOf(controller, player);
        EXPECT_EQ(target != nullptr, c.seen) << "created in the list only when seen";
        if (c.seen)
        {
            ASSERT_NE(target, nullptr);
            EXPECT_TRUE(target->m_isInSight);
            EXPECT_TRUE(target->IsValidTarget());
            EXPECT_EQ(target->m_kind, EQAITargetKind::PlayerPawn);
            EXPECT_FLOAT_EQ(target->m_lastSeenTime, 10.0f);
            EXPECT_EQ(target->m_lastSensedLocation, player->GetActorLocation());
        }
        // One AI serves all cases, so both the player and the records go before the next case.
        // Otherwise an earlier player would still be there to be seen.
        player->Destroy();
        List(controller)->ClearTargets();
    }
}

TEST_F(QAISensorsTest, APlayerWalkingBehindTheWallIsToldItIsNoLongerSeen)
{
    FQS_CharacterDataTableRow row = SensorTestRow();
    // This is how long a target stays spotted after it was last in sight.
    row.m_becomeInvisibleTime = 3.0f;
    AQAIController* controller = SpawnAI(FVector::ZeroVector, 0.0f, row);
    AQPawnPlayer* player = SpawnPlayer(FVector(1000.0f, 800.0f, 0.0f));
    UQAISensorVisionComponent* vision = controller->m_sensorVisionComponent;
    vision->UpdateVision();
    FQAITarget* target = TargetOf(controller, player);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->m_isSpotted) << "spotted at once with no become-visible time";

    SetTime(11.0f);
    // Straight ahead but behind the wall, with the height of 90 given directly because this sets
    // the actor's location, not its feet.
    player->SetActorLocation(FVector(1000.0f, 0.0f, 90.0f));
    vision->UpdateVision();
    EXPECT_FALSE(target->m_isInSight);
    EXPECT_TRUE(target->m_isSpotted) << "remembered for the row's become-invisible time";
    EXPECT_FLOAT_EQ(target->m_lastSeenTime, 10.0f);

    // 3.5 s after the last sight at 10 s, which is past the 3 s of the row. Only 2.5 s have gone
    // by since the update that lost it at 11 s, so the time must run from the last sight and not
    // from the loss.
    SetTime(13.5f);
    vision->UpdateVision();
    EXPECT_FALSE(target->m_isSpotted);
    EXPECT_EQ(target->m_lastSensedLocation, FVector(1000.0f, 800.0f, 90.0f)) << "where it was last seen";
}

TEST_F(QAISensorsTest, TheConeTestTakesItsEdgeAndIgnoresHeightOnlyClose)
{
    AQAIController* controller = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f));
    UQAISensorVisionComponent* vision = controller->m_sensorVisionComponent;
    AQPawnPlayer* player = SpawnPlayer(FVector(-1000.0f, 1200.0f, 0.0f));
    // The eye positions below are all laid out from this point, since it is what the sensor aims
    // at. The angles then come out exactly, whatever the capsule's height.
    const FVector head = UQAISensorVisionComponent::GetVisionTargetPoint(player);
    struct Case
    {
        const char* name;
        FVector eye;
        float angle;
        bool seen;
    };
    // Straight up is 90 degrees off the view direction: a cone of 170 reaches 85 to each side and
    // misses it, one of 180 reaches exactly 90 and takes it. In the fourth case the true angle is
    // about 67 degrees, but without height it is 0 and fits into 10. In the last, 200 ahead is too
    // far for that, and about 63 degrees doesn't fit.
    const Case cases[] = {
        {"straight ahead on the edge of a cone of 0 degrees", head - FVector(500.0f, 0.0f, 0.0f), 0.0f, true},
        {"directly above within the 2D distance, cone of 170", head - FVector(0.0f, 0.0f, 100.0f), 170.0f, false},
        {"directly above within the 2D distance, cone of 180", head - FVector(0.0f, 0.0f, 100.0f), 180.0f, true},
        {"above and close ahead: height ignored, cone of 20", head - FVector(50.0f, 0.0f, 120.0f), 20.0f, true},
        {"above and far ahead: height counts, cone of 20", head - FVector(200.0f, 0.0f, 400.0f), 20.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vision->DoVisionTraceInternal(Data(c.eye, 2000.0f, c.angle), player), c.seen);
    }
}

TEST_F(QAISensorsTest, APawnWithoutAHeadBoneIsAimedAtTheTopOfItsCapsule)
{
    AQPawnPlayer* player = SpawnPlayer(FVector(300.0f, 0.0f, 0.0f));
    // The fallback is only reached when the mesh has no such bone, so this is checked first.
    ASSERT_EQ(player->GetMesh()->GetBoneIndex(FName("Head")), INDEX_NONE);
    EXPECT_EQ(UQAISensorVisionComponent::GetVisionTargetPoint(player),
              player->GetActorLocation() + FVector(0.0f, 0.0f, player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight()));
}

TEST_F(QAISensorsTest, ANegativeRangeSeesNothingAndWarnsAtMostEveryFiveSeconds)
{
    FLogCapture logs;
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnPlayer* player = SpawnPlayer(FVector(300.0f, 0.0f, 0.0f));
    const FVector eye = UQAISensorVisionComponent::GetVisionTargetPoint(controller->GetPawn());
    auto warnings = [&] { return logs.Count("Vision Range dropped below 0.0f. AI: "); };
    // A large jump, so that a warning given earlier can't hold back the first one expected here.
    // The counts are taken relative to this point for the same reason.
    SetTime(1000.0f);
    const int32 before = warnings();
    EXPECT_FALSE(controller->m_sensorVisionComponent->DoVisionTraceInternal(Data(eye, -1.0f, 90.0f), player));
    EXPECT_EQ(warnings(), before + 1);
    // 4 s after the warning, so this one is held back. The next call comes 5.5 s after it and is
    // logged again.
    SetTime(1004.0f);
    EXPECT_FALSE(controller->m_sensorVisionComponent->DoVisionTraceInternal(Data(eye, -1.0f, 90.0f), player));
    EXPECT_EQ(warnings(), before + 1);
    SetTime(1005.5f);
    // Every comparison with NaN is false, so a plain test for a value below zero would let it
    // through. The range has to be tested in a way that NaN fails as well.
    EXPECT_FALSE(controller->m_sensorVisionComponent->DoVisionTraceInternal(Data(eye, NAN, 90.0f), player));
    EXPECT_EQ(warnings(), before + 2);
}

TEST_F(QAISensorsTest, TheCloseCheckSeesWithoutATraceAndIsOffWhileItsRangeOrAngleIsZero)
{
    // The player is 200 units away in both X and Y: about 283 in distance and 45 degrees off. A
    // range of 400 reaches it and 200 doesn't. An angle of 80 takes it in and 30 doesn't, so this
    // angle counts to each side, unlike the vision cone, which is halved.
    struct Case
    {
        float closeRange;
        float closeAngle;
        bool seen;
    };
    // a player 45 degrees off a cone of 10 degrees, about 280 away
    const Case cases[] = {{400.0f, 80.0f, true}, {0.0f, 80.0f, false}, {400.0f, 0.0f, false}, {200.0f, 80.0f, false}, {400.0f, 30.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "close range " << c.closeRange << ", angle " << c.closeAngle);
        FQS_CharacterDataTableRow row = SensorTestRow();
        // A cone of 10 degrees keeps the normal check from seeing the player at 45, so whatever is
        // seen here was seen by the close check.
        row.m_visionAngle = 10.0f;
        row.m_visionRangeClose = c.closeRange;
        row.m_visionAngleClose = c.closeAngle;
        AQAIController* controller = SpawnAI(FVector(-1000.0f, -1000.0f, 0.0f), 0.0f, row);
        AQPawnPlayer* player = SpawnPlayer(FVector(-800.0f, -800.0f, 0.0f));
        // The counter is shared by all vision sensors, so it is read just before the update and
        // compared with itself afterwards rather than with zero.
        const uint64 traces = UQAISensorVisionComponent::s_traceCount;
        controller->m_sensorVisionComponent->UpdateVision();
        const bool seen = TargetOf(controller, player) != nullptr;
        EXPECT_EQ(seen, c.seen);
        if (c.seen)
        {
            EXPECT_EQ(UQAISensorVisionComponent::s_traceCount, traces) << "the close check makes no physics trace";
        }
        player->Destroy();
        // Each case spawns its own AI with its own row, so the old one leaves the zone before the
        // next is made.
        controller->UnPossess();
    }
}

// The target pawn's visibility modifier scales both ranges it is seen at: the close check's and the
// vision range of the trace.
TEST_F(QAISensorsTest, TheTargetsVisibilityModifierScalesTheCloseRangeAndTheVisionRange)
{
    struct Case
    {
        const char* name;
        bool close;          // the close check alone (a cone too narrow for the trace) or the trace alone
        float range;         // close range or vision range of the row
        FVector player;      // the player's feet; the AI stands at (-1800, -1800) looking down +X
        const char* modifier;  // on the player; empty for none
        bool seen;
    };
    // close: the player 45 degrees off a vision cone of 10 degrees, about 280 away; far: straight ahead
    const FVector closeSpot(-1600.0f, -1600.0f, 0.0f);
    // Close, the distance is about 283: 400 halved is 200 and falls short, while 200 raised by
    // half is 300 and reaches. Far, the players stand 1500 and 2500 away: 2000 halved is 1000 and
    // falls short of the first, raised by half it is 3000 and reaches the second.
    const Case cases[] = {
        {"close, within the range", true, 400.0f, closeSpot, "", true},
        {"close, halved below the distance", true, 400.0f, closeSpot, "AM(PawnVisibilityModifier -50%)", false},
        {"close, beyond the range", true, 200.0f, closeSpot, "", false},
        {"close, raised by half over the distance", true, 200.0f, closeSpot, "AM(PawnVisibilityModifier +50%)", true},
        {"far, within the range", false, 2000.0f, FVector(-300.0f, -1800.0f, 0.0f), "", true},
        {"far, halved below the distance", false, 2000.0f, FVector(-300.0f, -1800.0f, 0.0f), "AM(PawnVisibilityModifier -50%)", false},
        {"far, beyond the range", false, 2000.0f, FVector(700.0f, -1800.0f, 0.0f), "", false},
        {"far, raised by half over the distance", false, 2000.0f, FVector(700.0f, -1800.0f, 0.0f), "AM(PawnVisibilityModifier +50%)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FQS_CharacterDataTableRow row = SensorTestRow();
        if (c.close)
        {
            // The narrow cone leaves the player at 45 degrees to the close check alone. In the far
            // cases the row's normal cone is kept and no close range is set by the test.
            row.m_visionAngle = 10.0f;
            row.m_visionRangeClose = c.range;
            row.m_visionAngleClose = 80.0f;
        }
        else
        {
            row.m_visionRange = c.range;
        }
        AQAIController* controller = SpawnAI(FVector(-1800.0f, -1800.0f, 0.0f), 0.0f, row);
        AQPawnPlayer* player = SpawnPlayer(c.player);
        if (*c.modifier)
        {
            UQGameplayAttributeComponent* attributes = player->GetGameplayAttributeComponent();
            ASSERT_NE(attributes, nullptr);
            // A modifier needs an attribute to work on, so a missing one is added with a base of
            // 0. One that is there already is left as it is.
            if (!attributes->FindAttribute(QGameplayNames::PawnVisibilityModifier)) attributes->AddAttribute(QGameplayNames::PawnVisibilityModifier, 0.0f);
            // A negative result means the modifier was not taken. Without this check the case
            // would run unmodified and fail with a misleading message.
            ASSERT_GE(attributes->AddAttributeModifier(FString(c.modifier), FName("Test")), 0);
        }
        controller->m_sensorVisionComponent->UpdateVision();
        EXPECT_EQ(TargetOf(controller, player) != nullptr, c.seen);
        player->Destroy();
        controller->UnPossess();
    }
}

TEST_F(QAISensorsTest, AFullListStillSeesItsTargetsAndPlayersButNoOneElse)
{
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    UQAITargetListComponent* list = List(controller);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // All slots get the same sensed time of 5 s, so none is older than another. That tie is what
    // makes slot 0 the one to be given up below.
    for (FQAITarget& slot : list->m_targets)
    {
        AActor* thing = World()->SpawnActor<AActor>(AActor::StaticClass(), FVector(-3000.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
        slot = FQAITarget(list, thing);
        slot.m_lastSensedTime = 5.0f;
        ASSERT_TRUE(slot.IsValidTarget());
    }
    ASSERT_FALSE(list->CouldCreateTarget());
    AQAIController* raider = SpawnAI(FVector(300.0f, 100.0f, 0.0f), 180.0f);
    // Raised as a raider only after SpawnAI() has filed it, which is why the zone needs it a
    // second time. Both it and the player stand about 18 degrees off the view direction and in
    // front of the wall, so sight can't explain the different results.
    raider->GetPawnAI()->SetTeamIndex(QTI_TeamRaiders);
    m_zone->AddTarget(raider->GetPawn());  // the zone files a target under the teams of its team at registration
    AQPawnPlayer* player = SpawnPlayer(FVector(300.0f, -100.0f, 0.0f));

    controller->m_sensorVisionComponent->UpdateVision();
    EXPECT_EQ(TargetOf(controller, raider->GetPawn()), nullptr) << "a full list takes no one else";
    FQAITarget* playerTarget = TargetOf(controller, player);
    ASSERT_NE(playerTarget, nullptr) << "players always get a slot";
    EXPECT_EQ(playerTarget, &list->m_targets[0]) << "no slot sensed before slot 0: slot 0 goes";

    // a raider the list holds already is refreshed
    list->m_targets[3] = FQAITarget(list, raider->GetPawn());
    ASSERT_TRUE(list->m_targets[3].IsValidTarget());
    controller->m_sensorVisionComponent->UpdateVision();
    EXPECT_TRUE(list->m_targets[3].m_isInSight);
}

TEST_F(QAISensorsTest, VisionRangeFollowsTheSpecialActionAndCombat)
{
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnAI* pawn = controller->GetPawnAI();
    // The row's 2000 applies alone while not in combat. In combat it is multiplied by 1.5, giving
    // 3000.
    EXPECT_FLOAT_EQ(controller->GetVisionRange(), 2000.0f);
    pawn->m_stance = QAIS_InCombat;
    EXPECT_FLOAT_EQ(controller->GetVisionRange(), 3000.0f);
    // The special action's range of 400 replaces the row's 2000, and the combat modifier still
    // applies to it: 400 * 1.5 = 600.
    controller->SetSpecialAction(QAISA_Feasting, 400.0f, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(controller->GetVisionRange(), 600.0f);
    FQAIVisionData data;
    ASSERT_TRUE(controller->m_sensorVisionComponent->GetVisionData(data));
    EXPECT_FLOAT_EQ(data.m_visionAngle, 20.0f) << "the special action's angle";
    EXPECT_NEAR(data.m_viewDirection.X, 1.0f, 1e-5f);
}

TEST_F(QAISensorsTest, TheCheatTogglesTheVisionDrawing)
{
    // The flag is static and so shared by all tests in the process. It must be off at the start,
    // and the second toggle below leaves it off for the next test.
    ASSERT_FALSE(UQAISensorVisionComponent::s_debugVision);
    UQCheatManager* cheats = NewObject<UQCheatManager>();
    cheats->ToggleDebugAIVision();
    EXPECT_TRUE(UQAISensorVisionComponent::s_debugVision);
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnPlayer* player = SpawnPlayer(FVector(300.0f, 0.0f, 0.0f));
    EXPECT_TRUE(controller->m_sensorVisionComponent->DoVisionCheck(player)) << "drawing changes nothing seen";
    cheats->ToggleDebugAIVision();
    EXPECT_FALSE(UQAISensorVisionComponent::s_debugVision);
}

TEST_F(QAISensorsTest, ASharedTargetReachesTheVisionOfNearbyFriendsWithTheFlagAndTheirHearingWithout)
{
    // The range of 500 counts from the sharer to the listener. The near friend is 200 away and the
    // far one about 2550. The player is 2500 from the sharer, which doesn't matter. The near
    // friend looks along -X, so it doesn't see the player by itself.
    AQAIController* sharer = SpawnAI(FVector(-1000.0f, -1000.0f, 0.0f));
    AQAIController* nearFriend = SpawnAI(FVector(-800.0f, -1000.0f, 0.0f), 180.0f);
    AQAIController* farFriend = SpawnAI(FVector(1500.0f, -1500.0f, 0.0f));
    AQPawnPlayer* player = SpawnPlayer(FVector(-1000.0f, 1500.0f, 0.0f));
    AQPawn* sharerPawn = sharer->GetPawnAI();

    m_nav.m_aiWorld->ShareTarget(sharerPawn, 500.0f, player, true);
    FQAITarget* shared = TargetOf(nearFriend, player);
    ASSERT_NE(shared, nullptr);
    EXPECT_FLOAT_EQ(shared->m_lastSharedTime, 10.0f);
    EXPECT_TRUE(shared->m_needsInvestigation);
    EXPECT_EQ(TargetOf(farFriend, player), nullptr) << "beyond the range";
    EXPECT_EQ(TargetOf(sharer, player), nullptr) << "the sharer is not told";

    // The record from the first call would otherwise answer the second check as well.
    List(nearFriend)->ClearTargets();
    m_nav.m_aiWorld->ShareTarget(sharerPawn, 500.0f, player, false);
    FQAITarget* heard = TargetOf(nearFriend, player);
    ASSERT_NE(heard, nullptr) << "heard as a noise of the sharer about the player";
    // Although the noise comes from the sharer, the record holds the player's position. The shared
    // time stays below zero, as this way doesn't count as sharing.
    EXPECT_EQ(heard->m_lastSensedLocation, player->GetActorLocation());
    EXPECT_LT(heard->m_lastSharedTime, 0.0f);
    EXPECT_EQ(TargetOf(farFriend, player), nullptr);
}

TEST_F(QAISensorsTest, WhetherATargetIsSharedIsHowTheSharerRegardsTheListener)
{
    // caged zombies regard zombies as friends; zombies ignore caged zombies
    AQAIController* caged = SpawnAI(FVector(-1000.0f, -1000.0f, 0.0f));
    AQAIController* zombie = SpawnAI(FVector(-800.0f, -1000.0f, 0.0f), 180.0f);
    // Only this one changes team, and the two teams regard each other differently. That makes it
    // visible from whose side the question is asked.
    caged->GetPawnAI()->SetTeamIndex(QTI_CagedZombies);
    ASSERT_EQ(zombie->GetPawnAI()->GetTeamIndex(), QTI_TeamZombies);
    AQPawnPlayer* player = SpawnPlayer(FVector(-1000.0f, 1500.0f, 0.0f));

    // The same pair, range and player are used in both calls, with only the roles swapped, so the
    // different outcome can come only from the direction of the regard.
    m_nav.m_aiWorld->ShareTarget(zombie->GetPawnAI(), 500.0f, player, true);
    EXPECT_EQ(TargetOf(caged, player), nullptr) << "the zombie ignores the caged one";
    m_nav.m_aiWorld->ShareTarget(caged->GetPawnAI(), 500.0f, player, true);
    EXPECT_NE(TargetOf(zombie, player), nullptr) << "the caged one befriends the zombie";
}

TEST_F(QAISensorsTest, APawnInCombatSharesItsCurrentTargetWithTheFriendsAroundIt)
{
    AQAIController* sharer = SpawnAI(FVector(-1000.0f, -1000.0f, 0.0f));
    AQAIController* nearFriend = SpawnAI(FVector(-800.0f, -1000.0f, 0.0f), 180.0f);
    AQPawnPlayer* player = SpawnPlayer(FVector(-1000.0f, 1500.0f, 0.0f));
    AQPawnAI* sharerPawn = sharer->GetPawnAI();
    // The current target is set on the pawn and also in the first slot of its list. The assertion
    // below makes sure the controller reports it, since a pawn without a target would have nothing
    // to share.
    sharerPawn->m_currentAttackTarget = player;
    List(sharer)->m_targets[0].m_actor = player;
    ASSERT_EQ(sharer->GetCurrentTargetActor(), player);

    // SetStance() takes the QAIMVM values, while tests that write m_stance directly use the QAIS
    // ones. Don't mix the two.
    sharerPawn->SetStance(QAIMVM_Roaming);
    sharerPawn->ShareTargetWithNearbyAIs(500.0f);
    EXPECT_EQ(TargetOf(nearFriend, player), nullptr) << "only a pawn in combat shares";

    sharerPawn->SetStance(QAIMVM_InCombat);
    sharerPawn->ShareTargetWithNearbyAIs(500.0f);
    EXPECT_NE(TargetOf(nearFriend, player), nullptr) << "without the row's flag the friend hears the sharer about the player";
}

TEST_F(QAISensorsTest, InCombatASeenTargetCloseByAcrossAHeightDifferenceCountsAsTheGoalReached)
{
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnAI* pawn = controller->GetPawnAI();
    UQAIPathFollowerComponent* follower = controller->GetPathFollowerComponent();
    ASSERT_NE(follower, nullptr);
    // The goal is 1500 units away with a tolerance of 50, so plain arrival can't be what makes
    // HasReachedGoal() true below.
    follower->ChangeGoalLocation(FVector(-1500.0f, 0.0f, 0.0f), false, false);
    // 800 ahead and 300 up is about 854 away: inside the check's range of 1000 and outside 500.
    // The player is beyond the wall but high enough to be seen over it, which the assertion on the
    // vision check confirms.
    AQPawnPlayer* player = SpawnPlayer(FVector(800.0f, 0.0f, 300.0f));
    follower->m_checkVisibilityToTargetRange = 1000.0f;
    controller->GetBehaviorComponent()->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = player;
    ASSERT_TRUE(controller->m_sensorVisionComponent->DoVisionCheck(player)) << "the target is in plain sight";
    const FVector2D tolerance(50.0f, 50.0f);
    EXPECT_FALSE(follower->HasReachedGoal(pawn, tolerance)) << "not in combat";
    pawn->m_stance = QAIS_InCombat;
    EXPECT_TRUE(follower->HasReachedGoal(pawn, tolerance));
    follower->m_checkVisibilityToTargetRange = 500.0f;
    EXPECT_FALSE(follower->HasReachedGoal(pawn, tolerance)) << "farther than the check's range";
    follower->m_checkVisibilityToTargetRange = 1000.0f;
    // The height difference of 300 is now below this limit, so the AI is expected to walk on
    // rather than count the goal as reached.
    follower->m_checkVisiblityZHeightRange = 400.0f;
    EXPECT_FALSE(follower->HasReachedGoal(pawn, tolerance)) << "a height difference the walk can close";
}

TEST_F(QAISensorsTest, ANoiseReactionDelayStaysWithinTheRowsTwoMaxima)
{
    FQS_CharacterDataTableRow row = SensorTestRow();
    row.m_noiseReactDistanceMax = 1000.0f;
    row.m_noiseReactDistanceBasedDelayMax = 1.0f;
    row.m_noiseReactAdditionalRandomDelayMax = 0.5f;
    AQAIController* controller = SpawnAI(FVector::ZeroVector, 0.0f, row);
    FQAITarget* noise = List(controller)->GetAndCreateTargetForLocation(FName("Noise"), true);
    ASSERT_NE(noise, nullptr);
    float longest = 0.0f;
    // The delay has random parts, so many draws are made, and only the bounds are checked.
    for (int32 draw = 0; draw < 500; ++draw)
    {
        const float delay = noise->GetNoiseReactionDelay(500.0f);
        ASSERT_GE(delay, 0.0f);
        longest = FMath::Max(longest, delay);
    }
    // 500 is half of the row's distance of 1000, so the distance part is at most half of 1 s. The
    // random part adds at most 0.5 s, which makes 1 s in all.
    EXPECT_LE(longest, 0.5f * 1.0f + 0.5f) << "each random factor is at most 1";
    EXPECT_GT(longest, 0.0f);
}

// ---- hearing ----

TEST_F(QAISensorsTest, AnEnvironmentalNoiseIsHeardStrictlyWithinItsRangeScaledByTheHearingFactors)
{
    struct Case
    {
        const char* name;
        float distance;
        float range;
        float multiplier;
        float specialActionMultiplier;  // < 0: no special action
        bool heard;
    };
    // The multipliers work on the noise's range, not on the distance. A factor of 2 makes 1000
    // into 2000, which reaches 1500; a factor of 0.5 makes it 500, which doesn't reach 600. At a
    // distance equal to the range nothing is heard.
    const Case cases[] = {
        {"within", 500.0f, 1000.0f, 1.0f, -1.0f, true},
        {"exactly at the range", 1000.0f, 1000.0f, 1.0f, -1.0f, false},
        {"range 0", 10.0f, 0.0f, 1.0f, -1.0f, false},
        {"multiplier 0", 10.0f, 1000.0f, 0.0f, -1.0f, false},
        {"doubled by the row", 1500.0f, 1000.0f, 2.0f, -1.0f, true},
        {"halved by the special action", 600.0f, 1000.0f, 1.0f, 0.5f, false},
        {"doubled by the special action", 1500.0f, 1000.0f, 1.0f, 2.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FQS_CharacterDataTableRow row = SensorTestRow();
        row.m_hearingRangeMultiplier = c.multiplier;
        AQAIController* controller = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f), 0.0f, row);
        // The two -1 values stand in the places of vision range and angle, which play no part in
        // this test.
        if (c.specialActionMultiplier >= 0.0f) controller->SetSpecialAction(QAISA_Feasting, -1.0f, -1.0f, c.specialActionMultiplier);
        // Measured from the pawn's location rather than its feet, so height adds nothing to the
        // distance. The case that lies exactly at the range depends on this.
        const FVector at = controller->GetPawn()->GetActorLocation() + FVector(0.0f, c.distance, 0.0f);
        controller->m_sensorHearingComponent->HearEnvironmentalNoise(at, c.range, FName("Bolt"));
        FQAITarget* noise = List(controller)->GetFirstNoiseTarget();
        EXPECT_EQ(noise != nullptr, c.heard);
        if (c.heard)
        {
            ASSERT_NE(noise, nullptr);
            EXPECT_EQ(noise->m_name, FName("Bolt"));
            EXPECT_EQ(noise->m_lastSensedLocation, at);
            EXPECT_FLOAT_EQ(noise->m_lastSensedTime, 10.0f);
        }
        // Each case has its own row and AI, and the AI goes before the next is spawned at the same
        // place.
        controller->UnPossess();
    }
}

TEST_F(QAISensorsTest, OnlySimpleZombiesHearNoisesOfPlainThingsOnceTheySearchOrFight)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* thing = World()->SpawnActor<AActor>(AActor::StaticClass(), FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
    AActor* barricade = World()->SpawnActor<AActor>(AActor::StaticClass(), FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
    // This component is the one difference between the barricade and the plain thing. It makes the
    // noise matter to an AI that would ignore the other.
    UQAIAttackTargetComponent* attackTarget = NewObject<UQAIAttackTargetComponent>(barricade, UQAIAttackTargetComponent::StaticClass(), FName("AttackTarget"));
    attackTarget->RegisterComponent();
    AQPawnPlayer* player = SpawnPlayer(FVector(100.0f, 0.0f, 0.0f));
    struct Case
    {
        QE_EnemyType type;
        QE_AIStance stance;
        AActor* maker;
        bool reacts;
    };
    // The first three types react to a plain thing even while fighting, searching or stuck. The
    // thug ignores it in combat, while searching and with no stance set, but reacts when roaming
    // or idle. A player or something with an attack-target component draws it even in combat.
    const Case cases[] = {
        {QET_Shambler, QAIS_InCombat, thing, true},   {QET_Walker, QAIS_Searching, thing, true}, {QET_Runner, QAIS_InStuck, thing, true},
        {QET_Thug, QAIS_InCombat, thing, false},      {QET_Thug, QAIS_Searching, thing, false},  {QET_Thug, QAIS_NoneSet, thing, false},
        {QET_Thug, QAIS_Roaming, thing, true},        {QET_Thug, QAIS_Idle, thing, true},        {QET_Thug, QAIS_InCombat, player, true},
        {QET_Thug, QAIS_InCombat, barricade, true},
    };
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnAI* pawn = controller->GetPawnAI();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "enemy type " << int(c.type) << ", stance " << int(c.stance) << ", maker " << *c.maker->GetName());
        pawn->SetEnemyType(c.type);
        pawn->m_stance = c.stance;
        // Static, so it judges the pawn and the maker alone. No range or target list is involved,
        // and one AI can serve all cases.
        EXPECT_EQ(UQAISensorHearingComponent::ShouldReactToNoise(pawn, c.maker), c.reacts);
    }
}

TEST_F(QAISensorsTest, AMakerWithoutATeamIsHeardByTheTeamItIsJudgedBy)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    struct Case
    {
        uint8 team;
        bool heard;
    };
    // The AI is a zombie, so the noise it ignores is the one judged by its own team. The maker is
    // 300 away and the range 1000, so distance decides nothing here.
    const Case cases[] = {{uint8(QTI_NoTeam), true}, {uint8(QTI_TeamPlayers), true}, {uint8(QTI_TeamRaiders), true}, {uint8(QTI_TeamZombies), false}};
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AActor* thing = World()->SpawnActor<AActor>(AActor::StaticClass(), FVector(300.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "team " << int(c.team));
        // A noise heard in an earlier case would still be found as the first noise target, so the
        // list is emptied before each one.
        List(controller)->ClearTargets();
        controller->m_sensorHearingComponent->HearNoise(thing, 1000.0f, c.team);
        FQAITarget* noise = List(controller)->GetFirstNoiseTarget();
        EXPECT_EQ(noise != nullptr, c.heard);
        if (c.heard)
        {
            ASSERT_NE(noise, nullptr);
            // A maker that is no target in its own right is kept as a noise record under the
            // actor's name.
            EXPECT_EQ(noise->m_name, thing->GetFName());
        }
    }
}

TEST_F(QAISensorsTest, ATargetNoiseMakesItsMakerOrInstigatorATargetWithinTheRange)
{
    AQAIController* controller = SpawnAI(FVector::ZeroVector);
    AQPawnPlayer* player = SpawnPlayer(FVector(600.0f, 0.0f, 0.0f));
    UQAISensorHearingComponent* hearing = controller->m_sensorHearingComponent;

    // The player stands 600 away at the same height, so 500 falls short and 700 reaches. Nothing
    // is created by the first call, as the check after it shows.
    hearing->HearTargetNoise(player, 500.0f, nullptr);
    EXPECT_EQ(TargetOf(controller, player), nullptr) << "600 away, beyond 500";
    hearing->HearTargetNoise(player, 700.0f, nullptr);
    FQAITarget* target = TargetOf(controller, player);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_lastSensedLocation, player->GetActorLocation());
    EXPECT_FLOAT_EQ(target->m_lastSensedTime, 10.0f);
    EXPECT_FALSE(target->m_isInSight) << "heard, not seen";

    // the AI's own pawn and friends are no targets
    List(controller)->ClearTargets();
    // Both makers here are in range, so it is their being the AI itself or a friend that keeps
    // them out.
    hearing->HearTargetNoise(controller->GetPawn(), 700.0f, nullptr);
    AQAIController* other = SpawnAI(FVector(200.0f, 0.0f, 0.0f));
    hearing->HearTargetNoise(other->GetPawn(), 700.0f, nullptr);
    for (const FQAITarget& slot : List(controller)->m_targets) EXPECT_FALSE(slot.IsValidTarget());
    // a friend shouting about the player makes the player the target
    hearing->HearTargetNoise(other->GetPawn(), 700.0f, player);
    // The third argument is the one the noise is about, and it is that pawn that enters the list,
    // not the friend who made the noise.
    EXPECT_NE(TargetOf(controller, player), nullptr);
}

TEST_F(QAISensorsTest, TheAIWorldsNoisesReachTheHearingOfTheZonesAI)
{
    AQAIController* nearAI = SpawnAI(FVector(-1000.0f, -1000.0f, 0.0f));
    AQAIController* farAI = SpawnAI(FVector(1500.0f, 1500.0f, 0.0f));
    AQPawnPlayer* player = SpawnPlayer(FVector(-1000.0f, -600.0f, 0.0f));

    // The noise is 200 units from the near AI in the plane and far beyond 500 from the other, so
    // one hears it and one doesn't.
    m_nav.m_aiWorld->MakeEnvironmentalNoise(FVector(-1000.0f, -800.0f, 90.0f), 500.0f, FName("Bolt"));
    EXPECT_NE(List(nearAI)->GetFirstNoiseTarget(), nullptr);
    EXPECT_EQ(List(farAI)->GetFirstNoiseTarget(), nullptr);

    // The player is 400 units from the near AI, within 800. The team passed along is "no team",
    // yet the record is a target for the player itself.
    m_nav.m_aiWorld->MakeNoiseForAI(player, 800.0f, uint8(QTI_NoTeam));
    EXPECT_NE(TargetOf(nearAI, player), nullptr) << "a player has a team: heard as a target";
    EXPECT_EQ(TargetOf(farAI, player), nullptr);

    // Switched on only now, so the two earlier noises are not in the log and exactly one entry is
    // expected.
    m_nav.m_aiWorld->m_isNoiseDebugEnabled = true;
    m_nav.m_aiWorld->MakeEnvironmentalNoise(FVector(1500.0f, 1600.0f, 90.0f), 500.0f, FName("Bolt"));
    const TArray<FQAINoiseDebugEntry>& heard = m_nav.m_aiWorld->m_heardNoiseLog.m_entries;
    ASSERT_EQ(heard.Num(), 1);
    // In this log the field holds the pawn that heard the noise. An environmental noise has no
    // maker to put there.
    EXPECT_EQ(heard[0].m_noiseMaker.Get(), farAI->GetPawn());
    EXPECT_FLOAT_EQ(heard[0].m_range, 500.0f);
    EXPECT_FLOAT_EQ(heard[0].m_kind, 1.0f);
}

// ---- nearby enemies ----

TEST_F(QAISensorsTest, APlayerStayingCloseInFrontIsReportedAfterTheRowsDelay)
{
    struct Case
    {
        const char* name;
        FVector player;
        bool crouched;
        float reportedAfter;  // < 0: never
    };
    // The AI is at (-1500, -1500) looking along +X. Walking at 500 is within 600, at 700 not;
    // crouching at 250 is within 300, at 500 not. The walker at (200, 350) from the AI is about
    // 403 away but 60.3 degrees off, just past 60. The croucher at (200, 150) is 250 away and
    // about 37 degrees off, past 30.
    const Case cases[] = {
        {"walking in front", FVector(-1000.0f, -1500.0f, 0.0f), false, 0.5f},
        {"crouching in front", FVector(-1250.0f, -1500.0f, 0.0f), true, 2.0f},
        {"crouching beyond the crouch range", FVector(-1000.0f, -1500.0f, 0.0f), true, -1.0f},
        {"walking beyond the range", FVector(-800.0f, -1500.0f, 0.0f), false, -1.0f},
        {"walking outside the angle", FVector(-1300.0f, -1150.0f, 0.0f), false, -1.0f},
        {"crouching outside the crouch angle", FVector(-1300.0f, -1350.0f, 0.0f), true, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQAIController* controller = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f));
        AQPawnPlayer* player = SpawnPlayer(c.player);
        // Set directly on the pawn, so which set of range, angle and delay applies is decided by
        // this flag alone.
        player->bIsCrouched = c.crouched;
        float reportedAt = -1.0f;
        // 40 steps of 0.1 s run to 14 s, about twice the longest delay of 2 s, so a case that is
        // never reported has had time enough to be.
        for (int32 step = 1; step <= 40 && reportedAt < 0.0f; ++step)
        {
            const float now = 10.0f + 0.1f * step;
            TickNearby(controller, now);
            if (TargetOf(controller, player)) reportedAt = now;
        }
        if (c.reportedAfter < 0.0f)
        {
            EXPECT_LT(reportedAt, 0.0f) << "never reported";
        }
        else
        {
            // noticed at the first tick (a fresh sensor scans at once), reported the delay later
            ASSERT_GT(reportedAt, 0.0f);
            // With the first tick at 10.1, walking is due at 10.6 and crouching at 12.1. The
            // tolerance allows for one step of 0.1 and some rounding.
            EXPECT_NEAR(reportedAt, 10.1f + c.reportedAfter, 0.15f);
        }
        player->Destroy();
        controller->UnPossess();
    }
}

TEST_F(QAISensorsTest, SteppingAwayBeforeTheDelayRestartsTheWait)
{
    AQAIController* controller = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f));
    AQPawnPlayer* player = SpawnPlayer(FVector(-1200.0f, -1500.0f, 0.0f));
    UQAISensorNearbyEnemiesComponent* nearby = controller->m_sensorNearbyEnemiesComponent;
    // The three ticks are 0.3 s apart, so none comes before the walking delay of 0.5 s is over
    // unless the wait was restarted.
    TickNearby(controller, 10.3f);
    ASSERT_EQ(nearby->m_closePawns.Num(), 1);
    EXPECT_FLOAT_EQ(nearby->m_closePawns[0].m_timeFirstSeen, 10.3f);

    player->SetActorLocation(FVector(-1500.0f, -500.0f, 90.0f));  // far to the side
    TickNearby(controller, 10.6f);
    // A tick has to happen while the player is away. The sensor only learns of it then, and a step
    // out and back between two ticks would go unnoticed.
    EXPECT_EQ(nearby->m_closePawns.Num(), 0) << "found not close: dropped";
    player->SetActorLocation(FVector(-1200.0f, -1500.0f, 90.0f));
    TickNearby(controller, 10.9f);
    ASSERT_EQ(nearby->m_closePawns.Num(), 1);
    EXPECT_FLOAT_EQ(nearby->m_closePawns[0].m_timeFirstSeen, 10.9f) << "the wait starts again";
    // By now 0.6 s have passed since the first sight at 10.3, more than the delay. That nothing is
    // reported shows the old time was really dropped.
    EXPECT_EQ(TargetOf(controller, player), nullptr);
    // 0.6 s after the second sight at 10.9, so the new wait is over.
    TickNearby(controller, 11.5f);
    EXPECT_NE(TargetOf(controller, player), nullptr);
    EXPECT_EQ(nearby->m_closePawns.Num(), 0) << "reported and let go";
}

TEST_F(QAISensorsTest, APlayerBehindTheWallIsNeverReportedByTheNearbySensor)
{
    FQS_CharacterDataTableRow row = SensorTestRow();
    // Widened from 600 so that the player, 800 straight ahead, is within range and angle. The wall
    // is then the only thing left that can keep it from being reported.
    row.m_notifyAIRangeWalking = 2000.0f;
    AQAIController* controller = SpawnAI(FVector::ZeroVector, 0.0f, row);
    AQPawnPlayer* player = SpawnPlayer(FVector(800.0f, 0.0f, 0.0f));
    for (int32 step = 1; step <= 20; ++step) TickNearby(controller, 10.0f + 0.1f * step);
    // The blocked player isn't even listed as close, so no wait is running that could end when it
    // steps into view.
    EXPECT_EQ(controller->m_sensorNearbyEnemiesComponent->m_closePawns.Num(), 0);
    EXPECT_EQ(TargetOf(controller, player), nullptr);
}

TEST_F(QAISensorsTest, WithoutAHearingSensorClosePlayersStayListedUnreported)
{
    AQAIController* controller = SpawnAI(FVector(-1500.0f, -1500.0f, 0.0f));
    AQPawnPlayer* player = SpawnPlayer(FVector(-1200.0f, -1500.0f, 0.0f));
    // The nearby sensor reports through the hearing sensor. Without one it must neither fail nor
    // drop the player, so after 2 s, four times the delay, the entry is still waiting.
    controller->m_sensorHearingComponent = nullptr;
    for (int32 step = 1; step <= 20; ++step) TickNearby(controller, 10.0f + 0.1f * step);
    EXPECT_EQ(controller->m_sensorNearbyEnemiesComponent->m_closePawns.Num(), 1);
    EXPECT_EQ(TargetOf(controller, player), nullptr);
}

// ---- the global query component ----

TEST_F(QAISensorsTest, TheAIWorldUpdatesAFixedNumberOfVisionSensorsEachTickInTurn)
{
    struct Case
    {
        int32 controllers;
        int32 ticksBetweenUpdates;
    };
    // With 15 updates per tick, 30 sensors need two ticks for a full turn. 10 sensors fit into
    // one, and each must then be updated once per tick.
    for (const Case c : {Case{30, 2}, Case{10, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.controllers << " controllers");
        // on a circle round the player, each looking at it
        const FVector centre(0.0f, -1300.0f, 0.0f);
        AQPawnPlayer* player = SpawnPlayer(centre);
        TArray<AQAIController*> controllers;
        for (int32 i = 0; i < c.controllers; ++i)
        {
            // The agents stand 800 from the player and are turned by their own angle plus 180
            // degrees, which points them at the centre. The circle reaches no further than Y -500,
            // so the wall, which begins at -300, blocks nobody.
            const float angle = 2.0f * PI * i / c.controllers;
            const FVector at = centre + 800.0f * FVector(FMath::Cos(angle), FMath::Sin(angle), 0.0f);
            controllers.Add(SpawnAI(at, FMath::RadiansToDegrees(angle) + 180.0f));
        }
        UQAIGlobalQueryComponent* query = m_nav.m_aiWorld->m_globalQueryComponent;
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->m_numVisionCompUpdatesPerTick, 15);
        // The result depends on how many controllers share the turns, so one left over from the
        // case before would spoil it.
        ASSERT_EQ(m_nav.m_aiWorld->GetAIControllerCount(), c.controllers);
        TArray<TArray<float>> seenAt;
        seenAt.SetNum(c.controllers);
        for (int32 tick = 0; tick < 6; ++tick)
        {
            const float now = 20.0f + tick;
            // The clock is set by hand to a new whole second for each tick. That gives each tick
            // its own time, by which the check below tells who was updated.
            SetTime(now);
            m_nav.m_aiWorld->Tick(0.1f);
            for (int32 i = 0; i < c.controllers; ++i)
            {
                const FQAITarget* target = TargetOf(controllers[i], player);
                // Exact comparison is fine because both values come from the same world time. An
                // AI not updated in this tick still holds an older time and is not counted.
                if (target && target->m_lastSeenTime == now) seenAt[i].Add(now);
            }
        }
        for (int32 i = 0; i < c.controllers; ++i)
        {
            // Six ticks give three updates with 30 controllers and six with 10. The gaps checked
            // next show that the turns are even and nobody is served twice in a row while others
            // wait.
            ASSERT_EQ(seenAt[i].Num(), 6 / c.ticksBetweenUpdates) << "controller " << i;
            for (int32 k = 1; k < seenAt[i].Num(); ++k) EXPECT_FLOAT_EQ(seenAt[i][k] - seenAt[i][k - 1], float(c.ticksBetweenUpdates));
        }
        // They must leave before the next case, which counts the controllers and places new agents
        // around the same point.
        for (AQAIController* controller : controllers) controller->UnPossess();
        player->Destroy();
    }
}

TEST(QAIGlobalQueryComponentTest, RoamingZombiesAreCountedAgainstTheLimitWithWarningsOnMiscounts)
{
    FLogCapture logs;
    UQAIGlobalQueryComponent* query = NewObject<UQAIGlobalQueryComponent>();
    // A small limit, so that it can be reached and passed with three calls.
    query->m_nAllowedRoamingZombies = 2;
    EXPECT_TRUE(query->CanAddRoamingZombie());
    query->AddRoamingZombie();
    query->AddRoamingZombie();
    EXPECT_FALSE(query->CanAddRoamingZombie());
    // The limit is advice to the caller: adding beyond it warns but still counts.
    // CanAddRoamingZombie() has to be asked first by whoever wants to keep to it.
    query->AddRoamingZombie();
    EXPECT_EQ(query->m_currentNumberOfRoamingZombies, 3) << "counted all the same";
    EXPECT_TRUE(logs.Contains("Tried adding a roaming zombie to the global query component but there are already too many zombies in this list. ",
                              "LogQAIGlobalQueryComponent", ELogVerbosity::Warning));
    query->RemoveRoamingZombie();
    // Going from 3 to 2 is still the limit of 2, so there is no room until one more is removed.
    EXPECT_FALSE(query->CanAddRoamingZombie()) << "still at the limit";
    query->RemoveRoamingZombie();
    query->RemoveRoamingZombie();
    EXPECT_EQ(query->m_currentNumberOfRoamingZombies, 0);
    // Three were added and three removed, so no warning may have come yet. This works only because
    // the surplus zombie was counted too.
    EXPECT_FALSE(logs.Contains("Called to remove roaming zombie"));
    // One removal too many leaves the count at 0 rather than below it, since a negative count
    // would later let in more zombies than allowed.
    query->RemoveRoamingZombie();
    EXPECT_EQ(query->m_currentNumberOfRoamingZombies, 0);
    EXPECT_TRUE(logs.Contains("Called to remove roaming zombie even though no zombies are roaming. This is not intended. "));
}
