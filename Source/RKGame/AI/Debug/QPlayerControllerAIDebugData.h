// The records of a player's AI debug views: what the server fills around the player's pawn and sends
// to that player's machine (navigation polygons, combat zones with their cover points, window ledges
// in use, and the spawn system's places and AI).
#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "CoreUObject/StructMacros.h"

struct FQS_AIPathPolyDebugData
{
    DECLARE_STRUCT(FQS_AIPathPolyDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    TArray<FVector> m_verts;       // the polygon's corners in order
    TArray<FVector> m_linkPoints;  // the end points of its links, in pairs
    FVector m_polyCenter = FVector::ZeroVector;
};

struct FQS_CoverPointDebugData
{
    DECLARE_STRUCT(FQS_CoverPointDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool m_isOccupied = false;
    FVector m_occupyingPawnLocation = FVector::ZeroVector;
    FVector m_location = FVector::ZeroVector;  // the cover point
};

struct FQS_CombatZoneDebugData
{
    DECLARE_STRUCT(FQS_CombatZoneDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool m_isActive = false;
    TArray<FQS_CoverPointDebugData> m_coverPoints;
};

struct FQS_WindowLedgeDebugData
{
    DECLARE_STRUCT(FQS_WindowLedgeDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FVector m_ledgeLoc = FVector::ZeroVector;
    FVector m_selectedPawnLoc = FVector::ZeroVector;
};

struct FQS_SpawnSystemDebugData
{
    DECLARE_STRUCT(FQS_SpawnSystemDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString m_debugString;
    FVector m_location = FVector::ZeroVector;
    FColor m_color = FColor::White;
};
