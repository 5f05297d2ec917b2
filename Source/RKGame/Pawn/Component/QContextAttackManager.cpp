/*
 * Keeps one list of offers, m_currentAttacks, that the victim displays, the input bindings and the
 * execution of an attack all depend on. InitializeComponent leads to InitForOwningPlayer, at once
 * or when the controller gets its player, and that makes the attacks and prepares the bindings.
 * From then on TickComponent compares a fresh choice of victims with the stored list, hides what
 * dropped out and shows what is new. A press only passes through HandleInput, which checks and
 * queues; ExecuteContextAttack looks the offer up again when it runs.
 */
#include "Pawn/Component/QContextAttackManager.h"

#include "Components/QActionQueueComponent.h"
#include "Pawn/QPawn.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Core/Stats/Stats.h"
#include "Trait/QTrait.h"

IMPLEMENT_STRUCT(FQContextAttackInputData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQContextAttackTarget, "/Script/RKGame")
IMPLEMENT_CLASS(UQContextAttackManager, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("ContextAttackManager_Tick", QSTAT_ContextAttackManager_Tick, STATGROUP_QWeaponSystem);

namespace
{
const FName ContextAttackInputName("contextAttackInput");
// The random draw's range: FMath::Rand gives 0..32767.
constexpr double ContextAttackRandRange = 32768.0;
}  // namespace

void FQContextAttackInputData::DeclareReflection(FClassBuilder& c)
{
    using T = FQContextAttackInputData;
    // m_inputBinding is not declared here: InitForOwningPlayer rebuilds it from these fields.
    c.Property("m_attackInput", &T::m_attackInput, CPF_Edit);
    c.Property("m_traitName", &T::m_traitName, CPF_Edit);
    c.Property("m_actionName", &T::m_actionName, CPF_Edit);
}

void FQContextAttackTarget::DeclareReflection(FClassBuilder& c)
{
    // Of the three fields only the one that refers to an object is declared; the input and the
    // index are plain values.
    c.Property("m_targetPawn", &FQContextAttackTarget::m_targetPawn, CPF_Transient);
}

UQContextAttackManager::UQContextAttackManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // only a local player's manager has attacks: a dedicated server has nothing to search for
    PrimaryComponentTick.bAllowTickOnDedicatedServer = false;
    // The engine calls InitializeComponent only on components that ask for it, and the set-up
    // starts there.
    bWantsInitializeComponent = true;
}

void UQContextAttackManager::DeclareReflection(FClassBuilder& c)
{
    using T = UQContextAttackManager;
    c.Property("m_inputData", &T::m_inputData, CPF_Edit);
    c.Property("m_contextAttackInput", &T::m_contextAttackInput, CPF_Transient);
    c.Property("m_contextAttackBlueprints", &T::m_contextAttackBlueprints, CPF_Edit);
    c.Property("m_contextAttacks", &T::m_contextAttacks, CPF_Transient);
    c.Property("m_currentAttacks", &T::m_currentAttacks, CPF_Transient);
    c.Function("InitForOwningPlayer", &T::InitForOwningPlayer);
}

// ---- set-up -----------------------------------------------------------------------------------

void UQContextAttackManager::InitializeComponent()
{
    Super::InitializeComponent();
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller) return;
    // The controller can exist before its player does. Until Player is set nobody can tell whether
    // it is a local one, so the same set-up then waits for the notification.
    if (controller->Player)
        InitForOwningPlayer(controller);
    else
        controller->NotifyReceivedPlayer.AddUObject(this, &UQContextAttackManager::InitForOwningPlayer);
}

void UQContextAttackManager::InitForOwningPlayer(AQPlayerController* controller)
{
    checkf(controller, "owner");
    // The wait begun in InitializeComponent is over once this runs; on the direct path nothing was
    // bound.
    if (controller->NotifyReceivedPlayer.IsBoundToObject(this)) controller->NotifyReceivedPlayer.RemoveAll(this);
    // Leaving before any attack is made keeps m_contextAttacks empty for a controller that is not
    // local, so ChooseTargets finds no candidates there.
    if (!controller->IsLocalPlayerController() || HasAnyFlags(RF_ClassDefaultObject)) return;

    // a second player arriving at the same controller keeps the attacks made for the first
    if (m_contextAttacks.Num() == 0)
    {
        for (const TSubclassOf<UQAlignedMeleeAttack>& attackBP : m_contextAttackBlueprints)
        {
            UClass* cls = attackBP.Get();
            if (!cls || !cls->IsChildOf(UQAlignedMeleeAttack::StaticClass()))
            {
                // A bad entry is skipped, not stored as null, so positions here and in
                // m_contextAttackBlueprints can differ: with the second of three entries empty,
                // the third blueprint becomes attack 1. m_attackIndex counts in m_contextAttacks.
                UE_LOG(LogQWeapon, Error, "UQContextAttackManager::InitializeComponent: attackBP %s doesn't implement QInterface_ContextAttack",
                       cls ? *cls->GetName() : TEXT("None"));
                continue;
            }
            UQAlignedMeleeAttack* newAttack = NewObject<UQAlignedMeleeAttack>(this, cls);
            checkf(newAttack, "newAttack");
            m_contextAttacks.Add(newAttack);
        }
    }
    // A second run reuses the component instead of pushing another one onto the controller's input
    // stack; the bindings below are built again each time.
    if (!m_contextAttackInput)
    {
        m_contextAttackInput = NewObject<UInputComponent>(controller, UInputComponent::StaticClass(), ContextAttackInputName);
        m_contextAttackInput->RegisterComponent();
        controller->PushInputComponent(m_contextAttackInput);
    }
    for (FQContextAttackInputData& entry : m_inputData)
    {
        if (entry.m_actionName.IsNone())
        {
            // The two inputs without an action are expected to have none. For another input it is
            // a set-up error, yet the entry stays in the list and still supplies the display
            // trait.
            if (entry.m_attackInput != DoubleAttack && entry.m_attackInput != InstantTrigger)
                UE_LOG(LogQWeapon, Error, "UQContextAttackManager::InitializeComponent: input data contains entry with no input action!");
            continue;
        }
        // bound only while a victim is offered for the input (SetTargetDisplay)
        entry.m_inputBinding = FInputActionBinding();
        entry.m_inputBinding.ActionName = entry.m_actionName;
        entry.m_inputBinding.KeyEvent = IE_Pressed;
        // The input travels as a payload of the delegate, so one handler serves all entries and
        // needs no lookup by action name.
        entry.m_inputBinding.ActionDelegate =
            FInputActionHandlerSignature::CreateUObject(this, &UQContextAttackManager::OnContextAttackInput, entry.m_attackInput);
    }
    Activate();
}

void UQContextAttackManager::OnUnregister()
{
    Super::OnUnregister();
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!m_contextAttackInput || !controller) return;
    // Popped before it is destroyed, so that the controller's stack does not keep a destroyed
    // component. The null afterwards lets InitForOwningPlayer make a new one.
    controller->PopInputComponent(m_contextAttackInput);
    check(!m_contextAttackInput->IsRooted());
    m_contextAttackInput->DestroyComponent();
    m_contextAttackInput = nullptr;
}

// ---- input ------------------------------------------------------------------------------------

AQPawn* UQContextAttackManager::GetControlledPawn() const
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    // Asked afresh on each call, so a newly possessed pawn counts from the next tick. Null when
    // the owner is no AQPlayerController, has no pawn or has one of another class.
    return controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
}

bool UQContextAttackManager::HandleInput(EQContextAttackInput input)
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller || !GetControlledPawn()) return false;
    // This test only decides whether the input is consumed. The queued action carries the input
    // and not the victim, so the victim is the one on offer when the action runs.
    const bool offered = m_currentAttacks.ContainsByPredicate([input](const FQContextAttackTarget& target) { return target.m_input == input; });
    if (!offered) return false;
    // Without a queue the attack is tried at once, and the input counts as consumed whether or not
    // the attack starts.
    if (!controller->m_actionQueueComponent)
    {
        ExecuteContextAttack(input);
        return true;
    }
    FQQueuedAction action;
    action.m_type = QQA_ContextAttack;
    action.m_param1 = static_cast<int32>(input);
    controller->m_actionQueueComponent->QueueAction(action);
    return true;
}

bool UQContextAttackManager::ExecuteContextAttack(EQContextAttackInput input)
{
    AQPawn* pawn = GetControlledPawn();
    if (!pawn) return false;
    const FQContextAttackTarget* target = m_currentAttacks.FindByPredicate([input](const FQContextAttackTarget& offer) { return offer.m_input == input; });
    // Time can pass between the press and this call, so the offer, its index and its victim are
    // all tested again. A victim on its way to destruction counts as none.
    if (!target || !m_contextAttacks.IsValidIndex(target->m_attackIndex) || !target->m_targetPawn || target->m_targetPawn->IsPendingKillPending()) return false;
    UQAlignedMeleeAttack* attack = m_contextAttacks[target->m_attackIndex];
    return attack && attack->ExecuteAttack(pawn, target->m_targetPawn);
}

// ---- offers -----------------------------------------------------------------------------------

FQContextAttackInputData* UQContextAttackManager::FindInputData(EQContextAttackInput input)
{
    return m_inputData.FindByPredicate([input](const FQContextAttackInputData& entry) { return entry.m_attackInput == input; });
}

void UQContextAttackManager::SetTargetDisplay(const FQContextAttackTarget& target, bool show)
{
    // Showing and hiding leave the offer list alone. An offer whose entry or trait is missing is
    // not displayed or bound, but TickComponent still stores it and HandleInput accepts it.
    const FQContextAttackInputData* data = FindInputData(target.m_input);
    if (!data)
    {
        UE_LOG(LogQWeapon, Warning, "UQContextAttackManager::SetTargetDisplay: No target data!");
        return;
    }
    // Callers must pass a victim: ChooseTargets makes no offer without one, and both places that
    // hide test the pointer first.
    checkf(target.m_targetPawn, "target.m_targetPawn");
    UQTrait* trait = target.m_targetPawn->GetTraitByName(data->m_traitName);
    if (!trait)
    {
        UE_LOG(LogQWeapon, Error, "UQContextAttackManager::SetTargetDisplay: Trait %s not found on pawn %s", *data->m_traitName.ToString(),
               *target.m_targetPawn->GetName());
        return;
    }
    // Made in the same run of InitForOwningPlayer as the attacks that lead to offers.
    checkf(m_contextAttackInput, "m_contextAttackInput");
    if (show)
    {
        FQS_TraitExecutionData executionData;
        trait->ActivateTraitLocally(executionData);
        if (!data->m_actionName.IsNone()) m_contextAttackInput->AddActionBinding(data->m_inputBinding);
        return;
    }
    trait->FinishTrait();
    if (data->m_actionName.IsNone()) return;
    // Showing added one binding for the action, so the first one with its name is removed and the
    // search ends.
    for (int32 index = 0; index < m_contextAttackInput->GetNumActionBindings(); ++index)
    {
        if (m_contextAttackInput->GetActionBinding(index).ActionName != data->m_actionName) continue;
        m_contextAttackInput->RemoveActionBinding(index);
        break;
    }
}

void UQContextAttackManager::ChooseTargets(AQPawn* pawn, TArray<FQContextAttackTarget>& r_chosen)
{
    r_chosen.Reset();
    TArray<FQContextAttackTarget> candidates;
    TArray<EQContextAttackInput> inputOrder;
    for (int32 index = 0; index < m_contextAttacks.Num(); ++index)
    {
        UQAlignedMeleeAttack* attack = m_contextAttacks[index];
        if (!attack) continue;
        // Only a starting value: the candidate is filed under whatever input holds after the call.
        EQContextAttackInput input = PrimaryAttack;
        AQPawn* victim = attack->FindValidVictim(pawn, input);
        if (!victim) continue;
        candidates.Add(FQContextAttackTarget{victim, input, index});
        inputOrder.AddUnique(input);
    }
    for (EQContextAttackInput input : inputOrder)
    {
        // The pointers stay valid because candidates no longer grows once the first loop has
        // ended. A group has at least one member, as each input in inputOrder came from a
        // candidate.
        TArray<const FQContextAttackTarget*> group;
        for (const FQContextAttackTarget& candidate : candidates)
            if (candidate.m_input == input) group.Add(&candidate);
        int32 pick = 0;
        // In a group of 3, a draw of 20000 gives 20000 / 32768 * 3 = 1.83, so index 1, and the
        // largest draw, 32767, gives 2.9999, so index 2. The Min holds the index inside the group;
        // a lone candidate needs no draw.
        if (group.Num() > 1) pick = FMath::Min(static_cast<int32>(FMath::Rand() / ContextAttackRandRange * group.Num()), group.Num() - 1);
        r_chosen.Add(*group[pick]);
    }
}

// Does nothing on an empty list, so the tick can call it again and again while the pawn is missing
// or may not fire.
void UQContextAttackManager::HideAllTargets()
{
    for (int32 index = m_currentAttacks.Num() - 1; index >= 0; --index)
        if (m_currentAttacks[index].m_targetPawn) SetTargetDisplay(m_currentAttacks[index], false);
    m_currentAttacks.Reset();
}

void UQContextAttackManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    SCOPE_CYCLE_COUNTER(QSTAT_ContextAttackManager_Tick);
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    AQPawn* pawn = GetControlledPawn();
    // The controller needs no null test of its own: GetControlledPawn gives a pawn only when the
    // owner is an AQPlayerController.
    if (!pawn || controller->IsControlRestricted(QCR_Fire))
    {
        HideAllTargets();
        return;
    }
    TArray<FQContextAttackTarget> chosen;
    ChooseTargets(pawn, chosen);
    // Runs backwards because RemoveAt moves the later entries down. If the victim for an input
    // changes from A to B, A's binding goes here and B's is added below, so the action ends up
    // with one.
    for (int32 index = m_currentAttacks.Num() - 1; index >= 0; --index)
    {
        const FQContextAttackTarget& current = m_currentAttacks[index];
        if (chosen.ContainsByPredicate([&current](const FQContextAttackTarget& offer) { return offer.IsSameOffer(current); })) continue;
        // a victim that went away has nothing left to hide
        if (current.m_targetPawn) SetTargetDisplay(current, false);
        m_currentAttacks.RemoveAt(index);
    }
    for (int32 index = chosen.Num() - 1; index >= 0; --index)
    {
        const FQContextAttackTarget& offer = chosen[index];
        if (m_currentAttacks.ContainsByPredicate([&offer](const FQContextAttackTarget& current) { return current.IsSameOffer(offer); })) continue;
        // An instant attack is executed and taken out of chosen, so it is neither displayed nor
        // stored. It is therefore tried again on each tick on which it is chosen.
        if (offer.m_input == InstantTrigger)
        {
            m_contextAttacks[offer.m_attackIndex]->ExecuteAttack(pawn, offer.m_targetPawn);
            chosen.RemoveAt(index);
            continue;
        }
        SetTargetDisplay(offer, true);
    }
    // The whole list is replaced, even where the offers match: another attack may have been drawn
    // for the same victim and input, and m_attackIndex has to follow it.
    m_currentAttacks = chosen;
}
