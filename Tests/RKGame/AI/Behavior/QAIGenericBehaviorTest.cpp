// The generic behaviour: which agents it runs for and what it refuses, the human and zombie trees
// with their branches in priority order, a missing character row, an empty setup; and the behaviour
// handles that debug tools keep of a component's running tree.
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behavior/System/QAIBehaviorHandle.h"
#include "GameFramework/AIController.h"
#include "GameFramework/Character.h"

namespace
{
// The members of a generic setup, in declaration order; each gets a factory of its own.
const char* const GGenericMemberNames[] = {"inactive", "idle",          "suspicious",   "threaten", "defensive", "inCombat",
                                           "stuck",    "inCombatSecondary", "evadeGrenade", "onFire",   "corpse",    "reset"};

// What the member factories were asked: member name and the creation data's m_timeMin.
TArray<FString>& GGenericFactoryCalls()
{
    static TArray<FString> calls;
    return calls;
}

// A behaviour named after member N holding one action that keeps running.
template <int32 N>
QAIBehaviorNode* GenericMemberFactory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    GGenericFactoryCalls().Add(FString::Printf("%s %.0f", GGenericMemberNames[N], data.m_timeMin));
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, GGenericMemberNames[N], "");
    QAITestActionNode* action = QAIBuildNode<QAITestActionNode>(behavior, GGenericMemberNames[N], nullptr, "", "p");
    return QAIFinishBehavior(action);
}

template <int32 N>
FQS_AIKismetBehavior MemberBehavior()
{
    FQS_AIBehaviorCreationData data;
    data.m_timeMin = static_cast<float>(N);
    return QAIBehaviorFactoryList::MakeBehavior(&GenericMemberFactory<N>, data);
}

class QAIGenericBehaviorTest : public FQAIBehaviorTest
{
protected:
    void SetUp() override
    {
        FQAIBehaviorTest::SetUp();
        GGenericFactoryCalls().Empty();
        m_generic = NewObject<UQAIGenericBehavior>();
        m_generic->AddToRoot();
    }
    void TearDown() override
    {
        m_generic->RemoveFromRoot();
        FQAIBehaviorTest::TearDown();
    }
    // Every member of the setup with its own factory.
    void FillAllMembers()
    {
        UQAIGenericBehavior& g = *m_generic;
        g.m_inactive = MemberBehavior<0>();
        g.m_idle = MemberBehavior<1>();
        g.m_suspicious = MemberBehavior<2>();
        g.m_threaten = MemberBehavior<3>();
        g.m_defensive = MemberBehavior<4>();
        g.m_inCombat = MemberBehavior<5>();
        g.m_stuck = MemberBehavior<6>();
        g.m_inCombatSecondary = MemberBehavior<7>();
        g.m_evadeGrenade = MemberBehavior<8>();
        g.m_onFire = MemberBehavior<9>();
        g.m_corpse = MemberBehavior<10>();
        g.m_reset = MemberBehavior<11>();
    }
    // The behaviour names of the root's branches, in order.
    static TArray<FString> Branches(const QAINode* root)
    {
        TArray<FString> names;
        for (const QAINode* child = root->GetFirstChild(); child; child = child->m_sibling)
        {
            names.Add(child->IsA<QAIBehaviorNode>() ? FString(static_cast<const QAIBehaviorNode*>(child)->m_behaviorName) : FString("?"));
        }
        return names;
    }
    // A new controller of that class with a behaviour component (and a target list), possessing pawn [opt].
    UQAIBehaviorComponent* ComponentOn(AController* controller, APawn* pawn)
    {
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        UQAIBehaviorComponent* component = controller->FindComponentByClass<UQAIBehaviorComponent>();
        if (!component)
        {
            component = NewObject<UQAIBehaviorComponent>(controller, UQAIBehaviorComponent::StaticClass(), FName("Behavior"));
            component->RegisterComponent();
        }
        if (pawn) controller->Possess(pawn);
        return component;
    }
    template <typename T>
    T* SpawnInWorld()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world.m_world->SpawnActor<T>(T::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }

    UQAIGenericBehavior* m_generic = nullptr;
};

// ---- running it ---------------------------------------------------------------------------------------

TEST_F(QAIGenericBehaviorTest, AZombieGetsTheZombieTreeWithItsBranchesMostUrgentFirst)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    RunScripted("seq(A:p)");
    Update();
    const int32 serial = m_component->GetBehaviorSerial();
    m_component->RunGenericBehavior(m_generic);
    EXPECT_EQ(m_log.Take(), FString("A~x")) << "the old tree was cleared first";
    EXPECT_GT(m_component->GetBehaviorSerial(), serial);
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Generic);
    EXPECT_TRUE(m_component->IsDebugDataOutOfDate());
    QAIActiveBehaviorNode* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetKind(), QAICT_Selector);
    EXPECT_EQ(FString(root->m_behaviorName), FString("Generic Behavior"));
    EXPECT_EQ(Branches(root), (TArray<FString>{"reset", "defensive", "stuck", "inCombatSecondary", "inCombat", "suspicious", "idle"}));
    EXPECT_EQ(GGenericFactoryCalls(),
              (TArray<FString>{"reset 11", "defensive 4", "stuck 6", "inCombatSecondary 7", "inCombat 5", "suspicious 2", "idle 1"}))
        << "each branch with its member's creation data";
    // the root was initialised: the first branch runs
    Update();
    ASSERT_NE(root->m_activeAction, nullptr);
    EXPECT_EQ(FString(root->m_activeAction->m_name), FString("reset"));
}

TEST_F(QAIGenericBehaviorTest, TheHumanTreeHasTheEvasionFirstAndTheDefensiveBehaviourAfterTheSecondaryCombat)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    QAIBehaviorNode* root = QAIBuildGenericHumanBehavior(m_component, *m_generic);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, Root());
    EXPECT_EQ(Branches(root), (TArray<FString>{"reset", "evadeGrenade", "inCombatSecondary", "defensive", "inCombat", "suspicious", "idle"}));
}

TEST_F(QAIGenericBehaviorTest, OnlyMembersWithAFactoryGetABranch)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    m_generic->m_idle = MemberBehavior<1>();
    m_generic->m_stuck = MemberBehavior<6>();
    m_generic->m_evadeGrenade = MemberBehavior<8>();  // humans only
    m_generic->m_onFire = MemberBehavior<9>();        // in no tree
    m_generic->m_reset.m_index = 4000;                // no such factory
    m_component->RunGenericBehavior(m_generic);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Branches(Root()), (TArray<FString>{"stuck", "idle"}));
}

TEST_F(QAIGenericBehaviorTest, AnEmptySetupIsARootWithoutBranchesThatIsWalkedAgainOnEveryUpdate)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    m_component->RunGenericBehavior(m_generic);
    QAIActiveBehaviorNode* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_EQ(Update(3), FString("| | |"));
    EXPECT_EQ(Root(), root) << "a generic tree that ends stays";
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Generic);
}

TEST_F(QAIGenericBehaviorTest, WithoutACharacterRowTheRootStaysEmptyAndTheTreeKindIsWarned)
{
    // an AI controller's own pawn is told apart by the controller; an engine AI controller leaves it
    // to the pawn's enemy type
    struct FCase
    {
        QE_EnemyType enemyType;
        bool onGameController;
        const char* warning;
    };
    const FCase cases[] = {
        {QET_Walker, true, "No Character Data can be retrieved during generic zombie behavior creation."},
        {QET_Walker, false, "No Character Data can be retrieved during generic zombie behavior creation."},
        {QET_Savage, false, "No Character Data can be retrieved during generic human behavior creation."},
    };
    FillAllMembers();
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.warning);
        UQAIBehaviorComponent* component = m_component;
        if (!test.onGameController)
        {
            AQPawnAI* pawn = SpawnInWorld<AQPawnAI>();
            pawn->SetEnemyType(test.enemyType);
            component = ComponentOn(SpawnInWorld<AAIController>(), pawn);
        }
        FLogCapture logs;
        component->RunGenericBehavior(m_generic);
        EXPECT_TRUE(logs.Contains(test.warning, "LogQAI", ELogVerbosity::Warning));
        EXPECT_EQ(component->GetBehaviorState(), QAIBS_Generic);
        ASSERT_NE(component->GetMainBehavior(), nullptr);
        EXPECT_EQ(component->GetMainBehavior()->GetFirstChild(), nullptr);
        EXPECT_TRUE(GGenericFactoryCalls().IsEmpty());
    }
}

TEST_F(QAIGenericBehaviorTest, ARefusedGenericBehaviourChangesNothingButANullOneClearsTheState)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    struct FCase
    {
        const char* what;
        const char* warning;
    };
    const FCase cases[] = {
        {"null", "Not applying new behavior because it's null"},
        {"no controller", "Warning: tried to Run Generic Behavior with missing Controller!"},
        {"no pawn", "Warning: tried to Run Generic Behavior with missing AQPawn!"},
        {"no AI pawn", "Warning: tried to Run Generic Behavior with missing AQPawn!"},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        const FString what(test.what);
        UQAIBehaviorComponent* component = m_component;
        if (what == "no controller")
        {
            AActor* owner = SpawnInWorld<AActor>();
            component = NewObject<UQAIBehaviorComponent>(owner, UQAIBehaviorComponent::StaticClass(), FName("Behavior"));
            component->RegisterComponent();
        }
        else if (what == "no pawn") component = ComponentOn(SpawnInWorld<AQAIController>(), nullptr);
        else if (what == "no AI pawn") component = ComponentOn(SpawnInWorld<AQAIController>(), SpawnInWorld<ACharacter>());
        // a scripted tree runs on it
        FQAITestTreeBuilder::s_current = &m_builder;
        FQAITestTreeBuilder::s_currentText = "seq(A:p)";
        component->RunScriptedBehavior(QAIBehaviorFactoryList::MakeBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData()));
        ASSERT_NE(component->GetMainBehavior(), nullptr);
        const QAIActiveBehaviorNode* tree = component->GetMainBehavior();
        const int32 serial = component->GetBehaviorSerial();

        FLogCapture logs;
        component->RunGenericBehavior(what == "null" ? nullptr : m_generic);
        EXPECT_TRUE(logs.Contains(test.warning, "LogQAI", ELogVerbosity::Warning));
        EXPECT_EQ(component->GetBehaviorState(), what == "null" ? QAIBS_None : QAIBS_Scripted);
        EXPECT_EQ(component->GetMainBehavior(), tree) << "the trees stay";
        EXPECT_EQ(component->GetBehaviorSerial(), serial);
        EXPECT_FALSE(component->IsDebugDataOutOfDate());
        EXPECT_TRUE(GGenericFactoryCalls().IsEmpty());
    }
}

// ---- handles ------------------------------------------------------------------------------------------

TEST_F(QAIGenericBehaviorTest, AHandleYieldsTheTreeItWasTakenOfUntilTheComponentReplacesIt)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    EXPECT_EQ(QAIBehaviorHandle().GetBehavior(), nullptr) << "a handle of no component";
    EXPECT_EQ(QAIBehaviorHandle(m_component).GetBehavior(), nullptr) << "no tree runs";

    Run("seq(A:p)");
    const QAIBehaviorHandle before(m_component);
    EXPECT_EQ(before.GetBehavior(), Root());
    m_component->RunGenericBehavior(m_generic);
    EXPECT_EQ(before.GetBehavior(), nullptr) << "the trees were cleared";
    const QAIBehaviorHandle generic(m_component);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(generic.GetBehavior(), Root());
    Update(2);
    EXPECT_EQ(generic.GetBehavior(), Root()) << "updates keep the tree";

    // during an interaction a new handle names the interaction's tree, and turns invalid as it ends
    RunInteraction("seq(X:s)");
    EXPECT_EQ(generic.GetBehavior(), nullptr) << "an interaction began";
    const QAIBehaviorHandle interaction(m_component);
    ASSERT_NE(m_component->GetInteractionBehavior(), nullptr);
    EXPECT_EQ(interaction.GetBehavior(), m_component->GetInteractionBehavior());
    Update(3);
    ASSERT_EQ(m_component->GetBehaviorState(), QAIBS_Generic) << "the interaction ended";
    EXPECT_EQ(interaction.GetBehavior(), nullptr);

    const QAIBehaviorHandle last(m_component);
    ASSERT_NE(last.GetBehavior(), nullptr);
    m_component->DestroyComponent();
    EXPECT_EQ(last.GetBehavior(), nullptr) << "the component is gone";
}
}  // namespace
