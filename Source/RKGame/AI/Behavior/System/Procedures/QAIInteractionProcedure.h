// QAIInteractionProcedure: lets a moving agent use the interactables in its way (doors, barricades):
// at most every m_checkInterval seconds, unless an interaction behaviour already runs, the AI's
// interaction sensor picks one and its owner is told the agent uses it.
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQAIController;

class QAIInteractionProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Interaction"; }
    void Bind(AQAIController* controller) { m_controller = controller; }

    // Whether it is time to look again and nothing blocks it (m_isBlocked while an interaction runs).
    bool ShouldFindNewInteraction();
    // Lets the sensor pick an interaction and triggers it on its owner.
    void CheckForInteractions();

    bool m_isBlocked = false;
    TWeakObjectPtr<AQAIController> m_controller;
    float m_lastCheckTime = 0.0f;
    float m_checkInterval = 0.2f;
};
