// UQInteractionSensorComponent: a controller's choice of the one interactable its pawn can use now.
// It keeps the chosen interaction component (weakly: interactables come and go between searches),
// the collision component it was found through, and which of its entries are possible; subclasses
// search (the player's view, the AI world's registry) and react to gaining and losing the choice.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Interaction/QInteractionType.h"

class AController;
class APawn;
class UPrimitiveComponent;
class UQInteractionComponent;
struct FQS_PossibleInteraction;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnCurrentInteractionChanged, UQInteractionComponent*, newInteraction,
                                             UPrimitiveComponent*, newCollisionComp);

class UQInteractionSensorComponent : public UActorComponent
{
    DECLARE_CLASS(UQInteractionSensorComponent, UActorComponent)

public:
    explicit UQInteractionSensorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the sensor's rules (subclasses refine them) ------------------------------------------
    // m_controller = the owner when it is a controller (an ensure when not).
    virtual void InitSensorController();
    virtual void ClearSensorController();
    virtual void CheckForInteractions() {}
    virtual void OnInteractionGained(UQInteractionComponent* component, UPrimitiveComponent* collision) {}
    virtual void RefreshPossibleInteractions(UQInteractionComponent* component, UPrimitiveComponent* collision) {}
    virtual void OnInteractionLost(UQInteractionComponent* oldComponent) {}
    // The shared rule: enabled, the ledge context matches the collision component, the owner does
    // not skip it for the controller's pawn.
    virtual bool IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                                       const FQS_PossibleInteraction& entry) const;
    virtual bool HasPossibleInteraction(UQInteractionComponent* component, UPrimitiveComponent* collision) const;

    // ---- the current choice ------------------------------------------------------------------
    // Changes the choice (null: none); the current one stays while it is possible and the new one
    // is not.
    void SetCurrentInteraction(UQInteractionComponent* newInteraction, UPrimitiveComponent* newCollision);
    void ClearCurrentInteraction() { SetCurrentInteraction(nullptr, nullptr); }
    UQInteractionComponent* GetCurrentInteraction() const;
    UPrimitiveComponent* GetCurrentCollisionComponent() const;
    bool HasCurrentInteraction() const { return m_hasCurrentInteraction; }
    // Entry indices of the current component that were possible when last looked at, in entry order.
    const TArray<int32>& GetPossibleInteractions() const { return m_possibleInteractions; }

    // ---- candidates ---------------------------------------------------------------------------
    // The interaction component a collision component stands for: for a ledge marker the one of
    // ownPawn [opt], else the first of the collision component's owner. Null when none.
    static UQInteractionComponent* FindInteractionComponentFor(UPrimitiveComponent* collision, const APawn* ownPawn);
    // A candidate has an owner, entries and at least one possible entry; outPriority is the lowest
    // priority of its possible entries (0 ends the look at once).
    bool EvaluateCandidate(UQInteractionComponent* component, UPrimitiveComponent* collision, uint8& outPriority) const;
    // The controller's pawn, or null.
    APawn* GetControllerPawn() const;

    AController* m_controller = nullptr;  // the owner when it is a controller
    FQOnCurrentInteractionChanged OnCurrentInteractionChanged;

protected:
    void OnRegister() override;
    void OnUnregister() override;

    TWeakObjectPtr<UQInteractionComponent> m_currentInteraction;
    TWeakObjectPtr<UPrimitiveComponent> m_currentCollisionComponent;
    bool m_hasCurrentInteraction = false;  // set while a choice is held: notices a vanished component
    TArray<int32> m_possibleInteractions;  // entry indices of the current component
};
