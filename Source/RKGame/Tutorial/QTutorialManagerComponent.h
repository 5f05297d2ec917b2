// UQTutorialManagerComponent: shows short tutorial texts to the local player, as messages (a message
// box, one at a time) and hints (a "Hint" toast, one per frame at most), from rows of two data tables
// keyed by entry name. Requests come from scripts, interactions, the server (the controller's client
// call) and its own check of enemies near the player. Per entry it applies the show-once flag and the
// least interval between showings, queues what must wait and remembers when each entry was shown.
//
// A component of the player controller (m_tutorialComponent). Client side only: on a listen or
// dedicated server it ignores requests and its tick does nothing. Game thread only.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Interaction/QInteractionType.h"
#include "Tutorial/QPersistantTutorialData.h"

class AQHUD;
class AQPlayerController;
class UQDataTable;
struct FQTutorialEntryDataTableRow;

DECLARE_LOG_CATEGORY_EXTERN(LogQTutorialManager, Display, All);

// An interaction became available: its tutorial entry name.
DECLARE_DELEGATE_OneParam(FQTutorialRequestDelegate, FName);
// An interaction was used: its type and its custom tutorial entry name (None: the type's own).
DECLARE_DELEGATE_TwoParams(FQInteractionUsedDelegate, QE_InteractionType, FName);

struct FQTutorialQueueEntry
{
    FName m_entryName;
    float m_duration = 0.0f;
};

class UQTutorialManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQTutorialManagerComponent, UActorComponent)

public:
    static constexpr float DefaultNearbyEnemyCheckInterval = 0.5f;

    explicit UQTutorialManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- requests --------------------------------------------------------------------------
    // TriggerTutorial, except on a listen or dedicated server. durationOverride <= 0: the row's.
    void TriggerTutorialIfClient(FName entryName, bool bForce, float durationOverride);
    // Shows (or queues) the entry's message, then its hint, by the show-once and interval rules;
    // forced: the message at once, replacing the current one.
    void TriggerTutorial(FName entryName, bool bForce, float durationOverride);
    // Clears the current message when it is this one (the HUD's box is left as it is).
    void CloseMessage(FName entryName);
    // Clears it if current and lets it show again.
    void ResetEntry(FName entryName);
    static FName GetTutorialNameForInteractionType(QE_InteractionType type);

    // ---- process-wide request delegates (bound to the last manager registered) --------------
    static FQTutorialRequestDelegate s_tutorialRequestDelegate;
    static FQInteractionUsedDelegate s_interactionUsedDelegate;

    // ---- state -----------------------------------------------------------------------------
    FName GetCurrentMessageName() const { return m_currentMessageName; }
    float GetCurrentMessageDuration() const { return m_currentMessageDuration; }
    const TArray<FQTutorialQueueEntry>& GetQueuedMessages() const { return m_queuedMessages; }
    const TArray<FQTutorialQueueEntry>& GetQueuedHints() const { return m_queuedHints; }
    const FQPersistantTutorialData& GetPersistentData() const { return m_persistentData; }

    // ---- engine hooks ----------------------------------------------------------------------
    void OnRegister() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    UQDataTable* m_messagesDataTable = nullptr;
    UQDataTable* m_hintsDataTable = nullptr;
    float m_triggerAIHintsRadius = 1024.0f;
    float m_triggerAIHintsHeightLimit = 1000.0f;  // <= 0: no height test

private:
    bool IsOnServer() const;
    // The owner's HUD when the owner is a controller with the tutorial switched on; else null.
    AQHUD* GetTutorialHUD() const;
    void TryMessage(FName entryName, bool bForce, float durationOverride, AQHUD& hud);
    void TryHint(FName entryName, bool bForce, float durationOverride, AQHUD& hud);
    // Whether the show-once or interval rule holds the entry back, given when it was last shown.
    bool IsHeldBack(const FQTutorialEntryDataTableRow& row, float lastShown) const;
    void DisplayMessage(FName entryName, const FQTutorialEntryDataTableRow& row, float duration, AQHUD& hud);
    void DisplayHint(FName entryName, const FQTutorialEntryDataTableRow& row, float duration, AQHUD& hud);
    void ClearCurrentMessage();
    void DrainQueues();
    void CheckNearbyEnemies();
    void OnTutorialRequested(FName entryName);
    void OnInteractionUsed(QE_InteractionType type, FName customEntryName);
    float GetWorldTime() const;

    FQPersistantTutorialData m_persistentData;
    FName m_currentMessageName;
    float m_currentMessageDuration = -1.0f;
    TArray<FQTutorialQueueEntry> m_queuedMessages;
    TArray<FQTutorialQueueEntry> m_queuedHints;
    float m_nearbyEnemyCheckInterval = DefaultNearbyEnemyCheckInterval;
    float m_nearbyEnemyCheckTimer = 0.0f;
    // Ticks so far, and the tick after which the last hint was shown: one hint per frame.
    uint64 m_tickCount = 0;
    uint64 m_lastHintTick = ~0ull;
};
