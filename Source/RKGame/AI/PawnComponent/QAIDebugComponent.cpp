/*
 * Collects log entries over a short window driven by the pawn's tick. A request only marks itself
 * as pending; the next TickLogging opens the window, and a later one hands the log over and
 * empties it. The root-motion sample is separate and does not depend on logging.
 */
#include "AI/PawnComponent/QAIDebugComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_ENUM(QE_AIDebugLogEntryType, "/Script/RKGame", QEADLET_INVALID, QEADLET_Melee, QEADLET_Other, QEADLET_Behavior, QEADLET_Pathfinding,
               QEADLET_MAX)
IMPLEMENT_STRUCT(FQAIDebugLogEntry, "/Script/RKGame")
IMPLEMENT_CLASS(UQAIDebugComponent, "/Script/RKGame", CLASS_None)

void FQAIDebugLogEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &FQAIDebugLogEntry::m_type);
    c.Property("m_message", &FQAIDebugLogEntry::m_message);
    c.Property("m_ownerName", &FQAIDebugLogEntry::m_ownerName);
}

void UQAIDebugComponent::DeclareReflection(FClassBuilder& c) {}

void UQAIDebugComponent::AddAILogEntry(QE_AIDebugLogEntryType type, const FString& message, const FString& ownerName, bool force)
{
    if (!m_loggingEnabled && !force) return;
    if (m_log.Num() >= MaxLogEntries) m_log.RemoveAt(0);
    FQAIDebugLogEntry& entry = m_log.Emplace_GetRef();
    entry.m_type = type;
    entry.m_message = message;
    entry.m_ownerName = ownerName;
}

void UQAIDebugComponent::RequestDebugData(UObject* requester)
{
    // A request during a running log is dropped, so the first requester stays. One made before the
    // start tick replaces the earlier requester.
    if (m_loggingEnabled) return;
    m_requester = requester;
    m_requestPending = true;
    if (AQPawnAI* pawn = Cast<AQPawnAI>(GetOwner())) pawn->m_aiDebugLogging = true;
}

void UQAIDebugComponent::TickLogging()
{
    // The starting tick sets the counter to 0, the next makes it 1, and the one after reaches 2
    // and ends the window.
    if (m_loggingEnabled && ++m_ticksLogged >= FramesToLog)
    {
        const AActor* owner = GetOwner();
        if (!owner) return;
        // If the requester is gone or authority is missing, the log is still emptied, just not
        // stored.
        if (m_requester.IsValid() && owner->HasAuthority()) AQPlayerController::StoreAILog(m_log);
        m_loggingEnabled = false;
        m_log.Empty();
    }
    if (m_requestPending)
    {
        m_ticksLogged = 0;
        m_requestPending = false;
        // The log is not cleared at the start, so entries forced in earlier are handed over with
        // the new ones.
        m_loggingEnabled = true;
    }
}

void UQAIDebugComponent::SetRootMotionVelocity(const FVector& velocity)
{
    m_rootMotionVelocity = velocity;
    const UWorld* world = GetWorld();
    m_rootMotionTime = world ? world->GetTimeSeconds() : 0.0f;
}
