// UQContextAttackManager: offers the local player context attacks, aligned (paired) melee attacks such
// as a takedown or a backstab that become available when the situation allows them, each bound to an
// input. Every tick it asks its attacks for a victim of the player's pawn, chooses one victim per input
// (at random among the attacks that found one), marks each offered victim with a display trait run on
// this machine only and binds the input's action while the victim is offered. A pressed input queues a
// context attack action on the controller's action queue, which executes the attack on the offered
// victim (the pawn then asks the server to start it). InstantTrigger attacks execute as soon as they
// find a victim. The player controller owns it (m_contextAttackManager); it only works for a local
// player controller: on a dedicated server it makes no attacks and never finds anything.
#pragma once

#include "CoreTypes/QContextAttackInput.h"
#include "Engine/ActorComponent.h"
#include "GameFramework/InputComponent.h"

class AQPawn;
class UQAlignedMeleeAttack;
class AQPlayerController;

// One input of the manager: the display trait started on an offered victim and the input action that
// triggers the attack (none for inputs the controller feeds itself: DoubleAttack, InstantTrigger).
struct FQContextAttackInputData
{
    DECLARE_STRUCT(FQContextAttackInputData)
public:
    static void DeclareReflection(FClassBuilder& c);

    EQContextAttackInput m_attackInput = PrimaryAttack;
    FName m_traitName;   // trait of the victim shown while it is offered for this input
    FName m_actionName;  // input action that triggers the attack
    // Made at initialisation: m_actionName pressed -> OnContextAttackInput(m_attackInput).
    FInputActionBinding m_inputBinding;
};

// A victim on offer: the same offer is the same pawn for the same input (the attack may differ).
struct FQContextAttackTarget
{
    DECLARE_STRUCT(FQContextAttackTarget)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool IsSameOffer(const FQContextAttackTarget& other) const { return m_targetPawn == other.m_targetPawn && m_input == other.m_input; }

    AQPawn* m_targetPawn = nullptr;
    EQContextAttackInput m_input = PrimaryAttack;
    int32 m_attackIndex = INDEX_NONE;  // into m_contextAttacks
};

class UQContextAttackManager : public UActorComponent
{
    DECLARE_CLASS(UQContextAttackManager, UActorComponent)

public:
    explicit UQContextAttackManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- set-up -----------------------------------------------------------------------------
    // Makes the attacks of m_contextAttackBlueprints and the input bindings, for a local player
    // controller only [required]; once the controller has its player.
    void InitForOwningPlayer(AQPlayerController* controller);

    // ---- input ------------------------------------------------------------------------------
    // Queues a context attack action (type 9, the input as its parameter) when a victim is offered
    // for the input and the controller has a game pawn: true, the input is consumed. False otherwise,
    // so that the controller's other handling of the input runs.
    bool HandleInput(EQContextAttackInput input);
    // The handler every bound input action calls.
    void OnContextAttackInput(EQContextAttackInput input) { HandleInput(input); }
    // Run by the action queue: the attack of the first offer for the input, on its victim. False
    // without such an offer, a game pawn or when the attack does not start.
    bool ExecuteContextAttack(EQContextAttackInput input);

    // ---- offers -----------------------------------------------------------------------------
    // Shows (starts the input's display trait on the victim, here only, and binds the input's action)
    // or hides an offer.
    void SetTargetDisplay(const FQContextAttackTarget& target, bool show);
    // The first entry of m_inputData for the input, or null.
    FQContextAttackInputData* FindInputData(EQContextAttackInput input);
    const TArray<FQContextAttackTarget>& GetCurrentAttacks() const { return m_currentAttacks; }

    void InitializeComponent() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    TArray<FQContextAttackInputData> m_inputData;  // one entry per input
    UInputComponent* m_contextAttackInput = nullptr;  // "contextAttackInput": the bindings of the offers
    TArray<TSubclassOf<UQAlignedMeleeAttack>> m_contextAttackBlueprints;  // the attacks to make
    TArray<UQAlignedMeleeAttack*> m_contextAttacks;   // made for a local player, index = position
    TArray<FQContextAttackTarget> m_currentAttacks;   // the victims on offer

private:
    // One victim per input among this tick's candidates, in the order the inputs first appear.
    void ChooseTargets(AQPawn* pawn, TArray<FQContextAttackTarget>& r_chosen);
    void HideAllTargets();
    AQPawn* GetControlledPawn() const;
};
