// The loot actor as the pickups build it: the box and the two icons their constructors hand over,
// the box's size and place on construction, icons that follow the mesh's bounds (or a fixed point),
// and components of another actor that are refused without harm.
#include "Components/BoxComponent.h"
#include "Components/QMaterialSpriteComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/Package.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QPickupSkeletal.h"
#include "Inventory/QPickupStatic.h"

#include <gtest/gtest.h>

namespace
{
// A crate whose box the class sizes and lifts.
class AQTestLootCrate : public AQPickupStatic
{
    DECLARE_CLASS(AQTestLootCrate, AQPickupStatic)
public:
    explicit AQTestLootCrate(const FObjectInitializer& init) : Super(init)
    {
        // Different on each axis and unlike the defaults, so a swapped axis or an ignored value
        // shows. The values are set in the constructor, after Super, and must still reach the box.
        m_interactionBoxSize = FVector(50.0f, 40.0f, 30.0f);
        m_interactionBoxOffset = FVector(0.0f, 0.0f, 20.0f);
    }
};

// Its icons stand where the designer put them, whatever the mesh.
class AQTestLootMarkedCrate : public AQPickupStatic
{
    DECLARE_CLASS(AQTestLootMarkedCrate, AQPickupStatic)
public:
    explicit AQTestLootMarkedCrate(const FObjectInitializer& init) : Super(init)
    {
        // Both are needed for the case: the flag selects the fixed point, the vector gives it.
        m_customIndicatorPos = true;
        m_lootIndicatorLocation = FVector(5.0f, 6.0f, 70.0f);
    }
};
}

IMPLEMENT_CLASS(AQTestLootCrate, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestLootMarkedCrate, "/Script/RKGameTests", CLASS_None)

namespace
{
// A mesh whose bounds are the box, local to the mesh.
UStaticMesh* LootStaticMesh(const FBox& bounds)
{
    // Made in memory, with no asset to load. Nothing refers to the mesh until a component takes
    // it, so it should be handed on before garbage is collected.
    UStaticMesh* mesh = NewObject<UStaticMesh>(GetTransientPackage());
    mesh->ExplicitBounds = bounds;
    return mesh;
}
USkeletalMesh* LootSkeletalMesh(const FBox& bounds)
{
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage());
    // A single bone; INDEX_NONE as its parent makes it the root.
    mesh->RefSkeleton.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
    mesh->ExplicitBounds = bounds;
    return mesh;
}

// Compares axis by axis with a small tolerance, since turning and scaling there and back leaves
// rounding errors.
void ExpectVectorNear(const FVector& actual, const FVector& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-3f);
}

class QLootActorTest : public ::testing::Test
{
protected:
    // BeginPlay is not called on this world, so the tests see what spawning and construction alone
    // have done.
    void SetUp() override { m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/LootActorMap"); }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // The default place is away from the origin, so a world position mistaken for a relative one
    // gives visibly wrong numbers.
    template <typename T>
    T* Spawn(const FVector& at = FVector(100.0f, 200.0f, 300.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return Cast<T>(m_world->SpawnActor(T::StaticClass(), &at, nullptr, params));
    }
    // Both icons stand at the same place in the root's space.
    static void ExpectIconsAt(const AQLootActor& actor, const FVector& expected)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(actor.m_ingameIconIIC, nullptr);
        ASSERT_NE(actor.m_editorPickupIconMSC, nullptr);
        ExpectVectorNear(actor.m_ingameIconIIC->RelativeLocation, expected);
        ExpectVectorNear(actor.m_editorPickupIconMSC->RelativeLocation, expected);
    }

    UWorld* m_world = nullptr;
    // Starts with the fixture and so also holds what spawning logs; a test that counts messages
    // clears it first.
    FLogCapture m_log;
};

TEST_F(QLootActorTest, EachMeshPickupHandsItsBoxAndIconsToTheLootActorOnItsRoot)
{
    AQPickupStatic* crate = Spawn<AQPickupStatic>();
    AQPickupSkeletal* body = Spawn<AQPickupSkeletal>();
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(body, nullptr);
    // Both kinds are checked as AQLootActor by the same lines, because each constructor makes its
    // own components and could differ in a name, a parent or a flag.
    for (AQLootActor* actor : {static_cast<AQLootActor*>(crate), static_cast<AQLootActor*>(body)})
    {
        SCOPED_TRACE(*actor->GetClass()->GetName());
        USceneComponent* root = actor->GetRootComponent();
        ASSERT_NE(root, nullptr);
        UBoxComponent* box = actor->m_interactionBox;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetFName(), FName("InteractionBoxComponent"));
        EXPECT_EQ(box->GetAttachParent(), root);
        // The box raises no overlap events of its own, although its response to the loot channel,
        // checked below, is overlap.
        EXPECT_FALSE(box->bGenerateOverlapEvents);
        EXPECT_FALSE(box->m_bShouldUpdateOverlaps);
        ASSERT_NE(actor->m_ingameIconIIC, nullptr);
        EXPECT_EQ(actor->m_ingameIconIIC->GetFName(), FName("InteractionIconComponent"));
        EXPECT_EQ(actor->m_ingameIconIIC->GetAttachParent(), root);
        ASSERT_NE(actor->m_editorPickupIconMSC, nullptr);
        EXPECT_EQ(actor->m_editorPickupIconMSC->GetFName(), FName("EditorPickupIconComponent"));
        EXPECT_EQ(actor->m_editorPickupIconMSC->GetAttachParent(), root);
        EXPECT_TRUE(actor->m_editorPickupIconMSC->bHiddenInGame) << "an editor aid";
        EXPECT_FALSE(actor->m_editorPickupIconMSC->bGenerateOverlapEvents);
        // the box answers the sensors' overlap channel and nothing else
        EXPECT_EQ(box->GetCollisionResponseToChannel(AQPickup::LootOverlapChannel), ECR_Overlap);
        // One channel stands here for all that the box should ignore.
        EXPECT_EQ(box->GetCollisionResponseToChannel(AQPickup::InteractionTraceChannel), ECR_Ignore);
    }
}

TEST_F(QLootActorTest, ConstructionSizesAndPlacesTheBoxAsTheClassSays)
{
    struct FCase
    {
        const char* Name;
        UClass* Class;
        FVector Extent;
        FVector Offset;
    };
    // Extents are half sizes: the default 32 is a box 64 wide. The first case uses the plain
    // class, so it also pins the defaults of size and offset.
    const FCase cases[] = {
        {"defaults", AQPickupStatic::StaticClass(), FVector(32.0f, 32.0f, 32.0f), FVector::ZeroVector},
        {"the class's", AQTestLootCrate::StaticClass(), FVector(50.0f, 40.0f, 30.0f), FVector(0.0f, 0.0f, 20.0f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The actor stands at height 100 while the box is expected at 0 or 20: the offset counts
        // from the root, not from the world.
        const FVector at(0.0f, 0.0f, 100.0f);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQLootActor* actor = Cast<AQLootActor>(m_world->SpawnActor(c.Class, &at, nullptr, params));
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(actor->m_interactionBox, nullptr);
        ExpectVectorNear(actor->m_interactionBox->GetUnscaledBoxExtent(), c.Extent);
        ExpectVectorNear(actor->m_interactionBox->RelativeLocation, c.Offset);
    }
}

TEST_F(QLootActorTest, TheIconsFollowTheNewMeshsBoundsCentreInTheRootsSpace)
{
    struct FCase
    {
        const char* Name;
        FVector Scale;
        FRotator Rotation;
        FBox MeshBounds;  // local to the mesh
        FVector Expected;
    };
    // In the turned case the local centre is (30, 0, 0); a yaw of 90 degrees carries it to the
    // world's y axis, and the way back into the root's space gives x = 30 again. In the flattened
    // case the centre is (30, 0, 20), but a scale of 0 can't be divided out, so x becomes 0 while
    // z keeps its 20.
    const FCase cases[] = {
        // scaled twice, centre 100 above the origin in the world: half that in the root's space
        {"scaled", FVector(2.0f, 2.0f, 2.0f), FRotator::ZeroRotator, FBox(FVector(-10.0f, -10.0f, 40.0f), FVector(10.0f, 10.0f, 60.0f)),
         FVector(0.0f, 0.0f, 50.0f)},
        {"turned", FVector(1.0f, 1.0f, 1.0f), FRotator(0.0f, 90.0f, 0.0f), FBox(FVector(20.0f, -5.0f, -5.0f), FVector(40.0f, 5.0f, 5.0f)),
         FVector(30.0f, 0.0f, 0.0f)},
        // no extent along x: the icon stands on the root's plane instead of nowhere
        {"flattened", FVector(0.0f, 1.0f, 1.0f), FRotator::ZeroRotator, FBox(FVector(20.0f, -5.0f, 10.0f), FVector(40.0f, 5.0f, 30.0f)),
         FVector(0.0f, 0.0f, 20.0f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQPickupStatic* crate = Spawn<AQPickupStatic>();
        ASSERT_NE(crate, nullptr);
        // Scale and rotation come before the mesh, so the placement that follows the mesh change
        // has to deal with them.
        crate->m_meshComponent->SetRelativeScale3D(c.Scale);
        crate->m_meshComponent->SetRelativeRotation(c.Rotation);
        crate->SetStaticMesh(LootStaticMesh(c.MeshBounds));
        ExpectIconsAt(*crate, c.Expected);
    }

    // the skeletal kind places them on its mesh change too
    AQPickupSkeletal* body = Spawn<AQPickupSkeletal>();
    ASSERT_NE(body, nullptr);
    // The bounds reach from 0 to 80 in height, so the centre is at 40.
    body->SetSkeletalMesh(LootSkeletalMesh(FBox(FVector(-5.0f, -5.0f, 0.0f), FVector(5.0f, 5.0f, 80.0f))));
    ExpectIconsAt(*body, FVector(0.0f, 0.0f, 40.0f));
}

TEST_F(QLootActorTest, IconsOfAClassWithItsOwnPointStayThereWhateverTheMesh)
{
    AQTestLootMarkedCrate* crate = Spawn<AQTestLootMarkedCrate>();
    ASSERT_NE(crate, nullptr);
    // Checked before any mesh is set: the fixed point applies from construction on.
    ExpectIconsAt(*crate, FVector(5.0f, 6.0f, 70.0f));
    // The centre of these bounds is at height 300, far from 70, so an icon that followed the mesh
    // would be noticed.
    crate->SetStaticMesh(LootStaticMesh(FBox(FVector(-10.0f, -10.0f, 200.0f), FVector(10.0f, 10.0f, 400.0f))));
    ExpectIconsAt(*crate, FVector(5.0f, 6.0f, 70.0f));
}

// The two setters treat a refusal differently: a refused box leaves the old one in place, while
// refused icons leave the references null.
TEST_F(QLootActorTest, ComponentsOfAnotherActorAreRefusedAndNoneClearsTheIcons)
{
    AQPickupStatic* crate = Spawn<AQPickupStatic>();
    AQPickupStatic* other = Spawn<AQPickupStatic>(FVector(500.0f, 0.0f, 0.0f));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(other, nullptr);
    UBoxComponent* ownBox = crate->m_interactionBox;
    // Kept aside because the refused call below clears the actor's reference, and the icon is
    // handed back later.
    UQInteractionIconComponent* ownIcon = crate->m_ingameIconIIC;

    // Drops what the two spawns logged, so that the count below covers the two setter calls alone.
    m_log.Clear();
    crate->SetInteractionBox(other->m_interactionBox);
    crate->SetIcons(other->m_ingameIconIIC, other->m_editorPickupIconMSC);
    EXPECT_EQ(crate->m_interactionBox, ownBox) << "another actor's box is not taken";
    EXPECT_EQ(crate->m_ingameIconIIC, nullptr) << "nor its icons";
    EXPECT_EQ(crate->m_editorPickupIconMSC, nullptr);
    EXPECT_EQ(other->m_interactionBox->GetAttachParent(), other->GetRootComponent()) << "the other's stay where they were";
    EXPECT_EQ(other->m_ingameIconIIC->GetAttachParent(), other->GetRootComponent());
    // One error for the box and one for each of the two icons.
    EXPECT_EQ(m_log.Count("belongs to", "LogQLoot", ELogVerbosity::Error), 3);

    // an own icon is taken back; nothing at all only clears the references
    crate->SetIcons(ownIcon, nullptr);
    // The component outlived the cleared reference, and since it belongs to this actor it is
    // accepted again. The null passed with it is no error and leaves the other icon empty.
    EXPECT_EQ(crate->m_ingameIconIIC, ownIcon);
    crate->SetIcons(nullptr, nullptr);
    EXPECT_EQ(crate->m_ingameIconIIC, nullptr);
    EXPECT_EQ(crate->m_editorPickupIconMSC, nullptr);
    // Both icons are null now. There is nothing to compare: these two calls pass if they return
    // without touching the missing components.
    crate->UpdateMeshOffset();
    crate->SetLootIconVisible(false);
}

// A bare AQPickup has no root component, unlike the static and skeletal kinds. The ASSERT on the
// root guards this: with a root the box would be attached and the case lost.
TEST_F(QLootActorTest, ABoxGivenWithoutARootIsKeptUnattached)
{
    AQPickup* bare = Spawn<AQPickup>();
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetRootComponent(), nullptr);
    // Created with the pickup as its outer, so the box belongs to it and the refusal for another
    // actor's components does not apply.
    UBoxComponent* box = NewObject<UBoxComponent>(bare, UBoxComponent::StaticClass(), FName("LateBox"));
    // The counter runs for the whole process, so only its difference says anything about this
    // call.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    bare->SetInteractionBox(box);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    // The missing root is reported by one failed ensure, yet the reference is taken. Code that
    // reads m_interactionBox can therefore meet a box without a parent.
    EXPECT_EQ(bare->m_interactionBox, box);
    EXPECT_EQ(box->GetAttachParent(), nullptr);
    // placing icons without a root does nothing
    bare->UpdateMeshOffset();
}
}
