// FQRotator_NetQuantize on the wire: pitch and yaw to a 16-bit step, roll to an 8-bit step, a zero
// axis in one bit, and a broken stream reported rather than read past.
#include "Engine/QRotator_NetQuantize.h"

#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/BitWriter.h"

#include <gtest/gtest.h>

TEST(QRotatorNetQuantizeTest, RotatorsTravelWithinTheirAxisStepsAndZeroIsThreeBits)
{
    struct FCase
    {
        FRotator In;
    };
    const FCase cases[] = {{FRotator(10.0f, -135.5f, 30.0f)}, {FRotator(-89.9f, 179.0f, -60.0f)}, {FRotator(0.0f, 0.0f, 0.0f)}, {FRotator(360.0f, 720.5f, 0.7f)}};
    for (const FCase& c : cases)
    {
        FBitWriter writer(0, true);
        FQRotator_NetQuantize out(c.In);
        bool ok = false;
        out.NetSerialize(writer, nullptr, ok);
        EXPECT_TRUE(ok);
        if (c.In.IsZero())
        {
            EXPECT_EQ(writer.GetNumBits(), 3);
        }
        FBitReader reader(writer.GetData(), writer.GetNumBits());
        FQRotator_NetQuantize back;
        back.NetSerialize(reader, nullptr, ok);
        EXPECT_TRUE(ok);
        const FRotator delta = (FRotator(back) - c.In).GetNormalized();
        EXPECT_LE(FMath::Abs(delta.Pitch), 360.0f / 65536.0f) << *c.In.ToString();
        EXPECT_LE(FMath::Abs(delta.Yaw), 360.0f / 65536.0f) << *c.In.ToString();
        EXPECT_LE(FMath::Abs(delta.Roll), 360.0f / 256.0f) << *c.In.ToString();
    }
    // cut short: an error, no crash
    FBitWriter writer(0, true);
    FQRotator_NetQuantize full(45.0f, 45.0f, 45.0f);
    bool ok = true;
    full.NetSerialize(writer, nullptr, ok);
    FBitReader reader(writer.GetData(), 5);
    FQRotator_NetQuantize back;
    back.NetSerialize(reader, nullptr, ok);
    EXPECT_FALSE(ok);
}
