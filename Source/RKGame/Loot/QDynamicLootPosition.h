// FQDynamicLootPosition: loot placed at run time rather than by a level (a dropped item, a thrown
// weapon, a bolt stuck in a wall), as the loot manager publishes it: where it lies (relative to the
// attach actor's bone when it has one), whether it falls freely and for how long it stays.
#pragma once

#include "Core/Math/Transform.h"
#include "CoreUObject/CoreUObject.h"

class AActor;
class AController;

struct FQDynamicLootPosition
{
    DECLARE_STRUCT(FQDynamicLootPosition)
public:
    static void DeclareReflection(FClassBuilder& c);

    FTransform m_transform = FTransform::Identity;  // world, or relative to m_attachBoneName of m_attachActor
    AActor* m_attachActor = nullptr;
    FName m_attachBoneName;
    bool m_simulatePhysics = false;
    FVector m_initialVelocity = FVector::ZeroVector;
    FVector m_initialAngularVelocity = FVector::ZeroVector;  // degrees per second
    float m_removalTimeout = 300.0f;  // s
    bool m_onlyOneItem = false;
    bool m_playSFXOnSpawn = false;
    TArray<AController*> m_onlyForPlayers;  // empty: everybody
};
