// UPawnMovementComponent: the movement of a pawn. Besides moving the pawn it gathers the movement
// input of the frame (AddInputVector, summed in world space; the pawn's AddMovementInput lands here)
// that the movement consumes once per tick; character movement derives from it.
#pragma once

#include "GameFramework/MovementComponent.h"

class APawn;

class UPawnMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UPawnMovementComponent, UMovementComponent)

public:
    explicit UPawnMovementComponent(const FObjectInitializer& init);

    // The pawn follows the updated component: a component of a non-pawn actor leaves PawnOwner null.
    void SetUpdatedComponent(USceneComponent* newUpdatedComponent) override;
    APawn* GetPawnOwner() const { return PawnOwner; }

    // Adds to the frame's input (ignored while move input is ignored, unless bForce).
    virtual void AddInputVector(FVector worldVector, bool bForce = false);
    // The input gathered since the last consume.
    FVector GetPendingInputVector() const { return m_pendingInput; }
    // The input the last consume returned.
    FVector GetLastInputVector() const { return m_lastInput; }
    // Returns the gathered input and starts a new frame's.
    virtual FVector ConsumeInputVector();
    // Whether the pawn's controller ignores move input; without a pawn to move, all input is ignored.
    virtual bool IsMoveInputIgnored() const;

    APawn* PawnOwner = nullptr;

private:
    FVector m_pendingInput = FVector::ZeroVector;
    FVector m_lastInput = FVector::ZeroVector;
};
