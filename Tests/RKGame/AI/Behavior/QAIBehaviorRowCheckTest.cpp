// The content check of the character rows against the behaviours that read them: a field whose 0
// switches off part of a factory's tree is named, once per behaviour that needs it; fields a behaviour
// does not read, and behaviours that read none, give nothing.
#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "AI/Behaviors/QAIBehaviorRowCheck.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

namespace
{
// A row with every field the checked factories need set.
FQS_CharacterDataTableRow FullRowForTheCheck()
{
    // The values only have to be non-zero for the check. A field that a checked factory comes to
    // need must be set here too, or the "a full row" case gets a finding it doesn't expect.
    FQS_CharacterDataTableRow row;
    row.m_meleeAttackAngle = 60.0f;
    row.m_meleeAttackPursueTime = 5.0f;
    row.m_maxAttackRange = 200.0f;
    row.m_recentlyAttackedTime = 8.0f;
    row.m_numShotsPerReload = 30.0f;
    row.m_combatDistanceStrafeMax = 1500.0f;
    row.m_maxStrafeDistance = 400.0f;
    row.m_maxCombatStrafeDistance = 500.0f;
    row.m_notVisTargetCombatTime = 10.0f;
    // Negative on purpose: the full row must give no findings, so only 0 may count as unset, not
    // everything below it.
    row.m_shootingMissPointLeftOffsetY = -90.0f;
    row.m_shootingMissPointRightOffsetY = 60.0f;
    return row;
}

class QAIBehaviorRowCheckTest : public ::testing::Test
{
protected:
    // The factory list is static state that outlives a test, so it is reset on both sides: nothing
    // registered earlier reaches this test, and nothing from here reaches the next.
    void SetUp() override { QAIBehaviorFactoryList::Reset(); }
    void TearDown() override { QAIBehaviorFactoryList::Reset(); }
};
}  // namespace

TEST_F(QAIBehaviorRowCheckTest, AZeroThatDisablesAPartOfABehaviourIsNamedWithTheRowTheFieldAndTheBehaviour)
{
    const FQS_AIKismetBehavior melee = UQKismetFunctionLibrary::AIBehaviorSimpleMelee();
    const FQS_AIKismetBehavior shoot = UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false);
    const FQS_AIKismetBehavior roam = UQKismetFunctionLibrary::AIBehaviorSimpleRoaming();
    struct FCase
    {
        const char* name;
        // A pointer to member, so one loop can clear a different float field for each case.
        float FQS_CharacterDataTableRow::* zeroed;  // null: the full row
        TArray<FQS_AIKismetBehavior> behaviors;
        // Beginnings of the findings, in the order of the behaviours: with the angle at 0 and
        // {melee, shoot}, "Simple Melee" comes first, then "Simple Shoot".
        TArray<FString> expected;
    };
    const FCase cases[] = {
        {"a full row", nullptr, {melee, shoot, roam}, {}},
        {"a melee agent that faces nothing", &FQS_CharacterDataTableRow::m_meleeAttackAngle, {melee, roam},
         {"character row R: m_meleeAttackAngle is 0 for \"Simple Melee\""}},
        {"a field two behaviours need, named for each", &FQS_CharacterDataTableRow::m_meleeAttackAngle, {melee, shoot},
         {"character row R: m_meleeAttackAngle is 0 for \"Simple Melee\"", "character row R: m_meleeAttackAngle is 0 for \"Simple Shoot\""}},
        {"a shooter whose bursts are planned at accuracy 0", &FQS_CharacterDataTableRow::m_recentlyAttackedTime, {melee, shoot},
         {"character row R: m_recentlyAttackedTime is 0 for \"Simple Shoot\""}},
        {"planned misses that aim at the head", &FQS_CharacterDataTableRow::m_shootingMissPointLeftOffsetY, {shoot},
         {"character row R: m_shootingMissPointLeftOffsetY is 0 for \"Simple Shoot\""}},
        {"a zero no behaviour of the agent reads", &FQS_CharacterDataTableRow::m_recentlyAttackedTime, {melee, roam}, {}},
        {"the same behaviour twice, named once", &FQS_CharacterDataTableRow::m_maxAttackRange, {melee, melee},
         {"character row R: m_maxAttackRange is 0 for \"Simple Melee\""}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a field zeroed by one case is set again in the next.
        FQS_CharacterDataTableRow row = FullRowForTheCheck();
        if (c.zeroed) row.*(c.zeroed) = 0.0f;
        const TArray<FString> findings = QAICheckCharacterRow(FName("R"), row, c.behaviors);
        // The counts must match before the loop below indexes expected by the findings' positions.
        // A mismatch ends the whole test, so later cases don't run.
        ASSERT_EQ(findings.Num(), c.expected.Num()) << (findings.IsEmpty() ? "" : *findings[0]);
        // Only the beginning is compared, which leaves the wording after the behaviour's name free
        // to change.
        for (int32 i = 0; i < findings.Num(); ++i) EXPECT_TRUE(findings[i].StartsWith(c.expected[i])) << *findings[i];
    }
}
