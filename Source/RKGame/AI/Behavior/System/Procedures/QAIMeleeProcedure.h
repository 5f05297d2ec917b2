// QAIMeleeProcedure: the melee part every node that swings a weapon embeds: it picks an attack of the
// pawn's active weapon for a target, tells whether the pawn faces the target, starts the attack through
// the AI pawn, notices when it has ended and aborts it. It knows two states only: an attack started or
// playing (m_isActive), and idle. While an attack runs the controller's gameplay focus is on the target.
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Weapons/Components/QAIAttackContext.h"

class AActor;
class AQAIController;
class AQPawnAI;

class QAIMeleeProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Melee"; }
    void Bind(AQAIController* controller) { m_controller = controller; }

    // Starts the named attack of the weapon in m_weaponSlot (handing the target over only with
    // passTarget); on success the gameplay focus goes to target, otherwise it is cleared.
    bool StartAttack(AActor* target, FName attackName, bool passTarget);
    // True when the pawn is not attacking; false while it is, or without pawn. An attack that has just
    // ended clears the gameplay focus.
    bool UpdateAttackState();
    // The attack the active weapon's AI selection picks for target in context; false without target,
    // pawn, weapon or attack.
    bool GetAttackType(AActor* target, FName& outAttackName, EQAIAttackContext context) const;
    // Whether the pawn's horizontal facing is within the angle whose cosine is minCos of target.
    bool IsFacingTarget(const AActor* target, float minCos) const;
    // Clears the gameplay focus and cancels an attack this procedure started that still plays.
    void Abort();

    TWeakObjectPtr<AQAIController> m_controller;
    bool m_attackStarted = false;
    uint8 m_weaponSlot = 0;

private:
    AQPawnAI* GetPawn() const;
};
