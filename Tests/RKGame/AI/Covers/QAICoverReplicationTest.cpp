// What clients see of cover: whether the agent runs to cover (its animation hears of it on every
// machine) and the cover type it reports; and the character row reaching the pawn's cover components
// through the pawn on the server and on a client.
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/Covers/QCoverEvaluationComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// An animation instance that notes what it hears of running to cover.
class UQCoverRepTestAnimInstance : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQCoverRepTestAnimInstance, UQAnimGraphInstance)

public:
    using Super::Super;
    // Appends one entry per call, repeats included, so a notification sent without a change shows
    // up as an extra element when a test compares the whole list.
    void OnRunToCoverStateChanged(bool isRunningToCover) override { m_changes.Add(isRunningToCover ? 1 : 0); }
    TArray<uint8> m_changes;  // 1 running, 0 not
};
IMPLEMENT_CLASS(UQCoverRepTestAnimInstance, "/Script/RKGameTests", CLASS_None)

// A human AI as content makes it: the two cover components on the pawn.
class AQCoverRepTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQCoverRepTestPawnAI, AQPawnAI)

public:
    explicit AQCoverRepTestPawnAI(const FObjectInitializer& init) : Super(init)
    {
        // Made in the constructor, so the server's pawn and the client's copy each own both
        // components from construction; the tests then look them up on either side.
        CreateDefaultSubobject<UQCoverEvaluationComponent>("CoverEvaluation");
        CreateDefaultSubobject<UQAITakeCoverComponent>("TakeCover");
        // The class is set while the pawn is constructed so that the mesh creates this instance
        // type on every machine. AnimOf casts to it and would return null for another class.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetAnimInstanceClass(UQCoverRepTestAnimInstance::StaticClass());
    }
};
IMPLEMENT_CLASS(AQCoverRepTestPawnAI, "/Script/RKGameTests", CLASS_None)

namespace
{
class QAICoverReplicationTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // The engine scope comes first because the singleton that receives the table below is
        // reached through it.
        m_engine = std::make_unique<FScopedGameEngine>();
        m_table = NewObject<UQDataTable>();
        // The fixture holds the table by a raw pointer, which does not keep it from garbage
        // collection, so it is rooted here and unrooted in TearDown.
        m_table->AddToRoot();
        // The second test looks for these three numbers on the components: 1234 as
        // m_maxCoverDistance, 7 as m_maxCoverTime and 3 as m_numCoverToRatePerTick. The row name
        // Human is the key it passes to SetCharacterData.
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Human]\nm_maxHealth=100\nm_coverDistanceRating=1234\n"
                                          "m_maxCoverTime=7\nm_numCoverToRatePerTick=3\n",
                                          "characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_table);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the table and the engine still exist; the table is
        // unrooted next and the engine goes last. Keep this order, since the table was created and
        // handed over within the engine's lifetime.
        FGameFrameworkNetTest::TearDown();
        if (m_table) m_table->RemoveFromRoot();
        m_engine.reset();
    }
    AQCoverRepTestPawnAI* SpawnHuman()
    {
        AQCoverRepTestPawnAI* pawn = SpawnReplicated<AQCoverRepTestPawnAI>(FVector(300.0f, 0.0f, 100.0f));
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller =
            ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The controller is spawned and possesses the pawn in the server's world only; a client
        // learns of the pawn through replication.
        controller->Possess(pawn);
        return pawn;
    }
    static UQCoverRepTestAnimInstance* AnimOf(const AQPawnAI* pawn)
    {
        // Returns null when the mesh has no instance yet or one of another class, which is why the
        // test asserts on both machines before reading m_changes. The mesh itself must exist.
        return Cast<UQCoverRepTestAnimInstance>(pawn->GetMesh()->GetAnimInstance());
    }

    std::unique_ptr<FScopedGameEngine> m_engine;
    UQDataTable* m_table = nullptr;
};
}  // namespace

TEST_F(QAICoverReplicationTest, ClientsSeeTheAgentRunToCoverAndItsAnimationHearsOfItEverywhere)
{
    StartServer(1);
    AQCoverRepTestPawnAI* pawn = SpawnHuman();
    // The client's copy exists only after the pawn has replicated, so frames must pass before
    // FindClientCopy.
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    const UQAITakeCoverComponent* copyCover = copy->GetTakeCoverComponent();
    ASSERT_NE(copyCover, nullptr);
    EXPECT_FALSE(copyCover->IsRunningToCover());
    EXPECT_EQ(copyCover->GetActiveInteractionType(), QE_AICoverType::CoverHorizontal);
    ASSERT_NE(AnimOf(pawn), nullptr);
    ASSERT_NE(AnimOf(copy), nullptr);

    UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent();
    takeCover->SetIsRunningToCover(true);
    takeCover->SetIsRunningToCover(true);  // no change: no news
    // These frames let the client receive the true state before it is cleared. Replication sends a
    // property's current value, so setting true and false within one frame could leave the client
    // with no change to hear of.
    TickFrames(3);
    EXPECT_TRUE(copyCover->IsRunningToCover());
    takeCover->SetIsRunningToCover(false);
    TickFrames(3);
    EXPECT_FALSE(copyCover->IsRunningToCover());
    // One start and one stop, in that order. Had the repeated call with true been announced, the
    // server's list would read 1, 1, 0.
    const TArray<uint8> both = {1, 0};
    EXPECT_EQ(AnimOf(pawn)->m_changes, both) << "the server's animation";
    EXPECT_EQ(AnimOf(copy)->m_changes, both) << "the client's animation";
    EXPECT_EQ(copyCover->GetActiveInteractionType(), QE_AICoverType::CoverHorizontal) << "nothing on the server changes it";
}

TEST_F(QAICoverReplicationTest, ThePawnHandsItsCharacterRowToItsCoverComponentsOnEveryMachine)
{
    StartServer(1);
    AQCoverRepTestPawnAI* pawn = SpawnHuman();
    pawn->SetCharacterData(FName("Human"));
    const UQCoverEvaluationComponent* evaluator = pawn->FindComponentByClass<UQCoverEvaluationComponent>();
    ASSERT_NE(evaluator, nullptr);
    // The column m_coverDistanceRating feeds a field of another name, m_maxCoverDistance. No frame
    // has passed since SetCharacterData, so the server's components must have the row by the time
    // that call returns.
    EXPECT_EQ(evaluator->m_maxCoverDistance, 1234.0f);
    EXPECT_EQ(pawn->GetTakeCoverComponent()->m_maxCoverTime, 7.0f);
    EXPECT_EQ(pawn->GetTakeCoverComponent()->m_numCoverToRatePerTick, 3);
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    const UQCoverEvaluationComponent* copyEvaluator = copy->FindComponentByClass<UQCoverEvaluationComponent>();
    ASSERT_NE(copyEvaluator, nullptr);
    // SetCharacterData was called on the server's pawn alone, so this value can reach the copy's
    // own component only by way of replication.
    EXPECT_EQ(copyEvaluator->m_maxCoverDistance, 1234.0f);
}
