/*
 * Checks the process-wide FMath generators and the per-object FRandomStream against small models
 * of their recurrences. The helpers step a model state and turn it into a value, and the tests
 * require the engine to give the same bits or integers. Because both recurrences can be inverted,
 * a test can pick the seed whose next draw is the largest, the smallest or exactly one half,
 * instead of waiting for luck. The FMath draws share global state, so RandTest resets it around
 * each test, while the stream tests build their own objects and touch the global generator only
 * for GenerateNewSeed.
 */
#include "Core/CoreMinimal.h"
#include "Core/Math/RandomStream.h"
#include "Core/Math/UnrealMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The reference formulas, written out here independently of the code under test.
uint32 CrtStep(uint32 state) { return state * 214013u + 2531011u; }
// The value is bits 16 to 30 of the state; the low 16 bits feed later steps but are not returned.
// From state 1 one step gives 2745024, and shifting that right by 16 gives 41.
int32 CrtValue(uint32 state) { return static_cast<int32>((state >> 16) & 0x7FFF); }

uint32 StreamStep(uint32 seed) { return seed * 196314165u + 907633515u; }
// The low 23 bits become the mantissa of a float in [1, 2), and subtracting one moves it to [0,
// 1). A seed of 0x00400000 gives 1.5 - 1 = 0.5.
float StreamFraction(uint32 seed) { return std::bit_cast<float>(0x3F800000u | (seed & 0x007FFFFFu)) - 1.0f; }

// The inverse of an odd number modulo 2^32 (Newton's iteration doubles the correct bits each step).
uint32 InverseMod2To32(uint32 a)
{
    // An odd number times itself is 1 modulo 8, so the first guess already has three correct bits.
    // The passes raise that to 6, 12, 24 and 48, beyond the 32 needed. An even number has no
    // inverse here.
    uint32 x = a;
    for (int32 i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

// The seed that makes the next step land on the given state.
uint32 CrtSeedBefore(uint32 state) { return (state - 2531011u) * InverseMod2To32(214013u); }
uint32 StreamSeedBefore(uint32 seed) { return (seed - 907633515u) * InverseMod2To32(196314165u); }

// Comparing bits is stricter than comparing floats: it tells 0.0 from -0.0 and allows no rounding
// difference.
uint32 FloatBits(float f) { return std::bit_cast<uint32>(f); }

// The generators under test are global, so a seed left behind would change the next test's draws.
// Resetting on both sides makes each test independent of the order they run in.
class RandTest : public ::testing::Test
{
protected:
    void SetUp() override { FMath::ResetRandForTests(); }
    void TearDown() override { FMath::ResetRandForTests(); }
};
}

TEST_F(RandTest, FollowsTheMicrosoftRuntimeSequence)
{
    // The first loop runs without seeding, so it also proves that the reset state equals
    // RandInit(1).
    const int32 expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32 value : expected) EXPECT_EQ(FMath::Rand(), value);

    FMath::RandInit(1);
    for (int32 value : expected) EXPECT_EQ(FMath::Rand(), value);

    // Other seeds follow the same recurrence.
    for (int32 seed : {0, 12345, -1, 0x7FFFFFFF})
    {
        SCOPED_TRACE(seed);
        FMath::RandInit(seed);
        // The model keeps the seed as unsigned, so negative seeds such as -1 wrap modulo 2^32
        // without signed overflow.
        uint32 state = static_cast<uint32>(seed);
        for (int32 i = 0; i < 5; ++i)
        {
            state = CrtStep(state);
            EXPECT_EQ(FMath::Rand(), CrtValue(state));
        }
    }
    // Seed 0 steps to 2531011, and 2531011 >> 16 is 38. A zero seed is therefore a normal one and
    // must not be replaced by a default.
    FMath::RandInit(0);
    EXPECT_EQ(FMath::Rand(), 38);
    EXPECT_EQ(FMath::Rand(), 7719);
    EXPECT_EQ(FMath::RandMax, 32767);
    EXPECT_EQ(DAV_RAND_MAX, 32767);
}

TEST_F(RandTest, ResetRestoresTheStartingState)
{
    // Both generators are moved off their start first, otherwise a reset that restored only one of
    // them would still pass.
    FMath::RandInit(999);
    FMath::Rand();
    FMath::SRandInit(5);
    FMath::ResetRandForTests();
    EXPECT_EQ(FMath::Rand(), 41);
    EXPECT_EQ(FMath::GetRandSeed(), 0);
}

TEST_F(RandTest, DerivedDrawsUseTheDocumentedFormulas)
{
    // Each helper is checked against the formula on the same raw draw.
    for (int32 seed : {1, 7, 4242, -300})
    {
        SCOPED_TRACE(seed);
        // The expected raw draw is computed from the model and leaves the engine's generator
        // alone. For seed 1 it is 41, so the fraction is about 0.00125 and RandHelper(10) must
        // give 0.
        const int32 raw = CrtValue(CrtStep(static_cast<uint32>(seed)));
        const float fraction = static_cast<float>(raw) / 32767.0f;

        // Seeding again before each helper makes every one of them consume the same first draw.
        FMath::RandInit(seed);
        EXPECT_EQ(FloatBits(FMath::FRand()), FloatBits(fraction));
        FMath::RandInit(seed);
        // The fraction can be exactly 1, which would give index 10, so the formula caps the result
        // at n - 1.
        EXPECT_EQ(FMath::RandHelper(10), std::min(static_cast<int32>(fraction * 10.f), 9));
        FMath::RandInit(seed);
        // The range -3 to 3 includes both ends and so holds 7 values, with 6 as the highest
        // offset.
        EXPECT_EQ(FMath::RandRange(-3, 3), -3 + std::min(static_cast<int32>(fraction * 7.f), 6));
        FMath::RandInit(seed);
        EXPECT_EQ(FloatBits(FMath::FRandRange(10.f, 20.f)), FloatBits(10.f + 10.f * fraction));
        FMath::RandInit(seed);
        EXPECT_EQ(FMath::RandBool(), std::min(static_cast<int32>(fraction * 2.f), 1) == 1);
    }
}

TEST_F(RandTest, FRandReachesOneAndRandHelperStaysBelowItsBound)
{
    // A seed whose next draw is the largest value, 32767.
    FMath::RandInit(static_cast<int32>(CrtSeedBefore(0x7FFF0000u)));
    EXPECT_EQ(FMath::FRand(), 1.0f);
    FMath::RandInit(static_cast<int32>(CrtSeedBefore(0x7FFF0000u)));
    EXPECT_EQ(FMath::RandHelper(10), 9);
    FMath::RandInit(static_cast<int32>(CrtSeedBefore(0x7FFF0000u)));
    // The range holds four values; a fraction of 1 gives offset 4, which is capped at 3, so the
    // result is 5 + 3 = 8.
    EXPECT_EQ(FMath::RandRange(5, 8), 8);
    // and the smallest, 0
    FMath::RandInit(static_cast<int32>(CrtSeedBefore(0x0000FFFFu)));
    EXPECT_EQ(FMath::FRand(), 0.0f);
}

TEST_F(RandTest, BoundsOverManyDraws)
{
    // Rand has only 32768 distinct values, so with 100000 some indices can't be reached. The loop
    // checks the bounds only, not coverage.
    for (int32 n : {1, 2, 3, 7, 100, 32768, 100000})
    {
        SCOPED_TRACE(n);
        for (int32 i = 0; i < 5000; ++i)
        {
            const int32 v = FMath::RandHelper(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
    std::set<int32> seen;
    for (int32 i = 0; i < 2000; ++i)
    {
        const int32 v = FMath::RandRange(3, 5);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        seen.insert(v);
        const float f = FMath::FRandRange(-2.f, 2.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 2.f);
    }
    EXPECT_EQ(seen.size(), 3u);  // both ends are reachable
}

TEST_F(RandTest, NonPositiveRangesDrawNothing)
{
    EXPECT_EQ(FMath::RandHelper(0), 0);
    EXPECT_EQ(FMath::RandHelper(-5), 0);
    // the generator did not advance
    EXPECT_EQ(FMath::Rand(), 41);
}

TEST_F(RandTest, SRandIsItsOwnSeededStream)
{
    FMath::SRandInit(12345);
    // The model seed runs beside the engine's and must end equal to GetRandSeed, which reports the
    // current state rather than the seed first given.
    uint32 seed = 12345u;
    for (int32 i = 0; i < 3; ++i)
    {
        seed = StreamStep(seed);
        EXPECT_EQ(FloatBits(FMath::SRand()), FloatBits(StreamFraction(seed)));
    }
    EXPECT_EQ(FMath::GetRandSeed(), static_cast<int32>(seed));
    // SRand does not disturb Rand
    EXPECT_EQ(FMath::Rand(), 41);
}

TEST_F(RandTest, ConcurrentDrawsEachTakeTheirOwnStep)
{
    constexpr int32 threadCount = 8;
    constexpr int32 drawsPerThread = 10000;

    std::vector<int32> expected;
    expected.reserve(threadCount * drawsPerThread);
    // The model starts from 1, the state that the fixture's reset leaves in the generator.
    uint32 state = 1;
    for (int32 i = 0; i < threadCount * drawsPerThread; ++i)
    {
        state = CrtStep(state);
        expected.push_back(CrtValue(state));
    }

    // The outer vector gets its full size before any thread starts and is never resized, and each
    // thread touches only its own inner vector. That is why the recording needs no lock.
    std::vector<std::vector<int32>> drawn(threadCount);
    std::vector<std::thread> threads;
    for (int32 t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&drawn, t] {
            drawn[static_cast<SIZE_T>(t)].reserve(drawsPerThread);
            for (int32 i = 0; i < drawsPerThread; ++i) drawn[static_cast<SIZE_T>(t)].push_back(FMath::Rand());
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<int32> all;
    for (const std::vector<int32>& values : drawn)
    {
        for (int32 v : values)
        {
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 32767);
            all.push_back(v);
        }
    }
    // No draw was lost or repeated: together the threads consumed exactly the first N steps.
    std::sort(all.begin(), all.end());
    // The threads interleave in an unknown order, so both lists are sorted before comparing. There
    // are 80000 draws from 32768 possible values, so repeated values are normal; what must match
    // is how often each one occurs.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST_F(RandTest, RandomDirections)
{
    for (int32 i = 0; i < 500; ++i)
    {
        ASSERT_NEAR(FMath::VRand().Size(), 1.f, 1e-5f);
    }
    // The axis has length 5 on purpose: the cone must accept a direction that isn't normalized,
    // while the angle check normalizes it itself.
    const FVector dir(0.f, 3.f, 4.f);
    const float halfAngle = 0.2f;
    for (int32 i = 0; i < 500; ++i)
    {
        const FVector v = FMath::VRandCone(dir, halfAngle);
        ASSERT_NEAR(v.Size(), 1.f, 1e-5f);
        // The slack is large because the arc cosine is steep near 1: an error of 1e-7 in the dot
        // product already shifts the angle by about 0.00045.
        ASSERT_LE(FMath::Acos(v | dir.GetSafeNormal()), halfAngle + 1e-3f);
        // With two different half-angles, the larger one bounds the angle to the axis in every
        // direction.
        const FVector e = FMath::VRandCone(dir, 0.3f, 0.05f);
        ASSERT_LE(FMath::Acos(e | dir.GetSafeNormal()), 0.3f + 1e-3f);
    }
    // A zero half-angle leaves just the axis, normalized: (0, 3, 4) / 5 is (0, 0.6, 0.8).
    EXPECT_EQ(FMath::VRandCone(dir, 0.f), FVector(0.f, 0.6f, 0.8f));
    // The box has no height in Z, so this also covers an axis whose minimum and maximum are equal.
    const FBox box(FVector(-1.f, 10.f, 100.f), FVector(1.f, 20.f, 100.f));
    for (int32 i = 0; i < 200; ++i) ASSERT_TRUE(FMath::PointBoxIntersection(FMath::RandPointInBox(box), box));
}

// ------------------------------------------------------------------------------------------------
// FRandomStream

TEST(RandomStreamTest, ExactSequencesFromTheFormula)
{
    for (int32 initialSeed : {0, 12345, -7})
    {
        SCOPED_TRACE(initialSeed);
        FRandomStream stream(initialSeed);
        uint32 seed = static_cast<uint32>(initialSeed);
        for (int32 i = 0; i < 3; ++i)
        {
            // The stream steps before it reads, so even the first fraction comes from the stepped
            // seed and not from the initial one.
            seed = StreamStep(seed);
            EXPECT_EQ(FloatBits(stream.GetFraction()), FloatBits(StreamFraction(seed)));
            EXPECT_EQ(stream.GetCurrentSeed(), static_cast<int32>(seed));
        }
    }
    // written out for seed 0: 907633515, then 907633515 * 196314165 + 907633515 (mod 2^32), ...
    FRandomStream zero(0);
    EXPECT_EQ(zero.GetUnsignedInt(), 907633515u);
    // The product fits in 64 bits, and the cast then keeps the low 32, which is the wrap the
    // stream's own arithmetic must show.
    EXPECT_EQ(zero.GetUnsignedInt(), static_cast<uint32>(907633515ull * 196314165ull + 907633515ull));
    FRandomStream first(0);
    // The fraction is a multiple of 2^-23, so adding one back is exact and uncovers the mantissa
    // bits taken from the seed.
    EXPECT_EQ(FloatBits(first.GetFraction() + 1.0f), 0x3F800000u | (907633515u & 0x007FFFFFu));
}

TEST(RandomStreamTest, DerivedDrawsUseTheSameFraction)
{
    const int32 initialSeed = 12345;
    const float f = StreamFraction(StreamStep(12345u));
    FRandomStream stream(initialSeed);
    EXPECT_EQ(FloatBits(stream.FRand()), FloatBits(f));
    stream.Reset();
    // Unlike FMath::RandHelper, the stream has no cap in its formula; it takes a little off n
    // instead. Reset rewinds to the initial seed, so each check reads the same first fraction.
    EXPECT_EQ(stream.RandHelper(11), static_cast<int32>(f * (11.f - 0.00001f)));
    stream.Reset();
    EXPECT_EQ(stream.RandRange(-5, 5), -5 + static_cast<int32>(f * (11.f - 0.00001f)));
    stream.Reset();
    EXPECT_EQ(FloatBits(stream.FRandRange(2.f, 6.f)), FloatBits(2.f + 4.f * f));
    stream.Reset();
    EXPECT_EQ(stream.GetUnsignedInt(), StreamStep(12345u));
    EXPECT_EQ(stream.RandHelper(0), 0);
    EXPECT_EQ(stream.RandHelper(-3), 0);
    EXPECT_EQ(stream.GetCurrentSeed(), static_cast<int32>(StreamStep(12345u)));  // those drew nothing
}

TEST(RandomStreamTest, ResetInitializeAndSeeds)
{
    FRandomStream stream(77);
    EXPECT_EQ(stream.GetInitialSeed(), 77);
    EXPECT_EQ(stream.GetCurrentSeed(), 77);
    const float a = stream.GetFraction();
    const float b = stream.GetFraction();
    EXPECT_NE(stream.GetCurrentSeed(), 77);
    stream.Reset();
    EXPECT_EQ(stream.GetCurrentSeed(), 77);
    EXPECT_EQ(stream.GetFraction(), a);
    EXPECT_EQ(stream.GetFraction(), b);

    stream.Initialize(-1);
    EXPECT_EQ(stream.GetInitialSeed(), -1);
    EXPECT_EQ(stream.GetCurrentSeed(), -1);
    EXPECT_EQ(FRandomStream().GetInitialSeed(), 0);

    // GenerateNewSeed takes its seed from the global Rand, so the reset makes it the known first
    // draw, 41. The second reset puts the global state back, since this suite has no fixture to do
    // it.
    FMath::ResetRandForTests();
    stream.GenerateNewSeed();  // from the process generator
    EXPECT_EQ(stream.GetInitialSeed(), 41);
    FMath::ResetRandForTests();
    EXPECT_STREQ(*FRandomStream(5).ToString(), "FRandomStream(InitialSeed=5, Seed=5)");
}

TEST(RandomStreamTest, FractionStaysBelowOne)
{
    // The seed that makes the next mantissa all ones: the largest fraction, 1 - 2^-23.
    FRandomStream top(static_cast<int32>(StreamSeedBefore(0x007FFFFFu)));
    EXPECT_EQ(top.GetFraction(), 1.0f - 1.0f / 8388608.f);
    // For 1000 and 100000 the 0.00001 is smaller than float precision and disappears in the
    // subtraction. There only the fraction being below one keeps the index under n.
    for (int32 n : {1, 2, 11, 1000, 100000})
    {
        SCOPED_TRACE(n);
        top.Reset();
        EXPECT_EQ(top.RandHelper(n), n - 1);
    }
    // This seed has its top nine bits set and the low 23 clear. A fraction of zero shows that the
    // top bits play no part.
    FRandomStream bottom(static_cast<int32>(StreamSeedBefore(0xFF800000u)));
    EXPECT_EQ(bottom.GetFraction(), 0.0f);

    // An exact half: the 0.00001 taken off n keeps the index on the lower side of the boundary.
    FRandomStream half(static_cast<int32>(StreamSeedBefore(0x00400000u)));
    EXPECT_EQ(half.GetFraction(), 0.5f);
    half.Reset();
    // Half of 1.99999 is 0.999995, which truncates to 0, where half of 2 would give 1. In the same
    // way half of 3.99999 gives 1 and not 2.
    EXPECT_EQ(half.RandHelper(2), 0);
    half.Reset();
    EXPECT_EQ(half.RandHelper(4), 1);
    half.Reset();
    EXPECT_EQ(half.RandRange(10, 11), 10);
}

TEST(RandomStreamTest, BoundsOverManyDraws)
{
    FRandomStream stream(2468);
    std::set<int32> pitches;
    for (int32 i = 0; i < 20000; ++i)
    {
        const float f = stream.GetFraction();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
        for (int32 n : {1, 3, 10})
        {
            const int32 index = stream.RandHelper(n);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n);
        }
        const int32 pitch = stream.RandRange(-5, 5);
        ASSERT_GE(pitch, -5);
        ASSERT_LE(pitch, 5);
        pitches.insert(pitch);
    }
    // The range -5 to 5 holds 11 pitches. The seed is fixed, so this coverage check gives the same
    // answer on every run.
    EXPECT_EQ(pitches.size(), 11u);
}

TEST(RandomStreamTest, DirectionsAreRepeatableAndInRange)
{
    // Two streams with one seed must agree exactly after each call. If VRand and GetUnitVector
    // consumed different numbers of draws, later comparisons would drift apart too.
    FRandomStream a(31337);
    FRandomStream b(31337);
    const FVector dir(1.f, 1.f, 0.f);
    for (int32 i = 0; i < 200; ++i)
    {
        const FVector va = a.VRand();
        ASSERT_NEAR(va.Size(), 1.f, 1e-5f);
        ASSERT_EQ(va, b.GetUnitVector());
        const FVector ca = a.VRandCone(dir, 0.1f);
        ASSERT_EQ(ca, b.VRandCone(dir, 0.1f));
        ASSERT_LE(FMath::Acos(ca | dir.GetSafeNormal()), 0.1f + 1e-3f);
        const FVector ea = a.VRandCone(dir, 0.05f, 0.2f);
        ASSERT_EQ(ea, b.VRandCone(dir, 0.05f, 0.2f));
        ASSERT_LE(FMath::Acos(ea | dir.GetSafeNormal()), 0.2f + 1e-3f);
    }
    EXPECT_EQ(a.VRandCone(FVector(0.f, 0.f, 2.f), 0.f), FVector(0.f, 0.f, 1.f));
}
