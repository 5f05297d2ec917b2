// A player on the sample map asks to end his pawn's life: with the controller's default damage type
// the health component takes the whole health, and the pawn dies on the server and on his machine.
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapSuicideNetTest : public FSampleMapNetTest
{
};
}  // namespace

TEST_F(SampleMapSuicideNetTest, ThePlayersSuicideEndsHisPawnWithTheControllersDefaultDamageType)
{
    StartPlayers(1);
    AQPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(ServerPlayer(0)->m_suicideDamagetype.Get(), nullptr) << "the controller brings its damage type";
    AdvanceSeconds(AQPlayerController::SuicideMinPawnAgeSeconds + 0.5f);
    ASSERT_FALSE(pawn->IsDead());
    OwnPlayer(0)->ServerSuicide();
    TickFrames(6);
    EXPECT_TRUE(pawn->IsDead());
    EXPECT_LE(pawn->GetHealth(), 0.0f);
}
