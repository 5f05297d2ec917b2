// UQPlayerStumbleComponent: how a player pawn reacts to stability damage. There is no pool: each hit's
// stability damage picks the first reaction whose damage range holds it, and that reaction pushes the
// player through the movement component's named velocity override (replicated to the owning client).
// It runs where the pawn's damage is applied, the server.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"

class UCurveFloat;

struct FQPlayerStumbleReaction
{
    DECLARE_STRUCT(FQPlayerStumbleReaction)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_minStabilityDamage = 0.0f;  // inclusive
    float m_maxStabilityDamage = 0.0f;  // inclusive
    UCurveFloat* m_magnitude = nullptr;  // push speed over time
    bool m_overrideZ = false;            // also drives the vertical velocity
};

class UQPlayerStumbleComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerStumbleComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The index of the first reaction whose range holds the damage; INDEX_NONE without one.
    int32 FindReaction(float stabilityDamage) const;
    // Pushes the owner with the matching reaction along the hit momentum (in the pawn's frame); false
    // when no reaction handles the damage.
    bool HandleStabilityDamage(float stabilityDamage, FVector hitMomentum);

    TArray<FQPlayerStumbleReaction> m_stumbleReactions;  // tried in order
};
