// UQTrait_InCover: an AI pawn reacting at a cover, or ducking where there is none. The AI behaviour
// starts it on the server and updates its ducking flag while it runs; the flag travels as runtime
// data and every machine raises OnDuckingStateChanged when it changes. The server ends it. The
// reactions themselves are the script subclass's.
#pragma once

#include "Trait/QTrait.h"

// The side from which the pawn reacts to its cover.
enum QE_ReactToCover : uint8
{
    QRTC_INVALID = 0,
    QRTC_FromRight = 1,
    QRTC_FromLeft = 2,
    QRTC_FromFront = 3,
    QRTC_FromBack = 4,
    QRTC_NoReact = 5,
    QRTC_MAX = 6,
};
DECLARE_ENUM(QE_ReactToCover)

class UQTrait_InCover : public UQTrait
{
    DECLARE_CLASS(UQTrait_InCover, UQTrait)

public:
    explicit UQTrait_InCover(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // An AI pawn only: special action 3 when entering the cover, else 0; starts ducking.
    bool StartCoverReaction(QE_ReactToCover reactToCoverState, bool enterCover, float angle);
    // An AI pawn only: special action 4; ducks with no reaction.
    bool StartDuckingNoCover();
    // Stores the ducking flag (raising OnDuckingStateChanged when it changed) and sends it; always true.
    bool UpdateCover(bool isDucking);

    // ---- virtual operation added here (an event for the script subclass) ---------------------------
    virtual void OnDuckingStateChanged(bool newDuckingState) {}

    // ---- overrides ---------------------------------------------------------------------------------
    FString GetDebugText() const override;
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;

    // ---- properties --------------------------------------------------------------------------------
    bool m_isDucking = false;
    bool m_enterCover = false;   // the reaction enters a cover (else it reacts without entering)
    float m_angleTurn = 0.0f;    // degrees, from the caller
    QE_ReactToCover m_reactToCoverState = QRTC_INVALID;
    float m_lastTimeStampDucking = 0.0f;  // world seconds of the last update that reported ducking
    float m_activationTime = 0.0f;        // world seconds of the last start
};
