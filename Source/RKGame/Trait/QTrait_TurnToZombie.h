// UQTrait_TurnToZombie: turns a dead or dying human AI pawn into a zombie. The server starts it
// (AQPawnAI::BecomeZombie) and every machine runs it; its script subclass times the phases and calls
// ChangeTurnToZombieData at the moment the pawn becomes a zombie. Then the server swaps the pawn's
// character data, health and behaviour, every machine swaps its animation class, team and enemy type
// and tells the background traits that the human died, and a "Zombification" material parameter
// fades in from 0 to 1 over four seconds, on after the trait ends (the tick stays on).
#pragma once

#include "Trait/QTrait.h"

class UMaterialInstanceDynamic;

DECLARE_LOG_CATEGORY_EXTERN(LogQAITurnToZombie, Log, All);

class UQTrait_TurnToZombie : public UQTrait
{
    DECLARE_CLASS(UQTrait_TurnToZombie, UQTrait)

public:
    explicit UQTrait_TurnToZombie(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts the (replicated) trait with an all-zero record.
    bool StartTurnToZombie();
    // Whether the turn is under way (the pawn asks it for IsTurningIntoZombie and stability damage).
    bool IsTurning() const { return m_zombificationStage == 1 || m_zombificationStage == 2; }
    // The moment the pawn becomes a zombie; false for a pawn that is no AI pawn, or on the server
    // without its AI controller.
    bool ChangeTurnToZombieData();

    // ---- virtual operation added here (an event for the script subclass) ---------------------------
    // After the turn's finish, where the pawn has its AI controller.
    virtual void StartGenericZombieBehavior() {}

    // ---- overrides ---------------------------------------------------------------------------------
    // The native trait takes its start; the script subclass plays it.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void FinishTraitInternal() override;

    // ---- properties --------------------------------------------------------------------------------
    float m_turningStartTime = 5.0f;  // seconds, for the script's phase timing
    float m_movingStartTime = 11.0f;  // seconds, for the script's phase timing
    TArray<UMaterialInstanceDynamic*> m_zombificationMIDs;  // the pawn's mesh materials being faded

    // 0 not turned; 2 from ChangeTurnToZombieData until the finish (1 is counted as turning too).
    uint8 m_zombificationStage = 0;
    // the fade's rise per second of world time, and its end
    static constexpr float FadeRatePerSecond = 0.25f;
    static constexpr float FadeEnd = 1.0f;

protected:
    float m_fadeStartTime = 0.0f;  // world time at which the fade began
};
