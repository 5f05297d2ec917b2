/*
 * Runs a placed spawn point through one attempt per reset. UpdateCachedVolumes enters it in its
 * influence's list, and SpawnCheck then does the work: it picks a request, tests player distance,
 * threat, sight and collision in that order, and hands what passes to the spawn director. The
 * outcome returns through NotifyQAISpawnFinished, which drops the used request, raises the script
 * events and remembers the AI's data. That data and m_lastEvaluationTime are the shared state that
 * holds back further attempts: the first while it is valid, the second until ResetSpawning sets it
 * back.
 */
#include "AI/Spawning/QAISpawnPosition.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "Actor/QLevelScriptActor.h"
#include "AnalyticsGDS.h"
#include "Core/Misc/App.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawnPosition, "/Script/RKGame", CLASS_None)

namespace
{
// Above the capsule's half height, so that the capsule starts clear of the floor it stands on.
constexpr float SpawnPositionLiftAboveCapsule = 32.0f;

const TCHAR* SpawnPositionBoolText(bool value) { return value ? "true" : "false"; }
}  // namespace

AQAISpawnPosition::AQAISpawnPosition(const FObjectInitializer& init) : Super(init)
{
    // On by default, but without effect until the world settings allow it too; see
    // CanSpawnInvisibly.
    m_enableSpawnInvisibly = true;
}

void AQAISpawnPosition::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnPosition;
    const EPropertyFlags scriptReadWrite = CPF_Edit | CPF_BlueprintVisible;
    const EPropertyFlags scriptReadOnly = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_forceSpawn", &T::m_forceSpawn, scriptReadWrite);
    c.Property("m_previewSpawnAnimation", &T::m_previewSpawnAnimation, scriptReadWrite);
    c.Property("m_spawnEnemyType", &T::m_spawnEnemyType, scriptReadWrite);
    c.Property("m_zombieLimbDestructionOnSpawn", &T::m_zombieLimbDestructionOnSpawn, scriptReadWrite);
    c.Property("m_characterAttribute", &T::m_characterAttribute, scriptReadWrite);
    c.Property("m_corpseSpawnOption", &T::m_corpseSpawnOption, scriptReadWrite);
    c.Property("m_spawningPriority", &T::m_spawningPriority, scriptReadWrite);
    c.Property("m_roamingRadius", &T::m_roamingRadius, scriptReadWrite);
    c.Property("m_spawnRange", &T::m_spawnRange, scriptReadWrite);
    // Scripts can read the table and the row name but not write them, unlike the properties above.
    c.Property("m_groupDistributionDataTable", &T::m_groupDistributionDataTable, scriptReadOnly);
    c.Property("m_groupDistributionName", &T::m_groupDistributionName, scriptReadOnly);
    c.Function("GetSpawnCollisionCapsule", &T::GetSpawnCollisionCapsule, FUNC_BlueprintCallable);
    c.Function("IsBlockedByStaticCollision", &T::IsBlockedByStaticCollision, FUNC_BlueprintCallable);
}

void AQAISpawnPosition::GetSpawnCollisionCapsule(float& outCapsuleRadius, float& outCapsuleHalfHeight) const
{
    GetSpawnCollisionCapsuleForEnemyType(m_spawnEnemyType, outCapsuleRadius, outCapsuleHalfHeight);
}

bool AQAISpawnPosition::IsBlockedByStaticCollision() const
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsule(radius, halfHeight);
    // Tests the capsule of the position's own enemy type. SpawnCheck tests that of the requested
    // type, which a group distribution can make a different one.
    return IsLocationBlockedByCollisionCapsule(this, GetSpawnLocation(), radius, halfHeight, SpawnBlockingChannel);
}

FVector AQAISpawnPosition::GetSpawnLocation() const
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsule(radius, halfHeight);
    // With a capsule half height of 90 the centre lies 122 above the actor, so the capsule's lower
    // end is 32 above it.
    return GetActorLocation() + FVector(0.0f, 0.0f, halfHeight + SpawnPositionLiftAboveCapsule);
}

bool AQAISpawnPosition::CanSpawnInvisibly() const
{
    const UWorld* world = GetWorld();
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    // Without a world, or with world settings of another class, the answer is false and SpawnCheck
    // skips its sight test.
    return m_enableSpawnInvisibly && settings && settings->m_enableSpawnInvisiblyForSpawnPosition;
}

void AQAISpawnPosition::MarkUsedByGroupSpawn(float time)
{
    // The time must be above 0, because SpawnCheck takes 0 and less as not evaluated.
    m_lastEvaluationTime = time;
    m_isResetAllowed = false;
}

// ---- the influence's positions ----------------------------------------------------------------------

void AQAISpawnPosition::UpdateCachedVolumes()
{
    Super::UpdateCachedVolumes();
    // Leaving comes before the early return, so a position that no longer has an influence still
    // drops out of its former list.
    LeaveRegisteredInfluence();
    if (!m_spawnInfluenceVolume || !m_spawnDirector) return;
    // The category is stored rather than worked out again on leaving, since scripts can write
    // m_spawnEnemyType in between.
    m_registeredSpawnCategory = m_spawnDirector->GetSpawnCategory(m_spawnEnemyType);
    m_registeredInfluence = m_spawnInfluenceVolume;
    m_spawnInfluenceVolume->AddSpawnPosition(this, m_registeredSpawnCategory);
}

void AQAISpawnPosition::LeaveRegisteredInfluence()
{
    // The pointer is weak: if the influence is already gone there is no list left to leave.
    // Clearing it afterwards makes a second call do nothing.
    if (AQAISpawnInfluence* influence = m_registeredInfluence.Get()) influence->RemoveSpawnPosition(this, m_registeredSpawnCategory);
    m_registeredInfluence = nullptr;
}

void AQAISpawnPosition::EndPlay(EEndPlayReason::Type reason)
{
    LeaveRegisteredInfluence();
    Super::EndPlay(reason);
}

// ---- evaluation -----------------------------------------------------------------------------------

bool AQAISpawnPosition::CreateSpawnRequest(FQSpawnGroupRequest& outRequest)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QAICreateSpawnRequest);
    // Refills only an empty queue, so requests still pending from an earlier fill are used up
    // first. Without a table, a row name or a director the queue stays empty and the position's
    // own enemy is used.
    if (m_spawnRequests.Num() == 0 && m_groupDistributionDataTable && !m_groupDistributionName.IsNone() && m_spawnDirector)
    {
        m_spawnDirector->CreateSpawnGroupRequests(m_groupDistributionDataTable, m_groupDistributionName, static_cast<int32>(m_spawningPriority),
                                                  m_spawnDirector->GetSpawnCategory(m_spawnEnemyType), m_spawnRequests);
    }
    // Also reached when the refill added nothing, so a row without requests falls back to the
    // position's own enemy.
    if (m_spawnRequests.Num() == 0)
        outRequest = {m_spawnEnemyType, m_characterAttribute, m_zombieLimbDestructionOnSpawn, static_cast<int32>(m_spawningPriority)};
    else
        outRequest = m_spawnRequests[0];  // stays queued until its spawn ends
    return outRequest.m_enemyType != QET_Invalid;
}

void AQAISpawnPosition::SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Position Eval - Spawn", QSTAT_QAI_SpawnPositionSpawnCheck, STATGROUP_QAI);
    if (!m_spawnDirector || !m_aiWorld) return;  // never registered
    // This looks at the AI's data, not its pawn, so the position stays occupied as long as the
    // data object exists.
    if (m_lastSpawnedAIData.IsValid())
    {
        m_lastEvaluationResult = "Fail: Last spawned AI is valid (maybe currently despawned).";
        return;
    }
    FQSpawnGroupRequest request;
    // Comes before the distance tests, so the queue may be filled while no player is near. Later
    // checks then read the same head instead of filling it again.
    if (!CreateSpawnRequest(request))
    {
        m_lastEvaluationResult = "Fail: Cannot determine spawn Request.";
        return;
    }
    if (m_spawnInfluenceVolume && m_spawnInfluenceVolume->m_threatLevelInfluence == QTLI_DontSpawn)
    {
        m_lastEvaluationResult = "Fail: Spawn Influnece is set to DontSpawn.";
        return;
    }

    const FVector location = GetSpawnLocation();
    // With no player inside maxSpawnRadius nothing changes: both status texts keep their last
    // value, and an evaluated position is not reset either.
    if (m_spawnDirector->CountPlayersInsideSphere(location, maxSpawnRadius, 1) == 0) return;
    const float range = m_spawnRange > 0.0f ? m_spawnRange : defaultSpawnVisibilityRadius;
    // The same range serves three uses: it lets an attempt start, it blocks a reset while a player
    // is near, and it goes to the director with the request.
    const bool playerClose = m_spawnDirector->IsAnyPlayerNear(m_spawnVisibilityVolume, location, range);

    // An evaluated position does nothing but wait for its reset here. The branch returns in every
    // case, so even after a reset the next attempt comes with a later check.
    if (m_lastEvaluationTime > 0.0f)
    {
        // Example with a duration of 60 and an evaluation at 100: at 130 the text shows 30.0 left,
        // at 160 it still waits because the comparison includes equality, and at 161 it resets if
        // no player is close.
        const float sinceEvaluation = currentTime - m_lastEvaluationTime;
        if (!m_isResetAllowed)
            m_resetStatusMessage = "Fail: Reset not allowed. Need manual/ scripted reset";
        else if (sinceEvaluation <= resetSpawningDuration)
            m_resetStatusMessage = FString::Printf("Fail: Recently evaluated. Not reset yet. Time Left: %.1f", resetSpawningDuration - sinceEvaluation);
        else if (!playerClose)
            ResetSpawning();
        else
            m_resetStatusMessage = "Fail: Cant reset, player too close.";
        return;
    }
    m_resetStatusMessage = "Can be evaluated.";
    // Returns before the time is stored, so a position without a close player is simply tried
    // again at the next check.
    if (!playerClose)
    {
        m_lastEvaluationResult = "Fail: No Player close enough";
        return;
    }
    // Stored before the remaining tests, so an attempt refused for threat, sight or collision
    // counts as well and is not repeated until a reset.
    m_lastEvaluationTime = currentTime;

    // The director takes over for the whole influence, so this position's own request is not sent
    // and a queued one stays in its queue.
    if (m_spawnInfluenceVolume && m_spawnInfluenceVolume->ShouldUseGroupComposition())
    {
        m_lastEvaluationResult = "Group Composition spawning used.";
        m_spawnDirector->StartGroupCompositionSpawning(m_spawnInfluenceVolume, currentTime);
        return;
    }

    // Both m_forceSpawn and the automation mode skip only the threat comparison; the sight and
    // collision tests below still apply.
    if (!m_forceSpawn && GQAISpawningMode != QAISpawningMode_Automation)
    {
        const float current =
            m_spawnDirector->CalcAIThreatLevelAroundLocation(location, AQAISpawnDirector::GetTeamIndexBasedOnEnemyType(request.m_enemyType));
        const float wanted = m_spawnDirector->CalcThreatLevelValue(location, m_spawnInfluenceVolume, m_spawnThreatVolume);
        // Equal values refuse too: with 3 wanted and 3 present nothing spawns, with 2 present it
        // goes on.
        if (wanted <= current)
        {
            m_lastEvaluationResult = FString::Printf("Fail: Wanted Threat not high enough. Currrent: %f vs Wanted: %f", current, wanted);
            return;
        }
    }

    float radius = 0.0f;
    float halfHeight = 0.0f;
    // Uses the requested enemy type, not m_spawnEnemyType, so that the tests below fit the AI that
    // would really appear.
    GetSpawnCollisionCapsuleForEnemyType(request.m_enemyType, radius, halfHeight);
    // The sight test runs only where the position avoids sight. Its refusal is the one outcome
    // here that is also recorded for analytics.
    if (CanSpawnInvisibly() && m_spawnDirector->IsVisibleToAnyPlayer(location, radius, halfHeight))
    {
        m_lastEvaluationResult = "Fail: Visible.";
        QUICK_SCOPE_CYCLE_COUNTER(QSTAT_AnalyticsServerSpawnActorAction);
        const FString name = GetFName().IsNone() ? FString("None") : GetName();
        FAnalyticsGDS::Get().RecordAISpawn(FApp::GetSessionId().ToString(EGuidFormats::Digits), name, 1);
        return;
    }
    // Runs last before the request, with the lifted location, so the floor under the actor does
    // not count as an obstacle by itself.
    if (IsLocationBlockedByCollisionCapsule(this, location, radius, halfHeight, SpawnBlockingChannel))
    {
        m_lastEvaluationResult = "Fail: Blocked by Collision.";
        return;
    }

    // Passing this position lets the spawn be reported back to it. A denied request stays at the
    // head of the queue, because only NotifyQAISpawnFinished removes it, and is used again after
    // the next reset.
    const bool accepted = m_spawnDirector->RequestSpawnAI(
        location, GetActorRotation(), m_roamingRadius, range, this, m_spawnVisibilityVolume, request.m_enemyType, request.m_limbDestruction, nullptr,
        request.m_characterAttribute, m_spawnDirector->GetCorpseSpawnVaration(m_corpseSpawnOption), FString(), false, false, request.m_spawningPriority);
    m_lastEvaluationResult = accepted ? "Success." : "Request denied by spawn director.";
}

// Drops the head even for a null pawn, so a spawn that ended without one is not repeated. The last
// entry moves to the front: A, B, C becomes C, B.
void AQAISpawnPosition::NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller)
{
    // the queue's order past its head does not matter
    if (m_spawnRequests.Num() > 0) m_spawnRequests.RemoveAtSwap(0);
    if (!pawn) return;
    const UWorld* world = GetWorld();
    // A level without a script actor of this class skips only the level script call; the
    // position's own event is still broadcast.
    if (AQLevelScriptActor* levelScript = world && world->PersistentLevel ? Cast<AQLevelScriptActor>(world->PersistentLevel->GetLevelScriptActor()) : nullptr)
        levelScript->OnQAISpawn(pawn, controller, this);
    OnQAISpawnAtPosition.Broadcast(pawn, controller, this);
    // Set after the events, and from here on SpawnCheck refuses while the data lives. The
    // reference is weak and does not keep the data alive.
    m_lastSpawnedAIData = pawn->m_pawnAIData;
}

// ---- debug ----------------------------------------------------------------------------------------

void AQAISpawnPosition::GetDebugString(FString& out) const
{
    // Replaces whatever the caller had in the string; everything after it is appended.
    out = GetName();
    if (m_spawnInfluenceVolume)
    {
        // Looked up once and kept for later calls. If the enum is not found, the setting's name
        // stays blank.
        static const UEnum* settings = FindObject<UEnum>(nullptr, "RKGame.QE_ThreatLevelInfluence");
        const FString settingName =
            settings ? settings->GetNameStringByValue(static_cast<int64>(m_spawnInfluenceVolume->m_threatLevelInfluence)) : FString();
        out += FString::Printf("\n Cached Spawn Influence: %s", *m_spawnInfluenceVolume->GetName());
        out += FString::Printf("\n    Spawn Influence: m_threatLevel: %s", *settingName);
    }
    else
    {
        out += "\n No Cached Spawn Influence";
    }
    if (m_spawnThreatVolume)
        out += FString::Printf("\n Cached Threat Influence: %s", *m_spawnThreatVolume->GetName());
    else
        out += "\n No Cached Threat Influence";
    out += "\n Group Composition:";
    out += FString::Printf("\n    Num Spawn Request Qeue: %i", m_spawnRequests.Num());
    out += FString::Printf("\n    Group Name: %s", *m_groupDistributionName.ToString());
    if (m_groupDistributionDataTable)
        out += FString::Printf("\n    Group Table: %s", *m_groupDistributionDataTable->GetPathName());
    else
        out += "\n    No Group Table";
    // Prints a huge negative number while the position was never evaluated or has been reset.
    out += FString::Printf("\n m_lastEvaluationTime: %f", m_lastEvaluationTime);
    out += FString::Printf("\n m_roamingRadius: %f", m_roamingRadius);
    out += FString::Printf("\n m_spawnRange: %f", m_spawnRange);
    out += FString::Printf("\n m_forceSpawn: %s ", SpawnPositionBoolText(m_forceSpawn));
    out += FString::Printf("\n Has valid last spawned AI: %s ", SpawnPositionBoolText(m_lastSpawnedAIData.IsValid()));
    out += FString::Printf("\n Reset Status Msg: %s ", *m_resetStatusMessage);
    out += FString::Printf("\n Last Eval Result: %s ", *m_lastEvaluationResult);
}
