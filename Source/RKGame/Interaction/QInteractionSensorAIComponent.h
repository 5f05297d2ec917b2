// UQInteractionSensorAIComponent: the interaction sensor of AI controllers. The AI behaviour asks it
// for the first usable interaction around the AI pawn; it reads the AI world's registry of
// interaction collisions instead of querying physics, and keeps the registry entry's id so the
// behaviour can report the use.
#pragma once

#include "Interaction/QInteractionSensorComponent.h"

struct FQS_CharacterDataTableRow;

class UQInteractionSensorAIComponent : public UQInteractionSensorComponent
{
    DECLARE_CLASS(UQInteractionSensorAIComponent, UQInteractionSensorComponent)

public:
    explicit UQInteractionSensorAIComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // The AI controller hands over its character's row: the sensor takes its diameter.
    void ApplyCharacterData(const FQS_CharacterDataTableRow& row);

    // The first usable entry of the AI world's registry around the pawn becomes the current one.
    void CheckForInteractions() override;
    // The AI rule: the shared one, AIs allowed, and the pawn close enough where the entry limits it.
    bool IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                               const FQS_PossibleInteraction& entry) const override;

    float m_sensorRangeAI = 100.0f;  // units: half the edge of the search box
    float m_sensorDiameter = 20.0f;
    bool m_useAsyncTraces = false;   // kept for content; the registry needs no traces
    int32 m_currentInteractionCollisionID = 0;  // registry id of the current interaction's collision

protected:
    void OnInteractionGained(UQInteractionComponent* component, UPrimitiveComponent* collision) override {}
    void OnInteractionLost(UQInteractionComponent* oldComponent) override { m_hasCurrentInteraction = false; }
};
