// AQPawn: the base pawn of players and AI. So far what the game framework needs of it: its level as
// a player sees it, the record of who damaged it (for kill assists), the kill script event, the team
// refresh and the per-player data a player's reset clears. Damage, body parts and death come with the
// pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/Controller.h"
#include "GameFramework/QAkAudioEnginePawn.h"
#include "Net/RemoteCall.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Pawn/QS_BodyPartLocalData.h"
#include "Pawn/QS_BodyPartReplicatedData.h"
#include "Pawn/QS_DeathData.h"
#include "QPlayerController.h"

class AQPlayerController;
class AQPlayerReplicationInfo;
class UQDamageType;
class UStaticMesh;
class QGameplayContextInformation;

DECLARE_LOG_CATEGORY_EXTERN(LogQPawnDyingMP, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQBodyParts, Display, All);

// The pawn died: the killing damage, the killer's pawn (when it is one of ours) and the damage type.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQPawnDiedSignature, float, AQPawn*, const UDamageType*);

// One attacking pawn that hurt this pawn and left it alive, for the assist feats of its killer.
struct FQDamagerRecord
{
    TWeakObjectPtr<AQPawn> m_attacker;
    FName m_rpgDamageType;  // of its latest hit; none without a damage type
    int32 m_value = 0;      // 0 whenever the record is written
};

// One actor that damaged the pawn, with the world time of its last damage.
struct FQDamagingActorEntry
{
    TWeakObjectPtr<AActor> m_actor;
    float m_lastDamageTime = 0.0f;
};

class AQPawn : public AQAkAudioEnginePawn, public IQInterface_PawnHealth
{
    DECLARE_CLASS(AQPawn, AQAkAudioEnginePawn)

public:
    explicit AQPawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    void PostInitProperties() override;
    void PostInitializeComponents() override;

    // ---- owners and team -------------------------------------------------------------------
    AQPawn* GetQPawn() const override { return const_cast<AQPawn*>(this); }
    AQPlayerReplicationInfo* GetQPRI() const;
    // The player state's team; QTI_NoTeam without one.
    virtual QE_TeamIndex GetTeamIndex() const;
    // When the player state's team differs from the one last known (and the pawn lives), remembers
    // it and fires OnNotifyTeamChanged.
    virtual void RefreshTeam();
    // Script event after a team change.
    virtual void OnNotifyTeamChanged() {}

    // ---- level -----------------------------------------------------------------------------
    // The level this pawn has for the controller [opt]; 0 without an actor level component.
    int32 GetLevel(AQPlayerController* controller) const;
    // Forgets what was computed for the player (his level entry).
    virtual void ResetPerPlayerData(AQPlayerController* controller);

    // The axis-aligned box of the capsule around the actor's location (a point box without a capsule).
    FBox GetCapsuleBoundingBox() const;
    // Records the actor (one entry per actor, the time of its last damage).
    void RecordDamagingActor(AActor* actor);
    const TArray<FQDamagingActorEntry>& GetDamagingActors() const { return m_damagingActors; }
    // Script event on the killer's pawn after a kill.
    virtual void OnKilledBy(AQPawn* Victim, AQPawn* Killer) {}

    // ---- damage ----------------------------------------------------------------------------
    // Every hit on the pawn ends here (server only; 0 elsewhere): resistance, the health
    // component's rules, body parts, the health loss, stability, reflection, feats and the debug
    // trace. Returns the damage taken.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    // Authority, health above 0, damageable, not dying, damage above 0; in a death struggle only
    // damage that may hurt there.
    bool ShouldTakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) const override;
    // A client's damage claim. Only the damage type class of the event arrives. The server checks
    // the claim (see ServerTakeDamage_Validate) before it applies it through TakeDamage.
    DECLARE_SERVER_RPC(ServerTakeDamage, Reliable, WithValidation, float, Damage, FDamageEvent, DamageEvent, AController*, EventInstigator,
                       AActor*, DamageCauser)
    // The game state's faction rule; false without a game state of ours.
    bool CanBeDamagedBy(AController* eventInstigator) const;
    // The speed scale of a melee attack (1 by default): the attribute MeleeWeaponAttackSpeedScale, or
    // MeleeWeaponFatalAttackSpeedScale for an aligned attack, of the weapon [opt] or else the attacker.
    static float CalcMeleeAttackMultiplier(AQPawn* attacker, bool isAlignedAttack, AQPawn* victim, AActor* weapon);
    // A weapon hit on the pawn's decoration: the blood decal request (no decal on a dedicated server).
    virtual void HandleDecoWeaponHit(AActor* fromWeapon, UDamageType* damageType, const FHitResult& hitResult);
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override;
    // Script event after a rigid-body collision the mesh asked to hear of once.
    virtual void OnRBCollision(AActor* hitActor, FVector normalForce) {}
    // Server: changes health by healthAmount within 0 and GetMaxHealth (healing is scaled by
    // PawnHealingModifier unless autoRegen); a gain pays experience to the players, and a change
    // that empties the health kills the pawn. A client asks the server for its own pawn.
    void ModifyHealth(float healthAmount, bool autoRegen);
    DECLARE_SERVER_RPC(ServerModifyHealth, Reliable, WithValidation, float, healthAmount, bool, autoRegen)
    // Back to full health.
    void ResetHealth();
    float GetHealth() const override;
    float GetMaxHealth() const { return m_maxHealth; }
    // The health and maximum health a viewer [opt] sees, scaled by the pawn's level for him.
    float GetHealthForDisplay(AActor* viewer) const;
    float GetMaxHealthForDisplay(AActor* viewer) const;
    // Stability damage (hit reactions, stumbles); returns it. hitBone and the damage type class [opt].
    float TakeStabilityDamage(float stabilityDamage, AController* eventInstigator, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              FName hitBone, TSubclassOf<UDamageType> damageTypeClass, bool doHitReaction);
    // Appends to the damage trace; the append after a finished one starts a new trace.
    void AppendDamageDebugText(const FString& text, bool finished);
    const FString& GetDamageDebugText() const { return m_damageDebugText; }
    bool IsDamageDebugTextFinished() const { return m_damageDebugTextFinished; }
    // A hit the pawn survives pushes it along the hit, by the damage type's impulse.
    void ApplyDamageMomentum(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override;
    // Whether the pawn takes stability damage at all; the stability step (false: none took effect).
    virtual bool CanTakeStabilityDamage() const { return true; }
    virtual bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                      const UQDamageType* damageType) { return false; }
    // Script event on the attacker's pawn after it killed a pawn.
    virtual void OnKillPawn(AQPawn* victim, const UDamageType* damageType) {}
    const TArray<FQDamagerRecord>& GetDamagers() const { return m_damagers; }
    AActor* GetLastDamagingActor() const { return m_lastDamagingActor.Get(); }
    float GetLastStabilityDamage() const { return m_lastStabilityDamage; }

    // ---- body parts ------------------------------------------------------------------------
    // One full-health replicated record per configured part.
    void InitializeBodyPartsData();
    // The part a bone belongs to (array order decides), -1 for none; outInExtendedZone tells
    // whether it was found among the part's extended-zone bones.
    int32 GetBodyPartData(FName boneName, bool& outInExtendedZone) const;
    // The first part whose start bone is boneName.
    void GetBodyPartDetails(FName boneName, bool& isBroken, bool& isDismembered, float& remainingHealth, FName& hitZone, bool& hasBeenfound) const;
    void GetBodyPartDetailsByData(const FQS_BodyPartLocalData& bodyPart, bool& isBroken, bool& isDismembered, float& remainingHealth,
                                  FName& hitZone) const;
    // Server, from TakeDamage: damages the struck part; true when the hit kills the pawn.
    bool TakeDamageBodyParts(float damage, const FDamageEvent& damageEvent, AController* eventInstigator);
    // The server's decision about one part, on every machine.
    DECLARE_MULTICAST_RPC(MulticastUpdateBodyPartsData, Reliable, int32, bodyPartIndex, FQS_BodyPartReplicatedData, bodyPartData)
    // Reacts to every part whose health dropped below what this machine has acknowledged.
    void UpdateBodyParts();
    // One part's visible change; false when its start bone is missing from the mesh.
    bool TickBodyParts(FQS_BodyPartLocalData& local, const FQS_BodyPartReplicatedData& replicated, const UQDamageType* damageType, bool doBreak,
                       bool doDismember);
    // Dismembers the part that starts at startBoneName with a type that can (server: multicast).
    bool DismemberBodyPart(FName startBoneName, UDamageType* dmgType);
    bool IsHeadRemoved() const;
    bool IsAnyBodyPartBroken() const;
    bool CanAttackWithLeftArm() const { return m_canAttackWithLeftArm; }
    bool CanAttackWithRightArm() const { return m_canAttackWithRightArm; }
    bool IsOnBack() const;
    void SetIsDown(bool isDown) { m_isFlaggedDown = isDown; }
    bool IsProne() const { return m_isFlaggedDown; }
    // Bone queries on the mesh; the zero value (false) for a missing bone.
    FVector GetBoneLocation(FName boneName) const;
    FVector GetBoneLocationRelativeToActor(FName boneName) const;
    FRotator GetBoneRotation(FName boneName) const;
    FTransform GetBoneTransform(FName boneName) const;
    bool GetBoneTransformByName(FName boneName, FTransform& outTransform) const;
    // Script events, cosmetic.
    virtual void OnBodyPartDamaged(FName startBone, float newHealth, float damageAmount, FVector hitLocation, FVector hitMomentum,
                                   const UQDamageType* damageType) {}
    virtual void OnBodyPartBroken(FName startBone, UStaticMesh* brokenBoneMesh, FName brokenBoneAttachSocket, FVector boneWorldPosition,
                                  FRotator boneWorldRotation, FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                  FName lastHitBone, const UQDamageType* lastHitDamageType, AActor* damageInstigator) {}
    virtual void OnBodyPartDismembered(FName startBone, FName attachSocket, FVector boneWorldPosition, FRotator boneWorldRotation,
                                       FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                       const UQDamageType* lastHitDamageType, TSubclassOf<AActor> spawnableBodyPartBP, UStaticMesh* stumpMesh,
                                       AActor* damageInstigator) {}
    // Client: a late joiner's copy of the parts' state.
    void OnRep_BodyPartsLateJoinData();

    // ---- death -----------------------------------------------------------------------------
    // Health reached 0 (the health component calls it): the death struggle, or the death itself.
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;
    // The death presentation: the death record, the death trait, the multicast, OnDied.
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    DECLARE_MULTICAST_RPC(MulticastOnPlayDying, Reliable, float, Damage, float, stability, APawn*, InstigatedBy, FVector, HitLocation, FVector,
                          Momentum, UDamageType*, DamageType, FHitResult, HitInfo, AActor*, DamageCauser)
    // What a death reports on every machine (statistics, achievements, kill notifications).
    DECLARE_MULTICAST_RPC(OnDied_Rep, Reliable, AQPlayerController*, killerController, AQPlayerController*, victimController, UDamageType*,
                          DamageType, AActor*, DamageCauser, float, KillingDamage)
    // Client, after the tear-off: replays the death from m_deathData unless it was played already.
    virtual void PlayDeathFromDeathData();
    void TornOff() override;
    bool IsDead() const override;
    // False for a dead pawn; the down flag, physics on the mesh.
    bool IsDown() const;
    // Whether the pawn is in a death struggle; false until the QTE traits exist.
    virtual bool IsInDeathStruggle() const { return false; }
    void StartWeakState(float cooldownTime);
    void FinishWeakState() { m_isInWeakState = false; }
    virtual bool ReadyToBurn() const;
    // Script event of the death multicast.
    virtual void OnPlayDying(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum, UDamageType* DamageType,
                             const FHitResult& HitInfo, AActor* DamageCauser) {}
    FQPawnDiedSignature OnDied;

    // ---- reflection and replication of damage, body parts and death -----------------------
    // What the class's own DeclareReflection, GetLifetimeReplicatedProps and PreReplication add.
    static void DeclareDamageReflection(FClassBuilder& c);
    void GetDamageReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;
    void PreReplicateDamage(IRepChangedPropertyTracker& changedPropertyTracker);

    // ---- pawn fields used by damage, body parts and death ----------------------------------
    UQHealthComponent* m_pawnHealth = nullptr;  // default subobject "HealthComp"
    float m_maxHealth = 100.0f;
    float m_fireResistancePoints = 5.0f;
    bool m_mayBeSetOnFire = true;
    TSubclassOf<UQDamageType> m_reflectionDamageType;
    bool m_wasKilledByHeadChop = false;
    bool m_hasPlayedDeath = false;
    bool m_isZombie = false;
    FHitResult m_lastHitResult;
    TArray<FQS_BodyPartLocalData> m_bodyPartsLocalData;
    TArray<FQS_BodyPartReplicatedData> m_bodyPartsReplicatedData;
    bool m_bodyPartsInitialized = false;
    int32 m_xpForDismemberment = 10;
    FQS_DeathData m_deathData;
    float m_pawnDiedTimeStamp = -100000.0f;
    bool m_isInWeakState = false;
    FName m_traitDeathName;
    bool m_isFlaggedDown = false;
    bool m_canAttackWithLeftArm = true;
    bool m_canAttackWithRightArm = true;
    // Set when the latest body-part hit destroyed a part (weapons read it).
    bool m_bodyPartDestroyedByLastHit = false;
    // Server: the parts' state for clients that open the pawn later (initial only).
    TArray<FQS_BodyPartReplicatedData> m_bodyPartsLateJoinData;

protected:
    // ---- damage ----------------------------------------------------------------------------
    // The context of a hit: this pawn as target, the damage type, the attacker with distance and
    // angle, the hit zone. Returns how many values this pawn added (the assists copy those).
    int32 BuildDamageGameplayContext(QGameplayContextInformation& context, const UDamageType* damageType, AController* eventInstigator,
                                     AActor* damageCauser, FName hitBone);
    void RecordDamager(AQPawn* attacker, FName rpgDamageType);
    void TriggerAssistFeats(AQPawn* killer, const QGameplayContextInformation& context, int32 contextCount);
    void ReflectDamage(float resistedDamage, const FDamageEvent& damageEvent, AActor* damageCauser, const QGameplayContextInformation& context);
    // The pawn an actor belongs to: the controller's pawn, else the causer's.
    static AQPawn* FindAttackerPawn(AController* eventInstigator, AActor* damageCauser);

    TArray<FQDamagerRecord> m_damagers;
    TWeakObjectPtr<AActor> m_lastDamagingActor;  // attacker pawn (else causer) of the latest hit that did damage
    float m_lastStabilityDamage = 0.0f;
    FString m_damageDebugText;
    bool m_damageDebugTextFinished = false;

    TArray<FQDamagingActorEntry> m_damagingActors;  // in order of first damage
    QE_TeamIndex m_lastKnownTeam = QTI_NoTeam;
};
