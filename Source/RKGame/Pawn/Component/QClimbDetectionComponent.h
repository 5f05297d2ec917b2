// UQClimbDetectionComponent: while its player pawn is in the air and the player pushes the move input,
// searches each tick for a ledge or a ladder in front of the pawn and in the input's direction, and
// starts the climb: a ledge through the pawn's ledge-climb trait, a ladder through the ladder's
// StartClimb. It runs on the machine that steers the pawn (never for a remote player on the server),
// keeps no climbing state and does not replicate; the climb belongs to the trait or the ladder.
#pragma once

#include "Engine/ActorComponent.h"

class AQPawn;
class UPrimitiveComponent;
class UQLedgeTaggingComponent;

class UQClimbDetectionComponent : public UActorComponent
{
    DECLARE_CLASS(UQClimbDetectionComponent, UActorComponent)

public:
    explicit UQClimbDetectionComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    // The owner when it is a pawn of ours (cached).
    AQPawn* GetOwningPawn() const;
    // collisionComp belongs to an actor implementing the ladder interface; starts its climb.
    bool StartLadderClimb(UPrimitiveComponent* collisionComp);
    bool StartLedgeClimb(UQLedgeTaggingComponent* ledgeComp);
    // The tick's detection: falling, a player controller, input above the threshold, climbing allowed,
    // a target found; then the climb of its kind.
    void TryStartClimb();
    // The nearest ledge or ladder (to the search box's centre) within the angles of the view and the
    // input (right, forward); null when none.
    UPrimitiveComponent* FindClimbTarget(FVector2D input) const;
    // How far from the eyes the search box reaches (its farthest corner).
    float GetSearchReach() const;
    // The search reach of the pawn's climb detection (the defaults' when it carries none).
    static float GetSearchReachOf(const AActor* pawn);

    // stored; both direction tests read m_maxHorizAngleInputAngle
    float m_maxHorizAngleViewAngle = 20.0f;
    float m_maxHorizAngleInputAngle = 20.0f;  // degrees
    float m_minInputThreshold = 0.1f;
    float m_maxDistToLedgeHoriz = 128.0f;  // length and width of the search box
    float m_maxDistToLedgeVert = 256.0f;   // half its height
    bool m_disableLedgeInteractions = true;  // for scripts

protected:
    mutable TWeakObjectPtr<AQPawn> m_owningPawn;
};
