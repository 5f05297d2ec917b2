// AQAISpawnDirector: populates the map with AI by threat and visibility. The game mode spawns it from
// its m_spawnDirectorBlueprint (whose defaults carry the settings) and tells it the world and the AI
// world. It runs on the server only and never replicates; each tick it lets a budgeted share of the
// AI world's spawn actors run their spawn check and despawns the AI queued for destruction. AI far
// from every player are despawned into records and respawned from them when a player comes back.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "AI/Pawns/QCorpseSpawnOption.h"
#include "CoreTypes/QCorpseSpawnVariation.h"
#include "CoreTypes/QEnemyType.h"
#include "AI/Spawning/QAIDespawnInfoCompact.h"
#include "AI/World/QS_AISpawnData.h"
#include "CoreTypes/QTeamIndex.h"
#include "Engine/Info.h"
#include "GameFramework/DamageType.h"

class UQDataTable;

class AQAIController;
class AQAISpawn;
class AQAISpawnInfluence;
class AQAISpawnThreatVolume;
class AQAIWorld;
class AQPawnAI;
class AVolume;
class UCurveFloat;
class UQPawnAIData;

// One member of an expanded spawn group: what a single request of the group spawns.
struct FQSpawnGroupRequest
{
    QE_EnemyType m_enemyType = QET_Invalid;
    QE_CharacterAttribute m_characterAttribute = QCA_None;
    QE_ZombieLimbDestructionOnSpawn m_limbDestruction = QZLDS_None;
    int32 m_spawningPriority = 0;  // an EQSpawningPriority value
};

class AQAISpawnDirector : public AInfo
{
    DECLARE_CLASS(AQAISpawnDirector, AInfo)

public:
    explicit AQAISpawnDirector(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The game mode's director; null on clients and with another game mode (silently), and, logged,
    // when the game mode has none.
    static AQAISpawnDirector* GetInstance(const UObject* worldContextObject);

    // The tick (server only, not while GQAISpawningMode is 2): the AI world's spawn-actor
    // initialisation, the despawn and respawn steps, the budgeted spawn checks, the queued destructions.
    void Tick(float deltaSeconds) override;
    void TickSpawnTasks(float deltaSeconds);

    // Queues a spawn request in the AI world; true when it was queued. A refusal is logged, kept in
    // the AI world's failure log and reported to the spawner.
    bool RequestSpawnAI(const FVector& location, const FRotator& rotation, float roamingRadius, float respawnRadius,
                        AQAISpawn* spawner, AVolume* spawnVisibilityVolume, QE_EnemyType enemyType,
                        QE_ZombieLimbDestructionOnSpawn limbDestruction, UQPawnAIData* pawnAIData,
                        QE_CharacterAttribute characterAttribute, EQCorpseSpawnVariation corpseSpawnVariation,
                        const FString& requestText, bool spawnWithoutMovement, bool spawnWithoutCollision,
                        int32 spawningPriority);
    // "Spawn Request Failed (See log) - <reason>", and the reason at the front of the AI world's
    // failure log (its 15 newest kept).
    void ReportSpawnRequestFailure(const FString& reason);
    // Telemetry that a spawning priority group was full, with where every player and AI stands; at most
    // once per 15 s of world time (and again at once in a world whose clock is behind the last report).
    void AnalyticsHitAILimit();
    // The relative level of a new AI: two draws over the bounds (the director's own when both are 0),
    // averaged, so the middle of the range is likelier than its ends; the upper bound outright while
    // the priority's group is more than three quarters full. A whole number.
    float CalcRelativeLevel(float minRelativeLevel, float maxRelativeLevel, int32 spawningPriority) const;
    // The bones an AI of that enemy type loses as it spawns: one arm by chance, or one leg always;
    // nothing for enemy types not in m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn.
    TArray<FName> GetDestroyedLimbsOnSpawn(QE_ZombieLimbDestructionOnSpawn limbDestruction, QE_EnemyType enemyType) const;
    // Script event: whether the game spawns this enemy type with this attribute. Unimplemented it
    // answers false, which refuses every request.
    virtual bool IsEnemyConfigurationPermitted(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute) { return false; }
    // World time of the last AI-limit report, for the whole program.
    static float s_lastAnalyticsHitAILimitTime;
    static constexpr float AnalyticsHitAILimitInterval = 15.0f;

    // The spawn step: from the spawn actor after the last one examined, at most
    // m_maxSpawnActorChecksPerFrame + 1 of them run their spawn check (the budget is tested before it
    // is spent); a pass that reaches the end of the list stops there, and the next tick starts at 0.
    void AdvanceSpawnTask();
    // True when the spawn actor has a world; otherwise its details are logged and it is skipped.
    bool ValidateSpawnActor(AQAISpawn* spawnActor) const;
    // Despawns every distinct pawn of m_toDestroyAIs once, in queue order, and empties the queue.
    void DestroyQueuedAIs();
    // Despawns the pawn of every registered AI, walking the list by index as it shrinks.
    void DestroyAllAI();
    void DebugSpawningVisibilityTest(bool enable) { m_debugSpawningVisibilityTest = enable; }
    int32 GetNumDespawnedAIs() const { return m_despawnedAIInfos.Num(); }
    // 1 (standard) for the enemy types of m_enemyTypesUsingSpawnCategoryStandard, else 2 (special).
    uint8 GetSpawnCategory(QE_EnemyType enemyType) const;
    // The rows of the group (table order), each trunc(m_count) times, crawlers by their chance; a
    // category filter other than 0 keeps only enemies of that spawn category. Shuffled.
    void CreateSpawnGroupRequests(UQDataTable* table, FName groupName, int32 spawningPriority, uint8 spawnCategoryFilter,
                                  TArray<FQSpawnGroupRequest>& outRequests) const;
    // Fisher-Yates over FMath::Rand, last index first, as every spawn list is shuffled.
    template <typename T>
    static void ShuffleWithRand(TArray<T>& items)
    {
        for (int32 i = items.Num() - 1; i >= 1; --i)
        {
            const int32 j = static_cast<int32>(FMath::Rand() * (1.0 / 32768.0) * (i + 1));
            if (i != j) std::swap(items[i], items[j]);
        }
    }
    // Raiders for the human enemy types (assaulter, flanker, savage), zombies for every other value.
    static QE_TeamIndex GetTeamIndexBasedOnEnemyType(QE_EnemyType enemyType);
    int32 GetSpawnActorCheckIndex() const { return m_spawnActorCheckIndex; }

    UWorld* m_world = nullptr;
    AQAIWorld* m_AIWorld = nullptr;
    TArray<FQS_AISpawnData> m_despawnedAIInfos;  // one per despawned AI, for respawning
    int32 m_maxSpawnActorChecksPerFrame = 100;
    int32 m_maximumDespawnedRecords = 500;  // below 1: unbounded
    float m_threatRadius = 2048.0f;
    float m_threatLevelValueForSoloThreat = 60.0f;
    float m_threatLevelValueForSmallGroupThreat = 200.0f;
    float m_threatLevelValueForLargeGroupThreat = 400.0f;
    float m_defaultSpawnVisibilityRadius = 0.0f;
    float m_despawnRadiusCheckBonus = 0.0f;
    float m_maxSpawnRadius = 0.0f;
    float m_resetSpawningDuration = 300.0f;
    int32 m_minRelativeLevel = -1;
    int32 m_maxRelativeLevel = 2;
    UCurveFloat* m_playerCountThreatScaling = nullptr;
    TSubclassOf<UDamageType> m_spawnLimbDestructionDamageType;
    float m_limbDestructionChanceArmsCouldBeDamaged = 0.0f;
    FName m_boneNameLeftLeg = FName("LeftLeg");
    FName m_boneNameRightLeg = FName("RightLeg");
    TArray<QE_EnemyType> m_enemyTypesUsingSpawnCategoryStandard;
    TArray<QE_EnemyType> m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn;
    TArray<AQPawnAI*> m_toDestroyAIs;  // despawned at the end of the tick
    bool m_debugSpawningVisibilityTest = false;

    // ---- spawn point queries ----
    // The threat the AI of that team already pose within m_threatRadius of location: the live AI of
    // the team, its despawned AI (by where they spawned) and every pending request whatever its team,
    // summed in whole points (each addition truncated). With outDebugLines one line per live AI counted.
    // A threat rating that is not a finite number or is negative counts 0 (logged).
    float CalcAIThreatLevelAroundLocation(const FVector& location, QE_TeamIndex teamIndex, TArray<FString>* outDebugLines = nullptr) const;
    // The threat a place wants: the influence's setting, else the threat volume's, else the solo
    // value; -1 (nothing spawns) for the invalid and don't-spawn settings and for a value that is not
    // a finite number (logged). Scaled by the players near.
    float CalcThreatLevelValue(const FVector& location, const AQAISpawnInfluence* influence, const AQAISpawnThreatVolume* threatVolume) const;
    // With m_playerCountThreatScaling and a positive value: times the curve at the number of players
    // within m_maxSpawnRadius (a curve value that is not finite or is negative is logged and ignored).
    float ScaleThreatLevelByPlayerCount(const FVector& location, float value) const;
    // The players whose pawn stands strictly inside the sphere; counting stops at maxCount when it is
    // above 0.
    int32 CountPlayersInsideSphere(const FVector& location, float radius, int32 maxCount) const;
    // Whether a player's pawn overlaps the volume or, for pawns that report no overlaps (a player in a
    // vehicle), stands inside its brush; false without a volume.
    bool IsAnyPlayerInsideVolume(const AVolume* volume) const;
    // With a volume, whether a player is inside it; without, whether one is strictly inside radius.
    bool IsAnyPlayerNear(const AVolume* volume, const FVector& location, float radius) const;
    bool IsAnyPlayerInsideSphere(const FVector& location, float radius) const;
    // Whether a player looking ahead sees the capsule's top (location raised by halfHeight) unblocked;
    // the radius is not used.
    bool IsVisibleToAnyPlayer(const FVector& location, float capsuleRadius, float capsuleHalfHeight) const;
    bool IsVisibleToPlayer(const class APlayerController* controller, const FVector& location, float capsuleHalfHeight) const;
    // Script event: the character attribute of an AI a spawn point asks for; none by default.
    virtual QE_CharacterAttribute GetCharacterAttribute(QE_EnemyType enemyType) { return QCA_None; }
    // Script event: the corpse pose a spawn position's option stands for; a normal spawn by default.
    virtual EQCorpseSpawnVariation GetCorpseSpawnVaration(EQCorpseSpawnOption corpseSpawnOption) { return QCSV_None; }
    // ---- end of spawn point queries ----

    // ---- group composition ----
    // The influence's group spawned at once: the group's entries spread over the spawn positions
    // inside the influence (standard enemies over its standard positions, the others over its special
    // ones, each list shuffled and marked used), one request per entry; entries left without a
    // position are dropped with a warning. Compares neither threat nor visibility.
    void StartGroupCompositionSpawning(AQAISpawnInfluence* influence, float worldTime);

    // ---- despawning, respawning and region reset (QAISpawnDirectorDespawn.cpp) ----
    // The despawn step (not in spawning mode 1): every registered AI that ShouldDespawnAI accepts is
    // despawned; the list closes a gap with its last entry, which waits for the next tick.
    void RunDespawnCheck();
    // The respawn step: every used record whose respawn area holds a player goes back to the AI
    // world as a spawn request and leaves the records; the record moved into its place waits for the
    // next tick.
    void RunRespawnCheck();
    // An activated, living AI neither searching nor in combat with no player near: inside its respawn
    // visibility volume when it has one, else strictly within its respawn radius (above 1, else the
    // default spawn visibility radius) plus m_despawnRadiusCheckBonus.
    bool ShouldDespawnAI(const AQAIController* controller) const;
    // Writes a record of the controller's AI (all needed to create it again), then despawns the pawn.
    void DespawnAI(AQAIController* controller);
    // A new record while below m_maximumDespawnedRecords (or unbounded), else the first free record,
    // else the oldest one (overwritten, warned at most every 5 s).
    FQS_AISpawnData& FindOrCreateDespawnInfoEntry();
    // The AI inside the volume are queued for despawning without records, the records inside are
    // forgotten and the spawn actors inside reset. Nothing without a volume.
    void ClearAndResetRegion(AVolume* volume);
    // The records inside the volume, in order (free ones included); empty without a volume.
    void GetDespawnedAIInfoInVolume(AVolume* volume, TArray<FQAIDespawnInfoCompact>& despawnedAIInfos) const;
    int32 GetDespawnedInVolumeCount(AVolume* volume) const;
    // World time of the last warning that old records are overwritten, for the whole program.
    static float s_lastDespawnLimitWarningTime;
    static constexpr float DespawnLimitWarningInterval = 5.0f;
    // ---- end of despawning ----

private:
    int32 m_spawnActorCheckIndex = -1;  // the last spawn actor examined
};
