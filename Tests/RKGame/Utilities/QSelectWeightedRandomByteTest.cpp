// The weighted theme draw: only the lowest priority takes part, shares follow the weights, zero
// weights never win while another weight is positive, and the small cases need no draw at all.
#include "Core/Math/UnrealMathUtility.h"
#include "Utilities/QSelectWeightedRandomByte.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
FQS_ThemeVolumeChoice Choice(float weight, int32 priority, uint8 tag)
{
    FQS_ThemeVolumeChoice choice;
    choice.m_weight = weight;
    choice.m_priority = priority;
    choice.m_themeTag = tag;
    return choice;
}

constexpr uint8 Default = 99;
constexpr int32 Draws = 20000;
}

class QSelectWeightedRandomByteTest : public ::testing::Test
{
protected:
    void SetUp() override { FMath::RandInit(12345); }
};

TEST_F(QSelectWeightedRandomByteTest, SharesFollowTheWeightsOfTheLowestPriority)
{
    struct FCase
    {
        const char* name;
        TArray<FQS_ThemeVolumeChoice> choices;
        std::map<uint8, double> expectedShares;  // tags absent here must never be drawn
    };
    const FCase cases[] = {
        {"equal weights", {Choice(1, 0, 1), Choice(1, 0, 2)}, {{1, 0.5}, {2, 0.5}}},
        {"one to three", {Choice(1, 0, 1), Choice(3, 0, 2)}, {{1, 0.25}, {2, 0.75}}},
        {"priorities 2, 1, 1 with weights 5, 1, 3", {Choice(5, 2, 1), Choice(1, 1, 2), Choice(3, 1, 3)}, {{2, 0.25}, {3, 0.75}}},
        {"zero weight between positive ones", {Choice(2, 0, 1), Choice(0, 0, 2), Choice(2, 0, 3)}, {{1, 0.5}, {3, 0.5}}},
        {"zero weights first", {Choice(0, 4, 1), Choice(0, 4, 2), Choice(7, 4, 3)}, {{3, 1.0}}},
        {"negative priority wins", {Choice(1, 0, 1), Choice(1, -3, 2), Choice(1, 5, 3)}, {{2, 1.0}}},
        {"a heavy choice of a worse priority", {Choice(1000, 1, 1), Choice(1, 0, 2), Choice(1, 0, 3)}, {{2, 0.5}, {3, 0.5}}},
    };
    for (const FCase& c : cases)
    {
        std::map<uint8, int32> counts;
        for (int32 i = 0; i < Draws; ++i) ++counts[QSelectWeightedRandomByte(c.choices, Default)];
        for (const auto& [tag, count] : counts)
        {
            ASSERT_TRUE(c.expectedShares.count(tag)) << c.name << ": drew tag " << int(tag);
        }
        for (const auto& [tag, share] : c.expectedShares)
        {
            EXPECT_NEAR(static_cast<double>(counts[tag]) / Draws, share, 0.02) << c.name << ": tag " << int(tag);
        }
    }
}

TEST_F(QSelectWeightedRandomByteTest, SmallCasesAndAllZeroWeights)
{
    struct FCase
    {
        const char* name;
        TArray<FQS_ThemeVolumeChoice> choices;
        uint8 expected;
        bool bDraws;  // whether the shared generator advances
    };
    const FCase cases[] = {
        {"no choice: the default", {}, Default, false},
        {"one choice, whatever its weight", {Choice(0, 7, 4)}, 4, false},
        {"one choice of negative weight", {Choice(-1, 0, 5)}, 5, false},
        {"a leading zero weight loses even to a draw of 0", {Choice(0, 0, 1), Choice(1, 0, 2)}, 2, true},
        {"two zero weights of one priority: the first", {Choice(0, 1, 6), Choice(0, 1, 7)}, 6, true},
        {"zero weights of the best priority: its first", {Choice(5, 2, 1), Choice(0, 1, 2), Choice(0, 1, 3)}, 2, true},
    };
    for (const FCase& c : cases)
    {
        for (int32 seed : {1, 2, 3})
        {
            FMath::RandInit(seed);
            const int32 firstDraw = FMath::Rand();
            FMath::RandInit(seed);
            EXPECT_EQ(QSelectWeightedRandomByte(c.choices, Default), c.expected) << c.name << ", seed " << seed;
            const int32 next = FMath::Rand();
            FMath::RandInit(seed);
            FMath::Rand();
            const int32 second = FMath::Rand();
            EXPECT_EQ(next, c.bDraws ? second : firstDraw) << c.name << ", seed " << seed;
        }
    }
}

namespace
{
// A seed whose first FMath::Rand() is the value (searched, so the test does not depend on the
// generator's internals).
int32 SeedWhoseFirstDrawIs(int32 value)
{
    for (int32 seed = 0; seed < 10000000; ++seed)
    {
        FMath::RandInit(seed);
        if (FMath::Rand() == value) return seed;
    }
    return -1;
}
}

TEST_F(QSelectWeightedRandomByteTest, TheEndsOfTheDraw)
{
    const int32 zeroSeed = SeedWhoseFirstDrawIs(0);
    const int32 maxSeed = SeedWhoseFirstDrawIs(FMath::RandMax);
    ASSERT_GE(zeroSeed, 0);
    ASSERT_GE(maxSeed, 0);
    struct FCase
    {
        const char* name;
        int32 seed;
        TArray<FQS_ThemeVolumeChoice> choices;
        uint8 expected;
    };
    const FCase cases[] = {
        {"draw 0: the first positive weight", zeroSeed, {Choice(0, 0, 1), Choice(0, 0, 2), Choice(1, 0, 3), Choice(1, 0, 4)}, 3},
        {"draw 0: a worse priority never", zeroSeed, {Choice(5, 1, 1), Choice(1, 0, 2)}, 2},
        {"draw 1: the last positive weight", maxSeed, {Choice(1, 0, 1), Choice(2, 0, 2), Choice(0, 0, 3)}, 2},
        {"draw 1: fractional weights still reach the end", maxSeed, {Choice(0.1f, 0, 1), Choice(0.2f, 0, 2), Choice(0.3f, 0, 3)}, 3},
    };
    for (const FCase& c : cases)
    {
        FMath::RandInit(c.seed);
        EXPECT_EQ(QSelectWeightedRandomByte(c.choices, Default), c.expected) << c.name;
    }
}
