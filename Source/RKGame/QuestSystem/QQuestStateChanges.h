// FQQuestStateChanges: the change bits of one quest item, with what caused the last of them.
// FQQuestStateChangesTracker collects the changes of one operation and all the cascades it causes, one
// record per item, and announces them together when it is committed (at the latest when it goes out
// of scope). The current instigation is one process-wide value that every recorded change is stamped
// with; whatever sets it puts the old value back before it returns (FQScopedQuestInstigation).
#pragma once

#include "CoreUObject/CoreUObject.h"

#include "Core/Delegates/DelegateCombinations.h"

struct FQS_QuestItem;
struct FQQuestStateChanges;
enum class EQQuestChangeEventType : int32;

// Process-wide: a tracker handed an item its changes under an event type (before the item announces
// them or holds them back).
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnQuestChangesCommitted, FQS_QuestItem*, const FQQuestStateChanges&, EQQuestChangeEventType);

// What caused a change.
enum class EQQuestChangeInstigationType : uint8
{
    Scripted = 0,             // a script, a node action or a remote call
    ScriptedChain = 1,        // a cascade of a scripted change
    ProposalSystem = 2,       // the quest proposal system
    ProposalSystemChain = 3,  // a cascade of a proposal
    Replication = 4,          // a client applied a replicated record
    ReplicationLoad = 5,      // ... one a load produced
    Load = 6,                 // restored from the saved profile
    EQQuestChangeInstigationType_MAX = 7,
};
DECLARE_ENUM(EQQuestChangeInstigationType)

// The kind of event under which changes are announced.
enum class EQQuestChangeEventType : int32
{
    Default = 0,      // an ordinary change
    Replication = 1,  // a client applies replicated records
    Shared = 2,       // propagated to a player who shares the quest
    Load = 3,         // restored from the saved profile
};

struct FQQuestStateChanges
{
    DECLARE_STRUCT(FQQuestStateChanges)
public:
    static void DeclareReflection(FClassBuilder& c);

    // the bit values of the record kept by the tracker
    static constexpr uint8 CompletedBit = 1;
    static constexpr uint8 CompletionProgressBit = 2;
    static constexpr uint8 ActiveBit = 4;
    static constexpr uint8 InProcessBit = 8;
    static constexpr uint8 TimerBit = 16;
    static constexpr uint8 TierBit = 32;

    uint8 GetBits() const;
    void AddBits(uint8 bits);
    bool HasAnyChange() const { return GetBits() != 0; }
    // Any bit but the timer's: what the replication records carry.
    bool HasAnyChangeButTimer() const { return (GetBits() & ~TimerBit) != 0; }

    bool m_isCompletedChanged = false;
    bool m_isCompletionProgressChanged = false;
    bool m_isActiveChanged = false;
    bool m_isInProcessChanged = false;
    bool m_isTimerChanged = false;
    bool m_isTierChanged = false;
    EQQuestChangeInstigationType m_instigationType = EQQuestChangeInstigationType::Scripted;
};

// The process-wide current cause of changes.
class FQQuestChangeInstigation
{
public:
    static EQQuestChangeInstigationType Get();
    static void Set(EQQuestChangeInstigationType instigation);
    // The cause a cascade of the current one runs under (Scripted and ProposalSystem chain).
    static EQQuestChangeInstigationType Raised(EQQuestChangeInstigationType instigation);
};

// Sets the current instigation for a scope and puts the previous one back at its end.
class FQScopedQuestInstigation
{
public:
    explicit FQScopedQuestInstigation(EQQuestChangeInstigationType instigation) : m_previous(FQQuestChangeInstigation::Get())
    {
        FQQuestChangeInstigation::Set(instigation);
    }
    ~FQScopedQuestInstigation() { FQQuestChangeInstigation::Set(m_previous); }
    FQScopedQuestInstigation(const FQScopedQuestInstigation&) = delete;
    FQScopedQuestInstigation& operator=(const FQScopedQuestInstigation&) = delete;

private:
    EQQuestChangeInstigationType m_previous;
};

struct FQQuestStateChangesTracker
{
    explicit FQQuestStateChangesTracker(EQQuestChangeEventType eventType = EQQuestChangeEventType::Default) : m_eventType(eventType) {}
    ~FQQuestStateChangesTracker() { CommitChanges(); }
    FQQuestStateChangesTracker(const FQQuestStateChangesTracker&) = delete;
    FQQuestStateChangesTracker& operator=(const FQQuestStateChangesTracker&) = delete;

    struct FRecord
    {
        FQS_QuestItem* m_item = nullptr;  // not owned: the player's quest state component keeps it
        FQQuestStateChanges m_changes;
    };

    // Records the bits for the item: ORed into its record, which takes the current instigation, or a
    // new record after the others.
    void SetStateChanged(FQS_QuestItem* item, uint8 bits);
    // Announces every record with an item and a bit (FQS_QuestItem::OnStateChangesCommitted) in the
    // order recorded, then forgets them; what the announcements record waits for the next commit.
    void CommitChanges();
    // The item's record, or null.
    const FQQuestStateChanges* FindChanges(const FQS_QuestItem* item) const;
    bool IsEmpty() const { return m_records.IsEmpty(); }
    EQQuestChangeEventType GetEventType() const { return m_eventType; }

    static FQOnQuestChangesCommitted OnChangesCommitted;

    TArray<FRecord> m_records;

private:
    EQQuestChangeEventType m_eventType;
};
