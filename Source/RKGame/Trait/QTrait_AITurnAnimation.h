// UQTrait_AITurnAnimation: an AI pawn turning in place toward a point. The turn is classified by its
// angle and side, the pawn's animation instance picks the animation for that kind and stance, and the
// trait starts with the animation and a play scale that stretches it to the actual angle; the script
// subclass plays it. Only the server's AI turns its pawns.
#pragma once

#include "Trait/QTrait.h"

class UQAnimGraphInstance;

class UQTrait_AITurnAnimation : public UQTrait
{
    DECLARE_CLASS(UQTrait_AITurnAnimation, UQTrait)

public:
    explicit UQTrait_AITurnAnimation(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The turn kinds handed to the animation instance.
    enum ETurnKind : int32
    {
        NoTurn = 0,
        Forward = 1,
        Left45 = 2,
        Left90 = 3,
        Left180 = 4,
        Right45 = 5,
        Right90 = 6,
        Right180 = 7,
    };

    // Turns toward targetLocation when the kind has an animation; nothing without animInstance (warned)
    // or for a near target straight ahead.
    void TryPlayTurnAnimation(FVector pawnLocation, FRotator pawnRotation, UQAnimGraphInstance* animInstance, uint8 stance,
                              FVector targetLocation);
    // The kind of turn from location, facing rotation, toward target, with its angle in degrees; NoTurn
    // for a target ahead within m_minDistForForwardTurn.
    ETurnKind ClassifyTurn(const FVector& location, const FRotator& rotation, const FVector& target, float& outAngle) const;
    // The play scale of a turn of that kind through angle degrees.
    static float TurnScale(ETurnKind kind, float angle);


    // ---- properties --------------------------------------------------------------------------------
    float m_minDistForForwardTurn = 200.0f;        // world units
    float m_minTurnAngleFor45DegreeTurn = 20.0f;   // degrees
    float m_minTurnAngleFor90DegreeTurn = 20.0f;   // degrees; equal to the 45 one, so no 45 turn by default
    float m_minTurnAngleFor180DegreeTurn = 135.0f; // degrees
};
