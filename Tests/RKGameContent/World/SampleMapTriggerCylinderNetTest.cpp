// The sample map's trigger cylinder on a dedicated server with two headless clients: a cylinder
// component root with the "Trigger" profile, no sprite on a server, and a client's player walking in
// (his own movement input, carried to the server by his moves) raises the actor's begin-overlap on
// the server, which the content's event logs.
#include "Components/QCylinderComponent.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "World/BP_SampleTriggerCylinder.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapTriggerCylinderNetTest : public FSampleMapNetTest
{
protected:
    ABP_SampleTriggerCylinder* ServerTrigger() const
    {
        TArray<ABP_SampleTriggerCylinder*> triggers;
        ServerWorld()->GetActorsOfClass(triggers);
        return triggers.Num() == 1 ? triggers[0] : nullptr;
    }
};

TEST_F(SampleMapTriggerCylinderNetTest, APlayerWalkingInRaisesTheBeginOverlapOnTheServer)
{
    StartPlayers(2);
    ABP_SampleTriggerCylinder* trigger = ServerTrigger();
    ASSERT_NE(trigger, nullptr);
    UQCylinderComponent* cylinder = Cast<UQCylinderComponent>(trigger->GetRootComponent());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->GetFName(), FName("CollisionComp"));
    EXPECT_EQ(trigger->GetCollisionComponent(), cylinder);
    EXPECT_EQ(cylinder->GetCollisionProfileName(), FName("Trigger"));
    EXPECT_EQ(cylinder->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    // the game's pawns (their capsules are channels of the game's own) walk in, its traces pass
    for (ECollisionChannel pawns : {ECC_Pawn, ECC_GameTraceChannel1, ECC_GameTraceChannel2})
    {
        EXPECT_EQ(cylinder->GetCollisionResponseToChannel(pawns), ECR_Overlap) << static_cast<int32>(pawns);
    }
    EXPECT_EQ(cylinder->GetCollisionResponseToChannel(ECC_GameTraceChannel8), ECR_Ignore);
    EXPECT_EQ(cylinder->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);
    EXPECT_TRUE(cylinder->bHiddenInGame);
    EXPECT_EQ(trigger->GetSpriteComponent(), nullptr);
    EXPECT_TRUE(cylinder->RelativeScale3D.Equals(FVector(1.5f, 1.5f, 3.0f), 1e-4f));

    // player 0 stands south of it, outside, and walks north into it
    const FVector center = trigger->GetActorLocation();
    PlacePlayer(0, center + FVector(0.0f, -400.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    AQPawn* server = ServerPawn(0);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(trigger->IsOverlappingActor(server));
    const FString walkedIn = "BP_SampleTriggerCylinder " + trigger->GetName() + ": " + server->GetName() + " walked in";
    EXPECT_FALSE(m_log.Contains(walkedIn));
    for (int32 frame = 0; frame < 90 && !trigger->IsOverlappingActor(server); ++frame)
    {
        if (AQPawn* own = OwnPawn(0)) own->AddMovementInput(FVector(0.0f, 1.0f, 0.0f), 1.0f);
        TickFrames(1);
    }
    EXPECT_TRUE(trigger->IsOverlappingActor(server)) << *server->GetActorLocation().ToString();
    EXPECT_TRUE(m_log.Contains(walkedIn)) << *walkedIn;
    // the other player, far away, is not in it
    EXPECT_FALSE(trigger->IsOverlappingActor(ServerPawn(1)));
}
}  // namespace
