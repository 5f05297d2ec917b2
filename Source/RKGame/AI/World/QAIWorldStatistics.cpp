// The AI world's population statistics over a performance capture.
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Core/Logging/OutputDevice.h"
#include "CoreUObject/ObjectArray.h"
#include "Net/NetDriver.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "Profile/QEZProfileHelper.h"
#include "RKGameModule.h"

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// the sanitizer runtime's count of what the program holds (its interface header is not always installed)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
// World seconds that must pass between two population samples.
constexpr float StatisticsSampleInterval = 1.0f;

// The names of the report lines, in the order of EAIStatistic.
constexpr const char* StatisticNames[AQAIWorld::AIStat_Count] = {
    "TotalAI", "IdleAI", "RoamingAI", "SearchingAI", "CombatAI", "Walker", "HumanAI", "Leader", "Thug", "Suicider", "Stomper", "Hyena", "Floater",
};

// Maps a stance to its slot in the counters. A stance without a slot gives -1, which the sampler
// skips, so the stance lines can add up to less than TotalAI.
int32 StanceStatistic(QE_AIStance stance)
{
    switch (stance)
    {
        case QAIS_Idle: return AQAIWorld::AIStat_IdleAI;
        case QAIS_Roaming: return AQAIWorld::AIStat_RoamingAI;
        case QAIS_Searching: return AQAIWorld::AIStat_SearchingAI;
        case QAIS_InCombat: return AQAIWorld::AIStat_CombatAI;
        default: return -1;
    }
}

// Several enemy types share one slot, so the report has fewer kinds than the game has types. A
// type without a slot gives -1 and counts towards TotalAI and its stance only.
int32 EnemyTypeStatistic(QE_EnemyType enemyType)
{
    switch (enemyType)
    {
        case QET_Shambler:
        case QET_Walker:
        case QET_Runner: return AQAIWorld::AIStat_Walker;
        case QET_Thug: return AQAIWorld::AIStat_Thug;
        case QET_Suicider: return AQAIWorld::AIStat_Suicider;
        case QET_Leader: return AQAIWorld::AIStat_Leader;
        case QET_Stomper: return AQAIWorld::AIStat_Stomper;
        case QET_Hyena: return AQAIWorld::AIStat_Hyena;
        case QET_Slobber: return AQAIWorld::AIStat_Floater;
        case QET_Assaulter:
        case QET_Flanker:
        case QET_Savage: return AQAIWorld::AIStat_HumanAI;
        default: return -1;
    }
}
}  // namespace

void AQAIWorld::BindStatisticsCapture(UQEZProfileHelper* profileHelper)
{
    // Dropping the former binding first means that binding twice doesn't run the handlers twice,
    // and that no handler stays on an earlier helper. It also makes a null helper a plain unbind.
    UnbindStatisticsCapture();
    if (!profileHelper) return;
    m_statisticsProfileHelper = profileHelper;
    // The handles are kept because they are the only way UnbindStatisticsCapture can name these
    // two bindings.
    m_statisticsStartedHandle = profileHelper->OnEZProfileStartedDelegate.AddUObject(this, &AQAIWorld::OnStatisticsCaptureStarted);
    m_statisticsReportHandle = profileHelper->OnEZProfileContextReportDelegate.AddUObject(this, &AQAIWorld::OnStatisticsCaptureReport);
}

void AQAIWorld::UnbindStatisticsCapture()
{
    // The helper is held weakly and may be gone before the AI world. Its delegates went with it,
    // so only the members below need clearing.
    if (UQEZProfileHelper* profileHelper = m_statisticsProfileHelper.Get())
    {
        profileHelper->OnEZProfileStartedDelegate.Remove(m_statisticsStartedHandle);
        profileHelper->OnEZProfileContextReportDelegate.Remove(m_statisticsReportHandle);
    }
    // Cleared in either case, so a repeated call finds no helper and removes nothing.
    m_statisticsProfileHelper.Reset();
    m_statisticsStartedHandle = FDelegateHandle();
    m_statisticsReportHandle = FDelegateHandle();
}

void AQAIWorld::EndPlay(EEndPlayReason::Type reason)
{
    // The delegates are released while this actor is still in play, before the base class ends it.
    UnbindStatisticsCapture();
    Super::EndPlay(reason);
}

void AQAIWorld::OnStatisticsCaptureStarted()
{
    // the time of the last sample stays: a capture long after the last takes its first at once
    m_isCollectingStatistics = true;
    m_numStatisticsSamples = 0;
    for (int32 i = 0; i < AIStat_Count; ++i)
    {
        m_statisticsSums[i] = 0;
        // -1 marks an average that was never taken. A capture that ends before its first sample
        // reports -1, which can't be mistaken for a population of 0.
        m_statisticsAverages[i] = -1;
    }
}

void AQAIWorld::SampleAIStatistics()
{
    // Meant to be called often: outside a capture, or too soon after the last sample, it returns
    // without touching the sums.
    if (!m_isCollectingStatistics) return;
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // Strictly more than the interval must have passed. After a sample at 10.0 a call at 11.0 is
    // skipped, and one at 11.1 is taken.
    if (!(now - m_lastStatisticsSampleTime > StatisticsSampleInterval)) return;
    // The next interval runs from this call and not from the ideal time, so late calls shift the
    // later samples and are not made up for.
    m_lastStatisticsSampleTime = now;
    // Raised before the averages are worked out below, so the divisor is at least 1.
    ++m_numStatisticsSamples;
    int32 counts[AIStat_Count] = {};
    for (const TWeakObjectPtr<AQAIController>& entry : m_globalList)
    {
        const AQAIController* controller = entry.Get();
        if (!controller) continue;
        ++counts[AIStat_TotalAI];
        const AQPawnAI* pawn = controller->GetPawnAI();
        // A controller without a pawn counts as idle, and as no kind.
        const int32 stance = StanceStatistic(pawn ? pawn->GetStance() : QAIS_Idle);
        if (stance >= 0) ++counts[stance];
        const int32 kind = pawn ? EnemyTypeStatistic(pawn->GetEnemyType()) : -1;
        if (kind >= 0) ++counts[kind];
    }
    for (int32 i = 0; i < AIStat_Count; ++i)
    {
        m_statisticsSums[i] += counts[i];
        // Averages are kept up to date with each sample, so the report can come at any moment.
        // They are stored as whole numbers: counts of 3 and 4 sum to 7, and 7 over 2 samples gives
        // 3.
        m_statisticsAverages[i] = m_statisticsSums[i] / m_numStatisticsSamples;
    }
}

void AQAIWorld::OnStatisticsCaptureReport(FOutputDevice& report)
{
    // Sampling stops here. The sums stay as they are until the next start clears them.
    m_isCollectingStatistics = false;
    report.Log("[QAIWorld]");
    report.Logf("NumTimeStamps=%i", m_numStatisticsSamples);
    // Names and averages share an index, so a new statistic needs its name at the same place in
    // StatisticNames.
    for (int32 i = 0; i < AIStat_Count; ++i) report.Logf("%s=%i", StatisticNames[i], m_statisticsAverages[i]);
}

namespace QAIWorldStatistics
{
// What the program holds from its allocator: glibc's count, or the address sanitizer's when it stands
// in for malloc (glibc's count then knows nothing).
unsigned long long AllocatorBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<unsigned long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = mallinfo2();
    // The first field counts the bytes in use in the heap arenas, the second those in blocks
    // mapped directly from the system. Large allocations appear only in the second, so both are
    // needed.
    return static_cast<unsigned long long>(heap.uordblks + heap.hblkhd);
#endif
}
}  // namespace QAIWorldStatistics

void AQAIWorld::LogStatusLine()
{
    // An interval of 0 or less turns the line off, and the census with it.
    if (!(m_statusLogInterval > 0.0f)) return;
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // Exactly one interval is enough here, unlike in the statistics sampler, which asks for more
    // than one.
    if (now - m_lastStatusLogTime < m_statusLogInterval) return;
    m_lastStatusLogTime = now;
    int32 alive = 0;
    // Counts the entries that still resolve, so this can be lower than the list's length shown in
    // the debug text.
    for (const TWeakObjectPtr<AQAIController>& entry : m_globalList) alive += entry.Get() ? 1 : 0;
    // what the server has sent its clients so far: a host reads a match's bandwidth off two lines
    const UNetDriver* driver = world->GetNetDriver();
    const unsigned long long bytesSent = driver ? static_cast<unsigned long long>(driver->GetTotalBytesSent()) : 0ull;
    UE_LOG(LogQAI, Display, "AI world status: time %.1f, AI alive %d, spawn requests %d, net bytes sent %llu, objects %d, alloc bytes %llu", now, alive,
           m_spawnRequests.Num(), bytesSent, FUObjectArray::Get().GetObjectArrayNumMinusAvailable(), QAIWorldStatistics::AllocatorBytesInUse());
    // Runs at the pace of the status line, since each census walks the objects and builds a new
    // map.
    if (m_bStatusCensus) LogObjectCensus();
}

// Counts objects by class name and logs only the classes whose number changed since the last
// census. With no earlier census to compare with, the first one logs each class it finds with its
// full count.
void AQAIWorld::LogObjectCensus()
{
    TMap<FString, int32> census;
    for (FObjectIterator it(UObject::StaticClass(), true); it; ++it) ++census.FindOrAdd(it->GetClass()->GetName());
    for (const auto& entry : census)
    {
        const int32* before = m_lastCensus.Find(entry.Key);
        // A class that wasn't there before is measured against 0. One that went from 12 to 9 logs
        // "9 (-3)", and one that stayed at 12 logs nothing.
        const int32 change = entry.Value - (before ? *before : 0);
        if (change != 0) UE_LOG(LogQAI, Display, "Object census: %s %d (%+d)", *entry.Key, entry.Value, change);
    }
    for (const auto& entry : m_lastCensus)
    {
        // Classes with no object left don't appear in the new map, so the loop above can't see
        // them. One that had 9 logs "0 (-9)".
        if (!census.Contains(entry.Key)) UE_LOG(LogQAI, Display, "Object census: %s 0 (%+d)", *entry.Key, -entry.Value);
    }
    // Replaced only after both loops, which still need the old counts.
    m_lastCensus = std::move(census);
}

// ---- the per-agent status lines ---------------------------------------------------------------------

namespace
{
// Registered once per process, by the first AI world that begins play.
TAutoConsoleVariable<float>* GAIAgentStatusInterval = nullptr;
}

void AQAIWorld::RegisterAgentStatusConsoleVariable()
{
    // The variable belongs to the process and outlives any one world, so later worlds reuse it.
    // Registering the same name again would clash with the first.
    if (GAIAgentStatusInterval) return;
    GAIAgentStatusInterval = new TAutoConsoleVariable<float>(
        "ai.AgentStatusInterval", 0.0f, "Seconds between two status lines of every AI agent on LogQAIAgentStatus (action, target, distance, in sight, shots); 0: none.");
}

float AQAIWorld::GetAgentStatusInterval()
{
    // Before the variable is registered this gives 0, which turns the agent lines off. The value
    // has to be read on the game thread.
    return GAIAgentStatusInterval ? GAIAgentStatusInterval->GetValueOnGameThread() : 0.0f;
}

FString AQAIWorld::DescribeAgentStatus(const AQAIController* controller)
{
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // An empty string means there is no agent to describe, and LogAgentStatusLines prints nothing
    // for it. A null controller ends up here too.
    if (!pawn) return FString();
    const UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
    const QAIActiveBehaviorNode* root = behavior ? behavior->GetMainBehavior() : nullptr;
    // Each step of the lookup may be missing, so null is passed along and the line then says
    // "none" instead of being dropped.
    const QAIActionNode* action = root ? root->m_activeAction : nullptr;
    const AActor* target = behavior ? behavior->GetBlackboardActor(QAIBBE_Target) : nullptr;
    const UQAITargetListComponent* targets = controller->GetTargetListComponent();
    // The target comes from the blackboard and the sight flag from the target list, so an agent
    // can have a target for which the list holds no record.
    const FQAITarget* record = target && targets ? targets->GetTargetByActorSearch(target) : nullptr;
    const FString distance = target ? FString::Printf("%.0f", FVector::Dist(pawn->GetActorLocation(), target->GetActorLocation())) : FString("-");
    // Three outcomes: "yes" or "no" from the record, and "-" when there is no target or no record
    // of it, so unknown isn't shown as out of sight.
    const char* inSight = record ? (record->m_isInSight ? "yes" : "no") : "-";
    return FString::Printf("AI status %s: %s, action %s, target %s, distance %s, in sight %s, shots %d, health %.0f", *pawn->GetName(),
                           AQPawnAI::IsHumanEnemyType(pawn->GetEnemyType()) ? "fighter" : "walker",
                           action ? *action->GetDebugName() : "none", target ? *target->GetName() : "none", *distance, inSight,
                           pawn->m_shotsFired, pawn->GetHealth());
}

void AQAIWorld::LogAgentStatusLines()
{
    const UWorld* world = GetWorld();
    // Read again on each call, so a change made in the console takes effect at the next one.
    const float interval = GetAgentStatusInterval();
    if (!world || !(interval > 0.0f)) return;
    const float now = world->GetTimeSeconds();
    if (now - m_lastAgentStatusTime < interval) return;
    // One clock serves the whole list, so the agents are printed together and their lines can be
    // compared as one moment.
    m_lastAgentStatusTime = now;
    for (const TWeakObjectPtr<AQAIController>& entry : m_globalList)
    {
        const FString line = DescribeAgentStatus(entry.Get());
        if (!line.IsEmpty()) UE_LOG(LogQAIAgentStatus, Display, "%s", *line);
    }
}
