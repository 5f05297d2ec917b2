// What a player's session leaves on the server of the sample map once he is gone and the collector ran:
// nothing but the copy of his player state the game mode keeps for a return. Counted by class over
// every live object of the process, after a first session made what is made once (class defaults,
// layouts, pools), so that whatever one more join and leave leaves behind shows by its class.
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ObjectIterator.h"
#include "GameFramework/GameMode.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTransportFactory.h"
#include "Net/Transport/LoopbackTransport.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

namespace SessionLeftovers
{
TMap<FString, int32> LiveObjectsByClass()
{
    TMap<FString, int32> census;
    for (FObjectIterator it; it; ++it) ++census.FindOrAdd(it->GetClass()->GetName());
    return census;
}

// "Class before -> after" for every class whose count changed.
FString DescribeChanges(const TMap<FString, int32>& before, const TMap<FString, int32>& after)
{
    FString text;
    for (const auto& entry : after)
    {
        const int32* old = before.Find(entry.Key);
        if (!old || *old != entry.Value) text += FString::Printf("%s %d -> %d\n", *entry.Key, old ? *old : 0, entry.Value);
    }
    for (const auto& entry : before)
    {
        if (!after.Contains(entry.Key)) text += FString::Printf("%s %d -> 0\n", *entry.Key, entry.Value);
    }
    return text;
}

enum class ELeave
{
    Clean,   // the client says goodbye and its process ends
    Silent,  // the client's process is killed: the server only stops hearing from it
};
}  // namespace SessionLeftovers

class SessionLeftoversTest : public FSampleMapNetTest, public ::testing::WithParamInterface<SessionLeftovers::ELeave>
{
protected:
    // One more player joins, plays a few frames and leaves the way the parameter says; then the collector runs.
    void PlayOneSession()
    {
        const int32 client = AddClient();
        ASSERT_NE(ServerControllerOf(client), nullptr);
        TickFrames(15);
        if (GetParam() == SessionLeftovers::ELeave::Silent)
        {
            const FString address = ServerConnectionOf(client)->RemoteAddress;
            int32 colon = INDEX_NONE;
            ASSERT_TRUE(address.FindLastChar(':', colon));
            ASSERT_TRUE(Network().SetReachable(address.Left(colon), FCString::Atoi(*address.Mid(colon + 1)), false));
            AdvanceSeconds(FNetTransportFactory::GetConnectionTimeout() + 1.0f);
            DisconnectClient(client, true);
        }
        else
        {
            DisconnectClient(client, true);
            TickFrames(10);
        }
        ASSERT_EQ(ServerDriver()->ClientConnections.Num(), 1) << "the leaving player's connection is still open";
        TickFrames(5);
        CollectGarbage();
        TickFrames(2);
        CollectGarbage();
    }
    int32 InactivePlayers() const
    {
        const AGameMode* gameMode = Cast<AGameMode>(ServerWorld()->GetAuthGameMode());
        return gameMode ? gameMode->InactivePlayerArray.Num() : 0;
    }
};

TEST_P(SessionLeftoversTest, APlayerWhoLeftLeavesOnlyHisKeptPlayerState)
{
    StartPlayers(1);
    PlayOneSession();
    const TMap<FString, int32> before = SessionLeftovers::LiveObjectsByClass();
    const int32 inactiveBefore = InactivePlayers();

    PlayOneSession();
    TMap<FString, int32> after = SessionLeftovers::LiveObjectsByClass();
    // the game mode keeps a copy of a leaving player's state for a while, for his return
    const int32 kept = InactivePlayers() - inactiveBefore;
    EXPECT_EQ(kept, 1);
    for (auto& entry : after)
    {
        if (entry.Key == "QPlayerReplicationInfo") entry.Value -= kept;
    }
    EXPECT_EQ(SessionLeftovers::DescribeChanges(before, after), FString());
}

INSTANTIATE_TEST_SUITE_P(Leaves, SessionLeftoversTest,
                         ::testing::Values(SessionLeftovers::ELeave::Clean, SessionLeftovers::ELeave::Silent),
                         [](const ::testing::TestParamInfo<SessionLeftovers::ELeave>& info) {
                             return info.param == SessionLeftovers::ELeave::Clean ? "Clean" : "Silent";
                         });
