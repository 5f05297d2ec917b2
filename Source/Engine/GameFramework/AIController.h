// AAIController: the controller of an AI pawn. What it looks at is a stack of focus priorities
// (default, movement, gameplay): each priority holds an actor or a point, the highest set priority
// wins, and every tick the control rotation turns toward that focal point (the pawn follows it as its
// bUseControllerRotation flags allow). Path following and behaviour trees live in the AI layers
// above; this class keeps only what the engine's own controller does.
#pragma once

#include "GameFramework/Controller.h"

#include <cfloat>

// The bound beyond which a location means "none".
struct FAISystem
{
    static constexpr float InvalidRange = FLT_MAX;
    static const FVector InvalidLocation;
    static bool IsValidLocation(const FVector& location)
    {
        return -InvalidRange < location.X && location.X < InvalidRange && -InvalidRange < location.Y && location.Y < InvalidRange &&
               -InvalidRange < location.Z && location.Z < InvalidRange;
    }
};

namespace EAIFocusPriority
{
using Type = uint8;
inline constexpr Type Default = 0;
inline constexpr Type Move = 1;
inline constexpr Type Gameplay = 2;
inline constexpr Type LastFocusPriority = Gameplay;
}

struct FFocusKnowledge
{
    struct FFocusItem
    {
        TWeakObjectPtr<AActor> Actor;
        FVector Position = FAISystem::InvalidLocation;
    };
    TArray<FFocusItem> Priorities;
};

class AAIController : public AController
{
    DECLARE_CLASS(AAIController, AController)

public:
    explicit AAIController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- focus -----------------------------------------------------------------------------
    // Looks at the actor at this priority (a null actor clears the priority).
    virtual void SetFocus(AActor* newFocus, EAIFocusPriority::Type priority = EAIFocusPriority::Gameplay);
    // Looks at the point at this priority (forgets an actor held there).
    virtual void SetFocalPoint(FVector newFocus, EAIFocusPriority::Type priority = EAIFocusPriority::Gameplay);
    virtual void ClearFocus(EAIFocusPriority::Type priority);
    // The actor of the highest priority that is set, or null when that priority holds a point.
    AActor* GetFocusActor() const;
    // The point to look at: the highest set priority's actor location or point; InvalidLocation when none is set.
    virtual FVector GetFocalPoint() const;
    virtual FVector GetFocalPointOnActor(const AActor* actor) const;
    // Turns the control rotation toward the focal point (yaw kept in [0, 360); no pitch unless the
    // focus is a pawn); with bUpdatePawn the pawn faces it too.
    virtual void UpdateControlRotation(float deltaTime, bool bUpdatePawn = true);
    const FFocusKnowledge& GetFocusInformation() const { return FocusInformation; }

    // ---- actor -----------------------------------------------------------------------------
    void Tick(float deltaSeconds) override;

    // Without a focal point the control rotation follows the pawn's.
    bool bSetControlRotationFromPawnOrientation = true;

protected:
    FFocusKnowledge FocusInformation;
};
