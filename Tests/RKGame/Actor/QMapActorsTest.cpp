/*
 * Runs signpost, map locator, icon marker and travel point actors in a test world and checks what
 * they keep and build. The fixture spawns a signpost, gives it a pole mesh with sockets and a list
 * of signs, then reruns construction, which turns the list into attached mesh components. Locators
 * share one static table of quest locations, so the fixture empties it before and after each test.
 * Icon markers are checked through a subclass that records its calls.
 */
#include "Actor/QMapIconMarkerActor.h"
#include "Actor/QMapLocatorActor.h"
#include "Actor/QMapTravelActor.h"
#include "Actor/QSignPostActor.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

namespace
{
// Records the visibility calls it receives, so a test can check how often a marker was told as
// well as what it was told.
class AQTestIconMarker : public AQMapIconMarkerActor
{
    DECLARE_CLASS(AQTestIconMarker, AQMapIconMarkerActor)

public:
    using Super::Super;
    // The base version is not called, so the recorded list is the one effect of a call here.
    void ChangeIconVisibility(bool inShowIcon) override { m_shown.Add(inShowIcon); }
    TArray<bool> m_shown;
};
IMPLEMENT_CLASS(AQTestIconMarker, "/Script/RKGameTests", CLASS_None)

class QMapActorsTest : public FQWorldActorTest
{
protected:
    void SetUp() override
    {
        // The quest locations are static and outlive a world. An entry left by another test in the
        // same process would upset the NumQuestLocations counts below.
        AQMapLocatorActor::ResetQuestLocations();
        StartWorld();
    }
    void TearDown() override
    {
        AQMapLocatorActor::ResetQuestLocations();
        FQWorldActorTest::TearDown();
    }

    // A pole with the six sign sockets, each 50 units higher than the last.
    UStaticMesh* MakePoleMesh()
    {
        UStaticMesh* mesh = NewObject<UStaticMesh>(GetTransientPackage());
        for (int32 i = 0; i < AQSignPostActor::NumSignSockets; ++i)
        {
            FMeshSocket socket;
            socket.SocketName = AQSignPostActor::GetSignSocketName(i);
            // Socket i sits at 100 + 50 * i, so sign0 is at 100, sign2 at 200 and sign5 at 350.
            // The different heights let a world position reveal which socket was used.
            socket.RelativeLocation = FVector(0, 0, 100.0f + 50.0f * i);
            mesh->Sockets.Add(socket);
        }
        return mesh;
    }

    AQSignPostActor* SpawnSignPost(const TArray<FQSignPostSettings>& signs)
    {
        AQSignPostActor* post = Spawn<AQSignPostActor>(FVector(100, 200, 0));
        // The pole mesh, sign mesh and sign list must be in place before RerunConstructionScripts,
        // because that call builds the sign components from them.
        post->GetPoleComponent()->SetStaticMesh(MakePoleMesh());
        post->m_signStaticMesh = NewObject<UStaticMesh>(GetTransientPackage());
        post->m_signs = signs;
        post->RerunConstructionScripts();
        return post;
    }

    // The three arguments are plain integers in the order angle, socket, offset, so a swapped pair
    // still compiles.
    static FQSignPostSettings Sign(int32 angle, int32 socket, int32 offset)
    {
        FQSignPostSettings sign;
        sign.m_angle = angle;
        sign.m_socketIndex = socket;
        sign.m_signOffset = offset;
        return sign;
    }
};
}

TEST_F(QMapActorsTest, SignAnglesKeepTheirRemainderOfAFullTurnWithTheirSign)
{
    struct FCase
    {
        int32 angle;
        int32 expected;
    };
    // The remainder keeps the sign of the input: 725 is two turns and 5, -725 gives -5, and -400
    // gives -40 rather than 320. A full turn gives 0, while 359 is left as it is.
    const FCase cases[] = {{725, 5}, {-725, -5}, {-400, -40}, {360, 0}, {359, 359}, {0, 0}};
    TArray<FQSignPostSettings> signs;
    for (const FCase& c : cases) signs.Add(Sign(c.angle, 0, 0));
    AQSignPostActor* post = SpawnSignPost(signs);
    for (int32 i = 0; i < static_cast<int32>(std::size(cases)); ++i)
    {
        // The reduced angle is written back into the sign's settings, not just applied to its
        // component.
        EXPECT_EQ(post->m_signs[i].m_angle, cases[i].expected) << cases[i].angle;
        // FRotator takes pitch, yaw, roll, so the sign's angle is the yaw around the pole.
        EXPECT_TRUE(post->GetSignComponents()[i]->RelativeRotation.Equals(FRotator(0, static_cast<float>(cases[i].expected), 0), 0.01f))
            << cases[i].angle;
    }
    // without a sign mesh the angles are still normalised
    AQSignPostActor* bare = Spawn<AQSignPostActor>();
    bare->m_signs = {Sign(725, 0, 0)};
    bare->RerunConstructionScripts();
    EXPECT_EQ(bare->m_signs[0].m_angle, 5);
    // The missing mesh stops the components from being made, but not the rewriting of the
    // settings.
    EXPECT_TRUE(bare->GetSignComponents().IsEmpty());
}

TEST_F(QMapActorsTest, SignsHangOnTheirSocketsAtTheirOffsetAndShrinkWithTheList)
{
    // The sockets are deliberately out of order: components follow the order of the list, so
    // first[0] hangs on sign2 and first[2] on sign5.
    AQSignPostActor* post = SpawnSignPost({Sign(90, 2, 30), Sign(0, 0, 10), Sign(45, 5, 0)});
    EXPECT_EQ(post->GetPoleComponent()->GetCollisionProfileName(), FName("BlockAll"));
    EXPECT_FALSE(post->GetPoleComponent()->bGenerateOverlapEvents);
    // This is a copy of the array. The rebuild below shortens the post's own list, and the removed
    // components must still be reachable to check that they were destroyed.
    const TArray<UStaticMeshComponent*> first = post->GetSignComponents();
    ASSERT_EQ(first.Num(), 3);
    UStaticMeshComponent* sign0 = first[0];
    EXPECT_EQ(sign0->GetAttachParent(), post->GetPoleComponent());
    EXPECT_EQ(sign0->GetAttachSocketName(), FName("sign2"));
    EXPECT_EQ(sign0->RelativeLocation, FVector(0, 0, 30));
    EXPECT_EQ(sign0->GetStaticMesh(), post->m_signStaticMesh);
    EXPECT_EQ(sign0->GetCollisionProfileName(), FName("QWeaponCollision"));
    EXPECT_FALSE(sign0->bGenerateOverlapEvents);
    EXPECT_FALSE(sign0->m_bShouldUpdateOverlaps);
    EXPECT_TRUE(sign0->IsRegistered());
    // socket sign2 is 200 up the pole, the sign 30 above that
    EXPECT_NEAR(sign0->GetComponentLocation().Z, 230.0f, 0.01f);
    EXPECT_EQ(first[2]->GetAttachSocketName(), FName("sign5"));

    // a rebuild keeps the components; a shorter list destroys the rest
    post->m_signs.SetNum(1);
    // One entry is left, so the component of the first sign is reused and the other two are
    // destroyed.
    post->RerunConstructionScripts();
    ASSERT_EQ(post->GetSignComponents().Num(), 1);
    EXPECT_EQ(post->GetSignComponents()[0], sign0);
    EXPECT_TRUE(first[1]->IsBeingDestroyed());
    EXPECT_TRUE(first[2]->IsBeingDestroyed());
    EXPECT_FALSE(sign0->IsBeingDestroyed());

    // The list still holds one sign here. Taking the mesh away is enough to remove its component.
    post->m_signStaticMesh = nullptr;
    post->RerunConstructionScripts();
    EXPECT_TRUE(post->GetSignComponents().IsEmpty());
    EXPECT_TRUE(sign0->IsBeingDestroyed());
}

TEST_F(QMapActorsTest, ASignBeyondThePolesSocketsStillHangsOnThePole)
{
    TArray<FQSignPostSettings> signs;
    // Seven signs are made, one more than there are sockets. The second asks for socket 9, and the
    // others ask for socket 0.
    for (int32 i = 0; i < 7; ++i) signs.Add(Sign(0, i == 1 ? 9 : 0, 5));
    AQSignPostActor* post = SpawnSignPost(signs);
    ASSERT_EQ(post->GetSignComponents().Num(), 7);
    EXPECT_EQ(post->GetSignComponents()[6]->GetAttachParent(), post->GetPoleComponent());
    // The seventh sign asks for socket 0, which exists, yet gets no socket: its place in the list,
    // past the sixth, decides.
    EXPECT_EQ(post->GetSignComponents()[6]->GetAttachSocketName(), NAME_None);
    // a socket index outside the six hangs the sign on the pole itself
    EXPECT_EQ(post->GetSignComponents()[1]->GetAttachParent(), post->GetPoleComponent());
    EXPECT_EQ(post->GetSignComponents()[1]->GetAttachSocketName(), NAME_None);
    // Without a socket the offset counts from the pole's origin, giving 5. On socket 0 the sign
    // would have been at 105.
    EXPECT_NEAR(post->GetSignComponents()[6]->GetComponentLocation().Z, 5.0f, 0.01f);
}

TEST_F(QMapActorsTest, LocatorsKeepOneQuestLocationPerQuestAtTheirPlace)
{
    AQMapLocatorActor* locator = Spawn<AQMapLocatorActor>();
    ASSERT_NE(locator, nullptr);
    // Before any Setup a locator belongs to the general locations group. Setup replaces that with
    // the group it is given.
    EXPECT_EQ(locator->GetMarkerGroup(), QMIG_Locations);
    const FName questA("Quest_A"), questB("Quest_B");
    FVector location;

    locator->Setup(questA, QMI_Bar, QMIS_Horde, QMIG_Quests, FText::FromString("Bar"), FText::FromString("A bar"));
    EXPECT_TRUE(AQMapLocatorActor::GetQuestLocation(questA, location));
    // The locator was spawned without a location, so the entry that Setup stores is the origin.
    EXPECT_EQ(location, FVector::ZeroVector);
    EXPECT_EQ(locator->GetMarkerIcon(), QMI_Bar);
    EXPECT_EQ(locator->GetMarkerState(), QMIS_Horde);
    EXPECT_EQ(locator->GetMarkerGroup(), QMIG_Quests);
    EXPECT_EQ(locator->GetLocatorName(), "Bar");
    EXPECT_EQ(locator->GetDetails(), "A bar");

    // the same quest again: one entry, where the locator stands now
    locator->SetActorLocation(FVector(10, 20, 30));
    // Setup reads the actor's position at the time of the call, so the move has to come first for
    // the entry to change.
    locator->Setup(questA, QMI_Bar, QMIS_Default, QMIG_Quests, FText(), FText());
    EXPECT_EQ(AQMapLocatorActor::NumQuestLocations(), 1);
    ASSERT_TRUE(AQMapLocatorActor::GetQuestLocation(questA, location));
    EXPECT_EQ(location, FVector(10, 20, 30));

    // A locator holds one quest at a time. Binding it to Quest_B also takes its Quest_A entry out
    // of the table.
    locator->Setup(questB, QMI_Bar, QMIS_Default, QMIG_Quests, FText(), FText());
    EXPECT_FALSE(AQMapLocatorActor::GetQuestLocation(questA, location));
    EXPECT_TRUE(AQMapLocatorActor::GetQuestLocation(questB, location));
    // Setting up with NAME_None releases the quest, which leaves the table empty.
    locator->Setup(NAME_None, QMI_Bar, QMIS_Default, QMIG_Quests, FText(), FText());
    EXPECT_EQ(AQMapLocatorActor::NumQuestLocations(), 0);

    // NAME_None is no valid key: the call stores nothing and a lookup for it fails.
    AQMapLocatorActor::SetQuestLocation(NAME_None, FVector(1, 1, 1));
    EXPECT_EQ(AQMapLocatorActor::NumQuestLocations(), 0);
    EXPECT_FALSE(AQMapLocatorActor::GetQuestLocation(NAME_None, location));
    // The static setter needs no locator. A second call for the same quest overwrites the first.
    AQMapLocatorActor::SetQuestLocation(questB, FVector(1, 1, 1));
    AQMapLocatorActor::SetQuestLocation(questB, FVector(2, 2, 2));
    ASSERT_TRUE(AQMapLocatorActor::GetQuestLocation(questB, location));
    EXPECT_EQ(location, FVector(2, 2, 2));
}

TEST_F(QMapActorsTest, OnlyLocatorsWithoutAQuestAreDiscovered)
{
    AQMapLocatorActor* free = Spawn<AQMapLocatorActor>();
    AQMapLocatorActor* bound = Spawn<AQMapLocatorActor>();
    bound->Setup(FName("Quest_A"), QMI_Bar, QMIS_Default, QMIG_Quests, FText(), FText());
    EXPECT_TRUE(free->SetDiscovered(nullptr, true));
    // The call returns true for the quest-bound locator as well, although its flag stays false.
    // The result therefore does not tell whether the locator was discovered.
    EXPECT_TRUE(bound->SetDiscovered(nullptr, true));
    EXPECT_TRUE(free->IsDiscovered());
    EXPECT_FALSE(bound->IsDiscovered());

    // A null mesh is accepted and leaves the locator without a range mesh.
    bound->SetupQuestRange(nullptr, 5.0f);
    EXPECT_EQ(bound->GetRangeMesh(), nullptr);
    UStaticMeshComponent* range = NewObject<UStaticMeshComponent>(bound);
    range->RegisterComponent();
    bound->SetupQuestRange(range, 4.0f);
    EXPECT_EQ(bound->GetRangeMesh(), range);
    EXPECT_NEAR(range->GetComponentTransform().GetScale3D().X, 4.0f, 1e-4f);
    // Setup scales the range mesh but leaves it hidden.
    EXPECT_FALSE(range->IsVisible());
}

TEST_F(QMapActorsTest, IconMarkersAndTravelPointsKeepWhatTheyAreTold)
{
    AQTestIconMarker* a = Spawn<AQTestIconMarker>();
    AQTestIconMarker* b = Spawn<AQTestIconMarker>();
    AQMapIconMarkerActor::ChangeAllIconsVisibility(m_world, false);
    // Comparing the whole list checks both the value and that the marker was told exactly once.
    EXPECT_EQ(a->m_shown, TArray<bool>{false});
    EXPECT_EQ(b->m_shown, TArray<bool>{false});

    AQMapTravelActor* travel = Spawn<AQMapTravelActor>();
    // A travel point is visible on the map until told otherwise, and the Setup call below does not
    // need to say so.
    EXPECT_TRUE(travel->IsVisibleOnMap());
    travel->Setup(QMI_FastTravel);
    travel->SetVisibleOnMap(false);
    EXPECT_EQ(travel->GetMarkerIcon(), QMI_FastTravel);
    EXPECT_FALSE(travel->IsVisibleOnMap());
}
