// The sample map's quest post on a dedicated server with two headless clients, from the content as
// shipped (the map's actor, its quest component, the sample collection's QD_Sample_Rewards graph).
// A player who walks into the post (his own movement input, carried by his moves) takes up its
// quest: the quest's activation runs every action kind for him, the effects land on the server and
// reach his machine only; walking out completes the quest, which takes the items and serum points
// back and resets the errand. On each player's machine the post's marker follows his own quest.
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Curves/CurveVector.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/BP_SampleInventory.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "QuestSystem/Components/QQuestComponent.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateValues.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "World/BP_SampleQuestTrigger.h"

#include <functional>
#include <gtest/gtest.h>

// Records the component's script events.
class UQTestMarkerRecorder : public UQQuestComponent
{
    DECLARE_CLASS(UQTestMarkerRecorder, UQQuestComponent)
public:
    using UQQuestComponent::UQQuestComponent;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.ImplementsScriptEvent("OnMarkerVisibilityChanged");
        c.ImplementsScriptEvent("OnQuestStateChanged");
    }
    void OnMarkerVisibilityChanged() override { ++m_visibilityChanges; }
    void OnQuestStateChanged(AQPlayerController* ctrl, FName questId, bool isCompletedChanged, bool isActiveChanged, bool isInProcessChanged,
                             bool isCompletionProgressChanged) override
    {
        m_changes.Add({ctrl, questId, isCompletedChanged, isActiveChanged});
    }
    struct FChange
    {
        AQPlayerController* ctrl;
        FName questId;
        bool completedChanged;
        bool activeChanged;
    };
    int32 m_visibilityChanges = 0;
    TArray<FChange> m_changes;
};
IMPLEMENT_CLASS(UQTestMarkerRecorder, "/Script/RKGameContentTests", CLASS_None)

namespace SampleMapQuestPostNet
{
const FName Rewards("QI_SampleRewards");
const FName Errand("QI_SampleErrand");
}  // namespace SampleMapQuestPostNet

using namespace SampleMapQuestPostNet;

class SampleMapQuestPostNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        // stands in for the host's -QDemoType=nodemo: the singleton's own default is a demo, without achievements
        m_singleton = UQRKGameSingleton::Get();
        ASSERT_NE(m_singleton, nullptr);
        m_demoTypeBefore = m_singleton->GetDemoType();
        m_singleton->ParseDemoType("nodemo");
    }
    void TearDown() override
    {
        if (m_singleton && m_demoTypeBefore == FQDemoType::MilestoneDemo) m_singleton->ParseDemoType("milestonedemo");
        FSampleMapNetTest::TearDown();
    }
    ABP_SampleQuestTrigger* Post(UWorld* world) const { return FindActorNamed<ABP_SampleQuestTrigger>(world, "QuestPost_Crossing"); }
    // Ticks until done() holds (at most seconds), the client's own pawn walking along direction.
    bool WalkUntil(int32 client, const FVector& direction, float seconds, const std::function<bool()>& done)
    {
        for (float t = 0.0f; t < seconds; t += FrameSeconds)
        {
            if (done()) return true;
            if (AQPawn* own = OwnPawn(client)) own->AddMovementInput(direction, 1.0f);
            TickFrames(1);
        }
        return done();
    }
    FQS_QuestItem* Quest(const AQPlayerController* player, FName id) const { return UQQuestStateComponent::GetQuestItem(player, id); }
    int32 Shells(int32 client) const
    {
        const AQInventory* inventory = ServerPawn(client) ? ServerPawn(client)->GetInventory() : nullptr;
        const UQInventoryItem* item = inventory ? inventory->GetInventoryItemByClass(UBP_SampleShotgunShellItem::StaticClass()) : nullptr;
        return item ? item->m_itemCount : 0;
    }
    const AQHUD* HudOf(int32 client) const { return OwnPlayer(client) ? Cast<AQHUD>(OwnPlayer(client)->GetHUD()) : nullptr; }
    AQGameReplicationInfo* ServerGameState() const { return Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState()); }
    static int32 Toasts(const AQHUD* hud, const char* caption)
    {
        int32 count = 0;
        for (const FQHUDToasterMessage& toast : hud ? hud->GetToasterMessages() : TArray<FQHUDToasterMessage>())
            if (toast.m_caption.ToString() == caption) ++count;
        return count;
    }

    UQRKGameSingleton* m_singleton = nullptr;
    FQDemoType m_demoTypeBefore = FQDemoType::NoDemo;
};

TEST_F(SampleMapQuestPostNetTest, WalkingIntoThePostRunsEveryActionForTheWalkerAndWalkingOutTakesTheLoanBack)
{
    StartPlayers(2);
    ABP_SampleQuestTrigger* post = Post(ServerWorld());
    ASSERT_NE(post, nullptr) << "the sample map places the quest post";
    ASSERT_NE(Quest(ServerPlayer(0), Rewards), nullptr) << "the sample collection holds the post's quest";
    ASSERT_NE(Quest(ServerPlayer(0), Errand), nullptr);
    EXPECT_GT(ServerGameState()->m_maximumSerumPoints, 0) << "the sample world lets players hold serum points";
    AQPawnPlayer* pawn = ServerPlayer(0)->GetQPawnPlayer();
    ASSERT_NE(pawn, nullptr);
    AQPlayerReplicationInfo* state = ServerPlayer(0)->GetQPRI();
    ASSERT_NE(state, nullptr);
    // stands in for a fight before the walk: the post heals him
    pawn->ModifyHealth(-30.0f, false);
    TickFrames(2);
    ASSERT_LT(pawn->GetHealth(), pawn->GetMaxHealth());
    const int32 shells = Shells(0), asp = pawn->GetAspAmount(), xp = state->GetXP();
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(ServerPlayer(0), FName("Sample_PostErrand")));

    // player 0 stands south of the post and walks north into it
    const FVector center = post->GetActorLocation();
    PlacePlayer(0, center + FVector(0.0f, -400.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    m_log.Clear();
    ASSERT_TRUE(WalkUntil(0, FVector(0.0f, 1.0f, 0.0f), 3.0f, [&] { return post->IsOverlappingActor(pawn); })) << *pawn->GetActorLocation().ToString();
    AdvanceSeconds(1.5f);  // the player state updates less often

    FQS_QuestItem* rewards = Quest(ServerPlayer(0), Rewards);
    EXPECT_TRUE(rewards->IsActive()) << "the post's begin-overlap list activates its quest";
    EXPECT_FALSE(Quest(ServerPlayer(1), Rewards)->IsActive()) << "only for the walker";
    EXPECT_EQ(Shells(0) - shells, 2);
    EXPECT_EQ(state->GetXP() - xp, 150);
    EXPECT_EQ(pawn->GetAspAmount() - asp, 25);
    EXPECT_EQ(state->GetSerumPoints(), 3);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), pawn->GetMaxHealth());
    EXPECT_TRUE(Quest(ServerPlayer(0), Errand)->IsActive()) << "the quest node set the errand";
    const uint8* visited = rewards->FindQuestState(FName("post_visited"));
    ASSERT_NE(visited, nullptr) << "a state node without quest id writes the instigator's quest";
    EXPECT_EQ(*visited, 1);
    uint8 greeted = 0;
    ASSERT_TRUE(FQQuestStateValues::GetGlobalState(ServerPlayer(0), FName("post_greeted"), greeted));
    EXPECT_EQ(greeted, 1) << "an unset state toggles to true";
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(ServerPlayer(0), FName("Sample_PostErrand")));
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(ServerPlayer(1), FName("Sample_PostErrand")));
    EXPECT_EQ(m_log.Count("UQQuestNodeActionCommand. Command for", "LogQQuest"), 1) << "the server command is logged, and run on the server only";
    // the server's post and his machine's post, once each: his own walk of the graph sends nothing
    EXPECT_EQ(m_log.Count("quest QI_SampleRewards raised post_errand_taken for", "LogRKGame"), 2) << "the event reached the map's actors";
    EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "an honest client's walk makes no call the server refuses";

    // his machine: the toast, the movie, his progression and his copies of the quest values
    const AQHUD* hud = HudOf(0);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Toasts(hud, "Errand taken"), 1);
    EXPECT_TRUE(hud->IsMoviePlaying());
    EXPECT_EQ(hud->GetMovie().m_resolution, FVector2D(1280.0f, 720.0f));
    const AQHUD* other = HudOf(1);
    EXPECT_EQ(Toasts(other, "Errand taken"), 0) << "the other player saw no toast";
    EXPECT_TRUE(other == nullptr || !other->IsMoviePlaying()) << "nor the movie";
    const AQPlayerReplicationInfo* own = OwnPlayer(0)->GetQPRI();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetXP(), state->GetXP());
    EXPECT_EQ(own->GetSerumPoints(), 3);
    ASSERT_NE(Quest(OwnPlayer(0), Rewards), nullptr);
    EXPECT_TRUE(Quest(OwnPlayer(0), Rewards)->IsActive());
    uint8 ownGreeted = 0;
    EXPECT_TRUE(FQQuestStateValues::GetGlobalState(OwnPlayer(0), FName("post_greeted"), ownGreeted));
    EXPECT_EQ(ownGreeted, 1);

    // walking on, out of the post: the end-overlap list completes the quest
    ASSERT_TRUE(WalkUntil(0, FVector(0.0f, 1.0f, 0.0f), 4.0f, [&] { return !post->IsOverlappingActor(pawn); }));
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(rewards->IsCompleted());
    EXPECT_EQ(Shells(0), shells) << "the two shells went back";
    EXPECT_EQ(state->GetSerumPoints(), 0);
    EXPECT_EQ(own->GetSerumPoints(), 0);
    EXPECT_FALSE(Quest(ServerPlayer(0), Errand)->IsActive()) << "the errand was reset";
    EXPECT_FALSE(m_log.Contains("Missing questOwner"));
}

TEST_F(SampleMapQuestPostNetTest, ThePostsMarkerFollowsTheLocalPlayersQuestOnHisMachine)
{
    StartPlayers(2);
    ABP_SampleQuestTrigger* post = Post(ClientWorld(0));
    ABP_SampleQuestTrigger* otherPost = Post(ClientWorld(1));
    ASSERT_NE(post, nullptr) << "each client reads the map's post";
    ASSERT_NE(otherPost, nullptr);
    ASSERT_EQ(ClientWorld(0)->GetNetMode(), NM_Client);
    UQQuestComponent* marker = post->m_quest;
    ASSERT_NE(marker->m_markerMesh, nullptr);
    ASSERT_NE(marker->m_markerMesh->GetStaticMesh(), nullptr) << "the post's marker mesh";
    EXPECT_TRUE(marker->m_markerMesh->IsRegistered());
    EXPECT_EQ(marker->m_markerMesh->GetAttachParent(), post->GetRootComponent());
    ASSERT_NE(marker->m_movement, nullptr);
    float first = -1.0f, last = -1.0f;
    marker->m_movement->GetTimeRange(first, last);
    EXPECT_FLOAT_EQ(last, 2.0f) << "the sample bob lasts 2 s";
    EXPECT_FLOAT_EQ(marker->m_movement->GetVectorValue(1.0f).Z, 20.0f);
    float range = 0.0f;
    marker->GetMarkerVisibilityRange(range);
    EXPECT_FLOAT_EQ(range, 2500.0f) << "the radius is squared once, at registration";
    EXPECT_FALSE(marker->IsMarkerEnabled());
    EXPECT_FALSE(marker->m_markerMesh->IsVisible()) << "hidden until his quest opens";
    EXPECT_FALSE(marker->IsComponentTickEnabled());

    // the server opens his quest (stands in for his walk, which the test above plays)
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestActive(ServerPlayer(0), Rewards, true, nullptr));
    EXPECT_TRUE(TickUntil(2.0f, [&] { return marker->IsMarkerEnabled(); })) << "his machine heard of his quest";
    AdvanceSeconds(0.5f);  // the other machine had the same time to hear of it
    EXPECT_TRUE(marker->m_markerMesh->IsVisible()) << "he stands within 2500 of the post";
    EXPECT_TRUE(marker->IsComponentTickEnabled());
    EXPECT_FALSE(otherPost->m_quest->IsMarkerEnabled()) << "the other player's quest is still closed";
    EXPECT_FALSE(otherPost->m_quest->m_markerMesh->IsVisible());
    EXPECT_FALSE(Post(ServerWorld())->m_quest->IsMarkerEnabled()) << "a dedicated server shows no marker";

    // the bob: 250 over the post, plus 0 to 20; a 2 s curve repeats every 2 s. The component's
    // own tick is called with chosen frame times, standing in for the world's frames.
    const FVector base = post->GetActorLocation() + FVector(0.0f, 0.0f, 250.0f);
    for (int32 frame = 0; frame < 20; ++frame)
    {
        marker->TickComponent(0.13f, LEVELTICK_All, nullptr);
        const FVector at = marker->m_markerMesh->GetComponentLocation();
        EXPECT_NEAR(at.X, base.X, 1e-3f);
        EXPECT_NEAR(at.Y, base.Y, 1e-3f);
        EXPECT_GE(at.Z, base.Z - 1e-3f) << frame;
        EXPECT_LE(at.Z, base.Z + 20.0f + 1e-3f) << frame;
    }
    marker->TickComponent(0.25f, LEVELTICK_All, nullptr);
    const FVector before = marker->m_markerMesh->GetComponentLocation();
    const float yawBefore = marker->m_markerMesh->GetComponentRotation().Yaw;
    marker->TickComponent(2.0f, LEVELTICK_All, nullptr);
    EXPECT_NEAR(marker->m_markerMesh->GetComponentLocation().Z, before.Z, 1e-2f) << "2 s later the bob is where it was";
    EXPECT_FALSE(FMath::IsNearlyEqual(marker->m_markerMesh->GetComponentRotation().Yaw, yawBefore, 1.0f)) << "the 4 s spin has gone on";
    marker->TickComponent(2.0f, LEVELTICK_All, nullptr);
    EXPECT_NEAR(FRotator::NormalizeAxis(marker->m_markerMesh->GetComponentRotation().Yaw - yawBefore), 0.0f, 0.05f) << "and 4 s later the spin too";
    // the world origin moved: the marker is placed again without time passing
    marker->m_markerMesh->SetWorldLocation(FVector::ZeroVector);
    marker->ApplyWorldOffset(FVector(100.0f, 0.0f, 0.0f), true);
    EXPECT_NEAR(marker->m_markerMesh->GetComponentLocation().Z, before.Z, 1e-2f);
    EXPECT_NEAR(marker->m_markerMesh->GetComponentLocation().X, base.X, 1e-3f);

    // by distance: 100 hides it from him where he stands; -5 turns the check off (0)
    ASSERT_GT(FVector::Dist(OwnPawn(0)->GetActorLocation(), post->GetActorLocation()), 100.0f);
    struct FRange
    {
        float set;
        float get;
        bool shownBefore;
        bool shownAfter;
    };
    const FRange ranges[] = {
        {100.0f, 100.0f, true, false},  // he is further than 100
        {-5.0f, 0.0f, true, true},      // no check: the marker stays as it is
        {-5.0f, 0.0f, false, false},
        {5000.0f, 5000.0f, false, true},
    };
    for (const FRange& r : ranges)
    {
        marker->SetMarkerVisibilityRange(r.set);
        marker->GetMarkerVisibilityRange(range);
        EXPECT_FLOAT_EQ(range, r.get) << r.set;
        marker->SetMarkerVisibility(r.shownBefore);
        marker->TickComponent(0.1f, LEVELTICK_All, nullptr);
        EXPECT_EQ(marker->m_markerMesh->IsVisible(), r.shownAfter) << r.set << " " << r.shownBefore;
    }
    // within 100 of the post he sees it again
    marker->SetMarkerVisibilityRange(100.0f);
    MovePlayer(0, post->GetActorLocation() + FVector(40.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    OwnPawn(0)->SetActorLocation(post->GetActorLocation() + FVector(40.0f, 0.0f, 0.0f));
    marker->TickComponent(0.1f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(marker->m_markerMesh->IsVisible());

    // a completed quest hides the marker and stops its tick, though the quest stays active
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestComplete(ServerPlayer(0), Rewards, true, nullptr));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Quest(OwnPlayer(0), Rewards)->IsCompleted(); }));
    TickFrames(1);
    ASSERT_TRUE(Quest(OwnPlayer(0), Rewards)->IsActive());
    EXPECT_TRUE(Quest(OwnPlayer(0), Rewards)->IsCompleted());
    EXPECT_FALSE(marker->IsMarkerEnabled());
    EXPECT_FALSE(marker->m_markerMesh->IsVisible());
    EXPECT_FALSE(marker->IsComponentTickEnabled());
}

TEST_F(SampleMapQuestPostNetTest, TheMarkersScriptEventsAndItsQuestIdOnThePlayersMachine)
{
    StartPlayers(2);
    // a marker placed on his machine by the test, standing in for a map actor of its own
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* actor = ClientWorld(0)->SpawnActor<AActor>(AActor::StaticClass(), FVector(-2000.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(actor, nullptr);
    UQTestMarkerRecorder* marker = NewObject<UQTestMarkerRecorder>(actor, UQTestMarkerRecorder::StaticClass());
    marker->m_questId = Rewards;
    marker->m_markerMesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Game/Meshes/World/SM_SampleQuestMarker.SM_SampleQuestMarker"));
    ASSERT_NE(marker->m_markerMesh->GetStaticMesh(), nullptr);
    marker->RegisterComponent();
    EXPECT_TRUE(marker->m_markerMesh->IsRegistered());
    EXPECT_FALSE(marker->IsComponentTickEnabled());

    // his quest opens: the event with the change bits, the marker shown (one visibility change)
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestActive(ServerPlayer(0), Rewards, true, nullptr));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return !marker->m_changes.IsEmpty(); }));
    EXPECT_EQ(marker->m_changes.Last().ctrl, OwnPlayer(0));
    EXPECT_EQ(marker->m_changes.Last().questId, Rewards);
    EXPECT_TRUE(marker->m_changes.Last().activeChanged);
    EXPECT_TRUE(marker->IsMarkerEnabled());
    EXPECT_TRUE(marker->m_markerMesh->IsVisible());
    EXPECT_EQ(marker->m_visibilityChanges, 1);
    EXPECT_FALSE(marker->SetMarkerVisibility(false));
    EXPECT_TRUE(marker->SetMarkerVisibility(true));
    EXPECT_TRUE(marker->SetMarkerVisibility(true)) << "no change: no event";
    EXPECT_EQ(marker->m_visibilityChanges, 3);

    // automatic visibility cleared: the event still comes, the marker stays as it is
    marker->m_autoVisibility = false;
    const int32 changesBefore = marker->m_changes.Num();
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestComplete(ServerPlayer(0), Rewards, true, nullptr));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return marker->m_changes.Num() > changesBefore; }));
    EXPECT_TRUE(marker->m_changes.Last().completedChanged);
    EXPECT_TRUE(marker->IsMarkerEnabled());
    EXPECT_TRUE(marker->m_markerMesh->IsVisible());

    // another quest id takes the state of his item of it: one he does not have hides the marker
    marker->SetQuestItemId(FName("QI_NobodysQuest"));
    EXPECT_FALSE(marker->IsMarkerEnabled());
    EXPECT_FALSE(marker->m_markerMesh->IsVisible());
    EXPECT_FALSE(marker->IsComponentTickEnabled());
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestActive(ServerPlayer(0), Errand, true, nullptr));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Quest(OwnPlayer(0), Errand)->IsActive(); }));
    marker->SetQuestItemId(Errand);
    EXPECT_TRUE(marker->IsMarkerEnabled()) << "his errand is open";
    EXPECT_TRUE(marker->m_markerMesh->IsVisible());
    EXPECT_TRUE(marker->IsComponentTickEnabled());

    // a curve of no length (every key at 0) holds its value: the time does not wrap
    UCurveVector* still = NewObject<UCurveVector>(GetTransientPackage(), UCurveVector::StaticClass());
    still->FloatCurves[2].AddKey(0.0f, 7.0f);
    marker->m_movement = still;
    marker->SetMarkerVisibilityRange(0.0f);
    marker->TickComponent(3.0f, LEVELTICK_All, nullptr);
    EXPECT_NEAR(marker->m_markerMesh->GetComponentLocation().Z, actor->GetActorLocation().Z + 7.0f, 1e-3f);
    marker->m_movement = nullptr;

    // unregistered, it hears no more of his quests and takes its mesh out of the world
    marker->UnregisterComponent();
    EXPECT_FALSE(marker->m_markerMesh->IsRegistered());
    const int32 changesAtEnd = marker->m_changes.Num();
    ASSERT_TRUE(UQKismetFunctionLibrary::SetQuestActive(ServerPlayer(0), Errand, false, nullptr));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return !Quest(OwnPlayer(0), Errand)->IsActive(); }));
    EXPECT_EQ(marker->m_changes.Num(), changesAtEnd);
    marker->RegisterComponent();
    float range = -1.0f;
    marker->GetMarkerVisibilityRange(range);
    EXPECT_FLOAT_EQ(range, 0.0f);
    marker->SetMarkerVisibilityRange(30.0f);
    marker->UnregisterComponent();
    marker->RegisterComponent();
    marker->GetMarkerVisibilityRange(range);
    EXPECT_FLOAT_EQ(range, 30.0f) << "a second registration does not square the radius again";
}
