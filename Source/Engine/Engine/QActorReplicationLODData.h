// FQActorReplicationLODData: one step of an actor class's replication level of detail: beyond
// m_distance from a viewer, the actor's compact updates reach that viewer m_updateFrequency times a
// second (0: every frame). Steps are listed by ascending distance; the game's movement replication
// reads them (squared) per pawn and viewer.
#pragma once

#include "CoreUObject/StructMacros.h"

struct FQActorReplicationLODData
{
    DECLARE_STRUCT(FQActorReplicationLODData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_distance = 0.0f;       // units (or squared units in the squared table)
    int32 m_updateFrequency = 0;   // updates per second
};
