/*
 * Keeps track of which achievements each player has unlocked and sets off what follows an unlock.
 * Initialize builds the records from the map's table, then asks the platform for the local
 * players' earlier unlocks, which a callback fills in. Checks, unlocks, resets and progress calls
 * find the system through the player's world and game state and then work on that instance.
 * Unlocks are kept as pairs of player and id, while the flag on a record mirrors a local player.
 * Progress is counted in the system or in a persistent profile, and reaching the threshold leads
 * into the unlock path.
 */
#include "Statistics/Achievements/QAchievementsSystem.h"

#include "Actor/QLevelScriptActor.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/NetConnection.h"
#include "Online/OnlineSubsystem.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"
#include "Statistics/Rewards/QRewardsSystem.h"

IMPLEMENT_CLASS(UQAchievementsSystem, "/Script/RKGame", CLASS_None)

namespace QAchievementsSystemImpl
{
// A demo run switches achievements off; without a game state the singleton's setting counts.
bool IsDemoRun(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
        return gameState->GetDemoType() != FQDemoType::NoDemo;
    // Reached only without a world or a game state of the expected class. A missing singleton
    // counts as no demo.
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    return singleton && singleton->GetDemoType() != FQDemoType::NoDemo;
}

// The platform id of the controller's player: his connection's on a server, else his player state's.
TSharedPtr<const FUniqueNetId> PlatformUserId(const AQPlayerController* player)
{
    // The player is dereferenced unchecked, so callers test it first. A connection whose id is not
    // valid falls through to the player state.
    if (const UNetConnection* connection = Cast<UNetConnection>(player->Player))
    {
        if (connection->PlayerId.IsValid()) return connection->PlayerId.GetUniqueNetId();
    }
    // A controller with no player attached gets no id, even if its player state has one.
    if (player->Player && player->PlayerState && player->PlayerState->UniqueId.IsValid()) return player->PlayerState->UniqueId.GetUniqueNetId();
    return nullptr;
}

// The result is an empty pointer when there is no online subsystem, so callers test IsValid before
// use.
IOnlineAchievementsPtr PlatformAchievements()
{
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    return online ? online->GetAchievementsInterface() : IOnlineAchievementsPtr();
}
}  // namespace QAchievementsSystemImpl

void UQAchievementsSystem::DeclareReflection(FClassBuilder& c)
{
    c.Function("IsAchievementUnlocked", &UQAchievementsSystem::IsAchievementUnlocked, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    // The authority-only flag limits calls from scripts. It does not hold back C++ callers such as
    // IncrementProgress, which runs for local controllers.
    c.Function("UnlockAchievement", &UQAchievementsSystem::UnlockAchievement, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("ResetAchievement", &UQAchievementsSystem::ResetAchievement, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("ResetAllAchievements", &UQAchievementsSystem::ResetAllAchievements, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("SubmitEmberpactEvent", &UQAchievementsSystem::SubmitEmberpactEvent, FUNC_BlueprintCallable);
}

UQAchievementsSystem* UQAchievementsSystem::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQAchievements, Error, "UQAchievementsSystem::GetInstance. Unable to initialize achievements system. Missing world for context item: %s",
               worldContextObject ? *worldContextObject->GetName() : "None");
        return nullptr;
    }
    // A demo run and a missing game state both give null without a log line, so callers have to
    // treat null as an ordinary result.
    if (QAchievementsSystemImpl::IsDemoRun(worldContextObject)) return nullptr;
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    return gameState ? gameState->GetAchievementSystem() : nullptr;
}

// May run again with another table. The records and the missing-table note start afresh, but the
// unlock and progress lists are not touched here and carry over.
void UQAchievementsSystem::Initialize(const FQAchievementData& setting)
{
    m_setting = setting;
    ++m_initializeCount;
    m_reportedMissingTable = false;
    m_achievements.Empty();
    UQDataTable* table = setting.m_achievementsDataTable;
    UE_LOG(LogQAchievements, Display, "UQAchievementsSystem::Initialize: %d achievements from %s", table ? table->GetNumRows() : 0,
           table ? *table->GetPathName() : "None");
    // The setting is stored and the old records are gone by now, so a null table leaves a system
    // whose HasTable is false, which the checks below report through NoteMissingTable.
    if (!table) return;
    // A table that names no row struct passes this test; its rows are then judged one by one in
    // the loop.
    if (table->GetRowStruct() && !table->IsRowStructA(FQAchievementsDataTableRow::StaticStruct()))
    {
        UE_LOG(LogQAchievements, Warning,
               "UQAchievementsSystem::Initialize. Unable to initialize achievements system. Achievements data table is of a wrong row type (Expect FQAchievementsDataTableRow).");
        return;
    }
    for (const FName& rowName : table->GetRowNames())
    {
        const FQAchievementsDataTableRow* row = table->FindRowOverride<FQAchievementsDataTableRow>(rowName, FString(), false);
        if (!row)
        {
            UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::Initialize. Unable to find achievement row with id %s.", *rowName.ToString());
            continue;
        }
        // The reference is good only until the next element is added, so the record is filled
        // completely within this pass. Its unlocked flag stays false until the platform answers.
        FQAchievementInfo& record = m_achievements.Emplace_GetRef();
        record.m_id = rowName;
        record.m_title = row->m_title;
        record.m_details = row->m_details;
        record.m_rewardsPackageId = row->m_rewardsPackageId;
        record.m_texture = row->m_texture;
    }
    // The query has to come after the records are built, because its callback walks them to apply
    // the platform's state.
    UWorld* world = GetWorld();
    UGameInstance* game = world ? world->GetGameInstance() : nullptr;
    if (!game) return;
    for (ULocalPlayer* local : game->GetLocalPlayers())
    {
        if (AQPlayerController* controller = local ? Cast<AQPlayerController>(local->PlayerController) : nullptr) QueryAchievements(controller);
    }
}

// The pointer leads into m_achievements and goes stale when Initialize rebuilds the array, so copy
// the record if anything in between could trigger that.
const FQAchievementInfo* UQAchievementsSystem::FindAchievement(FName id) const
{
    for (const FQAchievementInfo& record : m_achievements)
    {
        if (record.m_id == id) return &record;
    }
    return nullptr;
}

void UQAchievementsSystem::QueryAchievements(AQPlayerController* localPlayer)
{
    IOnlineAchievementsPtr platform = QAchievementsSystemImpl::PlatformAchievements();
    TSharedPtr<const FUniqueNetId> userId = localPlayer ? QAchievementsSystemImpl::PlatformUserId(localPlayer) : nullptr;
    // The order matters: a null player yields no user id, so the test ends before localPlayer is
    // dereferenced.
    if (!platform.IsValid() || !userId.IsValid() || !localPlayer->IsLocalController()) return;
    // A delegate bound with CreateUObject holds its object weakly, so the system may be destroyed
    // while the query is still running.
    platform->QueryAchievements(*userId, FOnQueryAchievementsCompleteDelegate::CreateUObject(this, &UQAchievementsSystem::OnQueryAchievementsComplete));
}

void UQAchievementsSystem::OnQueryAchievementsComplete(const FUniqueNetId& userId, bool bWasSuccessful)
{
    IOnlineAchievementsPtr platform = QAchievementsSystemImpl::PlatformAchievements();
    UWorld* world = GetWorld();
    UGameInstance* game = world ? world->GetGameInstance() : nullptr;
    if (!bWasSuccessful || !platform.IsValid() || !game) return;
    AQPlayerController* owner = nullptr;
    // The answer carries only a user id, so the controller is looked up again; the player may have
    // left since the query, and then the answer is dropped.
    for (ULocalPlayer* local : game->GetLocalPlayers())
    {
        AQPlayerController* controller = local ? Cast<AQPlayerController>(local->PlayerController) : nullptr;
        TSharedPtr<const FUniqueNetId> id = controller ? QAchievementsSystemImpl::PlatformUserId(controller) : nullptr;
        if (id.IsValid() && *id == userId) owner = controller;
    }
    if (!owner) return;
    for (FQAchievementInfo& record : m_achievements)
    {
        FOnlineAchievement cached;
        // The platform's answer counts in both directions: an achievement that is not cached, or
        // is below 100, is set to locked for this player even if it was unlocked here before.
        record.m_unlocked = platform->GetCachedAchievement(userId, record.m_id.ToString(), cached) && cached.Progress == 100.0;
        // Writes the state directly and not through SetAchievementState, so restoring earlier
        // unlocks runs no level script and grants no reward again.
        SetUnlockedFor(owner, record.m_id, record.m_unlocked);
    }
}

// The player must not be null, because an entry whose controller is gone also yields null and
// would match. Both callers check this beforehand.
bool UQAchievementsSystem::IsUnlockedFor(const AQPlayerController* player, FName id) const
{
    for (const FUnlocked& entry : m_unlocked)
    {
        if (entry.m_controller.Get() == player && entry.m_id == id) return true;
    }
    return false;
}

void UQAchievementsSystem::SetUnlockedFor(AQPlayerController* player, FName id, bool unlocked)
{
    // Removing before adding keeps at most one entry per player and id. The same pass clears out
    // entries whose controller no longer exists.
    m_unlocked.RemoveAll([&](const FUnlocked& entry) { return !entry.m_controller.IsValid() || (entry.m_controller.Get() == player && entry.m_id == id); });
    if (unlocked) m_unlocked.Add({TWeakObjectPtr<AQPlayerController>(player), id});
    // A record has one flag for all players, so only a local controller may write it; on a server
    // the remote players are held in m_unlocked alone.
    if (player && player->IsLocalController())
    {
        for (FQAchievementInfo& record : m_achievements)
        {
            if (record.m_id == id) record.m_unlocked = unlocked;
        }
    }
}

bool UQAchievementsSystem::IsAchievementUnlocked(const AQPlayerController* player, FName id)
{
    if (!player)
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::IsAchievementUnlocked. Missing player.");
        return false;
    }
    if (QAchievementsSystemImpl::IsDemoRun(player)) return false;
    if (id.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::IsAchievementUnlocked. Missing achievement id.");
        return false;
    }
    UQAchievementsSystem* system = GetInstance(player);
    // Tested ahead of the unknown-id case, which warns on every call, while NoteMissingTable logs
    // just once per Initialize.
    if (system && !system->m_setting.HasTable())
    {
        system->NoteMissingTable(id);
        return false;
    }
    // A null system ends here as well, so this warning can also mean that there is no achievements
    // system at all.
    if (!system || !system->FindAchievement(id))
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::IsAchievementUnlocked. Unknown achievement: %s", *id.ToString());
        return false;
    }
    return system->IsUnlockedFor(player, id);
}

void UQAchievementsSystem::NoteMissingTable(FName id)
{
    // gameplay code asks on every kill and pick-up: one line per map says it all
    if (m_reportedMissingTable) return;
    // Initialize clears the flag, so each newly set table can be reported again.
    m_reportedMissingTable = true;
    UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem: this map has no achievements table; %s and every other achievement stay locked here.",
           *id.ToString());
}

// True means the achievement is unlocked now, not that this call did it: SetAchievementState gives
// false for an unchanged state, which is why the check comes first.
bool UQAchievementsSystem::UnlockAchievement(AQPlayerController* player, FName id)
{
    if (IsAchievementUnlocked(player, id)) return true;
    return SetAchievementState(player, id, true);
}

// Gives false if the achievement was locked already. Only the system's own state changes; nothing
// is written to the platform, so a later query can bring the unlock back.
bool UQAchievementsSystem::ResetAchievement(AQPlayerController* player, FName id)
{
    return SetAchievementState(player, id, false);
}

void UQAchievementsSystem::ResetAllAchievements(AQPlayerController* player)
{
    if (!player)
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::ResetAllAchievements. Missing player.");
        return;
    }
    UQAchievementsSystem* system = GetInstance(player);
    if (!system)
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::ResetAllAchievements. Unable to retrieve achievement system for given player.");
        return;
    }
    // The ids are gathered first because SetUnlockedFor removes entries from m_unlocked, which
    // must not happen while that list is being walked.
    TArray<FName> ids;
    for (const FUnlocked& entry : system->m_unlocked)
    {
        if (entry.m_controller.Get() == player) ids.Add(entry.m_id);
    }
    for (const FName& id : ids) system->SetUnlockedFor(player, id, false);
}

// Returns true only when the state really changed, so the consequences of an unlock run once per
// change.
bool UQAchievementsSystem::SetAchievementState(AQPlayerController* player, FName id, bool unlocked)
{
    if (!player)
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::SetAchievementState. Missing player.");
        return false;
    }
    if (QAchievementsSystemImpl::IsDemoRun(player)) return false;
    if (id.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::SetAchievementState. Missing achievement id.");
        return false;
    }
    UQAchievementsSystem* system = GetInstance(player);
    if (system && !system->m_setting.HasTable())
    {
        system->NoteMissingTable(id);
        return false;
    }
    const FQAchievementInfo* found = system ? system->FindAchievement(id) : nullptr;
    if (!found)
    {
        UE_LOG(LogQAchievements, Warning, "UQAchievementsSystem::SetAchievementState. Unknown achievement: %s", *id.ToString());
        return false;
    }
    // a copy: the reactions below may run scripts that rebuild the records
    const FQAchievementInfo record = *found;
    if (system->IsUnlockedFor(player, id) == unlocked)
    {
        UE_LOG(LogQAchievements, Verbose, "UQAchievementsSystem::SetAchievementState. Achievement already in target state. Ignoring call. %s", *id.ToString());
        return false;
    }
    // The state is set before the reactions run, so a script that unlocks the same achievement
    // again finds it done and does not start a second round.
    system->SetUnlockedFor(player, id, unlocked);
    if (unlocked) system->OnAchievementUnlocked(record, player);
    return true;
}

void UQAchievementsSystem::OnAchievementUnlocked(const FQAchievementInfo& record, AQPlayerController* player)
{
    UE_LOG(LogQAchievements, Display, "UQAchievementsSystem::OnAchievementUnlocked: %s unlocked %s", *player->GetName(), *record.m_id.ToString());
    AQLevelScriptActor::CallOnAchievementUnlocked(player, record.m_id);
    // The order of the conditions matters: the component is marked only with authority, its answer
    // decides whether a reward is due, and the package test comes last so that achievements
    // without a reward are marked too.
    if (player->HasAuthority() && player->m_achievementsComponent && player->m_achievementsComponent->MarkAchievementUnlocked(record.m_id) &&
        !record.m_rewardsPackageId.IsNone())
    {
        FQRewardsSystem::GiveRewardsFromPackage(record.m_rewardsPackageId, player, 1.0f, EQRewardingReason::AchievementUnlock, record.m_rewardsPackageId,
                                                EQRewardTier::None);
    }
    // Not tied to authority or to the reward: the write happens wherever a platform interface and
    // a user id are available.
    IOnlineAchievementsPtr platform = QAchievementsSystemImpl::PlatformAchievements();
    TSharedPtr<const FUniqueNetId> userId = QAchievementsSystemImpl::PlatformUserId(player);
    if (platform.IsValid() && userId.IsValid())
    {
        FOnlineAchievementsWrite write;
        // The stat is keyed by the row name, the same id the query callback looks up, and 100 is
        // the value it compares with.
        write.SetFloatStat(record.m_id, 100.0f);
        platform->WriteAchievements(*userId, write);
    }
}

bool UQAchievementsSystem::SubmitEmberpactEvent(const FName& emberpactEventId, AQPlayerController* player)
{
    return false;
}

// Finds the player's counter or adds one starting at 0. The reference leads into m_progress and
// may dangle once another entry is added, so callers use it at once.
float& UQAchievementsSystem::ProgressEntry(AQPlayerController* player, FName id)
{
    for (FProgress& entry : m_progress)
    {
        if (entry.m_controller.Get() == player && entry.m_id == id) return entry.m_amount;
    }
    m_progress.Add({TWeakObjectPtr<AQPlayerController>(player), id, 0.0f});
    return m_progress.Last().m_amount;
}

// Unlike ProgressEntry, reading adds no entry; a counter that was never started reads as 0.
float UQAchievementsSystem::GetProgress(const AQPlayerController* player, FName id) const
{
    for (const FProgress& entry : m_progress)
    {
        if (entry.m_controller.Get() == player && entry.m_id == id) return entry.m_amount;
    }
    return 0.0f;
}

// Counting stops once the achievement is unlocked. With amount 4 and threshold 10 the counter goes
// 4, 8, 12, and the third call unlocks.
void UQAchievementsSystem::IncrementProgress(AQPlayerController* player, int32 sourceType, FName id, float amount, float threshold)
{
    if (!player || !player->IsLocalController() || IsAchievementUnlocked(player, id)) return;
    // Stays 0 for a source type that is none of the three, so such a call unlocks only if the
    // threshold is 0 or less.
    float value = 0.0f;
    if (sourceType == ProgressSource_Map)
    {
        UQAchievementsSystem* system = GetInstance(player);
        if (!system) return;
        float& entry = system->ProgressEntry(player, id);
        entry += amount;
        // The total is copied out because the unlock below can run level scripts, and the
        // reference should not be relied on across them.
        value = entry;
    }
    else if (sourceType == ProgressSource_CharacterProfile || sourceType == ProgressSource_PlayerProfile)
    {
        const EPersistentDatabase db = sourceType == ProgressSource_CharacterProfile ? PersistentDatabase_CharacterProfile : PersistentDatabase_PlayerProfile;
        value = UQLocalPersistentDataSystem::AddToValue(db, id, amount, player);
    }
    // Reaching the threshold exactly is enough.
    if (threshold <= value) UnlockAchievement(player, id);
}

// An unlocked achievement keeps its counter, since the check returns before anything is reset.
void UQAchievementsSystem::ResetProgress(AQPlayerController* player, int32 sourceType, FName id)
{
    if (!player || !player->IsLocalController() || IsAchievementUnlocked(player, id)) return;
    if (sourceType == ProgressSource_Map)
    {
        // If the player has no counter yet, this creates one at 0, which reads the same as having
        // none.
        if (UQAchievementsSystem* system = GetInstance(player)) system->ProgressEntry(player, id) = 0.0f;
    }
    else if (sourceType == ProgressSource_CharacterProfile || sourceType == ProgressSource_PlayerProfile)
    {
        const EPersistentDatabase db = sourceType == ProgressSource_CharacterProfile ? PersistentDatabase_CharacterProfile : PersistentDatabase_PlayerProfile;
        // A null result means there is no value to clear, and nothing is written.
        if (float* value = UQLocalPersistentDataSystem::GetValueRef(db, id, player)) *value = 0.0f;
    }
}

// The ids have to match row names in the achievements table, or the lookups report them as
// unknown. No weapon and any category not listed give None, so test for that before passing the
// result on.
FName UQAchievementsSystem::GetCraftedWeaponAchievementId(const UQInventoryItem_Weapon* weapon)
{
    if (!weapon) return NAME_None;
    switch (weapon->GetInventoryWeaponCategory())
    {
    case QIWC_Homestrike: return FName("diyarsenal_homestrike");
    case QIWC_Adjudicator: return FName("diyarsenal_adjudicator");
    case QIWC_Grinder: return FName("diyarsenal_grinder");
    case QIWC_Buzzkill: return FName("diyarsenal_buzzkill");
    case QIWC_Doublepounder: return FName("diyarsenal_doublepounder");
    case QIWC_Fiestalauncher: return FName("diyarsenal_fiestalauncher");
    case QIWC_Slicer: return FName("diyarsenal_slicer");
    case QIWC_Stinger: return FName("diyarsenal_stinger");
    case QIWC_Perforator: return FName("diyarsenal_perforator");
    default: return NAME_None;
    }
}
