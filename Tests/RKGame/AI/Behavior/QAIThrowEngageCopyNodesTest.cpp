// The floater's throw node on an agent with blob weapons in its inventory and a throw trait, facing a
// player: the short throw close by (line or not), the long throw with its lobbed launch velocity
// handed to the weapon's throwing component, the approach when the line is blocked or the target
// unseen, and the wait while it does not face the target; the engage decorator's gate and combat
// entry; the copy of the target of highest aggro into the blackboard.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RKGame/AI/Behavior/QAITestBlobWeapon.h"

#include "AI/Behavior/Nodes/QAICopyTargetWithHighestAggroNode.h"
#include "AI/Behavior/Nodes/QAIEngageTargetNode.h"
#include "AI/Behavior/Nodes/QAIThrowNode.h"
#include "Core/Logging/LogCapture.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "QAkAudioEngineModule.h"
#include "TestUtilities/NetTestFixture.h"
#include "Trait/QTrait_AIThrow.h"
#include "Weapons/Components/QWeaponComponentThrowingAI.h"
#include "Weapons/QProjectile_MeleeWeapon.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// The AI throw trait as the script plays it: every start is written down and taken.
class UQTestBlobThrowTrait : public UQTrait_AIThrow
{
    DECLARE_CLASS(UQTestBlobThrowTrait, UQTrait_AIThrow)
public:
    using Super::Super;
    // Takes the place of the real throw: the node passes the kind of throw in the byte parameter
    // and the weapon in the object parameter, and both are written down as one text, such as
    // "short" followed by the weapon's name.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        // A kind that is neither short nor long is recorded as "invalid" rather than dropped, so a
        // wrong parameter shows up in the comparison. GetNameSafe copes with a missing weapon.
        m_starts.Add(FString::Printf("%s %s", data.m_byteParam1 == QEAITT_Short ? "short" : data.m_byteParam1 == QEAITT_Long ? "long" : "invalid",
                                     *GetNameSafe(data.m_objectParam1)));
        // Reports the trait as started; without it the start would be written down but not taken.
        ActivatedTrait();
    }
    TArray<FString> m_starts;
};
}  // namespace

// The two blob classes are declared in a header that several tests can include, so their
// definitions belong in exactly one source file of the program.
IMPLEMENT_CLASS(AQTestBlobProjectile, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBlobWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestBlobThrowTrait, "/Script/RKGameTests", CLASS_None)

namespace
{
// A floater: an armed agent with both blobs in its inventory (by their item names) and the throw trait.
struct FQFloaterSetup
{
    // The world is built first, because everything in the body hangs on its pawn. The agent stands
    // at the origin and the player at the given feet position.
    explicit FQFloaterSetup(const FVector& playerFeet, const TArray<FBox>& walls = {}) : m_world(FVector::ZeroVector, playerFeet, walls)
    {
        AQPawnAI* pawn = m_world.m_pawn;
        FQS_CharacterDataTableRow row;
        // Both speeds are the same, so an approach does not depend on the stance the agent is in.
        row.m_combatMovementSpeed = row.m_roamingMovementSpeed = 300.0f;
        m_world.m_controller->SetCharacterData(row);
        pawn->SetStanceInternal(QAIS_InCombat);
        // These names are the link between node and weapon: the throw node looks its blobs up by
        // item name, and the tests that throw leave the node's own names as they are. The short
        // blob goes in first and the long one last, which the inventory test relies on.
        m_short = AddBlob(FName("QWP_FloaterCloseThrowBlob"));
        m_long = AddBlob(FName("QWP_FloaterThrowLongBlob"));
        m_trait = NewObject<UQTestBlobThrowTrait>(pawn, UQTestBlobThrowTrait::StaticClass(), FName("ThrowTrait"));
        // The trait has to be in the pawn's list as well as registered, since it is created by
        // hand here and not by the pawn.
        pawn->m_traits.Add(m_trait);
        m_trait->RegisterComponent();
    }
    AQTestBlobWeapon* AddBlob(FName itemName)
    {
        AQPawnAI* pawn = m_world.m_pawn;
        FActorSpawnParameters params;
        params.Owner = pawn;
        params.Instigator = pawn;
        // Both blobs are spawned at the origin, where the pawn is standing, so the spawn must not
        // be refused.
        params.bNoFail = true;
        AQTestBlobWeapon* weapon = m_world.World()->SpawnActor<AQTestBlobWeapon>(AQTestBlobWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // Makes the blob's own throwing component the active one of the weapon; the launch data
        // checked later are read from that component.
        weapon->ActivateComponentThrowing(weapon->m_throwing);
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(pawn->GetInventory());
        item->m_itemName = itemName;
        // Ten in a stack, so a throw does not use up the item while a test is still looking at it.
        item->m_itemCount = 10;
        item->m_isStackable = true;
        // Item and weapon point at each other, and both directions are needed: the inventory gets
        // from the item to its weapon, and the weapon knows the item it belongs to. The item joins
        // the inventory once the pair is complete.
        item->SetItemActor(weapon);
        weapon->SetInventoryItem(item);
        pawn->GetInventory()->m_inventoryItems.Add(item);
        return weapon;
    }
    // A tree of one throw node on the blackboard's target, evaluated and started by hand.
    QAIThrowNode* StartThrowNode()
    {
        // Returns the node evaluated and started but not yet executed, so a test can still change
        // names, focus or target records before the first Execute. Anything the evaluation reads
        // must be set before this call.
        QAIThrowNode* node = nullptr;
        m_world.RunTree([&](QAINode* root) {
            node = QAIBuildThrow(root, "throw");
            node->m_targetEntry = QAIBBE_Target;
            node->m_gotoProcedure.m_acceptanceRadius = 50.0f;
            node->m_gotoProcedure.m_allowPartialPath = true;
            return node;
        });
        // From here on the test alone updates the node; a ticking component would add throws of
        // its own to the trait's list.
        m_world.m_component->SetComponentTickEnabled(false);
        QAINodeResultStatus result = node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate);
        // The evaluation may need more than one update, so a pending result is asked again up to
        // ten times. Giving up leaves it pending, and the check below reports that.
        for (int32 i = 0; i < 10 && result == QAINRS_Pending; ++i) result = node->EvaluateForExecution(0.1f, QAIUT_ContinuousUpdate);
        // An EXPECT and not an ASSERT, since a fatal gtest check returns without a value and so
        // cannot stand in a function that returns one.
        EXPECT_EQ(result, QAINRS_Succeeded);
        node->StartExecution(m_world.m_component);
        return node;
    }

    // Declared first, so that it exists before the constructor's body fills the pointers below,
    // which refer to objects living in this world and own nothing.
    FQAIMeleeTestWorld m_world;
    AQTestBlobWeapon* m_short = nullptr;
    AQTestBlobWeapon* m_long = nullptr;
    UQTestBlobThrowTrait* m_trait = nullptr;
};
}  // namespace

TEST(QAIThrowNodeTest, EachUpdateTurnsThrowsShortOrLongOrApproaches)
{
    // Lies right across the way, 400 high, between the agent at the origin and a player at 1500.
    const FBox wallAt400(FVector(380.0f, -300.0f, 0.0f), FVector(420.0f, 300.0f, 400.0f));
    // The rows bracket the node's limits without fixing them: the short throw gives way to the
    // long one between 300 and 1500, and facing is lost between 30 and 60 degrees. For a far
    // target, being unseen leads to the approach even with a free line.
    const struct
    {
        const char* what;
        FVector playerFeet;
        bool withWall;
        float pawnYaw;
        bool seen;
        const char* expectedThrow;  // null: none
        bool expectMove;
    } cases[] = {
        {"close and facing: the short blob", FVector(300, 0, 0), false, 0.0f, true, "short", false},
        {"close behind a wall: still the short blob", FVector(300, 0, 0), true, 0.0f, true, "short", false},
        {"far with a free line: the long blob", FVector(1500, 0, 0), false, 0.0f, true, "long", false},
        {"far with the line blocked: the approach", FVector(1500, 0, 0), true, 0.0f, true, nullptr, true},
        {"turned 60 degrees away: neither throw nor step", FVector(1500, 0, 0), false, 60.0f, true, nullptr, false},
        {"turned 30 degrees away: still throws", FVector(1500, 0, 0), false, 30.0f, true, "long", false},
        {"not seen in this update: the approach", FVector(1500, 0, 0), false, 0.0f, false, nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQFloaterSetup floater(c.playerFeet, c.withWall ? TArray<FBox>{wallAt400} : TArray<FBox>{});
        AQPawnAI* pawn = floater.m_world.m_pawn;
        pawn->SetActorRotation(FRotator(0.0f, c.pawnYaw, 0.0f));
        if (c.withWall)
        {
            FVector hit;
            // Checks the wall before blaming the node. The trace climbs 300 over 700, so at the
            // wall's near face, 380 ahead, it is about 163 above its start and still meets the 400
            // high box.
            ASSERT_TRUE(pawn->DoAIMeleeLineTrace(pawn->GetActorLocation(), pawn->GetActorLocation() + FVector(700, 0, 300), hit, nullptr))
                << "the wall blocks the AI melee line";
        }
        // Set before the evaluation, so evaluation and execution both see the same state of the
        // target.
        floater.m_world.PlayerRecord()->m_isInSight = c.seen;
        QAIThrowNode* node = floater.StartThrowNode();
        ASSERT_NE(node, nullptr);
        const FVector start = pawn->GetActorLocation();
        // Worked out before the first Execute, while pawn and player are still where the throw
        // will find them; afterwards the pawn may have turned or walked.
        const FVector expectedVelocity = node->m_throwProcedure.ComputeThrowVelocity(floater.m_world.m_player->GetActorLocation());

        EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending) << "the node never ends by itself";
        if (!c.expectedThrow)
        {
            // No throw means more than no trait start: neither blob may have been drawn either.
            EXPECT_EQ(floater.m_trait->m_starts.Num(), 0);
            EXPECT_EQ(floater.m_short->GetCurrentItemEquipState(), IES_Deactivated);
            EXPECT_EQ(floater.m_long->GetCurrentItemEquipState(), IES_Deactivated);
            // an approach goes on update after update (a turn would end in a throw once it faces)
            for (int32 frame = 0; c.expectMove && frame < 5; ++frame)
            {
                // The node orders the walk and the world's tick carries it out, so both are needed
                // in each frame for the pawn to cover any ground. A turning agent gets no such
                // frames, and its place is compared straight after the one update.
                floater.m_world.Tick();
                EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
            }
            EXPECT_EQ(floater.m_trait->m_starts.Num(), 0);
        }
        else
        {
            const bool isShort = FString(c.expectedThrow) == "short";
            AQTestBlobWeapon* thrown = isShort ? floater.m_short : floater.m_long;
            // The blob that is not thrown is checked as well, so that drawing or throwing both
            // would be noticed.
            AQTestBlobWeapon* kept = isShort ? floater.m_long : floater.m_short;
            ASSERT_EQ(floater.m_trait->m_starts.Num(), 1);
            EXPECT_EQ(floater.m_trait->m_starts[0], FString(c.expectedThrow) + " " + thrown->GetName());
            EXPECT_EQ(thrown->GetCurrentItemEquipState(), IES_Activated) << "the blob is drawn at once";
            EXPECT_EQ(kept->GetCurrentItemEquipState(), IES_Deactivated);
            EXPECT_FALSE(thrown->m_throwing->m_throwingLocalData.m_throwingLocation.IsZero()) << "the weapon's throw began";
            EXPECT_TRUE(kept->m_throwing->m_throwingLocalData.m_throwingLocation.IsZero());
            // The short throw leaves the launch velocity at zero; the long one has to pass on the
            // computed lob, here to within 1 unit.
            const FVector launch = thrown->m_throwing->m_throwingLocalData.m_desiredProjectileVelocity;
            if (isShort) EXPECT_TRUE(launch.IsZero()) << *launch.ToString();
            else EXPECT_TRUE(launch.Equals(expectedVelocity, 1.0f)) << *launch.ToString() << " vs " << *expectedVelocity.ToString();
            // Gives the world time to move the pawn, so that a walk started together with the
            // throw would show in the distance below.
            floater.m_world.Tick(5);
        }
        const float moved = FVector::Dist2D(pawn->GetActorLocation(), start);
        if (c.expectMove) EXPECT_GT(moved, 1.0f) << "it walks towards the target";
        else EXPECT_LT(moved, 1.0f) << "it stays where it is";
    }
}

TEST(QAIThrowNodeTest, TheLongThrowIsALobAtTwiceTheDistanceUnderTheWorldsGravity)
{
    FQFloaterSetup floater(FVector(1500, 0, 0));
    QAIThrowNode* node = floater.StartThrowNode();
    ASSERT_NE(node, nullptr);
    AWorldSettings* settings = floater.m_world.World()->GetWorldSettings(false, false);
    ASSERT_NE(settings, nullptr);
    // Taken from the world instead of a constant, so the expected rise follows whatever gravity
    // the world uses.
    const float g = settings->GetGravityZ();
    ASSERT_LT(g, 0.0f);
    const FVector origin = floater.m_world.m_pawn->GetActorLocation();
    const FVector target = origin + FVector(750.0f, 0.0f, 0.0f);
    // 750 units: 30 thirtieths of flight; s = 30 * 31 / 60 = 15.5
    const FVector velocity = node->m_throwProcedure.ComputeThrowVelocity(target);
    // The 750 units count double, 1500, less the 15.5, over one second of flight time: 1484.5
    // units a second.
    EXPECT_NEAR(velocity.X, (1500.0f - 15.5f) * 30.0f / 30.0f, 0.01f);
    // The target has no sideways offset, yet Y is -15.5: the same amount is taken off on both
    // ground axes.
    EXPECT_NEAR(velocity.Y, -15.5f, 0.01f);
    // The factor is 930 / 3600, about 0.258, so a gravity of -980 would give a rise of about 253.
    // In free flight the blob is back at its starting height after twice 0.258 s, about 0.52 s,
    // and 1484.5 over that time is about 767 units, close to the 750 asked for. This is why the
    // distance is doubled: the blob comes down after about half the flight time.
    EXPECT_NEAR(velocity.Z, -g * 30.0f * 31.0f / 3600.0f, 0.01f);
    // a target on the pawn itself gives no flight instead of dividing by a zero flight time
    EXPECT_TRUE(node->m_throwProcedure.ComputeThrowVelocity(origin).IsZero());
    // Done last, because the procedure cannot find its pawn any more after this.
    node->m_throwProcedure.m_controller = nullptr;
    EXPECT_TRUE(node->m_throwProcedure.ComputeThrowVelocity(target).IsZero()) << "without a pawn";
}

TEST(QAIThrowNodeTest, ALostTargetOrAMissingBlobEndsOrEmptiesTheThrow)
{
    {
        SCOPED_TRACE("the target leaves the target list: the focus goes and the node fails");
        FQFloaterSetup floater(FVector(300, 0, 0));
        QAIThrowNode* node = floater.StartThrowNode();
        ASSERT_NE(node, nullptr);
        // Gives the node a focus to clear; otherwise the empty focus checked below would prove
        // nothing.
        floater.m_world.m_controller->SetFocus(floater.m_world.m_player, EAIFocusPriority::Gameplay);
        // The record stays in the list, and the cleared flag is enough for the node to treat the
        // target as lost.
        floater.m_world.PlayerRecord()->m_isValidTarget = false;
        EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Failed);
        EXPECT_EQ(floater.m_world.m_controller->GetFocusActor(), nullptr);
    }
    {
        SCOPED_TRACE("no blob of that name: nothing is thrown, the node goes on");
        FQFloaterSetup floater(FVector(300, 0, 0));
        QAIThrowNode* node = floater.StartThrowNode();
        ASSERT_NE(node, nullptr);
        // Changed after the start, which works because the name is looked up when the throw is
        // made. At 300 the short throw is the one chosen, so the long blob's name can stay.
        node->m_shortThrowWeaponName = FName("QWP_NoSuchBlob");
        EXPECT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);
        // The lookup comes before the trait: without a weapon the trait is not started at all,
        // rather than started with nothing to throw.
        EXPECT_EQ(floater.m_trait->m_starts.Num(), 0);
    }
    {
        SCOPED_TRACE("an empty blackboard: the evaluation fails");
        FQFloaterSetup floater(FVector(300, 0, 0));
        floater.m_world.SetBlackboard(QAIBBE_Target, nullptr);
        QAIThrowNode* node = nullptr;
        // Built by hand here because StartThrowNode expects the evaluation to succeed.
        floater.m_world.RunTree([&](QAINode* root) {
            node = QAIBuildThrow(root, "throw");
            node->m_targetEntry = QAIBBE_Target;
            return node;
        });
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Failed);
        // QAIBBE_COUNT stands for no entry. The player goes back onto the blackboard in the next
        // line, so this second failure can come from the missing entry alone.
        node->m_targetEntry = QAIBBE_COUNT;
        floater.m_world.SetBlackboard(QAIBBE_Target, floater.m_world.m_player);
        EXPECT_EQ(node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate), QAINRS_Failed) << "no entry configured";
        EXPECT_FALSE(node->CanBeInterrupted());
        EXPECT_EQ(node->GetDebugName(), FString::Printf("Throw Node (%i)", node->m_id));
    }
}

TEST(QAIThrowNodeTest, TheInventoryFindsAWeaponByItsItemName)
{
    FQFloaterSetup floater(FVector(300, 0, 0));
    const AQInventory* inventory = floater.m_world.m_pawn->GetInventory();
    EXPECT_EQ(inventory->GetWeaponByItemName(FName("QWP_FloaterThrowLongBlob")), floater.m_long);
    EXPECT_EQ(inventory->GetWeaponByItemName(FName("QWP_FloaterCloseThrowBlob")), floater.m_short);
    EXPECT_EQ(inventory->GetWeaponByItemName(FName("QWP_Other")), nullptr);
    // an item of the name without a weapon actor is passed over
    Cast<UQInventoryItem_Weapon>(inventory->GetInventoryItems().Last())->SetItemActor(nullptr);
    // The long blob was added last, so it is its item that has just lost its weapon. The name
    // still matches, but the lookup returns null instead of the bare item.
    EXPECT_EQ(inventory->GetWeaponByItemName(FName("QWP_FloaterThrowLongBlob")), nullptr);
}

// ---- engage target ---------------------------------------------------------------------------------

namespace
{
class QAIEngageTargetNodeTest : public ::testing::Test
{
protected:
    // The combat lines are recognised by the log text of the voice playback, which shows at the
    // verbose level. The level is shared by the whole process, so TearDown sets it back for the
    // tests that follow.
    void SetUp() override { LogQVoicePlayback.SetVerbosity(ELogVerbosity::Verbose); }
    void TearDown() override { LogQVoicePlayback.SetVerbosity(ELogVerbosity::Display); }
    // root > engage > a recording action that runs on.
    void RunEngageTree()
    {
        // Each call replaces the tree and both pointers, so a pointer kept from an earlier call
        // must not be used afterwards.
        m_world.RunTree([&](QAINode* root) {
            m_engage = QAIBuildEngageTarget(root, "engage");
            m_action = QAIBuildNode<QAITestActionNode>(m_engage, "A", &m_log, std::string("s"), std::string("p"));
            return m_action;
        });
    }
    const QAIActionNode* Running() const
    {
        // Null when there is no main behavior or when it has no active action, so a comparison
        // with m_action is false in both cases.
        const QAIActiveBehaviorNode* root = m_world.m_component->GetMainBehavior();
        return root ? root->m_activeAction : nullptr;
    }

    // Declared before the world and therefore destroyed after it: the action node in the world's
    // tree writes to m_log, and the capture still takes in what the world logs while it goes down.
    FLogCapture m_logs;
    FQAITestLog m_log;
    FQAIMeleeTestWorld m_world;
    QAIEngageTargetNode* m_engage = nullptr;
    QAITestActionNode* m_action = nullptr;
};
}  // namespace

TEST_F(QAIEngageTargetNodeTest, AVisibleOrRememberedTargetLetsTheActionRunInCombat)
{
    const struct
    {
        const char* what;
        bool inSight;
        bool spotted;
        bool runs;
    } cases[] = {
        {"seen now", true, false, true},
        {"spotted a while ago", false, true, true},
        {"neither seen nor remembered", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQAITarget* record = m_world.PlayerRecord();
        // One world serves all rows, so sight, memory, stance and attack target are set afresh
        // each time. Without that, the combat entered in the first row would carry over to the
        // last, where nothing may happen.
        record->m_isInSight = c.inSight;
        record->m_isSpotted = c.spotted;
        m_world.m_pawn->SetStanceInternal(QAIS_Roaming);
        m_world.m_pawn->m_currentAttackTarget = nullptr;
        RunEngageTree();
        m_world.Tick();
        // When the gate refuses, no action runs and the agent is left untouched: the stance stays
        // at roaming, no attack target is set and no combat line is played.
        EXPECT_EQ(Running() == m_action, c.runs);
        EXPECT_EQ(m_world.m_pawn->GetStance(), c.runs ? QAIS_InCombat : QAIS_Roaming);
        EXPECT_EQ(m_world.m_pawn->m_currentAttackTarget.Get(), c.runs ? static_cast<AActor*>(m_world.m_player) : nullptr);
        EXPECT_EQ(m_logs.Contains("event OnAIEnteredCombat"), c.runs) << "a human agent targeting a player";
        // The capture gathers lines over the whole test, so an earlier row's line would otherwise
        // be found again.
        m_logs.Clear();
    }
}

TEST_F(QAIEngageTargetNodeTest, TheCombatLineFitsTheAgentAndTheTargetAndIsNotRepeatedInCombat)
{
    const struct
    {
        const char* what;
        bool zombie;
        bool targetIsAI;
        QE_AIStance stanceBefore;
        const char* line;  // null: none
    } cases[] = {
        {"a zombie", true, false, QAIS_Roaming, "OnEnterCombat"},
        {"a human targeting another AI", false, true, QAIS_Idle, "OnAITargetedByZombies"},
        {"a human targeting a player", false, false, QAIS_Searching, "OnAIEnteredCombat"},
        {"already in combat", false, false, QAIS_InCombat, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.m_pawn->m_isZombie = c.zombie;
        // Makes sure that the flag is really what IsZombie reads before the row relies on it.
        ASSERT_EQ(m_world.m_pawn->IsZombie(), c.zombie);
        AActor* target = m_world.m_player;
        if (c.targetIsAI)
        {
            FActorSpawnParameters params;
            params.bNoFail = true;
            target = m_world.World()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(200, 0, 90), FRotator::ZeroRotator, params);
            // The new agent is unknown to the controller, so a record is made for it by hand and
            // marked valid and in sight; otherwise the decorator's gate would keep the action out
            // and no line could be played.
            FQAITarget* record = m_world.m_controller->GetTargetListComponent()->GetAndCreateTarget(target, true);
            ASSERT_NE(record, nullptr);
            record->m_isValidTarget = true;
            record->m_isInSight = true;
        }
        // Written in each row, because the row with the other AI leaves that agent on the
        // blackboard for the ones after it.
        m_world.SetBlackboard(QAIBBE_Target, target);
        m_world.m_pawn->SetStanceInternal(c.stanceBefore);
        RunEngageTree();
        m_world.Tick();
        // The action has to run in the last row too, so the missing line there comes from the
        // agent already being in combat and not from a closed gate.
        ASSERT_EQ(Running(), m_action);
        // All three lines are looked for in each row, so a wrong line played besides the right one
        // fails as well. A row without a line expects none of them.
        for (const char* line : {"OnEnterCombat", "OnAITargetedByZombies", "OnAIEnteredCombat"})
        {
            const bool expected = c.line && FString(c.line) == line;
            EXPECT_EQ(m_logs.Contains(FString::Printf("event %s", line)), expected) << line;
        }
        m_logs.Clear();
    }
}

TEST_F(QAIEngageTargetNodeTest, SettingTheSameAttackTargetAgainDoesNothing)
{
    UQAIBehaviorComponent* component = m_world.m_component;
    AQPawnAI* pawn = m_world.m_pawn;
    // Target and alert mark are set to just what the first call passes, so that call has nothing
    // to change. The attempt to turn serves as the visible sign of a change, since it leaves a
    // message in the log.
    pawn->m_currentAttackTarget = m_world.m_player;
    component->m_isOnlyAlertedToCombatTarget = false;
    m_logs.Clear();
    component->SetCurrentAttackTarget(m_world.m_player, false);
    EXPECT_FALSE(m_logs.Contains("TryPlayTurnAnimation")) << "no turn is tried";
    // the alert mark alone is a change: the turn is tried (and reported missing on this pawn)
    component->SetCurrentAttackTarget(m_world.m_player, true);
    EXPECT_TRUE(component->m_isOnlyAlertedToCombatTarget);
    // This pawn has no trait for turning, so the attempt ends in this message, which is enough to
    // show that it was made.
    EXPECT_TRUE(m_logs.Contains("TryPlayTurnAnimation: Can not find trait named"));
    component->SetCurrentAttackTarget(nullptr, false);
    EXPECT_EQ(pawn->m_currentAttackTarget.Get(), nullptr);
}

// ---- copy target with highest aggro ------------------------------------------------------------------

TEST(QAICopyTargetWithHighestAggroNodeTest, TheBestTargetIsCopiedWithItsNoiseMark)
{
    FQAIMeleeTestWorld world;
    UQAITargetListComponent* targets = world.m_controller->GetTargetListComponent();
    // A reference into the component's blackboard, so the checks below see what the node writes
    // without fetching the entry again.
    QAIBlackboardEntryData& entry = world.m_component->GetBlackboard().GetEntry(QAIBBE_SecondaryTarget);
    QAICopyTargetWithHighestAggroNode* node = nullptr;
    world.RunTree([&](QAINode* root) {
        node = QAIBuildCopyTargetWithHighestAggro(root, "copy");
        return node;
    });
    ASSERT_NE(node, nullptr);
    world.m_component->SetComponentTickEnabled(false);
    QAINode* next = nullptr;
    // Calls the evaluation directly with a first update and a pending result, which is all this
    // node needs: it has no action to run and is done within the evaluation.
    auto update = [&] { return node->UpdateEvaluation(world.m_component, 0.1f, QAIUT_FirstUpdate, QAINRS_Pending, next); };

    // A marker that is neither empty nor the expected target. Finding it unchanged after both
    // failures shows that a failing node leaves the old entry alone instead of clearing it.
    entry.m_actor = world.m_pawn;
    EXPECT_EQ(update(), QAINRS_Failed) << "configured with no entry: nothing is written";
    EXPECT_EQ(entry.m_actor.Get(), world.m_pawn);

    node->m_targetEntry = QAIBBE_SecondaryTarget;
    targets->m_bestTargetIndex = -1;
    EXPECT_EQ(update(), QAINRS_Failed) << "no best target";
    EXPECT_EQ(entry.m_actor.Get(), world.m_pawn);

    const FQAITarget* player = world.PlayerRecord();
    ASSERT_NE(player, nullptr);
    // The best target is kept as an index into the target array, so the record's distance from the
    // array's start is its index: the third record gives 2.
    targets->m_bestTargetIndex = int32(player - targets->m_targets);
    EXPECT_EQ(update(), QAINRS_Succeeded);
    EXPECT_EQ(entry.m_actor.Get(), world.m_player);
    EXPECT_FALSE(entry.m_isNoiseTarget);

    FQAITarget* noise = targets->GetAndCreateTargetForLocation(FName("Noise"), true);
    ASSERT_NE(noise, nullptr);
    // Marks the record as a place without an actor, which is what the node has to turn into the
    // noise mark.
    noise->m_kind = EQAITargetKind::Location;
    targets->m_bestTargetIndex = int32(noise - targets->m_targets);
    // A continuous update copies as well, so the entry follows a change of the best target while
    // the node goes on being evaluated.
    EXPECT_EQ(node->UpdateEvaluation(world.m_component, 0.1f, QAIUT_ContinuousUpdate, QAINRS_Pending, next), QAINRS_Succeeded);
    // The player copied before has to go, or the entry would name an actor and carry the noise
    // mark at once. A null actor alone therefore does not mean that the entry is empty; the mark
    // has to be read with it.
    EXPECT_EQ(entry.m_actor.Get(), nullptr);
    EXPECT_TRUE(entry.m_isNoiseTarget);
    EXPECT_EQ(node->GetDebugName(), FString::Printf("Copy Target With Highest Aggro (%i)", node->m_id));
}
