// UBP_SampleStruggleBase (/Script/RKGameContent.BP_SampleStruggleBase): the script side of the sample
// zombie's grab, the parent of Content/Blueprints/Traits/BP_SampleStruggle.json (which holds its
// tuning: the target on the zombie's head, the difficulty, the timed attack, the montages and the
// damage).
//
// Every machine plays the victim's montage of each state: the grab-in, the looping idle, the bite
// (the zombie's timed or punishing attack) and the shove (the victim's counter). The end of the grab-in
// and of an outcome is the victim trait's HandleMontageBlendingOut where the struggle is decided or
// served (the grabbed player's machine and the server); an onlooking client only ends its copy of the
// victim's half there, the server's records end the rest.
//
// The consequences are the server's: a bite takes m_biteDamage of the victim's health (it can kill),
// a shove m_shoveDamage of the zombie's, which also stumbles off. The amounts are the asset's own; no
// client's number reaches them. They land m_outcomeImpactSeconds into the outcome, on the attacker's
// tick and so outside the state change: a death they cause ends the struggle from the traits' own
// checks, and a struggle that ends sooner deals nothing.
#pragma once

#include "Trait/QQTEStruggle.h"

class AQPawn;
class UAnimMontage;

class UBP_SampleStruggleBase : public UQQTEStruggle
{
    DECLARE_CLASS(UBP_SampleStruggleBase, UQQTEStruggle)

public:
    explicit UBP_SampleStruggleBase(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script events -----------------------------------------------------------------------------
    // Plays the state's montages here; on the server, marks an outcome's damage for the next tick.
    void OnSetQTEState(QE_QTEState NewState) override;
    // The server deals the outcome's damage once, at its impact.
    void TickStruggle(float deltaTime) override;
    // A struggle that ends before its outcome was dealt deals none.
    void HandleStruggleEnd() override;

    // The victim's struggle trait (the victim pawn's m_traitZombieGrabVictimName), or null.
    UQTrait_QTE* GetVictimTrait() const;
    // The montage the victim plays in a state (null for none).
    UAnimMontage* GetVictimMontage(QE_QTEState state) const;

    // ---- properties (class defaults) -------------------------------------------------------------------
    UAnimMontage* m_victimGrabMontage = nullptr;     // the grab-in; its end starts the idle
    UAnimMontage* m_victimIdleMontage = nullptr;     // looping while the struggle runs
    UAnimMontage* m_victimBittenMontage = nullptr;   // the zombie's bite; its end ends the struggle
    UAnimMontage* m_victimShoveMontage = nullptr;    // the victim's counter; its end ends the struggle
    UAnimMontage* m_attackerShovedMontage = nullptr; // the zombie stumbling off
    float m_biteDamage = 60.0f;   // health the victim loses to a bite (timed or punishing)
    float m_shoveDamage = 40.0f;  // health the zombie loses to the victim's counter
    float m_outcomeImpactSeconds = 0.3f;  // seconds into the outcome's montage at which it lands

private:
    // Plays montage on pawn; with endsState, binds its blend-out to the victim trait's end of the state
    // where that is this machine's to decide. Returns whether it plays.
    bool PlayMontage(AQPawn* pawn, UAnimMontage* montage, bool endsState);
    // Whether this machine decides or serves the struggle (the victim trait's HasGameplayAuthority, or
    // the server).
    bool DecidesHere() const;
    // The server's damage of an outcome state, to its target.
    void DealOutcome(QE_QTEState state);

    QE_QTEState m_playedState = QQTES_None;     // the last state whose montages this machine played
    QE_QTEState m_pendingOutcome = QQTES_None;  // server: an outcome whose damage is due
    float m_pendingOutcomeSeconds = 0.0f;       // seconds it has been pending
    bool m_outcomeDealt = false;
};
