// The dialogue trigger sphere: its body is one sphere that is never without size, and it listens for
// players only on servers and only with a dialogue.
#include "Components/QDialogueTriggerComponent.h"
#include "DialogueSystem/QDialogue.h"
#include "Engine/World.h"
#include "TestUtilities/NetTestFixture.h"

#include <gtest/gtest.h>

// An actor whose root is a dialogue trigger.
class AQDialogueTriggerTestActor : public AActor
{
    DECLARE_CLASS(AQDialogueTriggerTestActor, AActor)

public:
    // The trigger is the actor's root, so the place given to SpawnActor is also the centre of the
    // sphere.
    explicit AQDialogueTriggerTestActor(const FObjectInitializer& init) : Super(init)
    {
        m_trigger = CreateDefaultSubobject<UQDialogueTriggerComponent>("DialogueTrigger");
        RootComponent = m_trigger;
    }
    UQDialogueTriggerComponent* m_trigger = nullptr;
};
IMPLEMENT_CLASS(AQDialogueTriggerTestActor, "/Script/RKGameTests", CLASS_None)

TEST(QDialogueTriggerComponentTest, TheBodyIsOneSphereOfTheRadiusAndOfOneWithoutARadius)
{
    // The component stands alone in the transient package, with no actor and no world, so the
    // responses checked below are those that construction leaves.
    UQDialogueTriggerComponent* trigger = NewObject<UQDialogueTriggerComponent>(GetTransientPackage());
    // the "Trigger" profile, overlapping the game's own pawn types as well
    const struct
    {
        ECollisionChannel channel;
        ECollisionResponse response;
    } responses[] = {{ECC_Pawn, ECR_Overlap}, {ECC_WorldStatic, ECR_Overlap}, {ECC_Visibility, ECR_Ignore},
                     {ECC_GameTraceChannel1, ECR_Overlap}, {ECC_GameTraceChannel2, ECR_Overlap}};
    for (const auto& r : responses) EXPECT_EQ(trigger->BodyInstance.CollisionResponses.GetResponse(r.channel), r.response) << static_cast<int32>(r.channel);
    const struct
    {
        float radius;
        float body;
    } cases[] = {{0.0f, 1.0f}, {0.00005f, 1.0f}, {-3.0f, 1.0f}, {0.5f, 0.5f}, {200.0f, 200.0f}};
    // The radius 0.5 stays 0.5, so the 1 that stands in for a missing size is no lower limit: it
    // replaces values at or below zero and tiny ones such as 0.00005.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        trigger->SphereRadius = c.radius;
        // A fresh geometry for each row, so that the count of one below belongs to this call
        // alone.
        FKAggregateGeom geom;
        ASSERT_TRUE(trigger->GetSimpleCollision(geom));
        ASSERT_EQ(geom.GetElementCount(), 1);
        ASSERT_EQ(geom.SphereElems.Num(), 1);
        EXPECT_EQ(geom.SphereElems[0].Center, FVector::ZeroVector);
        EXPECT_FLOAT_EQ(geom.SphereElems[0].Radius, c.body);
    }
}

class QDialogueTriggerListenTest : public FNetTestFixture
{
};

TEST_F(QDialogueTriggerListenTest, OnlyAServerWithADialogueListensForPlayers)
{
    StartServer(1);
    UQDialogue* dialogue = NewObject<UQDialogue>(GetTransientPackage());
    // Rooted because a plain local pointer does not keep an object from garbage collection, and
    // two of the three rows leave the trigger without the dialogue or in another world.
    dialogue->AddToRoot();
    const struct
    {
        const char* what;
        bool server;
        bool withDialogue;
        bool listens;
    } cases[] = {{"server with a dialogue", true, true, true}, {"server without", true, false, false}, {"client with a dialogue", false, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UWorld* world = c.server ? ServerWorld() : ClientWorld(0);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Construction is held back so that m_dialogue can be set first; FinishSpawning then
        // completes the actor with the dialogue already in place, as for one placed in a map.
        params.bDeferConstruction = true;
        AQDialogueTriggerTestActor* actor =
            world->SpawnActor<AQDialogueTriggerTestActor>(AQDialogueTriggerTestActor::StaticClass(), FVector(5000, 0, 0), FRotator::ZeroRotator, params);
        ASSERT_NE(actor, nullptr);
        actor->m_trigger->m_dialogue = c.withDialogue ? dialogue : nullptr;
        actor->FinishSpawning(FTransform(FVector(5000, 0, 0)));
        TickFrames(1);
        // The bound delegate is the sign of listening, so no player is needed in the world.
        EXPECT_EQ(actor->m_trigger->OnComponentBeginOverlap.IsBound(), c.listens);
        actor->Destroy();
        // Destroying the actor must take the binding away at once, without a further tick. In the
        // rows that never listened this holds already.
        EXPECT_FALSE(actor->m_trigger->OnComponentBeginOverlap.IsBound());
    }
    dialogue->RemoveFromRoot();
}
