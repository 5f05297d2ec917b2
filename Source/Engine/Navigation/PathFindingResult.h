// What a synchronous path query hands back: the result code and the path (set whenever a search ran,
// so a partial or failed path can still be looked at). EPathFindingMode is the engine's choice
// between a regular and a hierarchical search; this mesh is one tile, so both search the same way.
#pragma once

#include "Navigation/NavMeshPath.h"
#include "Navigation/NavigationTypes.h"

namespace EPathFindingMode
{
enum Type : uint8
{
    Regular,
    Hierarchical,
};
}

struct FPathFindingResult
{
    FNavPathSharedPtr Path;
    ENavigationQueryResult::Type Result = ENavigationQueryResult::Invalid;

    FPathFindingResult() = default;
    explicit FPathFindingResult(ENavigationQueryResult::Type result) : Result(result) {}

    bool IsSuccessful() const { return Result == ENavigationQueryResult::Success; }
    bool IsPartial() const { return Result != ENavigationQueryResult::Error && Path.IsValid() && Path->IsPartial(); }
};
