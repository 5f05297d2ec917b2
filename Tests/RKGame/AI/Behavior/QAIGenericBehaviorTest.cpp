// The generic behaviour: which agents it runs for and what it refuses, the human and zombie trees
// with their branches in priority order, a missing character row, an empty setup; and the behaviour
// handles that debug tools keep of a component's running tree.
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "RKGame/AI/Behavior/QAIBehaviorTreeText.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behavior/System/QAIBehaviorHandle.h"
#include "AI/Behavior/Nodes/QAIEngageTargetNode.h"
#include "AI/Behavior/Nodes/QAIResetNode.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "GameFramework/AIController.h"
#include "GameFramework/Character.h"

// A spawn info whose script event hands out a prepared setup.
class UQTestGenericSpawnInfo : public UQAISpawnInfo
{
    DECLARE_CLASS(UQTestGenericSpawnInfo, UQAISpawnInfo)
public:
    using Super::Super;
    // Runs on each call whatever was made before, so m_creations counts how often the script event
    // was raised, and a caller that keeps the first result shows up as a count that stands still.
    void CreateGenericBehavior() override
    {
        ++m_creations;
        m_genericBehavior = m_toCreate;
    }
    // Null until a test sets it, so by default the event leaves m_genericBehavior null, like a
    // script that makes no setup. The setup is not rooted here; the fixture's own root reference
    // keeps it alive.
    UQAIGenericBehavior* m_toCreate = nullptr;
    int32 m_creations = 0;
};
IMPLEMENT_CLASS(UQTestGenericSpawnInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
// The whole trees of the generic behaviour with every member set (the members' own trees are one
// test action each): event decorators with the events that wake them, gates that copy the most
// aggravating target, and "+" on the branches that report success whatever their member did.
const char* const GZombieTree =
    "sel\"Generic Behavior\"("
    "seq\"reset\"(TestAction) "
    "EngageTarget(seq\"defensive\"(TestAction)) "
    "ReactToEvent[1,2](seq(CopyTargetWithHighestAggro seq\"stuck\"(TestAction))) "
    "ReactToEvent[](seq(CopyTargetWithHighestAggro EngageTarget(seq\"inCombatSecondary\"(TestAction)))) "
    "ReactToEvent[1,2,12,7](seq(CopyTargetWithHighestAggro EngageTarget(seq\"inCombat\"+(TestAction)))) "
    "ReactToEvent[3,1,4,6,7](seq(CopyTargetWithHighestAggro InvestigateTarget(seq\"suspicious\"+(TestAction)))) "
    "ReactToEvent[4,8,9,1,7](Relax(seq\"idle\"(TestAction))))";
// Unlike the zombie tree it has no stuck branch, and its defensive branch sits behind an event
// decorator and a target copy instead of being a bare engagement. The text is compared as a whole,
// so the order of the branches and the order of the numbers in each bracket both matter.
const char* const GHumanTree =
    "sel\"Generic Behavior\"("
    "seq\"reset\"(TestAction) "
    "Flee(seq\"evadeGrenade\"(TestAction)) "
    "ReactToEvent[1,10,11,7](seq(CopyTargetWithHighestAggro EngageTarget(seq\"inCombatSecondary\"(TestAction)))) "
    "ReactToEvent[1,10,11,7](seq(CopyTargetWithHighestAggro EngageTarget(seq\"defensive\"(TestAction)))) "
    "ReactToEvent[1,10,11,7](seq(CopyTargetWithHighestAggro EngageTarget(seq\"inCombat\"+(TestAction)))) "
    "ReactToEvent[3,1,4,10,7](seq(CopyTargetWithHighestAggro InvestigateTarget(seq\"suspicious\"+(TestAction)))) "
    "ReactToEvent[4,10,7,1](Relax(seq\"idle\"(TestAction))))";

// The members of a generic setup, in declaration order; each gets a factory of its own.
const char* const GGenericMemberNames[] = {"inactive", "idle",          "suspicious",   "threaten", "defensive", "inCombat",
                                           "stuck",    "inCombatSecondary", "evadeGrenade", "onFire",   "corpse",    "reset"};

// What the member factories were asked: member name and the creation data's m_timeMin.
TArray<FString>& GGenericFactoryCalls()
{
    // A function static outlives the single test, so SetUp has to empty it; otherwise the calls of
    // an earlier test would show up in the comparisons and in the IsEmpty checks.
    static TArray<FString> calls;
    return calls;
}

// A behaviour named after member N holding one action that keeps running.
template <int32 N>
QAIBehaviorNode* GenericMemberFactory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    // The name comes from the template argument and the number from the data handed in, so a line
    // like "stuck 6" proves that the stuck factory got the stuck member's own data. A mix-up of
    // the two would read "stuck 5".
    GGenericFactoryCalls().Add(FString::Printf("%s %.0f", GGenericMemberNames[N], data.m_timeMin));
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, GGenericMemberNames[N], "");
    // The null log keeps these actions out of m_log, so tests that compare the log see only the
    // trees they wrote themselves. The same name goes on the sequence, where the tree text shows
    // it, and on the action, where m_activeAction->m_name shows it.
    QAITestActionNode* action = QAIBuildNode<QAITestActionNode>(behavior, GGenericMemberNames[N], nullptr, "", "p");
    return QAIFinishBehavior(action);
}

// Each N instantiates a different GenericMemberFactory function, so every member refers to a
// separate factory. N must lie within GGenericMemberNames, 0 to 11, because the factory indexes
// that array with it unchecked.
template <int32 N>
FQS_AIKismetBehavior MemberBehavior()
{
    FQS_AIBehaviorCreationData data;
    // m_timeMin serves only as a tag here: the test factory prints it and builds the same node
    // whatever it holds.
    data.m_timeMin = static_cast<float>(N);
    return QAIBehaviorFactoryList::MakeBehavior(&GenericMemberFactory<N>, data);
}


// A member whose action logs into GMemberLog and evaluates by Eval ('s' succeeds, 'f' fails), then keeps running.
FQAITestLog* GMemberLog = nullptr;
// GMemberLog is read when the factory runs, which is while the tree is being built, not when
// MakeBehavior is called. A test therefore has to set it before RunGenericBehavior. Eval becomes a
// one-character script, so 'f' gives "f".
template <int32 N, char Eval>
QAIBehaviorNode* LoggedMemberFactory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, GGenericMemberNames[N], "");
    QAITestActionNode* action = QAIBuildNode<QAITestActionNode>(behavior, GGenericMemberNames[N], GMemberLog, std::string(1, Eval), "p");
    return QAIFinishBehavior(action);
}


// Each test gets one empty setup in m_generic and fills just the members it needs, either with the
// plain factories, which record what they were asked, or with the logged ones, which record how
// the tree walks them. Most tests run it on the base fixture's component; those about other owners
// build a component through ComponentOn or on a bare actor.
class QAIGenericBehaviorTest : public FQAIBehaviorTest
{
protected:
    void SetUp() override
    {
        FQAIBehaviorTest::SetUp();
        GGenericFactoryCalls().Empty();
        m_generic = NewObject<UQAIGenericBehavior>();
        // Rooted because the fixture's raw pointer does not keep the object from garbage
        // collection.
        m_generic->AddToRoot();
    }
    void TearDown() override
    {
        // Undoes the AddToRoot of SetUp before the base fixture is torn down; a setup left rooted
        // would stay alive for the rest of the run.
        m_generic->RemoveFromRoot();
        FQAIBehaviorTest::TearDown();
    }
    // Every member of the setup with its own factory.
    void FillAllMembers()
    {
        // The number has to be the member's position in GGenericMemberNames: m_stuck takes 6
        // because entry 6 is "stuck". With a wrong number the tree text would show another
        // member's name in that branch.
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
    // The engage decorators of the tree, in order.
    static TArray<const QAIEngageTargetNode*> Engagements(const QAINode* node)
    {
        // Walks depth first, siblings in the loop and children by recursion, and adds a node
        // before the engagements below it. The result thus follows the tree text from left to
        // right. A null node gives an empty array, which is what ends the recursion at the leaves.
        TArray<const QAIEngageTargetNode*> found;
        for (; node; node = node->m_sibling)
        {
            if (node->IsA<QAIEngageTargetNode>()) found.Add(static_cast<const QAIEngageTargetNode*>(node));
            found.Append(Engagements(node->GetFirstChild()));
        }
        return found;
    }
    // A new controller of that class with a behaviour component (and a target list), possessing pawn [opt].
    UQAIBehaviorComponent* ComponentOn(AController* controller, APawn* pawn)
    {
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        UQAIBehaviorComponent* component = controller->FindComponentByClass<UQAIBehaviorComponent>();
        // A component the controller already has is reused, since a second one would leave it open
        // which of the two the controller and the test are talking about. An engine AI controller
        // brings none, so one is made for it.
        if (!component)
        {
            component = NewObject<UQAIBehaviorComponent>(controller, UQAIBehaviorComponent::StaticClass(), FName("Behavior"));
            component->RegisterComponent();
        }
        // Possession comes last, when both components are registered. A null pawn leaves the
        // controller without one, which the refusal test needs for its "no pawn" case.
        if (pawn) controller->Possess(pawn);
        return component;
    }
    // Everything is spawned at the origin without rotation, as position plays no part in these
    // tests. Callers use the returned pointer unchecked.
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
    // Even a default row counts as character data. Without it the tree would have no branches at
    // all, as the test of the missing row shows.
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    RunScripted("seq(A:p)");
    // The update makes A the running action, so that clearing its tree leaves an exit in the log;
    // the serial is read only after that, so that its rise belongs to the generic run alone.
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
    EXPECT_EQ(QAITreeText(root), FString(GZombieTree));
    // The calls come in branch order, not in declaration order. Inactive, threaten, evadeGrenade,
    // onFire and corpse are set as well but missing from the list: the zombie tree never asks
    // their factories.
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
    FQS_CharacterDataTableRow row;
    // A value unlike the -1 that the secondary engagement carries, so the checks below can tell an
    // engagement that took the row's time from one that did not.
    row.m_notVisTargetCombatTime = 8.0f;
    m_controller->SetCharacterData(row);
    FillAllMembers();
    // Calls the human builder directly, so the result depends on no enemy type or spawn info. The
    // builder itself installs the tree as the component's main behaviour, hence the comparison
    // with Root().
    QAIBehaviorNode* root = QAIBuildGenericHumanBehavior(m_component, *m_generic);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, Root());
    EXPECT_EQ(QAITreeText(root), FString(GHumanTree));
    // the defensive and in-combat engagements carry the row's time for an unseen target
    const TArray<const QAIEngageTargetNode*> engagements = Engagements(root);
    // Only the engage decorators count: the flee, investigate and relax branches are nodes of
    // other types, which leaves secondary combat, defensive and in combat.
    ASSERT_EQ(engagements.Num(), 3);
    EXPECT_EQ(engagements[0]->m_unseenTargetTime, -1.0f) << "secondary combat";
    EXPECT_EQ(engagements[1]->m_unseenTargetTime, 8.0f) << "defensive";
    EXPECT_EQ(engagements[2]->m_unseenTargetTime, 8.0f) << "in combat";
    for (const QAIEngageTargetNode* engage : engagements) EXPECT_EQ(engage->m_targetEntry, QAIBBE_Target);
}

TEST_F(QAIGenericBehaviorTest, OnlyMembersWithAFactoryGetABranch)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    // The idle member is set before the stuck one, yet stuck comes first in the expected text: the
    // order of the branches belongs to the tree, not to the order in which the setup is filled.
    m_generic->m_idle = MemberBehavior<1>();
    m_generic->m_stuck = MemberBehavior<6>();
    m_generic->m_evadeGrenade = MemberBehavior<8>();  // humans only
    m_generic->m_onFire = MemberBehavior<9>();        // in no tree
    // An index that leads to no factory is treated like an unset member: the reset branch is left
    // out and the branches after it are still built.
    m_generic->m_reset.m_index = 4000;                // no such factory
    m_component->RunGenericBehavior(m_generic);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(QAITreeText(Root()), FString("sel\"Generic Behavior\"(ReactToEvent[1,2](seq(CopyTargetWithHighestAggro seq\"stuck\"(TestAction))) "
                                           "ReactToEvent[4,8,9,1,7](Relax(seq\"idle\"(TestAction))))"));
}

TEST_F(QAIGenericBehaviorTest, AnEmptySetupIsARootWithoutBranchesThatIsWalkedAgainOnEveryUpdate)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    m_component->RunGenericBehavior(m_generic);
    QAIActiveBehaviorNode* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    // Each update adds one "|" to the log, so three bars with nothing between them are three
    // updates in which no action was touched.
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
    // The first case runs on the fixture's controller and never reads its enemyType. In the other
    // two the pawn's type decides: Walker leads to the zombie warning and Savage to the human one.
    const FCase cases[] = {
        {QET_Walker, true, "No Character Data can be retrieved during generic zombie behavior creation."},
        {QET_Walker, false, "No Character Data can be retrieved during generic zombie behavior creation."},
        {QET_Savage, false, "No Character Data can be retrieved during generic human behavior creation."},
    };
    // With all members set, an empty root can only come from the missing row and not from an empty
    // setup.
    FillAllMembers();
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.warning);
        UQAIBehaviorComponent* component = m_component;
        if (!test.onGameController)
        {
            AQPawnAI* pawn = SpawnInWorld<AQPawnAI>();
            pawn->SetEnemyType(test.enemyType);
            // The component sits on an engine AI controller, which has no character data to offer,
            // so the row is missing here too.
            component = ComponentOn(SpawnInWorld<AAIController>(), pawn);
        }
        // A new capture for each case, so the zombie warning of the first case cannot satisfy the
        // check of the second, which expects the same text.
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
            // The owner is a plain actor, so the component finds no controller above it.
            // ComponentOn would not do here, as it always starts from a controller.
            AActor* owner = SpawnInWorld<AActor>();
            component = NewObject<UQAIBehaviorComponent>(owner, UQAIBehaviorComponent::StaticClass(), FName("Behavior"));
            component->RegisterComponent();
        }
        else if (what == "no pawn") component = ComponentOn(SpawnInWorld<AQAIController>(), nullptr);
        else if (what == "no AI pawn") component = ComponentOn(SpawnInWorld<AQAIController>(), SpawnInWorld<ACharacter>());
        // a scripted tree runs on it
        FQAITestTreeBuilder::s_current = &m_builder;
        // The factory is a static function that takes its builder and its text from these statics,
        // so both have to be set before RunScriptedBehavior calls it.
        FQAITestTreeBuilder::s_currentText = "seq(A:p)";
        component->RunScriptedBehavior(QAIBehaviorFactoryList::MakeBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData()));
        ASSERT_NE(component->GetMainBehavior(), nullptr);
        // Tree and serial are noted after the scripted run and before the refused one, so any
        // difference found later is the refused call's doing.
        const QAIActiveBehaviorNode* tree = component->GetMainBehavior();
        const int32 serial = component->GetBehaviorSerial();

        FLogCapture logs;
        component->RunGenericBehavior(what == "null" ? nullptr : m_generic);
        EXPECT_TRUE(logs.Contains(test.warning, "LogQAI", ELogVerbosity::Warning));
        // A null setup resets the state to none although the scripted tree stays in place and the
        // serial does not move; the other refusals leave the state at scripted as well.
        EXPECT_EQ(component->GetBehaviorState(), what == "null" ? QAIBS_None : QAIBS_Scripted);
        EXPECT_EQ(component->GetMainBehavior(), tree) << "the trees stay";
        EXPECT_EQ(component->GetBehaviorSerial(), serial);
        EXPECT_FALSE(component->IsDebugDataOutOfDate());
        EXPECT_TRUE(GGenericFactoryCalls().IsEmpty());
    }
}


// The human tree shows the Flee branch and the zombie tree only the bare root, so the tree text
// alone tells which of the two was built.
TEST_F(QAIGenericBehaviorTest, TheSpawnInfoOfTheControllerTellsAHumanFromAZombie)
{
    // only the evasion member is set: it has a branch in the human tree alone
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    m_generic->m_evadeGrenade = MemberBehavior<8>();
    struct FCase
    {
        const char* what;
        bool withSpawnInfo;
        QE_EnemyType spawnInfoType;
        QE_EnemyType pawnType;
        const char* tree;
    };
    // The first and the last case set the pawn against the spawn info: a Savage pawn without a
    // spawn info still gets the zombie tree, and a Savage spawn info on a Walker pawn gives the
    // human one. On the game's controller the pawn's own type does not decide.
    const FCase cases[] = {
        {"no spawn info, a human pawn", false, QET_Invalid, QET_Savage, "sel\"Generic Behavior\""},
        {"a zombie spawn info", true, QET_Walker, QET_Invalid, "sel\"Generic Behavior\""},
        {"an assaulter", true, QET_Assaulter, QET_Invalid, "sel\"Generic Behavior\"(Flee(seq\"evadeGrenade\"(TestAction)))"},
        {"a savage", true, QET_Savage, QET_Walker, "sel\"Generic Behavior\"(Flee(seq\"evadeGrenade\"(TestAction)))"},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        UQAISpawnInfo* info = nullptr;
        if (test.withSpawnInfo)
        {
            info = NewObject<UQAISpawnInfo>(m_controller);
            info->m_enemyType = test.spawnInfoType;
        }
        m_controller->SetSpawnInfo(info);
        m_controller->GetPawnAI()->SetEnemyType(test.pawnType);
        // Runs on the same component each time; every run replaces the tree of the case before, so
        // no reset is needed between cases.
        m_component->RunGenericBehavior(m_generic);
        ASSERT_NE(Root(), nullptr);
        EXPECT_EQ(QAITreeText(Root()), FString(test.tree));
    }
    m_controller->SetSpawnInfo(nullptr);
}

TEST_F(QAIGenericBehaviorTest, TheResetBranchRunsOnlyInAWalkWokenByTheResetEvent)
{
    // the reset walks back to the roaming location through the path finder
    NewObject<UQAIPathFinderComponent>(m_controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"))->RegisterComponent();
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    // Has to be set before RunGenericBehavior builds the tree, as the idle factory reads it then.
    GMemberLog = &m_log;
    m_generic->m_reset = UQKismetFunctionLibrary::AIBehaviorReset();
    m_generic->m_idle = QAIBehaviorFactoryList::MakeBehavior(&LoggedMemberFactory<1, 's'>, FQS_AIBehaviorCreationData());
    m_component->RunGenericBehavior(m_generic);
    ASSERT_NE(Root(), nullptr);
    ASSERT_TRUE(QAITreeText(Root()).StartsWith("sel\"Generic Behavior\"(seq\"Reset\"(EventGate[7] Reset) ")) << *QAITreeText(Root());

    // In the first update the idle action is evaluated and started and then runs; the next two
    // only continue it, one "idle." each.
    EXPECT_EQ(Update(3), FString("idle? idle~e idle> idle. | idle. | idle. |")) << "the gate fails: the selector goes on to the idle branch";
    // The reset event wakes the tree through the idle branch's decorator, so if the idle branch
    // did not listen for it, the trigger below would change nothing.
    ASSERT_TRUE(m_component->IsReactingToEvent(QAIBHE_Reset)) << "the idle branch listens for it";

    // Triggering only leaves the event for the tree; the new walk takes place in the next update,
    // where the idle action's exit is logged.
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Update(), FString("idle~x |")) << "woken by the reset the gate lets the reset through, which takes over from the idle";
    const QAIResetNode* reset = nullptr;
    // The reset branch is the first child of the root, and its own children are the gate followed
    // by the reset node, so the search goes along the siblings by type instead of relying on a
    // position.
    for (const QAINode* node = Root()->GetFirstChild()->GetFirstChild(); node; node = node->m_sibling)
    {
        if (node->IsA<QAIResetNode>()) reset = static_cast<const QAIResetNode*>(node);
    }
    ASSERT_NE(reset, nullptr);
    // it finds no way back on this map without navigation: the selector goes on to the idle again
    FLogCapture logs;
    // The idle action is evaluated and entered afresh, not resumed, because it was left when the
    // reset took over; hence the full starting sequence again instead of a lone "idle.".
    EXPECT_EQ(Update(), FString("idle? idle~e idle> idle. |"));
    EXPECT_TRUE(logs.Contains("Pathfinding failed in Evaluation of Reset Behavior Node", "LogQAI", ELogVerbosity::Warning));
    // The log belongs to this test's fixture object, so the global must not go on pointing at it
    // once the test is over.
    GMemberLog = nullptr;
}

TEST_F(QAIGenericBehaviorTest, TheHumanInCombatBranchSucceedsEvenWhenItsBehaviourFails)
{
    UQAISpawnInfo* info = NewObject<UQAISpawnInfo>(m_controller);
    info->m_enemyType = QET_Savage;
    m_controller->SetSpawnInfo(info);
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    // a target the agent sees, as perception leaves it
    AActor* enemy = SpawnInWorld<AQPawnAI>();
    UQAITargetListComponent* targets = m_controller->GetTargetListComponent();
    FQAITarget* record = targets->GetAndCreateTarget(enemy, true);
    ASSERT_NE(record, nullptr);
    record->m_isValidTarget = true;
    record->m_isInSight = true;
    record->m_isSpotted = true;
    // The pointer difference turns the record into its index in m_targets, for example 2 for the
    // third entry. It is set by hand because the gate copies the target this index names, and no
    // perception runs here to choose one.
    targets->m_bestTargetIndex = int32(record - targets->m_targets);
    // Guards the setup itself: with a target that counts as neither seen nor remembered, the
    // combat branch might be skipped for that reason and the log would say nothing about failing
    // members.
    ASSERT_TRUE(record->IsVisibleOrRemembered());

    GMemberLog = &m_log;
    m_generic->m_inCombat = QAIBehaviorFactoryList::MakeBehavior(&LoggedMemberFactory<5, 'f'>, FQS_AIBehaviorCreationData());
    m_generic->m_suspicious = QAIBehaviorFactoryList::MakeBehavior(&LoggedMemberFactory<2, 's'>, FQS_AIBehaviorCreationData());
    m_generic->m_idle = QAIBehaviorFactoryList::MakeBehavior(&LoggedMemberFactory<1, 's'>, FQS_AIBehaviorCreationData());
    m_component->RunGenericBehavior(m_generic);
    ASSERT_NE(Root(), nullptr);
    // The member evaluates to failure, so each update logs its evaluation and nothing more. The
    // branch still reports success, which ends the selector there; had the failure come through,
    // "suspicious?" would follow in the same update.
    EXPECT_EQ(Update(2), FString("inCombat? | inCombat? |")) << "the failed combat counts as done: suspicion and idle are not walked";
    EXPECT_EQ(m_component->GetBlackboardActor(QAIBBE_Target), enemy) << "the gate copied the best target";
    // No action is left running: combat failed its evaluation and the branches after it were not
    // reached.
    EXPECT_EQ(Root()->m_activeAction, nullptr);

    // the same setup with an in-combat member that fails on a zombie: the branch reports success too
    m_controller->SetSpawnInfo(nullptr);
    // Without a spawn info the game's controller counts as a zombie's, so this run builds the
    // other tree from the same members. The target record is still in place for its gate to copy.
    m_component->RunGenericBehavior(m_generic);
    EXPECT_EQ(Update(), FString("inCombat? |"));
    GMemberLog = nullptr;
}

TEST_F(QAIGenericBehaviorTest, TheDefaultBehaviourIsTheSpawnInfosGenericOneMadeOnFirstUse)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    AQPawnAI* pawn = m_controller->GetPawnAI();
    ASSERT_NE(pawn, nullptr);

    // without a spawn info there is nothing to run
    const int32 ensures = FDebug::GetEnsureFailureCount();
    pawn->RunDefaultBehavior();
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensures + 1);
    EXPECT_EQ(Root(), nullptr);

    UQTestGenericSpawnInfo* info = NewObject<UQTestGenericSpawnInfo>(m_controller);
    m_controller->SetSpawnInfo(info);
    {
        // a script that makes no setup: the component refuses the null behaviour
        FLogCapture logs;
        pawn->RunDefaultBehavior();
        EXPECT_EQ(info->m_creations, 1);
        EXPECT_TRUE(logs.Contains("Not applying new behavior because it's null", "LogQAI", ELogVerbosity::Warning));
        EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
    }
    info->m_toCreate = m_generic;
    pawn->RunDefaultBehavior();
    // The null result of the first try was not taken as final: with no setup stored the event is
    // raised again, and this time it hands out m_generic.
    EXPECT_EQ(info->m_creations, 2);
    EXPECT_EQ(info->m_genericBehavior, m_generic);
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Generic);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(QAITreeText(Root()), FString(GZombieTree));
    pawn->RunDefaultBehavior();
    // The third run finds a stored setup and does not raise the event, so the count stays at 2.
    EXPECT_EQ(info->m_creations, 2) << "made once";
    m_controller->SetSpawnInfo(nullptr);
}

// ---- handles ------------------------------------------------------------------------------------------

TEST_F(QAIGenericBehaviorTest, AHandleYieldsTheTreeItWasTakenOfUntilTheComponentReplacesIt)
{
    m_controller->SetCharacterData(FQS_CharacterDataTableRow());
    FillAllMembers();
    EXPECT_EQ(QAIBehaviorHandle().GetBehavior(), nullptr) << "a handle of no component";
    EXPECT_EQ(QAIBehaviorHandle(m_component).GetBehavior(), nullptr) << "no tree runs";

    Run("seq(A:p)");
    // The handle is tied to the tree running at this moment. It has to be taken before the generic
    // run, or it would name the new tree and the check after the switch would prove nothing.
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
    // The generic handle is given up as soon as the interaction starts, although the component
    // goes back to generic behaviour afterwards. Whoever holds one must be ready for null at any
    // time and take a new one.
    EXPECT_EQ(generic.GetBehavior(), nullptr) << "an interaction began";
    const QAIBehaviorHandle interaction(m_component);
    ASSERT_NE(m_component->GetInteractionBehavior(), nullptr);
    EXPECT_EQ(interaction.GetBehavior(), m_component->GetInteractionBehavior());
    Update(3);
    ASSERT_EQ(m_component->GetBehaviorState(), QAIBS_Generic) << "the interaction ended";
    EXPECT_EQ(interaction.GetBehavior(), nullptr);

    // A fresh handle is needed, as the earlier ones have all gone invalid; the check that it
    // yields a tree makes sure the null below comes from destroying the component.
    const QAIBehaviorHandle last(m_component);
    ASSERT_NE(last.GetBehavior(), nullptr);
    m_component->DestroyComponent();
    EXPECT_EQ(last.GetBehavior(), nullptr) << "the component is gone";
}
}  // namespace
