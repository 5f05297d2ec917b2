// Feat texts and feat configuration values on hostile bytes, as a feat is made on the server: the
// input is cut at its first three line breaks into the enabling, trigger and effect texts; every
// further line is a configuration value "Name=Value" (as an item record of a client's profile
// carries them), and a line "*" makes the set the always-zero set. The texts go through the
// placeholder filling, the feat's three parsers with every effect's parameter reading, the
// parenthesis check of a row and the collection of the names a row expects.
#include "FuzzTargets.h"

#include "Core/Containers/Set.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatConfigSet.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsDataTableRow.h"

#include <memory>

namespace DavFuzz
{
namespace
{
// Feat texts are a few hundred characters; far beyond that an input only slows the fuzzer down.
constexpr size_t MaxFeatInputBytes = 16 * 1024;

// The lines of the input; a NUL ends nothing (texts may hold any byte but NUL, which is dropped).
TArray<FString> SplitFeatInput(const uint8_t* data, size_t size)
{
    TArray<FString> lines;
    FString line;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
        {
            lines.Add(line);
            line.Reset();
        }
        else if (c != '\0')
        {
            line.AppendChar(c);
        }
    }
    lines.Add(line);
    return lines;
}
}

int FuzzFeatStrings(const uint8_t* data, size_t size)
{
    InitFuzzProcess();
    if (size > MaxFeatInputBytes) return 0;
    const TArray<FString> lines = SplitFeatInput(data, size);
    FQS_FeatsDataTableRow row;
    row.m_enabling = lines.IsValidIndex(0) ? lines[0] : FString();
    row.m_triggers = lines.IsValidIndex(1) ? lines[1] : FString();
    row.m_effects = lines.IsValidIndex(2) ? lines[2] : FString();

    FQS_FeatConfigSet plain;
    FQS_FeatConfigSetAlwaysZero zeros;
    bool bZeros = false;
    for (int32 i = 3; i < lines.Num(); ++i)
    {
        if (lines[i] == FString("*"))
        {
            bZeros = true;
            continue;
        }
        FString name;
        FString value;
        if (!lines[i].Split("=", &name, &value)) name = lines[i];
        plain.SetConfigValue(name, value);
    }
    const FQS_FeatConfigSet& set = bZeros ? static_cast<const FQS_FeatConfigSet&>(zeros) : plain;

    // the row as the feats component takes it, and the names a weapon expects of it
    FString error;
    FQS_FeatsDataTableRow::CheckFeatStringParentheses(row.m_triggers, error);
    FQS_FeatsDataTableRow::CheckFeatStringParentheses(row.m_effects, error);
    TSet<uint32> hashes;
    FQFeatConfigGeneration::ExtractConfigNames(row, hashes, {});

    // the feat with and without its values, as the feats component makes it
    for (const FQS_FeatConfigSet* configs : {&set, static_cast<const FQS_FeatConfigSet*>(nullptr)})
    {
        std::unique_ptr<UQFeat> feat = UQFeat::Create(FName("FuzzFeat"), row.m_enabling, row.m_triggers, row.m_effects, configs);
        feat->SetDebugDisplay(true);
        volatile int32 sink = feat->GetTriggers().Num() + static_cast<int32>(feat->GetTickMask());
        for (const QFeatEffect* effect : feat->GetEffects()) sink = sink + effect->GetActiveCount() + effect->m_specText.Len();
        (void)sink;
    }
    return 0;
}
}
