/*
 * Checks float and vector curves, from bare key lists up to assets loaded from JSON. The first
 * tests build FRichCurve objects in memory and compare values, tangents, key order and ranges with
 * hand-computed numbers. The asset tests write JSON through the content fixture and load it by
 * object path; those that look at warnings open a log capture before the load, or the messages
 * would be missed. One test sends a curve through a memory archive and back.
 */
#include "Content/AssetLoader.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "TestUtilities/ContentTestFixture.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Curves/CurveVector.h"
#include "Engine/Curves/RichCurve.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// SetKeys takes a TArray, so the braced keys are copied into one first. The returned curve needs
// no further call: its auto tangents are already computed, which the cubic cases rely on.
FRichCurve MakeCurve(std::initializer_list<FRichCurveKey> keys)
{
    FRichCurve curve;
    TArray<FRichCurveKey> list;
    for (const FRichCurveKey& key : keys) list.Add(key);
    curve.SetKeys(list);
    return curve;
}
}

TEST(FRichCurveTest, EvaluatesEachInterpolationModeExactly)
{
    // The spans differ in length, so time must be scaled by the span: t=2 is halfway from 1 to 3
    // and gives 10 + 0.5 * (0 - 10) = 5.
    const FRichCurve linear = MakeCurve({{0.0f, 0.0f, RCIM_Linear}, {1.0f, 10.0f, RCIM_Linear}, {3.0f, 0.0f, RCIM_Linear}});
    // A constant key holds its value right up to the next key's time: still 0 at t=0.99, then 10
    // exactly at t=1.
    const FRichCurve constant = MakeCurve({{0.0f, 0.0f, RCIM_Constant}, {1.0f, 10.0f, RCIM_Constant}});
    // auto tangents: 10 at the first key (one-sided), 0 at the peak, -10 at the last key
    const FRichCurve cubic = MakeCurve({{0.0f, 0.0f, RCIM_Cubic}, {1.0f, 10.0f, RCIM_Cubic}, {2.0f, 0.0f, RCIM_Cubic}});
    struct FCase
    {
        const FRichCurve* curve;
        float time;
        float expected;
    };
    const FCase cases[] = {
        {&linear, -5.0f, 0.0f},   // before the first key: its value
        {&linear, 0.25f, 2.5f},
        {&linear, 1.0f, 10.0f},
        {&linear, 2.0f, 5.0f},
        {&linear, 99.0f, 0.0f},   // after the last key: its value
        {&constant, 0.99f, 0.0f},
        {&constant, 1.0f, 10.0f},
        {&constant, 7.0f, 10.0f},
        {&cubic, 0.5f, 6.25f},
        {&cubic, 1.0f, 10.0f},
        {&cubic, 1.5f, 6.25f},
        {&cubic, 0.0f, 0.0f},
    };
    // The cubic value at t=0.5 is a Hermite blend: 0.5 * 0 + 0.5 * 10 from the end values plus
    // 0.125 * 10 from the leaving tangent, so 6.25. The arriving tangent is 0 and adds nothing.
    // The falling side mirrors this at t=1.5.
    for (const FCase& c : cases)
    {
        EXPECT_NEAR(c.curve->Eval(c.time), c.expected, 1e-5f) << "t=" << c.time;
    }
    ASSERT_EQ(cubic.Keys.Num(), 3);
    EXPECT_FLOAT_EQ(cubic.Keys[0].LeaveTangent, 10.0f);
    EXPECT_FLOAT_EQ(cubic.Keys[1].ArriveTangent, 0.0f);
    EXPECT_FLOAT_EQ(cubic.Keys[2].ArriveTangent, -10.0f);
}

TEST(FRichCurveTest, GivenTangentsAreKeptAndEmptyCurvesAnswerTheDefault)
{
    // User mode keeps the tangents at 0. Auto tangents would have slope 1 at both ends and give a
    // straight line, 0.25 at t=0.25; flat ends give 3t^2 - 2t^3 = 0.1875 - 0.03125 = 0.15625.
    FRichCurveKey start(0.0f, 0.0f, RCIM_Cubic);
    start.TangentMode = RCTM_User;
    FRichCurveKey end(1.0f, 1.0f, RCIM_Cubic);
    end.TangentMode = RCTM_User;
    const FRichCurve ease = MakeCurve({start, end});  // flat ends: a smooth step
    EXPECT_NEAR(ease.Eval(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Eval(0.5f), 0.5f, 1e-6f);

    FRichCurve empty;
    // With no keys Eval returns its second argument, which counts as 0 when left out.
    EXPECT_FLOAT_EQ(empty.Eval(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(empty.Eval(3.0f, 4.5f), 4.5f);
    // Both start at -1, so a zero afterwards must have been written by the call.
    float minTime = -1.0f, maxTime = -1.0f;
    empty.GetTimeRange(minTime, maxTime);
    EXPECT_FLOAT_EQ(minTime, 0.0f);
    EXPECT_FLOAT_EQ(maxTime, 0.0f);

    FRichCurve single;
    single.AddKey(2.0f, 8.0f);
    EXPECT_FLOAT_EQ(single.Eval(-1.0f), 8.0f);
    EXPECT_FLOAT_EQ(single.Eval(5.0f), 8.0f);
}

TEST(FRichCurveTest, KeysStaySortedAndRangesCoverThem)
{
    FRichCurve curve;
    curve.AddKey(2.0f, -3.0f);
    curve.AddKey(0.5f, 4.0f);
    curve.AddKey(1.0f, 1.0f);
    // Time 1 already has a key, so its value changes from 1 to 2 and the count stays at 3.
    curve.UpdateOrAddKey(1.0f, 2.0f);
    ASSERT_EQ(curve.GetNumKeys(), 3);
    EXPECT_FLOAT_EQ(curve.Keys[0].Time, 0.5f);
    EXPECT_FLOAT_EQ(curve.Keys[1].Value, 2.0f);
    float minTime, maxTime, minValue, maxValue;
    curve.GetTimeRange(minTime, maxTime);
    // Values fall from 4 to -3 as time rises, so a range read simply from first key to last would
    // come out reversed.
    curve.GetValueRange(minValue, maxValue);
    EXPECT_FLOAT_EQ(minTime, 0.5f);
    EXPECT_FLOAT_EQ(maxTime, 2.0f);
    EXPECT_FLOAT_EQ(minValue, -3.0f);
    EXPECT_FLOAT_EQ(maxValue, 4.0f);
}

class FCurveFloatAssetTest : public FContentTestFixture
{
};

TEST_F(FCurveFloatAssetTest, ACurveAssetLoadsItsKeysInAnyForm)
{
    // Mixes the accepted key forms and leaves them out of time order; they load sorted. The key at
    // 10 names no mode and becomes linear, so t=15 gives 0.2 + 0.5 * (0.6 - 0.2) = 0.4, where a
    // constant key would still hold 0.2.
    WriteAsset("/Game/Curves/C_Accuracy", R"({"type":"CurveFloat","keys":[
        [10, 0.2],
        [0, 1, "constant"],
        {"time": 20, "value": 0.6, "interp": "linear"},
        [30, 0.6]]})");
    UCurveFloat* curve = LoadObject<UCurveFloat>(nullptr, "/Game/Curves/C_Accuracy.C_Accuracy");
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->FloatCurve.GetNumKeys(), 4);
    EXPECT_FLOAT_EQ(curve->GetFloatValue(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve->GetFloatValue(5.0f), 1.0f);  // constant from the first key
    EXPECT_FLOAT_EQ(curve->GetFloatValue(15.0f), 0.4f);
    EXPECT_FLOAT_EQ(curve->GetFloatValue(25.0f), 0.6f);
    EXPECT_FLOAT_EQ(curve->GetFloatValue(100.0f), 0.6f);
    float minTime, maxTime, minValue, maxValue;
    curve->GetTimeRange(minTime, maxTime);
    // The smallest value belongs to the inner key at 10, so looking at the two end keys is not
    // enough.
    curve->GetValueRange(minValue, maxValue);
    EXPECT_FLOAT_EQ(minTime, 0.0f);
    EXPECT_FLOAT_EQ(maxTime, 30.0f);
    EXPECT_FLOAT_EQ(minValue, 0.2f);
    EXPECT_FLOAT_EQ(maxValue, 1.0f);
}

TEST_F(FCurveFloatAssetTest, BadKeysAreSkippedWithAWarning)
{
    // Four entries are dropped: [1] and the object lack a value, "x" is no key, and "wobbly" is no
    // mode, which costs the whole key rather than falling back to cubic. [0,0] and [4,8] remain
    // and take the asset-wide "interp".
    WriteAsset("/Game/Curves/C_Bad", R"({"type":"CurveFloat","interp":"cubic","keys":[[0,0],[1],"x",[2,4,"wobbly"],{"time":3}, [4, 8]]})");
    FLogCapture capture;
    UCurveFloat* curve = LoadObject<UCurveFloat>(nullptr, "/Game/Curves/C_Bad.C_Bad");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(capture.Count("skipped", "LogContent", ELogVerbosity::Warning), 4);
    ASSERT_EQ(curve->FloatCurve.GetNumKeys(), 2);
    EXPECT_EQ(curve->FloatCurve.Keys[0].InterpMode, RCIM_Cubic);
    // two cubic keys with one-sided auto tangents of slope 2: a straight line
    EXPECT_NEAR(curve->GetFloatValue(1.0f), 2.0f, 1e-5f);
}

TEST_F(FCurveFloatAssetTest, CurvesSurviveTaggedSerialization)
{
    // The two keys use different modes, so a mode lost on the way through the archive would show.
    UCurveFloat* source = NewObject<UCurveFloat>();
    source->FloatCurve.AddKey(0.0f, 1.0f, RCIM_Cubic);
    source->FloatCurve.AddKey(2.0f, 3.0f, RCIM_Constant);
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes, true);
    source->Serialize(writer);
    UCurveFloat* copy = NewObject<UCurveFloat>();
    FMemoryReader reader(bytes, true);
    copy->Serialize(reader);
    ASSERT_EQ(copy->FloatCurve.GetNumKeys(), 2);
    EXPECT_TRUE(copy->FloatCurve.Keys[0] == source->FloatCurve.Keys[0]);
    EXPECT_EQ(copy->FloatCurve.Keys[1].InterpMode, RCIM_Constant);
    EXPECT_FLOAT_EQ(copy->GetFloatValue(1.0f), source->GetFloatValue(1.0f));
}

TEST_F(FCurveFloatAssetTest, AVectorCurveLoadsEachAxisAndAnAxisLeftOutIsZero)
{
    // The x keys name no mode and are linear: 40 * 1.5 / 4 = 15 at t=1.5. Leaving out y brings no
    // warning as long as another axis is given.
    WriteAsset("/Game/Curves/CV_Bob", R"({"type":"CurveVector","x":[[0,0],[4,40]],"z":[[0,0],[1,20,"constant"],[2,0]]})");
    FLogCapture capture;
    UCurveVector* curve = LoadObject<UCurveVector>(nullptr, "/Game/Curves/CV_Bob.CV_Bob");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(capture.Count("", "LogContent", ELogVerbosity::Warning), 0);
    const FVector at = curve->GetVectorValue(1.5f);
    EXPECT_FLOAT_EQ(at.X, 15.0f);
    EXPECT_FLOAT_EQ(at.Y, 0.0f) << "no y keys";
    EXPECT_FLOAT_EQ(at.Z, 20.0f) << "constant from the key at 1";
    float first = -1.0f, last = -1.0f;
    curve->GetTimeRange(first, last);
    EXPECT_FLOAT_EQ(first, 0.0f);
    EXPECT_FLOAT_EQ(last, 4.0f) << "the longest axis";

    // no axis at all, or a bad key: warned, the rest kept
    WriteAsset("/Game/Curves/CV_Empty", R"({"type":"CurveVector","keys":[[0,1]]})");
    UCurveVector* empty = LoadObject<UCurveVector>(nullptr, "/Game/Curves/CV_Empty.CV_Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(capture.Contains("a vector curve needs at least one of", "LogContent", ELogVerbosity::Warning));
    // last still holds 4 from the curve before, so 0 shows that the call wrote it.
    empty->GetTimeRange(first, last);
    EXPECT_FLOAT_EQ(last, 0.0f);
    EXPECT_EQ(empty->GetVectorValue(3.0f), FVector::ZeroVector);
    WriteAsset("/Game/Curves/CV_Bad", R"({"type":"CurveVector","y":[[0,0],"x",[2,90]]})");
    UCurveVector* bad = LoadObject<UCurveVector>(nullptr, "/Game/Curves/CV_Bad.CV_Bad");
    ASSERT_NE(bad, nullptr);
    // The capture has been open since the first load, so this counts over all three assets: the
    // "x" entry is the one key skipped.
    EXPECT_EQ(capture.Count("skipped", "LogContent", ELogVerbosity::Warning), 1);
    EXPECT_FLOAT_EQ(bad->GetVectorValue(1.0f).Y, 45.0f);
}
