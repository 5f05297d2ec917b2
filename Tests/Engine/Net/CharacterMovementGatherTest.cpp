// A character gathers its movement before each replication pass while it replicates movement (or
// is attached); a class whose movement travels its own way keeps the channel from sending its
// transform.
#include "GameFramework/Character.h"
#include "TestUtilities/NetTestFixture.h"

namespace
{
class ANetGatherCharacter : public ACharacter
{
    DECLARE_CLASS(ANetGatherCharacter, ACharacter)

public:
    using Super::Super;
    void GatherCurrentMovement() override
    {
        ++m_gathers;
        Super::GatherCurrentMovement();
    }
    int32 m_gathers = 0;
};

// ... that sends its movement another way: it fills no engine record and the channel sends no transform.
class ANetOwnMovementCharacter : public ANetGatherCharacter
{
    DECLARE_CLASS(ANetOwnMovementCharacter, ANetGatherCharacter)

public:
    using Super::Super;
    void GatherCurrentMovement() override { ++m_gathers; }
    bool ReplicatesTransformThroughChannel() const override { return false; }
};
}

IMPLEMENT_CLASS(ANetGatherCharacter, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ANetOwnMovementCharacter, "/Script/EngineTests", CLASS_None)

class CharacterMovementGatherTest : public FNetTestFixture
{
};

TEST_F(CharacterMovementGatherTest, ACharacterGathersItsMovementOnlyWhileItReplicatesMovement)
{
    StartServer(1);
    ANetGatherCharacter* still = SpawnReplicated<ANetGatherCharacter>(FVector(10, 0, 0));
    ANetGatherCharacter* moving = SpawnReplicated<ANetGatherCharacter>(FVector(20, 0, 0));
    moving->SetReplicateMovement(true);
    TickFrames(3);
    EXPECT_EQ(still->m_gathers, 0);
    EXPECT_GE(moving->m_gathers, 3);
    EXPECT_EQ(FVector(moving->ReplicatedMovement.Location), FVector(20, 0, 0));
}

TEST_F(CharacterMovementGatherTest, AClassThatReplicatesItsMovementItsOwnWayGetsNoTransformFromTheChannel)
{
    StartServer(1);
    ANetOwnMovementCharacter* own = SpawnReplicated<ANetOwnMovementCharacter>(FVector(10, 0, 0));
    own->SetReplicateMovement(true);
    ANetGatherCharacter* engine = SpawnReplicated<ANetGatherCharacter>(FVector(20, 0, 0));
    engine->SetReplicateMovement(true);
    Tick();
    ANetOwnMovementCharacter* ownCopy = FindClientCopy(0, own);
    ANetGatherCharacter* engineCopy = FindClientCopy(0, engine);
    ASSERT_NE(ownCopy, nullptr);
    ASSERT_NE(engineCopy, nullptr);
    own->SetActorLocation(FVector(300, 0, 0));
    engine->SetActorLocation(FVector(400, 0, 0));
    TickFrames(2);
    EXPECT_EQ(engineCopy->GetActorLocation().X, 400.0f);
    EXPECT_EQ(ownCopy->GetActorLocation().X, 10.0f);
    // it still gathers, for its own way
    EXPECT_GE(own->m_gathers, 2);
}
