// UQStatistics: the process-wide record of gameplay events. Gameplay code posts kills, deaths, damage,
// pick-ups and beheadings through the static entry points; each becomes an entry of 16-bit context
// ids (players by unique name, other objects by class path) in the current database, and the event
// type's change delegate fires after it is stored. Queries count or collect entries newest first.
// Entries are kept per event type for a bounded age and count, so a long-running server's memory
// stays flat. The object also reports quest changes and level-ups to telemetry and keeps the
// player's accumulated play time. One object lives for the whole process, made on first use and
// kept from the collector. Game thread only.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Statistics/QStatisticsQuery.h"
#include "Statistics/QStatisticsTypes.h"

#include <functional>

class AController;
class APawn;
class AQPlayerController;
class AQPlayerReplicationInfo;
class UDamageType;
class UQStatisticsDatabase;
class UWorld;
struct FQQuestStateChanges;
struct FQS_QuestItem;

class UQStatistics;
// (statistics, event type, posting player)
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnStatisticsChanged, UQStatistics*, EQStatisticsEventType, AQPlayerController*);

class UQStatistics : public UObject
{
    DECLARE_CLASS(UQStatistics, UObject)

public:
    explicit UQStatistics(const FObjectInitializer& init);
    ~UQStatistics() override;
    static void DeclareReflection(FClassBuilder& c);

    static constexpr int32 MaxContextItems = 65535;  // ids 0 to 65534; 0xFFFF is none
    static constexpr const char* ConfigSection = "/Script/RKGame.QStatistics";
    static constexpr const char* PlayTimeKey = "PlayerTotalPlayTime";
    static constexpr const char* CommandoAchievement = "Commando";
    static constexpr double BeheadingWindowSeconds = 10.0;
    static constexpr int64 TicksPerSecond = 10000000;

    static UQStatistics* GetInstance();

    // ---- posting (the posting player first; false or nothing without one) ------------------------------
    static bool PostPlayerKillEvent(AController* killer, APawn* killedPawn, const UDamageType* damageType, const UObject* damageCauser, int16 amount);
    static bool PostPlayerDeathEvent(AController* dying, APawn* killerPawn, const UDamageType* damageType, const UObject* damageCauser, int16 amount);
    static bool PostPlayerTakeDamageEvent(AController* damaged, int16 amount, const UObject* damageCauser, APawn* instigatingPawn, const UDamageType* damageType);
    static bool PostPlayerDealDamageEvent(AController* instigator, int16 amount, const UObject* damageCauser, APawn* damagedPawn, const UDamageType* damageType);
    // the class is recorded only when it is an inventory-item class
    static void PostPlayerPickupItemEvent(AController* player, const uint16& count, const UClass* itemClass);
    // Then, for a local player, ten within 10 s unlock "Commando".
    static void PostZombieBeheadedEvent(AController* player);
    // A float damage as an entry's amount: truncated towards zero, then its low 16 bits.
    static int16 ToAmount(float damage);

    static bool PostEvent(EQStatisticsEventType type, int16 amount, AController* player, const UObject* context1 = nullptr, const UObject* context2 = nullptr,
                          const UObject* context3 = nullptr, const UObject* context4 = nullptr, const FVector* location = nullptr);
    static bool Add(AController* player, EQStatisticsEventType type, int16 amount, uint8 ctxValue, const FVector& location, const UObject* context0,
                    const UObject* context1, const UObject* context2, const UObject* context3, const UObject* context4);

    // For MAX and beyond an ensure and a delegate nothing broadcasts.
    static FQOnStatisticsChanged& GetChangeDelegate(EQStatisticsEventType type);

    // ---- databases -----------------------------------------------------------------------------------
    UQStatisticsDatabase* GetCurrentDatabase();
    UQStatisticsDatabase* CreateDatabase();
    const TArray<UQStatisticsDatabase*>& GetDatabases() const { return m_statDatabases; }

    // ---- context directory ---------------------------------------------------------------------------
    // 0xFFFF for null and, with one warning a minute, when the directory is full.
    uint16 CreateContextIndex(const UObject* object);
    uint16 CreateContextIndex(FName name);
    // The id of a player's unique name, made under the directory name when new.
    uint16 CreatePlayerContextIndex(FName playerUniqueName, FName directoryName);
    bool FindContextIndex(FName name, uint16& r_id) const;
    bool FindPlayerContextIndex(FName playerUniqueName, uint16& r_id) const;
    const FQStatisticsContextEntry* FindContextEntry(uint16 id) const;
    // The loaded object of the id's name (nothing is loaded); none past the end or when not loaded.
    UObject* GetContextObjectByIndex(uint16 id) const;
    FName GetContextName(uint16 id) const;
    int32 NumContextItems() const { return m_contextItems.Num(); }
    // (unique name, 0) for a game player controller or a pawn controlled by one.
    static bool GetObjectContextId(const UObject* object, FQStatisticsContextEntry& r_entry);
    // The name an object is recorded under: its own path for a class, else its class's path.
    static FName GetDirectoryName(const UObject* object);

    // ---- queries -------------------------------------------------------------------------------------
    static int32 Execute(const QStatisticsQuery& query, TArray<QStatisticsKillResult>& r_results);
    static int32 Execute(const QStatisticsQuery& query, TArray<QStatisticsResult>& r_results);
    static int32 Execute(const QStatisticsQuery& query);
    // The player's entries of the type, only those of the last seconds when above 0.
    static int32 QueryPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds);
    static int32 QueryPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsResult>* r_results, const double& seconds);
    // The same without results.
    static int32 CountPlayerEvents(EQStatisticsEventType type, FName playerUniqueName, double seconds = 0.0);
    static int32 QueryPlayerEventsWhere(EQStatisticsEventType type, FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                        const QStatisticsQueryWhere* where);
    struct FArea
    {
        FVector m_location = FVector::ZeroVector;
        float m_radius = 0.0f;
    };
    // The player's kills, by causer, damage-type and killed classes (an empty list sets no condition)
    // and an optional area.
    static int32 QueryPlayerKills(FName playerUniqueName, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                  const TArray<TAssetSubclassOf<UObject>>& causerClasses, const TArray<TAssetSubclassOf<UObject>>& damageTypeClasses,
                                  const TArray<TAssetSubclassOf<UObject>>& killedClasses, const FArea* area = nullptr);
    static int32 QueryPlayerKills(AQPlayerController* player, TArray<QStatisticsKillResult>* r_results, const double& seconds,
                                  const TArray<TAssetSubclassOf<UObject>>& causerClasses, const TArray<TAssetSubclassOf<UObject>>& damageTypeClasses,
                                  const TArray<TAssetSubclassOf<UObject>>& killedClasses, const FArea* area = nullptr);

    // ---- retention -----------------------------------------------------------------------------------
    // How long and how many entries of a type are kept; 0 for either means no bound of that kind.
    struct FRetention
    {
        double m_maxAgeSeconds = 0.0;
        int32 m_maxEntries = 0;
    };
    const FRetention& GetRetention(EQStatisticsEventType type) const { return m_retention[static_cast<int32>(type)]; }
    void SetRetention(EQStatisticsEventType type, const FRetention& retention);
    // The defaults and then the game configuration's [/Script/RKGame.QStatistics] "<Type>MaxAgeSeconds"
    // and "<Type>MaxEntries".
    void LoadRetentionSettings();

    // ---- play time and reports ---------------------------------------------------------------------------
    // The stored "PlayerTotalPlayTime" (the player's own store on a dedicated server) plus his world's
    // current time in seconds.
    float GetTotalPlayTime(const AController* player) const;
    void OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges);
    void OnQuestsReloaded(AQPlayerController* pCtrl);
    void OnPlayerLeveled(AQPlayerReplicationInfo* pri, int32 newLevel, int32 numUnspentSkillpoints);
    void OnPlayerControllerDestroyed(AQPlayerController* pCtrl);
    // The report kind of a quest change (1 activated, 2 deactivated, 3 in process, 4 out of process,
    // 5 completed) and whether one is due.
    static bool GetQuestReportKind(const FQS_QuestItem& quest, const FQQuestStateChanges& changes, int32& r_kind);

    bool m_clientQuestStateReplicated = false;

    // ---- tests ---------------------------------------------------------------------------------------
    // The UTC clock in ticks (null: the real one).
    static void SetClockForTests(std::function<int64()> clock);
    static int64 Now();
    // Puts another instance in place (a fresh one for null) and gives back the one it replaced, which
    // stays rooted; the caller puts it back.
    static UQStatistics* SwapInstanceForTests(UQStatistics* instance);

private:
    // the four game-wide events
    void Bind();
    void Unbind();
    uint16 AppendDirectoryName(FName name);
    void EnforceRetention(EQStatisticsEventType type, FQStatisticsCollection& collection, int64 now);
    bool IsDirectoryFull(const char* what);

    TArray<FQStatisticsFile> m_statFiles;
    TArray<FQStatisticsPersistentContextObject> m_contextItemsPersistent;
    TArray<UQStatisticsDatabase*> m_statDatabases;
    TArray<FQStatisticsContextItemEntry> m_contextItems;
    TMap<FName, uint16> m_contextIndexByName;  // the directory's first id of each name
    TMap<uint16, FQStatisticsContextEntry> m_playerContextMap;
    TMap<FName, uint16> m_playerIdByUniqueName;
    FDelegateHandle m_controllerDestroyedHandle;
    FDelegateHandle m_questChangedHandle;

    FRetention m_retention[static_cast<int32>(EQStatisticsEventType::MAX)];
    int64 m_lastDropLogTime[static_cast<int32>(EQStatisticsEventType::MAX)] = {};
    int32 m_droppedSinceLog[static_cast<int32>(EQStatisticsEventType::MAX)] = {};
    int64 m_lastFullWarningTime = 0;
    bool m_warnedFull = false;
};

// The loaded object of an id; none for 0xFFFF or without statistics.
UObject* QGetContextObjectById(uint16 id);
// The local player controller of a player id in the world; none on a dedicated server, for 0xFFFF and
// for ids of other objects.
AQPlayerController* QGetPlayerControllerById(uint16 id, const UWorld* world);
