// The sample map's collectible as played: a dedicated server on the map and two headless clients.
// Client 0 walks his own pawn to the note at the pier through the ordinary movement input (his client
// moves, the server follows the moves); the note's trigger on the server records the find: ASP and
// experience within the row's ranges, the toaster on client 0's screen only, the id in the save data,
// and the found list on both clients. Walking back in gives nothing more, a rejoin with the
// profile client 0 holds restores the list, and an AI pawn finds nothing.
#include "Actor/QCollectibleActor.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Components/SphereComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/AIController.h"
#include "GameFramework/Character.h"
#include "GUI/HUD/QHUD.h"
#include "Net/PendingNetGame.h"
#include "Net/QGenericBlob.h"
#include "Pawn/QPawnPlayer.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace SampleMapCollectibleNetTestDetail
{
const FName NotePier("Note_Pier");

// A client's join profile, handed over as it is.
struct FHeldProfileSource : IProfileBlobSource
{
    bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override
    {
        outBlob = m_blob;
        return true;
    }
    FQGenericBlob m_blob;
};
}  // namespace SampleMapCollectibleNetTestDetail

using namespace SampleMapCollectibleNetTestDetail;

class SampleMapCollectibleNetTest : public FSampleMapNetTest
{
protected:
    // The client's own pawn walks toward the spot (movement input on his machine, frame by frame)
    // until done() holds or the time is up; whether it did.
    bool WalkTo(int32 client, const FVector& spot, float seconds, const std::function<bool()>& done)
    {
        return TickUntil(seconds, [&] {
            if (done()) return true;
            if (AQPawn* own = OwnPawn(client))
            {
                FVector toward = spot - own->GetActorLocation();
                toward.Z = 0.0f;
                if (!toward.IsNearlyZero()) own->AddMovementInput(toward.GetSafeNormal(), 1.0f);
            }
            return false;
        });
    }
    static const UQPlayerAchievementComponent* Achievements(const AQPlayerController* player) { return player ? player->m_achievementsComponent : nullptr; }
    static const AQPlayerReplicationInfo* StateOf(const AQPlayerController* player) { return player ? Cast<AQPlayerReplicationInfo>(player->PlayerState) : nullptr; }
    int32 CollectibleToasts(int32 client) const
    {
        const AQHUD* hud = OwnPlayer(client) ? Cast<AQHUD>(OwnPlayer(client)->GetHUD()) : nullptr;
        int32 count = 0;
        for (const FQHUDToasterMessage& toast : hud ? hud->GetToasterMessages() : TArray<FQHUDToasterMessage>())
        {
            if (toast.m_caption.ToString() == "Collectible Unlocked") ++count;
        }
        return count;
    }
};

TEST_F(SampleMapCollectibleNetTest, Client0WalksToTheNoteTheServerRecordsItAndBothClientsSeeIt)
{
    StartPlayers(2);
    AQCollectibleActor* note = FindActorNamed<AQCollectibleActor>(ServerWorld(), "Collectible_Note_Pier");
    ASSERT_NE(note, nullptr) << "the sample map places the note";
    ASSERT_NE(note->GetTriggerComponent(), nullptr);
    AQPlayerController* server = ServerPlayer(0);
    ASSERT_TRUE(server->IsProfileInitialized());
    AQPawnPlayer* serverPawn = server->GetQPawnPlayer();
    ASSERT_NE(serverPawn, nullptr);
    ASSERT_NE(OwnPawn(0), nullptr);
    const AQPlayerReplicationInfo* state = StateOf(server);
    ASSERT_NE(state, nullptr);
    ASSERT_GT(FVector::Dist2D(serverPawn->GetActorLocation(), note->GetActorLocation()), 400.0f) << "the walk starts away from the note";
    const int32 xpBefore = state->GetXP();
    const int32 aspBefore = serverPawn->GetAspAmount();
    const int32 toastsBefore[2] = {CollectibleToasts(0), CollectibleToasts(1)};
    for (int32 client = 0; client < 2; ++client) EXPECT_FALSE(Achievements(OwnPlayer(client))->IsCollectibleUnlockedById(NotePier));

    // client 0 walks to the note; nobody calls anything
    const FVector noteAt = note->GetActorLocation();
    ASSERT_TRUE(WalkTo(0, noteAt, 6.0f, [&] { return Achievements(server)->IsCollectibleUnlockedById(NotePier); }))
        << "server pawn at " << *serverPawn->GetActorLocation().ToString() << ", note at " << *noteAt.ToString();
    EXPECT_LT(FVector::Dist2D(serverPawn->GetActorLocation(), noteAt), 200.0f) << "found by walking in, not from afar";
    EXPECT_FALSE(Achievements(ServerPlayer(1))->IsCollectibleUnlockedById(NotePier)) << "client 1 found nothing";

    // the row's rewards: 100..150 experience and 25..75 ASP, or ten times both by the one-in-ten draw
    const int32 xp = state->GetXP() - xpBefore;
    const int32 asp = serverPawn->GetAspAmount() - aspBefore;
    const bool tenfold = xp >= 1000;
    EXPECT_TRUE(tenfold ? xp <= 1500 : (xp >= 100 && xp <= 150)) << xp;
    EXPECT_TRUE(tenfold ? (asp >= 250 && asp <= 750) : (asp >= 25 && asp <= 75)) << asp << " with " << xp << " experience";
    EXPECT_TRUE(server->GetCharacterProfileData(false).m_collectibles.Contains(NotePier)) << "the save data has it";

    // what the clients see: the toaster on client 0 only; the list on both
    TickFrames(10);
    EXPECT_EQ(CollectibleToasts(0), toastsBefore[0] + 1);
    EXPECT_EQ(CollectibleToasts(1), toastsBefore[1]);
    const AQHUD* hud = Cast<AQHUD>(OwnPlayer(0)->GetHUD());
    ASSERT_NE(hud, nullptr);
    const FQHUDToasterMessage& toast = hud->GetToasterMessages().Last();
    EXPECT_EQ(toast.m_message.ToString(), "Torn note");
    EXPECT_EQ(toast.m_type, static_cast<uint8>(EQToasterMessageType::ETMT_Journal));
    EXPECT_TRUE(Achievements(OwnPlayer(0))->IsCollectibleUnlockedById(NotePier)) << "the owner's component";
    const AQPlayerReplicationInfo* seenByOther = SeenBy(1, state);
    ASSERT_NE(seenByOther, nullptr);
    EXPECT_TRUE(TickUntil(1.0f, [&] { return StateOf(OwnPlayer(0))->HasFoundCollectible(NotePier) && seenByOther->HasFoundCollectible(NotePier); }))
        << "client 0's copy of his player state, and client 1's of player 0's";
    EXPECT_EQ(seenByOther->GetFoundCollectibles().Num(), 1);
    EXPECT_FALSE(StateOf(OwnPlayer(1))->HasFoundCollectible(NotePier)) << "and none of his own";

    // out and back in: nothing more, no warning; the level script's call says true and gives nothing
    const int32 xpAfter = state->GetXP();
    const int32 aspAfter = serverPawn->GetAspAmount();
    PlacePlayer(0, noteAt + FVector(-600.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    EXPECT_FALSE(note->GetTriggerComponent()->IsOverlappingActor(serverPawn));
    FLogCapture log;
    ASSERT_TRUE(WalkTo(0, noteAt, 4.0f, [&] { return note->GetTriggerComponent()->IsOverlappingActor(serverPawn); }));
    TickFrames(5);
    note->UnlockForPlayer(server);
    TickFrames(5);
    EXPECT_EQ(state->GetXP(), xpAfter);
    EXPECT_EQ(serverPawn->GetAspAmount(), aspAfter);
    EXPECT_EQ(Achievements(server)->GetUnlockedCollectiblesNumber(), 1);
    EXPECT_EQ(CollectibleToasts(0), toastsBefore[0] + 1);
    EXPECT_EQ(log.Count("Collectible already unlocked", "LogQAchievements"), 1) << "the script's call only; walking in again is no news";
}

TEST_F(SampleMapCollectibleNetTest, ARejoinWithTheProfileClient0HoldsRestoresHisFoundList)
{
    StartPlayers(2);
    AQCollectibleActor* note = FindActorNamed<AQCollectibleActor>(ServerWorld(), "Collectible_Note_Pier");
    ASSERT_NE(note, nullptr);
    AQPlayerController* server = ServerPlayer(0);
    ASSERT_TRUE(WalkTo(0, note->GetActorLocation(), 6.0f, [&] { return Achievements(server)->IsCollectibleUnlockedById(NotePier); }));
    AdvanceSeconds(1.0f);  // the server's save request reaches client 0's profile

    AQPlayerController* own = OwnPlayer(0);
    ASSERT_TRUE(own->IsProfileInitialized());
    EXPECT_TRUE(own->GetProfileDataForReading().m_collectibles.Contains(NotePier)) << "client 0's own profile keeps the find";
    FHeldProfileSource source;
    ASSERT_TRUE(own->m_characterPersistenceComp->GetCurrentProfileData()->SerializeToBlob(source.m_blob, true));
    DisconnectClient(0, true);
    TickFrames(5);

    const int32 back = AddClient(FString(), false);
    Client(back)->SetProfileSource(&source);
    ASSERT_TRUE(TickUntil(30.0f, [&] { return Client(back)->HasJoined() || Client(back)->HasFailed(); }));
    ASSERT_TRUE(Client(back)->HasJoined());
    TickFrames(15);
    AQPlayerController* rejoined = ServerPlayer(back);
    ASSERT_NE(rejoined, nullptr);
    EXPECT_TRUE(Achievements(rejoined)->IsCollectibleUnlockedById(NotePier));
    EXPECT_TRUE(StateOf(rejoined)->HasFoundCollectible(NotePier));
    EXPECT_TRUE(Achievements(OwnPlayer(back))->IsCollectibleUnlockedById(NotePier)) << "his own machine";
    const AQPlayerReplicationInfo* seenByOther = SeenBy(1, StateOf(rejoined));
    ASSERT_NE(seenByOther, nullptr);
    EXPECT_TRUE(seenByOther->HasFoundCollectible(NotePier)) << "client 1";
}

// A character under an AI controller stands in for the game's AI pawn: what the trigger looks at is
// the controller the pawn has.
TEST_F(SampleMapCollectibleNetTest, AnAIPawnStandingOnTheNoteFindsNothingForAnyone)
{
    StartPlayers(1);
    AQCollectibleActor* note = FindActorNamed<AQCollectibleActor>(ServerWorld(), "Collectible_Note_Pier");
    ASSERT_NE(note, nullptr);
    FLogCapture log;
    FActorSpawnParameters params;
    params.bNoFail = true;
    ACharacter* walker = ServerWorld()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FVector(0.0f, -600.0f, 100.0f), FRotator::ZeroRotator, params);
    AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_TRUE(walker && brain);
    brain->Possess(walker);
    walker->SetActorLocation(note->GetActorLocation() + FVector(0.0f, 0.0f, 90.0f));
    TickFrames(5);
    ASSERT_TRUE(note->GetTriggerComponent()->IsOverlappingActor(walker)) << "the AI pawn stands in the sphere";
    EXPECT_FALSE(Achievements(ServerPlayer(0))->IsCollectibleUnlockedById(NotePier));
    EXPECT_FALSE(StateOf(ServerPlayer(0))->HasFoundCollectible(NotePier));
    EXPECT_FALSE(log.Contains("AQCollectibleActor::UnlockForPlayer", "LogQAchievements")) << "nothing was even tried";
}
