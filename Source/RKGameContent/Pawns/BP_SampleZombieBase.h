// ABP_SampleZombieBase (/Script/RKGameContent.BP_SampleZombieBase): the script side of the sample
// zombie, the parent of Content/Blueprints/Pawns/BP_SampleZombie.json (which gives it its mesh, its
// struggle trait and the struggle it grabs with). Until the AI behaviour exists, its one rule runs
// here, on the server: every m_grabCheckInterval seconds a living zombie whose grab trait is idle grabs
// the nearest living human player pawn within m_grabReach that is free to be grabbed
// (AQPawn::GetIsZombieGrabAvailable) and that the AI melee trace reaches unblocked, with StartQTE of
// m_grabStruggle; after a struggle it waits m_regrabDelay seconds before the next.
#pragma once

#include "AI/Pawns/QPawnAI.h"
#include "CoreUObject/SubclassOf.h"

class UQQTEStruggle;
class UQTrait_QTE_AI;

class ABP_SampleZombieBase : public AQPawnAI
{
    DECLARE_CLASS(ABP_SampleZombieBase, AQPawnAI)

public:
    explicit ABP_SampleZombieBase(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Tick(float deltaSeconds) override;

    // The trait named m_traitZombieGrabAttackerName, when it is the attacker's struggle trait.
    UQTrait_QTE_AI* GetGrabTrait() const;
    // The pawn the rule would grab now: the nearest living player pawn, no zombie, within reach, free to
    // be grabbed and not behind anything the AI melee trace hits; null for none.
    AQPawn* FindGrabVictim() const;
    // Server: the rule once, ignoring the check interval; whether it started a grab.
    bool TryGrab();

    // ---- properties (class defaults) -------------------------------------------------------------
    TSubclassOf<UQQTEStruggle> m_grabStruggle;  // the struggle class of a grab
    int32 m_grabDifficulty = 0;                  // index into its difficulty settings
    float m_grabReach = 250.0f;                  // units from the zombie to a victim it grabs
    float m_grabCheckInterval = 0.25f;           // seconds between two looks around
    float m_regrabDelay = 2.0f;                  // seconds after a struggle before the next grab

private:
    float m_nextGrabCheck = 0.0f;     // seconds until the next look around
    float m_lastGrabEnd = -1.0e6f;    // world time the last struggle ended
    bool m_wasGrabbing = false;       // the grab trait ran at the last tick
};
