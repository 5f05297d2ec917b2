// A pawn's link to its controller on the owning client: whichever of the two updates arrives first,
// the pawn hears of its controller exactly once.
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "TestUtilities/NetTestFixture.h"

namespace
{
class AControllerNoticePawn : public APawn
{
    DECLARE_CLASS(AControllerNoticePawn, APawn)
public:
    explicit AControllerNoticePawn(const FObjectInitializer& init) : Super(init) { bAlwaysRelevant = true; }
    void OnRep_Controller() override
    {
        Super::OnRep_Controller();
        if (GetController()) ++m_controllerNotices;
    }
    int32 m_controllerNotices = 0;
};

class PawnControllerReplicationTest : public FNetTestFixture
{
};
}
IMPLEMENT_CLASS(AControllerNoticePawn, "/Script/EngineTests", CLASS_None)

TEST_F(PawnControllerReplicationTest, TheOwningClientsPawnHearsOfItsControllerOnce)
{
    StartServer(1);
    AControllerNoticePawn* pawn = SpawnReplicated<AControllerNoticePawn>();
    TickFrames(3);
    AControllerNoticePawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_controllerNotices, 0);
    ServerControllerOf(0)->Possess(pawn);
    TickFrames(5);
    ASSERT_EQ(copy->GetController(), ClientController(0));
    EXPECT_EQ(copy->m_controllerNotices, 1);
    EXPECT_EQ(ClientController(0)->GetPawn(), copy);
}
