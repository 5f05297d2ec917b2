// UQInteractionComponent: makes its actor usable by players and AI agents. It lists the interactions
// the actor offers (FQS_PossibleInteraction: open, pick up, enter a vehicle, custom ones, ...); the
// interaction sensors read the list, choose one and report its use to the owner through
// UQInterface_Interact and to listeners through OnInteractionTriggered. A component with an entry open
// to AI agents registers with the AI world, so AI sensors find it by box query.
//
// It also keeps the process-wide registry of possible overrides: per pawn, the components that have
// an entry flagged as a possible override for that pawn (SetPossibleOverride), best first. Keys and
// members are weak: a pawn or component that goes away leaves nothing behind that could be reached.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Interaction/QInteractionType.h"

class AQAIWorld;
class AQPawn;
class UPrimitiveComponent;

// One interaction an actor offers. Entries are addressed by index, and by m_type (the first entry of
// a type). Copying an entry copies every field.
struct FQS_PossibleInteraction
{
    DECLARE_STRUCT(FQS_PossibleInteraction)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The seven flags as one 32-bit word, first listed flag in the lowest bit (the platform reflects
    // one-bit fields as bools, so the word is built from them).
    enum EFlag : uint32
    {
        Flag_Enabled = 1u << 0,
        Flag_AllowPlayers = 1u << 1,
        Flag_AllowAIs = 1u << 2,
        Flag_AllowAIOnlyIfAttackCompIntersectsWithPath = 1u << 3,
        Flag_PassThroughOnInterrupt = 1u << 4,
        Flag_ReleaseInteractionOnTrigger = 1u << 5,
        Flag_PossibleOverride = 1u << 6,
    };
    uint32 GetFlags() const;
    void SetFlags(uint32 flags);

    QE_InteractionType m_type = QICT_NoInteraction;  // what it does; the key of the type-based setters
    QE_InteractionButton m_button = QICK_X;
    float m_customInteractionHoldTime = 0.0f;  // seconds; custom, salvage and swap types; 0 = no hold
    FString m_customInteractionMessage;        // prompt of custom types; replaces the built-in one of pick-up and vehicle entry
    FName m_customInteractionActiveTutorialEntryName;  // shown while offered (replaces the type's entry)
    FName m_customInteractionUsedTutorialEntryName;    // reported when the player starts using it
    bool m_enabled = true;
    bool m_allowPlayers = true;
    bool m_allowAIs = false;  // an entry like this makes the component register with the AI world
    bool m_allowAIOnlyIfAttackCompIntersectsWithPath = false;
    bool m_passThroughOnInterrupt = true;
    bool m_releaseInteractionOnTrigger = true;
    bool m_possibleOverride = false;  // set and cleared by SetPossibleOverride only
    EQInteractionContext m_interactionContext = QICC_Owner;
    uint8 m_priority = 0;         // lower is more important; 0 ends a search at once
    float m_maxDistanceAI = 0.0f;  // world units; 0 = no limit (ledges: the tolerance for staying on the path)
};

// interactionclass, pawn, collisionComp
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FQOnInteractionTriggered, QE_InteractionType, interactionclass, AQPawn*, pawn, UPrimitiveComponent*,
                                               collisionComp);

class UQInteractionComponent : public UActorComponent
{
    DECLARE_CLASS(UQInteractionComponent, UActorComponent)

public:
    // The override priority of a component without an entry that counts: after all others.
    static constexpr uint8 NoOverridePriority = 255;
    using FOverrideList = TArray<TWeakObjectPtr<UQInteractionComponent>>;
    using FOverrideMap = TMap<TWeakObjectPtr<AQPawn>, FOverrideList>;

    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions ------------------------------------------------------------------
    // The first entry of that type; then every override list holding this component is re-sorted.
    // No entry of the type: nothing.
    void SetInteractionEnabled(QE_InteractionType interaction, bool enabled);
    // Indices outside the array are ignored.
    void SetInteractionHoldTime(int32 interactionIndex, float holdTime);
    void SetInteractionMessage(int32 interactionIndex, const FString& message);
    // The first entry of the type; a type no entry has changes nothing.
    void SetInteractionMessageByType(QE_InteractionType interactoinType, const FString& message);
    void SetObjectName(const FString& newName) { m_objectName = newName; }
    // Flags (enabled) or clears (not enabled) the type's entries as a possible override for pawn and
    // keeps the pawn's override list. pawn [opt]: the first local player's pawn; on a dedicated server
    // with no pawn given nothing happens. Enabling touches the first entry of the type only; clearing
    // clears every entry of the type.
    void SetPossibleOverride(AQPawn* pawn, QE_InteractionType type, bool enabled);

    // ---- queries ---------------------------------------------------------------------------
    // The entry at index, null outside the array.
    const FQS_PossibleInteraction* GetPossibleInteraction(int32 index) const;
    FQS_PossibleInteraction* GetPossibleInteraction(int32 index);
    // The index of the first entry of the type, -1 for none.
    int32 FindInteractionIndexByType(QE_InteractionType type) const;
    bool HasAnyAIInteraction() const;
    // The lowest m_priority of the entries with m_enabled, m_allowPlayers and m_possibleOverride all
    // set; NoOverridePriority without one.
    uint8 GetOverridePriority() const;
    const FString& GetObjectName() const { return m_objectName; }
    // Whether it is registered with an AI world now.
    bool IsRegisteredWithAIWorld() const { return m_registeredAIWorld.IsValid(); }

    // ---- the possible-override registry (process-wide) -------------------------------------
    // Re-sorts the pawn's list; with no pawn, every list. Entries of pawns or components that are gone
    // are dropped on the way.
    static void SortPossibleOverrides(AQPawn* pawn);
    // The first component of the pawn's list; null when it has none or an empty one.
    static UQInteractionComponent* GetOverrideInteractionComponent(AQPawn* pawn);
    // The registry itself (read by tests and debug views).
    static const FOverrideMap& GetPossibleOverrides();
    // Empties the registry (between tests and map changes).
    static void ResetPossibleOverrides();

    // ---- data ------------------------------------------------------------------------------
    // Fires on every machine each time one of the entries triggers for a player.
    FQOnInteractionTriggered OnInteractionTriggered;
    FString m_objectName = "Unnamed";  // inserted into the built-in prompts ("open %s")
    TArray<FQS_PossibleInteraction> m_interactions;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    // Placed actors register their components before the game mode makes the AI world; they join it
    // when play begins.
    void BeginPlay() override;

private:
    void RegisterWithAIWorld();
    void UnregisterFromAIWorld();
    // Takes this component out of every override list (lists left empty stay).
    void RemoveFromPossibleOverrides();

    TWeakObjectPtr<AQAIWorld> m_registeredAIWorld;  // the AI world holding its entries, if any
};
