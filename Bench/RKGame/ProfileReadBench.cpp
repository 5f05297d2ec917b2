// The profile read of the join path (the record's tags and hash, the inflate, the tagged-property
// read into the player's profile) beside the raw work under it on the same bytes: libxxhash's XXH32
// of the payload and zlib's inflate of it. The ratio of the two is what the read costs on top. Each
// runs on three profiles: a fresh character's (argument 1: one sector record, where it started), a
// medium one of 5.6 KB and a large one of 152 KB uncompressed (a character that has been everywhere).
#include "Core/Logging/OutputDevice.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Net/QGenericBlob.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "TestUtilities/SeasonedProfile.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>
#include <zlib.h>

#include <map>
#include <memory>

namespace
{
// The read logs a line per profile, as the server does; here it goes nowhere.
class FDiscardLog final : public FOutputDevice
{
public:
    FDiscardLog() { GLog->AddOutputDevice(this); }
    ~FDiscardLog() override { GLog->RemoveOutputDevice(this); }
    void Serialize(const char*, ELogVerbosity::Type, const char*) override {}
};

// Fresh profiles, as a join makes one for each player; they are made, and what the reads left in
// them is collected, in batches outside the timing.
class FFreshProfiles
{
public:
    ~FFreshProfiles() { Release(); }
    UQCharacterProfileSaveGame* Next(benchmark::State& state)
    {
        if (m_next == m_profiles.Num())
        {
            state.PauseTiming();
            Release();
            CollectGarbage();
            for (int32 i = 0; i < BatchSize; ++i)
            {
                UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
                profile->AddToRoot();
                m_profiles.Add(profile);
            }
            m_next = 0;
            state.ResumeTiming();
        }
        return m_profiles[m_next++];
    }

private:
    static constexpr int32 BatchSize = 512;
    void Release()
    {
        for (UQCharacterProfileSaveGame* profile : m_profiles) profile->RemoveFromRoot();
        m_profiles.Reset();
        m_next = 0;
    }
    TArray<UQCharacterProfileSaveGame*> m_profiles;
    int32 m_next = 0;
};

// The profile as the client's join request carries it: the blob record, compressed.
struct FProfileRecord
{
    TArray<uint8> Record;
    FQGenericBlob Blob;
};

// The fewest sector records whose uncompressed blob takes at least bytes .
void FillProfileOfSize(UQCharacterProfileSaveGame& profile, int32 bytes)
{
    if (bytes <= 0) return;
    FQGenericBlob blob;
    const auto sizeWith = [&](int32 levels) {
        FillSeasonedProfile(profile.m_saveData, levels);
        profile.SerializeToBlob(blob, false);
        return blob.m_blob.Num();
    };
    int32 high = 1;
    while (sizeWith(high) < bytes) high *= 2;
    int32 low = high / 2;  // too few (or none)
    while (high - low > 1)
    {
        const int32 middle = (low + high) / 2;
        (sizeWith(middle) < bytes ? low : high) = middle;
    }
    FillSeasonedProfile(profile.m_saveData, high);
}

// by the uncompressed size asked for
const FProfileRecord& Record(int32 bytes)
{
    static std::map<int32, std::unique_ptr<FProfileRecord>> records;
    std::unique_ptr<FProfileRecord>& record = records[bytes];
    if (!record)
    {
        record = std::make_unique<FProfileRecord>();
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        profile->AddToRoot();
        FillProfileOfSize(*profile, bytes);
        profile->SerializeToBlob(record->Blob, true);
        FMemoryWriter writer(record->Record);
        writer << record->Blob;
        profile->RemoveFromRoot();
    }
    return *record;
}
const FProfileRecord& Record(const benchmark::State& state)
{
    return Record(static_cast<int32>(state.range(0)));
}

// fresh (one sector record, where the character started), medium (5.6 KB), large (152 KB)
void ProfileSizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("bytes")->Arg(1)->Arg(5734)->Arg(155648);
}

void SetCounters(benchmark::State& state)
{
    const FQGenericBlob& blob = Record(state).Blob;
    state.counters["payload_bytes"] = static_cast<double>(blob.UncompressedSize);
    state.counters["compressed_bytes"] = static_cast<double>(blob.m_blob.Num());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * blob.UncompressedSize);
}
}

// The floor: hash the compressed payload, inflate it.
static void BM_ProfileRawXxh32AndInflate(benchmark::State& state)
{
    const FQGenericBlob& blob = Record(state).Blob;
    TArray<uint8> out;
    out.SetNumUninitialized(static_cast<int32>(blob.UncompressedSize));
    for (auto _ : state)
    {
        const uint32 hash = XXH32(blob.m_blob.GetData(), static_cast<size_t>(blob.m_blob.Num()), 0);
        uLongf outLength = static_cast<uLongf>(out.Num());
        const int result = uncompress(out.GetData(), &outLength, blob.m_blob.GetData(), static_cast<uLong>(blob.m_blob.Num()));
        benchmark::DoNotOptimize(hash);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out.GetData());
    }
    SetCounters(state);
}
BENCHMARK(BM_ProfileRawXxh32AndInflate)->Apply(ProfileSizes);

// The join path: the record read (tags, hash), then a fresh profile read from the blob.
static void BM_ProfileJoinRead(benchmark::State& state)
{
    const TArray<uint8>& record = Record(state).Record;
    FFreshProfiles profiles;
    FDiscardLog quiet;
    bool bAllRead = true;
    for (auto _ : state)
    {
        UQCharacterProfileSaveGame* profile = profiles.Next(state);
        FMemoryReader reader(record);
        FQGenericBlob blob;
        reader << blob;
        bool bRead = false;
        if (blob.IsValid()) profile->SerializeFromBlob(blob, [&](bool bSuccess, UQSaveGame*) { bRead = bSuccess; });
        bAllRead &= bRead && (!profile->m_saveData.m_levelData.IsEmpty());
        benchmark::DoNotOptimize(profile->m_saveData.m_levelData.GetData());
    }
    if (!bAllRead) state.SkipWithError("the profile did not read");
    SetCounters(state);
}
BENCHMARK(BM_ProfileJoinRead)->Apply(ProfileSizes);

// The tagged-property read alone, from the uncompressed payload.
static void BM_ProfileTaggedPropertiesRead(benchmark::State& state)
{
    FQGenericBlob plain = Record(state).Blob;
    TArray<uint8> payload;
    payload.SetNumUninitialized(static_cast<int32>(plain.UncompressedSize));
    uLongf length = static_cast<uLongf>(payload.Num());
    uncompress(payload.GetData(), &length, plain.m_blob.GetData(), static_cast<uLong>(plain.m_blob.Num()));
    plain.m_blob = payload;
    plain.CompressionFlags = 0;
    FFreshProfiles profiles;
    FDiscardLog quiet;
    bool bAllRead = true;
    for (auto _ : state)
    {
        UQCharacterProfileSaveGame* profile = profiles.Next(state);
        profile->SerializeFromBlob(plain, nullptr);
        bAllRead &= profile->WasSuccessful();
        benchmark::DoNotOptimize(profile->m_saveData.m_levelData.GetData());
    }
    if (!bAllRead) state.SkipWithError("the profile did not read");
    SetCounters(state);
}
BENCHMARK(BM_ProfileTaggedPropertiesRead)->Apply(ProfileSizes);
