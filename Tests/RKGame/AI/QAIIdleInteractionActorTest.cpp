// Idle-interaction actors on a server with the AI world and a floor mesh: their spots are projected
// onto the mesh and registered once as interaction objects (spots off the mesh are dropped), taken and
// freed by AIs with the script hearing of both, and removed from the AI world with the actor.
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "Interaction/QInteractionComponent.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include <gtest/gtest.h>

// An idle actor whose class defaults carry three spots (the last one off the floor) and which writes
// down its script events.
class AQTestIdleActor : public AQAIIdleInteractionActor
{
    DECLARE_CLASS(AQTestIdleActor, AQAIIdleInteractionActor)
public:
    // The spot that misses the floor sits between two that are on it, so dropping it has to move
    // the third spot down to index 1. The last argument is false in all three calls, which makes
    // the positions world positions rather than offsets from the root.
    explicit AQTestIdleActor(const FObjectInitializer& init) : Super(init)
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        CreateDefaultSubobject<UQInteractionComponent>("Interaction");
        AddLocatorObject(40.0f, FTransform(FVector(100.0f, 100.0f, 50.0f)), QAISA_Crouch, false);
        AddLocatorObject(60.0f, FTransform(FVector(9000.0f, 0.0f, 0.0f)), QAISA_Feasting, false);
        AddLocatorObject(30.0f, FTransform(FVector(-300.0f, 200.0f, 20.0f)), QAISA_Corpse, false);
    }
    // A null AI is written as "None" instead of being dereferenced, so the text can be compared
    // whether or not the actor passes an AI along.
    void OnAIAffectedByIdleActor(AActor* interactedActor, const FTransform& collisionTransform, AQPawnAI* interactedAI,
                                 QE_AISpecialAction specialAction) override
    {
        m_events.Add(FString::Printf("affected %s %d", interactedAI ? *interactedAI->GetName() : "None", static_cast<int32>(specialAction)));
        m_lastActor = interactedActor;
        m_lastTransform = collisionTransform;
    }
    void OnAINoLongerAffectedByIdleActor(int32 id, AQPawnAI* interactedAI) override
    {
        m_events.Add(FString::Printf("freed %d %s", id, interactedAI ? *interactedAI->GetName() : "None"));
    }
    TArray<FString> m_events;
    // Overwritten by each "affected" event, unlike m_events, which grows. After two spots are
    // taken, this and m_lastTransform describe the second one.
    AActor* m_lastActor = nullptr;
    FTransform m_lastTransform;
};
IMPLEMENT_CLASS(AQTestIdleActor, "/Script/RKGameTests", CLASS_None)

namespace
{
class QAIIdleInteractionActorTest : public ::testing::Test
{
protected:
    // The fatal assertion makes gtest skip the test body when the mesh can't be built, so no test
    // goes on to project spots onto a missing floor.
    void SetUp() override { ASSERT_TRUE(m_world.Build(QAINavTest::MakeFloorInput())); }

    // Registration has already happened when this returns: it runs as part of spawning, and the
    // first test checks its flag straight away.
    AQTestIdleActor* SpawnIdleActor()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world.GetWorld()->SpawnActor<AQTestIdleActor>(AQTestIdleActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
    // Finds an entry by its id in the AI world's list and gives null when there is none, which is
    // how the tests see that an entry has left. The pointer is to the entry itself, so look it up
    // again after entries are added or removed.
    const FQS_AIInteractionCollisionData* EntryOf(int32 id) const
    {
        for (const FQS_AIInteractionCollisionData& entry : m_world.m_aiWorld->GetInteractionCollisionEntries())
            if (entry.m_id == id) return &entry;
        return nullptr;
    }

    FQAINavTestWorld m_world;
};
}

TEST_F(QAIIdleInteractionActorTest, SpotsOnTheMeshAreProjectedAndRegisteredOnceAndSpotsOffItAreDropped)
{
    AQTestIdleActor* actor = SpawnIdleActor();
    ASSERT_TRUE(actor->m_haveRegisteredAllCollisionObjects);
    const TArray<FQS_IdleActorLocatorData>& spots = actor->GetLocatorObjects();
    // Fatal, because the loop below indexes both spots.
    ASSERT_EQ(spots.Num(), 2) << "the spot beyond the floor is gone, the next one took its place";
    struct FCase
    {
        float X, Y, Radius;
        QE_AISpecialAction Action;
    };
    const FCase cases[] = {{100.0f, 100.0f, 40.0f, QAISA_Crouch}, {-300.0f, 200.0f, 30.0f, QAISA_Corpse}};
    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const FQS_IdleActorLocatorData& spot = spots[i];
        const FVector where = spot.m_transform.GetTranslation();
        EXPECT_NEAR(where.X, cases[i].X, 1.0f);
        EXPECT_NEAR(where.Y, cases[i].Y, 1.0f);
        // The first spot was placed at height 50, so it passes a tolerance of 25 only if it was
        // really moved down to the mesh.
        EXPECT_NEAR(where.Z, 0.0f, 25.0f) << "on the floor's mesh, not where it was placed";
        EXPECT_EQ(spot.m_specialActionTrigger, cases[i].Action);
        EXPECT_GT(spot.m_collisionID, 0);
        const FQS_AIInteractionCollisionData* entry = EntryOf(spot.m_collisionID);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_interactionComponent.Get(), actor->FindComponentByClass<UQInteractionComponent>());
        // The radius is used as the half extent on all three axes, around the projected position.
        // The first spot's radius of 40 gives a cube 80 units wide.
        EXPECT_EQ(entry->m_collisionBox.Min, where - FVector(cases[i].Radius));
        EXPECT_EQ(entry->m_collisionBox.Max, where + FVector(cases[i].Radius));
    }
    EXPECT_NE(spots[0].m_collisionID, spots[1].m_collisionID);

    // once per actor: a second pass or a later spot adds nothing
    const int32 entries = m_world.m_aiWorld->GetInteractionCollisionEntries().Num();
    // This spot lies on the floor, so only the finished registration can keep it out. Its id stays
    // 0, the value of a spot that was never registered.
    actor->AddLocatorObject(10.0f, FTransform(FVector(0, 0, 0)), QAISA_Crouch, false);
    actor->PostInitializeComponents();
    EXPECT_EQ(m_world.m_aiWorld->GetInteractionCollisionEntries().Num(), entries);
    EXPECT_EQ(actor->GetLocatorObjects().Last().m_collisionID, 0);

    // The ids are copied out first because the spots belong to the actor that is about to be
    // destroyed.
    const int32 firstId = spots[0].m_collisionID;
    const int32 secondId = spots[1].m_collisionID;
    actor->Destroy();
    EXPECT_EQ(EntryOf(firstId), nullptr);
    EXPECT_EQ(EntryOf(secondId), nullptr);
    // Two entries go, not three: the spot added late never had one.
    EXPECT_EQ(m_world.m_aiWorld->GetInteractionCollisionEntries().Num(), entries - 2) << "its interaction objects left the AI world";
}

TEST_F(QAIIdleInteractionActorTest, AnAITakesASpotAndFreeingFindsItOrTheFirstDeadUser)
{
    AQTestIdleActor* actor = SpawnIdleActor();
    ASSERT_EQ(actor->GetLocatorObjects().Num(), 2);
    const int32 first = actor->GetLocatorObjects()[0].m_collisionID;
    const int32 second = actor->GetLocatorObjects()[1].m_collisionID;
    AQPawnAI* alive = m_world.SpawnAgent(FVector(0, 0, 0))->GetPawnAI();
    AQPawnAI* dead = m_world.SpawnAgent(FVector(300, 0, 0))->GetPawnAI();
    ASSERT_TRUE(alive && dead);

    struct FCase
    {
        const char* Name;
        int32 Id;
        bool Occupied;
    };
    EXPECT_TRUE(actor->IsLocatorOccupied(9999)) << "an id no spot has counts as taken";
    EXPECT_FALSE(actor->IsLocatorOccupied(first));

    // The order matters to the checks below: the crouch spot gives event 0, and the second spot is
    // the one left in m_lastTransform. The call with the unknown id must add no third event.
    actor->OnAIWantsToInteractWithObject(alive, first);
    actor->OnAIWantsToInteractWithObject(dead, second);
    actor->OnAIWantsToInteractWithObject(alive, 9999);  // no spot: nothing
    ASSERT_EQ(actor->m_events.Num(), 2);
    EXPECT_EQ(actor->m_events[0], FString::Printf("affected %s %d", *alive->GetName(), static_cast<int32>(QAISA_Crouch)));
    EXPECT_EQ(actor->m_lastActor, actor);
    EXPECT_EQ(actor->m_lastTransform.GetTranslation(), actor->GetLocatorObjects()[1].m_transform.GetTranslation());
    const FCase taken[] = {{"first", first, true}, {"second", second, true}};
    for (const FCase& c : taken)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(actor->IsLocatorOccupied(c.Id), c.Occupied);
    }

    // without an AI the first spot whose AI is dead is freed; a living AI keeps its spot
    actor->m_events.Reset();
    actor->FreeLocatorOfAI(nullptr);
    EXPECT_EQ(actor->m_events.Num(), 0) << "nobody is dead yet";
    // Setting this flag is enough for IsDead() to answer true here. The pawn stays in the world,
    // so its spot is found through a user that still exists but is dead.
    dead->m_hasPlayedDeath = true;
    ASSERT_TRUE(dead->IsDead());
    actor->FreeLocatorOfAI(nullptr);
    ASSERT_EQ(actor->m_events.Num(), 1);
    // The event carries the spot's id but no AI, hence "None". The same holds further down, where
    // the spot is freed for an AI given by name.
    EXPECT_EQ(actor->m_events[0], FString::Printf("freed %d None", second));
    EXPECT_TRUE(actor->IsLocatorOccupied(first));
    EXPECT_FALSE(actor->IsLocatorOccupied(second));

    actor->FreeLocatorOfAI(alive);
    EXPECT_FALSE(actor->IsLocatorOccupied(first));
    EXPECT_EQ(actor->m_events.Last(), FString::Printf("freed %d None", first));
    actor->FreeLocatorOfAI(alive);  // no spot of it any more: nothing
    EXPECT_EQ(actor->m_events.Num(), 2);

    // a taken spot taken again changes hands
    actor->OnAIWantsToInteractWithObject(alive, second);
    actor->OnAIWantsToInteractWithObject(dead, second);
    EXPECT_EQ(actor->GetLocatorObjects()[1].m_interactedAI.Get(), dead);
}

TEST_F(QAIIdleInteractionActorTest, ARelativeSpotIsTakenInTheRootsFrameAndAWorldSpotAsItIs)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIIdleInteractionActor* actor = m_world.GetWorld()->SpawnActor<AQAIIdleInteractionActor>(
        AQAIIdleInteractionActor::StaticClass(), FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f), params);
    // This class is spawned without the test class's root, so one is made afterwards and put at
    // the actor's place by hand. It must stand there before AddLocatorObject, which turns a
    // relative spot into a world position at once.
    USceneComponent* root = NewObject<USceneComponent>(actor, USceneComponent::StaticClass(), FName("Root"));
    actor->SetRootComponent(root);
    root->RegisterComponent();
    root->SetWorldLocationAndRotation(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    actor->AddLocatorObject(20.0f, FTransform(FVector(10.0f, 0.0f, 0.0f)), QAISA_Crouch, true);
    actor->AddLocatorObject(20.0f, FTransform(FVector(10.0f, 0.0f, 0.0f)), QAISA_Crouch, false);
    ASSERT_EQ(actor->GetLocatorObjects().Num(), 2);
    const FVector relative = actor->GetLocatorObjects()[0].m_transform.GetTranslation();
    // With a yaw of 90 degrees the root's +X points along world +Y. The offset (10, 0, 0) becomes
    // (0, 10, 0), and adding the root's position gives (100, 10, 0).
    EXPECT_NEAR(relative.X, 100.0f, 1e-3f);
    EXPECT_NEAR(relative.Y, 10.0f, 1e-3f);
    EXPECT_NEAR(relative.Z, 0.0f, 1e-3f);
    EXPECT_EQ(actor->GetLocatorObjects()[1].m_transform.GetTranslation(), FVector(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(actor->GetLocatorObjects()[0].m_collisionID, 0);
    EXPECT_FALSE(actor->m_haveRegisteredAllCollisionObjects) << "no interaction component: nothing was registered";
    actor->ClearLocatorObjects();
    EXPECT_EQ(actor->GetLocatorObjects().Num(), 0);
}
