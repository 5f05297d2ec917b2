/*
 * Times bit-level serialization: packing 1000 small records, reading them back, and copying a byte
 * block that starts one bit off a byte boundary. WriteRecord sets the record layout for both
 * record benchmarks, so the reading loop must take the same fields in the same order and with the
 * same integer bounds. Buffers are set up before the timed loops, and a writer is reset at the
 * start of each timed pass.
 */
#include "Core/CoreMinimal.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/BitWriter.h"

#include <benchmark/benchmark.h>

// A replicated-movement-like record: flags, three quantized components, a yaw byte, a float.
static void WriteRecord(FBitWriter& writer, uint32 i)
{
    writer.WriteBit(i & 1);
    writer.WriteBit((i >> 1) & 1);
    // The masks keep each value below the 1 << 20 bound passed to SerializeInt.
    uint32 x = i & 0xfffff, y = (i * 7) & 0xfffff, z = (i * 13) & 0xfffff;
    writer.SerializeInt(x, 1 << 20);
    writer.SerializeInt(y, 1 << 20);
    writer.SerializeInt(z, 1 << 20);
    // Keeps the low 8 bits, so 300 is written as 44.
    uint8 yaw = static_cast<uint8>(i);
    writer << yaw;
    float speed = static_cast<float>(i);
    writer << speed;
}

static void BM_BitWriterRecords(benchmark::State& state)
{
    FBitWriter writer(1 << 20);
    for (auto _ : state)
    {
        writer.Reset();
        for (uint32 i = 0; i < 1000; ++i) WriteRecord(writer, i);
        benchmark::DoNotOptimize(writer.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * writer.GetNumBytes());
}
BENCHMARK(BM_BitWriterRecords);

static void BM_BitWriterUnalignedBlock(benchmark::State& state)
{
    TArray<uint8> block;
    block.AddZeroed(static_cast<int32>(state.range(0)));
    // Eight spare bits leave room for the leading bit: 64 bytes give 520 bits, of which 513 are
    // used.
    FBitWriter writer(static_cast<int64>(block.Num()) * 8 + 8);
    for (auto _ : state)
    {
        writer.Reset();
        writer.WriteBit(1);
        writer.SerializeBits(block.GetData(), static_cast<int64>(block.Num()) * 8);
        benchmark::DoNotOptimize(writer.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block.Num());
}
BENCHMARK(BM_BitWriterUnalignedBlock)->Arg(64)->Arg(1400);

static void BM_BitReaderRecords(benchmark::State& state)
{
    FBitWriter writer(1 << 20);
    for (uint32 i = 0; i < 1000; ++i) WriteRecord(writer, i);
    for (auto _ : state)
    {
        FBitReader reader(writer.GetData(), writer.GetNumBits());
        uint32 sum = 0;
        for (uint32 i = 0; i < 1000; ++i)
        {
            sum += reader.ReadBit() + reader.ReadBit();
            sum += reader.ReadInt(1 << 20) + reader.ReadInt(1 << 20) + reader.ReadInt(1 << 20);
            uint8 yaw = 0;
            float speed = 0;
            // The speed is not summed but must be read, because the next record starts right after
            // it.
            reader << yaw << speed;
            sum += yaw;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * writer.GetNumBytes());
}
BENCHMARK(BM_BitReaderRecords);
