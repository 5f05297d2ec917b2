// UQAIDebugComponent: a short log of one AI pawn. When a player asks for the AI log, the pawn
// collects typed entries for two of its ticks and then hands them to the asking controller, which
// writes them to a file on the server (AQPlayerController::StoreAILog). The pawn ticks it.
#pragma once

#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Core/Math/Vector.h"
#include "Engine/ActorComponent.h"

enum QE_AIDebugLogEntryType : uint8
{
    QEADLET_INVALID,
    QEADLET_Melee,
    QEADLET_Other,
    QEADLET_Behavior,
    QEADLET_Pathfinding,
    QEADLET_MAX,
};
DECLARE_ENUM(QE_AIDebugLogEntryType)

struct FQAIDebugLogEntry
{
    DECLARE_STRUCT(FQAIDebugLogEntry)
public:
    static void DeclareReflection(FClassBuilder& c);
    QE_AIDebugLogEntryType m_type = QEADLET_INVALID;
    FString m_message;
    FString m_ownerName;  // the AI pawn's object name
};

class UQAIDebugComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIDebugComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Appends an entry while logging is enabled, or when forced; otherwise nothing. Beyond
    // MaxLogEntries the oldest entry goes: forced entries wait for a request that may never come.
    void AddAILogEntry(QE_AIDebugLogEntryType type, const FString& message, const FString& ownerName, bool force = false);
    bool IsLoggingEnabled() const { return m_loggingEnabled; }
    // Whether TickLogging has anything to do: logging, or a request waiting for the next tick.
    bool HasLoggingToTick() const { return m_loggingEnabled || m_requestPending; }
    // Ignored while logging; otherwise remembers the requester and starts logging on the next tick
    // (and tells an AI pawn owner to tick it again).
    void RequestDebugData(UObject* requester);
    // The pawn's tick: two ticks after a request starts logging, the log goes to the requester
    // (with authority) and is emptied.
    void TickLogging();
    const TArray<FQAIDebugLogEntry>& GetLog() const { return m_log; }
    // The movement's last root-motion velocity, stamped with the world time (the debug view's
    // animation text shows both).
    void SetRootMotionVelocity(const FVector& velocity);
    const FVector& GetRootMotionVelocity() const { return m_rootMotionVelocity; }
    float GetRootMotionTime() const { return m_rootMotionTime; }

    static constexpr int32 FramesToLog = 2;
    static constexpr int32 MaxLogEntries = 4096;

private:
    TArray<FQAIDebugLogEntry> m_log;
    bool m_loggingEnabled = false;
    bool m_requestPending = false;
    int32 m_ticksLogged = 0;
    TWeakObjectPtr<UObject> m_requester;
    FVector m_rootMotionVelocity = FVector::ZeroVector;
    float m_rootMotionTime = 0.0f;
};
