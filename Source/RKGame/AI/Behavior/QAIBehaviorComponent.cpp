/*
 * Keeps a main tree and an interaction tree, and on an active tick raises events, re-evaluates the
 * current tree and executes its action. m_behaviorState ties the parts together: it chooses the
 * buffer new nodes come from, the tree that receives events and the tree that is updated, so it
 * has to be set before a factory builds. An interaction leaves the main tree in its buffer and
 * puts the saved state back when it ends. Re-evaluating can end in OnBehaviorFinished, which may
 * destroy the tree, so the update methods fetch the root again afterwards.
 */
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "RKGameFrameParts.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Misc/AssertionMacros.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(UQAIBehaviorComponent, "/Script/RKGame", CLASS_None)

UQAIBehaviorComponent::UQAIBehaviorComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    // TickComponent returns early while the component is inactive, so without this the trees would
    // wait for an explicit Activate.
    bAutoActivate = true;
}

UQAIBehaviorComponent::~UQAIBehaviorComponent()
{
    // the nodes' destructors must run even when the component goes without being unregistered
    DestroyTree(m_interactionBuffer, true);
    DestroyTree(m_mainBuffer, true);
}

void UQAIBehaviorComponent::DeclareReflection(FClassBuilder& c)
{
    // Transient keeps the two references out of saved data; InitializeOwnerReferences finds them
    // again at run time.
    c.Property("m_targetList", &UQAIBehaviorComponent::m_targetList, CPF_Transient);
    c.Property("m_controller", &UQAIBehaviorComponent::m_controller, CPF_Transient);
    c.Property("m_isOnlyAlertedToCombatTarget", &UQAIBehaviorComponent::m_isOnlyAlertedToCombatTarget, CPF_Transient);
    c.Function("ClearBehaviors", &UQAIBehaviorComponent::ClearBehaviors, FUNC_BlueprintCallable);
    c.Function("TurnOffBehavior", &UQAIBehaviorComponent::TurnOffBehavior, FUNC_BlueprintCallable);
    c.Function("TurnOnBehavior", &UQAIBehaviorComponent::TurnOnBehavior, FUNC_BlueprintCallable);
}

// ---- owner --------------------------------------------------------------------------------------------

void UQAIBehaviorComponent::OnRegister()
{
    Super::OnRegister();
    InitializeOwnerReferences();
}

void UQAIBehaviorComponent::OnUnregister()
{
    Super::OnUnregister();
    ReleaseOwnerReferences();
}

void UQAIBehaviorComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    // Deactivate let go of the references, so activation has to look them up again; right after
    // OnRegister this merely repeats the lookup.
    InitializeOwnerReferences();
}

void UQAIBehaviorComponent::Deactivate()
{
    // the engine's SetActive is not virtual: a deactivation stops the agent's activity here instead
    if (IsActive()) StopAIActivity();
    // The activity is stopped before both of these calls: Super ends the active state that the
    // test above reads, and the release drops the controller that StopAIActivity works through.
    Super::Deactivate();
    ReleaseOwnerReferences();
}

void UQAIBehaviorComponent::InitializeOwnerReferences()
{
    checkf(GetOwner() != nullptr, "owner !=NULL");
    // Null when the owner is not an AI controller, which is why uses of m_controller in this
    // component test it first.
    m_controller = Cast<AQAIController>(GetOwner());
    m_targetList = GetOwner()->FindComponentByClass<UQAITargetListComponent>();
}

void UQAIBehaviorComponent::ReleaseOwnerReferences()
{
    // The trees are aborted first, while the controller and target list can still be reached
    // through this component.
    ClearBehaviors();
    m_controller = nullptr;
    m_targetList = nullptr;
}

// ---- trees and memory --------------------------------------------------------------------------------

QAIActiveBehaviorNode* UQAIBehaviorComponent::GetMainBehavior() const
{
    return m_mainBuffer.Get<QAIActiveBehaviorNode>();
}

QAIActiveBehaviorNode* UQAIBehaviorComponent::GetInteractionBehavior() const
{
    return m_interactionBuffer.Get<QAIActiveBehaviorNode>();
}

void* UQAIBehaviorComponent::AllocateNodeMemory(int32 size)
{
    // The state decides the buffer, not the caller, which is why the Run methods set it before a
    // factory is called. A tree built in the wrong state would land in the other tree's buffer.
    return m_behaviorState == QAIBS_Interaction ? m_interactionBuffer.Allocate(size) : m_mainBuffer.Allocate(size);
}

template <typename TBuffer>
void UQAIBehaviorComponent::DestroyTree(TBuffer& buffer, bool isClearing)
{
    if (QAIActiveBehaviorNode* root = buffer.template Get<QAIActiveBehaviorNode>())
    {
        checkf(root->IsA<QAIActiveBehaviorNode>(), "oldBehavior->IsA<QAIActiveBehaviorNode>()");
        // The walk and the action are aborted while the nodes still exist, then the tree is
        // destroyed, and the buffer is emptied last because the nodes live inside it. The
        // component comes from the root as this function is static. Unlike EndInteractionBehavior,
        // it goes on whatever AbortExecution returns.
        root->AbortEvaluation(root->m_aiBehaviorComponent);
        root->AbortExecution(isClearing, 0.0f);
        root->DestroyTree();
    }
    buffer.Reset();
}

void UQAIBehaviorComponent::ClearBehaviors()
{
    DestroyTree(m_interactionBuffer, true);
    DestroyTree(m_mainBuffer, true);
    // Counted even when both buffers were empty already, so a changed serial does not prove that a
    // tree was removed.
    ++m_behaviorSerial;
}

void UQAIBehaviorComponent::RunGenericBehavior(const UQAIGenericBehavior* genericBehavior)
{
    if (!genericBehavior)
    {
        UE_LOG(LogQAI, Warning, "Not applying new behavior because it's null");
        m_behaviorState = QAIBS_None;
        return;
    }
    const AController* controller = Cast<AController>(GetOwner());
    if (!controller)
    {
        UE_LOG(LogQAI, Warning, "Warning: tried to Run Generic Behavior with missing Controller!");
        return;
    }
    const AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
    if (!pawn)
    {
        UE_LOG(LogQAI, Warning, "Warning: tried to Run Generic Behavior with missing AQPawn!");
        return;
    }
    // Reached only after the checks above, so a missing controller or pawn leaves the running
    // trees alone.
    ClearBehaviors();
    // Set before building: with Interaction still in place, the new main tree would be allocated
    // from the smaller interaction buffer.
    m_behaviorState = QAIBS_Generic;
    if (pawn->IsHumanType()) QAIBuildGenericHumanBehavior(this, *genericBehavior);
    else QAIBuildGenericZombieBehavior(this, *genericBehavior);
    RequestDebugDataRefresh();
}

void UQAIBehaviorComponent::RunBehavior(QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData)
{
    checkf(factory != nullptr, "behavior !=NULL");
    // The state is left as it is, so a caller has to set it first; RunScriptedBehavior does so
    // through QAISetBehaviorInterrupted.
    ClearBehaviors();
    factory(this, nullptr, creationData);
}

void UQAIBehaviorComponent::RunScriptedBehavior(const FQS_AIKismetBehavior& behavior)
{
    // Looked up before anything changes: an index outside the list leaves the current trees and
    // state untouched.
    const QAIBehaviorFactory factory = GetBehaviorFactory(behavior);
    if (!factory) return;
    QAISetBehaviorInterrupted(this);
    RunBehavior(factory, behavior.m_creationData);
}

void QAISetBehaviorInterrupted(UQAIBehaviorComponent* component)
{
    if (!component) return;
    component->m_behaviorState = QAIBS_Scripted;
    // the owner, not m_controller: a component the level of detail switched off has let go of that
    if (AQAIController* controller = Cast<AQAIController>(component->GetOwner())) controller->SetLODLevel(QAILOD_Active);
}

void UQAIBehaviorComponent::RunInteractionBehavior(const FQS_AIKismetBehavior& behavior)
{
    if (m_behaviorState == QAIBS_Interaction)
    {
        UE_LOG(LogQAI, Warning,
               "RunInteractionBehavior() - Tried to run a interaction behavior when a interaction behavior is already running. Only one running is allowed.");
        return;
    }
    // The main tree stays in its own buffer and is not aborted here; EndInteractionBehavior
    // restores this state so that the tree is updated again.
    m_stateBeforeInteraction = m_behaviorState;
    m_behaviorState = QAIBS_Interaction;
    // Without a factory the state is Interaction with no tree; the next UpdateInteractionBehavior
    // then finds no root, logs an error and returns to the saved state.
    if (const QAIBehaviorFactory factory = GetBehaviorFactory(behavior))
    {
        factory(this, nullptr, behavior.m_creationData);
        ++m_behaviorSerial;
    }
    RequestDebugDataRefresh();
}

void UQAIBehaviorComponent::TurnOffBehavior()
{
    // The trees stay in memory and the update still re-evaluates the current one; the flag only
    // holds back the execution of its action.
    m_isSwitchedOff = true;
    for (QAIActiveBehaviorNode* root : {GetInteractionBehavior(), GetMainBehavior()})
    {
        if (!root) continue;
        checkf(root->IsA<QAIActiveBehaviorNode>(), "behavior->IsA<QAIActiveBehaviorNode>()");
        root->AbortEvaluation(this);
        root->AbortExecution(false, 0.0f);
    }
    if (m_controller) m_controller->ClearAllFocus();
}

void UQAIBehaviorComponent::PendAbortOfRunningNode()
{
    QAIActiveBehaviorNode* root = GetMainBehavior();
    if (!root) return;
    checkf(root->IsA<QAIActiveBehaviorNode>(), "behavior->IsA<QAIActiveBehaviorNode>()");
    // an unnamed phase: every action takes it as a continuing update, and the root sets it back after it
    if (root->m_activeAction && root->m_activeAction->m_executionUpdateType == QAIUT_ContinuousUpdate)
    {
        // A pending first update or abort is left alone: overwriting a first update would, for
        // example, make QAIWaitNode skip choosing its duration.
        root->m_activeAction->m_executionUpdateType = static_cast<QAIUpdateType>(3);
    }
}

void UQAIBehaviorComponent::StopAIActivity()
{
    if (!m_controller) return;
    m_controller->ClearFocus(EAIFocusPriority::Gameplay);
    const AQPawn* pawn = Cast<AQPawn>(m_controller->GetPawn());
    if (AQWeapon* weapon = pawn ? pawn->GetActiveWeapon(0) : nullptr) weapon->CancelMelee();
    if (UQAIPathFinderComponent* pathFinder = m_controller->GetPathFinderComponent()) pathFinder->StopMovement(true);
}

FQAITarget* UQAIBehaviorComponent::GetTargetByActor(const AActor* actor) const
{
    return m_targetList ? m_targetList->GetTargetByActorSearch(actor) : nullptr;
}

AActor* UQAIBehaviorComponent::GetBlackboardActor(uint8 entry) const
{
    // The range test keeps QAIBBE_COUNT, the mark for no entry, from indexing the blackboard; an
    // actor that was destroyed gives null through the weak pointer.
    return entry < QAIBBE_COUNT ? m_blackboard.GetEntry(static_cast<QAIBlackboardEntry>(entry)).m_actor.Get() : nullptr;
}

FQAITarget* UQAIBehaviorComponent::GetBlackboardTarget(uint8 entry) const
{
    if (entry >= QAIBBE_COUNT || !m_targetList) return nullptr;
    const QAIBlackboardEntryData& data = m_blackboard.GetEntry(static_cast<QAIBlackboardEntry>(entry));
    // An actor without a record returns null here; the noise record is used only when the entry
    // holds no live actor.
    if (const AActor* actor = data.m_actor.Get()) return m_targetList->GetTargetByActorSearch(actor);
    return data.m_isNoiseTarget ? m_targetList->GetFirstNoiseTarget() : nullptr;
}

void UQAIBehaviorComponent::SetCurrentAttackTarget(AActor* actor, bool onlyAlerted)
{
    AQPawnAI* pawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    // Both values have to match. Going from (A, true) to (A, false) passes, so a target the agent
    // was only alerted to becomes a combat target and is shared; a second (A, false) returns here.
    if (pawn->m_currentAttackTarget.Get() == actor && onlyAlerted == m_isOnlyAlertedToCombatTarget) return;
    pawn->m_currentAttackTarget = actor;
    // Push-model replication looks at a property only once it is marked dirty, so a write without
    // this may not reach the clients.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_currentAttackTarget, pawn);
    m_isOnlyAlertedToCombatTarget = onlyAlerted;
    // Null is a valid argument that clears the target; turning and sharing need an actor.
    if (!actor) return;
    const USceneComponent* root = actor->GetRootComponent();
    if (pawn->HasTurnAnimation()) pawn->TryPlayTurnAnimation(root ? root->GetComponentLocation() : FVector::ZeroVector);
    if (!onlyAlerted) pawn->ShareTargetWithNearbyAIs(-1.0f);
}

void UQAIBehaviorComponent::OnBehaviorFinished()
{
    // A scripted tree is removed but the state stays Scripted, so the agent has no main tree to
    // run until another behaviour is built. The root that called this may be gone when it returns.
    if (m_behaviorState == QAIBS_Scripted) ClearBehaviors();
    else if (m_behaviorState == QAIBS_Interaction) EndInteractionBehavior(0.0f);
}

// ---- events -------------------------------------------------------------------------------------------

void UQAIBehaviorComponent::TriggerBehaviorEvent(QAIBehaviorEvent event)
{
    if (!ensureMsgf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT")) return;
    // During an interaction the main tree gets nothing directly; EndInteractionBehavior passes an
    // event on once the earlier state is back.
    QAIActiveBehaviorNode* root = m_behaviorState == QAIBS_Interaction ? GetInteractionBehavior() : GetMainBehavior();
    if (!root || root->HasPendingEvent() || !root->CanActiveActionBeInterrupted()) return;
    root->OfferEvent(event, false);
    root->OfferEvent(event, true);
}

bool UQAIBehaviorComponent::IsReactingToEvent(QAIBehaviorEvent event) const
{
    if (!ensureMsgf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT")) return false;
    const QAIActiveBehaviorNode* root = GetMainBehavior();
    return root && root->IsEventRegistered(event, true);
}

void UQAIBehaviorComponent::CheckForEvents(QAIActiveBehaviorNode* root)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - CheckForEvents", STAT_QAIBehCheckForEvents, STATGROUP_QAI);
    // an agent whose controller came without a target list still runs its tree, without these events
    if (!ensureMsgf(m_targetList != nullptr, "m_targetList")) return;
    if (!root || root->HasPendingEvent() || !root->CanActiveActionBeInterrupted()) return;
    const auto isRegistered = [root](QAIBehaviorEvent event, bool forExecution) { return root->IsEventRegistered(event, forExecution); };
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - CheckForEvents_Reset", STAT_QAIBehCheckForEventsReset, STATGROUP_QAI);
        // asked only when a tree waits for it: a passed check holds back the next one for a while
        if ((isRegistered(QAIBHE_Reset, false) || isRegistered(QAIBHE_Reset, true)) && m_controller && m_controller->ShouldReset())
        {
            root->OfferEvent(QAIBHE_Reset, false);
            root->OfferEvent(QAIBHE_Reset, true);
            return;
        }
    }
    AActor* blackboardActor = m_blackboard.GetEntry(QAIBBE_Target).m_actor.Get();
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - CheckForEvents_BetterAttackTarget", STAT_QAIBehCheckForEventsBetterAttackTarget, STATGROUP_QAI);
        const bool forEvaluation = isRegistered(QAIBHE_BetterAttackTarget, false);
        const bool forExecution = isRegistered(QAIBHE_BetterAttackTarget, true);
        // The list is searched for this only if the tree has registered the event; otherwise best
        // is null and the check is skipped.
        const FQAITarget* best = forEvaluation || forExecution ? m_targetList->GetTargetWithHighestAggro() : nullptr;
        if (best)
        {
            const AActor* actor = best->m_actor.Get();
            if (!actor) return;
            // Evaluation is judged by the blackboard's target, execution by the running action's
            // own, since the two can differ. With both registered, blackboard A and best B, the
            // evaluation event is offered; once the blackboard holds B while the action still
            // targets A, the execution event follows, provided no evaluation runs and B is
            // visible, remembered or recently sensed.
            if (forEvaluation && actor != blackboardActor)
            {
                root->OfferEvent(QAIBHE_BetterAttackTarget, false);
                return;
            }
            const AActor* actionTarget = root->m_activeAction ? root->m_activeAction->GetTargetActor() : nullptr;
            if (forExecution && !root->IsEvaluating() && (best->IsVisibleOrRemembered() || best->IsRecentlySensed()) && actionTarget != actor)
            {
                root->OfferEvent(QAIBHE_BetterAttackTarget, true);
                return;
            }
        }
    }
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - CheckForEvents_AttackTargetSeen", STAT_QAIBehCheckForEventsAttackTargetSeen, STATGROUP_QAI);
        const FQAITarget* target = m_targetList->GetTargetByActorSearch(blackboardActor);
        // spotted in this very update: its spotted time starts at 0
        if (target && target->m_isSpotted && target->m_timeSpotted == 0.0f)
        {
            // One kind of registration is served per update, evaluation before execution.
            if (isRegistered(QAIBHE_AttackTargetWasSeen, false))
            {
                root->OfferEvent(QAIBHE_AttackTargetWasSeen, false);
                return;
            }
            if (isRegistered(QAIBHE_AttackTargetWasSeen, true))
            {
                root->OfferEvent(QAIBHE_AttackTargetWasSeen, true);
                return;
            }
        }
    }
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - CheckForEvents_InvestigateTarget", STAT_QAIBehCheckForEventsInvestigateTarget, STATGROUP_QAI);
        const FQAITarget* best = m_targetList->GetTargetWithHighestAggro();
        // While an evaluation runs, a new location of the blackboard's own target does not raise
        // the event, but that of another target does.
        if (best && best->HasNewSensedLocation() && (!root->IsEvaluating() || best->m_actor.Get() != blackboardActor))
        {
            // Offered for both evaluation and execution without asking whether it is registered,
            // since the root drops an event no decorator registered.
            TriggerBehaviorEvent(QAIBHE_TargetNeedsToBeInvestigated);
        }
    }
}

// ---- update -------------------------------------------------------------------------------------------

void UQAIBehaviorComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_AIBehavior);
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Tick Total", STAT_QAIBehTickTotal, STATGROUP_QAI);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsActive()) return;
    // A paused tick skips the behaviour but still refreshes the debug data and the log below.
    if (tickType != LEVELTICK_PauseTick) UpdateBehavior(deltaTime);
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Log Debug", STAT_QAIBehLogDebug, STATGROUP_QAI);
    UpdateDebugData();
    LogDebugEntries();
}

void UQAIBehaviorComponent::LogDebugEntries()
{
    AQPawnAI* pawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    // the pawn's flag first: a log is only ever enabled while it is set, and an idle debug component
    // is not read every frame
    UQAIDebugComponent* log = pawn && pawn->m_aiDebugLogging && !pawn->IsActorBeingDestroyed() ? pawn->m_aiDebugComponent : nullptr;
    const QAIActiveBehaviorNode* root = GetMainBehavior();
    if (!log || !log->IsLoggingEnabled() || !root) return;
    const QAIBehaviorDebugger& debugger = root->GetDebugger();
    const FString pawnName = pawn->GetName();
    // With 100 entries the loop runs from 55 to 99; with 10 the start of -35 is raised to 0 and
    // the whole list is sent.
    for (int32 i = FMath::Max(0, debugger.Num() - LoggedDebugEntries); i < debugger.Num(); ++i)
    {
        log->AddAILogEntry(QEADLET_Behavior, debugger.GetEntry(i).GetDebugText(), pawnName);
    }
}

void UQAIBehaviorComponent::UpdateBehavior(float deltaTime)
{
    if (const AQPawnAI* pawn = m_controller ? Cast<AQPawnAI>(m_controller->GetPawn()) : nullptr)
    {
        // The flag follows the trait in both directions: TurnOffBehavior runs once when blocking
        // begins, and the flag is dropped on the first update without a blocking trait. Without an
        // AI pawn it keeps its value.
        const bool isBlocked = pawn->IsBehaviorBlockedByTrait();
        if (m_isSwitchedOff && !isBlocked) m_isSwitchedOff = false;
        else if (!m_isSwitchedOff && isBlocked) TurnOffBehavior();
    }
    if (m_behaviorState == QAIBS_Interaction)
    {
        // The main tree is neither re-evaluated nor executed while an interaction runs.
        UpdateInteractionBehavior(deltaTime);
        return;
    }
    if (QAIActiveBehaviorNode* root = GetMainBehavior())
    {
        // Events come before the walk, so one offered here is already pending when ReEvaluate runs
        // in the same update.
        CheckForEvents(root);
        root->ReEvaluate(this, deltaTime);
    }
    // the walk may have ended a scripted tree
    QAIActiveBehaviorNode* root = GetMainBehavior();
    // A switched-off agent stops here, re-evaluated but not executed. An interaction started
    // during the walk gets its first update on the next tick, and the main action is held back at
    // once.
    if (m_isSwitchedOff || !root || m_behaviorState == QAIBS_Interaction) return;
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh - Update Behavior", STAT_QAIBehUpdateBehavior, STATGROUP_QAI);
    checkf(root->IsA<QAIActiveBehaviorNode>(), "behavior->IsA<QAIActiveBehaviorNode>()");
    root->UpdateBehavior(this, deltaTime);
}

void UQAIBehaviorComponent::UpdateInteractionBehavior(float deltaTime)
{
    QAIActiveBehaviorNode* root = GetInteractionBehavior();
    if (!root)
    {
        UE_LOG(LogQAI, Error,
               "UpdateInteractionBehavior(), tried updating the interaction behavior however it was null, reverting back to the old generic behavior.");
        EndInteractionBehavior(deltaTime);
        return;
    }
    CheckForEvents(root);
    // An event the interaction tree could handle ends the interaction instead of being handled
    // inside it.
    if (m_interactionFinished || root->HasEventToHandle())
    {
        EndInteractionBehavior(deltaTime);
        return;
    }
    root->ReEvaluate(this, deltaTime);
    // the walk may have ended the interaction
    root = GetInteractionBehavior();
    if (!m_isSwitchedOff && root && m_behaviorState == QAIBS_Interaction) root->UpdateBehavior(this, deltaTime);
}

void UQAIBehaviorComponent::EndInteractionBehavior(float deltaTime)
{
    QAIBehaviorEvent handOver = QAIBHE_COUNT;
    if (QAIActiveBehaviorNode* root = GetInteractionBehavior())
    {
        // A refusal leaves the tree, the state, m_interactionFinished and the pending event as
        // they were, so the later attempt starts from the same situation.
        if (!root->AbortExecution(false, deltaTime)) return;  // tried again next update
        // Read before DestroyTree, which ends the root that holds the event; QAIBHE_COUNT stands
        // for none.
        if (root->HasEventToHandle()) handOver = root->GetPendingEvent();
        DestroyTree(m_interactionBuffer, false);
    }
    ++m_behaviorSerial;
    // Left set, this would end the next interaction on its first update.
    m_interactionFinished = false;
    // Restored before the event is passed on, because TriggerBehaviorEvent picks its tree by
    // state: still in Interaction, it would look in the emptied buffer and drop the event.
    m_behaviorState = m_stateBeforeInteraction;
    if (handOver != QAIBHE_COUNT) TriggerBehaviorEvent(handOver);
}
