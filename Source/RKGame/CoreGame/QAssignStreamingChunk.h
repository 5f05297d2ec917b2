// The assignment of cooked packages to streaming chunks: engine packages and anything not claimed
// go to chunk 0, the generic content to chunk 1, and the content of the three campaign map families
// (by map-name prefix, which comes with the content) to chunks 2, 3 and 4.
#pragma once

#include "Core/CoreMinimal.h"

#include <array>

using FQStreamingChunkMapPrefixes = std::array<FString, 3>;

// Adds the chunks of packageName, cooked while lastLoadedMapName was loaded, to outChunkIndices;
// existingChunkIds are the chunks already known for the package.
void QAssignStreamingChunk(const FString& packageName, const FString& lastLoadedMapName, const TArray<int32>& existingChunkIds,
                           TArray<int32>& outChunkIndices, const FQStreamingChunkMapPrefixes& mapPrefixes);
