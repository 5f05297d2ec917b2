// FQRewardPackageData and FQRewardPackageLoader: reward packages evaluated ahead of their grant. The
// quest state component asks its loader for a quest's reward when the quest starts; the loader copies
// the package's points and has the loot manager draw its item, then calls the requester back. The
// requester grants a loaded entry through FQRewardsSystem and removes it when done.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Inventory/QInvItemRepData.h"
#include "Statistics/Rewards/QRewardItemCategory.h"
#include "Statistics/Rewards/QRewardTier.h"

class AQPlayerController;
class UQDataTable;
struct FQLootDefinition;

// A loader request finished: success, and the request id.
DECLARE_DELEGATE_TwoParams(FQRewardPackageLoadedDelegate, bool, uint16);

struct FQRewardPackageData
{
    DECLARE_STRUCT(FQRewardPackageData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQInvItemRepData m_data;  // the evaluated item, with m_isInvItemSet
    EQRewardTier m_tier = EQRewardTier::None;
    float m_relativeContribution = 1.0f;  // multiplies experience and ASP
    int32 m_asp = 0;
    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    int16 m_requestId = -1;  // -1 names no request
    bool m_isLoaded = false;      // loading finished well (also for a package without item)
    bool m_isInvItemSet = false;  // m_data holds an evaluated item
    bool m_grantReward = false;   // the requester's: grant as soon as loaded
};

// What the reward screens show of a package.
struct FQRewardPackageDetails
{
    int32 m_asp = 0;
    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    EQRewardItemCategory m_itemCategory = EQRewardItemCategory::Unknown;
    EQLootRarity m_rarity = QLR_None;
    EQLootRarity m_rarityMax = QLR_None;
};

struct FQRewardPackageLoader
{
    DECLARE_STRUCT(FQRewardPackageLoader)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQRewardPackageLoader() = default;
    // A copy holds the entries but is its own loader: loads started by the original answer only it.
    FQRewardPackageLoader(const FQRewardPackageLoader& other) : m_entries(other.m_entries) {}
    FQRewardPackageLoader& operator=(const FQRewardPackageLoader& other)
    {
        m_entries = other.m_entries;
        return *this;
    }

    // Starts loading the package for the player; the completion [opt] hears once of this request. The
    // request id, or -1 without player or id or when the package is unknown (the completion heard of
    // it then, and the entry stays until removed).
    int32 RequestRewardPackage(AQPlayerController* player, FName rewardPackageId, FQRewardPackageLoadedDelegate completion, float relativeContribution,
                               bool grantReward, EQRewardTier tier);
    // False when nothing is loading for the request (the completion heard of the failure).
    bool StartLoadingAsync(AQPlayerController* player, FName rewardPackageId, int16 requestId, FQRewardPackageLoadedDelegate completion);
    // The table's load finished: a table goes on to the draw, anything else fails the request.
    void OnDatatableLoaded(const TArray<UObject*>& assets, AQPlayerController* player, const FStringAssetReference& table, int16 requestId, EQLootRarity rarity,
                           const FQRewardPackageLoadedDelegate& completion);
    // Has the loot manager draw the item from the loot pool table.
    bool LoadFrom(const FStringAssetReference& lootPoolTable, int16 requestId, EQLootRarity rarity, AQPlayerController* player,
                  FQRewardPackageLoadedDelegate completion);
    void OnLootDefLoaded(const FQLootDefinition& definition, int16 requestId, const FQRewardPackageLoadedDelegate& completion);
    // Removes the first entry of the request (the order of the others is not kept); false for -1 or
    // no such entry.
    bool RemovePackage(int16 requestId);

    FQRewardPackageData* FindEntry(int16 requestId);
    // The item classes the entries drew stay loaded until granted or removed.
    void AddReferencedObjects(class FReferenceCollector& collector);
    const FQRewardPackageData* FindEntry(int16 requestId) const { return const_cast<FQRewardPackageLoader*>(this)->FindEntry(requestId); }

    // The process-wide request counter: the id the next request takes, 0 after 32767.
    static int16 PeekNextRequestId() { return s_nextRequestId; }
    static void SetNextRequestIdForTest(int16 value) { s_nextRequestId = value < 0 ? 0 : value; }

    TArray<FQRewardPackageData> m_entries;

private:
    // Asynchronous steps hold it weakly: a loader that is gone is not called back.
    TSharedPtr<int32> m_aliveToken = MakeShared<int32>(0);
    static int16 s_nextRequestId;
};
