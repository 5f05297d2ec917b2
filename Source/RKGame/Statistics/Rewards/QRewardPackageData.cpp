/*
 * Evaluates reward packages ahead of their grant and keeps the results in m_entries until the
 * requester removes them. RequestRewardPackage adds an entry and StartLoadingAsync copies the
 * points into it; the loot pool table then comes from memory or from the content streamer,
 * LoadFrom hands it to the loot manager, and OnLootDefLoaded stores the drawn item. Steps that
 * wait carry the request id rather than an entry pointer, because the array can change meanwhile.
 * From StartLoadingAsync on, a step that fails answers the completion with false itself, so its
 * caller must not answer again.
 */
#include "Statistics/Rewards/QRewardPackageData.h"

#include "ContentStreaming/QContentStreamer.h"
#include "DataTable/QDataTable.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/QEngineGameSingleton.h"
#include "Inventory/QInventoryItem.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"
#include "Statistics/Rewards/QRewardsSystem.h"

IMPLEMENT_STRUCT(FQRewardPackageData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQRewardPackageLoader, "/Script/RKGame")

int16 FQRewardPackageLoader::s_nextRequestId = 0;

void FQRewardPackageData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_data", &FQRewardPackageData::m_data);
    c.Property("m_tier", &FQRewardPackageData::m_tier);
    c.Property("m_relativeContribution", &FQRewardPackageData::m_relativeContribution);
    c.Property("m_asp", &FQRewardPackageData::m_asp);
    c.Property("m_xp", &FQRewardPackageData::m_xp);
    c.Property("m_serumPoints", &FQRewardPackageData::m_serumPoints);
    c.Property("m_requestId", &FQRewardPackageData::m_requestId);
    c.Property("m_isLoaded", &FQRewardPackageData::m_isLoaded);
    c.Property("m_isInvItemSet", &FQRewardPackageData::m_isInvItemSet);
    c.Property("m_grantReward", &FQRewardPackageData::m_grantReward);
}

// Only the entries are reflected; the alive token and the request counter are runtime state.
void FQRewardPackageLoader::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_entries", &FQRewardPackageLoader::m_entries);
}

void FQRewardPackageLoader::AddReferencedObjects(FReferenceCollector& collector)
{
    // Entries are visited whether or not their item has been drawn yet.
    for (FQRewardPackageData& entry : m_entries) collector.AddReferencedObject(entry.m_data.m_itemBlueprintAsset.GetRawRef());
}

// Linear search that returns the first match as a pointer into m_entries. Adding or removing an
// entry can move the elements, so the pointer must not be kept across either.
FQRewardPackageData* FQRewardPackageLoader::FindEntry(int16 requestId)
{
    // A default-constructed entry carries -1, so without this test -1 could match an entry that
    // belongs to no request.
    if (requestId == -1) return nullptr;
    return m_entries.FindByPredicate([requestId](const FQRewardPackageData& each) { return each.m_requestId == requestId; });
}

// Adds an entry, fills it and starts the load. The completion can run before this returns: a
// package without a loot pool finishes inside StartLoadingAsync, so a requester cannot count on
// having stored the returned id by then.
int32 FQRewardPackageLoader::RequestRewardPackage(AQPlayerController* player, FName rewardPackageId, FQRewardPackageLoadedDelegate completion,
                                                  float relativeContribution, bool grantReward, EQRewardTier tier)
{
    // No entry is added and the completion is not run here; the returned -1 is the only answer.
    if (!player || rewardPackageId.IsNone()) return -1;
    const int16 requestId = s_nextRequestId;
    m_entries.Add(FQRewardPackageData());
    FQRewardPackageData& entry = m_entries.Last();
    // The entry is filled before the load starts, since the completion may read it at once. The
    // reference is not used after that call, because the completion may change the array.
    entry.m_tier = tier;
    entry.m_relativeContribution = relativeContribution;
    entry.m_requestId = requestId;
    entry.m_grantReward = grantReward;
    if (!StartLoadingAsync(player, rewardPackageId, requestId, std::move(completion))) return -1;
    // Wraps by hand to keep ids non-negative: 32766 is followed by 32767 and then 0, where a plain
    // int16 step would go to -32768 and in time reach -1, the value for no request.
    s_nextRequestId = requestId == 32767 ? 0 : static_cast<int16>(requestId + 1);
    return requestId;
}

// True means that the request finished at once or is under way, not that it will succeed; the
// completion reports the outcome.
bool FQRewardPackageLoader::StartLoadingAsync(AQPlayerController* player, FName rewardPackageId, int16 requestId, FQRewardPackageLoadedDelegate completion)
{
    if (!player || rewardPackageId.IsNone() || requestId == -1)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardPackageLoader::StartLoadingAsync. Missing player, package id or request id.");
        // The delegate takes the id as uint16, so a request id of -1 arrives as 65535.
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return false;
    }
    // GetRewardItems logs why it found no row, so nothing is logged here. The row stays the
    // table's; what later steps need is copied out of it before any waiting starts.
    const FQRewardPackageDataTableRow* package = FQRewardsSystem::GetRewardItems(rewardPackageId, player);
    if (!package)
    {
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return false;
    }
    FQRewardPackageData* entry = FindEntry(requestId);
    if (entry)
    {
        entry->m_asp = package->m_asp;
        entry->m_xp = package->m_xp;
        entry->m_serumPoints = package->m_serumPoints;
    }
    if (package->m_lootPoolDataTable.IsNull())
    {
        // The flag is set first because the completion may grant the entry, and a grant refuses
        // one that is not loaded. With no entry to hold the points, the answer is false.
        if (entry) entry->m_isLoaded = true;
        completion.ExecuteIfBound(entry != nullptr, static_cast<uint16>(requestId));
        return true;
    }
    const EQLootRarity rarity = FQRewardPackageDataTableRow::GetRarityEnum(package->m_itemRarity);
    // A table already in memory skips the streamer and goes straight to the draw.
    if (UObject* loaded = package->m_lootPoolDataTable.ResolveObject())
    {
        if (!Cast<UQDataTable>(loaded))
        {
            UE_LOG(LogQAchievements, Warning,
                   "FQRewardsSystem::StartLoadingAsync. Unable to grant reward item for package <%s>. Assigned loot pool asset is no valid QDataTable. Asset=%s",
                   *rewardPackageId.ToString(), *package->m_lootPoolDataTable.ToString());
            completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
            return false;
        }
        return LoadFrom(package->m_lootPoolDataTable, requestId, rarity, player, std::move(completion));
    }
    // loaded here rather than by the loot manager, so a table that fails to load still answers the requester
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    // The lambda holds a raw this, which is valid only while the loader lives. The weak token
    // expires with the loader, so pinning it first shows whether this may be touched.
    const TWeakPtr<int32> alive(m_aliveToken);
    // The player can also be destroyed during the load; Get then gives null and LoadFrom fails the
    // request.
    const TWeakObjectPtr<AQPlayerController> weakPlayer(player);
    const FStringAssetReference table = package->m_lootPoolDataTable;
    // The lambda takes copies of the path, rarity and completion, so it needs neither the row nor
    // this call's locals, and the local completion is still there to report a refused request.
    const bool requested =
        streamer && streamer->RequestAsyncLoad(table,
                                               FQContentStreamerDelegate::CreateLambda([this, alive, weakPlayer, table, requestId, rarity, completion](
                                                                                           bool, const TArray<FStringAssetReference>&, const TArray<UObject*>& assets) {
                                                   if (!alive.Pin()) return;  // the loader went with its requester
                                                   OnDatatableLoaded(assets, weakPlayer.Get(), table, requestId, rarity, completion);
                                               }),
                                               "FQRewardPackageItem::StartAsyncLoading");
    if (requested) return true;
    completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
    return false;
}

void FQRewardPackageLoader::OnDatatableLoaded(const TArray<UObject*>& assets, AQPlayerController* player, const FStringAssetReference& table, int16 requestId,
                                              EQLootRarity rarity, const FQRewardPackageLoadedDelegate& completion)
{
    // A single table is requested, so only the first asset is looked at.
    UObject* first = assets.Num() > 0 ? assets[0] : nullptr;
    if (!first)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardPackageLoader::OnDatatableLoaded. Unable to load reward item: Asset streamer passed invalid data. Assets=%i",
               assets.Num());
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return;
    }
    if (!Cast<UQDataTable>(first))
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardPackageLoader::OnDatatableLoaded. Unable to load reward item. Loaded asset is no QDataTable: %s",
               *first->GetName());
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return;
    }
    // The result can be ignored: LoadFrom reports its own failures to the completion.
    LoadFrom(table, requestId, rarity, player, completion);
}

bool FQRewardPackageLoader::LoadFrom(const FStringAssetReference& lootPoolTable, int16 requestId, EQLootRarity rarity, AQPlayerController* player,
                                     FQRewardPackageLoadedDelegate completion)
{
    if (!player)
    {
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return false;
    }
    UQLootManager* lootManager = UQLootManager::GetInstance(player);
    if (!lootManager)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardPackageLoader::LoadFrom. Unable to load reward item: Missing loot manager");
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return false;
    }
    QLootEvaluationParams params;
    // A player without a pawn still gets a draw, with no loot director set here and the controller
    // as world context.
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(player->GetPawn());
    if (pawn) params.m_lootDirector = pawn->m_lootDirectorComponent;
    params.m_worldContextObject = pawn ? static_cast<UObject*>(pawn) : static_cast<UObject*>(player);
    params.SetLootRarity(rarity);
    const TWeakPtr<int32> alive(m_aliveToken);
    FQLootDefinitionCreatedDelegate callback =
        FQLootDefinitionCreatedDelegate::CreateLambda([this, alive, requestId, completion](const FQLootDefinition& definition) {
            if (!alive.Pin()) return;  // the loader went with its requester
            OnLootDefLoaded(definition, requestId, completion);
        });
    // The callback holds its own copy of the completion, so moving the callback away leaves the
    // local one for the failure answer below.
    if (lootManager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(lootPoolTable), std::move(params), std::move(callback))) return true;
    UE_LOG(LogQAchievements, Warning, "FQRewardPackageLoader::LoadFrom. Unable to load reward item: the loot pool %s could not be evaluated",
           *lootPoolTable.ToString());
    completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
    return false;
}

void FQRewardPackageLoader::OnLootDefLoaded(const FQLootDefinition& definition, int16 requestId, const FQRewardPackageLoadedDelegate& completion)
{
    const UClass* itemClass = definition.m_lootItemSetup.GetItemBlueprint();
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardPackageLoader::OnLootDefLoaded. Unable to load reward item. Item blueprint missing");
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return;
    }
    // Looked up afresh, since entries may have been added or removed while the draw ran; a request
    // removed meanwhile ends here with false.
    FQRewardPackageData* entry = FindEntry(requestId);
    if (!entry)
    {
        completion.ExecuteIfBound(false, static_cast<uint16>(requestId));
        return;
    }
    entry->m_data = definition.m_lootItemSetup;
    // The stored item is in no replicated container yet, so it must not carry a replication id
    // over from the definition.
    entry->m_data.ReplicationID = INDEX_NONE;
    // Both flags go up before the completion runs, because it may grant the entry right away.
    entry->m_isLoaded = true;
    entry->m_isInvItemSet = true;
    completion.ExecuteIfBound(true, static_cast<uint16>(requestId));
}

// The last entry fills the gap: removing the first of A, B, C leaves C, B. A load in progress is
// not cancelled; its draw later finds no entry and answers false.
bool FQRewardPackageLoader::RemovePackage(int16 requestId)
{
    if (requestId == -1) return false;
    const int32 index = m_entries.IndexOfByPredicate([requestId](const FQRewardPackageData& each) { return each.m_requestId == requestId; });
    if (index == INDEX_NONE) return false;
    m_entries.RemoveAtSwap(index);
    return true;
}
