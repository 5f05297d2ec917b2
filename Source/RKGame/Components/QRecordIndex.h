// FQRecordIndex: a record's position by a 64-bit key. Every player's record array has one, and a
// property write looks up each player's record in it, so it is a flat map: a look-up reads one slot
// (a cache line) where a node-based map reads its bucket, its node and its pair.
#pragma once

#include "Core/Containers/FlatMap.h"
#include "Core/CoreMinimal.h"

using FQRecordIndex = TFlatMap<uint64, int32>;
