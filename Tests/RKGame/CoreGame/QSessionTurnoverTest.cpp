// Players joining and leaving the co-op game mode one after another over the loopback network: what a
// session makes on the server goes with it, so a long-running server does not grow with its sessions.
#include "CoreGame/QGameInfo_Coop.h"

#include "CoreUObject/ObjectArray.h"
#include "GameFramework/Pawn.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

namespace
{
struct FServerFootprint
{
    int32 objects = 0;
    int32 names = 0;
    int32 netGUIDs = 0;
    bool operator==(const FServerFootprint&) const = default;
};

void PrintTo(const FServerFootprint& footprint, std::ostream* os)
{
    *os << "{objects " << footprint.objects << ", names " << footprint.names << ", net ids " << footprint.netGUIDs << "}";
}
}

class QSessionTurnoverTest : public FGameFrameworkNetTest
{
protected:
    FServerFootprint Footprint() const
    {
        return {FUObjectArray::Get().GetObjectArrayNumMinusAvailable(), FName::GetNameTableSize(), ServerDriver()->GuidCache->GetNumGUIDs()};
    }
};

TEST_F(QSessionTurnoverTest, AHundredSessionsLeaveTheServerAsTheFirstTenDid)
{
    m_gameModeClass = AQGameInfo_Coop::StaticClass();
    StartServer(0);
    ASSERT_NE(GameMode(), nullptr);
    // a leaving player's state is kept a while for his return; here a shorter while than a session
    GameMode()->InactivePlayerStateLifeSpan = 0.5f;
    const TArray<uint8> profile = MakeProfileBlob("Rook", false).m_blob;

    FServerFootprint afterTen;
    for (int32 session = 1; session <= 100; ++session)
    {
        // every session a new player: his own name and unique id
        const int32 client = AddClientWithProfile(profile, FString::Printf("Name=Visitor%d", session));
        ASSERT_TRUE(Client(client)->HasJoined()) << session;
        // the profile names him: his is the one connection
        ASSERT_EQ(ServerDriver()->ClientConnections.Num(), 1) << session;
        APlayerController* controller = ServerDriver()->ClientConnections[0]->PlayerController;
        ASSERT_NE(controller, nullptr) << session;
        EXPECT_NE(controller->GetPawn(), nullptr) << session;
        TickFrames(10);
        DisconnectClient(client, true);
        AdvanceSeconds(1.0f);
        ASSERT_EQ(ServerDriver()->ClientConnections.Num(), 0) << session;
        EXPECT_EQ(GameMode()->GetNumReceivedProfiles(), 0) << session;
        CollectGarbage();
        if (session == 10) afterTen = Footprint();
    }
    EXPECT_EQ(Footprint(), afterTen);
}
