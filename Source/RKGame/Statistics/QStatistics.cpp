/*
 * Records players' gameplay events as small entries, keeps them bounded by age and number, and
 * answers queries about them. A Post call gathers the player's class, a location and up to five
 * context objects; Add turns the objects into 16-bit ids through the context directory, stores the
 * entry in the newest database, trims that collection and then broadcasts the change. Queries look
 * names and classes up as ids, join clauses and let Run scan the entries backwards. Both sides
 * depend on stable ids and on agreeing context positions. A lazily created instance holds this
 * state, and also listens to controller, quest and level delegates for play time and analytics.
 */
#include "Statistics/QStatistics.h"

#include "Analytics/QAnalytics.h"
#include "AnalyticsGDS.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/App.h"
#include "Core/Misc/DateTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"
#include "Statistics/QStatisticsDatabase.h"

IMPLEMENT_ENUM(EQStatisticsEventType, "/Script/RKGame", PlayerKill, PlayerDeath, PlayerWeaponSwitch, PlayerMovement, PlayerTakeDamage, PlayerDealDamage,
               PlayerPickupItem, ZombiesBeheaded, MAX)
IMPLEMENT_CLASS(UQStatistics, "/Script/RKGame", CLASS_None)

DECLARE_STATS_GROUP("QStatistics", STATGROUP_QStatistics, STATCAT_Advanced);
DECLARE_CYCLE_STAT("QStatistics Add Execution", STATGROUP_QStatistics_AddExec, STATGROUP_QStatistics);
DECLARE_CYCLE_STAT("QStatistics Query Execution", STATGROUP_QStatistics_QueryExec, STATGROUP_QStatistics);

namespace QStatisticsDetail
{
constexpr int32 NumTypes = static_cast<int32>(EQStatisticsEventType::MAX);
// One minute in ticks, the least interval between two log lines of the same kind in
// EnforceRetention and IsDirectoryFull.
constexpr int64 MinuteTicks = 60 * UQStatistics::TicksPerSecond;

// A plain pointer that does not keep the object alive: GetInstance roots what it creates. The
// context item constructors and the lookups by id read it directly, so they do not create the
// instance as GetInstance would.
UQStatistics* s_instance = nullptr;
// Replaces the system time in Now() while set; an empty function means real time.
std::function<int64()> s_clock;

FQOnStatisticsChanged& Delegate(int32 index)
{
    // Function-local, so the delegates are constructed on first use, even when a listener binds
    // during static initialisation. They are not part of the instance, so listeners stay bound
    // when SwapInstanceForTests changes it.
    static FQOnStatisticsChanged delegates[NumTypes];
    return delegates[index];
}

// Maps a pawn to the controller that possesses it and takes a controller as it is, so both stand
// for the same player. Null for other objects and for pawns without an AQPlayerController, such as
// AI ones.
AQPlayerController* PlayerOf(const UObject* object)
{
    if (const APawn* pawn = Cast<APawn>(object)) return Cast<AQPlayerController>(pawn->GetController());
    return Cast<AQPlayerController>(const_cast<UObject*>(object));
}

// What a player or a quest kept through a long session is worth keeping for; damage, which nothing
// on the server asks for, only briefly.
UQStatistics::FRetention DefaultRetention(EQStatisticsEventType type)
{
    // Seconds first, then entries; kills, for example, are kept for 14400 s and up to 200000
    // entries. Types without a case of their own, such as PlayerMovement, get one minute and 1000
    // entries.
    switch (type)
    {
    case EQStatisticsEventType::PlayerKill: return {4.0 * 3600.0, 200000};
    case EQStatisticsEventType::PlayerDeath: return {4.0 * 3600.0, 20000};
    case EQStatisticsEventType::PlayerTakeDamage:
    case EQStatisticsEventType::PlayerDealDamage: return {30.0, 20000};
    case EQStatisticsEventType::PlayerPickupItem: return {3600.0, 50000};
    case EQStatisticsEventType::ZombiesBeheaded: return {600.0, 20000};
    default: return {60.0, 1000};
    }
}

// Scans the databases in order of creation and the entries of each from the newest back, so
// results are newest first within one database but not across several. r_results may be null to
// count only; otherwise it is emptied first, even when the query then finds nothing to run on.
template <typename TResult>
int32 Run(const QStatisticsQuery& query, TArray<TResult>* r_results)
{
    SCOPE_CYCLE_COUNTER(STATGROUP_QStatistics_QueryExec);
    UQStatistics* statistics = UQStatistics::GetInstance();
    if (r_results) r_results->Empty();
    if (!statistics) return 0;
    // Stays 0 without a where clause. A clause can raise it through GetBoundaries, and databases
    // not modified since then are skipped without looking at their entries.
    int64 boundary = 0;
    if (query.m_eventType != EQStatisticsEventType::MAX && query.m_where) query.m_where->GetBoundaries(boundary);
    // A m_maxResults of 0 asks for nothing, a negative one sets no limit, and a positive one ends
    // the whole search at that many matches.
    if (query.m_maxResults == 0 || query.m_eventType >= EQStatisticsEventType::MAX) return 0;
    int32 found = 0;
    for (const UQStatisticsDatabase* database : statistics->GetDatabases())
    {
        checkf(database, "UQStatistics::Execute. Statistics contains a nullptr database.");
        if (!database->CheckModifiedSince(boundary)) continue;
        const FQStatisticsCollection* collection = database->FindCollection(query.m_eventType);
        if (!collection) continue;
        const TArray<FQStatisticsEntry>& entries = collection->m_entries;
        for (int32 i = entries.Num() - 1; i >= 0; --i)
        {
            const FQStatisticsEntry& entry = entries[i];
            const EQStatisticsQueryResult result = query.m_where ? query.m_where->Evaluate(&entry) : EQStatisticsQueryResult::Match;
            // Stop leaves this database's entries only; the next database is still searched. A
            // clause may return it once older entries cannot match, which relies on the entries
            // being in order of time.
            if (result == EQStatisticsQueryResult::Stop) break;
            if (result != EQStatisticsQueryResult::Match) continue;
            ++found;
            if (r_results) r_results->Emplace(&entry);
            if (query.m_maxResults > 0 && found >= query.m_maxResults) return found;
        }
    }
    return found;
}

// Joins the player clause, the optional extra clause and the optional time clause with And. The
// clauses are linked by pointer and live on this stack frame, so the query has to run before the
// function returns.
template <typename TResult>
int32 PlayerEvents(EQStatisticsEventType type, FName playerUniqueName, TArray<TResult>* r_results, double seconds, const QStatisticsQueryWhere* extra)
{
    // Looked up as a player's unique name without adding it, so asking about an unknown player
    // does not grow the directory.
    const FQStatisticsContextItem player(playerUniqueName, false, true);
    const QStatisticsQueryWhereContext playerClause(0, {player.m_idx});
    const QStatisticsQueryWhereLogic withExtra(QStatisticsQueryWhereLogic::And, &playerClause, extra);
    const QStatisticsQueryWhere* where = extra ? static_cast<const QStatisticsQueryWhere*>(&withExtra) : &playerClause;
    // The time limit applies only for seconds above 0: with 10, entries after Now() - 10 *
    // TicksPerSecond count. With 0 or less, everything that retention has kept is searched.
    const QStatisticsQueryWhereTime recent(QStatisticsQueryWhereTime::After, UQStatistics::Now() - static_cast<int64>(seconds * UQStatistics::TicksPerSecond));
    const QStatisticsQueryWhereLogic recentAnd(QStatisticsQueryWhereLogic::And, &recent, where);
    QStatisticsQuery query;
    query.m_eventType = type;
    query.m_where = seconds > 0.0 ? static_cast<const QStatisticsQueryWhere*>(&recentAnd) : where;
    return Run(query, r_results);
}

// Gives one id per class, in the same order. A class is found by its path, the name
// GetDirectoryName gives to a class and to its instances; it is neither loaded nor added to the
// directory.
TArray<uint16> IdsOfClasses(const TArray<TAssetSubclassOf<UObject>>& classes)
{
    TArray<uint16> ids;
    for (const TAssetSubclassOf<UObject>& cls : classes)
    {
        const FString& path = cls.ToStringReference().ToString();
        ids.Add(path.IsEmpty() ? FQStatisticsContextItem::None : FQStatisticsContextItem(FName(*path), false, false).m_idx);
    }
    return ids;
}

// The tier is reported as the hash of its name, and as 0 for a tier other than these three.
uint32 TierHash(EQRewardTier tier)
{
    switch (tier)
    {
    case EQRewardTier::Gold: return QAnalytics::Crc32FromLowerCaseString("Gold");
    case EQRewardTier::Silver: return QAnalytics::Crc32FromLowerCaseString("Silver");
    case EQRewardTier::Bronze: return QAnalytics::Crc32FromLowerCaseString("Bronze");
    default: return 0;
    }
}
}  // namespace QStatisticsDetail

// The names have to stay in the order of the enum, since the value is the index.
// LoadRetentionSettings also builds its config keys from them, so a changed name changes the key
// that is read.
const char* QStatisticsEventTypeName(EQStatisticsEventType type)
{
    static const char* const names[] = {"PlayerKill", "PlayerDeath", "PlayerWeaponSwitch", "PlayerMovement", "PlayerTakeDamage", "PlayerDealDamage", "PlayerPickupItem",
                                        "ZombiesBeheaded"};
    const int32 index = static_cast<int32>(type);
    return index >= 0 && index < QStatisticsDetail::NumTypes ? names[index] : "MAX";
}

// ---------------------------------------------------------------------------------------------
// the object

UQStatistics::UQStatistics(const FObjectInitializer& init) : Super(init)
{
    // Sets usable limits at once, so an instance handed to SwapInstanceForTests without
    // LoadRetentionSettings is bounded too.
    for (int32 i = 0; i < QStatisticsDetail::NumTypes; ++i) m_retention[i] = QStatisticsDetail::DefaultRetention(static_cast<EQStatisticsEventType>(i));
}

UQStatistics::~UQStatistics()
{
    if (m_controllerDestroyedHandle.IsValid()) AQPlayerController::OnPlayerControllerDestroyed.Remove(m_controllerDestroyedHandle);
    if (m_questChangedHandle.IsValid()) FQS_QuestItem::OnAnyQuestChanged.Remove(m_questChangedHandle);
    // Cleared only when it points here, so destroying an instance that was swapped out leaves the
    // current one in place.
    if (QStatisticsDetail::s_instance == this) QStatisticsDetail::s_instance = nullptr;
}

// Dynamic delegates call by function name, so the two handlers bound with AddUniqueDynamic have to
// be registered here. The m_statDatabases property makes the databases visible to the garbage
// collector; without it they could be collected while the array still points to them.
void UQStatistics::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_statDatabases", &UQStatistics::m_statDatabases, CPF_Transient);
    c.Property("m_clientQuestStateReplicated", &UQStatistics::m_clientQuestStateReplicated, CPF_Transient);
    c.Function("OnQuestsReloaded", &UQStatistics::OnQuestsReloaded);
    c.Function("OnPlayerLeveled", &UQStatistics::OnPlayerLeveled);
}

void UQStatistics::Bind()
{
    // Drops an earlier registration first, since a second one would add the play time twice when a
    // controller is destroyed.
    if (m_controllerDestroyedHandle.IsValid()) AQPlayerController::OnPlayerControllerDestroyed.Remove(m_controllerDestroyedHandle);
    m_controllerDestroyedHandle = AQPlayerController::OnPlayerControllerDestroyed.AddUObject(this, &UQStatistics::OnPlayerControllerDestroyed);
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.AddUniqueDynamic(this, &UQStatistics::OnPlayerLeveled);
    m_questChangedHandle = FQS_QuestItem::OnAnyQuestChanged.AddUObject(this, &UQStatistics::OnChangedQuest);
    UQQuestStateComponent::OnQuestsReloaded.AddUniqueDynamic(this, &UQStatistics::OnQuestsReloaded);
}

void UQStatistics::Unbind()
{
    if (m_controllerDestroyedHandle.IsValid()) AQPlayerController::OnPlayerControllerDestroyed.Remove(m_controllerDestroyedHandle);
    // Reset so that the destructor, which tests the same handles, does not remove them a second
    // time.
    m_controllerDestroyedHandle.Reset();
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.RemoveDynamic(this, &UQStatistics::OnPlayerLeveled);
    if (m_questChangedHandle.IsValid()) FQS_QuestItem::OnAnyQuestChanged.Remove(m_questChangedHandle);
    m_questChangedHandle.Reset();
    UQQuestStateComponent::OnQuestsReloaded.RemoveDynamic(this, &UQStatistics::OnQuestsReloaded);
}

// Created on first use, so whichever caller comes first also reads the config and binds the
// delegates.
UQStatistics* UQStatistics::GetInstance()
{
    if (!QStatisticsDetail::s_instance)
    {
        UQStatistics* created = NewObject<UQStatistics>(GetTransientPackage());
        // Rooted because s_instance is not a reference the garbage collector knows about.
        created->AddToRoot();
        created->LoadRetentionSettings();
        created->Bind();
        QStatisticsDetail::s_instance = created;
    }
    return QStatisticsDetail::s_instance;
}

// Unbinds the current instance before binding the new one, so that no event is handled by both.
// The previous instance is returned neither destroyed nor unrooted; the caller can pass it back
// later to restore it. Null asks for a newly created instance.
UQStatistics* UQStatistics::SwapInstanceForTests(UQStatistics* instance)
{
    UQStatistics* previous = QStatisticsDetail::s_instance;
    if (previous) previous->Unbind();
    // Cleared before the branch because GetInstance would otherwise return the old instance
    // instead of creating one.
    QStatisticsDetail::s_instance = nullptr;
    if (instance)
    {
        instance->Bind();
        QStatisticsDetail::s_instance = instance;
    }
    else
    {
        GetInstance();
    }
    return previous;
}

void UQStatistics::SetClockForTests(std::function<int64()> clock)
{
    QStatisticsDetail::s_clock = std::move(clock);
}

// UTC ticks, used for entry times, query limits and log intervals alike. A test clock has to
// return the same unit, since these values are subtracted from each other.
int64 UQStatistics::Now()
{
    return QStatisticsDetail::s_clock ? QStatisticsDetail::s_clock() : FDateTime::UtcNow().GetTicks();
}

// ---------------------------------------------------------------------------------------------
// posting

int16 UQStatistics::ToAmount(float damage)
{
    // NaN is the one value that differs from itself; it has to go before the casts, where its
    // conversion to an integer is undefined.
    if (!(damage == damage)) return 0;  // NaN
    // Clamped in double, which holds both int32 limits exactly; casting a float beyond them, such
    // as infinity, would be undefined.
    const double clamped = FMath::Clamp(static_cast<double>(damage), -2147483648.0, 2147483647.0);
    // Keeps the low 16 bits instead of limiting to the int16 range: 300.0 stays 300, while 70000.0
    // becomes 70000 - 65536 = 4464.
    return static_cast<int16>(static_cast<uint16>(static_cast<uint32>(static_cast<int32>(clamped))));
}

// Context positions are 0 killer, 1 killed pawn, 2 damage type, 3 damage causer; QueryPlayerKills
// filters by these numbers, so both have to change together. The location is the victim's. Without
// a killed pawn, PostEvent falls back to the killer's own pawn.
bool UQStatistics::PostPlayerKillEvent(AController* killer, APawn* killedPawn, const UDamageType* damageType, const UObject* damageCauser, int16 amount)
{
    FVector location = FVector::ZeroVector;
    const FVector* explicitLocation = nullptr;
    if (killedPawn)
    {
        if (const USceneComponent* root = killedPawn->GetRootComponent()) location = root->GetComponentLocation();
        explicitLocation = &location;
    }
    return PostEvent(EQStatisticsEventType::PlayerKill, amount, killer, killedPawn, damageType, damageCauser, nullptr, explicitLocation);
}

// Same context order as a kill, with the killer's pawn in position 1. No location is passed, so
// the entry gets that of the dying player's pawn.
bool UQStatistics::PostPlayerDeathEvent(AController* dying, APawn* killerPawn, const UDamageType* damageType, const UObject* damageCauser, int16 amount)
{
    return PostEvent(EQStatisticsEventType::PlayerDeath, amount, dying, killerPawn, damageType, damageCauser);
}

// The order differs from kills and deaths: the causer is in position 1, the other pawn in 2 and
// the damage type in 3. PostPlayerDealDamageEvent uses this order too, and clauses on damage
// events have to follow it.
bool UQStatistics::PostPlayerTakeDamageEvent(AController* damaged, int16 amount, const UObject* damageCauser, APawn* instigatingPawn, const UDamageType* damageType)
{
    return PostEvent(EQStatisticsEventType::PlayerTakeDamage, amount, damaged, damageCauser, instigatingPawn, damageType);
}

bool UQStatistics::PostPlayerDealDamageEvent(AController* instigator, int16 amount, const UObject* damageCauser, APawn* damagedPawn, const UDamageType* damageType)
{
    return PostEvent(EQStatisticsEventType::PlayerDealDamage, amount, instigator, damageCauser, damagedPawn, damageType);
}

void UQStatistics::PostPlayerPickupItemEvent(AController* player, const uint16& count, const UClass* itemClass)
{
    // A class that is not an inventory item is recorded as no class; the pickup itself is still
    // posted.
    const UClass* recorded = itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? itemClass : nullptr;
    PostEvent(EQStatisticsEventType::PlayerPickupItem, static_cast<int16>(count), player, recorded);
}

// Posts the event first, so the count below already includes it and the tenth beheading within
// BeheadingWindowSeconds unlocks the achievement. Retention for this type has to keep at least ten
// entries and the whole window, or the count falls short.
void UQStatistics::PostZombieBeheadedEvent(AController* player)
{
    if (!PostEvent(EQStatisticsEventType::ZombiesBeheaded, 1, player)) return;
    AQPlayerController* local = Cast<AQPlayerController>(player);
    // A server posts events for remote players too; the unlock is done only where the player is
    // local.
    if (!local || !local->IsLocalController()) return;
    const UWorld* world = local->GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr;
    // Tested before counting, so that a player who has the achievement does not cause a query on
    // each further beheading.
    if (!achievements || achievements->IsAchievementUnlocked(local, CommandoAchievement)) return;
    if (CountPlayerEvents(EQStatisticsEventType::ZombiesBeheaded, local->GetPlayerUniqueName(), BeheadingWindowSeconds) > 9)
        achievements->UnlockAchievement(local, CommandoAchievement);
}

// The player goes in as context 0, which is where PlayerEvents looks for it. False without a
// player, and nothing is recorded then.
bool UQStatistics::PostEvent(EQStatisticsEventType type, int16 amount, AController* player, const UObject* context1, const UObject* context2, const UObject* context3,
                             const UObject* context4, const FVector* location)
{
    if (!player) return false;
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(player->GetPawn());
    // Holds the player's class, 0 to 3. 4 stands for no player pawn or a class outside that range,
    // so a class of -1 or 7 is stored as 4.
    uint8 ctxValue = 4;
    if (pawn)
    {
        const int32 playerClass = pawn->GetPlayerClass();
        ctxValue = playerClass >= 0 && playerClass < 4 ? static_cast<uint8>(playerClass) : 4;
    }
    // The given location wins, then the root of the player's own pawn; a player without a pawn is
    // recorded at the origin.
    FVector where = FVector::ZeroVector;
    if (location)
        where = *location;
    else if (const APawn* own = player->GetPawn())
        if (const USceneComponent* root = own->GetRootComponent()) where = root->GetComponentLocation();
    return Add(player, type, amount, ctxValue, where, player, context1, context2, context3, context4);
}

bool UQStatistics::Add(AController* player, EQStatisticsEventType type, int16 amount, uint8 ctxValue, const FVector& location, const UObject* context0,
                       const UObject* context1, const UObject* context2, const UObject* context3, const UObject* context4)
{
    SCOPE_CYCLE_COUNTER(STATGROUP_QStatistics_AddExec);
    // The type is used as an index into the retention and delegate arrays below, so MAX must not
    // get through.
    checkf(type < EQStatisticsEventType::MAX, "Invalid event type.");
    UQStatistics* statistics = GetInstance();
    if (!statistics) return false;
    UQStatisticsDatabase* database = statistics->GetCurrentDatabase();
    checkf(database, "Internal error: UQStatistics::Add. Missing current statistics database.");

    FQStatisticsEntry entry;
    entry.m_location = location;
    entry.m_amount = amount;
    entry.m_ctxValue = ctxValue;
    entry.m_timeCreated = Now();
    const UObject* contexts[] = {context0, context1, context2, context3, context4};
    // Finds the last context that is set, to leave off the empty ones behind it. Capacity indexes
    // contexts here, so it must not exceed the array's five elements.
    int32 last = FQStatisticsContextItems::Capacity - 1;
    while (last >= 0 && !contexts[last]) --last;
    // Gaps before the last context are kept as None, so that positions keep their meaning. A kill
    // with a causer but no damage type stores four items: killer, pawn, None, causer.
    for (int32 i = 0; i <= last; ++i)
        entry.m_contextItems.Add(FQStatisticsContextItem(contexts[i] ? statistics->CreateContextIndex(contexts[i]) : FQStatisticsContextItem::None));

    // The collection is trimmed before the broadcast, so a listener that queries sees the new
    // entry and the limits already applied. The broadcast comes last because a listener may itself
    // post events; the player it receives is null for a controller that is not an
    // AQPlayerController.
    FQStatisticsCollection& collection = database->AddEntry(type, entry);
    statistics->EnforceRetention(type, collection, entry.m_timeCreated);
    GetChangeDelegate(type).Broadcast(statistics, type, Cast<AQPlayerController>(player));
    return true;
}

FQOnStatisticsChanged& UQStatistics::GetChangeDelegate(EQStatisticsEventType type)
{
    const int32 index = static_cast<int32>(type);
    if (!ensureMsgf(index >= 0 && index < QStatisticsDetail::NumTypes, "UQStatistics::GetChangeDelegate. Invalid event type."))
    {
        // nothing broadcasts it: a listener bound by mistake hears nothing
        static FQOnStatisticsChanged unused;
        unused.Clear();
        return unused;
    }
    return QStatisticsDetail::Delegate(index);
}

// ---------------------------------------------------------------------------------------------
// retention

void UQStatistics::SetRetention(EQStatisticsEventType type, const FRetention& retention)
{
    // Negative limits become 0, which EnforceRetention takes as no limit. Existing entries are not
    // touched here; the new limits take effect at the next event of this type.
    const int32 index = static_cast<int32>(type);
    if (index < 0 || index >= QStatisticsDetail::NumTypes) return;
    m_retention[index].m_maxAgeSeconds = FMath::Max(0.0, retention.m_maxAgeSeconds);
    m_retention[index].m_maxEntries = FMath::Max(0, retention.m_maxEntries);
}

// Starts from the defaults, not from the current limits, so calling it again discards what
// SetRetention had set. The keys are the type's name plus a suffix, such as
// PlayerKillMaxAgeSeconds and PlayerKillMaxEntries. A value of 0 is accepted and lifts that limit;
// a negative one is refused with a warning.
void UQStatistics::LoadRetentionSettings()
{
    for (int32 i = 0; i < QStatisticsDetail::NumTypes; ++i)
    {
        const EQStatisticsEventType type = static_cast<EQStatisticsEventType>(i);
        FRetention retention = QStatisticsDetail::DefaultRetention(type);
        if (GConfig)
        {
            float seconds = static_cast<float>(retention.m_maxAgeSeconds);
            int32 count = retention.m_maxEntries;
            if (GConfig->GetFloat(ConfigSection, *FString::Printf("%sMaxAgeSeconds", QStatisticsEventTypeName(type)), seconds, GGameIni))
            {
                if (seconds >= 0.0f) retention.m_maxAgeSeconds = seconds;
                else UE_LOG(LogQStatistics, Warning, "UQStatistics::LoadRetentionSettings. %sMaxAgeSeconds %f is negative; %.0f kept.", QStatisticsEventTypeName(type), seconds, retention.m_maxAgeSeconds);
            }
            if (GConfig->GetInt(ConfigSection, *FString::Printf("%sMaxEntries", QStatisticsEventTypeName(type)), count, GGameIni))
            {
                if (count >= 0) retention.m_maxEntries = count;
                else UE_LOG(LogQStatistics, Warning, "UQStatistics::LoadRetentionSettings. %sMaxEntries %d is negative; %d kept.", QStatisticsEventTypeName(type), count, retention.m_maxEntries);
            }
        }
        m_retention[i] = retention;
    }
}

// Runs on the collection that has just received an entry, so a type without new events keeps its
// old entries, as do earlier databases. It expects the oldest entry at index 0.
void UQStatistics::EnforceRetention(EQStatisticsEventType type, FQStatisticsCollection& collection, int64 now)
{
    const int32 index = static_cast<int32>(type);
    const FRetention& retention = m_retention[index];
    TArray<FQStatisticsEntry>& entries = collection.m_entries;
    if (entries.IsEmpty()) return;
    // trimmed in batches of an eighth of the bound, so that the array moves seldom
    int32 drop = 0;
    if (retention.m_maxAgeSeconds > 0.0)
    {
        const int64 maxAge = static_cast<int64>(retention.m_maxAgeSeconds * TicksPerSecond);
        // The overrun allowed before trimming, at least one second. With 30 s it is 3.75 s:
        // nothing happens until the oldest entry is more than 33.75 s old, then those older than
        // 30 s go together.
        const int64 slack = FMath::Max<int64>(TicksPerSecond, maxAge / 8);
        if (entries[0].m_timeCreated < now - maxAge - slack)
        {
            const int64 cutoff = now - maxAge;
            while (drop < entries.Num() && entries[drop].m_timeCreated < cutoff) ++drop;
        }
    }
    if (retention.m_maxEntries > 0)
    {
        const int32 slack = FMath::Max(1, retention.m_maxEntries / 8);
        // With a limit of 20000 the slack is 2500: the 22500th entry triggers the trim, which
        // leaves 20000. Limits below 16 have a slack of 1 and trim at the first entry too many.
        // The larger of the age and count drops is taken, as both count from the front.
        if (entries.Num() - drop > retention.m_maxEntries + slack - 1) drop = FMath::Max(drop, entries.Num() - retention.m_maxEntries);
    }
    if (drop <= 0) return;
    entries.RemoveAt(0, drop);
    m_droppedSinceLog[index] += drop;
    // The first drop of a type is logged at once, as a time of 0 means not logged yet. Later drops
    // add up and are reported together after a minute or more.
    if (m_lastDropLogTime[index] == 0 || now - m_lastDropLogTime[index] >= QStatisticsDetail::MinuteTicks)
    {
        UE_LOG(LogQStatistics, Display, "UQStatistics::Add. Dropped %d old %s entries; %d kept (at most %.0f s and %d entries).", m_droppedSinceLog[index],
               QStatisticsEventTypeName(type), entries.Num(), retention.m_maxAgeSeconds, retention.m_maxEntries);
        m_lastDropLogTime[index] = now;
        m_droppedSinceLog[index] = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// databases

UQStatisticsDatabase* UQStatistics::GetCurrentDatabase()
{
    if (m_statDatabases.IsEmpty()) return CreateDatabase();
    // The last database receives new events; earlier ones remain and are still searched by Run.
    return m_statDatabases.Last();
}

UQStatisticsDatabase* UQStatistics::CreateDatabase()
{
    // This object is the outer of the new database, and adding it at the end makes it the current
    // one at once.
    UQStatisticsDatabase* database = NewObject<UQStatisticsDatabase>(this);
    m_statDatabases.Add(database);
    return database;
}

// ---------------------------------------------------------------------------------------------
// context directory

FName UQStatistics::GetDirectoryName(const UObject* object)
{
    // An instance is named by its class's path and a class by its own, so an event that recorded a
    // pawn can be found by the pawn's class.
    if (!object) return NAME_None;
    if (const UClass* cls = Cast<UClass>(object)) return FName(*cls->GetPathName());
    return FName(*object->GetClass()->GetPathName());
}

bool UQStatistics::GetObjectContextId(const UObject* object, FQStatisticsContextEntry& r_entry)
{
    // r_entry is left unchanged when the object does not stand for a player. The marker 0 set
    // below is the value ResolvePlayerController accepts.
    AQPlayerController* player = QStatisticsDetail::PlayerOf(object);
    if (!player) return false;
    r_entry.m_playerUniqueName = player->GetPlayerUniqueName();
    r_entry.m_marker = 0;
    return true;
}

// Has to be asked before AppendDirectoryName, which does not check the limit itself. The warning
// comes at most once a minute; m_warnedFull covers the first one, so it does not depend on the
// value of the clock.
bool UQStatistics::IsDirectoryFull(const char* what)
{
    if (m_contextItems.Num() < MaxContextItems) return false;
    const int64 now = Now();
    if (!m_warnedFull || now - m_lastFullWarningTime >= QStatisticsDetail::MinuteTicks)
    {
        UE_LOG(LogQStatistics, Warning, "UQStatistics::CreateContextIndex. The context directory is full (%d names); %s is recorded as none.", MaxContextItems, what);
        m_warnedFull = true;
        m_lastFullWarningTime = now;
    }
    return true;
}

uint16 UQStatistics::AppendDirectoryName(FName name)
{
    // The id is the position in m_contextItems, and stored entries hold it for good: removing or
    // reordering names would change what old events refer to. MaxContextItems has to keep ids
    // within 16 bits and apart from None.
    const uint16 id = static_cast<uint16>(m_contextItems.Num());
    m_contextItems.Add({name});
    // Several players can share one class name, each with an id of its own. A lookup by name keeps
    // giving the first id that was stored for it.
    if (!m_contextIndexByName.Find(name)) m_contextIndexByName.Add(name, id);
    return id;
}

// A player's controller and pawn lead to one id through the unique name, so a player is recognised
// as killer and as victim. Other objects share the id of their class. A player without a unique
// name yet is treated like any other object.
uint16 UQStatistics::CreateContextIndex(const UObject* object)
{
    if (!object) return FQStatisticsContextItem::None;
    const FName directoryName = GetDirectoryName(object);
    if (AQPlayerController* player = QStatisticsDetail::PlayerOf(object))
    {
        const FName uniqueName = player->GetPlayerUniqueName();
        if (!uniqueName.IsNone()) return CreatePlayerContextIndex(uniqueName, directoryName);
    }
    uint16 id = FQStatisticsContextItem::None;
    if (FindContextIndex(directoryName, id)) return id;
    if (IsDirectoryFull("a new class")) return FQStatisticsContextItem::None;
    return AppendDirectoryName(directoryName);
}

uint16 UQStatistics::CreatePlayerContextIndex(FName playerUniqueName, FName directoryName)
{
    if (playerUniqueName.IsNone() || directoryName.IsNone()) return FQStatisticsContextItem::None;
    // Looked up before the test for space, so that known players are still recorded when the
    // directory is full.
    if (const uint16* known = m_playerIdByUniqueName.Find(playerUniqueName)) return *known;
    if (IsDirectoryFull("a new player")) return FQStatisticsContextItem::None;
    // a name of its own for every player, even with the class of another
    const uint16 id = AppendDirectoryName(directoryName);
    // The two maps are inverse to each other, id to player and player to id, and have to be filled
    // together.
    m_playerContextMap.Add(id, {playerUniqueName, 0});
    m_playerIdByUniqueName.Add(playerUniqueName, id);
    return id;
}

uint16 UQStatistics::CreateContextIndex(FName name)
{
    // Unlike a null object, which is an ordinary empty context, a missing name is reported.
    if (name.IsNone())
    {
        UE_LOG(LogQStatistics, Warning, "UQStatistics::CreateContextIndex. Invalid item name. NAME_None");
        return FQStatisticsContextItem::None;
    }
    uint16 id = FQStatisticsContextItem::None;
    if (FindContextIndex(name, id)) return id;
    if (IsDirectoryFull("a new name")) return FQStatisticsContextItem::None;
    return AppendDirectoryName(name);
}

bool UQStatistics::FindContextIndex(FName name, uint16& r_id) const
{
    const uint16* found = m_contextIndexByName.Find(name);
    if (!found) return false;
    r_id = *found;
    return true;
}

bool UQStatistics::FindPlayerContextIndex(FName playerUniqueName, uint16& r_id) const
{
    const uint16* found = m_playerIdByUniqueName.Find(playerUniqueName);
    if (!found) return false;
    r_id = *found;
    return true;
}

const FQStatisticsContextEntry* UQStatistics::FindContextEntry(uint16 id) const
{
    // Null for ids that stand for a class or a plain name.
    return m_playerContextMap.Find(id);
}

FName UQStatistics::GetContextName(uint16 id) const
{
    return id < m_contextItems.Num() ? m_contextItems[id].m_name : NAME_None;
}

UObject* UQStatistics::GetContextObjectByIndex(uint16 id) const
{
    if (id >= m_contextItems.Num()) return nullptr;
    // Finds an object already in memory by its path and loads nothing. For an id made from an
    // instance the result is the class, not the instance that took part in the event.
    return StaticFindObject(UObject::StaticClass(), nullptr, *m_contextItems[id].m_name.ToString());
}

FQStatisticsContextItem::FQStatisticsContextItem(const UObject* object, bool addToDirectory)
{
    // Without an instance or an object the index stays at its default. The instance is not created
    // here, since an empty directory has nothing to look up.
    UQStatistics* statistics = QStatisticsDetail::s_instance;
    if (!object || !statistics) return;
    if (addToDirectory)
    {
        m_idx = statistics->CreateContextIndex(object);
        return;
    }
    uint16 found = None;
    if (!statistics->FindContextIndex(FName(*object->GetPathName()), found)) return;
    FQStatisticsContextEntry player;
    if (UQStatistics::GetObjectContextId(object, player))
    {
        uint16 playerId = None;
        if (statistics->FindPlayerContextIndex(player.m_playerUniqueName, playerId) && playerId == found) m_idx = playerId;
        return;
    }
    m_idx = found;
}

// Three ways to resolve a name: isObjectId looks for a player's unique name, createDirectoryEntry
// finds or adds a directory name, and neither flag only finds one. If nothing is found, the index
// stays at its default.
FQStatisticsContextItem::FQStatisticsContextItem(FName id, bool createDirectoryEntry, bool isObjectId)
{
    checkf(!(createDirectoryEntry && isObjectId), "Invalid parameter combination. FName IDs can't be used to create object context items.");
    UQStatistics* statistics = QStatisticsDetail::s_instance;
    if (id.IsNone() || !statistics) return;
    uint16 found = None;
    if (isObjectId)
    {
        if (statistics->FindPlayerContextIndex(id, found)) m_idx = found;
    }
    else if (createDirectoryEntry)
    {
        m_idx = statistics->CreateContextIndex(id);
    }
    else if (statistics->FindContextIndex(id, found))
    {
        m_idx = found;
    }
}

AQPlayerController* FQStatisticsContextEntry::ResolvePlayerController(const UWorld* world) const
{
    if (m_marker != 0 || !world) return nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        // Only a local player resolves; a remote player's entry gives null even when the
        // controller exists in this world.
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (player && player->IsLocalController() && player->GetPlayerUniqueName() == m_playerUniqueName) return player;
    }
    return nullptr;
}

UObject* QGetContextObjectById(uint16 id)
{
    UQStatistics* statistics = QStatisticsDetail::s_instance;
    return statistics && id != FQStatisticsContextItem::None ? statistics->GetContextObjectByIndex(id) : nullptr;
}

AQPlayerController* QGetPlayerControllerById(uint16 id, const UWorld* world)
{
    UQStatistics* statistics = QStatisticsDetail::s_instance;
    // An id that stands for a class has no player entry and gives null.
    const FQStatisticsContextEntry* entry = statistics && id != FQStatisticsContextItem::None ? statistics->FindContextEntry(id) : nullptr;
    return entry ? entry->ResolvePlayerController(world) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// queries

int32 UQStatistics::Execute(const QStatisticsQuery& query, TArray<QStatisticsKillResult>& r_results)
{
    return QStatisticsDetail::Run(query, &r_results);
}

int32 UQStatistics::Execute(const QStatisticsQuery& query, TArray<QStatisticsResult>& r_results)
{
    return QStatisticsDetail::Run(query, &r_results);
}

int32 UQStatistics::Execute(const QStatisticsQuery& query)
{
    // The type of the null pointer only selects the template; no results are built. m_maxResults
    // still limits the count.
    return QStatisticsDetail::Run(query, static_cast<TArray<QStatisticsResult>*>(nullptr));
}

int32 UQStatistics::QueryPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds)
{
    return QStatisticsDetail::PlayerEvents(type, playerUniqueName, r_results, seconds, nullptr);
}

int32 UQStatistics::QueryPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsResult>* r_results, const double& seconds)
{
    return QStatisticsDetail::PlayerEvents(type, playerUniqueName, r_results, seconds, nullptr);
}

int32 UQStatistics::CountPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, double seconds)
{
    return QStatisticsDetail::PlayerEvents(type, playerUniqueName, static_cast<TArray<QStatisticsResult>*>(nullptr), seconds, nullptr);
}

// The extra clause applies in addition to the player and time limits; null gives the same result
// as QueryPlayerEvents.
int32 UQStatistics::QueryPlayerEventsWhere(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                           const QStatisticsQueryWhere* where)
{
    return QStatisticsDetail::PlayerEvents(type, playerUniqueName, r_results, seconds, where);
}

// An empty class list or a null area sets no restriction, and without any of them the plain player
// query is used. The area is compared with the entry's location, which for a kill is that of the
// victim.
int32 UQStatistics::QueryPlayerKills(FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                     const TArray<TAssetSubclassOf<UObject>>& causerClasses, const TArray<TAssetSubclassOf<UObject>>& damageTypeClasses,
                                     const TArray<TAssetSubclassOf<UObject>>& killedClasses, const FArea* area)
{
    if (causerClasses.IsEmpty() && damageTypeClasses.IsEmpty() && killedClasses.IsEmpty() && !area)
        return QueryPlayerEvents(EQStatisticsEventType::PlayerKill, playerUniqueName, r_results, seconds);
    // Positions 1, 2 and 3 are those in which PostPlayerKillEvent passes the pawn, the damage type
    // and the causer.
    QStatisticsQueryWhereContext killed(1, QStatisticsDetail::IdsOfClasses(killedClasses));
    QStatisticsQueryWhereContext damageType(2, QStatisticsDetail::IdsOfClasses(damageTypeClasses));
    QStatisticsQueryWhereContext causer(3, QStatisticsDetail::IdsOfClasses(causerClasses));
    QStatisticsQueryWhereLocation location(area ? area->m_location : FVector::ZeroVector, area ? area->m_radius : 0.0f);
    const QStatisticsQueryWhere* clauses[] = {killedClasses.IsEmpty() ? nullptr : &killed, damageTypeClasses.IsEmpty() ? nullptr : &damageType,
                                              causerClasses.IsEmpty() ? nullptr : &causer, area ? &location : nullptr};
    // Holds the And nodes that join the clauses. A deque does not move its elements when it grows
    // at the end, so pointers between nodes stay valid; it has to outlive the query below.
    std::deque<QStatisticsQueryWhereLogic> storage;
    const QStatisticsQueryWhere* where = QStatisticsQuery::CombineAnd(clauses, 4, storage);
    return QueryPlayerEventsWhere(EQStatisticsEventType::PlayerKill, playerUniqueName, r_results, seconds, where);
}

int32 UQStatistics::QueryPlayerKills(AQPlayerController* player, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                     const TArray<TAssetSubclassOf<UObject>>& causerClasses, const TArray<TAssetSubclassOf<UObject>>& damageTypeClasses,
                                     const TArray<TAssetSubclassOf<UObject>>& killedClasses, const FArea* area)
{
    if (!player)
    {
        // Emptied as Run would do, so the caller does not read results of an earlier query.
        if (r_results) r_results->Empty();
        return 0;
    }
    return QueryPlayerKills(player->GetPlayerUniqueName(), r_results, seconds, causerClasses, damageTypeClasses, killedClasses, area);
}

// ---------------------------------------------------------------------------------------------
// play time and reports

float UQStatistics::GetTotalPlayTime(const AController* player) const
{
    if (!player) return 0.0f;
    // Stays 0 when there is no stored value. The result is the stored time plus that of the
    // current world: 3600 s stored and 120 s in this world give 3720 s.
    float stored = 0.0f;
    // the store is only read; its lookup takes the controller as it is
    if (AQPlayerController* own = Cast<AQPlayerController>(const_cast<AController*>(player)))
        UQLocalPersistentDataSystem::FindValue(PersistentDatabase_PlayerProfile, PlayTimeKey, stored, own);
    const UWorld* world = player->GetWorld();
    return stored + (world ? world->GetTimeSeconds() : 0.0f);
}

void UQStatistics::OnPlayerControllerDestroyed(AQPlayerController* pCtrl)
{
    // Skips template objects and remote players, whose time is not this machine's to store.
    if (!pCtrl || pCtrl->IsTemplate() || !pCtrl->IsLocalController()) return;
    const UWorld* world = pCtrl->GetWorld();
    // a machine without a loaded profile has nowhere to keep it (and nothing to say about that)
    if (UQLocalPersistentDataSystem::HasStore(PersistentDatabase_PlayerProfile, pCtrl))
        UQLocalPersistentDataSystem::AddToValue(PersistentDatabase_PlayerProfile, PlayTimeKey, world ? world->GetTimeSeconds() : 0.0f, pCtrl);
    m_clientQuestStateReplicated = false;
}

void UQStatistics::OnQuestsReloaded(AQPlayerController* pCtrl)
{
    m_clientQuestStateReplicated = false;
}

// Later tests override earlier ones: a change of active state (1 or 2) beats one of in-process
// state (3 or 4), which beats completion alone (5). A quest completed and deactivated in one
// change gives 2; OnChangedQuest still marks the completion in the record. A completion that is
// taken back is not due by itself.
bool UQStatistics::GetQuestReportKind(const FQS_QuestItem& quest, const FQQuestStateChanges& changes, int32& r_kind)
{
    bool due = false;
    r_kind = 5;
    if (changes.m_isCompletedChanged && quest.IsCompleted()) due = true;
    if (changes.m_isInProcessChanged && quest.IsActive())
    {
        due = true;
        r_kind = quest.IsInProcess() ? 3 : 4;
    }
    if (changes.m_isActiveChanged)
    {
        due = true;
        r_kind = quest.IsActive() ? 1 : 2;
    }
    return due;
}

void UQStatistics::OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges)
{
    if (!quest)
    {
        UE_LOG(LogQStatistics, Error, "UQStatistics::OnChangedQuest. Missing quest on OnChangedQuest event");
        return;
    }
    // Set before the pawn test, so a change that arrives while the player has no pawn counts as
    // well, though it is not reported.
    m_clientQuestStateReplicated = true;
    AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
    if (!pawn) return;

    int32 kind = 5;
    if (!GetQuestReportKind(*quest, stateChanges, kind)) return;
    FQAnalyticsQuestInfo record;
    QAnalytics::GetPlayerPositionData(pawn, record.m_position);
    record.m_questCrc = QAnalytics::Crc32FromLowerCaseString(quest->GetQuestId().ToString());
    record.m_totalPlayTime = GetTotalPlayTime(player);
    // -1 means not measured, for the duration and the objective value; both are filled in only on
    // completion.
    record.m_questDuration = -1.0f;
    record.m_objectiveValue = -1.0f;
    record.m_medalCrc = static_cast<int32>(QStatisticsDetail::TierHash(quest->GetTier()));
    record.m_completed = 0;
    if (stateChanges.m_isCompletedChanged && quest->IsCompleted())
    {
        record.m_completed = 1;
        const FQQuestContributionSystem& contribution = quest->m_contribution;
        if (contribution.m_type != EQQuestContributionSystemType::None)
            record.m_objectiveValue = contribution.m_maximum == 0 ? 0.0f : FMath::Min(1.0f, static_cast<float>(contribution.m_own) / contribution.m_maximum);
        const UQQuestNodeItem* node = quest->GetAssetNode();
        const EQQuestPersistenceRestoreType restore = node ? node->m_restoreType : EQQuestPersistenceRestoreType::None;
        // Default counts as a full restore only for quests of player scope; a quest without an
        // asset node counts as None. When the full state is restored, the duration stays at -1.
        const bool fullStateRestored = restore == EQQuestPersistenceRestoreType::FullState ||
                                       (restore == EQQuestPersistenceRestoreType::Default && quest->GetScope() == EQQuestItemScope::QQIS_Player);
        // The difference is in ticks, so the activation time has to come from the same clock as
        // Now().
        if (quest->IsActive() && !fullStateRestored)
            record.m_questDuration = static_cast<float>(static_cast<double>(Now() - quest->GetActivationTime()) / TicksPerSecond);
    }

    const uint64 playerId = QAnalytics::GetPlayerUniqueId64(player);
    // The client and server records are independent: the host of a listen server sends both for
    // its own quests, a standalone game only this one, and a dedicated server only the one below.
    if (player->IsLocalController()) FAnalyticsGDS::Get().RecordPlayerQuestChanged(playerId, kind, record);
    const UWorld* world = player->GetWorld();
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    if (mode == NM_ListenServer || mode == NM_DedicatedServer)
        FAnalyticsGDS::Get().RecordServerQuestChanged(FApp::GetSessionId().ToString(EGuidFormats::Digits), playerId, kind, record);
}

void UQStatistics::OnPlayerLeveled(AQPlayerReplicationInfo* pri, int32 newLevel, int32 numUnspentSkillpoints)
{
    // The replication info is owned by its controller. Other players' level-ups arrive here too
    // and are left out, so that each machine reports its own player.
    AQPlayerController* player = pri ? Cast<AQPlayerController>(pri->GetOwner()) : nullptr;
    if (!player || !player->IsLocalController()) return;
    APawn* pawn = player->GetQPawnPlayer();
    FQAnalyticsPlayerInfo info;
    // No record is sent without a pawn or when its player data cannot be filled in.
    if (!pawn || !QAnalytics::FillPlayerInfo(pawn, info)) return;
    FAnalyticsGDS::Get().RecordPlayerLeveled(QAnalytics::GetPlayerUniqueId64(pawn), info, newLevel);
}
