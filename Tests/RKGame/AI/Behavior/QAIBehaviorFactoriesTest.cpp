// The game's behaviour factories and the script creators that name them: one process-wide list whose
// indices follow the order of first use, the creation data each creator fills, the generic setup the
// script assembles, and every factory's tree node by node with the settings it takes from the
// character row and the creation data.
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "RKGame/AI/Behavior/QAIBehaviorTreeText.h"

#include "AI/Behavior/Nodes/QAIChargeNode.h"
#include "AI/Behavior/Nodes/QAICircleAroundNode.h"
#include "AI/Behavior/Nodes/QAIGotoIdleInteractionActorNode.h"
#include "AI/Behavior/Nodes/QAIGotoRandomPositionNode.h"
#include "AI/Behavior/Nodes/QAIGotoTargetsLastKnownPositionNode.h"
#include "AI/Behavior/Nodes/QAIHumanInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIInteractionNode.h"
#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Behavior/Nodes/QAIMoveAwayFromThreatNode.h"
#include "AI/Behavior/Nodes/QAIResetNode.h"
#include "AI/Behavior/Nodes/QAIShootAndStrafeNode.h"
#include "AI/Behavior/Nodes/QAIShootFromCoverNode.h"
#include "AI/Behavior/Nodes/QAISpecialActionNode.h"
#include "AI/Behavior/Nodes/QAIStuckNode.h"
#include "AI/Behavior/Nodes/QAIThrowNode.h"
#include "AI/Behavior/Nodes/QAIWaitNode.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behaviors/QAIBehaviors.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <functional>

namespace
{
using FCreator = FQS_AIKismetBehavior (*)();

// Every creator that takes no parameters, and the ones that do with sample values.
struct FNamedCreator
{
    const char* name;
    // A std::function instead of a plain function pointer lets creators with parameters share the
    // table, as a lambda binds the sample values. Nothing is registered until the lambda is
    // called.
    std::function<FQS_AIKismetBehavior()> create;
};
// The table is built once, on the first call, and building it calls no creator. The position of a
// row doubles as the factory index the creator must get when the rows are called from the top on
// an empty list.
const TArray<FNamedCreator>& AllCreators()
{
    static const TArray<FNamedCreator> creators = {
        {"AIAvoidThreat", [] { return UQKismetFunctionLibrary::AIAvoidThreat(); }},
        {"AIBehaviorCircleCombat", [] { return UQKismetFunctionLibrary::AIBehaviorCircleCombat(); }},
        {"AIBehaviorFloaterCombat", [] { return UQKismetFunctionLibrary::AIBehaviorFloaterCombat(); }},
        {"AIBehaviorHumanMelee", [] { return UQKismetFunctionLibrary::AIBehaviorHumanMelee(); }},
        {"AIBehaviorReset", [] { return UQKismetFunctionLibrary::AIBehaviorReset(); }},
        {"AIBehaviorSimpleCorpseSpawning", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleCorpseSpawning(); }},
        {"AIBehaviorSimpleInvestigate", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleInvestigate(); }},
        {"AIBehaviorSimpleMelee", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleMelee(); }},
        {"AIBehaviorSimpleRoaming", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleRoaming(); }},
        {"AIBehaviorSimpleShoot", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleShoot(true); }},
        {"AIBehaviorSimpleWait", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleWait(1.0f, 2.0f); }},
        {"AIBehaviorStomperCombat", [] { return UQKismetFunctionLibrary::AIBehaviorStomperCombat(); }},
        {"AIBehaviorSuiciderCombat", [] { return UQKismetFunctionLibrary::AIBehaviorSuiciderCombat(); }},
        {"AIBehaviorThugCombat", [] { return UQKismetFunctionLibrary::AIBehaviorThugCombat(); }},
        {"AIBehaviorZombieStuck", [] { return UQKismetFunctionLibrary::AIBehaviorZombieStuck(); }},
        {"AIHumanCover", [] { return UQKismetFunctionLibrary::AIHumanCover(); }},
        {"AIHumanInvestigate", [] { return UQKismetFunctionLibrary::AIHumanInvestigate(); }},
        {"AIInteractionMelee", [] { return UQKismetFunctionLibrary::AIInteractionMelee(nullptr); }},
        {"AIInteractionSpecialAction",
         [] { return UQKismetFunctionLibrary::AIInteractionSpecialAction(QAISA_Roar, 3.0f, FVector(1, 2, 3), FRotator(0, 90, 0)); }},
        {"AIInteractionTraverse", [] { return UQKismetFunctionLibrary::AIInteractionTraverse(FVector(4, 5, 6)); }},
        {"AISpecialActionIdleIntreaction",
         [] { return UQKismetFunctionLibrary::AISpecialActionIdleIntreaction(FVector(7, 8, 9), FRotator(0, 45, 0), QAISA_Feasting, nullptr); }},
    };
    return creators;
}

// The factory list lives as long as the process, so it is emptied before and after each test: a
// test then counts its indices from 0 whatever ran earlier, and leaves no entries to later ones.
// No world or controller is needed, as creators just fill a value.
class QAIBehaviorCreatorsTest : public ::testing::Test
{
protected:
    void SetUp() override { QAIBehaviorFactoryList::Reset(); }
    void TearDown() override { QAIBehaviorFactoryList::Reset(); }
};

TEST_F(QAIBehaviorCreatorsTest, EachCreatorKeepsItsIndexAndTheOrderOfFirstUseGivesTheIndices)
{
    const TArray<FNamedCreator>& creators = AllCreators();
    // Each creator is called twice in a row. The first call appends a factory and the second must
    // find it again, so the list has grown by exactly one after each round.
    for (int32 i = 0; i < creators.Num(); ++i)
    {
        SCOPED_TRACE(creators[i].name);
        const FQS_AIKismetBehavior first = creators[i].create();
        EXPECT_EQ(first.m_index, i) << "the next free place";
        EXPECT_FALSE(first.m_isNoBehavior);
        EXPECT_EQ(creators[i].create().m_index, i) << "called again: the same place";
        EXPECT_EQ(QAIBehaviorFactoryList::Num(), i + 1);
    }
    // each creator has a factory of its own, the floater's and the suicider's "SuiciderCombat" too
    for (int32 i = 0; i < creators.Num(); ++i) EXPECT_NE(QAIBehaviorFactoryList::Get(i), nullptr);
    // These two creators build trees with the same name, so the factories must be told apart by
    // something other than that name.
    EXPECT_NE(UQKismetFunctionLibrary::AIBehaviorFloaterCombat().m_index, UQKismetFunctionLibrary::AIBehaviorSuiciderCombat().m_index);

    // a fresh process calling them the other way round hands the places out the other way round
    QAIBehaviorFactoryList::Reset();
    // With 21 rows the last one (i = 20) now gets index 0 and the first gets 20. An index is
    // therefore valid only within the process, and the list, that produced it, and must not be
    // stored as a lasting identity.
    for (int32 i = creators.Num() - 1; i >= 0; --i)
    {
        SCOPED_TRACE(creators[i].name);
        EXPECT_EQ(creators[i].create().m_index, creators.Num() - 1 - i);
    }
}

TEST_F(QAIBehaviorCreatorsTest, TheCreatorsFillTheCreationDataFromTheirParameters)
{
    AActor* actor = NewObject<AActor>();
    // A freshly made value shows the defaults that mean not set: QAIMVM_NoneSet for the movement
    // mode and -1 for the reach radius.
    const FQS_AIBehaviorCreationData fresh;
    EXPECT_EQ(fresh.m_movementMode, QAIMVM_NoneSet);
    EXPECT_EQ(fresh.m_movementReachRadius, -1.0f);

    const FQS_AIKismetBehavior wait = UQKismetFunctionLibrary::AIBehaviorSimpleWait(1.5f, 4.0f);
    EXPECT_EQ(wait.m_creationData.m_timeMin, 1.5f);
    EXPECT_EQ(wait.m_creationData.m_timeMax, 4.0f);

    const FQS_AIKismetBehavior melee = UQKismetFunctionLibrary::AIInteractionMelee(actor);
    EXPECT_EQ(melee.m_creationData.m_actor.Get(), actor);

    const FQS_AIKismetBehavior action = UQKismetFunctionLibrary::AIInteractionSpecialAction(QAISA_Roar, 3.0f, FVector(1, 2, 3), FRotator(10, 20, 30));
    EXPECT_EQ(action.m_creationData.m_specialAction, QAISA_Roar);
    // The single duration travels in m_timeMax and m_timeMin stays 0, unlike the wait creator,
    // which fills both.
    EXPECT_EQ(action.m_creationData.m_timeMax, 3.0f);
    EXPECT_EQ(action.m_creationData.m_timeMin, 0.0f);
    EXPECT_EQ(action.m_creationData.m_position, FVector(1, 2, 3));
    EXPECT_EQ(action.m_creationData.m_rotation, FRotator(10, 20, 30));

    const FQS_AIKismetBehavior traverse = UQKismetFunctionLibrary::AIInteractionTraverse(FVector(4, 5, 6));
    EXPECT_EQ(traverse.m_creationData.m_position, FVector(4, 5, 6));

    const FQS_AIKismetBehavior idle = UQKismetFunctionLibrary::AISpecialActionIdleIntreaction(FVector(7, 8, 9), FRotator(0, 45, 0), QAISA_Feasting, actor);
    EXPECT_EQ(idle.m_creationData.m_position, FVector(7, 8, 9));
    EXPECT_EQ(idle.m_creationData.m_rotation, FRotator(0, 45, 0));
    EXPECT_EQ(idle.m_creationData.m_specialAction, QAISA_Feasting);
    // The idle interaction's actor goes into m_interactionActor and leaves m_actor empty, while
    // the melee interaction uses m_actor. A factory has to read the field its own creator fills.
    EXPECT_EQ(idle.m_creationData.m_interactionActor.Get(), actor);
    EXPECT_FALSE(idle.m_creationData.m_actor.IsValid());

    EXPECT_TRUE(UQKismetFunctionLibrary::AIBehaviorSimpleShoot(true).m_creationData.m_ignoreVisibility);
    const FQS_AIKismetBehavior shoot = UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false);
    EXPECT_FALSE(shoot.m_creationData.m_ignoreVisibility);
    // Both variants share one factory, so the index alone does not describe a behaviour: the
    // creation data has to be kept and passed along with it.
    EXPECT_EQ(shoot.m_index, UQKismetFunctionLibrary::AIBehaviorSimpleShoot(true).m_index) << "the flag travels in the data, not the factory";

    const FQS_AIKismetBehavior roaming = UQKismetFunctionLibrary::AIBehaviorSimpleRoaming();
    EXPECT_EQ(roaming.m_creationData.m_position, FVector::ZeroVector) << "a creator without parameters leaves the defaults";
    EXPECT_EQ(roaming.m_creationData.m_movementMode, QAIMVM_NoneSet);
}

TEST_F(QAIBehaviorCreatorsTest, NoBehaviourRegistersNothingAndNamesNoFactory)
{
    const FQS_AIKismetBehavior none = UQKismetFunctionLibrary::AIBehaviorNone();
    EXPECT_TRUE(none.m_isNoBehavior);
    // The index is -1 both for no behaviour and for a value that was never set. Code that has to
    // tell them apart must look at m_isNoBehavior, which is what the generic setup below depends
    // on.
    EXPECT_EQ(none.m_index, -1);
    EXPECT_EQ(QAIBehaviorFactoryList::Num(), 0);
    EXPECT_EQ(UQAIBehaviorComponent::GetBehaviorFactory(none), nullptr);
    const FQS_AIKismetBehavior unset;
    EXPECT_FALSE(unset.m_isNoBehavior) << "a default value is unset, not the no-behaviour value";
    EXPECT_EQ(unset.m_index, -1);
}

TEST_F(QAIBehaviorCreatorsTest, TheGenericSetupTakesTheDefaultsOnlyForUnsetSlots)
{
    const FQS_AIKismetBehavior unset;
    const FQS_AIKismetBehavior none = UQKismetFunctionLibrary::AIBehaviorNone();
    // The list is empty and AIBehaviorNone adds nothing to it, so melee, roam and wait get the
    // indices 0, 1 and 2. Being different, they show which source a slot was filled from.
    const FQS_AIKismetBehavior melee = UQKismetFunctionLibrary::AIBehaviorSimpleMelee();
    const FQS_AIKismetBehavior roam = UQKismetFunctionLibrary::AIBehaviorSimpleRoaming();
    const FQS_AIKismetBehavior wait = UQKismetFunctionLibrary::AIBehaviorSimpleWait(2.0f, 3.0f);

    UQAIGenericBehavior* defaults = NewObject<UQAIGenericBehavior>();
    // The object is referenced by nothing but a local pointer, which the garbage collector does
    // not see. Rooting it keeps it alive across the object creations below, and RemoveFromRoot at
    // the end gives it back.
    defaults->AddToRoot();
    defaults->m_idle = roam;
    defaults->m_inCombat = melee;
    // The same wait goes into two slots. Reset is passed as no behaviour in one row and as wait in
    // another, and stuck as roam and as no behaviour, so a default that wrongly won would show as
    // index 2 or as a missing mark.
    defaults->m_reset = wait;
    defaults->m_stuck = wait;

    struct FCase
    {
        const char* what;
        bool withDefaults;
        // idle, inCombat, reset, stuck as passed; the expected indices (-1: none) and no-behaviour marks
        FQS_AIKismetBehavior idle, inCombat, reset, stuck;
        int32 idleIndex, inCombatIndex, resetIndex, stuckIndex;
        // Needed beside the index, because -1 alone does not tell a slot set to no behaviour from
        // one left unset.
        bool resetIsNone;
    };
    // In the second row idle and inCombat are unset and take roam (1) and melee (0) from the
    // defaults. Reset is none and keeps -1 although the defaults hold wait, and stuck keeps the
    // passed roam (1) over the default wait (2). In the third, stuck is none and again beats the
    // default.
    const FCase cases[] = {
        {"no defaults: everything as passed", false, unset, melee, none, unset, -1, melee.m_index, -1, -1, true},
        {"defaults: unset slots take them, none stays none, a behaviour wins", true, unset, unset, none, roam, roam.m_index, melee.m_index, -1,
         roam.m_index, true},
        {"defaults: all passed", true, melee, roam, wait, none, melee.m_index, roam.m_index, wait.m_index, -1, false},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The twelve slots after the defaults share one type, so the compiler does not notice a
        // swapped pair. Idle is the second of them, inCombat the seventh, stuck the tenth and
        // reset the twelfth.
        UQAIGenericBehavior* generic = UQKismetFunctionLibrary::AIBehaviorBuildGeneric(test.withDefaults ? defaults : nullptr, unset, test.idle, unset,
                                                                                      unset, unset, unset, test.inCombat, unset, unset, test.stuck,
                                                                                      unset, test.reset);
        ASSERT_NE(generic, nullptr);
        // The result must be an object of its own: handing back the defaults themselves would let
        // later changes to one character's setup reach the others.
        EXPECT_NE(generic, defaults);
        EXPECT_EQ(generic->m_idle.m_index, test.idleIndex);
        EXPECT_EQ(generic->m_inCombat.m_index, test.inCombatIndex);
        EXPECT_EQ(generic->m_reset.m_index, test.resetIndex);
        EXPECT_EQ(generic->m_reset.m_isNoBehavior, test.resetIsNone);
        EXPECT_EQ(generic->m_stuck.m_index, test.stuckIndex);
        // This slot is unset in the arguments and in the defaults, so it stays unset in every row.
        EXPECT_EQ(generic->m_inactive.m_index, -1);
    }
    // the creation data travels with the slot
    UQAIGenericBehavior* copied =
        UQKismetFunctionLibrary::AIBehaviorBuildGeneric(defaults, unset, unset, unset, unset, unset, unset, unset, unset, unset, unset, unset, unset);
    // With all twelve slots unset, reset comes whole from the defaults. The times 2 and 3 prove
    // that the data was copied along with the index, without which the wait would run with default
    // times.
    EXPECT_EQ(copied->m_reset.m_creationData.m_timeMin, 2.0f);
    EXPECT_EQ(copied->m_reset.m_creationData.m_timeMax, 3.0f);
    defaults->RemoveFromRoot();
}

// ---- the trees ------------------------------------------------------------------------------------

// The nodes of class T at node and below it and its later siblings, depth first.
template <typename T>
void CollectNodes(QAINode* node, TArray<T*>& out)
{
    // Siblings are followed by the loop and children by recursion, so the depth of the calls grows
    // with the depth of the tree and not with its width. A null node ends the walk at once, which
    // also covers leaves.
    for (; node; node = node->m_sibling)
    {
        // A node is added before its children are visited, which puts parents ahead of their
        // descendants and earlier siblings ahead of later ones. The IsA check is what makes the
        // static_cast valid.
        if (node->IsA<T>()) out.Add(static_cast<T*>(node));
        CollectNodes<T>(node->GetFirstChild(), out);
    }
}
// The index-th of them (depth first); null when there are fewer.
template <typename T>
T* FindNode(QAINode* node, int32 index = 0)
{
    // The whole list is gathered first and then indexed, so index 0 is the first match in
    // depth-first order and index 1 the next, as the roaming case uses to reach its second wait.
    TArray<T*> found;
    CollectNodes<T>(node, found);
    return found.IsValidIndex(index) ? found[index] : nullptr;
}

// Every node of the tree under root (interactions built inside it are roots of their own) finds
// the top its parents lead to as its root behaviour, and that top is root.
void ExpectEveryNodeFindsItsRoot(const QAIActiveBehaviorNode* root)
{
    TArray<QAINode*> nodes;
    // CollectNodes takes a non-const node, hence the cast. Nothing in the tree is changed here.
    CollectNodes<QAINode>(const_cast<QAIActiveBehaviorNode*>(root), nodes);
    // A tree of a lone root would pass the loop without proving anything about parents. A failure
    // here leaves this helper but not the test that called it.
    ASSERT_GT(nodes.Num(), 1);
    for (const QAINode* node : nodes)
    {
        // The top is found by following m_parent by hand and then compared with what
        // GetRootBehavior answers, so a wrong link and a wrong lookup fail separately.
        const QAINode* top = node;
        while (top->m_parent) top = top->m_parent;
        EXPECT_EQ(top, root) << *node->GetDebugName();
        EXPECT_EQ(node->GetRootBehavior(), root) << *node->GetDebugName();
    }
}

// A row whose settings are all told apart.
FQS_CharacterDataTableRow FactoryRow()
{
    // The settings checked side by side hold different numbers, so a factory that read a
    // neighbouring field would be noticed. Some values are chosen for the conversion they go
    // through: 60 degrees becomes a cosine of 0.5, and distances are round so that their squares
    // are exact in a float.
    FQS_CharacterDataTableRow row;
    row.m_meleeAttackAngle = 60.0f;
    row.m_meleeAttackPursueTime = 7.0f;
    row.m_maxAttackRange = 321.0f;
    // Both counts lie above 255 on purpose. The thug takes their low bytes, so 0x105 becomes 5 and
    // 0x102 becomes 2.
    row.m_numMeleeAttacks = 0x105;
    row.m_minNumMeleeAttacks = 0x102;
    row.m_humanInvestigateRandomLocationsRange = 777.0f;
    row.m_radiusAberrationMin = 11.0f;
    row.m_radiusAberrationMax = 12.0f;
    row.m_distToTargetForAberrationMin = 13.0f;
    row.m_distToTargetForAberrationMax = 14.0f;
    row.m_alertedWaitDelayMin = 1.5f;
    row.m_alertedWaitDelayMax = 2.5f;
    row.m_roamingDelayPreMoveMin = 3.0f;
    row.m_roamingDelayPreMoveMax = 4.0f;
    row.m_roamingDelayPostMoveMin = 5.0f;
    row.m_roamingDelayPostMoveMax = 6.0f;
    row.m_animReachHighZDistance = 21.0f;
    row.m_animDistanceToCombatPose = 22.0f;
    row.m_checkIfStillStuckFrequency = 23.0f;
    row.m_minRangeNeedToSeeTarget = 24.0f;
    row.m_moveNewShorterLocRange = 25.0f;
    row.m_deadZoneMoveToTargetEvalRange = 26.0f;
    row.m_maxTimeTryToSeeTargetAgainUntilAbort = 27.0f;
    row.m_notVisTargetCombatTime = 8.0f;
    // shooting
    row.m_numShotsPerReload = 6.9f;
    // The shooting node keeps squared distances: 300 becomes 90000, and the fallback and strafe
    // limits 400 and 1200 below become 160000 and 1440000.
    row.m_reloadDistanceMin = 300.0f;
    row.m_humanCoverStayInDuckingThreshold = 3.25f;
    row.m_humanCoverStayInOpenThreshold = 4.75f;
    row.m_combatDistanceFallback = 400.0f;
    row.m_combatDistanceStrafeMax = 1200.0f;
    row.m_minStrafeDistance = 31.0f;
    row.m_maxStrafeDistance = 32.0f;
    row.m_minStrafeTime = 33.0f;
    row.m_maxStrafeTime = 34.0f;
    row.m_shooterMeleeAttackTime = 35.0f;
    row.m_minCombatStrafeDistance = 36.0f;
    row.m_maxCombatStrafeDistance = 37.0f;
    row.m_angleCombatStrafe = 38.0f;
    // charges
    row.m_stompChargeMeleeDistance = 450.0f;
    row.m_stompChargeMeleeMaxAngle = 60.0f;
    row.m_pathChargeCorrectionRadius = 750.0f;
    row.m_correctionRotationSpeedAngle = 90.0f;
    row.m_suicTimeChargingForwardAmount = 9.0f;
    // Feeds three settings of the suicider's node: the suicide range, the charge distance and the
    // acceptance radius of its movement.
    row.m_rangeToTargetToInitilizeSuicide = 140.0f;
    row.m_suicCheckForwardObstacleChargeRange = 260.0f;
    row.m_suicMaxSightChargeDotValue = 0.8f;
    return row;
}

// Takes the way a behaviour chosen in a script takes: a creator gives an index with creation data,
// GetBehaviorFactory turns the index into a function, and RunBehavior calls it to build the main
// tree that Root then returns.
class QAIBehaviorFactoryTreesTest : public FQAIBehaviorTest
{
protected:
    // Builds the behaviour as the main tree; its root.
    QAIActiveBehaviorNode* Build(const FQS_AIKismetBehavior& behavior)
    {
        const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(behavior);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and null is returned. The callers assert on the root before they look into it.
        EXPECT_NE(factory, nullptr);
        if (!factory) return nullptr;
        m_component->RunBehavior(factory, behavior.m_creationData);
        return Root();
    }
};

TEST_F(QAIBehaviorFactoryTreesTest, EachFactoryBuildsItsTreeWithTheSettingsOfTheRowAndTheCreationData)
{
    // The row has to be in place before the first Build, since a factory reads its settings from
    // the row while it builds and finished nodes are not updated later.
    m_controller->SetCharacterData(FactoryRow());
    AQAIIdleInteractionActor* spot = m_world.m_world->SpawnActor<AQAIIdleInteractionActor>(AQAIIdleInteractionActor::StaticClass(), FVector::ZeroVector,
                                                                                           FRotator::ZeroRotator, FActorSpawnParameters());
    ASSERT_NE(spot, nullptr);
    // The creators take a plain AActor. The idle interaction case compares its nodes with spot,
    // the same object seen through its own class.
    AActor* interactable = spot;
    const float cos60 = 0.5f;
    // both simple shoot variants: the row's values, the creator's visibility choice
    const auto expectSimpleShoot = [cos60](QAINode* root, bool ignoreVisibility) {
        const QAIShootAndStrafeNode* node = FindNode<QAIShootAndStrafeNode>(root);
        EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
        EXPECT_EQ(node->m_reloadProcedure.m_shotsPerReload, 6) << "truncated";
        EXPECT_EQ(node->m_reloadProcedure.m_minReloadDistanceSquared, 90000.0f);
        EXPECT_EQ(node->m_shootProcedure.m_ignoreVisibility, ignoreVisibility);
        EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 50.0f);
        EXPECT_EQ(node->m_tooCloseDistanceSquared, 160000.0f);
        EXPECT_EQ(node->m_farDistanceSquared, 1440000.0f);
        EXPECT_EQ(node->m_minStrafeDistance, 31.0f);
        EXPECT_EQ(node->m_maxStrafeDistance, 32.0f);
        EXPECT_EQ(node->m_minStrafeTime, 33.0f);
        EXPECT_EQ(node->m_maxStrafeTime, 34.0f);
        EXPECT_EQ(node->m_notVisTargetCombatTime, 8.0f);
        EXPECT_NEAR(node->m_minFacingCos, cos60, 1e-6f);
        EXPECT_EQ(node->m_meleeInterval, 35.0f);
        EXPECT_EQ(node->m_minCombatStrafeDistance, 36.0f);
        EXPECT_EQ(node->m_maxCombatStrafeDistance, 37.0f);
        EXPECT_EQ(node->m_combatStrafeAngle, 38.0f);
    };

    // A row is one behaviour: how to create it, the text its whole tree must print, and a function
    // that checks the settings inside its nodes. The text fixes the shape and the order of the
    // nodes, so the inspect functions can concentrate on values.
    struct FCase
    {
        const char* name;
        std::function<FQS_AIKismetBehavior()> create;
        const char* tree;
        std::function<void(QAINode*)> inspect;
    };
    // In the tree text seq and sel name the kind of composite, the quoted part is the behaviour's
    // name, brackets hold the children in order, and numbers in square brackets are event values.
    // ReactToEvent[4,8,1] therefore also fixes the order in which the events were added.
    const FCase cases[] = {
        {"avoid threat", [] { return UQKismetFunctionLibrary::AIAvoidThreat(); }, "seq\"MoveAwayFromThreat\"(MoveAwayFromThreat)",
         [](QAINode* root) {
             // A node made on the spot supplies the expected value where a factory leaves a
             // setting alone. The test then keeps working when the node's default changes and
             // still fails when the factory starts to overwrite it.
             const QAIMoveAwayFromThreatNode defaults;
             EXPECT_EQ(FindNode<QAIMoveAwayFromThreatNode>(root)->m_movementMode, defaults.m_movementMode);
         }},
        {"circle combat", [] { return UQKismetFunctionLibrary::AIBehaviorCircleCombat(); }, "seq\"Circle Combat\"(CircleAround)",
         [](QAINode* root) {
             const QAICircleAroundNode* node = FindNode<QAICircleAroundNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 100.0f);
             EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
             EXPECT_EQ(node->m_minAngle, 20.0f);
             EXPECT_EQ(node->m_maxAngle, 35.0f);
             EXPECT_EQ(node->m_minDistance, 1000.0f);
             EXPECT_EQ(node->m_maxDistance, 1500.0f);
             EXPECT_EQ(node->m_pauseDuration, 3.0f);
         }},
        {"floater combat", [] { return UQKismetFunctionLibrary::AIBehaviorFloaterCombat(); }, "seq\"SuiciderCombat\"(Throw)",
         [](QAINode* root) {
             // The tree has the suicider's name but holds a Throw node, so the printed name is no
             // proof of which factory ran. The node's class decides.
             const QAIThrowNode* node = FindNode<QAIThrowNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 50.0f);
             EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
         }},
        {"human cover", [] { return UQKismetFunctionLibrary::AIHumanCover(); }, "seq\"Human Cover\"(ShootFromCover)",
         [](QAINode* root) {
             const QAIShootFromCoverNode* node = FindNode<QAIShootFromCoverNode>(root);
             const QAIShootFromCoverNode defaults;
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_reloadProcedure.m_shotsPerReload, 6) << "truncated";
             EXPECT_EQ(node->m_reloadProcedure.m_minReloadDistanceSquared, defaults.m_reloadProcedure.m_minReloadDistanceSquared)
                 << "reloads at any distance: not set";
             EXPECT_EQ(node->m_notVisTargetCombatTime, 8.0f);
             // The row's threshold for ducking goes to the ducked time and the one for the open to
             // the open time. The values 3.25 and 4.75 differ so that an exchange of the two would
             // be noticed.
             EXPECT_EQ(node->m_stayDuckedTime, 3.25f);
             EXPECT_EQ(node->m_stayInOpenTime, 4.75f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 30.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceHeight, 0.0f);
             EXPECT_EQ(node->m_shootProcedure.m_ignoreVisibility, defaults.m_shootProcedure.m_ignoreVisibility);
         }},
        {"human investigate", [] { return UQKismetFunctionLibrary::AIHumanInvestigate(); }, "seq\"Human Investigate\"(HumanInvestigateTarget)",
         [](QAINode* root) {
             const QAIHumanInvestigateTargetNode* node = FindNode<QAIHumanInvestigateTargetNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_randomLocationsRange, 777.0f);
             EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
         }},
        {"human melee", [] { return UQKismetFunctionLibrary::AIBehaviorHumanMelee(); }, "sel\"Human Melee\"(MeleeTarget)",
         [cos60](QAINode* root) {
             const QAIMeleeTargetNode* node = FindNode<QAIMeleeTargetNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_pursueTime, 7.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 100.0f);
             EXPECT_FALSE(node->m_gotoProcedure.m_allowPartialPath);
             EXPECT_FALSE(node->m_moveWhileAttacking);
             EXPECT_TRUE(node->m_startWithoutPath);
             EXPECT_NEAR(node->m_minFacingCos, cos60, 1e-6f);
             // The row has 321 as its attack range and 0x105 as its attack count, and neither
             // arrives here: the human's range is 1500 and its count 0. Simple melee, in contrast,
             // takes the 321.
             EXPECT_EQ(node->m_maxAttackRange, 1500.0f);
             EXPECT_EQ(node->m_maxAttackCount, 0);
         }},
        {"interaction melee", [interactable] { return UQKismetFunctionLibrary::AIInteractionMelee(interactable); }, "seq\"Interaction Melee\"(Interaction)",
         [interactable](QAINode* root) {
             const QAIInteractionNode* node = FindNode<QAIInteractionNode>(root);
             EXPECT_EQ(node->m_interactionType, 11);
             EXPECT_EQ(node->m_interactionActor.Get(), interactable);
             EXPECT_EQ(node->m_maxWaitTime, 2.0f);
         }},
        {"interaction special action",
         [] { return UQKismetFunctionLibrary::AIInteractionSpecialAction(QAISA_Roar, 3.5f, FVector(1, 2, 3), FRotator(0, 90, 0)); },
         "seq\"Interaction Special Action\"(SpecialAction)",
         [](QAINode* root) {
             const QAISpecialActionNode* node = FindNode<QAISpecialActionNode>(root);
             EXPECT_EQ(node->m_specialAction, QAISA_Roar);
             EXPECT_EQ(node->m_position, FVector(1, 2, 3));
             EXPECT_EQ(node->m_rotation, FRotator(0, 90, 0));
             // The duration comes from m_timeMax, where the creator has put its single time.
             EXPECT_EQ(node->m_duration, 3.5f);
             EXPECT_EQ(node->m_collisionFlags, 0) << "both collision flags cleared";
         }},
        {"interaction traverse", [] { return UQKismetFunctionLibrary::AIInteractionTraverse(FVector(4, 5, 6)); }, "seq\"Interaction Traverse\"(Interaction)",
         [](QAINode* root) {
             const QAIInteractionNode* node = FindNode<QAIInteractionNode>(root);
             EXPECT_EQ(node->m_interactionType, 12);
             EXPECT_EQ(node->m_goalLocation, FVector(4, 5, 6));
         }},
        {"reset", [] { return UQKismetFunctionLibrary::AIBehaviorReset(); }, "seq\"Reset\"(EventGate[7] Reset)", [](QAINode*) {}},
        {"simple corpse spawning", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleCorpseSpawning(); },
         "seq\"Simple Situational Spawning\"(ReactToEvent[4,8,1](seq(SpecialActionIdleInteraction)))",
         [](QAINode* root) {
             const QAISpecialActionIdleInteractionNode* node = FindNode<QAISpecialActionIdleInteractionNode>(root);
             EXPECT_EQ(node->m_specialAction, QAISA_Corpse);
             EXPECT_FALSE(node->m_idleInteractionActor.IsValid());
             EXPECT_EQ(node->m_collisionFlags, 0);
             // The search starts below the root, so the root itself cannot be what it finds. Once
             // the inner sequence is closed, a node built after it would go to a level further up.
             EXPECT_TRUE(FindNode<QAICompositeNode>(root->GetFirstChild())->m_isClosed) << "the sequence is closed";
         }},
        {"simple idle interaction",
         [interactable] {
             // The creator has no parameters for the reach radius, the movement mode or the vision
             // range, so they are written into the returned value by hand before the factory sees
             // it.
             FQS_AIKismetBehavior b = UQKismetFunctionLibrary::AISpecialActionIdleIntreaction(FVector(7, 8, 9), FRotator(0, 45, 0), QAISA_Feasting,
                                                                                             interactable);
             b.m_creationData.m_movementReachRadius = 33.0f;
             b.m_creationData.m_movementMode = QAIMVM_Roaming;
             b.m_creationData.m_visionRange = 900.0f;  // the angle and hearing stay 0: the node's own stay
             return b;
         },
         "seq\"Simple Idle Interaction\"(ReactToEvent[4,8,1](seq(GotoIdleInteractionActor SpecialActionIdleInteraction)))",
         [spot](QAINode* root) {
             const QAIGotoIdleInteractionActorNode* walk = FindNode<QAIGotoIdleInteractionActorNode>(root);
             EXPECT_EQ(walk->m_idleInteractionActor.Get(), spot);
             EXPECT_EQ(walk->m_goalLocation, FVector(7, 8, 9));
             // The factory passes the radius from the creation data on to the movement. The height
             // is 0 here, as it is for the cover and the suicider.
             EXPECT_EQ(walk->m_gotoProcedure.m_acceptanceRadius, 33.0f);
             EXPECT_EQ(walk->m_gotoProcedure.m_acceptanceHeight, 0.0f);
             EXPECT_EQ(walk->m_movementMode, QAIMVM_Roaming);
             const QAISpecialActionIdleInteractionNode* idle = FindNode<QAISpecialActionIdleInteractionNode>(root);
             EXPECT_EQ(idle->m_idleInteractionActor.Get(), spot);
             EXPECT_EQ(idle->m_specialAction, QAISA_Feasting);
             // The range was set to 900 and is taken over. The vision angle and the hearing
             // multiplier were left at 0 in the creation data, which counts as not given, so the
             // node keeps its -1 for both.
             EXPECT_EQ(idle->m_visionRange, 900.0f);
             EXPECT_EQ(idle->m_visionAngle, -1.0f);
             EXPECT_EQ(idle->m_hearingMultiplier, -1.0f);
             EXPECT_EQ(idle->m_position, FVector(7, 8, 9));
             EXPECT_EQ(idle->m_rotation, FRotator(0, 45, 0));
             EXPECT_EQ(idle->m_collisionFlags, QAISpecialActionNode::CollideWithPlayers) << "first flag cleared, second set";
         }},
        {"simple investigate", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleInvestigate(); },
         "seq\"Simple Investigate\"(GotoTargetsLastKnownPosition Wait)",
         [](QAINode* root) {
             const QAIGotoTargetsLastKnownPositionNode* walk = FindNode<QAIGotoTargetsLastKnownPositionNode>(root);
             EXPECT_EQ(walk->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(walk->m_radiusAberrationMin, 11.0f);
             EXPECT_EQ(walk->m_radiusAberrationMax, 12.0f);
             EXPECT_EQ(walk->m_distToTargetForAberrationMin, 13.0f);
             EXPECT_EQ(walk->m_distToTargetForAberrationMax, 14.0f);
             EXPECT_TRUE(walk->m_gotoProcedure.m_allowPartialPath);
             const QAIWaitNode* wait = FindNode<QAIWaitNode>(root);
             // The wait after the walk uses the row's alerted delays, while the roaming waits use
             // the roaming delays.
             EXPECT_EQ(wait->m_minDuration, 1.5f);
             EXPECT_EQ(wait->m_maxDuration, 2.5f);
         }},
        {"simple melee", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleMelee(); }, "seq\"Simple Melee\"(MeleeTarget)",
         [cos60](QAINode* root) {
             const QAIMeleeTargetNode* node = FindNode<QAIMeleeTargetNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_pursueTime, 7.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 50.0f);
             EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
             EXPECT_TRUE(node->m_startWithoutPath);
             EXPECT_NEAR(node->m_minFacingCos, cos60, 1e-6f);
             EXPECT_EQ(node->m_maxAttackRange, 321.0f);
         }},
        {"simple roaming", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleRoaming(); }, "seq\"Simple Roaming\"(Wait GotoRandomPosition Wait)",
         [](QAINode* root) {
             const QAIWaitNode* before = FindNode<QAIWaitNode>(root);
             // The two waits have the same class, so their place in the tree is what tells them
             // apart: index 0 is the wait before the move and index 1 the one after it. The
             // pre-move delays 3 and 4 and the post-move delays 5 and 6 must not be exchanged.
             const QAIWaitNode* after = FindNode<QAIWaitNode>(root, 1);
             ASSERT_NE(after, nullptr);
             EXPECT_EQ(before->m_minDuration, 3.0f);
             EXPECT_EQ(before->m_maxDuration, 4.0f);
             EXPECT_EQ(after->m_minDuration, 5.0f);
             EXPECT_EQ(after->m_maxDuration, 6.0f);
         }},
        {"simple shoot, blind", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleShoot(true); }, "sel\"Simple Shoot\"(ShootAndStrafe)",
         [expectSimpleShoot](QAINode* root) { expectSimpleShoot(root, true); }},
        {"simple shoot, seeing", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false); }, "sel\"Simple Shoot\"(ShootAndStrafe)",
         [expectSimpleShoot](QAINode* root) { expectSimpleShoot(root, false); }},
        {"simple wait", [] { return UQKismetFunctionLibrary::AIBehaviorSimpleWait(0.5f, 9.0f); }, "seq\"Simple Wait\"(Wait)",
         [](QAINode* root) {
             const QAIWaitNode* wait = FindNode<QAIWaitNode>(root);
             EXPECT_EQ(wait->m_minDuration, 0.5f);
             EXPECT_EQ(wait->m_maxDuration, 9.0f);
         }},
        {"stomper combat", [] { return UQKismetFunctionLibrary::AIBehaviorStomperCombat(); }, "seq\"StomperCombat\"(StomperCharge)",
         [cos60](QAINode* root) {
             const QAIStomperChargeNode* node = FindNode<QAIStomperChargeNode>(root);
             const QAIStomperChargeNode defaults;
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_meleeDistanceSq, 202500.0f);
             EXPECT_NEAR(node->m_meleeFacingCos, cos60, 1e-6f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 50.0f);
             EXPECT_FALSE(node->m_gotoProcedure.m_allowPartialPath);
             // The same 50 as the acceptance radius above, not the 450 of the melee distance,
             // which is kept apart in squared form.
             EXPECT_EQ(node->m_chargeDistance, 50.0f);
             EXPECT_EQ(node->m_pathCorrectionRadius, 750.0f);
             EXPECT_EQ(node->m_correctionRotationSpeed, 90.0f);
             // The row does hold a sight limit, 0.8, but it belongs to the suicider. The stomper
             // must keep its node's own.
             EXPECT_EQ(node->m_sightDotLimit, defaults.m_sightDotLimit);
         }},
        {"suicider combat", [] { return UQKismetFunctionLibrary::AIBehaviorSuiciderCombat(); }, "seq\"SuiciderCombat\"(SuiciderCharge)",
         [](QAINode* root) {
             const QAISuiciderChargeNode* node = FindNode<QAISuiciderChargeNode>(root);
             const QAISuiciderChargeNode defaults;
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_maxForwardChargeTime, 9.0f);
             // One row value, 140, arrives in three places. They have to agree, because the
             // movement's acceptance radius decides how near the walk ends, and the other two work
             // with the same distance.
             EXPECT_EQ(node->m_suicideRange, 140.0f);
             EXPECT_EQ(node->m_chargeDistance, 140.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 140.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceHeight, 0.0f);
             EXPECT_TRUE(node->m_gotoProcedure.m_allowPartialPath);
             EXPECT_EQ(node->m_forwardObstacleRange, 260.0f);
             EXPECT_EQ(node->m_pathCorrectionRadius, 750.0f);
             EXPECT_EQ(node->m_correctionRotationSpeed, 90.0f);
             EXPECT_EQ(node->m_sightDotLimit, 0.8f);
             // The probe distance and the two check intervals are not taken from the row, so they
             // must equal those of an untouched node.
             EXPECT_EQ(node->m_forwardProbeDistance, defaults.m_forwardProbeDistance);
             EXPECT_EQ(node->m_obstacleCheckInterval, defaults.m_obstacleCheckInterval);
             EXPECT_EQ(node->m_forwardCheckInterval, defaults.m_forwardCheckInterval);
         }},
        {"thug combat", [] { return UQKismetFunctionLibrary::AIBehaviorThugCombat(); }, "seq\"Thug Combat\"(MeleeTarget)",
         [](QAINode* root) {
             const QAIMeleeTargetNode* node = FindNode<QAIMeleeTargetNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_pursueTime, 7.0f);
             EXPECT_EQ(node->m_gotoProcedure.m_acceptanceRadius, 50.0f);
             EXPECT_FALSE(node->m_gotoProcedure.m_allowPartialPath);
             EXPECT_FALSE(node->m_moveWhileAttacking);
             EXPECT_TRUE(node->m_startWithoutPath);
             EXPECT_EQ(node->m_maxAttackCount, 5) << "the low byte";
             EXPECT_EQ(node->m_minAttackCount, 2);
             // The row's 60 degrees would give 0.5. The value 0.95 shows that the thug does not
             // take the melee angle, unlike the simple and the human melee.
             EXPECT_EQ(node->m_minFacingCos, 0.95f) << "the node's own";
             EXPECT_EQ(node->m_maxAttackRange, 1500.0f);
         }},
        {"zombie stuck", [] { return UQKismetFunctionLibrary::AIBehaviorZombieStuck(); }, "seq\"ZombieStuck\"(EventGate[2] Stuck)",
         [cos60](QAINode* root) {
             const QAIStuckNode* node = FindNode<QAIStuckNode>(root);
             EXPECT_EQ(node->m_targetEntry, QAIBBE_Target);
             EXPECT_EQ(node->m_animReachHighZDistance, 21.0f);
             EXPECT_EQ(node->m_animDistanceToCombatPose, 22.0f);
             EXPECT_EQ(node->m_checkIfStillStuckFrequency, 23.0f);
             EXPECT_EQ(node->m_minRangeNeedToSeeTarget, 24.0f);
             EXPECT_EQ(node->m_moveNewShorterLocRange, 25.0f);
             EXPECT_EQ(node->m_deadZoneMoveToTargetEvalRange, 26.0f);
             EXPECT_EQ(node->m_maxTimeTryToSeeTargetAgainUntilAbort, 27.0f);
             // The time left starts out full, equal to the maximum of 27, so the factory has to
             // set both members from the one row value. Setting just the maximum would leave the
             // countdown at the node's default.
             EXPECT_EQ(node->m_timeLeftToSeeTarget, 27.0f);
             EXPECT_NEAR(node->m_meleeFacingCos, cos60, 1e-6f);
         }},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each row replaces the main tree of the row before it, so node pointers are fetched anew
        // within a row and must not be carried over to the next.
        QAIActiveBehaviorNode* root = Build(test.create());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(QAITreeText(root), FString(test.tree));
        EXPECT_FALSE(root->m_isIncomplete);
        // The text shows the order of the nodes but not their upward links, so those are checked
        // separately for every tree.
        ExpectEveryNodeFindsItsRoot(root);
        test.inspect(root);
    }
}

TEST_F(QAIBehaviorFactoryTreesTest, UnderAParentAFactoryBuildsABehaviourThereButAnInteractionAlwaysARootOfItsOwn)
{
    m_controller->SetCharacterData(FactoryRow());
    // The outer behaviour is built without a parent and so becomes a root. It stands in for a tree
    // that is still under construction when a factory is called to add a part to it.
    QAIBehaviorNode* parent = QAIBuildBehavior(m_component, nullptr, QAICT_Selector, "Outer", "");
    ASSERT_NE(parent, nullptr);

    QAIBehaviorNode* melee = QAIBuildSubBehavior(parent, &QAIBHV_SimpleMelee, FQS_AIBehaviorCreationData());
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->m_parent, parent);
    // Built under a parent, a behaviour is an ordinary node that shares the outer root. It must
    // not be a root too, as GetRootBehavior would then stop at it and events and debug entries
    // would go to the wrong place.
    EXPECT_FALSE(melee->IsA<QAIActiveBehaviorNode>());

    QAIBehaviorNode* traverse = QAIBuildSubBehavior(parent, &QAIBHV_InteractionTraverse, FQS_AIBehaviorCreationData());
    ASSERT_NE(traverse, nullptr);
    EXPECT_TRUE(traverse->IsA<QAIActiveBehaviorNode>());
    // The parent was passed in but is not linked: an interaction has to run on its own next to the
    // main tree, so its factory starts a new root even here. The outer tree's text below proves
    // that nothing was added.
    EXPECT_EQ(traverse->m_parent, nullptr);
    EXPECT_EQ(QAITreeText(parent), FString("sel\"Outer\"(seq\"Simple Melee\"(MeleeTarget))")) << "the outer tree did not get it";
    // Checked before the downcast in the next line, since QAIBuildBehavior returns the more
    // general QAIBehaviorNode.
    ASSERT_TRUE(parent->IsA<QAIActiveBehaviorNode>());
    ExpectEveryNodeFindsItsRoot(static_cast<QAIActiveBehaviorNode*>(parent));
    // the interaction's nodes lie in the outer tree's memory but lead to their own root
    ASSERT_NE(traverse->GetFirstChild(), nullptr);
    // Looking up the root must follow the parents and not the memory the nodes lie in, otherwise
    // these nodes would answer with the outer tree.
    ExpectEveryNodeFindsItsRoot(static_cast<QAIActiveBehaviorNode*>(traverse));

    // the corpse behaviour answers with the tree it was built into
    QAIBehaviorNode* corpse = QAIBuildSubBehavior(parent, &QAIBHV_SimpleCorpseSpawning, FQS_AIBehaviorCreationData());
    // Unlike the melee factory, this one returns the parent it was given and not the node it
    // added. A caller that wants the new part has to look for it among the children, where it is
    // the sibling right after Simple Melee.
    EXPECT_EQ(corpse, parent);
    EXPECT_EQ(QAITreeText(parent->GetFirstChild()->m_sibling),
              FString("seq\"Simple Situational Spawning\"(ReactToEvent[4,8,1](seq(SpecialActionIdleInteraction)))"));
}

TEST_F(QAIBehaviorFactoryTreesTest, WithoutACharacterRowAFactoryWarnsAndBuildsWithDefaultSettings)
{
    // The fixture sets no row by itself. Were one set here, the factory would not warn and the
    // defaults below would not be what is tested.
    ASSERT_EQ(m_controller->GetCharacterData(), nullptr);
    // Must exist before the tree is built, as the warning is written during the build.
    FLogCapture logs;
    QAIActiveBehaviorNode* root = Build(UQKismetFunctionLibrary::AIBehaviorThugCombat());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logs.Contains("Thug Combat: no character data on", "LogQAI", ELogVerbosity::Warning));
    const QAIMeleeTargetNode* node = FindNode<QAIMeleeTargetNode>(root);
    ASSERT_NE(node, nullptr);
    // A default row supplies the expected pursue time, which shows that a missing row is treated
    // like one with default settings instead of stopping the build.
    const FQS_CharacterDataTableRow defaults;
    EXPECT_EQ(node->m_pursueTime, defaults.m_meleeAttackPursueTime);
    EXPECT_EQ(node->m_maxAttackCount, 0);
}

TEST_F(QAIBehaviorFactoryTreesTest, WithoutACharacterRowTheCoverAndChargeBehavioursKeepTheirNodesOwnTimingsAndRanges)
{
    ASSERT_EQ(m_controller->GetCharacterData(), nullptr);
    FLogCapture logs;

    const QAIActiveBehaviorNode* cover = Build(UQKismetFunctionLibrary::AIHumanCover());
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(logs.Contains("Human Cover: no character data on", "LogQAI", ELogVerbosity::Warning));
    // The search begins at the first child because the root is held through a const pointer, while
    // FindNode takes a non-const node.
    const QAIShootFromCoverNode* shooter = FindNode<QAIShootFromCoverNode>(cover->GetFirstChild());
    ASSERT_NE(shooter, nullptr);
    const QAIShootFromCoverNode coverDefaults;
    // With a row these two times come from the thresholds, 3.25 and 4.75 in the test above.
    // Without one they must stay as the node has them and not fall to whatever an empty row holds.
    EXPECT_EQ(shooter->m_stayDuckedTime, coverDefaults.m_stayDuckedTime);
    EXPECT_EQ(shooter->m_stayInOpenTime, coverDefaults.m_stayInOpenTime);

    const QAIActiveBehaviorNode* stomp = Build(UQKismetFunctionLibrary::AIBehaviorStomperCombat());
    ASSERT_NE(stomp, nullptr);
    const QAIStomperChargeNode* stomper = FindNode<QAIStomperChargeNode>(stomp->GetFirstChild());
    ASSERT_NE(stomper, nullptr);
    const QAIStomperChargeNode stomperDefaults;
    // The two converted settings are compared with a tolerance, because a value that went through
    // squaring or a cosine may differ by rounding. The bound is wider for the squared distance,
    // whose numbers are much larger. The settings below are stored as they are and compared
    // exactly.
    EXPECT_NEAR(stomper->m_meleeDistanceSq, stomperDefaults.m_meleeDistanceSq, 0.5f);
    EXPECT_NEAR(stomper->m_meleeFacingCos, stomperDefaults.m_meleeFacingCos, 1e-6f);
    EXPECT_EQ(stomper->m_pathCorrectionRadius, stomperDefaults.m_pathCorrectionRadius);
    EXPECT_EQ(stomper->m_correctionRotationSpeed, stomperDefaults.m_correctionRotationSpeed);

    const QAIActiveBehaviorNode* burst = Build(UQKismetFunctionLibrary::AIBehaviorSuiciderCombat());
    ASSERT_NE(burst, nullptr);
    const QAISuiciderChargeNode* suicider = FindNode<QAISuiciderChargeNode>(burst->GetFirstChild());
    ASSERT_NE(suicider, nullptr);
    const QAISuiciderChargeNode suiciderDefaults;
    // These five are the settings that the suicider takes from the row when there is one. Each
    // must equal that of an untouched node here, so a range or time of zero cannot slip in with a
    // missing row.
    EXPECT_EQ(suicider->m_suicideRange, suiciderDefaults.m_suicideRange);
    EXPECT_EQ(suicider->m_maxForwardChargeTime, suiciderDefaults.m_maxForwardChargeTime);
    EXPECT_EQ(suicider->m_forwardObstacleRange, suiciderDefaults.m_forwardObstacleRange);
    EXPECT_EQ(suicider->m_sightDotLimit, suiciderDefaults.m_sightDotLimit);
    EXPECT_EQ(suicider->m_pathCorrectionRadius, suiciderDefaults.m_pathCorrectionRadius);
}
}  // namespace
