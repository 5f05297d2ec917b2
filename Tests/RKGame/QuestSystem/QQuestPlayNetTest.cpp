// Quests as played on a dedicated server with two headless clients: a kill quest and a quest that
// counts kills near its place follow the AI that the client's own shots kill (no kill is posted by
// hand); a player who leaves a shared quest keeps his share in the departed store while he is away
// and gets it back when he joins again; a client's profile reset forgets only his stored shares.
// The quests come from a collection made here and named by the world settings.
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "Actor/QMapLocatorActor.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestDefinition.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

namespace QQuestPlayNetTesting
{
const FName KillQuest("QI_PlayShootThem");
const FName CampQuest("QI_PlayKillNearCamp");
const FName SharedQuest("QI_PlayShared");
}  // namespace QQuestPlayNetTesting

using namespace QQuestPlayNetTesting;

class QQuestPlayNetTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        FQQuestContributionState::ResetDepartedStore();
        AQMapLocatorActor::ResetQuestLocations();
        m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_PlayNet");
        m_collection->AddToRoot();
        UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
        UQQuestNodeItem* kill = AddNode(*definition, KillQuest, EQQuestItemScope::QQIS_Player);
        kill->m_shouldTrackKillContribution = true;
        UQQuestNodeItem* camp = AddNode(*definition, CampQuest, EQQuestItemScope::QQIS_Player);
        camp->m_range = 600.0f;
        UQQuestNodeConditionableStatPlayerKills* kills = NewObject<UQQuestNodeConditionableStatPlayerKills>(definition);
        kills->m_amount = 1;
        kills->m_scope = QQNCS_Any;
        FQQuestNodeConnectionsEntry entry;
        entry.PinName = "Auto Completion Condition";
        entry.Target = kills;
        camp->Connections.Add(entry);
        UQQuestNodeItem* shared = AddNode(*definition, SharedQuest, EQQuestItemScope::QQIS_All);
        shared->m_maximumContribution = 10;
        m_collection->m_QuestDefinitions.Add(definition);
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    void TearDown() override
    {
        FWeaponNetTest::TearDown();
        m_collection->RemoveFromRoot();
        FQQuestContributionState::ResetDepartedStore();
        AQMapLocatorActor::ResetQuestLocations();
    }
    static UQQuestNodeItem* AddNode(UQQuestDefinition& definition, FName id, EQQuestItemScope scope)
    {
        UQQuestNodeItem* node = NewObject<UQQuestNodeItem>(&definition);
        node->Id = id;
        node->scope = scope;
        definition.GraphNodes.Add(node);
        return node;
    }
    FQS_QuestItem* Quest(int32 client, FName id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), id); }

    AQTestShotTarget* SpawnTarget(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestShotTarget* pawn = ServerWorld()->SpawnActor<AQTestShotTarget>(AQTestShotTarget::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->GravityScale = 0.0f;
        pawn->SetActorLocation(location);
        return pawn;
    }
    // The test world has no floor: the pawn stays where it is, on the server and on every client.
    void Hover(AQPawn* pawn)
    {
        TArray<AQPawn*> copies = {pawn};
        for (int32 client = 0; client < NumClients(); ++client)
            if (AQPawn* copy = FindClientCopy(client, pawn)) copies.Add(copy);
        for (AQPawn* copy : copies)
        {
            if (UCharacterMovementComponent* movement = copy->GetCharacterMovement())
            {
                movement->GravityScale = 0.0f;
                movement->Velocity = FVector::ZeroVector;
            }
        }
    }
    // Client 0's rifle, drawn on the server and ready on his machine, aimed along +X.
    AQTestInstantRifle* ArmClient0()
    {
        AQPawn* holder = ServerPawn(0);
        Hover(holder);
        if (!holder->GetInventory()) holder->SpawnInventory();
        AQTestInstantRifle* rifle = SpawnWeapon<AQTestInstantRifle>(holder);
        EXPECT_TRUE(rifle->ActivateItem(holder, QIST_MainHand, true));
        rifle->ActivateComponentShooting(rifle->m_shooting);
        TickFrames(5);
        AQTestInstantRifle* own = FindClientCopy(0, rifle);
        if (!own) return nullptr;
        Hover(holder);
        FindClientCopy(0, holder)->SetActorLocation(holder->GetActorLocation());
        own->ActivateComponentShooting(own->m_shooting);
        ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
        return own;
    }
    FVector Eyes() const
    {
        FVector eyes;
        FRotator ignored;
        ServerPawn(0)->GetActorEyesViewPoint(eyes, ignored);
        return eyes;
    }
    // The client fires one shot at a time, as a player would, until the server has the target dead.
    bool ShootUntilDead(AQTestInstantRifle* own, AQTestShotTarget* target)
    {
        for (int32 shot = 0; shot < 60 && !target->IsDead(); ++shot)
        {
            own->m_shooting->FireShots(1);
            AdvanceSeconds(0.5f);
        }
        return target->IsDead();
    }

    // the game singleton's profile manager gives the players their unique names
    FScopedGameEngine m_engine;
    UQQuestCollection* m_collection = nullptr;
};

TEST_F(QQuestPlayNetTest, TheClientsShotsThatKillAnAICountForHisKillQuestAndForTheQuestNearWhoseCampItDied)
{
    StartServer(2);
    TickFrames(5);
    ASSERT_TRUE(Quest(0, KillQuest) && Quest(1, KillQuest) && Quest(0, CampQuest));
    Quest(0, KillQuest)->SetActive(true);
    Quest(1, KillQuest)->SetActive(true);
    Quest(0, CampQuest)->SetActive(true);
    ASSERT_EQ(Quest(0, KillQuest)->m_contribution.GetType(), EQQuestContributionSystemType::Kill);
    ASSERT_TRUE(Quest(0, KillQuest)->IsInProcess());
    AQTestInstantRifle* own = ArmClient0();
    ASSERT_NE(own, nullptr);
    const FVector eyes = Eyes();
    const FVector camp = eyes + FVector(600.0f, 0.0f, 0.0f);
    AQMapLocatorActor::SetQuestLocation(CampQuest, camp);

    // first an AI far from the camp (2400 units beyond it, the range is 600)
    AQTestShotTarget* far = SpawnTarget(eyes + FVector(3000.0f, 0.0f, 0.0f));
    TickFrames(5);
    ASSERT_TRUE(ShootUntilDead(own, far)) << "the client's shots kill it on the server";
    TickFrames(5);
    EXPECT_EQ(Quest(0, KillQuest)->m_contribution.GetOwn(), 1);
    EXPECT_EQ(Quest(1, KillQuest)->m_contribution.GetOwn(), 0) << "the other player killed nothing";
    EXPECT_FALSE(Quest(0, CampQuest)->IsCompleted()) << "killed outside the quest's range";

    // then one at the camp
    AQTestShotTarget* near = SpawnTarget(camp);
    TickFrames(5);
    ASSERT_TRUE(ShootUntilDead(own, near));
    TickFrames(5);
    EXPECT_EQ(Quest(0, KillQuest)->m_contribution.GetOwn(), 2);
    int32 current = 0, maximum = 0;
    EXPECT_TRUE(Quest(0, KillQuest)->m_contribution.GetContributionProgress(current, maximum));
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(Quest(0, CampQuest)->IsCompleted()) << "a kill within the range";
}

TEST_F(QQuestPlayNetTest, APlayerWhoLeavesASharedQuestKeepsHisShareAwayAndGetsItBackWhenHeJoinsAgain)
{
    StartServer(2);
    TickFrames(5);
    const FName leaver = ServerPlayer(1)->GetPlayerUniqueName();
    ASSERT_FALSE(leaver.IsNone());
    ASSERT_NE(leaver, ServerPlayer(0)->GetPlayerUniqueName());
    Quest(0, SharedQuest)->SetActive(true);
    ASSERT_TRUE(Quest(1, SharedQuest)->IsActive()) << "everybody shares it";
    // the quest's scripts hand out the shares
    EXPECT_EQ(UQKismetFunctionLibrary::ChangeQuestContribution(ServerPlayer(0), SharedQuest, 3, ServerPlayer(0)), 3);
    EXPECT_EQ(UQKismetFunctionLibrary::ChangeQuestContribution(ServerPlayer(1), SharedQuest, 4, ServerPlayer(1)), 4);
    EXPECT_EQ(Quest(0, SharedQuest)->m_contribution.GetCombined(), 7);

    DisconnectClient(1, true);
    TickFrames(10);
    const TArray<FQQuestContributionState::FDepartedRecord>* records = FQQuestContributionState::FindDepartedRecords(SharedQuest);
    ASSERT_NE(records, nullptr) << "his share is kept while he is away";
    ASSERT_EQ(records->Num(), 1);
    EXPECT_EQ((*records)[0].m_player, leaver);
    EXPECT_EQ((*records)[0].m_contribution, 4);
    // the stayer's goal still counts the departed share: 3 more of his own complete it
    EXPECT_EQ(UQKismetFunctionLibrary::ChangeQuestContribution(ServerPlayer(0), SharedQuest, 2, ServerPlayer(0)), 2);
    EXPECT_EQ(Quest(0, SharedQuest)->m_contribution.GetCombined(), 9);
    EXPECT_FALSE(Quest(0, SharedQuest)->IsCompleted());

    // he comes back with the same online id, as his own machine would
    const int32 rejoined = AddClient("Name=Player1", false);
    Client(rejoined)->SetUniqueId(FString("id-1"));
    for (int32 frame = 0; frame < 100 && !Client(rejoined)->HasJoined() && !Client(rejoined)->HasFailed(); ++frame) Tick();
    ASSERT_TRUE(Client(rejoined)->HasJoined());
    TickFrames(10);
    ASSERT_NE(ServerPlayer(rejoined), nullptr);
    EXPECT_EQ(ServerPlayer(rejoined)->GetPlayerUniqueName(), leaver) << "the same player";
    FQS_QuestItem* back = Quest(rejoined, SharedQuest);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsActive());
    EXPECT_EQ(back->m_contribution.GetOwn(), 4) << "his share is back";
    EXPECT_TRUE(back->m_contribution.IsRestored());
    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(SharedQuest), nullptr) << "taken out of the store";
    EXPECT_EQ(Quest(0, SharedQuest)->m_contribution.GetCombined(), 9) << "counted once, now as his own";
    // one more from either completes it for both
    EXPECT_EQ(UQKismetFunctionLibrary::ChangeQuestContribution(ServerPlayer(rejoined), SharedQuest, 5, ServerPlayer(rejoined)), 1);
    EXPECT_TRUE(Quest(0, SharedQuest)->IsCompleted());
    EXPECT_TRUE(back->IsCompleted());
}

TEST_F(QQuestPlayNetTest, AClientsProfileResetForgetsOnlyHisOwnStoredShares)
{
    StartServer(2);
    TickFrames(5);
    const FName resetter = ServerPlayer(0)->GetPlayerUniqueName();
    const FName other = ServerPlayer(1)->GetPlayerUniqueName();
    ASSERT_FALSE(resetter.IsNone());
    // shares kept from quests they left (stand-ins for groups they left), and one of a player gone
    FQQuestContributionState::StoreDeparted(SharedQuest, resetter, 2);
    FQQuestContributionState::StoreDeparted(KillQuest, resetter, 5);
    FQQuestContributionState::StoreDeparted(SharedQuest, other, 3);
    FQQuestContributionState::StoreDeparted(SharedQuest, FName("LongGone0"), 1);

    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(remote && remote->m_characterPersistenceComp);
    remote->m_characterPersistenceComp->ServerResetProfile(FName("Speeder"), FString("Rook"));
    TickFrames(10);

    EXPECT_EQ(FQQuestContributionState::FindDepartedRecords(KillQuest), nullptr) << "his only record of that quest";
    const TArray<FQQuestContributionState::FDepartedRecord>* records = FQQuestContributionState::FindDepartedRecords(SharedQuest);
    ASSERT_NE(records, nullptr);
    TArray<FName> left;
    for (const FQQuestContributionState::FDepartedRecord& record : *records) left.Add(record.m_player);
    EXPECT_EQ(left, (TArray<FName>{other, FName("LongGone0")}));
    EXPECT_EQ(FQQuestContributionState::FindGroupContribution(SharedQuest)->m_sum, 4);
}
