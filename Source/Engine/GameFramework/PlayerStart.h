// APlayerStart: a place in the map where a player's pawn may begin. The game mode chooses among them
// (by tag when a portal names one). Its collision capsule comes with the physics layer; until then the
// radius and half height are kept as plain numbers for the fit checks.
#pragma once

#include "Engine/Actor.h"

class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor)

public:
    explicit APlayerStart(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // A portal ("#Tag" of a URL) that names this tag starts the player here.
    FName PlayerStartTag;
    float m_capsuleRadius = 40.0f;
    float m_capsuleHalfHeight = 92.0f;
};
