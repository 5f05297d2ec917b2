// UQQuestDynamicSelectionManagerComponent: proposes quests to players without a script naming them.
// The game mode carries one (m_questSelectionManager); it works on the server only. Level designers
// place AQDynamicQuestSelectorActor's, each naming a quest group and a default quest; scripts enable
// players. At intervals the manager takes every enabled player who is not busy with a quest, scores
// the quests the selectors offer him and proposes the best one through the quest item's proposal event.
//
// One cycle has three phases:
//   1. collect, on the game thread (UpdateCollectQuests): the players, their pawns' locations and the
//      selectors' candidates into an FQQuestSelectionProcessData;
//   2. process, on a worker (QQuestDynamicSelectionProcessTask): FQQuestSelectionScoring over the task's
//      own copy of the data. The task hands its results back through a game-thread step that finds the
//      manager again by its weak reference: the worker never touches the manager, so a manager destroyed
//      while it ran (a map change) is simply not there to receive them;
//   3. apply, on the game thread at the tick after the results came (UpdateApply): the proposals and
//      each proposed player's cool-down.
//
// The manager is not auto-activated, but its tick runs from registration: a manager never activated
// still runs cycles for enabled players. Activation binds it to the game-wide quest-changed and
// pawn-died events; deactivating an active manager stops its tick and unbinds it.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "QuestSystem/QQuestSelectionScoring.h"

#include <atomic>

class AQPlayerController;
struct FQS_QuestItem;
struct FQQuestStateChanges;

enum class EQQuestSelectionState : int32
{
    Idle = 0,            // the timer runs; a collection may start
    Collecting = 1,      // inside UpdateCollectQuests
    Processing = 2,      // a process task runs
    ProcessingDone = 3,  // the results are in; the next tick applies them
};

// What the manager keeps of one player.
struct FQQuestSelectionPlayerState
{
    static constexpr uint8 QuestStateDirtyBit = 1;     // an in-process change was seen since the answer was cached
    static constexpr uint8 HasQuestInProcessBit = 2;   // the cached answer of IsAnyQuestInProcess

    uint8 m_flags = 0;
    float m_lastSelectionTime = -1.0f;  // world seconds of the last applied proposal; -1: never
};

class UQQuestDynamicSelectionManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestDynamicSelectionManagerComponent, UActorComponent)

public:
    explicit UQQuestDynamicSelectionManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions (server: a client's world has no AQGameInfo and so no manager) -----------
    // The manager of the context's world, or null with a warning.
    static UQQuestDynamicSelectionManagerComponent* GetDynamicQuestSelectionManager(const UObject* worldContextObject);
    // Activates (enable) or deactivates the manager; false without one.
    static bool EnableDynamicQuestSelectionManager(bool enable, const UObject* worldContextObject);
    static bool IsDynamicQuestSelectionManagerEnabled(const UObject* worldContextObject);
    // Adds the player to or removes him from the enabled players. Always false (nothing reads it).
    static bool EnableDynamicQuestSelectionForPlayer(AQPlayerController* player, bool enable, const UObject* worldContextObject);
    // Asks for a selection of an enabled player at the next idle tick, past his cool-down. False for a
    // player who is not enabled (nothing changes) or without a manager.
    static bool EnforceDynamicQuestSelectionForPlayer(AQPlayerController* player, const UObject* worldContextObject);
    static bool IsPlayerEnabledForDynamicQuestSelection(AQPlayerController* player, const UObject* worldContextObject);

    // ---- component -------------------------------------------------------------------------------
    void PostInitProperties() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- state -----------------------------------------------------------------------------------
    EQQuestSelectionState GetState() const { return m_state.load(std::memory_order_acquire); }
    bool IsProcessing() const { return GetState() == EQQuestSelectionState::Processing; }
    bool IsProcessingDone() const { return GetState() == EQQuestSelectionState::ProcessingDone; }
    float GetCurrentUpdateInterval() const { return m_currentUpdateInterval; }
    float GetTimeSinceUpdate() const { return m_timeSinceUpdate; }
    int32 GetNumEnforcedPlayers() const { return m_enforcedPlayers.Num(); }
    // How many cycles handed results back (each one applied at the tick after).
    uint32 GetNumProcessedCycles() const { return m_processedCycles; }
    // The cached in-process answer for the player (adds his record when new).
    bool HasQuestInProcess(AQPlayerController* player);
    // -1 without a record.
    float GetLastSelectionTime(const AQPlayerController* player) const;

    // ---- developer's view ------------------------------------------------------------------------
    // With m_recordScores, the last run's scored candidates and the thread it ran on.
    const TArray<FQQuestSelectionScore>& GetLastScores() const { return m_lastScores; }
    uint32 GetLastProcessThreadId() const { return m_lastProcessThreadId; }
    bool m_recordScores = false;  // transient

    // ---- settings (class defaults) ---------------------------------------------------------------
    float m_multiplierDistance = 1.0f;
    float m_multiplierAmountCompleted = 1.0f;
    float m_multiplierPlayersInGroup = 1.0f;
    // Seconds between full passes, taken at initialisation; at least MinUpdateInterval.
    float m_updateInterval = 5.0f;
    // Seconds during which a proposed player is left out of full passes.
    float m_updateIntervalAfterSuccess = 20.0f;
    static constexpr float MinUpdateInterval = 0.1f;

    // The process phase's task: scores its own copy of the data on a worker and posts the results to
    // the game thread, where they reach the manager only if it is still there.
    class QQuestDynamicSelectionProcessTask
    {
    public:
        QQuestDynamicSelectionProcessTask(UQQuestDynamicSelectionManagerComponent* manager, uint32 cycle, FQQuestSelectionProcessData&& data,
                                          bool recordScores);
        // On the worker.
        void DoTask();

    private:
        TWeakObjectPtr<UQQuestDynamicSelectionManagerComponent> m_manager;  // copied on, never followed here
        uint32 m_cycle = 0;
        FQQuestSelectionProcessData m_data;
        bool m_recordScores = false;
    };

    // ---- the collection, on its own (UpdateCollectQuests runs it inside a cycle) -----------------
    using FPlayerList = TArray<TWeakObjectPtr<AQPlayerController>>;
    // The players of the list that take part, last entry first (stale entries are removed from the
    // list), and, when any does, every taking-part selector with its candidates and the players'
    // completions. isEnforced: the cool-down does not apply. False when no player takes part.
    bool CollectQuests(FPlayerList& r_players, bool isEnforced, FQQuestSelectionProcessData& r_data);

private:
    void UpdateCollectQuests(FPlayerList& r_players, bool isEnforced);
    void StartProcessing(FQQuestSelectionProcessData&& data);
    void UpdateApply();
    void SetLastSelectionTime(AQPlayerController* player, float time);
    // results emptied, timer from 0, Idle
    void EndCycle();
    // On the game thread: the task's results for the cycle, to the manager if it is still there.
    static void ReceiveResults(const TWeakObjectPtr<UQQuestDynamicSelectionManagerComponent>& manager, uint32 cycle, FQQuestSelectionResults&& results,
                               TArray<FQQuestSelectionScore>&& scores, int32 skippedCandidates, uint32 threadId);

    void OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges);
    void OnPawnDied(AQPlayerController* player);
    void BindEvents();
    void UnbindEvents();

    float m_currentUpdateInterval = 5.0f;
    float m_timeSinceUpdate = 5.0f;
    std::atomic<EQQuestSelectionState> m_state{EQQuestSelectionState::Idle};
    FQQuestSelectionResults m_results;
    TMap<TWeakObjectPtr<AQPlayerController>, FQQuestSelectionPlayerState> m_playerStates;
    FPlayerList m_enabledPlayers;
    FPlayerList m_enforcedPlayers;
    FDelegateHandle m_questChangedHandle;
    FDelegateHandle m_pawnDiedHandle;
    uint32 m_cycle = 0;  // the cycle whose task runs; a late result of another is dropped
    uint32 m_processedCycles = 0;
    TArray<FQQuestSelectionScore> m_lastScores;
    uint32 m_lastProcessThreadId = 0;
};
