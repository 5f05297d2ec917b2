// AQAIController: the AI controller. So far its character data, the row the co-op game mode reads a
// kill's experience from, and the behaviour component that runs its pawn's behaviour trees;
// perception and the rest come with the AI agents.
#pragma once

#include "GameFramework/AIController.h"
#include "AI/Controllers/QAILODLevel.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"

class UQAIBehaviorComponent;
class UQAIPathFinderComponent;
class UQInteractionSensorAIComponent;

class AQAIController : public AAIController
{
    DECLARE_CLASS(AQAIController, AAIController)

public:
    explicit AQAIController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The controlled character's row; null until one is set. Setting it hands it to the components
    // that read it (the interaction sensor).
    const FQS_CharacterDataTableRow* GetCharacterData() const { return m_hasCharacterData ? &m_characterData : nullptr; }
    void SetCharacterData(const FQS_CharacterDataTableRow& row);

    // ---- interaction ---------------------------------------------------------------------------
    // The sensor the AI behaviour asks for the interaction around the pawn ("InteractionSensorAIComponent").
    UQInteractionSensorAIComponent* m_interactionSensor = nullptr;

    // ---- turning into a zombie: what the turn-to-zombie trait asks of the controller ---------
    // Takes the controlled AI pawn's current character row as its own (nothing without one).
    void UpdateCharacterData();
    // The controller's behaviour component ("BehaviorComponent").
    UQAIBehaviorComponent* GetBehaviorComponent() const { return m_behaviorComponent; }
    // Projects the location onto the path finder's navigation mesh and keeps the projected point,
    // or the location itself when there is no mesh or no point of it nearby.
    void SetRoamingLocation(const FVector& location);
    const FVector& GetRoamingLocation() const { return m_roamingLocation; }

    // ---- behaviour -----------------------------------------------------------------------------
    // Runs the pawn's behaviour trees every frame.
    UQAIBehaviorComponent* m_behaviorComponent = nullptr;
    // Forgets the focus of every priority.
    void ClearAllFocus();

    // ---- level of detail -------------------------------------------------------------------
    // The level the pawn's level of detail asks for; a disabled AI finds no paths and runs no behaviour.
    void SetLODLevel(QE_AILODLevel level) { m_AILODLevel = level; }
    QE_AILODLevel GetLODLevel() const { return m_AILODLevel; }
    bool IsAIActive() const { return m_AILODLevel == QAILOD_Active; }

    // ---- navigation and aim ------------------------------------------------------------------
    // The first path finder among the controller's components (looked up once it is there); null
    // without one.
    UQAIPathFinderComponent* GetPathFinderComponent() const;
    // The point of targetActor [opt] the pawn aims at: its root location (zero without a root). Nothing
    // is written without a target or without a pawn.
    void GetFocusLocationFrom(const AActor* targetActor, FVector& outFocusLocation) const;

private:
    mutable TWeakObjectPtr<UQAIPathFinderComponent> m_pathFinderComponent;  // one of the controller's components
    FVector m_roamingLocation = FVector::ZeroVector;  // where the AI roams around
    QE_AILODLevel m_AILODLevel = QAILOD_Active;
    FQS_CharacterDataTableRow m_characterData;
    bool m_hasCharacterData = false;
};
