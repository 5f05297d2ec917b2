// The AI world's spawn infos and spawn rules: finding, loading and caching the spawn info of a
// request, completing a request with a spawn rule (loading it when needed), the most-recently-used
// rule cache and the preloading of the visual-definition rules at start-up. Loads carry request ids,
// never pointers: the queue moves its requests as others leave it.
#include "AI/World/QAIWorld.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "ContentStreaming/QContentStreamer.h"
#include "DataTable/QDataTable.h"
#include "Engine/QEngineGameSingleton.h"
#include "RKGameModule.h"
#include "SpawnRule/QDetermineSpawnRuleDataTableUtility.h"
#include "SpawnRule/QSpawnRule.h"

namespace
{
// The plain number stands in when the enum is not registered, so a log line still names the type.
FString SpawnInfoEnemyTypeName(uint8 enemyType)
{
    const UEnum* e = TEnumRegistration<QE_EnemyType>::Get();
    return e ? e->GetNameStringByValue(enemyType) : FString::Printf("%d", static_cast<int32>(enemyType));
}

// The spawn info default object of a loaded spawn info class; null for anything else.
UQAISpawnInfo* SpawnInfoOfLoadedClass(const FStringAssetReference& reference, bool& outIsSpawnInfoClass)
{
    // ResolveObject only finds what is in memory and loads nothing. The flag is kept apart from
    // the returned pointer so that a caller can tell "the class is not loaded, or is no spawn info
    // class" from "the class is there".
    UClass* cls = Cast<UClass>(reference.ResolveObject());
    outIsSpawnInfoClass = cls && cls->IsChildOf(UQAISpawnInfo::StaticClass());
    return outIsSpawnInfoClass ? Cast<UQAISpawnInfo>(cls->GetDefaultObject()) : nullptr;
}
}

void AQAIWorld::DeclareSpawnRequestReflection(FClassBuilder& c)
{
    // Set on class defaults, not on placed instances. TickSpawnRequest reads a value of zero or
    // below as no timeout.
    c.Property("m_spawnRequestTimeoutSeconds", &AQAIWorld::m_spawnRequestTimeoutSeconds, CPF_Edit | CPF_DisableEditOnInstance);
}

// ---- spawn infos ----

FString AQAIWorld::GetSpawnInfoAssetReference(uint8 enemyType, uint8 characterAttribute) const
{
    // The row is chosen by the pair of enemy type and attribute, and its blueprint is returned as
    // a path, without loading it. A missing row gives an empty string, which the caller turns into
    // a null reference and a failed request.
    const FQS_SpawningDataTableRow* row =
        FQS_SpawningDataTableRow::GetRow(this, static_cast<QE_EnemyType>(enemyType), static_cast<QE_CharacterAttribute>(characterAttribute));
    if (!row)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::GetSpawnInfoAssetReference - Could not load a spawnInfo for enemyType %s.", *SpawnInfoEnemyTypeName(enemyType));
        return FString();
    }
    return row->m_spawnInfoBlueprint.ToString();
}

// Looks up in two steps: enemy type, then attribute, gives an index into m_preloadedSpawnInfos.
// With (2, 1) mapped to index 4, the result is m_preloadedSpawnInfos[4]. An unknown type, an
// unknown attribute or an index outside the array all give null, which sends the caller on to the
// load.
UQAISpawnInfo* AQAIWorld::FindPreloadedSpawnInfo(uint8 enemyType, uint8 characterAttribute) const
{
    const TMap<uint8, int32>* byAttribute = m_spawnInfoIndexCache.Find(enemyType);
    const int32* index = byAttribute ? byAttribute->Find(characterAttribute) : nullptr;
    return index && m_preloadedSpawnInfos.IsValidIndex(*index) ? m_preloadedSpawnInfos[*index] : nullptr;
}

void AQAIWorld::AddPreloadedSpawnInfoIndex(int32 index, uint8 enemyType, uint8 characterAttribute)
{
    // Adding an existing pair again replaces its index. The indices hold only while
    // m_preloadedSpawnInfos keeps its order, so removing or sorting entries there would make pairs
    // point at the wrong spawn info.
    m_spawnInfoIndexCache.FindOrAdd(enemyType).Add(characterAttribute, index);
}

// The common end of the three ways to a spawn info: the cache, a class already in memory, and a
// finished load. It stores the spawn info, fills the cache and moves the request on to the pawn
// step. A null spawn info fails the request and leaves the cache as it was.
void AQAIWorld::ApplyLoadedSpawnInfo(FQS_AISpawnData& request, UQAISpawnInfo* spawnInfo)
{
    request.m_spawnInfo = spawnInfo;
    if (!spawnInfo)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnSpawnInfoLoadComplete - could not load spawnInfo.");
        request.m_failed = true;
        return;
    }
    // AddUnique returns the existing index for a spawn info that is already listed, so several
    // pairs can share one entry. If (2, 0) and (2, 1) both lead to the same first spawn info, both
    // are mapped to index 0 and the array holds it once.
    const int32 index = m_preloadedSpawnInfos.AddUnique(spawnInfo);
    // the request's pair is the key, not the spawn info's own enemy type
    AddPreloadedSpawnInfoIndex(index, request.m_enemyType, request.m_characterAttribute);
    request.m_spawningState = QAISRSS_Pawn;
}

// Tries the cheapest source first: the cache, then a class already in memory, then an asynchronous
// load. The first two move the request on within this call; the last parks it in
// QAISRSS_SpawnInfoPending until OnSpawnInfoLoadComplete runs.
void AQAIWorld::TickSpawningStateSpawnInfoStartLoad(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStateSpawnInfo");
    if (request.m_spawningState == QAISRSS_SpawnInfoPending) return;  // the load's completion moves it on
    if (UQAISpawnInfo* cached = FindPreloadedSpawnInfo(request.m_enemyType, request.m_characterAttribute))
    {
        ApplyLoadedSpawnInfo(request, cached);
        return;
    }
    const FStringAssetReference reference(GetSpawnInfoAssetReference(request.m_enemyType, request.m_characterAttribute));
    if (reference.IsNull())
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStateSpawnInfoStartLoad - could not acquire valid spawnInfo asset reference");
        request.m_failed = true;
        return;
    }
    bool isSpawnInfoClass = false;
    // The class may be in memory without being in the cache, for instance when another pair names
    // the same blueprint. Using it here saves a load and a wait.
    UQAISpawnInfo* loaded = SpawnInfoOfLoadedClass(reference, isSpawnInfoClass);
    if (isSpawnInfoClass)
    {
        ApplyLoadedSpawnInfo(request, loaded);
        return;
    }
    // The state is set before the load is asked for. Set afterwards, it would overwrite the
    // QAISRSS_Pawn of a completion that ran inside the call, and the request would wait on.
    request.m_spawningState = QAISRSS_SpawnInfoPending;
    const bool requested = UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(
        reference, FSimpleDelegate::CreateUObject(this, &AQAIWorld::OnSpawnInfoLoadComplete, request.m_requestId, reference),
        FString("AQAIWorld::TickSpawningStateSpawnInfo"), 1);
    if (!requested)
    {
        // no load, no completion: the request would wait for nothing
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnSpawnInfoLoadComplete - could not load spawnInfo GeneratedClass for %s", *reference.ToString());
        request.m_failed = true;
    }
}

// Resolves the reference again, since the load delegate hands over no object, only the id and
// reference bound when the load was asked for.
void AQAIWorld::OnSpawnInfoLoadComplete(int32 requestId, FStringAssetReference assetReference)
{
    FQS_AISpawnData* request = FindSpawnRequest(requestId);
    // The request may have timed out or failed while the load ran. Nothing is cached then; a later
    // request for the pair goes through the lookup again.
    if (!request) return;
    bool isSpawnInfoClass = false;
    UQAISpawnInfo* loaded = SpawnInfoOfLoadedClass(assetReference, isSpawnInfoClass);
    if (isSpawnInfoClass)
    {
        ApplyLoadedSpawnInfo(*request, loaded);
        return;
    }
    UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnSpawnInfoLoadComplete - could not load spawnInfo GeneratedClass for %s", *assetReference.ToString());
    request->m_failed = true;
}

// ---- spawn rules ----

void AQAIWorld::CompleteRequestWithSpawnRule(FQS_AISpawnData& request, TAssetPtr<UQSpawnRule> spawnRule, int32 seed)
{
    // A rule already in memory takes the same route as a loaded one, by a direct call to the
    // completion. The request has then reached QAISRSS_MixAndMatch, or has failed, when this
    // method returns.
    if (spawnRule.Get())
    {
        OnRequestSpawnRuleLoadComplete(request.m_requestId, spawnRule, seed);
        return;
    }
    // Set before the load is asked for, so that a completion running inside the call is not put
    // back into waiting.
    request.m_spawningState = QAISRSS_WaitingForAsyncLoadMesh;
    const FString path = spawnRule.ToString();
    // A rule pointer without a path has nothing to load. TickSpawningStatePawn can pass one when
    // no preferred rule is named and no fallback is in memory.
    if (path.IsEmpty())
    {
        UE_LOG(LogQAISpawn, Error, "Asset not valid %s", *path);
        request.m_failed = true;
        return;
    }
    const bool requested = UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(
        spawnRule.ToStringReference(),
        FSimpleDelegate::CreateUObject(this, &AQAIWorld::OnRequestSpawnRuleLoadComplete, request.m_requestId, spawnRule, seed),
        FString("AQAIWorld::CompleteRequestWithSpawnRule"), 1);
    const AQPawnAI* pawn = request.m_pawn.Get();
    const QE_EnemyType enemyType = pawn ? pawn->GetEnemyType() : QET_Invalid;
    // The enemy type decides only how loudly the late load is logged; the load and the request go
    // on alike in both branches.
    if (pawn && (enemyType == QET_Shambler || enemyType == QET_Walker || enemyType == QET_Runner))
    {
        UE_LOG(LogQAISpawn, Error,
               "AQAIWorld::CompleteRequestWithSpawnRule - Error: Forced to load spawn rule during spawning for regular Zombie. %s. Should be preloaded or have a valid fallback spawn rule.",
               *path);
    }
    else
    {
        UE_LOG(LogQAISpawn, Log, "AQAIWorld::CompleteRequestWithSpawnRule - forced to load spawn rule during spawning! %s", *path);
    }
    if (!requested) request.m_failed = true;  // the streamer refused it: no completion will come
}

// Reached directly for a rule in memory and through the streamer otherwise. It caches the rule,
// lets the pawn evaluate it with the seed drawn in the pawn step, and checks that a visual
// definition came out.
void AQAIWorld::OnRequestSpawnRuleLoadComplete(int32 requestId, TAssetPtr<UQSpawnRule> spawnRule, int32 seed)
{
    FQS_AISpawnData* request = FindSpawnRequest(requestId);
    if (!request)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnRequestSpawnRuleLoadComplete - Failed finding spawn request when spawn rule was completed. Aborting.");
        return;
    }
    request->m_spawningState = QAISRSS_MixAndMatch;
    UQSpawnRule* rule = spawnRule.Get();
    if (!rule) return;  // the MixAndMatch step waits for a definition (or the timeout)
    // Caching comes before the pawn check, so a rule that was loaded for a pawn now gone is still
    // kept for later requests.
    OnSpawnRuleLoadComplete(spawnRule);
    AQPawnAI* pawn = request->m_pawn.Get();
    if (!pawn)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnRequestSpawnRuleLoadComplete - Spawn Request failed due to release of pawn. Enemy type: %s",
               *SpawnInfoEnemyTypeName(request->m_enemyType));
        request->m_failed = true;
        return;
    }
    pawn->EvaluateMixAndMatchSpawnRules(rule, seed);
    // Failing here ends the request soon; without this check the mix-and-match step would wait for
    // a definition until the timeout.
    if (!pawn->m_visualDefinition.IsDefined())
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnRequestSpawnRuleLoadComplete - Spawn Request failed due no valid visual definition after evaluating: %s",
               *spawnRule.ToString());
        request->m_failed = true;
    }
}

// Serves two callers: the completion above, and the background load of a preferred rule that
// TickSpawningStatePawn starts while a request makes do with its fallback.
void AQAIWorld::OnSpawnRuleLoadComplete(TAssetPtr<UQSpawnRule> spawnRule)
{
    if (UQSpawnRule* rule = spawnRule.Get())
    {
        AddToCachedSpawnRules(rule);
        return;
    }
    UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnSpawnRuleLoadComplete - failed to load SpawnRule: %s", *spawnRule.ToString());
}

// Keeps the most recently used rule at the front. With a limit of 3 and [A, B, C], using C gives
// [C, A, B]; adding D then gives [D, C, A, B], which is cut to [D, C, A], so B, the longest
// unused, drops out.
void AQAIWorld::AddToCachedSpawnRules(UQSpawnRule* spawnRule)
{
    // A limit of zero turns the cache off. A negative limit passes this test and skips the cut at
    // the end, so the cache then grows without bound.
    if (m_maxCachedSpawnRules == 0 || !spawnRule) return;
    // Preloaded rules have a list of their own and must not use up places in the limited one.
    if (m_preloadedSpawnRules.Contains(spawnRule)) return;
    m_cachedSpawnRules.Remove(spawnRule);
    m_cachedSpawnRules.Insert(spawnRule, 0);
    if (m_maxCachedSpawnRules > 0 && m_cachedSpawnRules.Num() > m_maxCachedSpawnRules) m_cachedSpawnRules.SetNum(m_maxCachedSpawnRules);
}

// ---- preloading ----

void AQAIWorld::PreloadVisualDefinitionSpawnRules()
{
    // Without a table, or with one that names no assets, nothing is preloaded and rules are loaded
    // as requests need them.
    if (!m_determineSpawnRulesDatatable) return;
    const TArray<FStringAssetReference> assets = UQDetermineSpawnRuleDataTableUtility::GetAllVisualDefinitionAssets(m_determineSpawnRulesDatatable);
    if (assets.IsEmpty()) return;
    UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(assets, FQContentStreamerDelegate::CreateUObject(this, &AQAIWorld::OnPreloadSpawnRulesComplete),
                                                                  FString("AQAIWorld::PreloadVisualDefinitionSpawnRules"), true, 1);
}

void AQAIWorld::OnPreloadSpawnRulesComplete(bool success, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects)
{
    // The two arrays are matched by index. A missing or wrong object is logged and skipped, so one
    // bad asset does not keep the others from being listed, whatever the overall success flag
    // says.
    for (int32 i = 0; i < assets.Num(); ++i)
    {
        UQSpawnRule* rule = objects.IsValidIndex(i) ? Cast<UQSpawnRule>(objects[i]) : nullptr;
        if (rule)
        {
            m_preloadedSpawnRules.AddUnique(rule);
            continue;
        }
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::OnPreloadSpawnRulesComplete - failed to preload spawn rule %s", *assets[i].ToString());
    }
}
