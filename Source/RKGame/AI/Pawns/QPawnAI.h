// AQPawnAI: the AI pawn. So far it carries its per-player level component, so each player meets it
// scaled to his own level, the level rule it pushes into that component, its enemy type, and what
// its animation instance reads and writes (stance, special action, variations, charging, the
// head's look-at direction). Perception, movement and the rest come with the AI agents.
#pragma once

#include "Net/RepChangedPropertyTracker.h"
#include "Actor/QInterface_PooledActor.h"
#include "AI/Pawns/QAIMovementMode.h"
#include "CoreTypes/QAISpecialAction.h"
#include "AI/Pawns/QAIStance.h"
#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QCorpseSpawnVariation.h"
#include "CoreTypes/QEnemyType.h"
#include "AI/Pawns/QPawnAIDebugRecords.h"
#include "AI/Behavior/System/QBehaviorDebugData.h"
#include "AI/Pawns/QS_AISpawnRuleParameters.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Pawns/QS_ShootPattern.h"
#include "AI/Pawns/QUiZombieBuffStates.h"
#include "CoreTypes/QThemeTag.h"
#include "Animation/AnimMontage.h"
#include "CoreTypes/QLootRarity.h"
#include "Pawn/QPawn.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRuleOptions.h"

enum QE_SuicideState : uint8;  // Trait/QTrait_Suicide.h
class AQAIController;
class AQWeapon;
class UDamageType;
class USceneComponent;
class USkeletalMeshComponent;
class UAnimInstance;
class UQActorLevelComponentPerPlayer;
class UQStabilityComponent;
class UQQTEStruggle;
class UQDataTable;
class UQDamageType;
class UQSpawnRule;
class AQPawnAI;
class APlayerController;
class UCanvas;
class UAnimMontage;
class UQAIGenericBehavior;
struct FQS_AIKismetBehavior;

// How the pawn came into the world: not yet decided, taken from the actor pool or spawned at runtime.
enum class QE_DecidedSpawningState : uint8
{
    NotDecided = 0,
    FromPool = 1,
    Runtime = 2,
};
DECLARE_ENUM(QE_DecidedSpawningState)

// The idle pose of an AI in combat.
enum QE_AICombatIdleStance : uint8
{
    QAICIS_Idle = 0,
    QAICIS_ReachHigh = 1,
    QAICIS_ReachEyeLevel = 2,
    QAICIS_ReachDefaultCombat = 3,
    QAICIS_ReachDefaultIdle = 4,
};
DECLARE_ENUM(QE_AICombatIdleStance)

// The level rule of the spawn request; clients rebuild the per-player levels from it.
struct FQSPawnSpawnReplicationData
{
    DECLARE_STRUCT(FQSPawnSpawnReplicationData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQSPawnSpawnReplicationData& other) const
    {
        return m_relativeLevel == other.m_relativeLevel && m_minimumLevel == other.m_minimumLevel && m_maximumLevel == other.m_maximumLevel;
    }

    int32 m_relativeLevel = 0;
    uint32 m_minimumLevel = 0;
    uint32 m_maximumLevel = 0;
};

// What lives beside an AI pawn and outlives the pool's hand-overs: whom it belongs to, what spawned it,
// and copies of its threat rating and enemy type.
class UQPawnAIData : public UObject
{
    DECLARE_CLASS(UQPawnAIData, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    TWeakObjectPtr<AQPawnAI> m_pawn;
    TWeakObjectPtr<AActor> m_spawnPositionScripted;  // the scripted spawn position that spawned it, if any
    float m_threatRating = 0.0f;
    QE_EnemyType m_enemyType = QET_Invalid;
};

class AQPawnAI : public AQPawn, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQPawnAI, AQPawn)

public:
    explicit AQPawnAI(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Copies the level rule into the level component and rebuilds its levels for every player.
    void UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel);
    QE_EnemyType GetEnemyType() const { return m_enemyType; }

    // An AI pawn's team is its own, not a player state's.
    QE_TeamIndex GetTeamIndex() const override { return m_teamIndex; }
    // Whether the game's AI controller controls it.
    bool IsAIControlled() const override;
    // Its own character row once SetCharacterData gave it one, else the row its AI controller holds;
    // null without either.
    const FQS_CharacterDataTableRow* GetCharacterData() const;
    // On a server: takes a movement replication slot from the game state when it has none yet.
    void PossessedBy(AController* newController) override;
    // An AI looks where its body faces.
    FRotator GetLookRotation() const override { return GetActorRotation(); }

    // ---- replicated state: what the server decides and clients animate ------------------------
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // Human enemy types (assaulter, flanker, savage): by the controller's spawn info while an AI
    // controller holds the pawn (false without spawn info), else by the pawn's own enemy type.
    bool IsHumanType() const;
    static bool IsHumanEnemyType(QE_EnemyType enemyType) { return enemyType >= QET_Assaulter && enemyType <= QET_Savage; }
    bool IsLODDisabled() const { return m_isLODDisabled; }
    bool IsLastPathSearchFailed() const { return m_lastPathSearchFailed; }
    QE_AICombatIdleStance GetCombatIdleStance() const { return static_cast<QE_AICombatIdleStance>(m_combatIdleStance); }
    void SetCombatIdleStance(QE_AICombatIdleStance stance);
    void SetDesiredLookAtDir(const FVector& dir);
    FVector GetAimDirection() const { return m_desiredLookAtDir; }
    // The target list's note that this AI began to see its target; a repeat of the stored time is no news.
    void SetTimeVisibleToTarget(float worldTime);
    // Called when m_timestampAIStartedSeeingTarget changed (server and clients); for the pawn's script.
    virtual void OnTimestampAIStartedSeeingTarget() {}
    // The possessing AI controller; null without one.
    AQAIController* GetAIController() const;
    // Clients: the character row arrives as its index.
    void OnRep_CharacterDataNameSet();
    void OnRep_TimestampAIStartedSeeingTarget() { OnTimestampAIStartedSeeingTarget(); }

    // What the pawn's tick reads every frame (the debug switches, the spawning and reload flags, the
    // stumble clock) shares one cache line with the spawning state.
    class UQAIDebugComponent* m_aiDebugComponent = nullptr;  // default subobject "AI Debug Component"
    QE_DecidedSpawningState m_spawningState = QE_DecidedSpawningState::NotDecided;  // replicated
    // Server: a player's behaviour debugging watches the pawn (see StartDebugging below).
    bool m_serverWantsBehaviorDebugData = false;  // replicated, notify OnRep_BehaviorDebugNodes
    // ---- spawning priority ----
    int32 m_spawningPriority = 0;  // the EQSpawningPriority group the AI world counts it in (server)
    uint32 m_poolReplicationID = 0xFFFFFFFFu;        // replicated; the actor pool's index, none yet
    float m_timestampAIStartedSeeingTarget = -3.4028235e38f;  // replicated; when it began to see its target
    bool m_isAIReloading = false;                    // replicated
    bool m_isAIShooting = false;                     // replicated
    bool m_isLODDisabled = false;                    // replicated: its AI components are off for level of detail (debug texts)
    bool m_lastPathSearchFailed = false;             // replicated: debug marker of the path finder
    bool m_shouldUpdateDebugTexts = false;
    bool m_finishedSpawning = false;
    // The debug component has logging to tick (set by its request, cleared when it is done), so
    // that an idle one is not read every frame.
    bool m_aiDebugLogging = false;
    bool m_isPlayingSpawnAnimation = false;
    bool m_isStuckState = false;
    bool m_shouldResetAttackCount = true;
    bool m_canTakeStumbleDamage = true;
    bool m_hasMontageDisableAvoidance = false;
    bool m_tempNotRotateTowardsTargetShooting = false;
    float m_timeDurationUntilWallStumbleAgain = 0.0f;
    float m_threatRating = 0.0f;
    float m_weaponLootTimeout = 300.0f;
    float m_wallStumbleFrequency = 0.5f;
    float m_wallBounceHitForce = 0.3f;
    float m_lastStumbleCascadeTimeStamp = 0.0f;
    float m_callForSupportTimeStamp = -3.4028235e38f;
    // What the movement, the targets, the behaviour and the sample rules ask of the pawn every frame
    // follows in the next line, instead of one line each further on.
    TWeakObjectPtr<AQAIController> m_aiCtrl;               // kept by PossessedBy
    UQStabilityComponent* m_stabilityComponent = nullptr;  // default subobject "QStabilityComponent"
    float m_currentGroundSpeedModifier = 1.0f;
    float m_currentDistanceToTargetSpeedModifier = 3.4028235e38f;  // no cap
    int16 m_characterDataIndex = -1;      // replicated; the row of SetCharacterData (m_ownCharacterData); -1 none
    QE_AIStance m_stance = QAIS_NoneSet;  // replicated
    QE_TeamIndex m_teamIndex = QTI_NoTeam;  // replicated; the constructor makes it zombies, possession the enemy type's
    bool m_isAIEnabled = true;              // see EnableAI
    bool m_bUseCheapMovement = false;       // replicated: the movement runs on the navigation mesh
    QE_AISpecialAction m_specialAction = QAISA_NoAction;  // replicated
    bool m_isCharging = false;
    TWeakObjectPtr<AActor> m_currentAttackTarget;      // replicated; the actor the AI attacks, none when none
    FVector m_desiredLookAtDir = FVector::ZeroVector;  // replicated: the head's direction, pawn frame
    float m_transitionTimeOutFromCorpse = 0.0f;
    float m_transitionTimeOutFromFeasting = 0.0f;
    float m_aimOffsetUpdatedTimeStamp = 0.0f;
    int32 m_aimOffsetVertical = 0;    // server only
    int32 m_aimOffsetHorizontal = 0;  // server only
    int32 m_numShotsFiredWithoutReload = 0;
    int32 m_weaponLootId = -1;        // -1 before a drop
    uint16 m_pathFlags = 0;           // path-find flags the pawn may not use
    QE_AINoiseRange m_noiseRangeCallForSupport = QAINR_Low;
    FName m_traitSpecialIdleInteractionName;
    FVector m_shootAtLocation = FVector::ZeroVector;
    TArray<uint8> m_hitData;          // per planned shot: 1 hit, 0 miss
    int32 m_shotsFired = 0;           // server: shots this agent fired since its activation (the status line)

    // ---- AI switch ----
    // Server: whether the pawn's AI behaviour may act (an aligned attack on the pawn switches it off);
    // the AI behaviour and the sample rules read it. With an AI controller its behaviour component is
    // switched on or off as well (QPawnAISpawning.cpp).
    void EnableAI(bool enable);
    bool IsAIEnabled() const { return m_isAIEnabled; }

    // ---- combat and appearance data, spawn state handlers, HUD drawing ----------------------
    // (QPawnAIRepHandlers.cpp)
    // How it shoots by the distance to its target (bursts, pauses, accuracy, the weapon's refire).
    FQS_ShootPattern m_shootPattern;
    // How it looks; filled by the appearance's evaluation, not replicated (clients evaluate it again).
    FQS_AIVisualDefinition m_visualDefinition;
    // Clients: the animation starts or stops the AI's shooting and reloading.
    void OnRep_IsAIShooting();
    void OnRep_IsAIReloading();
    void StopAIReload();
    bool IsShooting() const { return m_isAIShooting; }
    // Script events: the pawn went back to the pool; the appearance set its character attribute up;
    // and two the pawn's blueprint declares for itself (no native code raises them).
    virtual void OnActorReleasedToPool() {}
    virtual void OnSetupCharacterAttribute() {}
    virtual void OnEvaluateMixAndMatchSpawnRules() {}
    virtual void OnTurningToZombie() {}
    // The animation blueprint classes the pawn may use.
    TArray<TSubclassOf<UAnimInstance>> m_animBlueprintGeneratedClasses;
    // A player's HUD draws the enemy's level and health while the pawn is near and in view, and the
    // path-issue text for a few seconds after the controller's path follower had trouble.
    virtual void PostRenderFor(APlayerController* viewer, UCanvas* canvas, FVector cameraPosition, FVector cameraDir);
    static constexpr float PathIssueDisplaySeconds = 5.0f;
    // The health component's news: the pawn's sounds follow its health ("AI_Health_SFX").
    void OnHealthChanged(float newHealth);
    // Binds OnHealthChanged to the health component's event unless it is bound already.
    void BindHealthChanged();
    // ---- end of combat and appearance data ----

    // ---- stability: the pool of the stability component ----
    // False without a stability component, while down or for no damage; else whether the level dropped.
    bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              const UQDamageType* damageType) override;
    // Damageable and not down.
    bool CanTakeStabilityDamage() const override;
    // Asks the stability component; both 0 without one.
    void GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const override;

    // ---- hit reactions, stumbling, damage and ragdoll (QPawnAIDamage.cpp) ----
    // A ragdolling pawn deals stumble damage to the AI it falls on; during a hit reaction (the
    // animation's "Force" curve above 0) it knocks another AI off balance or stumbles off a wall.
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override;
    // Server: a counter-attack takes the hit instead (0); otherwise the exposed scaling, the base
    // pawn's damage, then the attacker is shared with the vision, the behaviour hears it was
    // attacked and the dodge component of the damage.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    // Server: a point hit of a counter-triggering damage type from the front arc of the counter trait
    // starts the counter against instigatorPawn [opt]; true when it did.
    bool TryCounterAttack(const FDamageEvent& damageEvent, AQPawn* instigatorPawn);
    // Off a wall steeper than the floor limit with more than m_wallBounceHitForce: a stumbling pawn
    // turns along the bounce and plays a light stumble, a knocked-down one turns its montage.
    void WallStumble(float force, UQAnimGraphInstance* animGraphInstance, const FHitResult& hit);
    // Script event: the light stumble off a wall.
    virtual void ForceStumbleAnimation(bool lightStumble) {}
    // The base pawn's bits, then the stability level's: knocked down at 0, stumbling below the top.
    void GetPawnConditions(uint32& r_field, const AActor* otherActor) const override;
    // The movement's prone flag and speed follow; going down caps the health at the row's
    // m_maxHealthWhenProne (when not 0).
    void SetIsDown(bool isDown) override;
    // A pawn taken from the pool never ragdolls through here.
    bool SendToRagdoll(QE_RagdollAuthorization authorization) override;
    // The behaviour is off while the timed ragdoll lasts; a refused ragdoll leaves it as it was.
    void SendToRagdollForDuration(QE_RagdollAuthorization authorization, float duration, float blendOutTime) override;
    void RecoverFromRagdollAfterDuration() override;
    static constexpr float StumbleDamage = 5.0f;
    static constexpr float WallStumbleMaxNormalZ = 0.5f;
    // ---- end of hit reactions ----

    // ---- animation: what the animation instance reads and writes ----
    void Tick(float deltaSeconds) override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    QE_AIStance GetStance() const { return m_stance; }
    bool IsCharging() const { return m_isCharging; }
    // Pushes the charging bit into the animation instance as well; the speed follows.
    void SetIsCharging(bool isCharging);
    // The smaller of the two speed factors the AI sets.
    float GetCurrentMaxSpeed() const { return FMath::Min(m_currentGroundSpeedModifier, m_currentDistanceToTargetSpeedModifier); }
    // The stability curve of the animation's montages, when one plays (above -1), sets the stability
    // pool's fraction.
    void TickStabilityCurve();

    // ---- melee, reach and movement: what the AI's behaviour and movement ask ----------------
    using AQPawn::StartMeleeAttack;
    // One line trace on the AI melee channel (game trace channel 13) from startLoc to endLoc that
    // ignores the pawn and attackTarget [opt]: true on a hit (outHitLoc the hit), else false
    // (outHitLoc = endLoc).
    bool DoAIMeleeLineTrace(const FVector& startLoc, const FVector& endLoc, FVector& outHitLoc, const AActor* attackTarget) const;
    // True when the navigation mesh of the controller's path finder (with the pawn's own filter)
    // blocks the straight way from the pawn's root location to endLoc: outHitPoint where it stops, outHitParameter the fraction of the
    // way there (the largest float when not blocked). False without controller, path finder or mesh.
    bool RaycastAlongNavMeshTo(const FVector& endLoc, FVector& outHitPoint, float& outHitParameter) const;
    // True when the way to the point the path follower heads for 0.2 s ahead is open on the mesh
    // (the ray is not blocked); false without path follower or mesh. Every caller reads it so.
    bool IsClearAhead() const;
    // The box of m_pawnToPawnCollisionHalfExtent around the actor's location.
    FBox GetPawnToPawnCollisionBox() const;
    // The pawns the game state's index finds in that box, then the pawn itself.
    void GetCollisionCandidates(TArray<AActor*>& outCandidates) const;
    // Whether the root component blocks the AI pawn channel (game trace channel 2); true without root.
    bool ShouldBlockAIChannel() const;
    // Server: switches the movement component's cheap navigation-mesh movement on or off and
    // replicates the choice; a client's call changes nothing (logged).
    void SetUseCheapMovement(bool useCheapMovement);
    // The movement component's answer; false without the AI movement component.
    bool IsUsingCheapMovement() const;
    void OnRep_bUseCheapMovement();
    // A simulated proxy stands its replicated location on the floor (the movement's floor adjustment).
    void OnRep_ReplicatedLocation() override;
    // The engine's movement record and a received root-motion record are floor-adjusted the same way.
    void PostNetReceiveLocationAndRotation() override;
    void ReceiveReplicatedRootMotion(const FRepRootMotionMontage& rootMotion) override;

    // ---- character data and turning into a zombie (the turn-to-zombie trait) -------------------
    // Server: takes the character table's row of that name (index -1 and no row when the table has
    // none), then UpdateFromCharacterData (QPawnAICharacterData.cpp).
    void SetCharacterData(FName rowName);
    // The row name at m_characterDataIndex; None for -1.
    FName GetCharacterDataName() const;
    void SetEnemyType(uint8 enemyType);
    // An AI pawn keeps its team itself.
    void SetTeamIndex(QE_TeamIndex teamIndex) override;
    // Server: the last step of the turn: the inventory actor and the pooled weapon go, and the pawn
    // takes m_zombieWeaponClass from the pool (an error without one: it stays unarmed).
    void FinishTurningIntoZombie();
    // Unless already turned or dead: starts the turn-to-zombie trait (m_traitTurnToZombieName), then
    // announces the death of the human it was (OnDied with the damage, the instigator's pawn and the
    // damage type) and stops its primary fire.
    void BecomeZombie(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser);

    // ---- cover and turning (the cover and turn traits) ----------------------------------------
    // The pawn's take-cover component (content gives it to human AI); null without one.
    class UQAITakeCoverComponent* GetTakeCoverComponent() const;
    // Alive and its take-cover component's current cover is that record.
    bool IsOccupyingCover(const struct FQAICoverPoint& cover) const;
    // Stores the special action only; the perception values of one are the AI controller's.
    void SetSpecialAction(uint8 specialAction);
    // Hands the turn toward turnToLoc to the trait m_traitAITurnAnimationName (an AI turn trait) with
    // the root's location and rotation, the mesh's game animation instance [opt] and the stance.
    void TryPlayTurnAnimation(const FVector& turnToLoc);
    FName m_traitAITurnAnimationName = FName("QTrait_AITurnAnimation");
    // False when the content gives the pawn no turn trait (m_traitAITurnAnimationName None): nothing asks
    // it to play a turn then.
    bool HasTurnAnimation() const { return !m_traitAITurnAnimationName.IsNone(); }

    // ---- behaviour ---------------------------------------------------------------------------
    // Runs the pawn's default behaviour again (after a trait that held the AI off, such as a struggle):
    // unless turning into a zombie, the controller's generic behaviour runs on its behaviour component.
    // The generic behaviour comes with the controller's spawn info; until one is there nothing runs.
    virtual void RunDefaultBehavior();
    // Whether the running foreground trait holds the AI's behaviour off (its m_disableAI); the
    // behaviour component asks on every update.
    bool IsBehaviorBlockedByTrait() const;

    // The struggle this pawn forces on a human it kills, instead of the death (none for most AI).
    TSubclassOf<UQQTEStruggle> m_deathQTEStruggleBlueprint;
    TSubclassOf<UAnimInstance> m_zombieAnimBlueprint;  // the animation class after the turn; cleared once used
    FName m_zombieCharacterData;                       // the character row after the turn

    // The kinds of animation variation, in the order the animation instance draws them.
    enum EAnimVariation : int32
    {
        IdleVariation,
        AlertVariation,
        SpecialEffectVariation,
        CombatVariation,
        CalmVariation,
        CorpseVariation,
        MovementVariation,
        NumAnimVariations
    };

    EQCorpseSpawnVariation m_corpseSpawnVariation = QCSV_None;
    uint8 m_combatIdleStance = QAICIS_Idle;  // a QE_AICombatIdleStance
    // Replicated, chosen by the animation instance on the authority so every player sees the same.
    uint8 m_idleAnimationVariation = 0;
    uint8 m_alertAnimationVariation = 0;
    uint8 m_specialEffectAnimationVariation = 0;
    uint8 m_combatAnimationVariation = 0;
    uint8 m_calmAnimationVariation = 0;
    uint8 m_corpseAnimationVariation = 0;
    uint8 m_movementAnimationVariation = 0;
    // The variation of that kind; 0 outside the seven.
    uint8 GetAnimVariation(int32 kind) const;
    void SetAnimVariation(int32 kind, uint8 variation);

    UQActorLevelComponentPerPlayer* m_levelComponent = nullptr;  // default subobject
    QE_EnemyType m_enemyType = QET_Invalid;
    QE_CharacterAttribute m_characterAttribute = QCA_None;  // QCA_Fat marks a fat AI
    // Components a pooled ragdoll takes over with the body (each keeps the socket it hangs on); it
    // gives them back when it is released, so a reused pawn still has them.
    TArray<USceneComponent*> m_componentsToMoveToRagdoll;
    FVector m_pawnToPawnCollisionHalfExtent = FVector(250.0f, 250.0f, 89.99f);  // other pawns in it are collision candidates
    bool m_isExposed = false;                           // open to a finisher; set by its hit reaction's script
    AQPawn* m_lastStumbleCascadeInstigator = nullptr;   // who last set off its stumble; cleared as its hit reaction ends

    // ---- data model: pooling answers, collision, landing, notifications --------------------------
    // The actor pool does not track AI pawns in its replicated free list (clients learn the state from
    // m_spawningState) and hands them out disabled: the pawn enables itself when spawning finishes.
    bool IsPoolStateReplicated() const override { return false; }
    int32 GetPoolReplicationIndex() const override { return static_cast<int32>(m_poolReplicationID); }
    void SetPoolReplicationIndex(uint32 index) override;
    bool ShouldEnableWhenTakenFromPool() const override { return false; }
    // The path flags the pawn may not use become bits of m_pathFlags.
    void PostInitializeComponents() override;
    // The foreground trait hears of the landing first.
    void Landed(const FHitResult& hit) override;
    // An AI faces where its root faces.
    FRotator GetFacingRotation() const override;
    // The capsule goes back to the AI pawn channel (game trace channel 2).
    void RestoreCapsuleObjectType() override;
    // The row's time to become visible; 0 without a row.
    float GetBecomeVisibleTime() const;
    // Clients: the level rule of the spawn request arrived.
    void OnRep_SpawnReplicationData();
    // Clients: the actor pool learns which pawn its replicated index stands for.
    void OnRep_ReplicationIDPool();
    // Clients: with a named rule the appearance is evaluated and dressed as on the server, then the
    // script hears of the mesh (OnSkeletalMeshSet); without one nothing changes.
    void OnRep_SpawnRuleParameters();
    // Clients: the stance changed: the speed follows it and the script hears of it.
    void OnRep_AIChangedStance();
    void OnRep_CharacterAttribute() { OnSetupCharacterAttribute_Cosmetic(); }
    // Script events (the pawn's blueprint).
    virtual void OnAIStanceChanged() {}
    // A reset behaviour starts and ends (success: the pawn got back to its roaming location).
    virtual void OnAIStartReset() {}
    virtual void OnAIStopReset(bool success) {}
    // A melee node used up its attack budget: true ends the node, false lets it roll a new budget.
    virtual bool OnReachedMaxMeleeCount() { return false; }
    // ---- charge script events (the pawn's blueprint plays the run and the burst) ----
    // A suicider commits to a blind run along its facing.
    virtual void OnStartedChargingBlindlyForward() {}
    // A suicider's charge ends in its burst, begun as state says.
    virtual void OnSuicide(QE_SuicideState activateSuicideState) {}
    // ---- end of charge script events ----
    virtual void OnSetupCharacterAttribute_Cosmetic() {}
    virtual void OnSkeletalMeshSet() {}
    // Stores a buff's state for clients to show; a buff outside the five is refused (ensure).
    void SetBuffState(EQUiZombieBuffStates buff, EQUiZombieBuffActiveStates activeState);
    EQUiZombieBuffActiveStates GetBuffState(EQUiZombieBuffStates buff) const;

    FQSPawnSpawnReplicationData m_spawnReplicationData;  // replicated
    FQS_AISpawnRuleParameters m_spawnRuleParameters;     // replicated
    TArray<EQUiZombieBuffActiveStates> m_buffStates;     // replicated; one per EQUiZombieBuffStates
    QE_AIMovementMode m_movementMode = QAIMVM_Idle;      // what the behaviour asked for
    UQPawnAIData* m_pawnAIData = nullptr;
    UQDataTable* m_weaponLootDatatable = nullptr;        // none: no weapon drop
    EQLootRarity m_weaponLootRarity = QLR_Common;
    TSubclassOf<UQDamageType> m_stumbleDamageTypeBlueprint;
    TArray<QE_AIPathFindFlag> m_nonEligablePathfindingFlag;
    FText m_enemyName;
    TSubclassOf<AQWeapon> m_zombieWeaponClass;
    UQDataTable* m_visualDefinitionDatatable = nullptr;
    FQSpawnRuleOptions m_spawnRuleOptions;
    UQSpawnRule* m_defaultAssetVDSpawnRule = nullptr;

    // ---- actions: what behaviours and scripts ask of the pawn (QPawnAIActions.cpp) -------------
    // The movement mode a behaviour asks for; the stance follows from it (charging counts as in
    // combat, out of reach as stuck) and charging is on only for InCombatCharging. A value outside
    // the modes is reported and keeps the stance (charging is cleared all the same).
    void SetStance(QE_AIMovementMode movementMode);
    // The movement mode the stance and the charging flag stand for.
    QE_AIMovementMode GetMovementMode() const;
    // Stores the stance as it is; the speed follows unless it is NoneSet; the script hears of a change.
    void SetStanceInternal(QE_AIStance stance);
    QE_AISpecialAction GetSpecialAction() const { return m_specialAction; }
    // The ground speed modifier from the row's speed for being down, charging or the stance, over the
    // movement's maximum walking speed; nothing without movement, a positive maximum or a row.
    void UpdateMovementSpeed();
    void SetStuckStateActive(bool active) { m_isStuckState = active; }
    bool IsStuckStateActive() const { return m_isStuckState; }
    // Not down and in combat or stuck.
    bool IsAliveAndRunning() const;
    // 1: from a corpse, 2: from feasting; 0 for any other type.
    float GetTransitionTimeOut(uint8 type) const;
    int32 GetShotsFiredWithoutReload() const { return m_numShotsFiredWithoutReload; }
    // A burst's shots count against the magazine budget until the next reload (negative counts are none).
    void AddShotsFiredWithoutReload(int32 shots) { m_numShotsFiredWithoutReload += FMath::Max(0, shots); }
    // Server: the budget starts again, the pawn is reloading (replicated) and its animation plays the
    // reload; the reload ends when the animation's reload flag drops (Tick) or with StopAIReload.
    void StartAIReload();
    void SetShouldResetAttackCount(bool shouldReset) { m_shouldResetAttackCount = shouldReset; }

    // Behaviours on the controller's behaviour component; nothing without controller.
    void RunGenericBehavior(const UQAIGenericBehavior* genericBehavior);
    void RunInteractionBehavior(const FQS_AIKismetBehavior& behavior);
    void RunScriptedBehavior(const FQS_AIKismetBehavior& behavior, UObject* requester);
    // Stops every behaviour; the controller's level of detail goes back to active.
    void DoNothing();
    void CallStumbleBehaviorEvent();
    void OnStumbleDone();

    // The attack of the given slot's active weapon: its melee component's current one, or by name
    // (the target list's actors within MeleeContextRange make the attack's gameplay context). False
    // with a warning without weapon or, by name, without a name.
    bool StartMeleeAttack(FName attackName, AActor* target, uint8 weaponSlot, bool byName);
    static constexpr float MeleeContextRange = 1500.0f;
    // Cancels the attack of the active weapon's melee component.
    void AbortMeleeAttack();

    // Takes the agent over to play montage: the behaviours are cleared and marked interrupted, then a
    // scripted behaviour "PlayCustomMontageAI" plays it in stanceDuringAnimation (NoneSet keeps the
    // stance) with the given collision. With actor the agent first walks to it (within reachRadius, 100
    // when not positive, in mode) and aligns to the actor's location and rotation of now.
    void PlayCustomMontageAI(AActor* actor, QE_AIMovementMode mode, float reachRadius, UAnimMontage* montage, float rootMotionScale,
                             QE_AIStance stanceDuringAnimation, bool collideWithPlayers, bool collideWithOtherAIs);
    static constexpr float CustomMontageDefaultReachRadius = 100.0f;

    // A world location or rotation of (-1, -1, -1) is unset. A set location (and rotation) or a
    // rotation alone is interpolated to instead of playing the montage (result -1); otherwise the
    // base pawn plays it. disableAvoidance keeps avoidance off until the montage state is reset.
    float PlayCustomMontage(UAnimMontage* montage, float rootMotionScale, FVector worldLoc, FRotator worldRot, float interpSpeed,
                            FRotator rotationRate, bool disableHitReactions, bool disableCollision, float inPlayRate,
                            bool disableAvoidance) override;
    void ResetCustomMontageState() override;
    // Every machine plays the montage with hit reactions and collision kept, play rate 1 and
    // avoidance on.
    DECLARE_MULTICAST_RPC(MulticastPlayCustomMontage, Reliable, UAnimMontage*, customMontage, float, rootMotionScale, FVector, worldPos,
                          FRotator, worldRot, float, interpSpeed, FRotator, rootRotationSpeed)
    // Every machine's game animation instance hears of the alert (OnNotifyCombatTargetActorChanged).
    DECLARE_MULTICAST_RPC(MulticastSetAlertLocation, Reliable, FVector, alertToLocation, bool, isAlertedTo)
    // A turn toward the target's root location; a controller stands for its pawn.
    void TryPlayTurnAnimationTowardsTarget(AActor* turnTowardsTarget);

    // The roaming centre: the actor's root location + offset, or the offset alone as a location when
    // there is no actor and it is not zero; a positive radius replaces the controller's.
    void SetRoaming(AActor* position, FVector offset, float radius);
    void SetRoamingLocation(const FVector& location);
    // 0 is accepted here, negative radii are not.
    void SetRoamingRadius(float radius);
    // In combat only: stamps the time and shares the controller's current target (when the target
    // list knows it) within rangeOverride (>= 0) or the AI world's range of m_noiseRangeCallForSupport.
    void ShareTargetWithNearbyAIs(float rangeOverride);
    // The range ShareTargetWithNearbyAIs used last; -1 before the first share.
    float GetLastSharedTargetRange() const { return m_lastSharedTargetRange; }

    void DisableAvoidanceOnPawn();
    void EnableAvoidanceOnPawn();
    // True when the navigation mesh blocks the way from the root location to root location + offset
    // (the callers steer away from a blocked direction, hence the answer).
    bool IsDirectionNavigable(const FVector& offset) const;
    // Whether the pawn, standing at location, would see target from its "Head" socket: nothing or
    // the target itself in the way on the visibility channel. False without controller, target or socket.
    bool HasLineOfSightFromHead(const FVector& location, const AActor* target) const;
    // The movement component stops its active and current movement.
    void StopMovement();
    // The health component kills the pawn with the pawn as killer.
    void SuicidePawn();
    // ---- suicider (QPawnAIActions.cpp) ----
    // A pawn with a suicider component that is not torn off places its acid first.
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    // Script event: an acid hit hides the bubble shown by the material parameter hitBone.
    virtual void HideBubble(FName hitBone, FVector hitLocation) {}
    // ---- end of suicider ----
    // The pawn voices the event (no context, no restart, replicated, the event's own template).
    bool CallVoiceOverEventOnPawnNoAdditionalContext(FName eventName);
    // Another AI nearby is to voice it; the AI world's voice-line manager picks it.
    void RequestOtherAIsToPlayReactionVoiceLine(FName eventName);

    // Footsteps of a pawn farther from the local player's pawn than the audio manager's distance are
    // dropped; a machine without audio plays none.
    void SpawnFootStepFX(uint8 footstepStyle, bool leftFoot, FName contactType) override;

    using AQPawn::GetAimOrigin;
    // Planned shots (m_shootAtLocation, m_hitData) aim at the shoot-at point or, for a planned miss,
    // at a side offset of it from the row; a spreading weapon always aims at the point.
    void GetAimOrigin(FVector& r_location, FRotator& r_rotation, int32 shotIndex) const override;
    // The aim point of a planned miss: the row's left or right offset in the frame that looks from
    // the shoot-at point back to origin.
    FVector GetMissAimPoint(const FVector& origin, bool right) const;

    // The server's call for support: in combat, with a seen current target and the row's interval
    // passed since the last call, the target is shared.
    void TickCallForSupport();

    // Zombies seen by the local player: a long enough fall unlocks its achievement.
    void TickFallingAchievement();

    TWeakObjectPtr<UObject> m_scriptedBehaviorRequester;  // who asked for the running scripted behaviour
    float m_lastSharedTargetRange = -1.0f;
    float m_fallingDistanceSquared = 0.0f;  // a zombie's fall seen by the local player
    FVector m_lastFallingLocation = FVector::ZeroVector;
    static constexpr float FallingAchievementDistanceSquared = 100000000.0f;
    // ---- end of actions ----
    // ---- spawn life cycle and pooling (QPawnAISpawning.cpp) ------------------------------------
    // The AI world's spawn steps run while the pawn is inactive (undecided -> FromPool or Runtime),
    // SetIsActive ends them; a pooled pawn goes back to the pool on despawn or death, a runtime pawn
    // is destroyed on despawn and left in the world on death.
    // Activation once the spawn steps are done (asserted: once per spawn, with a decided state): on the
    // server the pawn falls onto the ground and a pooled pawn switches its controller on; a pooled pawn
    // switches itself on (every machine); it joins the game state's pawn list.
    void SetIsActive();
    bool IsSpawnedFromPool() const { return m_spawningState == QE_DecidedSpawningState::FromPool; }
    bool IsRuntimeSpawned() const { return m_spawningState == QE_DecidedSpawningState::Runtime; }
    // Clients mirror the server's spawn state: Runtime activates; FromPool takes the pawn from the pool
    // and activates it (a copy still active from its last life is released first); NotDecided releases.
    void OnRep_DecidedSpawningState();
    // The pooled-actor hooks forward to m_poolComponent (its hand-out and return work).
    void OnTakenFromPool() override;
    void PrepareAndReleaseActorToPool() override;
    // The spawn request's threat rating, mirrored into the AI data object when there is one.
    void SetThreatRating(float threatRating);
    // A new data object (transient package) naming the scripted spawn position [opt], then SetPawnAIData.
    void CreatePawnAIData(AActor* spawnPositionScripted);
    // Keeps the data object and points it at this pawn (threat rating, enemy type); null is refused (logged).
    void SetPawnAIData(UQPawnAIData* pawnAIData);
    void SetCorpseSpawnVariation(EQCorpseSpawnVariation variation);
    // Server only (asserted): a pooled pawn goes back to the pool, any other is destroyed.
    void Despawn();
    // Server only (asserted): hands the pawn to the game state's actor pool; without the game's game
    // state the pawn stays as it is (logged).
    void DestroyOrReleaseBackToPool();
    // The death's last step: a pooled pawn goes back to the pool at once; a runtime pawn stays.
    void OnDeathLifeCycleStep();
    // The base pawn's death, then the life-cycle step when the pawn died.
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;
    // Client only: writes the compact movement record (yaw as its byte); the server's call is refused (logged).
    void SetClientReplicatedMovementProperties(const FVector& location, const FRotator& rotation, const FVector& velocity);
    // The record back to its empty state (unset location, no root motion).
    void ResetReplicatedMovementData();
    // A pawn that did not come from the pool takes its controller with it; a pooled pawn's controller
    // stays with the pool.
    void Destroyed() override;
    void FellOutOfWorld(const UDamageType& damageType) override;
    // No movement goes to clients before the pawn is active.
    void GatherCurrentMovement() override;
    // Only an active pawn's sounds play.
    bool CanPlayVoiceLines() const override { return m_finishedSpawning; }
    // A simulated proxy on cheap movement blocks no AI pawns.
    void SetPawnCollision(bool collideWithAI, bool collideWithPlayers) override;
    class UQAIPoolComponent* m_poolComponent = nullptr;  // default subobject "AI Pool Component"
    // ---- end of spawn life cycle ----

    // ---- Debug data: behaviour debugging and the AI log (players' debug views) ----------------
    // Server: marks the pawn as watched by a player's behaviour debugging (the mark replicates);
    // while it is set the debug records below replicate with it.
    void StartDebugging();  // also asks the behaviour component to rebuild its debug data
    void StopDebugging();
    // m_serverWantsBehaviorDebugData: with the tick's switches above
    // Client: both behaviour debug arrays have arrived once. m_replicatedDebugNodes and
    // m_replicatedDebugProcedures: on a client, that array arrived since the HUD's last refresh (the
    // player controller clears them); on the server, that the behaviour component rebuilt it.
    bool m_clientHasGotBehaviorDebugData = false;
    bool m_replicatedDebugNodes = false;
    bool m_replicatedDebugProcedures = false;
    // Clients: a behaviour debug array (or the watch mark) arrived; once both arrays have arrived
    // m_clientHasGotBehaviorDebugData stays set.
    void OnRep_BehaviorDebugNodes();
    void OnRep_BehaviorDebugProcedures();
    // Replicated only while m_serverWantsBehaviorDebugData is set; the last values stay on clients.
    FQPawnDebugData m_debugData;
    TArray<FQS_DebugTargetData> m_targetDebugData;
    FQS_DebugPathData m_pathDebugData;
    TArray<FQBehaviorNodeDebugData> m_behaviorDebugNodes;            // post-order, by the behaviour component
    TArray<FQBehaviorProcedureDebugData> m_behaviorDebugProcedures;  // by the behaviour component
    // m_aiDebugComponent: with the tick's switches above
    // Server, every tick before the stability tick: fills the records above while the pawn is watched
    // (one flag test otherwise). The stance and special action are copied even without controller.
    void UpdateDebugData();
    // The voice-line component's names and last event; empty without one.
    void GetVoiceLineDebugData(FQVoiceOverDebugData& outData) const;
    // The root motion of the running root-motion montage: its flags, what it moved so far, where it
    // would still take the pawn (ten samples) and a text on it; the flags alone without montage.
    FQRootMotionDebugData GetRuntimeAnimationDebugInfo() const;
    // The AI movement's state; only m_dataTransferedGood (false) without an AI movement component.
    void GetMovementDebugData(FQMovementDebugData& outData) const;
    bool ShouldUpdateDebugTexts() const { return m_shouldUpdateDebugTexts; }
    // ---- end of debug data ----

    // ---- appearance: mix and match, body-part attachments, limbs (QPawnAIAppearance.cpp) --------
    // The spawn rule for the theme by weight from m_visualDefinitionDatatable, else the default rule
    // for both options; kept in m_spawnRuleOptions, a copy returned.
    FQSpawnRuleOptions DetermineSpawnRuleOptions(EQThemeTag themeTag);
    // Stores the rule [opt] and the seed as the replicated parameters and evaluates them.
    void EvaluateMixAndMatchSpawnRules(UQSpawnRule* spawnRuleAssetPtr, int32 spawnRuleSeed);
    // Evaluates the rule of m_spawnRuleParameters with its seed into m_visualDefinition (an ensure
    // without a rule).
    void ApplySpawnRuleParameters();
    // A finished definition from the spawn request, with the rule and seed that make it on clients.
    void SetVisualDefinition(const FQS_AIVisualDefinition& visualDefinition, const FQS_AISpawnRuleParameters& spawnRuleParameters);
    // Dresses the pawn from a defined m_visualDefinition: the base record on the own mesh, each
    // additional record on a new component; an undefined one changes nothing.
    void SetupMixAndMatch();
    // One record on meshComponent [opt]; without one a new component is made, attached and registered.
    void ApplySkeletalMeshRecord(const FQSpawnRuleSkeletalMeshRecord& record, USkeletalMeshComponent* meshComponent);
    // Attaches meshComponent to the mesh at socketName and records it under its body part.
    void AddBodyPartAttachment(EQCharacterBodyPart type, FName socketName, USceneComponent* meshComponent);
    // The live components recorded under type, in the order they were recorded; none for QCBP_None.
    void GetBodyPartAttachments(EQCharacterBodyPart type, TArray<USceneComponent*>& attachments) const;
    // Every body part whose hit zone is named in limbNames loses its health to damageType (every machine).
    void ApplyDestroyedLimbsOnSpawn(const TArray<FName>& limbNames, TSubclassOf<UDamageType> damageType);
    // A pooled pawn's limbs back: dismembered bones shown again, no part broken, both arms attacking.
    void ResetBodyParts();
    // m_isFemale of the visual definition (logged when the definition is not defined).
    bool GetIsFemale() const;
    // Stores the attribute and tells the script (gameplay setup, then cosmetic).
    void SetCharacterAttribute(QE_CharacterAttribute characterAttribute);
    // The components the appearance created; the pool's release destroys them with the attachments.
    const TArray<TWeakObjectPtr<USkeletalMeshComponent>>& GetMixAndMatchComponents() const { return m_mixAndMatchComponents; }
    // The pool's release: detaches and destroys the recorded attachments and the created components.
    void DestroyAppearanceComponents();

    TMap<TWeakObjectPtr<USceneComponent>, int32> m_bodyPartAttachments;  // component -> EQCharacterBodyPart
    TArray<TWeakObjectPtr<USkeletalMeshComponent>> m_mixAndMatchComponents;
    // ---- end of appearance ----

    // ---- inventory, pooled weapon, weapon loot (QPawnAICharacterData.cpp) ---------------------
    // Server: the base pawn's inventory, with the AI's checks (a pooled weapon stays, warned about).
    void CreateInventory();
    // Server: the pawn fights with one weapon of weaponClass from the actor pool instead of an
    // inventory (an inventory and an earlier pooled weapon go first).
    void SetPooledWeapon(TSubclassOf<AQWeapon> weaponClass);
    // The pooled weapon back to the actor pool; the reference goes in any case.
    void TryReleasePooledWeapon();
    AQWeapon* GetPooledWeapon() const { return m_weaponPooled; }
    // The pooled weapon, else the inventory's main-hand weapon; null without either.
    AQWeapon* GetActiveWeapon() const;
    // The main hand's answer is the pooled weapon while the pawn has one.
    AQWeapon* GetActiveWeapon(uint8 slotType) const override;
    // Once per pawn: the weapon's loot from m_weaponLootDatatable, where the weapon is.
    void DropWeaponLoot();
    AQWeapon* m_weaponPooled = nullptr;  // beside m_aiSwitches below: both are read every frame
    // ---- end of inventory ----

private:
    // Reflection of the debug data (part of DeclareReflection).
    static void DeclareDebugDataReflection(FClassBuilder& c);
    // Reflection of the actions (part of DeclareReflection).
    static void DeclareActionsReflection(FClassBuilder& c);
    // Reflection of the appearance and the pooled weapon (part of DeclareReflection).
    static void DeclareAppearanceReflection(FClassBuilder& c);
    // PreReplication's switch of the debug records: on exactly while a player watches the pawn.
    void SwitchDebugDataReplication(IRepChangedPropertyTracker& changedPropertyTracker);
    FRepSwitchesMemo m_aiSwitches;  // server: PreReplication's head direction and debug record switches

    void UpdateFromCharacterData();
    FQS_CharacterDataTableRow m_ownCharacterData;  // a copy: the table may be reloaded under it
};
