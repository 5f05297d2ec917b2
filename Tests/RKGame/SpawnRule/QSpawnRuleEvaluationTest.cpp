// Spawn rules evaluated with a seed: the SHA-1 counter sequence against digests computed outside this
// program, each node kind's step and choice of outputs, the order of draws in a tree, the record the
// mesh and material nodes write to, and a rule that is broken (no root, a loop, an empty choice).
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/SkeletalMesh.h"
#include "Materials/Material.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRule.h"
#include "SpawnRule/QSpawnRuleEvaluationNode.h"

#include <gtest/gtest.h>

namespace
{
// The first three values drawn for a seed: the first four bytes of SHA-1 over the counter's four
// little-endian bytes, read little-endian. Computed with Python's hashlib:
//   python3 -c 'import hashlib,struct; print(struct.unpack("<I", hashlib.sha1(struct.pack("<I", c)).digest()[:4])[0])'
// for c = seed + 1, seed + 2, seed + 3 (wrapping at 2^32).
struct FGoldenSeed
{
    // The counter starts here and is raised before it is hashed, so the first value belongs to
    // seed + 1. 2147483647 is included because its first step already leaves the positive int32
    // range.
    int32 seed;
    // Kept unsigned and unreduced, so that each test can apply its own modulo, such as 72767548 %
    // 1001 = 854 for a threshold or 72767548 % 3 = 1 for a pick.
    uint32 values[3];
};
constexpr FGoldenSeed GoldenSeeds[] = {
    {0, {72767548u, 4101418762u, 1013716110u}},            // digests 3c585604.., 0aaf76f4.., 8e146c3c..
    {42, {2908168730u, 3357691963u, 1559034299u}},         // 1a2257ad.., 3b5022c8.., bbf9ec5c..
    {2147483647, {3749444490u, 867212113u, 2514021682u}},  // the counter wraps to 0x80000000: 8afb7bdf..
};

// Builders that let a test write a whole rule tree as one nested expression. The nodes, rules,
// meshes and materials are made in the transient package, and evaluation reads them through the
// same members that content would fill.
class QSpawnRuleEvaluationTest : public ::testing::Test
{
protected:
    // The outer list is the node's outputs and each inner list is the nodes hanging on that one
    // output. {{a}, {b, c}} therefore gives two outputs, the second running b and then c, while
    // the default gives a leaf with no outputs.
    template <class T>
    T* Node(std::initializer_list<std::initializer_list<UQSpawnRuleEvaluationNode*>> outputs = {})
    {
        T* node = NewObject<T>(GetTransientPackage(), T::StaticClass());
        for (const auto& output : outputs)
        {
            // The reference points into the array and would dangle after a further add that
            // reallocates, so it is filled completely before the loop adds the next output.
            FQSpawnRuleEvaluationOutputNodes& added = node->m_outputs.Add_GetRef(FQSpawnRuleEvaluationOutputNodes());
            for (UQSpawnRuleEvaluationNode* target : output) added.m_outputNodes.Add(target);
        }
        return node;
    }
    // Serves as a marker for which branch ran. Property 2 selects the voice-over string, and a
    // later setter replaces an earlier one, so the string left in the definition names the last
    // marker reached.
    UQSpawnRuleEvaluationNodeSetter* Voice(const char* text)
    {
        UQSpawnRuleEvaluationNodeSetter* setter = Node<UQSpawnRuleEvaluationNodeSetter>();
        setter->m_property = 2;
        setter->m_voiceOverString = text;
        return setter;
    }
    // The thresholds matter to type 0 only, where they pair with the outputs by index. The type 1
    // trees pass an empty list and still run their outputs.
    UQSpawnRuleEvaluationNodeCondition* Condition(uint8 type, TArray<int32> thresholds,
                                                  std::initializer_list<std::initializer_list<UQSpawnRuleEvaluationNode*>> outputs)
    {
        UQSpawnRuleEvaluationNodeCondition* condition = Node<UQSpawnRuleEvaluationNodeCondition>(outputs);
        condition->m_conditionType = type;
        condition->m_thresholds = thresholds;
        return condition;
    }
    // The name ends up in the object's path, which is what the records store and the tests compare
    // through GetPathName. Each test uses names of its own, so objects from different tests don't
    // share a path.
    USkeletalMesh* Mesh(const char* name) { return NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name)); }
    UMaterialInterface* Material(const char* name)
    {
        return NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(name));
    }
    UQSpawnRuleEvaluationNodeSetSkelMesh* SetMesh(USkeletalMesh* mesh, std::initializer_list<std::initializer_list<UQSpawnRuleEvaluationNode*>> outputs = {})
    {
        UQSpawnRuleEvaluationNodeSetSkelMesh* node = Node<UQSpawnRuleEvaluationNodeSetSkelMesh>(outputs);
        node->m_asset = mesh;
        return node;
    }
    // Attaching adds a further mesh record and makes it the current one, so SetMaterial nodes
    // placed in these outputs colour this mesh and not the base.
    UQSpawnRuleEvaluationNodeAttachSkelMesh* Attach(USkeletalMesh* mesh, uint8 hitmask, uint8 bodyPart,
                                                    std::initializer_list<std::initializer_list<UQSpawnRuleEvaluationNode*>> outputs = {})
    {
        UQSpawnRuleEvaluationNodeAttachSkelMesh* node = Node<UQSpawnRuleEvaluationNodeAttachSkelMesh>(outputs);
        node->m_asset = mesh;
        node->m_addToHitmask = hitmask;
        node->m_bodyPartType = bodyPart;
        return node;
    }
    UQSpawnRuleEvaluationNodeSetMaterial* SetMaterial(UMaterialInterface* material, int32 channel)
    {
        UQSpawnRuleEvaluationNodeSetMaterial* node = Node<UQSpawnRuleEvaluationNodeSetMaterial>();
        node->m_asset = material;
        node->m_materialChannel = channel;
        return node;
    }
    // The root may be null, which is how the test of a rule without a root node builds its case.
    UQSpawnRule* Rule(UQSpawnRuleEvaluationNode* root)
    {
        UQSpawnRule* rule = NewObject<UQSpawnRule>(GetTransientPackage(), UQSpawnRule::StaticClass());
        rule->m_evaluationNode = root;
        return rule;
    }
    // Starts from a default definition, so an expectation that something stayed unset rests on the
    // defaults of FQS_AIVisualDefinition. Tests that need values in place beforehand call
    // EvaluateVisualDefinition themselves.
    static FQS_AIVisualDefinition Evaluate(const UQSpawnRule* rule, int32 seed)
    {
        FQS_AIVisualDefinition definition;
        rule->EvaluateVisualDefinition(seed, definition);
        return definition;
    }
};
}

// ---- the random sequence ----------------------------------------------------------------------

TEST_F(QSpawnRuleEvaluationTest, TheCounterSequenceMatchesSha1DigestsComputedOutsideForThreeSeeds)
{
    for (const FGoldenSeed& golden : GoldenSeeds)
    {
        SCOPED_TRACE(golden.seed);
        FQS_AIVisualDefinition definition;
        // Two contexts with the same seed advance in step, so the i-th draw of both comes from the
        // same hashed value and can be checked once over the full range and once reduced to
        // 0..1000. With a single context the second call would consume the next value instead.
        FQSpawnRuleEvaluationContext full(definition, golden.seed);
        FQSpawnRuleEvaluationContext thousand(definition, golden.seed);
        for (int32 i = 0; i < 3; ++i)
        {
            // the whole int range keeps the value as it is (as its two's complement)
            EXPECT_EQ(static_cast<uint32>(full.RandomRange(MIN_int32, MAX_int32)), golden.values[i] + 0x80000000u) << i;
            // Both ends count, so the range holds 1001 values and the modulo is 1001, not 1000.
            // For seed 0 the first draw is 72767548 % 1001 = 854.
            EXPECT_EQ(thousand.RandomRange(0, 1000), static_cast<int32>(golden.values[i] % 1001u)) << i;
        }
        // The sum is made in uint32 because 2147483647 + 3 would overflow a signed int, which is
        // undefined. Unsigned it wraps to 0x80000002, the bit pattern the counter has to hold
        // after three draws.
        EXPECT_EQ(full.m_randomCounter, static_cast<int32>(static_cast<uint32>(golden.seed) + 3u));
    }
    // seed 0 hashes the bytes 01 00 00 00 first
    EXPECT_EQ(FQSpawnRuleEvaluationContext::HashCounter(1), GoldenSeeds[0].values[0]);
}

// The seed is fixed, so the outcome is the same on each run. With 20000 draws over 1001 values
// each end is expected about 20 times, which makes the check for both ends meaningful.
TEST_F(QSpawnRuleEvaluationTest, ARangeGivesItsBothEndsAndNothingOutsideAndAnEmptyRangeDrawsNothing)
{
    FQS_AIVisualDefinition definition;
    FQSpawnRuleEvaluationContext context(definition, 7);
    bool sawLow = false;
    bool sawHigh = false;
    for (int32 i = 0; i < 20000; ++i)
    {
        const int32 value = context.RandomRange(0, 1000);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 1000);
        sawLow |= value == 0;
        sawHigh |= value == 1000;
    }
    EXPECT_TRUE(sawLow && sawHigh) << "both ends are inclusive";
    // A range that starts below zero checks that the remainder is taken unsigned and then shifted
    // by the low end. Here there are seven values, -3 to 3.
    for (int32 i = 0; i < 200; ++i)
    {
        const int32 value = context.RandomRange(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
    }
    const int32 counter = context.m_randomCounter;
    // With the low end above the high end the low end comes back and the counter stays put, so an
    // empty choice doesn't shift the draws of the nodes after it.
    EXPECT_EQ(context.RandomRange(5, 4), 5);
    EXPECT_EQ(context.m_randomCounter, counter) << "an empty range draws no number";
    // A range of one value has a known result but still uses up a number. Skipping the draw as a
    // shortcut would change the later choices of a tree for the same seed.
    EXPECT_EQ(context.RandomRange(9, 9), 9);
    EXPECT_EQ(context.m_randomCounter, counter + 1);
}

// ---- node kinds ---------------------------------------------------------------------------------

TEST_F(QSpawnRuleEvaluationTest, AConditionOfType1EvaluatesEveryOutputInOrderAndAnyOtherTypeNone)
{
    for (uint8 type : {1, 2, 3, 255})
    {
        SCOPED_TRACE(type);
        UQSpawnRuleEvaluationNodeSetter* female = Node<UQSpawnRuleEvaluationNodeSetter>();
        female->m_property = 1;
        female->m_isFemaleValue = 1;
        // Both outputs write the voice string, so "second" in the result shows that the outputs
        // ran in order, and the female flag shows that the first node of the second output ran as
        // well. For the other types neither is written and the defaults remain.
        UQSpawnRule* rule = Rule(Condition(type, {}, {{Voice("first")}, {female, Voice("second")}}));
        const FQS_AIVisualDefinition definition = Evaluate(rule, 0);
        EXPECT_EQ(definition.m_isFemale, type == 1);
        EXPECT_EQ(definition.m_additionalVoiceOverString, FString(type == 1 ? "second" : ""));
    }
}

TEST_F(QSpawnRuleEvaluationTest, AConditionOfType0TakesTheFirstOutputWhoseCumulativeThresholdReachesTheDraw)
{
    // the first draws of seeds 0, 42 and 2147483647 out of 0..1000: 854, 467, 792
    struct FCase
    {
        int32 seed;
        // Cumulative upper bounds, not weights. {300, 1000} gives the first output the draws
        // 0..300 and the second 301..1000.
        TArray<int32> thresholds;
        const char* chosen;  // empty: none
    };
    // Traced for seed 0, which draws 854: with {300, 1000}, 300 is too low and 1000 reaches it, so
    // the second output "b" runs. With {853, 1000} the first bound misses by one, while {854,
    // 1000} lets "a" win, which pins the comparison as "draw <= threshold".
    const FCase cases[] = {
        {0, {300, 1000}, "b"},
        {0, {854, 1000}, "a"},       // a threshold equal to the draw wins
        {0, {853, 1000}, "b"},
        {42, {300, 1000}, "b"},
        {42, {467, 500, 1000}, "a"},
        {2147483647, {100, 500, 800}, "c"},
        {2147483647, {100, 500, 700}, ""},  // largest threshold below the draw: nothing
        {0, {100}, ""},                     // more outputs than thresholds: never past the last
        {0, {}, ""},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.seed);
        SCOPED_TRACE(c.thresholds.Num());
        // There are three outputs whatever the number of thresholds. An output without a threshold
        // of its own can't be chosen, so {100} with a draw of 854 ends with nothing and doesn't
        // fall through to "b" or "c".
        UQSpawnRule* rule = Rule(Condition(0, c.thresholds, {{Voice("a")}, {Voice("b")}, {Voice("c")}}));
        EXPECT_EQ(Evaluate(rule, c.seed).m_additionalVoiceOverString, FString(c.chosen));
    }
}

TEST_F(QSpawnRuleEvaluationTest, APickOneEvaluatesTheDrawnOutputOnlyAndOneWithoutOutputsNothing)
{
    // first draws modulo 3: seed 0 -> 1, seed 42 -> 2, seed 2147483647 -> 0
    const struct
    {
        int32 seed;
        const char* chosen;
    } cases[] = {{0, "b"}, {42, "c"}, {2147483647, "a"}};
    for (const auto& c : cases)
    {
        UQSpawnRule* rule = Rule(Node<UQSpawnRuleEvaluationNodePickOne>({{Voice("a")}, {Voice("b")}, {Voice("c")}}));
        EXPECT_EQ(Evaluate(rule, c.seed).m_additionalVoiceOverString, FString(c.chosen)) << c.seed;
    }
    FQS_AIVisualDefinition definition;
    FQSpawnRuleEvaluationContext context(definition, 5);
    // Evaluated directly and not through a rule, because the context has to stay readable
    // afterwards. The counter still being at the seed is the proof that no number was drawn.
    Node<UQSpawnRuleEvaluationNodePickOne>()->Evaluate(context);
    EXPECT_EQ(context.m_randomCounter, 5) << "no outputs: no draw, nothing evaluated";
}

TEST_F(QSpawnRuleEvaluationTest, DrawsFollowTheDepthFirstOrderOfTheTree)
{
    // two choices in a row: the second draws the seed's second value (seed 0: 4101418762 % 3 = 1)
    UQSpawnRuleEvaluationNodePickOne* second = Node<UQSpawnRuleEvaluationNodePickOne>({{Voice("x")}, {Voice("y")}, {Voice("z")}});
    // The second choice stands after Voice("b") in the same output, so its result overwrites "b".
    // For seed 0 the first draw picks index 1, "b" is set, then the second choice draws index 1 of
    // its own and leaves "y".
    UQSpawnRuleEvaluationNodePickOne* first = Node<UQSpawnRuleEvaluationNodePickOne>({{Voice("a")}, {Voice("b"), second}, {Voice("c")}});
    UQSpawnRule* rule = Rule(first);
    EXPECT_EQ(Evaluate(rule, 0).m_additionalVoiceOverString, "y");
    // the same seed gives the same definition every time
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(Evaluate(rule, 0).m_additionalVoiceOverString, "y");
    // seed 42: first 2908168730 % 3 = 2 -> "c", and the second choice is not reached
    EXPECT_EQ(Evaluate(rule, 42).m_additionalVoiceOverString, "c");
}

TEST_F(QSpawnRuleEvaluationTest, AWholeLookFollowsFromTheSeedAsDrawnOutside)
{
    // body: one of three; then a weighted gender or voice; then a hat or a cap with its colour.
    // The looks below were worked out from the golden draws above (first % 3, second % 1001, third % 2).
    USkeletalMesh* bodies[] = {Mesh("SK_GoldBodyA"), Mesh("SK_GoldBodyB"), Mesh("SK_GoldBodyC")};
    USkeletalMesh* hat = Mesh("SK_GoldHat");
    USkeletalMesh* cap = Mesh("SK_GoldCap");
    UMaterialInterface* red = Material("M_GoldRed");
    UMaterialInterface* blue = Material("M_GoldBlue");
    UQSpawnRuleEvaluationNodeSetter* female = Node<UQSpawnRuleEvaluationNodeSetter>();
    female->m_property = 1;
    female->m_isFemaleValue = 1;
    // The type 1 root runs its three branches in order, and each branch makes exactly one draw, so
    // branch n uses the seed's n-th value. Adding a draw to an earlier branch, or reordering them,
    // would change the looks expected below.
    UQSpawnRule* rule = Rule(Condition(
        1, {},
        {{Node<UQSpawnRuleEvaluationNodePickOne>({{SetMesh(bodies[0])}, {SetMesh(bodies[1])}, {SetMesh(bodies[2])}})},
         {Condition(0, {500, 1000}, {{female}, {Voice("Gruff")}})},
         {Node<UQSpawnRuleEvaluationNodePickOne>({{Attach(hat, 1, QCBP_Hat, {{SetMaterial(red, 0)}})}, {Attach(cap, 0, QCBP_Hat, {{SetMaterial(blue, 1)}})}})}}));
    // For seed 0 the second draw, 441, is within 500, so the female setter runs and the voice
    // stays empty. For seed 42 it is 626, which passes 500 and reaches 1000, so "Gruff" is set and
    // the flag keeps its default of false.
    const struct
    {
        int32 seed;
        int32 body;
        bool female;
        const char* voice;
        USkeletalMesh* headwear;
        UMaterialInterface* colour;
    } cases[] = {
        {0, 1, true, "", hat, red},                   // draws 1, 441, 0
        {42, 2, false, "Gruff", cap, blue},           // draws 2, 626, 1
        {2147483647, 0, false, "Gruff", hat, red},    // draws 0, 768, 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        const FQS_AIVisualDefinition look = Evaluate(rule, c.seed);
        EXPECT_EQ(look.m_baseSkeletalMeshRecord.Asset, bodies[c.body]->GetPathName());
        EXPECT_EQ(look.m_isFemale, c.female);
        EXPECT_EQ(look.m_additionalVoiceOverString, FString(c.voice));
        // Exactly one record shows that only the picked headwear was attached. It is an ASSERT
        // because the lines after it index element 0.
        ASSERT_EQ(look.m_additionalSkeletalMeshRecords.Num(), 1);
        EXPECT_EQ(look.m_additionalSkeletalMeshRecords[0].Asset, c.headwear->GetPathName());
        ASSERT_EQ(look.m_additionalSkeletalMeshRecords[0].Materials.Num(), 1);
        EXPECT_EQ(look.m_additionalSkeletalMeshRecords[0].Materials[0].Asset, c.colour->GetPathName());
        // a second evaluation, as another machine makes it, wears the same
        const FQS_AIVisualDefinition again = Evaluate(rule, c.seed);
        EXPECT_EQ(again.m_baseSkeletalMeshRecord.Asset, look.m_baseSkeletalMeshRecord.Asset);
        EXPECT_EQ(again.m_isFemale, look.m_isFemale);
        EXPECT_EQ(again.m_additionalVoiceOverString, look.m_additionalVoiceOverString);
        ASSERT_EQ(again.m_additionalSkeletalMeshRecords.Num(), 1);
        EXPECT_EQ(again.m_additionalSkeletalMeshRecords[0].Materials[0].Asset, look.m_additionalSkeletalMeshRecords[0].Materials[0].Asset);
    }
}

TEST_F(QSpawnRuleEvaluationTest, SettersSetTheirMemberAndTheVoiceOverStringIsReplaced)
{
    struct FCase
    {
        uint8 property;
        // A pointer to member lets one loop body check five different flags. Property 2 is left
        // out of the table because it sets a string, which is checked after the loop.
        bool FQS_AIVisualDefinition::*member;
    };
    const FCase cases[] = {
        {1, &FQS_AIVisualDefinition::m_isFemale},        {3, &FQS_AIVisualDefinition::m_isWearingArmor},
        {4, &FQS_AIVisualDefinition::m_isWearingHelmet}, {5, &FQS_AIVisualDefinition::m_isWearingClothes},
        {6, &FQS_AIVisualDefinition::m_canHaveBackpack},
    };
    for (const FCase& c : cases)
    {
        for (uint8 value : {0, 1})
        {
            UQSpawnRuleEvaluationNodeSetter* setter = Node<UQSpawnRuleEvaluationNodeSetter>();
            setter->m_property = c.property;
            // every value member holds the value: only the property's own counts
            setter->m_isFemaleValue = setter->m_isWearingArmorValue = setter->m_isWearingHelmetValue = setter->m_isWearingClothesValue =
                setter->m_canHaveBackpackValue = value;
            FQS_AIVisualDefinition definition;
            // The flag begins as the opposite of the expected value, so a setter that did nothing
            // would fail for 0 as well as for 1, whatever the member's default is.
            definition.*c.member = !value;
            Rule(setter)->EvaluateVisualDefinition(0, definition);
            EXPECT_EQ(definition.*c.member, value != 0) << int(c.property);
            // Supplies the default values to compare with. Since all value members of the node
            // hold the same value, a setter writing a second flag could show up here as a
            // difference from the default.
            FQS_AIVisualDefinition untouched;
            EXPECT_EQ(definition.m_isFemale, c.property == 1 ? value != 0 : untouched.m_isFemale);
            EXPECT_EQ(definition.m_isWearingClothes, c.property == 5 ? value != 0 : untouched.m_isWearingClothes);
        }
    }
    FQS_AIVisualDefinition definition;
    definition.m_additionalVoiceOverString = "old";
    Rule(Voice("new"))->EvaluateVisualDefinition(0, definition);
    EXPECT_EQ(definition.m_additionalVoiceOverString, "new");
    // The child tells two things apart: an unknown property writes no member, yet it doesn't end
    // the walk, so nodes below it are still evaluated.
    UQSpawnRuleEvaluationNodeSetter* nothing = Node<UQSpawnRuleEvaluationNodeSetter>({{Voice("child")}});
    nothing->m_property = 7;
    nothing->m_isFemaleValue = 1;
    const FQS_AIVisualDefinition after = Evaluate(Rule(nothing), 0);
    EXPECT_FALSE(after.m_isFemale) << "property 7 sets nothing";
    EXPECT_EQ(after.m_additionalVoiceOverString, "child") << "but its outputs run";
}

TEST_F(QSpawnRuleEvaluationTest, MaterialsGoToTheCurrentRecordWhichAttachAndSetSkelMeshChoose)
{
    USkeletalMesh* body = Mesh("SK_RuleBody");
    USkeletalMesh* hat = Mesh("SK_RuleHat");
    USkeletalMesh* hair = Mesh("SK_RuleHair");
    UMaterialInterface* red = Material("M_RuleRed");
    UMaterialInterface* blue = Material("M_RuleBlue");
    UMaterialInterface* skin = Material("M_RuleSkin");
    // attach, attach, material; then set the base mesh and a material
    UQSpawnRuleEvaluationNode* root = Condition(
        1, {}, {{Attach(hat, 1, QCBP_Hat), Attach(hair, 0, QCBP_Hair, {{SetMaterial(red, 2)}}), SetMaterial(blue, 0)}, {SetMesh(body, {{SetMaterial(skin, 1)}})}});
    // The current record follows the order of evaluation, not the nesting. Hair is attached after
    // hat, its child adds red, and blue, a sibling of both attaches, still finds hair current
    // because returning from the child doesn't restore an earlier record.
    const FQS_AIVisualDefinition definition = Evaluate(Rule(root), 0);

    ASSERT_EQ(definition.m_additionalSkeletalMeshRecords.Num(), 2);
    const FQSpawnRuleSkeletalMeshRecord& hatRecord = definition.m_additionalSkeletalMeshRecords[0];
    EXPECT_EQ(hatRecord.Asset, hat->GetPathName());
    EXPECT_TRUE(hatRecord.AddToHitmask);
    EXPECT_EQ(hatRecord.BodyPartType, QCBP_Hat);
    EXPECT_TRUE(hatRecord.Bone.IsEmpty() && hatRecord.Tag.IsEmpty());
    // The hat stops being current as soon as the hair is attached, before any material node runs,
    // so it ends up with none.
    EXPECT_TRUE(hatRecord.Materials.IsEmpty());
    const FQSpawnRuleSkeletalMeshRecord& hairRecord = definition.m_additionalSkeletalMeshRecords[1];
    EXPECT_EQ(hairRecord.Asset, hair->GetPathName());
    EXPECT_FALSE(hairRecord.AddToHitmask);
    ASSERT_EQ(hairRecord.Materials.Num(), 2) << "both materials after the second attach land on it";
    EXPECT_EQ(hairRecord.Materials[0].Asset, red->GetPathName());
    EXPECT_EQ(hairRecord.Materials[0].MaterialChannel, 2);
    EXPECT_EQ(hairRecord.Materials[1].Asset, blue->GetPathName());

    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.Asset, body->GetPathName());
    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.BodyPartType, QCBP_Body);
    ASSERT_EQ(definition.m_baseSkeletalMeshRecord.Materials.Num(), 1) << "a set mesh sends later materials back to the base";
    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.Materials[0].Asset, skin->GetPathName());
    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.Materials[0].MaterialChannel, 1);
    EXPECT_TRUE(definition.IsDefined());

    // a material before any attach goes to the base record
    const FQS_AIVisualDefinition early = Evaluate(Rule(SetMaterial(red, 4)), 0);
    ASSERT_EQ(early.m_baseSkeletalMeshRecord.Materials.Num(), 1);
    EXPECT_EQ(early.m_baseSkeletalMeshRecord.Materials[0].MaterialChannel, 4);
}

TEST_F(QSpawnRuleEvaluationTest, EvaluatingIntoADefinitionThatHoldsRecordsAppendsToThem)
{
    USkeletalMesh* hat = Mesh("SK_RuleAppendHat");
    UMaterialInterface* red = Material("M_RuleAppendRed");
    FQS_AIVisualDefinition definition;
    // Records already present mean the new one lands at index 2. The current record has to follow
    // from its real place in the array; counting only this evaluation's attaches would put the
    // material on one of the older records.
    definition.m_additionalSkeletalMeshRecords.AddDefaulted(2);
    definition.m_additionalSkeletalMeshRecords[1].Asset = "/Game/Kept";
    // Attaching must leave the base record alone, so this path has to survive the evaluation.
    definition.m_baseSkeletalMeshRecord.Asset = "/Game/Base";
    Rule(Attach(hat, 0, QCBP_Hat, {{SetMaterial(red, 0)}}))->EvaluateVisualDefinition(0, definition);
    ASSERT_EQ(definition.m_additionalSkeletalMeshRecords.Num(), 3);
    EXPECT_EQ(definition.m_additionalSkeletalMeshRecords[1].Asset, "/Game/Kept");
    EXPECT_EQ(definition.m_additionalSkeletalMeshRecords[2].Asset, hat->GetPathName());
    EXPECT_EQ(definition.m_additionalSkeletalMeshRecords[2].Materials.Num(), 1) << "the new record is the current one";
    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.Asset, "/Game/Base");
}

// ---- broken rules ---------------------------------------------------------------------------------

TEST_F(QSpawnRuleEvaluationTest, ARuleWithoutRootNodeLeavesTheDefinitionUntouched)
{
    FQS_AIVisualDefinition definition;
    // Values are put in first so that an evaluation that reset the definition before noticing the
    // null root would be seen.
    definition.m_additionalVoiceOverString = "kept";
    definition.m_isWearingClothes = false;
    Rule(nullptr)->EvaluateVisualDefinition(3, definition);
    EXPECT_EQ(definition.m_additionalVoiceOverString, "kept");
    EXPECT_FALSE(definition.m_isWearingClothes);
    EXPECT_TRUE(definition.m_additionalSkeletalMeshRecords.IsEmpty());
}

TEST_F(QSpawnRuleEvaluationTest, ARuleWhoseTreeLoopsStopsWithAnErrorInsteadOfRunningForEver)
{
    // a node whose two outputs lead back to itself would otherwise recurse without end
    UQSpawnRuleEvaluationNodeAttachSkelMesh* loop = Attach(Mesh("SK_RuleLoop"), 0, 0);
    // The outputs are wired after creation because the node has to exist before it can be named as
    // its own target.
    loop->m_outputs.AddDefaulted(2);
    loop->m_outputs[0].m_outputNodes.Add(loop);
    loop->m_outputs[1].m_outputNodes.Add(loop);
    // Has to exist before the evaluation, since it counts the messages logged while it is
    // listening.
    FLogCapture log;
    const FQS_AIVisualDefinition definition = Evaluate(Rule(loop), 0);
    // Each visit attaches one record, so the count equals the nodes evaluated. Going down the
    // first output gives MaxDepth of them; if the limit cut off only the deepest call, the second
    // outputs would then run too and the number of visits would grow exponentially. The exact
    // count and the single error show that the whole evaluation stops.
    EXPECT_EQ(definition.m_additionalSkeletalMeshRecords.Num(), FQSpawnRuleEvaluationContext::MaxDepth);
    EXPECT_EQ(log.Count("Spawn rule evaluation stopped at", "LogQSpawnRule", ELogVerbosity::Error), 1);
    // a deep but finite chain below the limit evaluates whole
    UQSpawnRuleEvaluationNode* chain = Voice("deep");
    // Each pass wraps the chain in a plain node that only passes control to its outputs, giving
    // 101 levels with the voice node at the bottom.
    for (int32 i = 0; i < 100; ++i) chain = Node<UQSpawnRuleEvaluationNode>({{chain}});
    EXPECT_EQ(Evaluate(Rule(chain), 0).m_additionalVoiceOverString, "deep");
}

TEST_F(QSpawnRuleEvaluationTest, PrintLogsEveryNodeOfTheTree)
{
    // The category's verbosity outlives this test, so it is set before the nodes print and reset
    // at the end to keep the setting from leaking into later tests.
    LogQSpawnRuleNode.SetVerbosity(ELogVerbosity::Log);
    FLogCapture log;
    Node<UQSpawnRuleEvaluationNode>({{Voice("a"), Node<UQSpawnRuleEvaluationNodePickOne>({{Voice("b")}})}, {Voice("c")}})->Print();
    // Five nodes: the root, "a", the pick node, "b" and "c". Printing walks all outputs, unlike an
    // evaluation, and makes no choice at the pick node.
    EXPECT_EQ(log.Count("UQSpawnRuleEvaluationNode::Print()", "LogQSpawnRuleNode", ELogVerbosity::Log), 5);
    LogQSpawnRuleNode.ResetVerbosity();
}

// ---- a rule from content ------------------------------------------------------------------------

TEST_F(QSpawnRuleEvaluationTest, ARuleLoadedFromContentEvaluatesItsNodeAssetsWithTheirSettings)
{
    FScopedTestContent content;
    content.Write("/Game/SpawnRuleEval/SK_Loaded", R"({"type":"Object","class":"/Script/Engine.SkeletalMesh"})");
    content.Write("/Game/SpawnRuleEval/N_Female", R"({"type":"Object","class":"/Script/RKGame.QSpawnRuleEvaluationNodeSetter",
        "properties":{"m_property":1,"m_isFemaleValue":1}})");
    content.Write("/Game/SpawnRuleEval/N_Voice", R"({"type":"Object","class":"/Script/RKGame.QSpawnRuleEvaluationNodeSetter",
        "properties":{"m_property":2,"m_voiceOverString":"Loaded"}})");
    content.Write("/Game/SpawnRuleEval/N_Mesh", R"({"type":"Object","class":"/Script/RKGame.QSpawnRuleEvaluationNodeSetSkelMesh",
        "properties":{"m_asset":"/Game/SpawnRuleEval/SK_Loaded.SK_Loaded"}})");
    // seed 0 draws 854: the second output (threshold 1000) wins
    content.Write("/Game/SpawnRuleEval/N_Root", R"({"type":"Object","class":"/Script/RKGame.QSpawnRuleEvaluationNodeCondition",
        "properties":{"m_conditionType":0,"m_thresholds":[300,1000],
                      "m_outputs":[{"m_outputNodes":["/Game/SpawnRuleEval/N_Female.N_Female"]},
                                   {"m_outputNodes":["/Game/SpawnRuleEval/N_Voice.N_Voice","/Game/SpawnRuleEval/N_Mesh.N_Mesh"]}]}})");
    content.Write("/Game/SpawnRuleEval/SR_Loaded", R"({"type":"Object","class":"/Script/RKGame.QSpawnRule",
        "properties":{"m_evaluationNode":"/Game/SpawnRuleEval/N_Root.N_Root"}})");
    // Only the rule is loaded by path; the root, its output nodes and the mesh have to be resolved
    // through the references between the assets. The cast gives null both for a failed load and
    // for an object of another class, so the check below covers the two.
    UQSpawnRule* rule = Cast<UQSpawnRule>(FStringAssetReference("/Game/SpawnRuleEval/SR_Loaded.SR_Loaded").TryLoad());
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(rule->m_evaluationNode, nullptr);
    // The chosen output holds two nodes, so the voice and the base mesh must both be set, while
    // the female setter on the first output must not run.
    const FQS_AIVisualDefinition definition = Evaluate(rule, 0);
    EXPECT_FALSE(definition.m_isFemale);
    EXPECT_EQ(definition.m_additionalVoiceOverString, "Loaded");
    EXPECT_EQ(definition.m_baseSkeletalMeshRecord.Asset, "/Game/SpawnRuleEval/SK_Loaded.SK_Loaded");
    EXPECT_EQ(Evaluate(rule, 42).m_additionalVoiceOverString, "Loaded") << "467 is above 300 too";
}
