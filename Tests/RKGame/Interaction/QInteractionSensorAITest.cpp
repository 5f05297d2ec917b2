// The AI controller's interaction sensor on the server: it finds the interactables of the AI world's
// registry around its pawn, only those open to AI agents and within an entry's distance limit, keeps
// the registry entry's id, lets the behaviour clear the choice, and takes its diameter from the
// character's row.
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "AI/World/QAIWorld.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

// An idle-interaction actor whose interaction is open to AI agents.
class AQTestSensorIdleActor : public AQAIIdleInteractionActor
{
    DECLARE_CLASS(AQTestSensorIdleActor, AQAIIdleInteractionActor)
public:
    explicit AQTestSensorIdleActor(const FObjectInitializer& init) : Super(init)
    {
        // The actor is given a root of its own so that it has a transform and the spawn location
        // takes effect.
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        m_interaction = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
        FQS_PossibleInteraction entry;
        entry.m_type = QICT_CustomInteraction_A;
        entry.m_button = QICK_X;
        // An entry has to be opened to AI agents explicitly here; the sensor passes over entries
        // where this is false.
        entry.m_allowAIs = true;
        m_interaction->m_interactions.Add(entry);
    }
    UQInteractionComponent* m_interaction = nullptr;
};
IMPLEMENT_CLASS(AQTestSensorIdleActor, "/Script/RKGameTests", CLASS_None)

class QInteractionSensorAITest : public FInteractionSensorNetTest
{
protected:
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        // The game mode class has to be chosen before StartServer, because the AI world the tests
        // look up comes with this mode.
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        TickFrames(2);
    }
    // The AI's controller as the game's content makes it: with a path follower, which the AI rules ask for.
    AQAIController* ControllerOf(AQTestDamagePawn* pawn)
    {
        // The cast gives null for a pawn without a controller or with one of another class, and
        // that null is returned, so callers assert on the result.
        AQAIController* controller = Cast<AQAIController>(pawn->GetController());
        // The follower is added only when there is none, so calling this repeatedly for one pawn
        // does not stack up components.
        if (controller && !controller->GetPathFollowerComponent())
            NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
        return controller;
    }
    // An interactable whose box the AI world registers (it blocks the interaction channel).
    AQTestInteractable* SpawnForAI(const FVector& at, bool allowAIs, float maxDistance)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestInteractable* actor = ServerWorld()->SpawnActor<AQTestInteractable>(AQTestInteractable::StaticClass(), at, FRotator::ZeroRotator, params);
        // The box has to block the channel before AddInteractionComponent runs below, since
        // blocking it is what gets a box registered.
        actor->m_box->SetCollisionResponseToChannel(AQAIWorld::InteractionCollisionChannel, ECR_Block);
        // A reference, so the two settings go into the component's own entry and not into a copy.
        FQS_PossibleInteraction& entry = actor->m_interaction->m_interactions[0];
        entry.m_allowAIs = allowAIs;
        entry.m_maxDistanceAI = maxDistance;
        // Without an AI world the actor is still returned but not registered, and a sensor would
        // not find it; the first test therefore asserts that the world exists.
        if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(ServerWorld())) aiWorld->AddInteractionComponent(actor->m_interaction);
        return actor;
    }

private:
    // a server without players: the director would despawn the calm AI whose sensor is looked at
    FScopedAISpawningMode m_spawningMode{QAISpawningMode_Automation};
};

// Each case places one interactable, runs a search by hand and compares the sensor's choice. The
// pawn stands at the origin and most things 50 units beside it, so a limit of 80 lets the thing
// through and a limit of 30 does not.
TEST_F(QInteractionSensorAITest, TheAISensorFindsRegisteredInteractablesOpenToAIWithinTheirDistance)
{
    AQTestDamagePawn* pawn = SpawnVictim(FVector(0.0f, 0.0f, 100.0f));
    AQAIController* controller = ControllerOf(pawn);
    ASSERT_NE(controller, nullptr);
    UQInteractionSensorAIComponent* sensor = controller->m_interactionSensor;
    ASSERT_NE(sensor, nullptr);
    ASSERT_NE(AQAIWorld::GetInstance(ServerWorld()), nullptr) << "the test game mode has an AI world";
    EXPECT_EQ(pawn->GetInteractionSensorComponent(), sensor) << "the pawn reaches its controller's sensor";

    struct FCase
    {
        const char* m_name;
        FVector m_at;
        bool m_allowAIs;
        // Zero means that the entry sets no limit of its own. The thing at 600 has a limit of zero
        // and is still not found, because the search box does not reach that far.
        float m_maxDistance;
        bool m_found;
    };
    const FCase cases[] = {
        {"open to AI, next to the pawn", FVector(50.0f, 0.0f, 100.0f), true, 0.0f, true},
        {"players only", FVector(50.0f, 0.0f, 100.0f), false, 0.0f, false},
        {"outside the search box", FVector(600.0f, 0.0f, 100.0f), true, 0.0f, false},
        {"within the entry's distance", FVector(50.0f, 0.0f, 100.0f), true, 80.0f, true},
        {"past the entry's distance", FVector(50.0f, 0.0f, 100.0f), true, 30.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQTestInteractable* thing = SpawnForAI(c.m_at, c.m_allowAIs, c.m_maxDistance);
        sensor->CheckForInteractions();
        // Compares against this case's own component, so the check also holds for a negative case
        // if the sensor has some other choice.
        EXPECT_EQ(sensor->GetCurrentInteraction() == thing->m_interaction, c.m_found);
        if (c.m_found)
        {
            EXPECT_NE(sensor->m_currentInteractionCollisionID, 0) << "the registry entry's id";
            sensor->ClearCurrentInteraction();
            EXPECT_EQ(sensor->GetCurrentInteraction(), nullptr);
        }
        // The thing is removed and a frame passes before the next case, because most cases use the
        // same spot and a leftover would be found in place of the new one.
        thing->Destroy();
        TickFrames(1);
    }
}

// The diameter travels from the row through SetCharacterData into the sensor that belongs to the
// controller; the test reads the sensor's field directly.
TEST_F(QInteractionSensorAITest, TheCharacterRowGivesTheSensorItsDiameter)
{
    AQTestDamagePawn* pawn = SpawnVictim(FVector(0.0f, 0.0f, 100.0f));
    AQAIController* controller = ControllerOf(pawn);
    ASSERT_NE(controller, nullptr);
    FQS_CharacterDataTableRow row;
    row.m_sensorDiameter = 44.0f;
    controller->SetCharacterData(row);
    EXPECT_FLOAT_EQ(controller->m_interactionSensor->m_sensorDiameter, 44.0f);
}

// The same spot is searched twice, first free and then taken by another pawn, so that only its
// occupation can explain the different result.
TEST_F(QInteractionSensorAITest, AnIdleSpotAnotherAIUsesIsNotOffered)
{
    AQTestDamagePawn* pawn = SpawnVictim(FVector(0.0f, 0.0f, 100.0f));
    AQAIController* controller = ControllerOf(pawn);
    ASSERT_NE(controller, nullptr);
    UQInteractionSensorAIComponent* sensor = controller->m_interactionSensor;
    ASSERT_NE(sensor, nullptr);
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(ServerWorld());
    ASSERT_NE(aiWorld, nullptr);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestSensorIdleActor* idle = ServerWorld()->SpawnActor<AQTestSensorIdleActor>(AQTestSensorIdleActor::StaticClass(), FVector(50.0f, 0.0f, 100.0f),
                                                                                   FRotator::ZeroRotator, params);
    // the spot as its registration leaves it (this world has no navigation mesh to project onto)
    idle->AddLocatorObject(20.0f, FTransform(FVector(50.0f, 0.0f, 100.0f)), QAISA_Crouch, false);
    // Registers a point of radius 20 where the locator stands. The returned id names this point in
    // the registry, and a valid one is above 0.
    const int32 id = aiWorld->AddInteractionCollisionPoint(FVector(50.0f, 0.0f, 100.0f), 20.0f, nullptr, idle->m_interaction);
    ASSERT_GT(id, 0);
    // Ties the locator to the registry entry. The sensor reports this id, and the actor is later
    // asked about the same id, so with different ids the spot would not be recognised as taken.
    idle->m_locatorObjects[0].m_collisionID = id;

    sensor->CheckForInteractions();
    EXPECT_EQ(sensor->GetCurrentInteraction(), idle->m_interaction) << "a free spot is offered";
    EXPECT_EQ(sensor->m_currentInteractionCollisionID, id);
    // The choice is dropped so that the null expected after the second search cannot be confused
    // with an earlier result.
    sensor->ClearCurrentInteraction();

    FActorSpawnParameters aiParams;
    aiParams.bNoFail = true;
    // A second pawn takes the spot, as the rule concerns use by somebody other than the sensor's
    // own pawn. It stands 900 units away, well clear of the searching pawn.
    AQPawnAI* user = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(900.0f, 0.0f, 100.0f), FRotator::ZeroRotator, aiParams);
    idle->OnAIWantsToInteractWithObject(user, id);
    // Checked first, since a failed occupation would make the last expectation fail for the wrong
    // reason.
    ASSERT_TRUE(idle->IsLocatorOccupied(id));
    sensor->CheckForInteractions();
    EXPECT_EQ(sensor->GetCurrentInteraction(), nullptr) << "a taken spot is skipped";
}

// Asks IsInteractionPossible directly instead of searching, and changes one condition at a time:
// first the path follower, then the entry's path rule, then the owner's attack box.
TEST_F(QInteractionSensorAITest, AnAgentWithoutAPathFollowerUsesNothingAndAnAttackableIsUsedOnlyWhereItsPathCrossesIt)
{
    AQTestDamagePawn* pawn = SpawnVictim(FVector(0.0f, 0.0f, 100.0f));
    // The controller is fetched by a plain cast because ControllerOf would add the path follower
    // whose absence is tested first.
    AQAIController* controller = Cast<AQAIController>(pawn->GetController());
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetPathFollowerComponent(), nullptr);
    UQInteractionSensorAIComponent* sensor = controller->m_interactionSensor;
    AQTestInteractable* thing = SpawnForAI(FVector(50.0f, 0.0f, 100.0f), true, 0.0f);
    // A copy is enough, as the entry to judge is passed as an argument; the variant made from it
    // below leaves the component's own entry untouched.
    const FQS_PossibleInteraction entry = thing->m_interaction->m_interactions[0];
    EXPECT_FALSE(sensor->IsInteractionPossible(thing->m_interaction, thing->m_box, entry)) << "no path follower";

    // Called only for its side effect of adding the path follower; the controller is the one
    // already held.
    ControllerOf(pawn);
    ASSERT_NE(controller->GetPathFollowerComponent(), nullptr);
    EXPECT_TRUE(sensor->IsInteractionPossible(thing->m_interaction, thing->m_box, entry));
    FQS_PossibleInteraction onPathOnly = entry;
    onPathOnly.m_allowAIOnlyIfAttackCompIntersectsWithPath = true;
    EXPECT_TRUE(sensor->IsInteractionPossible(thing->m_interaction, thing->m_box, onPathOnly)) << "an owner without an attack box";
    // The attack box is added to the owner at run time. The pawn follows no path here, so nothing
    // can cross the box and the path rule now refuses the entry it accepted a moment before.
    UQAIAttackTargetComponent* attackBox = NewObject<UQAIAttackTargetComponent>(thing, UQAIAttackTargetComponent::StaticClass(), FName("AttackBox"));
    attackBox->RegisterComponent();
    EXPECT_FALSE(sensor->IsInteractionPossible(thing->m_interaction, thing->m_box, onPathOnly)) << "no path crosses the attack box";
    EXPECT_TRUE(sensor->IsInteractionPossible(thing->m_interaction, thing->m_box, entry)) << "the rule only binds entries that ask for it";
}
