// The collision vocabulary every query, body and profile speaks: channels, responses, what a body
// takes part in, and the surface types a physical material reports. The numeric values are the
// engine's, because the game names channels by number ("channel 21") and stores them in content.
#pragma once

#include "Core/CoreTypes.h"
#include "CoreUObject/Enum.h"
#include "Engine/EngineTypes.h"  // ETeleportType

// A channel is both an object type (what a body is) and a trace type (what a query asks about).
enum ECollisionChannel : uint8
{
    ECC_WorldStatic = 0,
    ECC_WorldDynamic = 1,
    ECC_Pawn = 2,
    ECC_Visibility = 3,
    ECC_Camera = 4,
    ECC_PhysicsBody = 5,
    ECC_Vehicle = 6,
    ECC_Destructible = 7,

    ECC_EngineTraceChannel1 = 8,
    ECC_EngineTraceChannel2 = 9,
    ECC_EngineTraceChannel3 = 10,
    ECC_EngineTraceChannel4 = 11,
    ECC_EngineTraceChannel5 = 12,
    ECC_EngineTraceChannel6 = 13,

    ECC_GameTraceChannel1 = 14,
    ECC_GameTraceChannel2 = 15,
    ECC_GameTraceChannel3 = 16,
    ECC_GameTraceChannel4 = 17,
    ECC_GameTraceChannel5 = 18,
    ECC_GameTraceChannel6 = 19,
    ECC_GameTraceChannel7 = 20,
    ECC_GameTraceChannel8 = 21,
    ECC_GameTraceChannel9 = 22,
    ECC_GameTraceChannel10 = 23,
    ECC_GameTraceChannel11 = 24,
    ECC_GameTraceChannel12 = 25,
    ECC_GameTraceChannel13 = 26,
    ECC_GameTraceChannel14 = 27,
    ECC_GameTraceChannel15 = 28,
    ECC_GameTraceChannel16 = 29,
    ECC_GameTraceChannel17 = 30,
    ECC_GameTraceChannel18 = 31,

    ECC_OverlapAll_Deprecated = 32,
    ECC_MAX = 33,
};

// Ordered so that the weaker of two responses is the smaller value: the response between two
// bodies is the minimum of what each answers to the other's object type.
enum ECollisionResponse : uint8
{
    ECR_Ignore = 0,
    ECR_Overlap = 1,
    ECR_Block = 2,
    ECR_MAX = 3,
};

namespace ECollisionEnabled
{
enum Type : uint8
{
    NoCollision = 0,
    QueryOnly = 1,
    PhysicsOnly = 2,
    QueryAndPhysics = 3,
};
}

inline bool CollisionEnabledHasQuery(ECollisionEnabled::Type value)
{
    return value == ECollisionEnabled::QueryOnly || value == ECollisionEnabled::QueryAndPhysics;
}
inline bool CollisionEnabledHasPhysics(ECollisionEnabled::Type value)
{
    return value == ECollisionEnabled::PhysicsOnly || value == ECollisionEnabled::QueryAndPhysics;
}

// What a physical material says it is made of; the project names the numbered types in its config.
enum EPhysicalSurface : uint8
{
    SurfaceType_Default = 0,
    SurfaceType1, SurfaceType2, SurfaceType3, SurfaceType4, SurfaceType5, SurfaceType6, SurfaceType7,
    SurfaceType8, SurfaceType9, SurfaceType10, SurfaceType11, SurfaceType12, SurfaceType13, SurfaceType14,
    SurfaceType15, SurfaceType16, SurfaceType17, SurfaceType18, SurfaceType19, SurfaceType20, SurfaceType21,
    SurfaceType22, SurfaceType23, SurfaceType24, SurfaceType25, SurfaceType26, SurfaceType27, SurfaceType28,
    SurfaceType29, SurfaceType30, SurfaceType31, SurfaceType32, SurfaceType33, SurfaceType34, SurfaceType35,
    SurfaceType36, SurfaceType37, SurfaceType38, SurfaceType39, SurfaceType40, SurfaceType41, SurfaceType42,
    SurfaceType43, SurfaceType44, SurfaceType45, SurfaceType46, SurfaceType47, SurfaceType48, SurfaceType49,
    SurfaceType50, SurfaceType51, SurfaceType52, SurfaceType53, SurfaceType54, SurfaceType55, SurfaceType56,
    SurfaceType57, SurfaceType58, SurfaceType59, SurfaceType60, SurfaceType61, SurfaceType62,
    SurfaceType_Max,
};

// The response two parties settle on: the weaker of what each answers to the other.
inline ECollisionResponse MinResponse(ECollisionResponse a, ECollisionResponse b) { return a < b ? a : b; }

DECLARE_ENUM(ECollisionChannel)
DECLARE_ENUM(ECollisionResponse)
DECLARE_ENUM(ECollisionEnabled::Type)
DECLARE_ENUM(EPhysicalSurface)
