// Camera shakes through the camera's shake modifier: the modifier comes with the first shake, a shake
// lasts for its oscillation and its camera animation, and stopping a class stops its animations too.
#include "Engine/World.h"
#include "GameFramework/CameraAnim.h"
#include "GameFramework/CameraModifier_CameraShake.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
class UTimedShake : public UCameraShake
{
    DECLARE_CLASS(UTimedShake, UCameraShake)
public:
    // Half a second lies between one and two updates of 0.3 s, so the first test sees this shake
    // alive at 0.3 s and gone at 0.6 s.
    explicit UTimedShake(const FObjectInitializer& init) : Super(init) { OscillationDuration = 0.5f; }
};

// Keeps the base class's oscillation duration. The tests rely on such a shake running until it is
// stopped, which makes it the survivor whenever timed shakes end.
class UEndlessShake : public UCameraShake
{
    DECLARE_CLASS(UEndlessShake, UCameraShake)
public:
    using Super::Super;
};
}

IMPLEMENT_CLASS(UTimedShake, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UEndlessShake, "/Script/EngineTests", CLASS_None)

class CameraShakeModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/CameraShakeTest");
        m_pc = m_world->SpawnActor<APlayerController>();
        m_camera = m_world->SpawnActor<APlayerCameraManager>(FActorSpawnParameters());
        // Ties the camera manager to its player controller, so the controller has to be spawned
        // first.
        m_camera->InitializeFor(m_pc);
    }
    void TearDown() override
    {
        // The tests set Anim on the class default object, which outlives the world and is shared
        // by all tests here. Left set, it would give the next test's timed shakes an animation and
        // still point at an object made for this camera.
        Cast<UTimedShake>(UTimedShake::StaticClass()->GetDefaultObject())->Anim = nullptr;
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
    APlayerController* m_pc = nullptr;
    APlayerCameraManager* m_camera = nullptr;
};

TEST_F(CameraShakeModifierTest, AShakeLastsForItsOscillationAndItsAnimation)
{
    EXPECT_EQ(m_camera->CachedCameraShakeMod, nullptr);
    m_camera->PlayCameraShake(UTimedShake::StaticClass(), 0.0f);  // no strength: nothing
    // A null class is ignored in the same way as a zero scale: neither call adds a shake.
    m_camera->PlayCameraShake(TSubclassOf<UCameraShake>(), 1.0f);
    EXPECT_TRUE(m_camera->GetActiveCameraShakes().IsEmpty());

    m_camera->PlayCameraShake(UTimedShake::StaticClass(), 2.0f);
    m_camera->PlayCameraShake(UEndlessShake::StaticClass(), 1.0f);
    ASSERT_NE(m_camera->CachedCameraShakeMod, nullptr);
    EXPECT_TRUE(m_camera->GetModifierList().Contains(m_camera->CachedCameraShakeMod));
    ASSERT_EQ(m_camera->GetActiveCameraShakes().Num(), 2);
    m_camera->UpdateCamera(0.3f);
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 2);
    m_camera->UpdateCamera(0.3f);
    ASSERT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);
    EXPECT_EQ(m_camera->GetActiveCameraShakes()[0].ShakeClass, UEndlessShake::StaticClass());
    // A single very long step must not end the endless shake either.
    m_camera->UpdateCamera(100.0f);
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);  // without end until stopped

    // with an animation longer than the oscillation the shake waits for the animation
    UCameraAnim* anim = NewObject<UCameraAnim>(m_camera);
    anim->AnimLength = 1.0f;
    // PlayCameraShake takes a class, not an instance, so the animation has to be set on the
    // defaults that new shakes start from. It must be in place before the shake is played.
    Cast<UTimedShake>(UTimedShake::StaticClass()->GetDefaultObject())->Anim = anim;
    m_camera->PlayCameraShake(UTimedShake::StaticClass(), 1.0f);
    ASSERT_EQ(m_camera->GetActiveAnims().Num(), 1);
    m_camera->UpdateCamera(0.6f);
    // At 0.6 s the oscillation of 0.5 s is over, but 0.4 s of animation remain, so the timed shake
    // still counts beside the endless one. At 1.1 s both parts have run out and the shake goes
    // together with its animation.
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 2);
    m_camera->UpdateCamera(0.5f);
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);
    EXPECT_TRUE(m_camera->GetActiveAnims().IsEmpty());
}

TEST_F(CameraShakeModifierTest, StoppingAClassStopsItsShakesAndTheirAnimations)
{
    UCameraAnim* anim = NewObject<UCameraAnim>(m_camera);
    Cast<UTimedShake>(UTimedShake::StaticClass()->GetDefaultObject())->Anim = anim;
    m_camera->PlayCameraShake(UTimedShake::StaticClass(), 1.0f);
    m_camera->PlayCameraShake(UEndlessShake::StaticClass(), 1.0f);
    // The endless shake now sits between two timed ones, so stopping the class has to remove
    // entries on both sides of it. Only the timed shakes carry an animation, hence two active
    // animations from three shakes.
    m_camera->PlayCameraShake(UTimedShake::StaticClass(), 1.0f);
    ASSERT_EQ(m_camera->GetActiveAnims().Num(), 2);
    // Taken before the stop, so that the instance can still be examined whatever happens to the
    // list.
    UCameraAnimInst* first = m_camera->GetActiveAnims()[0];
    m_camera->StopAllInstancesOfCameraShake(UTimedShake::StaticClass());
    ASSERT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);
    EXPECT_EQ(m_camera->GetActiveCameraShakes()[0].ShakeClass, UEndlessShake::StaticClass());
    // Stopping marks the animation as finished at once; the list is expected to be empty only
    // after the next camera update.
    EXPECT_TRUE(first->bFinished);
    m_camera->UpdateCamera(0.1f);
    EXPECT_TRUE(m_camera->GetActiveAnims().IsEmpty());
    // a removed shake modifier takes its shakes with it; the next shake brings a new one
    UCameraModifier_CameraShake* old = m_camera->CachedCameraShakeMod;
    EXPECT_TRUE(m_camera->RemoveCameraModifier(old));
    EXPECT_TRUE(m_camera->GetActiveCameraShakes().IsEmpty());
    m_camera->PlayCameraShake(UEndlessShake::StaticClass(), 1.0f);
    // The cached pointer must not go on naming the removed modifier, or the new shake would be
    // added to one the camera no longer runs.
    EXPECT_NE(m_camera->CachedCameraShakeMod, old);
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);
}
