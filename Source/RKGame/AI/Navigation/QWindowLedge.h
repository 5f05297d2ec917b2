// UQWindowLedge: the ledge of a window. Its links go into the navigation mesh, and it admits one
// climbing pawn at a time: the climb trait's start makes a pawn the occupant and its stop frees the
// ledge again. An occupant whose climb has ended without the stop is dropped the next time the
// ledge is asked whether it is free.
#pragma once

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "CoreUObject/WeakObjectPtr.h"

class APawn;
class AQPawn;

class UQWindowLedge : public UQLedgeTaggingComponent
{
    DECLARE_CLASS(UQWindowLedge, UQLedgeTaggingComponent)

public:
    explicit UQWindowLedge(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnStartClimbing(AQPawn* pawn) override;
    void OnStopClimbing(AQPawn* pawn) override;
    bool IsUsableByPlayer() const override;
    bool IsUsableByAI() const override;

    // True without an occupant; an occupant no longer climbing this ledge is dropped (logged).
    bool IsFree() const;

    AQPawn* GetOccupyingPawn() const { return m_occupyingPawn.Get(); }
    // Sets the occupant directly (only pawns of the game count).
    void SetOccupyingPawn(APawn* pawn);

private:
    // asking whether the ledge is free drops a stale occupant
    mutable TWeakObjectPtr<AQPawn> m_occupyingPawn;
};
