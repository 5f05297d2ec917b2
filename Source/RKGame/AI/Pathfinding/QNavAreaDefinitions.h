// The game's navigation areas. Level designers paint them with UQNavAreaComponent boxes; the game's
// navigation mesh gives them fixed ids (AQRecastNavMesh::GetNewAreaID) so that the path finder's
// cost profiles can name them: 1 door, 2 ledge, 3 shelf.
#pragma once

#include "Navigation/NavArea.h"

class UQNavAreaDefinitionDoor : public UNavArea
{
    DECLARE_CLASS(UQNavAreaDefinitionDoor, UNavArea)
public:
    explicit UQNavAreaDefinitionDoor(const FObjectInitializer& init);
    static constexpr uint8 AreaId = 1;
};

class UQNavAreaDefinitionLedge : public UNavArea
{
    DECLARE_CLASS(UQNavAreaDefinitionLedge, UNavArea)
public:
    explicit UQNavAreaDefinitionLedge(const FObjectInitializer& init);
    static constexpr uint8 AreaId = 2;
};

// Not walkable unless an agent's filter lowers its cost (the thug climbs shelves).
class UQNavAreaDefinitionShelf : public UNavArea
{
    DECLARE_CLASS(UQNavAreaDefinitionShelf, UNavArea)
public:
    explicit UQNavAreaDefinitionShelf(const FObjectInitializer& init);
    static constexpr uint8 AreaId = 3;
};
