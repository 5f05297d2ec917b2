// UQAIBehaviorComponent: the AI controller's component that owns and runs its pawn's behaviour trees.
// The trees are built by factories into two fixed node buffers (the main behaviour and, on top of it,
// the behaviour of an interaction the AI takes part in); every frame the component checks for events,
// re-evaluates the running tree and executes its action. It turns behaviour off while a trait holds the
// pawn, and it is the door through which the pawn, the controller and the AI components send behaviour
// events. Server game thread only.
#pragma once

#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "AI/Behavior/System/QAIBlackboard.h"
#include "AI/Behavior/System/QMemoryBuffer.h"
#include "Core/Math/Color.h"
#include "Core/Math/LinearColor.h"
#include "Engine/ActorComponent.h"

class AActor;
class AQAIController;
class QAIActiveBehaviorNode;
class QAINode;
class UQAIGenericBehavior;
class UQAITargetListComponent;
struct FQAITarget;

class UQAIBehaviorComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIBehaviorComponent, UActorComponent)

public:
    // The node buffers' sizes. The largest trees built so far (the benchmark's 40-node tree takes
    // about half of the main buffer) leave room for the factories' trees; a tree that does not fit
    // fails instead of running with missing parts.
    static constexpr int32 MainBufferCapacity = 6000;
    static constexpr int32 InteractionBufferCapacity = 1100;
    using FMainBuffer = QMemoryBuffer<MainBufferCapacity>;
    using FInteractionBuffer = QMemoryBuffer<InteractionBufferCapacity>;

    explicit UQAIBehaviorComponent(const FObjectInitializer& init);
    ~UQAIBehaviorComponent() override;
    static void DeclareReflection(FClassBuilder& c);

    // ---- running behaviours ---------------------------------------------------------------------
    // Builds and runs the generic behaviour for the owning controller's AI pawn: the trees cleared,
    // state Generic, the human tree for a human pawn, else the zombie tree. Null: warned, state None,
    // the trees stay. Without a controller or an AI pawn: warned, nothing changes.
    void RunGenericBehavior(const UQAIGenericBehavior* genericBehavior);
    // With a factory: state Scripted, the controller's level of detail 1, then RunBehavior. Without
    // one nothing happens.
    void RunScriptedBehavior(const FQS_AIKismetBehavior& behavior);
    // Clears the trees and builds factory's tree with creationData.
    void RunBehavior(QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData);
    // Unless an interaction runs already (warned, nothing changes): remembers the state, switches to
    // Interaction and builds the behaviour's tree in the interaction buffer.
    void RunInteractionBehavior(const FQS_AIKismetBehavior& behavior);
    // Aborts and destroys both trees and empties both buffers; the state stays.
    void ClearBehaviors();
    bool HasBehaviors() const { return GetMainBehavior() || GetInteractionBehavior(); }
    // Aborts the walk and the action of both trees and clears the controller's focus; until the next
    // update that finds the pawn free of a blocking trait nothing is executed.
    void TurnOffBehavior();
    void TurnOnBehavior() { m_isSwitchedOff = false; }
    bool IsSwitchedOff() const { return m_isSwitchedOff; }
    // Marks the main tree's running action to be told that it goes on after a stumble.
    void PendAbortOfRunningNode();
    // Clears the controller's gameplay focus, cancels the melee attack of the pawn's active weapon and
    // stops the pawn's movement through the path finder (keeping its movement focus).
    void StopAIActivity();
    // Called by a root whose walk ended without an action: a scripted tree is cleared, an interaction
    // ends; a generic tree starts again from its root on the next update.
    void OnBehaviorFinished();

    // ---- events ---------------------------------------------------------------------------------
    // Offers the event to the running tree (the interaction's while one runs) for evaluation and for
    // execution. Dropped without a tree, while an event is pending or while the running action may not
    // be interrupted; an event no decorator registered is dropped by the root.
    void TriggerBehaviorEvent(QAIBehaviorEvent event);
    // Whether the main tree has the event registered for execution.
    bool IsReactingToEvent(QAIBehaviorEvent event) const;
    // Raises the events the target list and the blackboard call for, before root re-evaluates: a reset
    // when the controller strayed too far, a better attack target, the blackboard target just spotted,
    // a target to investigate. The first check that offers an event ends it; nothing while root holds
    // an event or its action may not be interrupted, nor without a target list (reported once).
    void CheckForEvents(QAIActiveBehaviorNode* root);

    // ---- targets --------------------------------------------------------------------------------
    // The target list's record of actor; null without a target list or record.
    FQAITarget* GetTargetByActor(const AActor* actor) const;
    UQAITargetListComponent* GetTargetList() const { return m_targetList; }
    // The record of the target a blackboard entry names: the list's record of its actor, else, for a
    // noise target, the list's first noise record; null for no entry (QAIBBE_COUNT) or no record.
    // The actor a blackboard entry holds; null for no entry or none held.
    AActor* GetBlackboardActor(uint8 entry) const;
    FQAITarget* GetBlackboardTarget(uint8 entry) const;
    // The controlled pawn attacks actor [opt] from now on; onlyAlerted marks it as a target the agent
    // is only alerted to. A new combat target turns the pawn towards it and, unless onlyAlerted, is
    // shared with nearby AIs. The same target and mark again do nothing.
    void SetCurrentAttackTarget(AActor* actor, bool onlyAlerted);

    // ---- debugging ------------------------------------------------------------------------------
    // The debug description of the running tree is to be built again (a pawn starts being watched,
    // a new behaviour runs).
    void RequestDebugDataRefresh() { m_isDebugDataOutOfDate = true; }
    bool IsDebugDataOutOfDate() const { return m_isDebugDataOutOfDate; }
    // While the pawn's AI log is being taken: the texts of the main tree's last LoggedDebugEntries steps,
    // oldest first, go to it (every tick, so a step is sent again while it is among them).
    void LogDebugEntries();
    static constexpr int32 LoggedDebugEntries = 45;
    // Every tick while the pawn is watched: the node lists rebuilt when out of date (and the pawn's
    // flags that they changed set), then the running action's id into the pawn's debug record.
    void UpdateDebugData();
    // The debug id of a procedural action's procedure in slot index: unique among the ids of the
    // tree's nodes and procedures.
    static int32 GetProcedureDebugID(const QAINode* node, int32 index);
    // The pawn's node and procedure lists become those of the running tree (the interaction's while
    // one runs), in post-order: each node after its children.
    void RebuildDebugNodes();
    // Appends node's record to the pawn's node list; nothing without a pawn.
    void AddDebugNode(const QAINode* node);
    // Per colour channel 255 * c^(1/2.2), alpha 255 * a, each truncated and held in 0..255.
    static FColor ToDebugColor(const FLinearColor& color);

    // ---- the trees and their memory ---------------------------------------------------------------
    // The roots; null when the buffer is empty.
    QAIActiveBehaviorNode* GetMainBehavior() const;
    QAIActiveBehaviorNode* GetInteractionBehavior() const;
    // size bytes, raised to a multiple of 8, from the interaction buffer in state Interaction, else from
    // the main buffer; null when they do not fit.
    void* AllocateNodeMemory(int32 size);
    int32 GetMainBufferPosition() const { return m_mainBuffer.m_bufferPosition; }
    int32 GetInteractionBufferPosition() const { return m_interactionBuffer.m_bufferPosition; }
    // The factory a behaviour names; null for an index outside the list.
    static QAIBehaviorFactory GetBehaviorFactory(const FQS_AIKismetBehavior& behavior) { return QAIBehaviorFactoryList::Get(behavior.m_index); }

    QAIBehaviorState GetBehaviorState() const { return m_behaviorState; }
    // Incremented whenever the buffers are cleared or an interaction starts or ends.
    int32 GetBehaviorSerial() const { return m_behaviorSerial; }
    void SetInteractionFinished() { m_interactionFinished = true; }
    QAIBlackboard& GetBlackboard() { return m_blackboard; }
    const QAIBlackboard& GetBlackboard() const { return m_blackboard; }

    // ---- engine hooks ---------------------------------------------------------------------------
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    // One update: events, re-evaluation, execution.
    void UpdateBehavior(float deltaTime);

    UQAITargetListComponent* m_targetList = nullptr;  // the owner's, found at registration and activation
    AQAIController* m_controller = nullptr;        // the owner, when it is an AI controller
    bool m_isOnlyAlertedToCombatTarget = false;    // set by the engage and investigate decorators

private:
    // What every update reads, in the padding after the owner references above rather than after
    // the trees' buffers (a line of its own each frame); the main buffer's position and root follow.
    QAIBehaviorState m_behaviorState = QAIBS_None;
    QAIBehaviorState m_stateBeforeInteraction = QAIBS_None;
    bool m_isSwitchedOff = false;
    bool m_isDebugDataOutOfDate = false;
    bool m_interactionFinished = false;  // the interaction's last action has finished

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    friend void QAISetBehaviorInterrupted(UQAIBehaviorComponent* component);
    void InitializeOwnerReferences();
    void ReleaseOwnerReferences();
    void UpdateInteractionBehavior(float deltaTime);
    // Ends the interaction once its action has aborted; an event it could handle goes to the main tree.
    void EndInteractionBehavior(float deltaTime);
    // Aborts, destroys and empties one tree's buffer.
    template <typename TBuffer>
    static void DestroyTree(TBuffer& buffer, bool isClearing);

    FMainBuffer m_mainBuffer;
    FInteractionBuffer m_interactionBuffer;
    QAIBlackboard m_blackboard;
    int32 m_behaviorSerial = 0;
};

// A script or the pawn took the agent over from its generic behaviour: the state becomes Scripted and
// the controller is woken to full level of detail, so the taken-over agent is not left asleep.
void QAISetBehaviorInterrupted(UQAIBehaviorComponent* component);
