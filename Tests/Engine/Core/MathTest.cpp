/*
 * Exercises the math library with GoogleTest: scalar helpers, geometry, vectors, rotators,
 * quaternions, matrices, transforms, bounding shapes, colours and network quantization. Tables of
 * inputs with hand-worked results run through one loop, and SCOPED_TRACE names the failing row.
 * Where two forms describe one thing, such as a rotator, its quaternion and its matrix, the tests
 * play them against each other instead of against fixed numbers. The helpers at the top supply
 * tolerant comparisons that print both sides, and a write-then-read trip through the bit archives.
 * The tests share no mutable state, so they can run in any order or alone.
 */
#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/BitWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
::testing::AssertionResult VectorsNear(const FVector& actual, const FVector& expected, float tolerance = 1e-4f)
{
    // Both operands are compared through Equals, so the tolerance is in the vector's own units. A
    // tolerance of 0 asks for an exact match and still gives the detailed message on failure.
    if (actual.Equals(expected, tolerance)) return ::testing::AssertionSuccess();
    // ToString shows three decimals, which hides a miss near the default 1e-4. The raw components
    // follow in brackets so that a small difference can still be seen.
    return ::testing::AssertionFailure() << "got (" << *actual.ToString() << ") [" << actual.X << ", " << actual.Y << ", " << actual.Z
                                         << "], expected (" << *expected.ToString() << ") within " << tolerance;
}

::testing::AssertionResult RotatorsNear(const FRotator& actual, const FRotator& expected, float tolerance = 1e-3f)
{
    // FRotator::Equals compares angles modulo a full turn, so yaw 180 and yaw -180 count as equal
    // here. A test that cares which of the two comes back must check the field itself. The
    // tolerance is in degrees.
    if (actual.Equals(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << *actual.ToString() << "), expected (" << *expected.ToString() << ")";
}

// The same orientation: every axis maps alike (works through gimbal lock, where the angles do not).
::testing::AssertionResult SameOrientation(const FMatrix& actual, const FMatrix& expected, float tolerance = 1e-4f)
{
    // Unit axes are compared, so scale and translation play no part in the result. Two matrices
    // that differ in those alone pass.
    for (EAxis::Type axis : {EAxis::X, EAxis::Y, EAxis::Z})
    {
        // Stops at the first axis that differs, since one differing axis already proves the
        // orientations unlike. The message gives the axis by its enum number.
        if (!actual.GetUnitAxis(axis).Equals(expected.GetUnitAxis(axis), tolerance))
        {
            return ::testing::AssertionFailure() << "axis " << static_cast<int>(axis) << " differs: (" << *actual.GetUnitAxis(axis).ToString()
                                                 << ") vs (" << *expected.GetUnitAxis(axis).ToString() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Reads back what writer wrote, less its last dropBits bits (a cut packet).
FBitReader ReaderFor(const FBitWriter& writer, int64 dropBits = 0)
{
    // The reader's length is counted in bits, not bytes, so a packet can be cut inside a value.
    // dropBits must not exceed what the writer holds.
    return FBitReader(writer.GetData(), writer.GetNumBits() - dropBits);
}

// Sends a vector through a fresh writer and reads it back as the same quantized type, so the
// result shows the rounding and clamping of the wire format. bOutWriteSuccess is handed to the
// caller unchecked, because a clamped vector is a legitimate case that reports false. The read, in
// contrast, must succeed every time. outBits, when given, receives the packed size.
template <typename TQuantized>
FVector NetRoundTrip(const FVector& in, bool& bOutWriteSuccess, int64* outBits = nullptr)
{
    FBitWriter writer;
    TQuantized sent(in);
    // EXPECT is used instead of ASSERT because the fatal macros return without a value and so
    // cannot stand in a function that returns an FVector.
    EXPECT_TRUE(sent.NetSerialize(writer, nullptr, bOutWriteSuccess));
    // Taken right after the write, when the writer holds exactly one vector.
    if (outBits) *outBits = writer.GetNumBits();
    FBitReader reader = ReaderFor(writer);
    // The receiver starts at -7 on each axis, so a component that the read leaves untouched shows
    // up as a wrong value and not as a plausible zero.
    TQuantized received(FVector(-7.f, -7.f, -7.f));
    bool bReadSuccess = false;
    EXPECT_TRUE(received.NetSerialize(reader, nullptr, bReadSuccess));
    EXPECT_TRUE(bReadSuccess);
    EXPECT_FALSE(reader.IsError());
    return received;
}

// The rotators of the orientation tables; none at pitch +-90.
const FRotator GRegularRotators[] = {
    FRotator(0.f, 0.f, 0.f),     FRotator(30.f, 45.f, 60.f),    FRotator(-45.f, 170.f, -120.f), FRotator(89.f, 10.f, 20.f),
    FRotator(-89.5f, -30.f, 5.f), FRotator(0.f, 180.f, 0.f),     FRotator(10.f, -90.f, 0.f),     FRotator(0.f, 0.f, 179.f),
    FRotator(-60.f, -135.f, 90.f), FRotator(45.f, -170.f, -170.f), FRotator(5.f, 100.f, -100.f),  FRotator(-20.f, -179.f, 179.f),
};
}

// ------------------------------------------------------------------------------------------------
// FMath scalar functions

TEST(MathScalarTest, RoundingTable)
{
    // One input with the expected answer of each of the four rounding modes.
    struct FCase
    {
        float value;
        int32 round, trunc, floor, ceil;
    };
    // Halves round towards positive infinity: 2.5 gives 3 but -2.5 gives -2, as floor(x + 0.5)
    // does. Trunc drops the fraction, so -2.9 becomes -2, while floor takes it to -3. The pair
    // -0.5 and -0.51 sits on either side of the switch from 0 to -1.
    const FCase cases[] = {
        {2.5f, 3, 2, 2, 3},    {-2.5f, -2, -2, -3, -2}, {2.4999f, 2, 2, 2, 3}, {-0.5f, 0, 0, -1, 0},
        {-0.51f, -1, 0, -1, 0}, {0.5f, 1, 0, 0, 1},      {-2.9f, -3, -2, -3, -2}, {7.f, 7, 7, 7, 7},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FMath::RoundToInt(c.value), c.round);
        EXPECT_EQ(FMath::TruncToInt(c.value), c.trunc);
        EXPECT_EQ(FMath::FloorToInt(c.value), c.floor);
        EXPECT_EQ(FMath::CeilToInt(c.value), c.ceil);
        // The float version must agree with the integer one. EXPECT_EQ treats -0 and 0 as equal,
        // so the sign of a zero result for -0.5 does not matter.
        EXPECT_EQ(FMath::RoundToFloat(c.value), static_cast<float>(c.round));
    }
}

// In C++ a float-to-int cast outside the target's range is undefined, so the helpers have to
// settle on a result themselves: the nearer end of the int32 range, and 0 for NaN.
TEST(MathScalarTest, FloatToIntSaturatesInsteadOfOverflowing)
{
    // 1e10 is well above the int32 maximum of about 2.147e9. The next two lines do the same at the
    // low end and with infinity.
    EXPECT_EQ(FMath::TruncToInt(1e10f), MAX_int32);
    EXPECT_EQ(FMath::RoundToInt(-1e10f), MIN_int32);
    EXPECT_EQ(FMath::FloorToInt(std::numeric_limits<float>::infinity()), MAX_int32);
    EXPECT_EQ(FMath::TruncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // -2^31 is exactly representable as a float and is the lowest valid int32, so this one is a
    // plain conversion at the very edge of the range.
    EXPECT_EQ(FMath::TruncToInt(-2147483648.f), MIN_int32);
}

// Frac subtracts the floor and Fractional the truncated value. For -0.25 that is -0.25 - (-1) =
// 0.75 against -0.25 - 0 = -0.25. For 1.75 both subtract 1, so they agree.
TEST(MathScalarTest, FracAndFractionalDifferForNegatives)
{
    EXPECT_FLOAT_EQ(FMath::Frac(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(FMath::Fractional(-0.25f), -0.25f);
    EXPECT_FLOAT_EQ(FMath::Frac(1.75f), 0.75f);
    EXPECT_FLOAT_EQ(FMath::Fractional(1.75f), 0.75f);
}

TEST(MathScalarTest, FmodKeepsTheSignOfXAndNeverOvershoots)
{
    struct FCase
    {
        float x, y, expected;
    };
    const FCase cases[] = {
        {5.5f, 2.f, 1.5f}, {-5.5f, 2.f, -1.5f}, {5.5f, -2.f, 1.5f}, {720.f, 360.f, 0.f}, {-30.f, 360.f, -30.f},
        // the whole part rounds past X here; the engine's rule gives 0 rather than 9.3
        {55.8f, 9.3f, 0.f},
        // division by (nearly) zero
        {1.f, 0.f, 0.f}, {1.f, 1e-9f, 0.f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " mod " << c.y);
        // With a divisor of 0 or 1e-9 the expected answer is 0, so callers get a finite number
        // where a plain division would give infinity or a huge quotient.
        EXPECT_FLOAT_EQ(FMath::Fmod(c.x, c.y), c.expected);
    }
}

// Covers the small templates with both int and float arguments, since they are instantiated per
// type.
TEST(MathScalarTest, BasicTemplates)
{
    EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
    EXPECT_EQ(FMath::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(FMath::Clamp(2, 0, 3), 2);
    EXPECT_EQ(FMath::Max3(1, 7, 3), 7);
    EXPECT_EQ(FMath::Min3(4, 7, -3), -3);
    EXPECT_EQ(FMath::Abs(-4), 4);
    EXPECT_EQ(FMath::Sign(-2.5f), -1.f);
    // Sign has three outcomes: zero gives 0, not 1.
    EXPECT_EQ(FMath::Sign(0.f), 0.f);
    EXPECT_EQ(FMath::Sign(3), 1);
    EXPECT_EQ(FMath::Square(-3), 9);
    // IsWithin is half open: 3 lies in [3, 5) and 5 does not. IsWithinInclusive takes in the upper
    // end as well.
    EXPECT_TRUE(FMath::IsWithin(3, 3, 5));
    EXPECT_FALSE(FMath::IsWithin(5, 3, 5));
    EXPECT_TRUE(FMath::IsWithinInclusive(5, 3, 5));
    // GridSnap goes to the nearest multiple: 3.7 cells round to 4, and -3.4 cells round to -3,
    // hence -30. A grid of 0 means no snapping and hands the value back.
    EXPECT_FLOAT_EQ(FMath::GridSnap(37.f, 10.f), 40.f);
    EXPECT_FLOAT_EQ(FMath::GridSnap(-34.f, 10.f), -30.f);
    EXPECT_FLOAT_EQ(FMath::GridSnap(3.3f, 0.f), 3.3f);
}

TEST(MathScalarTest, PowersOfTwoAndLogarithms)
{
    // The engine counts 0 as a power of two.
    EXPECT_TRUE(FMath::IsPowerOfTwo(0u));
    // 1 is 2^0 and so counts. The calls here use both unsigned and signed arguments.
    EXPECT_TRUE(FMath::IsPowerOfTwo(1u));
    EXPECT_TRUE(FMath::IsPowerOfTwo(64));
    EXPECT_FALSE(FMath::IsPowerOfTwo(6));

    // Expected floor and ceiling of the base-2 logarithm, and the next power of two at or above
    // the value.
    struct FCase
    {
        uint32 value, floorLog2, ceilLog2, roundUp;
    };
    // RoundUpToPowerOfTwo is 1 shifted by the ceiling logarithm: 5 has ceiling 3 and so becomes 8,
    // and 64 stays 64. For 0 both logarithms are defined as 0, which makes the rounded value 1.
    // Above 0x80000000 the ceiling is 32, and 2^32 does not fit in a uint32, so the expected
    // result is 0.
    const FCase cases[] = {
        {0, 0, 0, 1},    {1, 0, 0, 1},     {2, 1, 1, 2},         {3, 1, 2, 4},
        {5, 2, 3, 8},    {64, 6, 6, 64},   {65, 6, 7, 128},      {1024, 10, 10, 1024},
        {0x80000000u, 31, 31, 0x80000000u}, {0x80000001u, 31, 32, 0}, {0xFFFFFFFFu, 31, 32, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FMath::FloorLog2(c.value), c.floorLog2);
        EXPECT_EQ(FMath::CeilLogTwo(c.value), c.ceilLog2);
        EXPECT_EQ(FMath::RoundUpToPowerOfTwo(c.value), c.roundUp);
    }
    // Rounding up adds the divisor less one before dividing: (10 + 2) / 3 = 4, and (9 + 2) / 3 =
    // 3, so exact multiples are not pushed up.
    EXPECT_EQ(FMath::DivideAndRoundUp(10, 3), 4);
    EXPECT_EQ(FMath::DivideAndRoundUp(9, 3), 3);
    EXPECT_EQ(FMath::DivideAndRoundDown(11, 3), 3);
    EXPECT_EQ(FMath::CountLeadingZeros(1u), 31u);
    EXPECT_EQ(FMath::CountTrailingZeros(8u), 3u);
    // Zero has no set bit to stop at, so the count is the full width of 32.
    EXPECT_EQ(FMath::CountTrailingZeros(0u), 32u);
}

TEST(MathScalarTest, LerpAndEasing)
{
    EXPECT_FLOAT_EQ(FMath::Lerp(0.f, 10.f, 0.25f), 2.5f);
    // With exponent 2, easing in gives 0.5^2 = 0.25 and easing out gives 1 - 0.5^2 = 0.75. The
    // in-out form runs each half at double speed: 0.5 * (2 * 0.25)^2 = 0.125, and by symmetry 1 -
    // 0.125 = 0.875 at 0.75.
    EXPECT_FLOAT_EQ(FMath::InterpEaseIn(0.f, 1.f, 0.5f, 2.f), 0.25f);
    EXPECT_FLOAT_EQ(FMath::InterpEaseOut(0.f, 1.f, 0.5f, 2.f), 0.75f);
    EXPECT_FLOAT_EQ(FMath::InterpEaseInOut(0.f, 1.f, 0.25f, 2.f), 0.125f);
    EXPECT_FLOAT_EQ(FMath::InterpEaseInOut(0.f, 1.f, 0.75f, 2.f), 0.875f);
    // The curve is 3t^2 - 2t^3. Here t = 1 / 2, so 0.75 - 0.25 = 0.5. Outside the range it holds
    // at 0 or 1, as the next two lines show.
    EXPECT_FLOAT_EQ(FMath::SmoothStep(0.f, 2.f, 1.f), 0.5f);
    EXPECT_FLOAT_EQ(FMath::SmoothStep(0.f, 2.f, -1.f), 0.f);
    EXPECT_FLOAT_EQ(FMath::SmoothStep(0.f, 2.f, 2.f), 1.f);
    EXPECT_TRUE(VectorsNear(FMath::Lerp(FVector(0.f), FVector(10.f, 20.f, 30.f), 0.5f), FVector(5.f, 10.f, 15.f)));
    // rotators blend the short way across +-180
    EXPECT_TRUE(RotatorsNear(FMath::Lerp(FRotator(0.f, 170.f, 0.f), FRotator(0.f, -170.f, 0.f), 0.5f), FRotator(0.f, 180.f, 0.f)));
}

TEST(MathScalarTest, FloatInterpolation)
{
    // The two interpolators share their inputs. FInterpTo covers a fraction of the remaining
    // distance per call, while FInterpConstantTo moves by a fixed step.
    struct FCase
    {
        float current, target, deltaTime, speed, interpTo, interpConstantTo;
    };
    // In the first row the fraction is 0.1 * 5 = 0.5, so FInterpTo covers half of 10 and lands on
    // 5, while the constant step is 0.5 units. In the fourth row the target lies below: 10 - 20 *
    // 0.5 = 0, and 10 - 0.5 = 9.5.
    const FCase cases[] = {
        {0.f, 10.f, 0.1f, 5.f, 5.f, 0.5f},
        {0.f, 10.f, 0.1f, 20.f, 10.f, 2.f},     // the fraction is clamped to 1
        {9.5f, 10.f, 0.1f, 20.f, 10.f, 10.f},   // the constant step does not overshoot
        {10.f, -10.f, 0.5f, 1.f, 0.f, 9.5f},
        {0.f, 10.f, 0.1f, 0.f, 10.f, 0.f},      // no speed: InterpTo jumps, the constant version stays
        {5.f, 5.00001f, 0.1f, 1.f, 5.00001f, 5.00001f},  // within reach: snaps
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " speed " << c.speed);
        // EXPECT_FLOAT_EQ allows 4 units in the last place. In the last row the start is about 21
        // such units from the target, so a result that had covered just a tenth of the gap would
        // fail.
        EXPECT_FLOAT_EQ(FMath::FInterpTo(c.current, c.target, c.deltaTime, c.speed), c.interpTo);
        EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(c.current, c.target, c.deltaTime, c.speed), c.interpConstantTo);
    }
}

TEST(MathScalarTest, VectorAndRotatorInterpolation)
{
    const FVector from(0.f, 0.f, 0.f);
    const FVector to(10.f, 0.f, 0.f);
    // The fraction 0.1 * 5 = 0.5 takes the vector half way. With speed 0 the next line expects the
    // target at once, the same rule as for floats.
    EXPECT_TRUE(VectorsNear(FMath::VInterpTo(from, to, 0.1f, 5.f), FVector(5.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FMath::VInterpTo(from, to, 0.1f, 0.f), to));
    // The step is 30 * 0.1 = 3 units along the line to the target. Over a full second it would be
    // 30, more than the 10 that remain, so the next line expects the target itself.
    EXPECT_TRUE(VectorsNear(FMath::VInterpConstantTo(from, to, 0.1f, 30.f), FVector(3.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FMath::VInterpConstantTo(from, to, 1.f, 30.f), to));
    // For the constant version a speed of 0 means standing still, the opposite of VInterpTo.
    EXPECT_TRUE(VectorsNear(FMath::VInterpConstantTo(from, to, 0.1f, 0.f), from));

    // Across the +-180 seam the rotator goes the short way and comes back normalized.
    const FRotator a(0.f, 170.f, 0.f);
    // From yaw 170 to -170 the short way is +20 degrees, not -340.
    const FRotator b(0.f, -170.f, 0.f);
    // Half of the 20 degrees gives 180. The next line moves at 5 degrees per second for one second
    // and gives 175.
    EXPECT_TRUE(RotatorsNear(FMath::RInterpTo(a, b, 0.5f, 1.f), FRotator(0.f, 180.f, 0.f)));
    EXPECT_TRUE(RotatorsNear(FMath::RInterpConstantTo(a, b, 1.f, 5.f), FRotator(0.f, 175.f, 0.f)));
    EXPECT_EQ(FMath::RInterpTo(a, b, 0.f, 1.f), a);  // no time, no change
    // Speed 0 jumps to the target, and b comes back exactly. On the line before, a zero time step
    // leaves a in place, so the two zeros must not be confused.
    EXPECT_EQ(FMath::RInterpTo(a, b, 0.1f, 0.f), b);
    // The step is limited per call to 1 * 4 degrees, so pitch 10 falls to 6.
    EXPECT_TRUE(RotatorsNear(FMath::RInterpConstantTo(FRotator(10.f, 0.f, 0.f), FRotator(0.f, 0.f, 0.f), 1.f, 4.f), FRotator(6.f, 0.f, 0.f)));
}

TEST(MathScalarTest, TrigClampsItsDomain)
{
    // The literal becomes the first float above 1, the kind of value a dot product of unit vectors
    // can produce. Without the clamp the standard arccosine would return NaN.
    EXPECT_FLOAT_EQ(FMath::Acos(1.0000001f), 0.f);
    EXPECT_FLOAT_EQ(FMath::Asin(-2.f), -HALF_PI);
    EXPECT_FLOAT_EQ(FMath::Acos(-5.f), PI);
    // The signs of both arguments pick the quadrant: y = 1, x = -1 is 135 degrees, where the plain
    // ratio -1 would suggest -45.
    EXPECT_FLOAT_EQ(FMath::Atan2(1.f, -1.f), 0.75f * PI);
    float s = 0.f, c = 0.f;
    // HALF_PI / 3 is 30 degrees, so the sine is 0.5 and the cosine is sqrt(3) / 2.
    FMath::SinCos(&s, &c, HALF_PI / 3.f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_NEAR(c, 0.8660254f, 1e-6f);
    EXPECT_FLOAT_EQ(FMath::DegreesToRadians(180.f), PI);
    EXPECT_FLOAT_EQ(FMath::RadiansToDegrees(HALF_PI), 90.f);
    EXPECT_FLOAT_EQ(FMath::InvSqrt(4.f), 0.5f);
    // The base comes first: 2^3 = 8.
    EXPECT_FLOAT_EQ(FMath::LogX(2.f, 8.f), 3.f);
    EXPECT_TRUE(FMath::IsNaN(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(FMath::IsFinite(1e38f));
    // Negative zero compares equal to zero, so a test with < 0 could not find it. The function has
    // to look at the sign bit.
    EXPECT_TRUE(FMath::IsNegativeFloat(-0.f));
}

TEST(MathScalarTest, NearlyEqualUsesSmallNumberByDefault)
{
    // These two constants are the default tolerances that much of the library, and so many checks
    // here, lean on. Changing either moves the outcome of near-miss cases elsewhere.
    EXPECT_FLOAT_EQ(KINDA_SMALL_NUMBER, 1e-4f);
    EXPECT_FLOAT_EQ(SMALL_NUMBER, 1e-8f);
    EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.f + 1e-9f));
    EXPECT_FALSE(FMath::IsNearlyEqual(1.f, 1.001f));
    EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.001f, 0.01f));
    EXPECT_TRUE(FMath::IsNearlyZero(1e-9f));
    // 1e-5 lies between the two constants: too large for the default tolerance of 1e-8, small
    // enough for 1e-4 when that is passed in.
    EXPECT_FALSE(FMath::IsNearlyZero(1e-5f));
    EXPECT_TRUE(FMath::IsNearlyZero(1e-5f, KINDA_SMALL_NUMBER));
}

TEST(MathScalarTest, MappedRanges)
{
    // A range is a 2D vector whose X is the start and Y the end.
    const FVector2D in(0.f, 10.f);
    const FVector2D out(100.f, 200.f);
    // 5 is half way along 0 to 10, so the output is 100 + 0.5 * 100 = 150. Inputs of 15 and -5 are
    // held at the ends, while the unclamped form goes on to 1.5 and gives 250.
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(in, out, 5.f), 150.f);
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(in, out, 15.f), 200.f);
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(in, out, -5.f), 100.f);
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueUnclamped(in, out, 15.f), 250.f);
    // The percentage is (2.5 - 10) / (0 - 10) = 0.75, giving 175. Both differences are negative,
    // so a range that runs downwards needs no special case.
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(10.f, 0.f), out, 2.5f), 175.f);  // a falling input range
    EXPECT_FLOAT_EQ(FMath::GetRangePct(2.f, 4.f, 3.f), 0.5f);
    // A single-point input range gives that point back as the percentage, as the engine did.
    EXPECT_FLOAT_EQ(FMath::GetRangePct(FVector2D(0.5f, 0.5f), 7.f), 0.5f);
    // The range 3 to 3 yields 3 as its percentage. Clamping brings that down to 1, so the output
    // is the far end, 200, even though the input 0 lies below the range.
    EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(3.f, 3.f), out, 0.f), 200.f);
}

TEST(MathScalarTest, AngleHelpers)
{
    struct FDeltaCase
    {
        float a1, a2, delta;
    };
    // The delta is a2 - a1 brought within half a turn: 350 - 10 = 340 becomes -20. A difference of
    // exactly 180 or -180 keeps its sign.
    const FDeltaCase deltas[] = {
        {10.f, 350.f, -20.f}, {350.f, 10.f, 20.f}, {0.f, 180.f, 180.f}, {0.f, -180.f, -180.f}, {170.f, -170.f, 20.f}, {30.f, 60.f, 30.f},
    };
    for (const FDeltaCase& c : deltas)
    {
        SCOPED_TRACE(testing::Message() << c.a1 << " to " << c.a2);
        EXPECT_FLOAT_EQ(FMath::FindDeltaAngleDegrees(c.a1, c.a2), c.delta);
        // The radian version runs on the same table, converted, with a small absolute tolerance
        // for the rounding of the conversions.
        EXPECT_NEAR(FMath::FindDeltaAngleRadians(FMath::DegreesToRadians(c.a1), FMath::DegreesToRadians(c.a2)),
                    FMath::DegreesToRadians(c.delta), 1e-5f);
    }
    // 1.5 pi lies more than half a turn ahead, so the short way is 1.5 pi - 2 pi = -0.5 pi.
    EXPECT_FLOAT_EQ(FMath::FindDeltaAngle(0.f, 1.5f * PI), -0.5f * PI);

    struct FUnwindCase
    {
        float in, out;
    };
    // Whole turns are removed until the angle lies in [-180, 180]: 3600.5 less ten turns is 0.5.
    // Both ends stay as they are, unlike FRotator::NormalizeAxis, which turns -180 into 180.
    const FUnwindCase unwinds[] = {{270.f, -90.f}, {-270.f, 90.f}, {540.f, 180.f}, {180.f, 180.f}, {-180.f, -180.f}, {3600.5f, 0.5f}, {-7200.25f, -0.25f}};
    for (const FUnwindCase& c : unwinds)
    {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(FMath::UnwindDegrees(c.in), c.out, 1e-3f);
        EXPECT_NEAR(FMath::UnwindRadians(FMath::DegreesToRadians(c.in)), FMath::DegreesToRadians(c.out), 1e-4f);
    }
    // A huge angle must not loop for ever.
    EXPECT_LE(FMath::Abs(FMath::UnwindDegrees(1e30f)), 180.f);

    struct FClampCase
    {
        float angle, minAngle, maxAngle, out;
    };
    // The range runs upwards from the minimum and may pass through 0: 270 to 90 is the half circle
    // centred on 0. An angle outside goes to the nearer end, so 200 goes to 270, which is returned
    // as -90. 180 is equally far from both ends and goes to the maximum. Results come back in the
    // signed form, so 350 inside [-45, 45] reads -10.
    const FClampCase clamps[] = {
        {10.f, -45.f, 45.f, 10.f},  {90.f, -45.f, 45.f, 45.f},  {-90.f, -45.f, 45.f, -45.f}, {350.f, -45.f, 45.f, -10.f},
        {180.f, 270.f, 90.f, 90.f}, {200.f, 270.f, 90.f, -90.f}, {0.f, 270.f, 90.f, 0.f},
    };
    for (const FClampCase& c : clamps)
    {
        SCOPED_TRACE(testing::Message() << c.angle << " in [" << c.minAngle << ", " << c.maxAngle << "]");
        EXPECT_NEAR(FMath::ClampAngle(c.angle, c.minAngle, c.maxAngle), c.out, 1e-4f);
    }
}

// ------------------------------------------------------------------------------------------------
// FMath geometry

TEST(MathGeometryTest, LineBoxIntersection)
{
    // A cube of side 20 around the origin, so each face lies at distance 10.
    const FBox box(FVector(-10.f), FVector(10.f));
    struct FCase
    {
        const char* name;
        FVector start, end;
        bool bHit;
    };
    // The corner case shows why testing the axes one at a time is not enough: the line reaches x =
    // -10 half way along, where y is already 15, above the face at 10. The grazing row lies
    // exactly on the y = 10 face and counts as a hit, so the bounds are inclusive.
    const FCase cases[] = {
        {"straight through", FVector(-20.f, 0.f, 0.f), FVector(20.f, 0.f, 0.f), true},
        {"ends inside", FVector(-20.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), true},
        {"starts inside", FVector(1.f, 2.f, 3.f), FVector(500.f, 500.f, 500.f), true},
        {"parallel, beside the box", FVector(-20.f, 20.f, 0.f), FVector(20.f, 20.f, 0.f), false},
        {"stops short", FVector(-20.f, 0.f, 0.f), FVector(-15.f, 0.f, 0.f), false},
        {"points away", FVector(-20.f, 0.f, 0.f), FVector(-30.f, 0.f, 0.f), false},
        {"passes the corner", FVector(-20.f, 0.f, 0.f), FVector(0.f, 30.f, 0.f), false},
        {"diagonal through", FVector(-20.f, -20.f, -20.f), FVector(20.f, 20.f, 20.f), true},
        {"from above", FVector(5.f, 5.f, 100.f), FVector(5.f, 5.f, 9.f), true},
        {"grazes a face from outside", FVector(-20.f, 10.f, 0.f), FVector(20.f, 10.f, 0.f), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last argument is the full vector from start to end, not a unit direction.
        EXPECT_EQ(FMath::LineBoxIntersection(box, c.start, c.end, c.end - c.start), c.bHit);
    }
}

TEST(MathGeometryTest, LineSphereIntersection)
{
    const FVector origin(0.f);
    // The arguments are start, unit direction, length, centre and radius. The ray meets the sphere
    // at x = -5, which is 15 units from the start: a length of 40 reaches it and the 10 on the
    // next line does not.
    EXPECT_TRUE(FMath::LineSphereIntersection(FVector(-20.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), 40.f, origin, 5.f));
    EXPECT_FALSE(FMath::LineSphereIntersection(FVector(-20.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), 10.f, origin, 5.f));   // too short
    // The line passes 6 units from the centre, and the radius is 5.
    EXPECT_FALSE(FMath::LineSphereIntersection(FVector(-20.f, 6.f, 0.f), FVector(1.f, 0.f, 0.f), 40.f, origin, 5.f));   // passes by
    EXPECT_FALSE(FMath::LineSphereIntersection(FVector(-20.f, 0.f, 0.f), FVector(-1.f, 0.f, 0.f), 40.f, origin, 5.f));  // away
    // A start inside the sphere is not an entry.
    EXPECT_FALSE(FMath::LineSphereIntersection(FVector(1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), 40.f, origin, 5.f));
}

TEST(MathGeometryTest, PointsLinesAndSegments)
{
    FVector closest;
    // The direction (2, 0, 0) is not of unit length, and the distance still comes out as 5, so the
    // function has to normalize it. The third argument is a point on the line, and the nearest
    // point is returned through closest.
    EXPECT_FLOAT_EQ(FMath::PointDistToLine(FVector(0.f, 5.f, 0.f), FVector(2.f, 0.f, 0.f), FVector(10.f, 0.f, 0.f), closest), 5.f);
    EXPECT_TRUE(VectorsNear(closest, FVector(0.f)));
    // The line is the Z axis, so the 12 along it drops out, and the distance is that of (3, 4),
    // which is 5.
    EXPECT_FLOAT_EQ(FMath::PointDistToLine(FVector(3.f, 4.f, 12.f), FVector(0.f, 0.f, 1.f), FVector(0.f)), 5.f);

    const FVector a(0.f, 0.f, 0.f);
    const FVector b(10.f, 0.f, 0.f);
    struct FCase
    {
        FVector point, onSegment;
        float dist;
    };
    // The first two points project beyond the ends of the segment and are held at a and b:
    // sqrt(5^2 + 3^2) and sqrt(5^2 + 4^2). The third falls between them, so its distance is the
    // perpendicular 3.
    const FCase cases[] = {
        {FVector(-5.f, 3.f, 0.f), a, FMath::Sqrt(34.f)},
        {FVector(15.f, 0.f, 4.f), b, FMath::Sqrt(41.f)},
        {FVector(4.f, 3.f, 0.f), FVector(4.f, 0.f, 0.f), 3.f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.point.ToString());
        EXPECT_TRUE(VectorsNear(FMath::ClosestPointOnSegment(c.point, a, b), c.onSegment));
        // ClosestPointOnLine is limited to the span between its two points as well, and it takes
        // the query point last where ClosestPointOnSegment takes it first. All arguments are
        // vectors, so a mixed-up order still compiles.
        EXPECT_TRUE(VectorsNear(FMath::ClosestPointOnLine(a, b, c.point), c.onSegment));
        EXPECT_FLOAT_EQ(FMath::PointDistToSegment(c.point, a, b), c.dist);
        EXPECT_FLOAT_EQ(FMath::PointDistToSegmentSquared(c.point, a, b), c.dist * c.dist);
    }
    // Without the limits the projection goes past b, to x = 15.
    EXPECT_TRUE(VectorsNear(FMath::ClosestPointOnInfiniteLine(a, b, FVector(15.f, 0.f, 4.f)), FVector(15.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FMath::ClosestPointOnLine(a, a, FVector(15.f, 0.f, 4.f)), a));  // degenerate line
}

TEST(MathGeometryTest, PlanesSpheresAndBoxes)
{
    // The plane is given here by a point and a normal, and below as an FPlane.
    EXPECT_TRUE(VectorsNear(FMath::LinePlaneIntersection(FVector(1.f, 1.f, 10.f), FVector(1.f, 1.f, -10.f), FVector(0.f, 0.f, 2.f), FVector(0.f, 0.f, 1.f)),
                            FVector(1.f, 1.f, 2.f)));
    // An FPlane holds its normal and W, the distance along that normal, so points on it satisfy N
    // | P = W. This one is the plane z = 2.
    const FPlane plane(FVector(0.f, 0.f, 1.f), 2.f);
    EXPECT_TRUE(VectorsNear(FMath::LinePlaneIntersection(FVector(0.f, 4.f, 10.f), FVector(0.f, 4.f, 0.f), plane), FVector(0.f, 4.f, 2.f)));

    FVector hit;
    EXPECT_TRUE(FMath::SegmentPlaneIntersection(FVector(3.f, 0.f, 5.f), FVector(3.f, 0.f, -1.f), plane, hit));
    EXPECT_TRUE(VectorsNear(hit, FVector(3.f, 0.f, 2.f)));
    // The segment ends at z = 3, above the plane at z = 2. The infinite line through it would
    // cross, so the function must respect the end points.
    EXPECT_FALSE(FMath::SegmentPlaneIntersection(FVector(3.f, 0.f, 5.f), FVector(3.f, 0.f, 3.f), plane, hit));

    const FBox box(FVector(-10.f), FVector(10.f));
    // This overload takes the squared radius: 25 stands for a radius of 5, exactly the gap between
    // x = 15 and the face at 10. The FSphere overload below takes the plain radius, and 4.9 no
    // longer reaches.
    EXPECT_TRUE(FMath::SphereAABBIntersection(FVector(15.f, 0.f, 0.f), 25.f, box));  // touches the face
    EXPECT_FALSE(FMath::SphereAABBIntersection(FSphere(FVector(15.f, 0.f, 0.f), 4.9f), box));
    // The distance to the edge counts, not the distance per axis: 4^2 + 4^2 = 32 is more than 25.
    // At 13 it is 3^2 + 3^2 = 18, and the sphere overlaps.
    EXPECT_FALSE(FMath::SphereAABBIntersection(FSphere(FVector(14.f, 14.f, 0.f), 5.f), box));  // near the edge, outside
    EXPECT_TRUE(FMath::SphereAABBIntersection(FSphere(FVector(13.f, 13.f, 0.f), 5.f), box));
    EXPECT_TRUE(FMath::PointBoxIntersection(FVector(10.f, -10.f, 0.f), box));  // faces count
    EXPECT_FALSE(FMath::PointBoxIntersection(FVector(10.01f, 0.f, 0.f), box));

    // The normal has length 2 and is normalized inside, since the reflection keeps the length of
    // the incoming vector. The part along the normal flips and the rest stays.
    EXPECT_TRUE(VectorsNear(FMath::GetReflectionVector(FVector(1.f, -1.f, 0.f), FVector(0.f, 2.f, 0.f)), FVector(1.f, 1.f, 0.f)));
}

// ------------------------------------------------------------------------------------------------
// FVector

TEST(VectorTest, AxesAndProducts)
{
    // The operator ^ is the cross product and | the dot product. Forward is X, right is Y and up
    // is Z, and the three cross products follow that cyclic order.
    EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    EXPECT_EQ(FVector::RightVector ^ FVector::UpVector, FVector::ForwardVector);
    EXPECT_EQ(FVector::UpVector ^ FVector::ForwardVector, FVector::RightVector);
    // 1 * 4 - 2 * 5 + 3 * 6 = 12. Small whole numbers are exact in float, so strict equality is
    // fine here.
    EXPECT_EQ(FVector(1.f, 2.f, 3.f) | FVector(4.f, -5.f, 6.f), 12.f);
    EXPECT_EQ(FVector::OneVector, FVector(1.f, 1.f, 1.f));
    EXPECT_EQ(FVector::ZeroVector, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(FVector(1.f, 2.f, 3.f) * FVector(2.f, 3.f, 4.f), FVector(2.f, 6.f, 12.f));
    EXPECT_EQ(2.f * FVector(1.f, 2.f, 3.f), FVector(2.f, 4.f, 6.f));
    EXPECT_EQ(FVector(2.f, 4.f, 8.f) / 2.f, FVector(1.f, 2.f, 4.f));
    EXPECT_EQ(-FVector(1.f, -2.f, 3.f), FVector(-1.f, 2.f, -3.f));
    FVector v(1.f, 2.f, 3.f);
    // The index operator yields a reference, so writing through it changes the named field.
    v[2] = 9.f;
    EXPECT_EQ(v.Z, 9.f);
}

TEST(VectorTest, SizesAndDistances)
{
    // A triple with whole results: 9 + 16 + 144 = 169 = 13^2, while X and Y alone give 5. The
    // point pairs below differ by the same (3, 4, 12).
    const FVector v(3.f, 4.f, 12.f);
    EXPECT_FLOAT_EQ(v.Size(), 13.f);
    EXPECT_FLOAT_EQ(v.SizeSquared(), 169.f);
    EXPECT_FLOAT_EQ(v.Size2D(), 5.f);
    EXPECT_FLOAT_EQ(FVector::Dist(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 13.f)), 13.f);
    EXPECT_FLOAT_EQ(FVector::DistSquared(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 13.f)), 169.f);
    EXPECT_FLOAT_EQ(FVector::Dist2D(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 13.f)), 5.f);
    // BoxPushOut adds the extents weighted by the absolute normal components, so the sign of the
    // normal does not matter: 0.6 * 10 + 0.8 * 20 = 22 on the next line.
    EXPECT_FLOAT_EQ(FVector::BoxPushOut(FVector(0.f, 0.f, 1.f), FVector(10.f, 20.f, 30.f)), 30.f);
    EXPECT_FLOAT_EQ(FVector::BoxPushOut(FVector(0.6f, -0.8f, 0.f), FVector(10.f, 20.f, 30.f)), 22.f);
}

TEST(VectorTest, Normals)
{
    EXPECT_EQ(FVector(0.f).GetSafeNormal(), FVector::ZeroVector);
    EXPECT_EQ(FVector(1e-5f, 0.f, 0.f).GetSafeNormal(), FVector::ZeroVector);  // squared size below 1e-8
    // The squared size is 1e-10, above the tolerance of 1e-12 passed here, so the vector is
    // normalized where the default gave zero. The tolerance applies to the squared length.
    EXPECT_TRUE(VectorsNear(FVector(1e-5f, 0.f, 0.f).GetSafeNormal(1e-12f), FVector(1.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FVector(3.f, 4.f, 0.f).GetSafeNormal(), FVector(0.6f, 0.8f, 0.f), 1e-6f));
    EXPECT_TRUE(VectorsNear(FVector(3.f, 4.f, 7.f).GetSafeNormal2D(), FVector(0.6f, 0.8f, 0.f), 1e-6f));
    // The 2D normal ignores Z, so a vertical vector has nothing left and gives zero, however long
    // it is.
    EXPECT_EQ(FVector(0.f, 0.f, 7.f).GetSafeNormal2D(), FVector::ZeroVector);
    EXPECT_EQ(FVector(0.f, 1.f, 7.f).GetSafeNormal2D(), FVector(0.f, 1.f, 0.f));
    const FVector unit(0.f, 0.f, -1.f);
    // A vector that is already of unit length must come back bit for bit, without a further
    // rounding step.
    EXPECT_EQ(unit.GetSafeNormal(), unit);

    FVector v(0.f, 0.f, 0.f);
    // Normalize works in place and reports failure for a vector that is too short. The vector is
    // then left as it was, not filled with NaN.
    EXPECT_FALSE(v.Normalize());
    EXPECT_EQ(v, FVector::ZeroVector);
    v = FVector(0.f, -5.f, 0.f);
    EXPECT_TRUE(v.Normalize());
    EXPECT_EQ(v, FVector(0.f, -1.f, 0.f));
    EXPECT_TRUE(v.IsNormalized());
    EXPECT_FALSE(FVector(2.f, 0.f, 0.f).IsNormalized());
}

TEST(VectorTest, Comparisons)
{
    EXPECT_TRUE(FVector(1e-5f, -1e-5f, 0.f).IsNearlyZero());
    EXPECT_FALSE(FVector(1e-3f, 0.f, 0.f).IsNearlyZero());
    // IsZero is an exact test, while IsNearlyZero accepts 1e-5 under its default tolerance.
    EXPECT_FALSE(FVector(1e-5f, 0.f, 0.f).IsZero());
    EXPECT_TRUE(FVector(0.f).IsZero());
    // The components are off by 5e-5 at most, inside the default 1e-4. The next line is off by
    // 1e-3 and needs the wider tolerance that the line after it passes.
    EXPECT_TRUE(FVector(1.f, 2.f, 3.f).Equals(FVector(1.00005f, 2.f, 2.99995f)));
    EXPECT_FALSE(FVector(1.f, 2.f, 3.f).Equals(FVector(1.001f, 2.f, 3.f)));
    EXPECT_TRUE(FVector(1.f, 2.f, 3.f).Equals(FVector(1.001f, 2.f, 3.f), 0.01f));
    EXPECT_TRUE(FVector(std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f).ContainsNaN());
    EXPECT_FALSE(FVector(1.f).ContainsNaN());
}

TEST(VectorTest, RotationOfDirections)
{
    // A direction of any non-zero length, with the pitch and yaw that point along it. A direction
    // says nothing about roll, so roll is 0 in each row.
    struct FCase
    {
        FVector direction;
        FRotator rotation;
    };
    // Yaw comes from X and Y, and pitch from Z against the horizontal length. For (0, -2, 2) yaw
    // is -90, and equal height and horizontal length give a pitch of 45.
    const FCase cases[] = {
        {FVector(1.f, 0.f, 0.f), FRotator(0.f, 0.f, 0.f)},   {FVector(1.f, 1.f, 0.f), FRotator(0.f, 45.f, 0.f)},
        {FVector(0.f, 0.f, 5.f), FRotator(90.f, 0.f, 0.f)},  {FVector(-1.f, 0.f, 0.f), FRotator(0.f, 180.f, 0.f)},
        {FVector(1.f, 0.f, -1.f), FRotator(-45.f, 0.f, 0.f)}, {FVector(0.f, -2.f, 2.f), FRotator(45.f, -90.f, 0.f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.direction.ToString());
        EXPECT_TRUE(RotatorsNear(c.direction.Rotation(), c.rotation));
        // The direct quaternion must match the one made by way of the rotator. The next line
        // closes the circle: the rotator's forward vector is the direction at unit length.
        EXPECT_TRUE(c.direction.ToOrientationQuat().Equals(c.rotation.Quaternion(), 1e-5f));
        EXPECT_TRUE(VectorsNear(c.rotation.Vector(), c.direction.GetSafeNormal()));
    }
}

TEST(VectorTest, ClampProjectMirrorRotate)
{
    // The length of 50 is cut to 10 by scaling with 0.2, which keeps the direction. A vector that
    // is already short enough comes back unchanged.
    EXPECT_TRUE(VectorsNear(FVector(30.f, 40.f, 0.f).GetClampedToMaxSize(10.f), FVector(6.f, 8.f, 0.f)));
    EXPECT_EQ(FVector(3.f, 4.f, 0.f).GetClampedToMaxSize(10.f), FVector(3.f, 4.f, 0.f));
    // A maximum of 0 gives the zero vector.
    EXPECT_EQ(FVector(3.f, 4.f, 0.f).GetClampedToMaxSize(0.f), FVector::ZeroVector);
    // The 2D variant measures and scales X and Y and leaves Z at 9.
    EXPECT_TRUE(VectorsNear(FVector(30.f, 40.f, 9.f).GetClampedToMaxSize2D(10.f), FVector(6.f, 8.f, 9.f)));
    // The range works both ways: a length of 0.5 is below the minimum of 1, so the vector is
    // doubled.
    EXPECT_TRUE(VectorsNear(FVector(0.3f, 0.4f, 0.f).GetClampedToSize(1.f, 2.f), FVector(0.6f, 0.8f, 0.f)));

    // ProjectOnTo divides by the squared length of its target, so (0, 0, 5) need not be a unit
    // vector: 20 / 25 * 5 = 4. ProjectOnToNormal on the next line is given a unit vector.
    EXPECT_TRUE(VectorsNear(FVector(2.f, 3.f, 4.f).ProjectOnTo(FVector(0.f, 0.f, 5.f)), FVector(0.f, 0.f, 4.f)));
    EXPECT_TRUE(VectorsNear(FVector(2.f, 3.f, 4.f).ProjectOnToNormal(FVector(1.f, 0.f, 0.f)), FVector(2.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FVector(1.f, -1.f, 0.f).MirrorByVector(FVector(0.f, 1.f, 0.f)), FVector(1.f, 1.f, 0.f)));

    // A positive angle about Up turns Forward to Right, as a positive yaw does.
    EXPECT_TRUE(VectorsNear(FVector::ForwardVector.RotateAngleAxis(90.f, FVector::UpVector), FVector::RightVector));
    // Ties the axis-angle form to the rotator's sign convention with an uneven vector and an
    // uneven angle, where a swapped sign could not cancel out.
    EXPECT_TRUE(VectorsNear(FVector(1.f, 2.f, 3.f).RotateAngleAxis(37.f, FVector::UpVector), FRotator(0.f, 37.f, 0.f).RotateVector(FVector(1.f, 2.f, 3.f))));
    EXPECT_TRUE(VectorsNear(FVector(5.f, 0.f, 0.f).RotateAngleAxis(180.f, FVector(0.f, 0.f, 1.f)), FVector(-5.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(FVector(1.f, 2.f, 3.f).RotateAngleAxis(360.f, FVector(0.f, 1.f, 0.f)), FVector(1.f, 2.f, 3.f)));

    const FVector v(-3.f, 7.f, 2.f);
    EXPECT_EQ(v.GetMax(), 7.f);
    EXPECT_EQ(v.GetMin(), -3.f);
    // The smallest absolute value, 2, is not the absolute value of the smallest component, which
    // would be 3.
    EXPECT_EQ(v.GetAbsMin(), 2.f);
    EXPECT_EQ(FVector(-9.f, 7.f, 2.f).GetAbsMax(), 9.f);
    EXPECT_EQ(v.GetAbs(), FVector(3.f, 7.f, 2.f));
    EXPECT_EQ(v.ComponentMin(FVector(0.f)), FVector(-3.f, 0.f, 0.f));
    EXPECT_EQ(v.GetSignVector(), FVector(-1.f, 1.f, 1.f));
    // A zero component has no reciprocal, so BIG_NUMBER stands in for infinity and keeps later
    // arithmetic finite.
    EXPECT_EQ(FVector(2.f, 0.f, -4.f).Reciprocal(), FVector(0.5f, BIG_NUMBER, -0.25f));
}

TEST(VectorTest, StringForms)
{
    // The text has three decimals, so a vector survives the trip through it exactly only if its
    // components need no more than that.
    EXPECT_STREQ(*FVector(1.f, -2.5f, 3.125f).ToString(), "X=1.000 Y=-2.500 Z=3.125");
    FVector v;
    EXPECT_TRUE(v.InitFromString("X=1.000 Y=-2.500 Z=3.125"));
    EXPECT_EQ(v, FVector(1.f, -2.5f, 3.125f));
    // Components are found by their key, not their position. Brackets, commas, lower case, a plus
    // sign and an exponent are accepted.
    EXPECT_TRUE(v.InitFromString("(z=1, Y=+2, x=3e2)"));
    EXPECT_EQ(v, FVector(300.f, 2.f, 1.f));
    // MAX= must not be read as X=
    EXPECT_TRUE(v.InitFromString("MAX=5 Y=1 Z=2 X=3"));
    EXPECT_EQ(v, FVector(3.f, 1.f, 2.f));

    // Kept to show that a failed parse is all or nothing: X and Y are readable in the strings
    // below, yet none of it may reach v.
    const FVector before = v;
    EXPECT_FALSE(v.InitFromString("X=1 Y=2"));
    EXPECT_FALSE(v.InitFromString("X=1 Y=two Z=3"));
    EXPECT_FALSE(v.InitFromString(""));
    EXPECT_EQ(v, before);

    EXPECT_STREQ(*FVector2D(1.f, 2.f).ToString(), "X=1.000 Y=2.000");
    FVector2D v2;
    EXPECT_TRUE(v2.InitFromString("X=4 Y=-1.5"));
    EXPECT_EQ(v2, FVector2D(4.f, -1.5f));
    EXPECT_STREQ(*FIntPoint(3, -4).ToString(), "X=3 Y=-4");
    EXPECT_STREQ(*FIntVector(1, 2, 3).ToString(), "X=1 Y=2 Z=3");
}

TEST(VectorTest, Vector2DAndIntegerVectors)
{
    const FVector2D a(3.f, 4.f);
    EXPECT_FLOAT_EQ(a.Size(), 5.f);
    EXPECT_FLOAT_EQ(a | FVector2D(1.f, 1.f), 7.f);
    // In 2D the cross product is a single number, x1 * y2 - y1 * x2, positive when the second
    // vector lies a positive turn from the first.
    EXPECT_FLOAT_EQ(FVector2D(1.f, 0.f) ^ FVector2D(0.f, 1.f), 1.f);
    EXPECT_TRUE(a.GetSafeNormal().Equals(FVector2D(0.6f, 0.8f)));
    EXPECT_EQ(FVector2D(0.f, 0.f).GetSafeNormal(), FVector2D::ZeroVector);
    // A quarter turn takes X to Y, the same sense as a positive yaw.
    EXPECT_TRUE(FVector2D(1.f, 0.f).GetRotated(90.f).Equals(FVector2D(0.f, 1.f)));
    EXPECT_FLOAT_EQ(FVector2D::Distance(FVector2D(1.f, 1.f), FVector2D(4.f, 5.f)), 5.f);
    EXPECT_EQ(FVector2D(FVector(7.f, 8.f, 9.f)), FVector2D(7.f, 8.f));
    EXPECT_EQ(FVector(FVector2D(7.f, 8.f), 9.f), FVector(7.f, 8.f, 9.f));
    // Follows the rule of RoundToInt, halves upwards, so -2.5 gives -2.
    EXPECT_EQ(FVector2D(2.5f, -2.5f).IntPoint(), FIntPoint(3, -2));

    EXPECT_EQ(FIntPoint(1, 2) + FIntPoint(3, 4), FIntPoint(4, 6));
    // Integer division drops the remainder: 3.5 and 4.5 become 3 and 4. DivideAndRoundUp on the
    // next line gives 4 and 5.
    EXPECT_EQ(FIntPoint(7, 9) / 2, FIntPoint(3, 4));
    EXPECT_EQ(FIntPoint::DivideAndRoundUp(FIntPoint(7, 9), 2), FIntPoint(4, 5));
    EXPECT_EQ(FIntPoint(3, 4).Size(), 5);
    EXPECT_EQ(FIntPoint::NoneValue, FIntPoint(INDEX_NONE, INDEX_NONE));
    EXPECT_EQ(FIntVector(1, 2, 3) * 2, FIntVector(2, 4, 6));
    EXPECT_EQ(FIntVector(-1, 8, 3).GetMax(), 8);
    EXPECT_EQ(FIntVector(-1, 8, 3).GetMin(), -1);
    EXPECT_EQ(FVector(FIntVector(1, 2, 3)), FVector(1.f, 2.f, 3.f));
    // The same components in another order must hash differently here. A hash that simply combined
    // them with XOR would give both vectors one value.
    EXPECT_NE(GetTypeHash(FIntVector(1, 2, 3)), GetTypeHash(FIntVector(3, 2, 1)));
    EXPECT_NE(GetTypeHash(FVector(1.f, 2.f, 3.f)), GetTypeHash(FVector(3.f, 2.f, 1.f)));
}

// ------------------------------------------------------------------------------------------------
// FRotator

TEST(RotatorTest, NormalizeAndClampAxis)
{
    struct FCase
    {
        float angle, normalized, clamped;
    };
    // NormalizeAxis maps to (-180, 180] and ClampAxis to [0, 360). For -725 two turns are added to
    // give -5, and a third gives 355. Both spellings of the half turn become +180.
    const FCase cases[] = {
        {270.f, -90.f, 270.f}, {-180.f, 180.f, 180.f}, {540.f, 180.f, 180.f}, {180.f, 180.f, 180.f}, {-90.f, -90.f, 270.f},
        {360.f, 0.f, 0.f},     {-360.f, 0.f, 0.f},     {720.5f, 0.5f, 0.5f},  {-725.f, -5.f, 355.f}, {181.f, -179.f, 181.f},
        // a tiny negative angle is 0, not a full turn
        {-1e-8f, 0.f, 0.f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(FRotator::NormalizeAxis(c.angle), c.normalized, 1e-4f);
        EXPECT_NEAR(FRotator::ClampAxis(c.angle), c.clamped, 1e-4f);
        // Guards the open upper end. Adding 360 to -1e-8 rounds to exactly 360 in float, and that
        // would pass the loose comparison of neither range correctly, so the bound is checked by
        // itself.
        EXPECT_LT(FRotator::ClampAxis(c.angle), 360.f);
    }
    const FRotator r = FRotator(270.f, -540.f, 190.f).GetNormalized();
    EXPECT_TRUE(RotatorsNear(r, FRotator(-90.f, 180.f, -170.f), 1e-4f));
    // RotatorsNear cannot tell 180 from -180, so the sign of the normalized half turn is checked
    // on the field.
    EXPECT_FLOAT_EQ(r.Yaw, 180.f);
    // Denormalizing brings each axis into [0, 360): -90 becomes 270, 450 becomes 90 and -1 becomes
    // 359.
    const FRotator d = FRotator(-90.f, 450.f, -1.f).GetDenormalized();
    EXPECT_FLOAT_EQ(d.Pitch, 270.f);
    EXPECT_FLOAT_EQ(d.Yaw, 90.f);
    EXPECT_FLOAT_EQ(d.Roll, 359.f);
}

TEST(RotatorTest, ComparisonsWrapAround)
{
    EXPECT_TRUE(FRotator(0.f, 360.f, 0.f).Equals(FRotator::ZeroRotator));
    EXPECT_TRUE(FRotator(0.f, -180.f, 0.f).Equals(FRotator(0.f, 180.f, 0.f)));
    // Roll 390 is roll 30 plus a full turn, and the pitch is off by less than the default
    // tolerance.
    EXPECT_TRUE(FRotator(10.f, 20.f, 30.f).Equals(FRotator(10.00005f, 20.f, 390.f)));
    EXPECT_FALSE(FRotator(10.f, 20.f, 30.f).Equals(FRotator(10.f, 20.1f, 30.f)));
    EXPECT_TRUE(FRotator(0.f, 360.f, -720.f).IsNearlyZero());
    // A thousandth of a degree is too much for the default tolerance but passes with 0.01 on the
    // next line.
    EXPECT_FALSE(FRotator(0.f, 0.001f, 0.f).IsNearlyZero());
    EXPECT_TRUE(FRotator(0.f, 0.001f, 0.f).IsNearlyZero(0.01f));
    EXPECT_TRUE(FRotator(0.f, 360.f, 0.f).IsZero());
    // The operator == compares the stored numbers, so a full turn differs from zero here although
    // IsZero and Equals treat the two as the same. Keys or change checks built on == see them as
    // distinct.
    EXPECT_FALSE(FRotator(0.f, 360.f, 0.f) == FRotator::ZeroRotator);
}

TEST(RotatorTest, DirectionsFollowTheEngineAxes)
{
    // A rotator is built as pitch, yaw, roll, in degrees. Each row gives a vector before and after
    // the rotation.
    struct FCase
    {
        FRotator rotation;
        FVector in, out;
    };
    const FCase cases[] = {
        {FRotator(0.f, 90.f, 0.f), FVector::ForwardVector, FVector::RightVector},   // yaw turns right
        {FRotator(90.f, 0.f, 0.f), FVector::ForwardVector, FVector::UpVector},      // pitch noses up
        {FRotator(0.f, 0.f, 90.f), FVector::RightVector, -FVector::UpVector},       // roll drops the right side
        {FRotator(0.f, 0.f, 90.f), FVector::UpVector, FVector::RightVector},
        {FRotator(0.f, -90.f, 0.f), FVector(10.f, 0.f, 5.f), FVector(0.f, -10.f, 5.f)},
        {FRotator(90.f, 90.f, 0.f), FVector::ForwardVector, FVector::UpVector},     // pitch first, then yaw
        {FRotator(0.f, 90.f, 90.f), FVector::RightVector, -FVector::UpVector},      // roll first, then yaw
    };
    // Each row is checked forwards, backwards and through the quaternion, so a sign convention
    // changed in one form but not in the others is caught.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.rotation.ToString());
        EXPECT_TRUE(VectorsNear(c.rotation.RotateVector(c.in), c.out));
        EXPECT_TRUE(VectorsNear(c.rotation.UnrotateVector(c.out), c.in));
        EXPECT_TRUE(VectorsNear(c.rotation.Quaternion().RotateVector(c.in), c.out));
    }
    // Vector() is the rotated forward axis. Roll turns about that axis, so the 77 degrees leave no
    // trace.
    EXPECT_TRUE(VectorsNear(FRotator(45.f, 0.f, 77.f).Vector(), FVector(0.70710678f, 0.f, 0.70710678f)));
    EXPECT_TRUE(VectorsNear(FRotator(0.f, 90.f, 0.f).Vector(), FVector::RightVector));
}

TEST(RotatorTest, QuaternionRoundTrip)
{
    // None of these rotators has a pitch of 90 or -90, so yaw and roll are well defined and the
    // angles themselves can be compared.
    for (const FRotator& r : GRegularRotators)
    {
        SCOPED_TRACE(*r.ToString());
        const FQuat q = r.Quaternion();
        EXPECT_NEAR(q.Size(), 1.f, 1e-6f);
        EXPECT_TRUE(RotatorsNear(q.Rotator(), r, 2e-3f));
        EXPECT_TRUE(RotatorsNear(FRotator(q), r, 2e-3f));
        // Equals accepts q and -q alike, so the sign that the way back happens to choose is of no
        // concern.
        EXPECT_TRUE(FQuat(FRotator(q)).Equals(q, 1e-5f));
    }
}

TEST(RotatorTest, QuaternionRoundTripThroughGimbalLock)
{
    // At pitch +-90 yaw and roll are one freedom; the angles may differ but the orientation may not.
    // Within a few hundredths of a degree of the pole the pole's formulas take over, with a real yaw.
    const FRotator cases[] = {FRotator(90.f, 0.f, 0.f),    FRotator(-90.f, 30.f, 0.f),   FRotator(90.f, 45.f, -20.f),
                              FRotator(-90.f, -120.f, 75.f), FRotator(89.97f, 45.f, -20.f), FRotator(-89.97f, 30.f, 10.f)};
    for (const FRotator& r : cases)
    {
        SCOPED_TRACE(*r.ToString());
        const FRotator back = r.Quaternion().Rotator();
        // The margin of 0.05 degrees covers the rows at 89.97 as well, whether the pitch comes
        // back as given or as the pole itself.
        EXPECT_NEAR(FMath::Abs(back.Pitch), 90.f, 0.05f);
        // Moving a pitch of 89.97 to the pole shifts an axis by 0.03 degrees, about 5.2e-4
        // radians, which stays inside the tolerance of 1e-3.
        EXPECT_TRUE(SameOrientation(FRotationMatrix(back), FRotationMatrix(r), 1e-3f));
    }
}

TEST(RotatorTest, QuaternionAndMatrixAgree)
{
    // The quaternion and matrix forms are written independently; every vector must rotate alike.
    FRandomStream stream(2024);
    // Starts from the hand-picked table, then adds 50 random rotators. The seed is a constant, so
    // each run sees the same sequence.
    TArray<FRotator> rotators(GRegularRotators, ARRAY_COUNT(GRegularRotators));
    for (int32 i = 0; i < 50; ++i)
    {
        // The angles span two full turns, so pitches beyond 90 degrees and unnormalized values are
        // covered too.
        rotators.Add(FRotator(stream.FRandRange(-360.f, 360.f), stream.FRandRange(-360.f, 360.f), stream.FRandRange(-360.f, 360.f)));
    }
    // The components differ in size and sign, so a swapped or flipped axis changes the result.
    const FVector probe(3.f, -7.f, 11.f);
    for (const FRotator& r : rotators)
    {
        SCOPED_TRACE(*r.ToString());
        const FQuat q = r.Quaternion();
        const FRotationMatrix m(r);
        EXPECT_TRUE(VectorsNear(q.RotateVector(probe), m.TransformVector(probe), 1e-4f));
        EXPECT_TRUE(VectorsNear(r.RotateVector(probe), m.TransformVector(probe), 1e-4f));
        // The way from matrix to quaternion has to reach the same rotation as the direct way from
        // the rotator.
        EXPECT_TRUE(FQuat(m).Equals(q, 1e-5f));
        EXPECT_TRUE(SameOrientation(FQuatRotationMatrix(q), m));
        // Orientation is compared, not angles: a pitch beyond 90 degrees comes back from a matrix
        // as a different but equivalent triple.
        EXPECT_TRUE(SameOrientation(FRotationMatrix(m.Rotator()), m));
        EXPECT_TRUE(VectorsNear(r.GetInverse().RotateVector(r.RotateVector(probe)), probe, 1e-4f));
    }
}

TEST(RotatorTest, EulerArithmeticAndStrings)
{
    const FRotator r(10.f, 20.f, 30.f);
    // Euler order is roll, pitch, yaw, which differs from the rotator's own pitch, yaw, roll. The
    // three values differ, so a mix-up fails.
    EXPECT_EQ(r.Euler(), FVector(30.f, 10.f, 20.f));
    EXPECT_EQ(FRotator::MakeFromEuler(r.Euler()), r);
    EXPECT_EQ(r + FRotator(1.f, 2.f, 3.f), FRotator(11.f, 22.f, 33.f));
    EXPECT_EQ(r * 2.f, FRotator(20.f, 40.f, 60.f));
    EXPECT_EQ(0.5f * r, FRotator(5.f, 10.f, 15.f));
    // The equivalent rotator has other angles for the same orientation, so it has to be judged by
    // its axes.
    EXPECT_TRUE(SameOrientation(FRotationMatrix(r.GetEquivalentRotator()), FRotationMatrix(r)));
    // Rotators print six decimals where vectors print three.
    EXPECT_STREQ(*r.ToString(), "P=10.000000 Y=20.000000 R=30.000000");
    FRotator parsed;
    EXPECT_TRUE(parsed.InitFromString("P=-1.5 Y=270 R=0.25"));
    // The yaw of 270 is stored as written, not normalized to -90. The failed parse that follows
    // must leave it all in place.
    EXPECT_EQ(parsed, FRotator(-1.5f, 270.f, 0.25f));
    EXPECT_FALSE(parsed.InitFromString("P=1 Y=2"));
    EXPECT_EQ(parsed, FRotator(-1.5f, 270.f, 0.25f));
}

TEST(RotatorTest, AxisCompression)
{
    // One byte covers the full turn in 256 steps: 90 * 256 / 360 = 64. The result wraps, so 360
    // gives 256, which is 0 again, and -90 gives -64, which is 192.
    EXPECT_EQ(FRotator::CompressAxisToByte(90.f), 64);
    EXPECT_EQ(FRotator::CompressAxisToByte(360.f), 0);
    EXPECT_EQ(FRotator::CompressAxisToByte(-90.f), 192);
    EXPECT_EQ(FRotator::CompressAxisToByte(1.f), 1);  // 0.711 rounds up
    EXPECT_FLOAT_EQ(FRotator::DecompressAxisFromByte(64), 90.f);
    // The same with 65536 steps: 90 degrees is a quarter, 16384. On the next line -0.001 degrees
    // is about -0.18 of a step and rounds to 0. Decoding 49152, three quarters, gives 270 and not
    // -90.
    EXPECT_EQ(FRotator::CompressAxisToShort(90.f), 16384);
    EXPECT_EQ(FRotator::CompressAxisToShort(-0.001f), 0);
    EXPECT_FLOAT_EQ(FRotator::DecompressAxisFromShort(49152), 270.f);
}

// ------------------------------------------------------------------------------------------------
// FQuat

TEST(QuatTest, AxisAngleAndComposition)
{
    // Quaternions take radians and rotators degrees, and this is the same quarter turn in both.
    const FQuat yaw90(FVector::UpVector, HALF_PI);
    EXPECT_TRUE(yaw90.Equals(FRotator(0.f, 90.f, 0.f).Quaternion(), 1e-6f));
    EXPECT_TRUE(VectorsNear(yaw90.RotateVector(FVector::ForwardVector), FVector::RightVector));
    // A vector along the rotation axis does not move.
    EXPECT_TRUE(VectorsNear(yaw90 * FVector(0.f, 0.f, 3.f), FVector(0.f, 0.f, 3.f)));

    // A * B applies B first.
    const FQuat pitch90 = FRotator(90.f, 0.f, 0.f).Quaternion();
    // Pitch lifts forward to up, and yaw about up then leaves it there.
    EXPECT_TRUE(VectorsNear((yaw90 * pitch90).RotateVector(FVector::ForwardVector), FVector::UpVector));
    // Yaw first takes forward to right, and pitch turns about that very axis, so the vector stays.
    // The two orders give different answers, which is what fixes the convention.
    EXPECT_TRUE(VectorsNear((pitch90 * yaw90).RotateVector(FVector::ForwardVector), FVector::RightVector));
    EXPECT_TRUE((yaw90 * pitch90).Equals(FRotator(90.f, 90.f, 0.f).Quaternion(), 1e-6f));

    const FQuat q = FRotator(20.f, -50.f, 70.f).Quaternion();
    const FVector v(1.f, 2.f, 3.f);
    EXPECT_TRUE(VectorsNear(q.UnrotateVector(q.RotateVector(v)), v));
    EXPECT_TRUE(VectorsNear(q.Inverse().RotateVector(q.RotateVector(v)), v));
    // The product of a rotation and its inverse is the identity, up to rounding.
    EXPECT_TRUE((q * q.Inverse()).IsIdentity(1e-6f));

    FVector axis;
    float angle = 0.f;
    FQuat(FVector(0.f, 1.f, 0.f), 1.f).ToAxisAndAngle(axis, angle);
    EXPECT_TRUE(VectorsNear(axis, FVector(0.f, 1.f, 0.f)));
    EXPECT_NEAR(angle, 1.f, 1e-6f);
    // The identity turns about no axis in particular. The X axis is returned so that callers still
    // get a unit vector.
    EXPECT_EQ(FQuat::Identity.GetRotationAxis(), FVector(1.f, 0.f, 0.f));
}

TEST(QuatTest, AxesOfAnOrientation)
{
    const FQuat yaw90 = FRotator(0.f, 90.f, 0.f).Quaternion();
    // After a quarter turn forward points along +Y, and right has swung round to -X.
    EXPECT_TRUE(VectorsNear(yaw90.GetForwardVector(), FVector(0.f, 1.f, 0.f)));
    EXPECT_TRUE(VectorsNear(yaw90.GetRightVector(), FVector(-1.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(yaw90.GetUpVector(), FVector(0.f, 0.f, 1.f)));
    const FRotator r(30.f, 60.f, -45.f);
    const FRotationMatrix m(r);
    // Takes all three angles at once and compares each quaternion axis with the matching row of
    // the rotation matrix.
    EXPECT_TRUE(VectorsNear(r.Quaternion().GetForwardVector(), m.GetUnitAxis(EAxis::X)));
    EXPECT_TRUE(VectorsNear(r.Quaternion().GetRightVector(), m.GetUnitAxis(EAxis::Y)));
    EXPECT_TRUE(VectorsNear(r.Quaternion().GetUpVector(), m.GetUnitAxis(EAxis::Z)));
}

TEST(QuatTest, SlerpAndDistance)
{
    const FQuat yaw90 = FRotator(0.f, 90.f, 0.f).Quaternion();
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, yaw90, 0.5f).Equals(FRotator(0.f, 45.f, 0.f).Quaternion(), 1e-5f));
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, yaw90, 0.f).Equals(FQuat::Identity, 1e-6f));
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, yaw90, 1.f).Equals(yaw90, 1e-6f));
    // -q is the same rotation: slerp still takes the short way
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, yaw90 * -1.f, 0.5f).Equals(FRotator(0.f, 45.f, 0.f).Quaternion(), 1e-5f));
    EXPECT_TRUE(FMath::Lerp(FQuat::Identity, yaw90, 0.5f).Equals(FRotator(0.f, 45.f, 0.f).Quaternion(), 1e-5f));
    // Interpolating between two rotations about different axes must still give a unit quaternion,
    // with no normalizing by the caller.
    EXPECT_NEAR(FQuat::Slerp(FRotator(10.f, 0.f, 0.f).Quaternion(), FRotator(0.f, 0.f, 80.f).Quaternion(), 0.3f).Size(), 1.f, 1e-6f);

    EXPECT_NEAR(FQuat::Identity.AngularDistance(yaw90), HALF_PI, 1e-5f);
    // q and -q are the same rotation, so the distance between them is 0 and not a full turn. The
    // two lines that follow hold Equals to the same rule.
    EXPECT_NEAR(yaw90.AngularDistance(yaw90 * -1.f), 0.f, 1e-3f);
    EXPECT_TRUE(yaw90.Equals(yaw90 * -1.f));
    EXPECT_FALSE(yaw90.Equals(FQuat::Identity));
    // The fraction is 0.25 * 2 = 0.5, so the result is half of the quarter turn.
    EXPECT_TRUE(FMath::QInterpTo(FQuat::Identity, yaw90, 0.25f, 2.f).Equals(FRotator(0.f, 45.f, 0.f).Quaternion(), 1e-5f));
}

TEST(QuatTest, FindBetweenAndNormalize)
{
    const FQuat q = FQuat::FindBetweenNormals(FVector::ForwardVector, FVector::RightVector);
    EXPECT_TRUE(VectorsNear(q.RotateVector(FVector::ForwardVector), FVector::RightVector));
    // Opposite vectors have a zero cross product, so no unique axis exists and a half turn about
    // any perpendicular one will do. Hence the check is on where forward ends up, not on the
    // quaternion.
    const FQuat opposite = FQuat::FindBetweenNormals(FVector::ForwardVector, -FVector::ForwardVector);
    EXPECT_TRUE(VectorsNear(opposite.RotateVector(FVector::ForwardVector), -FVector::ForwardVector));
    // The inputs have lengths 5 and 0.1, so this version must allow for lengths that
    // FindBetweenNormals takes as 1.
    const FQuat between = FQuat::FindBetweenVectors(FVector(5.f, 0.f, 0.f), FVector(0.f, 0.f, 0.1f));
    EXPECT_TRUE(VectorsNear(between.RotateVector(FVector::ForwardVector), FVector::UpVector));

    FQuat zero(0.f, 0.f, 0.f, 0.f);
    // There is no direction to scale in a zero quaternion, so the identity is used in place of a
    // division by zero.
    zero.Normalize();
    EXPECT_EQ(zero, FQuat::Identity);
    FQuat big(0.f, 0.f, 3.f, 4.f);
    big.Normalize();
    EXPECT_TRUE(big.Equals(FQuat(0.f, 0.f, 0.6f, 0.8f), 1e-6f));
    // Zero initialization gives four zeros, which is not a rotation. The default constructor on
    // the next line gives the identity.
    EXPECT_EQ(FQuat(ForceInitToZero), FQuat(0.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(FQuat(), FQuat::Identity);
}

// ------------------------------------------------------------------------------------------------
// FMatrix

TEST(MatrixTest, MultiplicationAppliesLeftFirst)
{
    const FVector p(1.f, 0.f, 0.f);
    // Vectors are rows, so the left matrix acts first: 1 * 2 + 10 = 12. With the factors swapped
    // it is (1 + 10) * 2 = 22.
    EXPECT_TRUE(VectorsNear((FScaleMatrix(2.f) * FTranslationMatrix(FVector(10.f, 0.f, 0.f))).TransformPosition(p), FVector(12.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear((FTranslationMatrix(FVector(10.f, 0.f, 0.f)) * FScaleMatrix(2.f)).TransformPosition(p), FVector(22.f, 0.f, 0.f)));
    const FMatrix m = FRotationTranslationMatrix(FRotator(0.f, 90.f, 0.f), FVector(100.f, 0.f, 0.f));
    // The yaw takes (1, 0, 0) to (0, 1, 0), and then 100 is added on X. The next line transforms
    // the same value as a direction, which the translation does not touch.
    EXPECT_TRUE(VectorsNear(m.TransformPosition(p), FVector(100.f, 1.f, 0.f)));
    EXPECT_TRUE(VectorsNear(m.TransformVector(p), FVector(0.f, 1.f, 0.f)));
    EXPECT_TRUE(VectorsNear(m.InverseTransformPosition(FVector(100.f, 1.f, 0.f)), p));
    EXPECT_TRUE(VectorsNear(m.InverseTransformVector(FVector(0.f, 1.f, 0.f)), p));
    EXPECT_EQ(FMatrix::Identity * m, m);
}

TEST(MatrixTest, InverseTransposeAndDeterminant)
{
    // Scale, rotation and translation in one matrix. The determinant is the product of the scales,
    // 2 * 3 * 4 = 24, because a rotation contributes 1 and a translation nothing.
    const FMatrix m = FScaleMatrix(FVector(2.f, 3.f, 4.f)) * FRotationTranslationMatrix(FRotator(10.f, 20.f, 30.f), FVector(100.f, -200.f, 30.f));
    EXPECT_TRUE((m * m.Inverse()).Equals(FMatrix::Identity, 1e-4f));
    // Both orders are tried, since an inverse has to work from either side.
    EXPECT_TRUE((m.Inverse() * m).Equals(FMatrix::Identity, 1e-4f));
    EXPECT_NEAR(m.Determinant(), 24.f, 1e-3f);
    EXPECT_NEAR(FScaleMatrix(FVector(2.f, 3.f, 4.f)).Determinant(), 24.f, 1e-6f);

    const FRotationMatrix rotation(FRotator(-33.f, 123.f, 45.f));
    // For a pure rotation the transpose is the inverse, which gives an independent check on the
    // general inversion.
    EXPECT_TRUE(rotation.GetTransposed().Equals(rotation.Inverse(), 1e-5f));
    EXPECT_NEAR(rotation.RotDeterminant(), 1.f, 1e-5f);
    // singular matrices invert to the identity rather than to garbage
    EXPECT_EQ(FMatrix(ForceInit).Inverse(), FMatrix::Identity);
    // A single zero scale is enough to make the determinant 0. Callers get a usable matrix, but
    // one that does not undo the original.
    EXPECT_EQ(FScaleMatrix(FVector(1.f, 0.f, 1.f)).Inverse(), FMatrix::Identity);
}

TEST(MatrixTest, AxesOriginAndScale)
{
    FMatrix m = FScaleMatrix(FVector(2.f, 3.f, 4.f)) * FRotationTranslationMatrix(FRotator(0.f, 90.f, 0.f), FVector(5.f, 6.f, 7.f));
    EXPECT_EQ(m.GetOrigin(), FVector(5.f, 6.f, 7.f));
    // Axis X has its scale of 2 applied first and is then turned onto +Y. Axis Y, with scale 3,
    // ends up along -X.
    EXPECT_TRUE(VectorsNear(m.GetScaledAxis(EAxis::X), FVector(0.f, 2.f, 0.f)));
    EXPECT_TRUE(VectorsNear(m.GetScaledAxis(EAxis::Y), FVector(-3.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(m.GetUnitAxis(EAxis::Z), FVector(0.f, 0.f, 1.f)));
    EXPECT_TRUE(VectorsNear(m.GetScaleVector(), FVector(2.f, 3.f, 4.f)));
    EXPECT_NEAR(m.GetMaximumAxisScale(), 4.f, 1e-5f);
    EXPECT_TRUE(RotatorsNear(m.Rotator(), FRotator(0.f, 90.f, 0.f)));
    EXPECT_TRUE(m.ToQuat().Equals(FRotator(0.f, 90.f, 0.f).Quaternion(), 1e-5f));
    // ExtractScaling returns the scale and also removes it from the matrix, so the checks on
    // scaled axes have to come before this call.
    const FVector extracted = m.ExtractScaling();
    EXPECT_TRUE(VectorsNear(extracted, FVector(2.f, 3.f, 4.f)));
    EXPECT_TRUE(VectorsNear(m.GetScaleVector(), FVector(1.f)));
    m.SetOrigin(FVector(0.f));
    // With the scale extracted and the origin cleared, just the rotation may remain.
    EXPECT_TRUE(m.Equals(FRotationMatrix(FRotator(0.f, 90.f, 0.f)), 1e-6f));
    EXPECT_EQ(m.ConcatTranslation(FVector(1.f, 2.f, 3.f)).GetOrigin(), FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(FMatrix::Identity.GetColumn(1), FVector(0.f, 1.f, 0.f));
}

// Each MakeFrom function builds an orthonormal frame. The axis named first keeps its direction
// exactly, and a second direction serves as a hint that gets bent to be perpendicular.
TEST(MatrixTest, FramesFromAxes)
{
    struct FCase
    {
        const char* name;
        FMatrix frame;
        EAxis::Type keptAxis;
        FVector keptDirection;
    };
    // Unit length, so it can be compared directly with the axis that is kept. The hint below is
    // neither a unit vector nor perpendicular to it.
    const FVector dir = FVector(3.f, -4.f, 5.f).GetSafeNormal();
    const FVector other(0.2f, 0.9f, -0.1f);
    // The vertical rows matter because a direction parallel to the world's up axis has a zero
    // cross product with it, so another helper axis is needed there. Their inputs also have
    // lengths 2 and 3, while the expected axes are unit vectors.
    const FCase cases[] = {
        {"X", FRotationMatrix::MakeFromX(dir), EAxis::X, dir},
        {"Y", FRotationMatrix::MakeFromY(dir), EAxis::Y, dir},
        {"Z", FRotationMatrix::MakeFromZ(dir), EAxis::Z, dir},
        {"X vertical", FRotationMatrix::MakeFromX(FVector(0.f, 0.f, -2.f)), EAxis::X, FVector(0.f, 0.f, -1.f)},
        {"Z vertical", FRotationMatrix::MakeFromZ(FVector(0.f, 0.f, 3.f)), EAxis::Z, FVector(0.f, 0.f, 1.f)},
        {"XY", FRotationMatrix::MakeFromXY(dir, other), EAxis::X, dir},
        {"XZ", FRotationMatrix::MakeFromXZ(dir, other), EAxis::X, dir},
        {"YX", FRotationMatrix::MakeFromYX(dir, other), EAxis::Y, dir},
        {"YZ", FRotationMatrix::MakeFromYZ(dir, other), EAxis::Y, dir},
        {"ZX", FRotationMatrix::MakeFromZX(dir, other), EAxis::Z, dir},
        {"ZY", FRotationMatrix::MakeFromZY(dir, other), EAxis::Z, dir},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The scaled axis is read, not the unit one, so a frame with the right direction but the
        // wrong length fails.
        EXPECT_TRUE(VectorsNear(c.frame.GetScaledAxis(c.keptAxis), c.keptDirection, 1e-5f));
        EXPECT_NEAR(c.frame.RotDeterminant(), 1.f, 1e-5f);  // a proper rotation, not a mirror
        // A matrix times its transpose is the identity exactly when its axes are perpendicular to
        // each other and of unit length.
        EXPECT_TRUE((c.frame * c.frame.GetTransposed()).Equals(FMatrix::Identity, 1e-5f));
    }
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(5.f, 0.f, 0.f)).Equals(FMatrix::Identity, 1e-6f));
    // The second axis fixes the plane: XZ keeps Z in the plane of X and the hint.
    const FMatrix xz = FRotationMatrix::MakeFromXZ(FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 1.f));
    // The hint (0, 1, 1) is already perpendicular to X, so Z has to be that hint at unit length.
    EXPECT_TRUE(VectorsNear(xz.GetScaledAxis(EAxis::Z), FVector(0.f, 1.f, 1.f).GetSafeNormal(), 1e-5f));
    // A horizontal forward direction gives a level frame: yaw 45 with no roll.
    EXPECT_TRUE(RotatorsNear(FRotationMatrix::MakeFromX(FVector(1.f, 1.f, 0.f)).Rotator(), FRotator(0.f, 45.f, 0.f)));
}

// ------------------------------------------------------------------------------------------------
// FTransform

TEST(TransformTest, PointsScaleThenRotateThenMove)
{
    const FTransform t(FRotator(0.f, 90.f, 0.f), FVector(100.f, 0.f, 0.f), FVector(2.f));
    // The scale takes 1 to 2, the yaw turns that onto Y, and the move adds 100 on X. In another
    // order the 100 would be scaled or turned as well.
    EXPECT_TRUE(VectorsNear(t.TransformPosition(FVector(1.f, 0.f, 0.f)), FVector(100.f, 2.f, 0.f), 1e-3f));
    EXPECT_TRUE(VectorsNear(t.TransformVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 2.f, 0.f), 1e-4f));
    // Without the scale the point stays 1 unit from the origin of the transform.
    EXPECT_TRUE(VectorsNear(t.TransformPositionNoScale(FVector(1.f, 0.f, 0.f)), FVector(100.f, 1.f, 0.f), 1e-3f));
    // The inverse undoes the steps in reverse order: move back, turn back, then divide by the
    // scale.
    EXPECT_TRUE(VectorsNear(t.InverseTransformPosition(FVector(100.f, 2.f, 0.f)), FVector(1.f, 0.f, 0.f), 1e-4f));
    EXPECT_TRUE(VectorsNear(t.InverseTransformVector(FVector(0.f, 2.f, 0.f)), FVector(1.f, 0.f, 0.f), 1e-4f));
    EXPECT_TRUE(VectorsNear(t.GetScaledAxis(EAxis::X), FVector(0.f, 2.f, 0.f), 1e-4f));
    EXPECT_TRUE(VectorsNear(t.GetUnitAxis(EAxis::Y), FVector(-1.f, 0.f, 0.f), 1e-4f));
    EXPECT_TRUE(RotatorsNear(t.Rotator(), FRotator(0.f, 90.f, 0.f)));

    // a zero scale axis is not divided by
    const FTransform flat(FQuat::Identity, FVector(0.f), FVector(1.f, 0.f, 1.f));
    // The scale on Y is 0, so the original Y cannot be recovered. The result there is 0, where a
    // plain division would give infinity.
    EXPECT_EQ(flat.InverseTransformPosition(FVector(1.f, 5.f, 1.f)), FVector(1.f, 0.f, 1.f));
    EXPECT_TRUE(FTransform::Identity.Equals(FTransform()));
}

TEST(TransformTest, CompositionAppliesLeftThenRight)
{
    struct FCase
    {
        FTransform a, b;
    };
    // In the first row (1, 0, 0) turns to (0, 1, 0), moves to (10, 1, 0), and the second transform
    // takes it to (10, 6, 0). Later rows add uneven scale and mirroring.
    const FCase cases[] = {
        {FTransform(FRotator(0.f, 90.f, 0.f), FVector(10.f, 0.f, 0.f)), FTransform(FRotator(0.f, 0.f, 0.f), FVector(0.f, 5.f, 0.f))},
        {FTransform(FRotator(10.f, 20.f, 30.f), FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 3.f)),
         FTransform(FRotator(-40.f, 50.f, 60.f), FVector(-7.f, 8.f, 9.f), FVector(2.f))},
        // negative scale goes through the matrix path
        {FTransform(FRotator(0.f, 30.f, 0.f), FVector(10.f, 0.f, 0.f), FVector(-1.f, 1.f, 1.f)),
         FTransform(FRotator(20.f, 0.f, 0.f), FVector(0.f, 5.f, 0.f), FVector(2.f))},
        {FTransform(FRotator(5.f, -60.f, 15.f), FVector(3.f, 0.f, -2.f), FVector(1.f)),
         FTransform(FRotator(0.f, 100.f, 0.f), FVector(0.f), FVector(1.f, -1.f, 1.f))},
    };
    // The zero vector isolates the translation, and the other probes bring in rotation and scale.
    const FVector probes[] = {FVector(1.f, 0.f, 0.f), FVector(-3.f, 4.f, 5.f), FVector(0.f)};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*(c.a.ToString() + " then " + c.b.ToString()));
        // Reads left to right, as with matrices and opposite to quaternions, where the right
        // operand acts first.
        const FTransform ab = c.a * c.b;
        for (const FVector& p : probes)
        {
            EXPECT_TRUE(VectorsNear(ab.TransformPosition(p), c.b.TransformPosition(c.a.TransformPosition(p)), 1e-3f));
        }
        // The product must also match the product of the matrices, so the two ways of composing
        // stay interchangeable.
        EXPECT_TRUE(ab.ToMatrixWithScale().Equals(c.a.ToMatrixWithScale() * c.b.ToMatrixWithScale(), 1e-3f));
    }
}

TEST(TransformTest, RelativeTransformAndInverse)
{
    const FTransform parent(FRotator(10.f, 50.f, -20.f), FVector(100.f, -50.f, 30.f), FVector(2.f));
    const FTransform child(FRotator(-30.f, 10.f, 40.f), FVector(5.f, 6.f, 7.f), FVector(1.f, 3.f, 0.5f));
    // The relative transform is what has to be composed with the parent, on the left, to get the
    // child back.
    const FTransform relative = child.GetRelativeTransform(parent);
    EXPECT_TRUE((relative * parent).Equals(child, 1e-3f));
    EXPECT_TRUE(child.GetRelativeTransform(child).Equals(FTransform::Identity, 1e-4f));

    const FTransform mirrored(FRotator(0.f, 45.f, 0.f), FVector(1.f, 2.f, 3.f), FVector(-1.f, 1.f, 1.f));
    const FVector p(4.f, -2.f, 9.f);
    // For a mirrored transform a probe point is followed instead of comparing the parts, because
    // the same mirroring can be split into rotation and scale in more than one way.
    EXPECT_TRUE(VectorsNear((mirrored.GetRelativeTransform(parent) * parent).TransformPosition(p), mirrored.TransformPosition(p), 1e-3f));

    const FVector probe(7.f, -3.f, 2.f);
    EXPECT_TRUE(VectorsNear(parent.Inverse().TransformPosition(parent.TransformPosition(probe)), probe, 1e-4f));
    // The parent's scale is uniform, so its inverse can be written as a transform again, and the
    // product gives the identity.
    EXPECT_TRUE((parent * parent.Inverse()).Equals(FTransform::Identity, 1e-4f));
}

TEST(TransformTest, MatrixRoundTripAndBlend)
{
    const FTransform t(FRotator(10.f, 20.f, 30.f), FVector(1.f, 2.f, 3.f), FVector(2.f, 3.f, 4.f));
    // With positive scales the matrix splits back into the same rotation, translation and scale,
    // so the transforms themselves can be compared.
    EXPECT_TRUE(FTransform(t.ToMatrixWithScale()).Equals(t, 1e-4f));
    const FVector p(5.f, 6.f, 7.f);
    EXPECT_TRUE(VectorsNear(t.ToMatrixWithScale().TransformPosition(p), t.TransformPosition(p), 1e-4f));
    EXPECT_TRUE(VectorsNear(t.ToMatrixNoScale().TransformPosition(p), t.TransformPositionNoScale(p), 1e-4f));
    const FTransform mirrored(FRotator(10.f, 20.f, 30.f), FVector(1.f, 2.f, 3.f), FVector(-2.f, 3.f, 4.f));
    const FTransform fromMatrix(mirrored.ToMatrixWithScale());
    // With a negative scale a matrix does not tell which axis was mirrored, so the effect on a
    // point is compared, not the parts.
    EXPECT_TRUE(VectorsNear(fromMatrix.TransformPosition(p), mirrored.TransformPosition(p), 1e-4f));

    FTransform blended;
    // At one half, each part lands midway: translation 5, scale (1 + 3) / 2 = 2 and yaw 45.
    blended.Blend(FTransform(FRotator(0.f), FVector(0.f), FVector(1.f)), FTransform(FRotator(0.f, 90.f, 0.f), FVector(10.f, 0.f, 0.f), FVector(3.f)), 0.5f);
    EXPECT_TRUE(VectorsNear(blended.GetTranslation(), FVector(5.f, 0.f, 0.f)));
    EXPECT_TRUE(VectorsNear(blended.GetScale3D(), FVector(2.f)));
    EXPECT_TRUE(RotatorsNear(blended.Rotator(), FRotator(0.f, 45.f, 0.f)));
    // The text form is translation, rotation and scale, separated by bars and with six decimals.
    EXPECT_STREQ(*FTransform(FVector(1.f, 2.f, 3.f)).ToString(), "1.000000,2.000000,3.000000|0.000000,0.000000,0.000000|1.000000,1.000000,1.000000");
}

// ------------------------------------------------------------------------------------------------
// FBox, FBox2D, FSphere, FPlane

TEST(BoxTest, GrowsFromEmpty)
{
    FBox box;
    // A default box is empty, which is marked by the flag and not by its corners. Code that reads
    // Min or Max must check IsValid first.
    EXPECT_FALSE(box.IsValid);
    box += FVector(1.f, 2.f, 3.f);
    EXPECT_TRUE(box.IsValid);
    // The first point sets both corners. If the box grew from the origin instead, Min would be 0
    // here.
    EXPECT_EQ(box.Min, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(box.Max, FVector(1.f, 2.f, 3.f));
    // Each axis grows separately: X and Z lower the minimum while Y raises the maximum.
    box += FVector(-1.f, 5.f, 0.f);
    EXPECT_EQ(box.Min, FVector(-1.f, 2.f, 0.f));
    EXPECT_EQ(box.Max, FVector(1.f, 5.f, 3.f));
    box += FBox();  // an empty box adds nothing
    EXPECT_EQ(box, FBox(FVector(-1.f, 2.f, 0.f), FVector(1.f, 5.f, 3.f)));
    FBox empty(ForceInit);
    // Adding a valid box to an empty one takes it over as it is, so the zero corners of the empty
    // box must not be merged in.
    empty += box;
    EXPECT_TRUE(empty.IsValid);
    EXPECT_EQ(empty, box);
    box += FBox(FVector(0.f), FVector(10.f, 1.f, 1.f));
    EXPECT_EQ(box.Max, FVector(10.f, 5.f, 3.f));

    const FVector points[] = {FVector(3.f, 0.f, 0.f), FVector(-2.f, 4.f, 1.f), FVector(0.f, 0.f, -6.f)};
    const FBox fromPoints(points, 3);
    EXPECT_EQ(fromPoints, FBox(FVector(-2.f, 0.f, -6.f), FVector(3.f, 4.f, 1.f)));
    // A count of 0 gives an empty box even though the pointer is valid.
    EXPECT_FALSE(FBox(points, 0).IsValid);
    EXPECT_EQ(FBox(TArray<FVector>{FVector(1.f), FVector(2.f)}), FBox(FVector(1.f), FVector(2.f)));
}

TEST(BoxTest, Queries)
{
    // Takes a centre and a half size: 10 - 5 = 5 and 10 + 5 = 15 on X.
    const FBox box = FBox::BuildAABB(FVector(10.f, 0.f, 0.f), FVector(5.f, 2.f, 1.f));
    EXPECT_EQ(box.Min, FVector(5.f, -2.f, -1.f));
    EXPECT_EQ(box.Max, FVector(15.f, 2.f, 1.f));
    EXPECT_EQ(box.GetCenter(), FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(box.GetExtent(), FVector(5.f, 2.f, 1.f));
    EXPECT_EQ(box.GetSize(), FVector(10.f, 4.f, 2.f));
    // The volume uses the full size, 10 * 4 * 2, not the half extents.
    EXPECT_FLOAT_EQ(box.GetVolume(), 80.f);
    EXPECT_EQ(box.ExpandBy(1.f), FBox(FVector(4.f, -3.f, -2.f), FVector(16.f, 3.f, 2.f)));
    EXPECT_EQ(box.ShiftBy(FVector(1.f, 1.f, 1.f)).GetCenter(), FVector(11.f, 1.f, 1.f));
    EXPECT_EQ(box.MoveTo(FVector(0.f)).GetCenter(), FVector(0.f));

    EXPECT_TRUE(box.IsInside(FVector(10.f, 0.f, 0.f)));
    EXPECT_FALSE(box.IsInside(FVector(15.f, 0.f, 0.f)));  // on a face is not inside
    EXPECT_TRUE(box.IsInsideOrOn(FVector(15.f, 0.f, 0.f)));
    EXPECT_TRUE(box.IsInside(FBox(FVector(6.f, -1.f, 0.f), FVector(14.f, 1.f, 0.5f))));
    // The XY variant ignores height, so z = 100 does not matter.
    EXPECT_TRUE(box.IsInsideXY(FVector(10.f, 0.f, 100.f)));

    EXPECT_TRUE(box.Intersect(FBox(FVector(15.f, 2.f, 1.f), FVector(20.f, 3.f, 2.f))));  // touching corner
    EXPECT_FALSE(box.Intersect(FBox(FVector(15.1f, 0.f, 0.f), FVector(20.f, 1.f, 1.f))));
    // The boxes overlap in X and Y, but this one starts at z = 2, above the top at 1. The next
    // line drops the height and finds an overlap.
    EXPECT_FALSE(box.Intersect(FBox(FVector(6.f, 0.f, 2.f), FVector(7.f, 1.f, 3.f))));
    EXPECT_TRUE(box.IntersectXY(FBox(FVector(6.f, 0.f, 2.f), FVector(7.f, 1.f, 3.f))));
    // The overlap takes the larger of the two minima and the smaller of the two maxima on each
    // axis: X runs from max(5, 12) to min(15, 30).
    EXPECT_EQ(box.Overlap(FBox(FVector(12.f, 0.f, -5.f), FVector(30.f, 5.f, 5.f))), FBox(FVector(12.f, 0.f, -1.f), FVector(15.f, 2.f, 1.f)));
    // Disjoint boxes give an invalid box, not one with its corners the wrong way round.
    EXPECT_FALSE(box.Overlap(FBox(FVector(100.f), FVector(101.f))).IsValid);

    // The point is clamped to the box on each axis, giving (5, 2, 0). The squared distance is then
    // 5^2 + 3^2 = 34, and it is 0 for a point inside.
    EXPECT_EQ(box.GetClosestPointTo(FVector(0.f, 5.f, 0.f)), FVector(5.f, 2.f, 0.f));
    EXPECT_FLOAT_EQ(box.ComputeSquaredDistanceToPoint(FVector(0.f, 5.f, 0.f)), 34.f);
    EXPECT_FLOAT_EQ(box.ComputeSquaredDistanceToPoint(FVector(10.f, 0.f, 0.f)), 0.f);
    EXPECT_STREQ(*FBox(FVector(0.f), FVector(1.f, 2.f, 3.f)).ToString(),
                 "IsValid=true, Min=(X=0.000 Y=0.000 Z=0.000), Max=(X=1.000 Y=2.000 Z=3.000)");
}

TEST(BoxTest, TransformedBoxesBoundTheirCorners)
{
    const FBox cube(FVector(-1.f), FVector(1.f));
    const FBox turned = cube.TransformBy(FTransform(FRotator(0.f, 45.f, 0.f), FVector(10.f, 0.f, 0.f)));
    // Turned by 45 degrees, a half size of 1 reaches cos 45 + sin 45 = sqrt(2) along X and Y. Z is
    // the rotation axis and stays at 1.
    EXPECT_TRUE(VectorsNear(turned.GetExtent(), FVector(FMath::Sqrt(2.f), FMath::Sqrt(2.f), 1.f), 1e-4f));
    EXPECT_TRUE(VectorsNear(turned.GetCenter(), FVector(10.f, 0.f, 0.f), 1e-4f));
    const FBox scaled = cube.TransformBy(FScaleMatrix(FVector(1.f, 2.f, 3.f)) * FTranslationMatrix(FVector(0.f, 0.f, 5.f)));
    // On Z the half size becomes 3 and the centre moves to 5, so the box runs from 2 to 8.
    EXPECT_TRUE(VectorsNear(scaled.Min, FVector(-1.f, -2.f, 2.f)));
    EXPECT_TRUE(VectorsNear(scaled.Max, FVector(1.f, 2.f, 8.f)));
    const FTransform t(FRotator(0.f, 90.f, 0.f), FVector(3.f, 0.f, 0.f));
    // A quarter turn keeps the box on the axes, so going there and back gives the original. At
    // other angles each step would enclose the last box and the result would grow.
    const FBox back = cube.TransformBy(t).InverseTransformBy(t);
    EXPECT_TRUE(VectorsNear(back.Min, cube.Min, 1e-4f));
    EXPECT_TRUE(VectorsNear(back.Max, cube.Max, 1e-4f));
    // An empty box stays empty. Transforming its corners would turn it into a valid box around
    // nothing.
    EXPECT_FALSE(FBox().TransformBy(t).IsValid);

    // an off-centre box, turned about every axis, scaled unevenly and mirrored: the box of its eight
    // corners carried one by one
    const FBox offCentre(FVector(2.f, -3.f, 1.f), FVector(5.f, 4.f, 1.5f));
    const FTransform skewed(FRotator(30.f, -50.f, 70.f), FVector(-7.f, 2.f, 9.f), FVector(1.5f, -0.5f, 2.f));
    FBox corners;
    for (int32 corner = 0; corner < 8; ++corner)
    {
        // The three bits of the counter choose the maximum or the minimum on X, Y and Z. Corner 5
        // is binary 101: maximum X, minimum Y, maximum Z, or (5, -3, 1.5).
        corners += skewed.TransformPosition(FVector((corner & 1) ? offCentre.Max.X : offCentre.Min.X, (corner & 2) ? offCentre.Max.Y : offCentre.Min.Y,
                                                    (corner & 4) ? offCentre.Max.Z : offCentre.Min.Z));
    }
    const FBox carried = offCentre.TransformBy(skewed);
    // Mirroring swaps which corner is the smaller one, so the minimum of the result need not come
    // from the minimum of the input.
    EXPECT_TRUE(VectorsNear(carried.Min, corners.Min, 1e-4f));
    EXPECT_TRUE(VectorsNear(carried.Max, corners.Max, 1e-4f));
}

TEST(BoxTest, Box2D)
{
    FBox2D box;
    EXPECT_FALSE(box.bIsValid);
    box += FVector2D(1.f, 1.f);
    box += FVector2D(5.f, -3.f);
    EXPECT_TRUE(box.bIsValid);
    // From (1, 1) and (5, -3) the smaller and larger value are picked per axis, so neither point
    // is itself a corner in this list.
    EXPECT_EQ(box, FBox2D(FVector2D(1.f, -3.f), FVector2D(5.f, 1.f)));
    EXPECT_EQ(box.GetCenter(), FVector2D(3.f, -1.f));
    EXPECT_EQ(box.GetExtent(), FVector2D(2.f, 2.f));
    EXPECT_FLOAT_EQ(box.GetArea(), 16.f);
    EXPECT_TRUE(box.IsInside(FVector2D(2.f, 0.f)));
    // The point lies on the edge, which IsInside does not count. Intersect, on the next line, does
    // accept boxes that merely touch at a corner.
    EXPECT_FALSE(box.IsInside(FVector2D(5.f, 0.f)));
    EXPECT_TRUE(box.Intersect(FBox2D(FVector2D(5.f, 1.f), FVector2D(6.f, 2.f))));
    EXPECT_FALSE(box.Intersect(FBox2D(FVector2D(6.f, 1.f), FVector2D(7.f, 2.f))));
    EXPECT_EQ(box.GetClosestPointTo(FVector2D(10.f, 10.f)), FVector2D(5.f, 1.f));
    // The nearest point is (5, 1), so the result is 3^2 + 4^2 = 25.
    EXPECT_FLOAT_EQ(box.ComputeSquaredDistanceToPoint(FVector2D(8.f, 5.f)), 25.f);
    EXPECT_EQ(box.ExpandBy(1.f), FBox2D(FVector2D(0.f, -4.f), FVector2D(6.f, 2.f)));
}

TEST(BoxTest, SpheresAndPlanes)
{
    const FSphere sphere(FVector(0.f), 10.f);
    EXPECT_TRUE(sphere.IsInside(FVector(9.99f, 0.f, 0.f)));
    EXPECT_FALSE(sphere.IsInside(FVector(10.1f, 0.f, 0.f)));
    // A sphere is inside when the centre distance plus its radius fits: 5 + 4 = 9 is within 10,
    // and 5 + 6 = 11 is not.
    EXPECT_TRUE(sphere.IsInside(FSphere(FVector(5.f, 0.f, 0.f), 4.f)));
    EXPECT_FALSE(sphere.IsInside(FSphere(FVector(5.f, 0.f, 0.f), 6.f)));
    // Touching counts: the distance of 25 equals 10 + 15. With 14.9 a gap is left.
    EXPECT_TRUE(sphere.Intersects(FSphere(FVector(25.f, 0.f, 0.f), 15.f)));
    EXPECT_FALSE(sphere.Intersects(FSphere(FVector(25.f, 0.f, 0.f), 14.9f)));
    // The two spheres span -1 to 11 on X, so the smallest one around both has its centre at 5 and
    // a radius of 6. Below, a sphere that is already enclosed leaves the larger one unchanged.
    const FSphere both = FSphere(FVector(0.f), 1.f) + FSphere(FVector(10.f, 0.f, 0.f), 1.f);
    EXPECT_TRUE(both.Equals(FSphere(FVector(5.f, 0.f, 0.f), 6.f)));
    EXPECT_TRUE((sphere + FSphere(FVector(1.f, 0.f, 0.f), 2.f)).Equals(sphere));
    // A sphere cannot become an ellipsoid, so the radius grows by the largest scale, 3, and the
    // result still encloses the scaled shape.
    const FSphere moved = sphere.TransformBy(FTransform(FQuat::Identity, FVector(0.f, 0.f, 5.f), FVector(1.f, 3.f, 2.f)));
    EXPECT_TRUE(moved.Equals(FSphere(FVector(0.f, 0.f, 5.f), 30.f)));
    const FVector points[] = {FVector(-2.f, 0.f, 0.f), FVector(2.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f)};
    const FSphere bounding(points, 3);
    // With a tolerance of 0 each source point has to lie within the radius, so no rounding slack
    // is allowed.
    for (const FVector& p : points) EXPECT_TRUE(bounding.IsInside(p, 0.f));

    // The order of the three points decides which way the normal faces: here it is up.
    const FPlane plane(FVector(0.f, 0.f, 5.f), FVector(1.f, 0.f, 5.f), FVector(0.f, 1.f, 5.f));
    EXPECT_TRUE(VectorsNear(plane.GetNormal(), FVector::UpVector));
    EXPECT_FLOAT_EQ(plane.W, 5.f);
    // PlaneDot is the signed distance N | P - W = 8 - 5 = 3, positive on the side of the normal.
    // Flipping the plane negates the normal and W, and so the sign.
    EXPECT_FLOAT_EQ(plane.PlaneDot(FVector(3.f, 3.f, 8.f)), 3.f);
    EXPECT_FLOAT_EQ(plane.Flip().PlaneDot(FVector(3.f, 3.f, 8.f)), -3.f);
    EXPECT_FLOAT_EQ(plane | FVector(1.f, 1.f, 2.f), 2.f);  // with a plain vector: the normal's dot product
    EXPECT_TRUE(plane.TransformBy(FTranslationMatrix(FVector(0.f, 0.f, 10.f))).Equals(FPlane(FVector::UpVector, 15.f)));
    // The plane moves to z = 5 * 2 = 10. The uneven scale on X does not tilt a horizontal plane,
    // and the normal must come back at unit length.
    EXPECT_TRUE(plane.TransformBy(FScaleMatrix(FVector(3.f, 1.f, 2.f))).Equals(FPlane(FVector::UpVector, 10.f)));
    // A pitch of 90 tips up over to backwards, (-1, 0, 0). A rotation about the origin leaves the
    // distance at 5.
    EXPECT_TRUE(plane.TransformBy(FRotationMatrix(FRotator(90.f, 0.f, 0.f))).Equals(FPlane(FVector(-1.f, 0.f, 0.f), 5.f), 1e-5f));
}

// ------------------------------------------------------------------------------------------------
// FColor, FLinearColor

TEST(ColorTest, ByteLayoutIsBGRA)
{
    const FColor c(0x11, 0x22, 0x33, 0x44);
    uint8 bytes[4];
    static_assert(sizeof(FColor) == 4);
    // The constructor takes red, green, blue, alpha, but the bytes lie in another order in memory.
    // Copying the raw bytes makes that order visible, and code that hands colours over as raw
    // memory depends on it.
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x33);  // B
    EXPECT_EQ(bytes[1], 0x22);  // G
    EXPECT_EQ(bytes[2], 0x11);  // R
    EXPECT_EQ(bytes[3], 0x44);  // A
    // Read as one 32-bit number the colour is alpha, red, green, blue from the top byte down.
    EXPECT_EQ(c.DWColor(), 0x44112233u);
    EXPECT_EQ(FColor(0x44112233u), c);
    EXPECT_EQ(FColor(1, 2, 3).A, 255);
    FColor sum(200, 10, 0, 255);
    // Each channel is added separately and stops at 255, so 200 + 100 does not wrap to 44.
    sum += FColor(100, 10, 0, 1);
    EXPECT_EQ(sum, FColor(255, 20, 0, 255));
}

TEST(ColorTest, HexStrings)
{
    struct FCase
    {
        const char* hex;
        FColor color;
    };
    // The digits run red, green, blue, then alpha, which is 255 if left out. In the short form
    // each digit is doubled: F80 means FF, 88, 00, so green is 136. The hash sign is optional and
    // case does not matter.
    const FCase cases[] = {
        {"#FF8000", FColor(255, 128, 0, 255)}, {"ff8000", FColor(255, 128, 0, 255)}, {"FF800080", FColor(255, 128, 0, 128)},
        {"#F80", FColor(255, 136, 0, 255)},     {"#0a0B0c0D", FColor(10, 11, 12, 13)},
        // malformed: neutral zero colour
        {"GG0000", FColor(0, 0, 0, 0)},         {"12345", FColor(0, 0, 0, 0)},         {"", FColor(0, 0, 0, 0)}, {"#", FColor(0, 0, 0, 0)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(FColor::FromHex(c.hex), c.color);
    }
    EXPECT_STREQ(*FColor(255, 128, 0, 128).ToHex(), "FF800080");
    // Each channel has a value of its own, so a swapped pair on the way out and back would be
    // noticed.
    EXPECT_EQ(FColor::FromHex(FColor(1, 2, 3, 4).ToHex()), FColor(1, 2, 3, 4));
    EXPECT_STREQ(*FColor(1, 2, 3, 4).ToString(), "(R=1,G=2,B=3,A=4)");
    FColor parsed;
    EXPECT_TRUE(parsed.InitFromString("(R=1,G=2,B=3,A=4)"));
    EXPECT_EQ(parsed, FColor(1, 2, 3, 4));
    EXPECT_FALSE(parsed.InitFromString("(R=1,G=2,B=300)"));
}

TEST(ColorTest, LinearConversions)
{
    // The flag asks for sRGB encoding, which lifts a linear 0.5 to 188. Alpha is not a light value
    // and stays linear at 127 either way.
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 127));
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(false), FColor(127, 127, 127, 127));
    EXPECT_EQ(FLinearColor(2.f, -1.f, 1.f, 1.f).ToFColor(true), FColor(255, 0, 255, 255));  // clamped
    EXPECT_EQ(FLinearColor(0.5f, 1.f, 0.f, 1.f).Quantize(), FColor(127, 255, 0, 255));
    // Building a linear colour from bytes undoes the sRGB curve, so 188 gives about 0.503. Alpha
    // is simply 51 / 255 = 0.2.
    EXPECT_TRUE(FLinearColor(FColor(188, 0, 255, 51)).Equals(FLinearColor(0.5029f, 0.f, 1.f, 0.2f), 1e-3f));
    // ReinterpretAsLinear skips the curve: 51 in a colour channel gives 0.2, which suits bytes
    // that hold data and not colour.
    EXPECT_TRUE(FColor(255, 0, 51, 255).ReinterpretAsLinear().Equals(FLinearColor(1.f, 0.f, 0.2f, 1.f)));
    // every byte survives decoding and re-encoding
    for (int32 i = 0; i < 256; ++i)
    {
        // Green runs downwards and blue at half speed, so the channels mostly differ and a swap
        // cannot pass unnoticed.
        const FColor c(static_cast<uint8>(i), static_cast<uint8>(255 - i), static_cast<uint8>(i / 2), static_cast<uint8>(i));
        // ASSERT ends the loop at the first bad byte, and the streamed index tells which one it
        // was.
        ASSERT_EQ(FLinearColor(c).ToFColor(true), c) << i;
    }
    const FLinearColor orange(1.f, 0.5f, 0.f, 1.f);
    const FLinearColor hsv = orange.LinearRGBToHSV();
    // Hue is kept in degrees in the first channel, then come saturation and value. For (1, 0.5, 0)
    // red is the largest, so the hue is 60 * (0.5 - 0) / (1 - 0) = 30.
    EXPECT_TRUE(hsv.Equals(FLinearColor(30.f, 1.f, 1.f, 1.f)));
    EXPECT_TRUE(hsv.HSVToLinearRGB().Equals(orange));
    EXPECT_TRUE(FLinearColor(200.f, 0.5f, 0.8f).HSVToLinearRGB().LinearRGBToHSV().Equals(FLinearColor(200.f, 0.5f, 0.8f), 1e-3f));
    EXPECT_STREQ(*FLinearColor(1.f, 0.5f, 0.f, 1.f).ToString(), "(R=1.000000,G=0.500000,B=0.000000,A=1.000000)");
    FLinearColor parsed;
    EXPECT_TRUE(parsed.InitFromString("(R=1.000000,G=0.500000,B=0.000000)"));
    // The text had no alpha, and the parse still succeeds with alpha 1.
    EXPECT_EQ(parsed, FLinearColor(1.f, 0.5f, 0.f, 1.f));
}

// ------------------------------------------------------------------------------------------------
// Network quantization and archives

TEST(NetQuantizeTest, WholeUnits)
{
    // A vector, what arrives after the trip, and whether the writer reports that it fitted.
    struct FCase
    {
        FVector in, out;
        bool bFits;
    };
    // Components are rounded to whole numbers with halves upwards, so -2.5 arrives as -2 and -1.5
    // as -1. The limits are 2^20 - 1 and -2^20, and a vector exactly on them still fits.
    const FCase cases[] = {
        {FVector(2.5f, -2.5f, 0.f), FVector(3.f, -2.f, 0.f), true},
        {FVector(1.49f, -1.5f, 1000.f), FVector(1.f, -1.f, 1000.f), true},
        {FVector(-4.f, 0.f, 0.f), FVector(-4.f, 0.f, 0.f), true},
        {FVector(1048575.f, -1048576.f, 0.f), FVector(1048575.f, -1048576.f, 0.f), true},
        // beyond 20 bits: clamped to the largest values that can be sent
        {FVector(2e6f, -2e6f, 5.f), FVector(1048575.f, -1048576.f, 5.f), false},
        {FVector(1e20f, 0.f, 0.f), FVector(1048575.f, 0.f, 0.f), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.in.ToString());
        bool bWriteSuccess = false;
        // Exact equality is right here, because whole numbers of this size are represented exactly
        // in float.
        EXPECT_EQ(NetRoundTrip<FVector_NetQuantize>(c.in, bWriteSuccess), c.out);
        // One component out of range makes the whole write report false, though the clamped vector
        // is still sent and can be read.
        EXPECT_EQ(bWriteSuccess, c.bFits);
    }
}

TEST(NetQuantizeTest, TenthsAndHundredths)
{
    struct FCase
    {
        FVector in, out;
        bool bFits;
    };
    // Values are multiplied by 10, rounded and divided again: 1.26 gives 12.6, then 13, then 1.3.
    // At the top 2e6 becomes 2e7, beyond the 24-bit limit of 16777215. The expected values are
    // written as quotients so that they round just as the receiver's division does.
    const FCase tenths[] = {
        {FVector(1.26f, -1.26f, 0.04f), FVector(13.f / 10.f, -13.f / 10.f, 0.f), true},
        {FVector(-0.05f, 0.05f, 123.45f), FVector(0.f, 1.f / 10.f, 1235.f / 10.f), true},
        {FVector(2e6f, 0.f, -2e6f), FVector(16777215.f / 10.f, 0.f, -16777216.f / 10.f), false},
    };
    for (const FCase& c : tenths)
    {
        SCOPED_TRACE(*c.in.ToString());
        bool bWriteSuccess = false;
        EXPECT_EQ(NetRoundTrip<FVector_NetQuantize10>(c.in, bWriteSuccess), c.out);
        EXPECT_EQ(bWriteSuccess, c.bFits);
    }
    // The scale is 100 and the limit 2^30 - 1. -1.235 becomes -123.5, and the half goes up to
    // -123. 2e7 becomes 2e9 and is clamped.
    const FCase hundredths[] = {
        {FVector(1.234f, -0.005f, 12345.678f), FVector(123.f / 100.f, 0.f, 1234568.f / 100.f), true},
        {FVector(-1.235f, 0.f, 0.f), FVector(-123.f / 100.f, 0.f, 0.f), true},
        {FVector(2e7f, 0.f, 0.f), FVector(1073741823.f / 100.f, 0.f, 0.f), false},
    };
    for (const FCase& c : hundredths)
    {
        SCOPED_TRACE(*c.in.ToString());
        bool bWriteSuccess = false;
        const FVector out = NetRoundTrip<FVector_NetQuantize100>(c.in, bWriteSuccess);
        // Zero tolerance makes this as strict as equality, while a failure still prints the
        // components in full.
        EXPECT_TRUE(VectorsNear(out, c.out, 0.f)) << "exact";
        EXPECT_EQ(bWriteSuccess, c.bFits);
    }
}

TEST(NetQuantizeTest, PackedSizeFollowsTheLargestComponent)
{
    // 5 bits for the component size (below 20), then 2 + size bits per component.
    struct FCase
    {
        FVector in;
        int64 bits;
    };
    // The components share one size, so the largest sets the cost for the zeros too. 3 has size 1
    // and takes 5 + 9 = 14 bits in all, -4 has size 2 and takes 17, and 1000 has size 9 and takes
    // 38. 5e6 is clamped first and then costs the maximum of 68.
    const FCase cases[] = {
        {FVector(0.f), 5 + 3 * 2},
        {FVector(1.f, 0.f, -1.f), 5 + 3 * 2},
        {FVector(3.f, 0.f, 0.f), 5 + 3 * 3},
        {FVector(-4.f, 0.f, 0.f), 5 + 3 * 4},
        {FVector(1000.f, 0.f, 0.f), 5 + 3 * 11},
        {FVector(5e6f, 0.f, 0.f), 5 + 3 * 21},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.in.ToString());
        bool bWriteSuccess = false;
        int64 bits = 0;
        NetRoundTrip<FVector_NetQuantize>(c.in, bWriteSuccess, &bits);
        EXPECT_EQ(bits, c.bits);
    }
    bool bWriteSuccess = false;
    int64 bits = 0;
    NetRoundTrip<FVector_NetQuantizeNormal>(FVector(0.3f, -0.2f, 0.9f), bWriteSuccess, &bits);
    // Normals have a fixed size of 3 * 16 bits, whatever their value, and no size header.
    EXPECT_EQ(bits, 48);
}

TEST(NetQuantizeTest, Normals)
{
    // A normal component travels as a 16-bit integer in units of 1 / 32767.
    const float step = 1.f / 32767.f;
    struct FCase
    {
        FVector in, out;
        bool bFits;
    };
    // 0.5 * 32767 = 16383.5 rounds to 16384, and 0.70710678 * 32767 is about 23169.8 and rounds to
    // 23170. The negative end reaches -32768, so a clamped -3 arrives as slightly less than -1.
    const FCase cases[] = {
        {FVector(1.f, -1.f, 0.f), FVector(1.f, -1.f, 0.f), true},
        {FVector(0.5f, -0.25f, 0.70710678f), FVector(16384.f * step, -8192.f * step, 23170.f * step), true},
        // outside [-1, 1]: clamped to the ends of the 16-bit range
        {FVector(2.f, -3.f, 0.f), FVector(1.f, -32768.f * step, 0.f), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.in.ToString());
        bool bWriteSuccess = false;
        EXPECT_TRUE(VectorsNear(NetRoundTrip<FVector_NetQuantizeNormal>(c.in, bWriteSuccess), c.out, 1e-6f));
        EXPECT_EQ(bWriteSuccess, c.bFits);
    }
}

TEST(NetQuantizeTest, BadValuesAndBrokenStreams)
{
    bool bWriteSuccess = false;
    // A NaN in one component turns the whole vector into zero, so the valid 1 and 2 are dropped as
    // well.
    EXPECT_EQ(NetRoundTrip<FVector_NetQuantize>(FVector(std::numeric_limits<float>::quiet_NaN(), 1.f, 2.f), bWriteSuccess), FVector(0.f));

    FBitWriter writer;
    FVector_NetQuantize10 sent(FVector(12.3f, 45.6f, 78.9f));
    sent.NetSerialize(writer, nullptr, bWriteSuccess);
    // Three bits are missing at the end, so the last component cannot be read in full.
    FBitReader reader = ReaderFor(writer, 3);
    FVector_NetQuantize10 received(FVector(1.f));
    // Starts as true, so the read itself has to report the failure.
    bool bReadSuccess = true;
    // NetSerialize returns true even for a cut packet. The failure shows in the success flag and
    // in the reader's error state, so a caller must look there.
    EXPECT_TRUE(received.NetSerialize(reader, nullptr, bReadSuccess));
    EXPECT_FALSE(bReadSuccess);
    EXPECT_TRUE(reader.IsError());
    // The first two components were complete in the packet, yet the result is zero throughout: a
    // half-read vector is not passed on.
    EXPECT_EQ(received, FVector::ZeroVector);

    FBitReader empty;
    FVector_NetQuantizeNormal normal(FVector(1.f));
    EXPECT_TRUE(normal.NetSerialize(empty, nullptr, bReadSuccess));
    EXPECT_FALSE(bReadSuccess);
    EXPECT_EQ(normal, FVector::ZeroVector);
}

TEST(NetQuantizeTest, RotatorsTravelAsShorts)
{
    FBitWriter writer;
    FRotator sent(10.f, -90.f, 0.f);
    bool bSuccess = false;
    EXPECT_TRUE(sent.NetSerialize(writer, nullptr, bSuccess));
    EXPECT_TRUE(bSuccess);
    // Each axis starts with a flag bit, followed by 16 bits when the axis is not zero. That makes
    // 35 bits for two such axes.
    EXPECT_EQ(writer.GetNumBits(), 1 + 16 + 1 + 16 + 1);  // a zero axis costs one bit
    FBitReader reader = ReaderFor(writer);
    // Starts with non-zero angles, so the axis that was sent as a single bit must be set to 0
    // explicitly.
    FRotator received(1.f, 2.f, 3.f);
    EXPECT_TRUE(received.NetSerialize(reader, nullptr, bSuccess));
    EXPECT_TRUE(bSuccess);
    // The tolerance is one step of the 16-bit angle, about 0.0055 degrees, since 10 degrees does
    // not fall on a step.
    EXPECT_TRUE(RotatorsNear(received, sent, 360.f / 65536.f));
    EXPECT_FLOAT_EQ(received.Yaw, 270.f);  // decompressed axes are in [0, 360)
    EXPECT_EQ(received.Roll, 0.f);

    FBitWriter byteWriter;
    FRotator byteSent(45.f, 0.f, 180.f);
    byteSent.SerializeCompressed(byteWriter);
    // The same layout with 8 bits per axis gives 19 bits here.
    EXPECT_EQ(byteWriter.GetNumBits(), 1 + 8 + 1 + 1 + 8);
    FBitReader byteReader = ReaderFor(byteWriter);
    FRotator byteReceived;
    byteReceived.SerializeCompressed(byteReader);
    // 45 and 180 degrees are exactly 32 and 128 of the 256 steps, so nothing is lost and strict
    // equality holds.
    EXPECT_EQ(byteReceived, FRotator(45.f, 0.f, 180.f));
}

TEST(MathSerializationTest, PlainArchivesCarryFullFloats)
{
    FBitWriter writer;
    // 1e-7 would vanish under any of the quantized formats, so it shows that the full float is
    // written.
    FVector v(1.5f, -2.25f, 1e-7f);
    FRotator r(10.f, 20.f, 30.f);
    FQuat q = FRotator(1.f, 2.f, 3.f).Quaternion();
    FTransform t(FRotator(5.f, 6.f, 7.f), FVector(8.f, 9.f, 10.f), FVector(1.f, 2.f, 3.f));
    FBox box(FVector(-1.f), FVector(2.f));
    FColor color(1, 2, 3, 4);
    FLinearColor linear(0.1f, 0.2f, 0.3f, 0.4f);
    FMatrix m = FRotationTranslationMatrix(FRotator(1.f, 2.f, 3.f), FVector(4.f, 5.f, 6.f));
    FVector2D v2(7.f, 8.f);
    FIntPoint ip(-3, 4);
    FIntVector iv(5, -6, 7);
    FVector_NetQuantize100 quantized(FVector(1.23456f, 0.f, 0.f));  // full floats through <<, not quantized
    // The reader below must take the values in this same order. The bit count that follows leaves
    // no room for names or type marks.
    writer << v << r << q << t << box << color << linear << m << v2 << ip << iv << quantized;
    // The words add up to 57, which with the extra 8 bits makes 1832. A transform takes 10 words
    // for rotation, translation and scale, and a colour is packed into one. A change to this total
    // means a change to the stored format.
    EXPECT_EQ(writer.GetNumBits(), (3 + 3 + 4 + 10 + 6 + 1 + 4 + 16 + 2 + 2 + 3 + 3) * 32 + 8);

    FBitReader reader = ReaderFor(writer);
    FVector v_;
    FRotator r_;
    FQuat q_;
    FTransform t_;
    FBox box_;
    FColor color_;
    FLinearColor linear_;
    FMatrix m_;
    FVector2D v2_;
    FIntPoint ip_;
    FIntVector iv_;
    FVector_NetQuantize100 quantized_;
    reader << v_ << r_ << q_ << t_ << box_ << color_ << linear_ << m_ << v2_ << ip_ << iv_ << quantized_;
    // Checked before the values, since a stream that ran short would make the comparisons below
    // meaningless.
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(v_, v);
    EXPECT_EQ(r_, r);
    EXPECT_EQ(q_, q);
    // Zero tolerance, because the floats were copied bit for bit and no rounding is involved.
    EXPECT_TRUE(t_.Equals(t, 0.f));
    EXPECT_EQ(box_, box);
    EXPECT_TRUE(box_.IsValid);
    EXPECT_EQ(color_, color);
    EXPECT_EQ(linear_, linear);
    EXPECT_EQ(m_, m);
    EXPECT_EQ(v2_, v2);
    EXPECT_EQ(ip_, ip);
    EXPECT_EQ(iv_, iv);
    EXPECT_EQ(quantized_, quantized);
}
