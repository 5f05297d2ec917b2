// QAIReloadWeaponProcedure: the magazine budget of a shooting agent. It counts nothing itself: the
// pawn counts the shots of its bursts, and the node starts the pawn's reload when NeedsReload says so,
// keeping the procedure active until the pawn's reload has ended.
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQAIController;
class AQPawnAI;

class QAIReloadWeaponProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Reload"; }
    // Binds the controller and its AI pawn (reported when it has none).
    void Initialize(AQAIController* controller);
    // At least m_minReloadDistanceSquared from the target, with a budget, and the budget used up.
    bool NeedsReload(float distanceSquaredToTarget) const;
    AQPawnAI* GetPawn() const { return m_pawn.Get(); }

    TWeakObjectPtr<AQAIController> m_controller;
    TWeakObjectPtr<AQPawnAI> m_pawn;
    int32 m_shotsPerReload = 0;  // 0 (or less): never reloads
    float m_minReloadDistanceSquared = 0.0f;
};
