// UQTrait_QTE_Human: the victim's half of a struggle, for a human pawn (UQTrait_QTE_HumanAI for an AI
// human, UQTrait_QTE_Player for a player). The attacker's trait starts it on every machine
// (StartAsVictim); it turns the victim to face the attacker, holsters its weapons, runs the grab-in
// (QQTES_Into), the struggle (QQTES_Idle) and an outcome, and finishes both halves when the outcome's
// animation ends (HandleMontageBlendingOut, bound by the content to the victim's struggle montages).
// Its finish is its own on every machine; its state changes travel as the struggle's runtime data,
// with the index of the attack in hand so every machine's animation plays the same counter-attack.
#pragma once

#include "Trait/QTrait_QTE.h"

class UQTrait_QTE_Human : public UQTrait_QTE
{
    DECLARE_CLASS(UQTrait_QTE_Human, UQTrait_QTE)

public:
    explicit UQTrait_QTE_Human(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Called by the attacker's trait on each machine that starts the attacker: links the attacker,
    // then activates this trait here (nothing is sent) with the struggle class (null for a class that
    // is no struggle), the role and the difficulty index. Returns the activation's answer.
    bool StartAsVictim(UQTrait_QTE* attackerTrait, UClass* struggleClass, bool isAttacker, int32 difficulty);

    // To be bound to the end of the victim's struggle animations: the grab-in ends in the idle, a
    // non-looping idle in the locked attack (or a failure, or the end), an outcome in the end of both.
    void HandleMontageBlendingOut();
    // Holsters what the pawn holds (weapon slot and slot 3).
    void DeactivateCurrentWeapon();
    // Where this machine decides the struggle: the pawn takes its remembered equip slot again.
    void ReactivateCurrentWeapon();
    // The attacker lets go of the victim (when the partner is a running attacker).
    void DetachAttacker();
    // Script event after a finish with stumble.
    virtual void ApplyStumbleBack() {}

    // ---- virtual operations added here, in slot order ----------------------------------------------
    // No attack is in hand (the player side also lets go of the target).
    virtual void ClearCurrentAttack();
    // Performs the counter-attack of the first target area named attackName: the state becomes
    // QQTES_HumanAttack. A name no area has changes nothing but the attack in hand (none).
    virtual void PerformAttack(FName attackName);

    // ---- overrides -----------------------------------------------------------------------------------
    FString GetDebugText() const override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void ActivatedTrait() override;
    // m_byteParam1 the state, m_vecParam1.X the attack in hand (-1 none).
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    void FinishTraitInternal() override;
    void OnSetQTEState(QE_QTEState newState) override;
    FName GetCurrentPerformableAttackName() const override;

    // ---- the server's checks of client records --------------------------------------------------------
    // The base checks; the attack in hand -1 or one of the struggle's target areas, one that performs an
    // attack for a counter-attack, and changed only during the struggle proper.
    FString GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const override;
    // The victim's finish is its own on every machine, but the server's copy follows the grabbed
    // player's: taken from that player's connection once the struggle has an outcome (or a once-played
    // idle that can not fail ends it without one, or the attacker is gone).
    bool TakesClientFinish() const override { return true; }
    bool AcceptClientFinish(const UObject* caller) override;

    int32 m_currentAttackIndex = -1;  // index in the struggle's m_targetAreas of the attack possible now
    int32 m_lockedAttackIndex = -1;   // the attack a press locked during a non-looping idle

protected:
    // The attack index a runtime record carries (-1 for none or one that names no target area).
    int32 GetRecordAttackIndex(const FQS_TraitRuntimeData& data) const;
    // The attacker's finish (when the partner is a running attacker, both links cleared first), then
    // this trait's.
    void FinishAttackerThenSelf();
    // Turns the victim toward the partner's pawn (yaw only).
    void FaceAttacker();

    bool m_isFinishing = false;  // FinishTraitInternal runs (a partner's finish may call back)
};
