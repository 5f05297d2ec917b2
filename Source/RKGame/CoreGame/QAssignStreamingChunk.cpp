/*
 * Picks streaming chunks for a package from its path, the last loaded map and the chunks it
 * already has, with the default chunk as the fallback.
 */
#include "CoreGame/QAssignStreamingChunk.h"

namespace
{
constexpr int32 DefaultChunk = 0;
constexpr int32 GenericChunk = 1;
constexpr int32 FirstMapChunk = 2;
}  // namespace

void QAssignStreamingChunk(const FString& packageName, const FString& lastLoadedMapName, const TArray<int32>& existingChunkIds,
                           TArray<int32>& outChunkIndices, const FQStreamingChunkMapPrefixes& mapPrefixes)
{
    if (!packageName.StartsWith("/Engine/", ESearchCase::IgnoreCase))
    {
        if (packageName.StartsWith("/Game/Generic") && !existingChunkIds.Contains(DefaultChunk)) outChunkIndices.Add(GenericChunk);
        for (int32 i = 0; i < static_cast<int32>(mapPrefixes.size()); ++i)
        {
            const FString& prefix = mapPrefixes[i];
            // An empty prefix must not claim packages, but it keeps its slot: the third prefix
            // still stands for chunk 4 when the second is empty.
            if (prefix.IsEmpty()) continue;
            const bool bMatches = lastLoadedMapName.Contains(prefix, ESearchCase::IgnoreCase) || packageName.Contains(prefix, ESearchCase::IgnoreCase);
            if (bMatches && !existingChunkIds.Contains(DefaultChunk) && !existingChunkIds.Contains(GenericChunk))
            {
                // Index 1 gives chunk 3. The first matching prefix wins.
                outChunkIndices.Add(FirstMapChunk + i);
                break;
            }
        }
    }
    // Entries the caller left in the array count too and suppress the default.
    if (outChunkIndices.IsEmpty()) outChunkIndices.Add(DefaultChunk);
}
