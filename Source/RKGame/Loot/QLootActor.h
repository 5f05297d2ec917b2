// AQLootActor: the world actor that stands for loot (the base of pickups). It holds the interaction
// box and the two icons its subclasses create as their own subobjects, keeps the icons on the root's
// bounds centre (or on a fixed point) as the mesh changes, and on a pick-up raises its delegate, then
// destroys itself when it was spawned outside the loot system; otherwise its listener (the owner that
// spawned it, who takes it back into its pool) decides its fate. Loot actors can be held in the actor
// pools with the pooled-actor interface's defaults.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Actor/QInterface_PooledActor.h"
#include "Engine/Actor.h"

class AQLootActor;
class UBoxComponent;
class UQInteractionIconComponent;
class UQMaterialSpriteComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnLootActorPickedUp, AQLootActor*, lootActor);

class AQLootActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQLootActor, AActor)

public:
    explicit AQLootActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The box takes m_interactionBoxSize and m_interactionBoxOffset, the icons their place.
    void OnConstruction(const FTransform& transform) override;

    // ---- components ------------------------------------------------------------------------
    // Takes the box [opt] over: no overlap events or updates, attached to the root. A box of another
    // actor is logged and not taken; without a root it is kept unattached.
    void SetInteractionBox(UBoxComponent* box);
    // Takes both icons [opt] over and attaches them to the root; the editor icon is hidden in game.
    // An icon of another actor is logged and not taken.
    void SetIcons(UQInteractionIconComponent* ingameIcon, UQMaterialSpriteComponent* editorIcon);
    // The box's half-extent and its place relative to the root (no box: nothing).
    void UpdateInteractionBox(const FVector& size, const FVector& offset);
    // Places both icons again: at m_lootIndicatorLocation (m_customIndicatorPos), else at the root's
    // bounds centre in root space. Pickups call it whenever their mesh changes.
    void UpdateMeshOffset();

    // ---- picking up ------------------------------------------------------------------------
    // Raises OnLootActorPickedUp (listeners still see a live actor); then destroys the actor when
    // m_destroyWhenPickedUp is set, else leaves it to the listeners.
    void FireOnLootActorPickedUp();
    // Shows or hides the in-game icon (an actor that never handed one over: its icon components).
    void SetLootIconVisible(bool visible);
    // Called after the loot system spawned the actor as loot, when its definition asks for a sound.
    virtual void PlayLootSFX() {}

    UBoxComponent* m_interactionBox = nullptr;                  // the subclass's subobject
    UQInteractionIconComponent* m_ingameIconIIC = nullptr;      // the subclass's subobject
    UQMaterialSpriteComponent* m_editorPickupIconMSC = nullptr;  // the subclass's subobject, hidden in game
    FQOnLootActorPickedUp OnLootActorPickedUp;
    bool m_destroyWhenPickedUp = false;  // not reflected: set by who spawns it outside the loot system
    // Not reflected: spawned by a player's loot display on his machine alone. The server has no copy:
    // the item comes from its own record of that player's loot at the position.
    bool m_playerLootOnly = false;
    // ---- class settings ----
    bool m_customIndicatorPos = false;  // icons at m_lootIndicatorLocation instead of the bounds centre
    FVector m_interactionBoxSize = FVector(32.0f, 32.0f, 32.0f);  // half-extent, engine units
    FVector m_interactionBoxOffset = FVector::ZeroVector;          // relative to the root
    FVector m_lootIndicatorLocation = FVector::ZeroVector;         // relative to the root
    bool m_canBePlacedByLD = false;  // for level designers; no code reads it
    // ---- drop placement ----
    // Added to the place of an item dropped as this pickup class (read on the class default).
    FVector m_pickupSpawnOffset = FVector::ZeroVector;
    FRotator m_pickupSpawnRotation = FRotator::ZeroRotator;

private:
    // The root's bounds centre (its location when it has no bounds) in the root's own space.
    void PositionIcons();
    void SetSpriteLocation(const FVector& location);
    // A component made by another actor is content gone wrong: logged, never taken.
    bool IsOwnSubobject(const UObject* component, const char* what) const;
};
