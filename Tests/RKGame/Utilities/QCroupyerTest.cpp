#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Utilities/QCroupyer.h"

#include <gtest/gtest.h>

#include <algorithm>

class FQCroupyerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCroupyer::ResetDecks();
        FMath::RandInit(7);
    }
    void TearDown() override { QCroupyer::ResetDecks(); }

    // How many ones n draws of a deck give.
    static int32 CountOnes(int32 x, int32 y, int32 n, const char* id = "Chest", const char* player = "P1")
    {
        int32 ones = 0;
        for (int32 i = 0; i < n; ++i)
        {
            const int32 card = QCroupyer::GetXofY(x, y, FName(id), FName(player));
            EXPECT_TRUE(card == 0 || card == 1) << card;
            ones += card;
        }
        return ones;
    }
};

TEST_F(FQCroupyerTest, EveryPassOfADeckHoldsTheExactProportion)
{
    struct FCase
    {
        int32 x;
        int32 y;
    };
    const FCase cases[] = {{1, 3}, {0, 5}, {4, 4}, {7, 10}, {1, 1}, {0, 1}};
    for (const FCase& c : cases)
    {
        for (int32 pass = 0; pass < 5; ++pass) EXPECT_EQ(CountOnes(c.x, c.y, c.y), c.x) << c.x << " of " << c.y << ", pass " << pass;
    }
    // 25 percent: exactly 25 ones in every 100 draws, over many passes
    for (int32 pass = 0; pass < 20; ++pass)
    {
        int32 ones = 0;
        for (int32 i = 0; i < 100; ++i) ones += QCroupyer::Perc(25, "Door", "P1");
        EXPECT_EQ(ones, 25) << pass;
    }
}

TEST_F(FQCroupyerTest, MinMaxDecksHandOutEachValueOncePerPass)
{
    for (int32 pass = 0; pass < 10; ++pass)
    {
        TArray<int32> values;
        for (int32 i = 0; i < 6; ++i) values.Add(QCroupyer::GetMinMax(1, 6, "Dice", "P1"));
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, (TArray<int32>{1, 2, 3, 4, 5, 6})) << pass;
    }
    for (int32 i = 0; i < 5; ++i) EXPECT_EQ(QCroupyer::GetMinMax(-4, -4, "Dice", "P1"), -4);
    // the extremes of int32 fit as long as the range is small
    TArray<int32> edge;
    for (int32 i = 0; i < 2; ++i) edge.Add(QCroupyer::GetMinMax(MAX_int32 - 1, MAX_int32, "Edge", "P1"));
    std::sort(edge.begin(), edge.end());
    EXPECT_EQ(edge, (TArray<int32>{MAX_int32 - 1, MAX_int32}));
}

TEST_F(FQCroupyerTest, PassesAreShuffled)
{
    // 20 passes of 1..10 that all came out in the same order would be no shuffle at all
    TSet<FString> orders;
    for (int32 pass = 0; pass < 20; ++pass)
    {
        FString order;
        for (int32 i = 0; i < 10; ++i) order += FString::FromInt(QCroupyer::GetMinMax(1, 10, "Order", "P1")) + ",";
        orders.Add(order);
    }
    EXPECT_GT(orders.Num(), 10);
}

TEST_F(FQCroupyerTest, DecksAreKeptPerIdPlayerAndBounds)
{
    // two players with the same id and bounds: each has a full pass of his own
    EXPECT_EQ(CountOnes(1, 3, 3, "Chest", "P1"), 1);
    EXPECT_EQ(QCroupyer::GetNumDecks(), 1);
    EXPECT_EQ(CountOnes(1, 3, 3, "Chest", "P2"), 1);
    EXPECT_EQ(CountOnes(1, 4, 4, "Chest", "P1"), 1);
    EXPECT_EQ(CountOnes(1, 3, 3, "Crate", "P1"), 1);
    EXPECT_EQ(QCroupyer::GetNumDecks(), 4);
    // the same five values from two callers share one deck: one pass between them
    int32 ones = 0;
    for (int32 i = 0; i < 5; ++i) ones += QCroupyer::GetXofY(1, 10, "Shared", "P1");
    for (int32 i = 0; i < 5; ++i) ones += QCroupyer::GetXofY(1, 10, FName("shared"), FName("p1"));
    EXPECT_EQ(ones, 1);
    // only the names' text counts, not their number part
    QCroupyer::GetMinMax(1, 2, "Chest_1", "P1");
    const int32 decks = QCroupyer::GetNumDecks();
    QCroupyer::GetMinMax(1, 2, "Chest_2", "P1");
    EXPECT_EQ(QCroupyer::GetNumDecks(), decks);
    // a min-max deck and an x-of-y deck of the same numbers are two decks
    QCroupyer::GetMinMax(1, 3, "Kinds", "P1");
    QCroupyer::GetXofY(1, 3, "Kinds", "P1");
    EXPECT_EQ(QCroupyer::GetNumDecks(), decks + 2);
}

TEST_F(FQCroupyerTest, InvalidArgumentsAreRefusedWithoutADeck)
{
    struct FCase
    {
        bool bMinMax;
        int32 a;
        int32 b;
        const char* warning;
    };
    const FCase cases[] = {
        {true, 10, 1, "Invalid GetMinMax arguments: min=10, max=1"},
        {true, MIN_int32, MAX_int32, "Invalid GetMinMax arguments: min=-2147483648, max=2147483647"},
        {true, 0, QCroupyer::MaxDeckCards, "Invalid GetMinMax arguments: min=0, max=65536"},
        {false, 3, 2, "Invalid GetXofY arguments: x=3, y=2"},
        {false, -1, 5, "Invalid GetXofY arguments: x=-1, y=5"},
        {false, 0, 0, "Invalid GetXofY arguments: x=0, y=0"},
        {false, 1, MAX_int32, "Invalid GetXofY arguments: x=1, y=2147483647"},
        {false, 101, 100, "Invalid GetXofY arguments: x=101, y=100"},  // Perc(101)
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        const int32 result = c.bMinMax ? QCroupyer::GetMinMax(c.a, c.b, "Bad", "P1") : QCroupyer::GetXofY(c.a, c.b, "Bad", "P1");
        EXPECT_EQ(result, QCroupyer::InvalidResult) << c.warning;
        EXPECT_EQ(capture.Texts("LogQCroupyer", ELogVerbosity::Warning), TArray<FString>{c.warning});
    }
    EXPECT_EQ(QCroupyer::Perc(-5, "Bad", "P1"), QCroupyer::InvalidResult);
    EXPECT_EQ(QCroupyer::GetNumDecks(), 0);
    // the largest deck allowed is made
    EXPECT_NE(QCroupyer::GetMinMax(1, QCroupyer::MaxDeckCards, "Big", "P1"), QCroupyer::InvalidResult);
    EXPECT_EQ(QCroupyer::GetNumCards(), QCroupyer::MaxDeckCards);
}

TEST_F(FQCroupyerTest, TheRegistryStaysBoundedAndKeepsTheDecksInUse)
{
    // a deck drawn now and then while many one-off decks come and go: it is never the one dropped, so
    // its passes stay whole
    int32 keptDraws = 0;
    int32 keptOnes = 0;
    auto drawKept = [&] {
        keptOnes += QCroupyer::GetXofY(1, 10, "Kept", "P1");
        ++keptDraws;
    };
    for (int32 i = 0; i < 4; ++i) drawKept();
    for (int32 player = 0; player < QCroupyer::MaxDecks + 500; ++player)
    {
        QCroupyer::GetMinMax(1, 2, "OneOff", FName(*FString::Printf("Player%d", player)));
        if (player % 100 == 0) drawKept();
        EXPECT_LE(QCroupyer::GetNumDecks(), QCroupyer::MaxDecks);
    }
    while (keptDraws % 10 != 0) drawKept();
    EXPECT_EQ(keptOnes, keptDraws / 10);
    EXPECT_EQ(QCroupyer::GetNumDecks(), QCroupyer::MaxDecks);
    EXPECT_EQ(QCroupyer::GetNumCards(), 10 + 2 * (QCroupyer::MaxDecks - 1));

    // large decks are bounded by their cards
    QCroupyer::ResetDecks();
    for (int32 i = 0; i < 40; ++i) QCroupyer::GetMinMax(1, QCroupyer::MaxDeckCards, FName(*FString::Printf("Big%d", i)), "P1");
    EXPECT_LE(QCroupyer::GetNumCards(), QCroupyer::MaxTotalCards);
    EXPECT_EQ(QCroupyer::GetNumDecks(), QCroupyer::MaxTotalCards / QCroupyer::MaxDeckCards);
}
