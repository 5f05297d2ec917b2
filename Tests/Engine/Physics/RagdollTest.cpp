/*
 * Checks a physics asset instance against a live scene: building its bodies and joints, switching
 * simulation by subtree, following an animation pose, and the answers it keeps between calls. The
 * fixture prepares bones, body setups, joints and a template body, but leaves InitBodies to the
 * tests, because the component transform passed there differs between them. From then on a test
 * drives the ragdoll by bone name or pose array and reads results back through the instance or
 * straight from the scene by body handle. Several tests change bodies through the scene, behind
 * the instance's back, to see that its next answer or pose update takes that into account.
 */
#include "Core/Logging/LogCapture.h"
#include "Physics/PhysicsAssetInstance.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using namespace PhysicsTest;

// pelvis (z 100) - spine (z 130) - head (z 160), with an arm off the spine and a hand bone without a body.
struct FRagdollFixture : public FProfileReset
{
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base version runs only because it is
        // called here.
        FProfileReset::SetUp();
        // Positions are in component space, not relative to the parent: the head is given as z
        // 160, not as 30 above the spine. The parent is an index into the same array, so
        // reordering Bones means renumbering the parents.
        auto bone = [](const char* name, int32 parent, const FVector& at) {
            return FPhysicsAssetBone{FName(name), parent, FTransform(at)};
        };
        Bones = {bone("pelvis", INDEX_NONE, FVector(0, 0, 100)), bone("spine", 0, FVector(0, 0, 130)), bone("head", 1, FVector(0, 0, 160)),
                 bone("arm", 1, FVector(0, 30, 130)), bone("hand", 3, FVector(0, 50, 130)), bone("finger", 4, FVector(0, 55, 130))};
        auto body = [](const char* name, bool bCapsule) {
            FPhysicsAssetBodySetup setup;
            setup.BoneName = FName(name);
            if (bCapsule) setup.AggGeom.SphylElems.Add(FKSphylElem(8.f, 10.f));
            else setup.AggGeom.BoxElems.Add(FKBoxElem(20.f, 20.f, 20.f));
            setup.MassInKgOverride = 5.f;
            return setup;
        };
        // Body and bone indexes differ. The finger is bone 5, but the five bodies that get created
        // are numbered 0 to 4, so look a body up by name and don't reuse a bone index.
        Asset.BodySetups = {body("pelvis", false), body("spine", true), body("head", false), body("arm", true), body("finger", false),
                            body("tail", true)};
        // The child goes in ConstraintBone1 and the parent in ConstraintBone2.
        auto joint = [](const char* child, const char* parent) {
            FConstraintInstance c;
            c.ConstraintBone1 = FName(child);
            c.ConstraintBone2 = FName(parent);
            c.ConstraintType = EConstraintType::ConeTwist;
            c.Swing1LimitDegrees = 30.f;
            c.Swing2LimitDegrees = 30.f;
            c.TwistLimitDegrees = 20.f;
            return c;
        };
        // The finger is joined to the arm, its nearest ancestor with a body, since the hand
        // between them has none. Four joints thus link five bodies into one tree.
        Asset.ConstraintSetups = {joint("spine", "pelvis"), joint("head", "spine"), joint("arm", "spine"), joint("finger", "arm")};
        Template = MakeBody(FName("Ragdoll"), 42);
    }

    // Declared before Ragdoll, so it is destroyed after it: members are destroyed in reverse
    // order, and the scene outlives the instance whose bodies it holds.
    FPhysScene Scene;
    TArray<FPhysicsAssetBone> Bones;
    FPhysicsAsset Asset;
    FBodyInstance Template;
    FPhysicsAssetInstance Ragdoll;
};

TEST_F(FRagdollFixture, CreatesBodiesPerBoneUnderOneOwner)
{
    // With an identity component transform, world positions equal the bones' component-space ones,
    // so the head is expected at z 160 below.
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, FTransform::Identity, Template));
    EXPECT_EQ(Ragdoll.GetNumBodies(), 5);  // "tail" has no bone
    EXPECT_EQ(Ragdoll.GetNumConstraints(), 4);
    EXPECT_EQ(Ragdoll.FindBodyIndex(FName("tail")), INDEX_NONE);
    for (int32 i = 0; i < Ragdoll.GetNumBodies(); ++i)
    {
        // Reads the body from the scene by its handle, so the checks cover what the scene holds:
        // the owner id 42 from the template, and the index and bone name set per body.
        const FBodyInstance* body = Scene.GetBodyInstance(Ragdoll.GetBodyHandle(i));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->OwnerActorId, 42u);
        EXPECT_EQ(body->InstanceBodyIndex, i);
        EXPECT_EQ(body->BoneName, Ragdoll.GetBoneName(i));
        EXPECT_EQ(body->ObjectType, ECC_PhysicsBody);
    }
    FTransform head;
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("head"), head));
    EXPECT_TRUE(head.GetLocation().Equals(FVector(0, 0, 160), 0.01f));

    // A trace hits the head body with its bone name.
    FHitResult hit;
    // The ray runs along x at the head's height, 30 above the spine and arm, so the head is the
    // body in its way.
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(100, 0, 160), FVector(-100, 0, 160), ECC_Camera));
    EXPECT_EQ(hit.BoneName, FName("head"));
    EXPECT_EQ(hit.Item, Ragdoll.FindBodyIndex(FName("head")));

    // The ragdoll's bodies are the only ones this test put in the scene, so a count of zero shows
    // that none was left behind.
    Ragdoll.TermBodies();
    EXPECT_EQ(Scene.GetNumBodies(), 0);
}

TEST_F(FRagdollFixture, SimulatesSubtreesAndStoresBlendWeights)
{
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, FTransform::Identity, Template));
    EXPECT_FALSE(Ragdoll.IsAnyBodySimulating());
    // The last argument, false, leaves the named bone out: the spine stays kinematic while head,
    // arm and finger below it start simulating.
    Ragdoll.SetAllBodiesBelowSimulatePhysics(FName("spine"), true, false);
    EXPECT_FALSE(Ragdoll.IsSimulatingPhysics(FName("pelvis")));
    EXPECT_FALSE(Ragdoll.IsSimulatingPhysics(FName("spine")));
    EXPECT_TRUE(Ragdoll.IsSimulatingPhysics(FName("head")));
    EXPECT_TRUE(Ragdoll.IsSimulatingPhysics(FName("arm")));
    EXPECT_TRUE(Ragdoll.IsSimulatingPhysics(FName("finger")));

    // "hand" has no body but "finger" below it does.
    Ragdoll.SetAllBodiesBelowSimulatePhysics(FName("hand"), false);
    EXPECT_FALSE(Ragdoll.IsSimulatingPhysics(FName("finger")));
    EXPECT_TRUE(Ragdoll.IsSimulatingPhysics(FName("arm")));

    // The order matters: the weight for all bodies goes first, then the arm's subtree overrides
    // it. Swapped, 0.25 would overwrite the 1.0 on arm and finger.
    Ragdoll.SetAllBodiesPhysicsBlendWeight(0.25f);
    Ragdoll.SetAllBodiesBelowPhysicsBlendWeight(FName("arm"), 1.f);
    EXPECT_FLOAT_EQ(Ragdoll.GetPhysicsBlendWeight(FName("pelvis")), 0.25f);
    EXPECT_FLOAT_EQ(Ragdoll.GetPhysicsBlendWeight(FName("arm")), 1.f);
    EXPECT_FLOAT_EQ(Ragdoll.GetPhysicsBlendWeight(FName("finger")), 1.f);
    EXPECT_FLOAT_EQ(Ragdoll.GetPhysicsBlendWeight(FName("head")), 0.25f);
}

TEST_F(FRagdollFixture, FallingRagdollStaysJoinedAndKinematicBonesFollowTheAnimation)
{
    AddFloor(Scene, 1);
    const FTransform componentToWorld(FVector(0, 0, 50));
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, componentToWorld, Template));

    // Kinematic bodies follow the pose given.
    TArray<FTransform> pose;
    // The pose has one entry per bone, in Bones order, including the hand that has no body.
    // Shifting it by 10 in x makes it differ from the pose the bodies were created in.
    for (const FPhysicsAssetBone& bone : Bones) pose.Add(FTransform(bone.ComponentSpaceTransform.GetLocation() + FVector(10, 0, 0)));
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::TeleportPhysics);
    FTransform pelvis;
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("pelvis"), pelvis));
    // Pose times component transform: (10, 0, 100) moved by (0, 0, 50) gives (10, 0, 150).
    EXPECT_TRUE(pelvis.GetLocation().Equals(FVector(10, 0, 150), 0.01f));

    Ragdoll.SetAllBodiesSimulatePhysics(true);
    Ragdoll.SetAllPhysicsLinearVelocity(FVector(100, 0, 0));
    // Asked before any tick, so the speed is still the 100 just set, with no gravity or contact in
    // it.
    EXPECT_GT(Ragdoll.GetMaxLinearSpeed(), 99.f);
    TickSeconds(Scene, 4.f);

    FTransform spine, head;
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("pelvis"), pelvis));
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("spine"), spine));
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("head"), head));
    // The head started at z 210, so a height below 60 means it really fell, and one above 0 that
    // the floor held it.
    EXPECT_LT(head.GetLocation().Z, 60.f);  // down on the floor
    EXPECT_GT(head.GetLocation().Z, 0.f);
    // Joints keep neighbours at their bone distance.
    EXPECT_NEAR((spine.GetLocation() - pelvis.GetLocation()).Size(), 30.f, 2.f);
    EXPECT_NEAR((head.GetLocation() - spine.GetLocation()).Size(), 30.f, 2.f);
    EXPECT_LT(Ragdoll.GetMaxLinearSpeed(), 20.f);

    // A pose update leaves simulating bodies alone.
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::TeleportPhysics);
    FTransform after;
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("head"), after));
    EXPECT_TRUE(after.GetLocation().Equals(head.GetLocation(), 0.01f));
}
}

namespace
{
// A pose update that repeats the last one leaves the bodies be; anything that moved or re-filed a body
// since, or a different pose, places them again.
TEST_F(FRagdollFixture, RepeatedPoseUpdatePlacesOnlyWhatChanged)
{
    const FTransform componentToWorld(FVector(0, 0, 50));
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, componentToWorld, Template));
    TArray<FTransform> pose;
    for (const FPhysicsAssetBone& bone : Bones) pose.Add(bone.ComponentSpaceTransform);
    const FPhysicsBodyHandle pelvis = Ragdoll.GetBodyHandle(FName("pelvis"));
    const FVector pelvisAt(0, 0, 150);
    // Reads the scene afresh at each call, so it can be used after every update.
    auto pelvisLocation = [&] { return Scene.GetBodyTransform(pelvis).GetLocation(); };

    struct FCase
    {
        const char* Name;
        std::function<void()> Between;
        // Whether the pelvis is expected to be placed anew by the second, identical update. It is
        // expected even when the change touched only the arm's subtree or an unrelated box, so a
        // repeat is not judged body by body.
        bool bPlacesAgain;
    };
    const TArray<FCase> cases = {
        {"nothing", [] {}, false},
        {"the body moved elsewhere", [&] { Scene.SetBodyTransform(pelvis, FTransform(FVector(300, 0, 0)), ETeleportType::None); }, true},
        {"a subtree simulated and stopped", [&] {
             Ragdoll.SetAllBodiesBelowSimulatePhysics(FName("arm"), true);
             Ragdoll.SetAllBodiesBelowSimulatePhysics(FName("arm"), false);
         }, true},
        {"a body added elsewhere", [&] { AddStaticBox(Scene, FVector(900, 0, 0), FVector(10), 7); }, true},
    };
    for (const FCase& c : cases)
    {
        // Makes this pose the last one applied, so that the update after Between is a true repeat,
        // whatever the previous case left behind.
        Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::None);
        c.Between();
        // Counted after Between, because a case may itself place the pelvis; only the second
        // update's placements should make a difference.
        const uint32 before = Scene.GetBodyPlacementCount(pelvis);
        Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::None);
        EXPECT_EQ(Scene.GetBodyPlacementCount(pelvis) != before, c.bPlacesAgain) << c.Name;
        // Holds whether or not the body was placed again: the case that moves the pelvis to (300,
        // 0, 0) must see it brought back to (0, 0, 150).
        EXPECT_TRUE(pelvisLocation().Equals(pelvisAt, 0.01f)) << c.Name << ": " << *pelvisLocation().ToString();
    }

    // a new pose, a moved component or another kind of move are no repeats
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::None);
    uint32 before = Scene.GetBodyPlacementCount(pelvis);
    // Same pose and same component transform; the teleport type alone differs from the update
    // before.
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::TeleportPhysics);
    EXPECT_NE(Scene.GetBodyPlacementCount(pelvis), before);
    const FTransform moved(FVector(5, 0, 50));
    before = Scene.GetBodyPlacementCount(pelvis);
    Ragdoll.UpdateKinematicBonesToAnim(pose, moved, ETeleportType::TeleportPhysics);
    EXPECT_NE(Scene.GetBodyPlacementCount(pelvis), before);
    EXPECT_TRUE(pelvisLocation().Equals(FVector(5, 0, 150), 0.01f));
    // Entry 0 is the pelvis. Its y goes from 0 to 3 while the component stays at x 5, giving (5,
    // 3, 150).
    pose[0].AddToTranslation(FVector(0, 3, 0));
    Ragdoll.UpdateKinematicBonesToAnim(pose, moved, ETeleportType::TeleportPhysics);
    EXPECT_TRUE(pelvisLocation().Equals(FVector(5, 3, 150), 0.01f));
}

// A pose refused (not a number) is refused, and said, every time: the bodies keep their place.
TEST_F(FRagdollFixture, PoseThatIsNotANumberIsRefusedEveryTime)
{
    const FTransform componentToWorld(FVector(0, 0, 50));
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, componentToWorld, Template));
    TArray<FTransform> pose;
    for (const FPhysicsAssetBone& bone : Bones) pose.Add(bone.ComponentSpaceTransform);
    // Entry 2 is the head; the other entries stay valid.
    pose[2].SetTranslation(FVector(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    FLogCapture log;
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::None);
    Ragdoll.UpdateKinematicBonesToAnim(pose, componentToWorld, ETeleportType::None);
    // Two updates, two warnings: the refused pose must not pass for one already applied, or the
    // second call would be skipped in silence.
    EXPECT_EQ(log.Count("transform is not a number", "LogPhysics", ELogVerbosity::Warning), 2) << *FString::Join(log.Texts(), "\n");
    FTransform head;
    ASSERT_TRUE(Ragdoll.GetBoneTransform(FName("head"), head));
    // The head stays where InitBodies put it: 160 plus the component's 50.
    EXPECT_TRUE(head.GetLocation().Equals(FVector(0, 0, 210), 0.01f)) << *head.GetLocation().ToString();
}
}

namespace
{
// Whether any body simulates is kept between questions; whatever turns a body's simulation on or off,
// through the instance or past it through the scene, is seen at the next question.
TEST_F(FRagdollFixture, AnySimulatingFollowsChangesMadeThroughTheScene)
{
    ASSERT_TRUE(Ragdoll.InitBodies(Scene, Asset, Bones, FTransform::Identity, Template));
    // Both handles are taken up front, so the steps can reach these bodies through the scene
    // without going through the instance.
    const FPhysicsBodyHandle head = Ragdoll.GetBodyHandle(FName("head"));
    const FPhysicsBodyHandle arm = Ragdoll.GetBodyHandle(FName("arm"));
    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        bool bAnySimulating;
    };
    // The steps build on one another, so their order matters. Destroying the arm gives false
    // because the head, simulated earlier, had already lost its physics collision, leaving the arm
    // as the last simulating body. The two steps after it also run the instance's calls for all
    // bodies with one body gone.
    const TArray<FStep> steps = {
        {"as made", [] {}, false},
        {"the scene simulates a body", [&] { Scene.SetSimulatePhysics(head, true); }, true},
        {"asked again", [] {}, true},
        {"the scene takes its physics collision away", [&] { Scene.SetCollisionEnabled(head, ECollisionEnabled::QueryOnly); }, false},
        {"the instance simulates a body", [&] { Ragdoll.SetBodySimulatePhysics(FName("arm"), true); }, true},
        {"the scene destroys that body", [&] { Scene.DestroyBody(arm); }, false},
        {"the instance simulates them all", [&] { Ragdoll.SetAllBodiesSimulatePhysics(true); }, true},
        {"the instance stops them all", [&] { Ragdoll.SetAllBodiesSimulatePhysics(false); }, false},
    };
    for (const FStep& step : steps)
    {
        step.Change();
        // Asking after each step gives the instance an answer to hold on to, which the next change
        // then has to overturn.
        EXPECT_EQ(Ragdoll.IsAnyBodySimulating(), step.bAnySimulating) << step.Name;
    }
    Ragdoll.TermBodies();
    // The question must still be answerable, with false, once the bodies are gone.
    EXPECT_FALSE(Ragdoll.IsAnyBodySimulating());
}
}
