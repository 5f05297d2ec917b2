// UQAnimGraphInstance: the game's animation instance, from which the animation blueprints of player
// pawns, AI pawns and skeletal weapon meshes derive. It runs on the dedicated server too, where its
// montages, curves and notifies drive gameplay. Each update it pulls the owner's state into the
// variables the graph reads (crouched, aiming, down, charging, first person, the AI's target angles),
// it answers the graph's native conditions and values through two fixed tables, and it keeps the
// gameplay curves of the update (Stability, IsExecutable, Priority, Vulnerability<N>) that the pawn
// code reads back: the priority is the pawn's animation priority, IsExecutable above 0.5 makes it
// count as down, and the stability curve sets an AI pawn's stability. It also offers the play
// requests that raise the blueprint's events, the montage look-ups, the stumble and death montage
// choice, the hit-stability feedback that starts the hit-reaction trait, and the AI head look-at.
#pragma once

#include "CoreTypes/QAISpecialAction.h"
#include "CoreTypes/QCorpseSpawnVariation.h"
#include "Animation/AnimInstance.h"
#include "Animation/QAnimGraphTypes.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "CoreTypes/QVehicleTypes.h"

class AQEquippableActor;
class AQPawn;
class AQPawnAI;
class AQWeapon;
class APlayerController;
class UAnimMontage;
class UDamageType;
class USkeletalMeshComponent;
enum QE_QTEState : uint8;
enum EQRepairState : uint8;
enum EQRopeAnimState : uint8;
struct FQS_CharacterDataTableRow;
struct FQS_MeleeStartingData;

DECLARE_LOG_CATEGORY_EXTERN(LogQAnimGraphInstance, Display, All);

class UQAnimGraphInstance : public UAnimInstance
{
    DECLARE_CLASS(UQAnimGraphInstance, UAnimInstance)

public:
    explicit UQAnimGraphInstance(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static constexpr int32 NumNativeConditions = 7;
    static constexpr int32 NumNativeValues = 14;
    static constexpr int32 INITIAL_VULNERABLE_CURVES_NUM = 8;
    static constexpr int32 InvalidNativeValue = -1;
    static constexpr float LookAtTurnLimitRadians = 0.0872665f;  // 5 degrees: the head only follows a target this close
    static constexpr float HeadDirectionLength = 500.0f;

    // ---- engine hooks ------------------------------------------------------------------------
    // True when every (condition id, negate) entry holds; an id of 7 or more is false.
    bool EvaluateNativeConditions(const TArray<FAnimNativeCondition>& conditions) override;
    // The value of the table function; -1 ("Invalid setup ") for an id of 14 or more.
    int32 GetNativeValue(uint8 valueId) override;
    void NativeInitializeAnimation() override;
    void NativeUpdateAnimation(float deltaSeconds) override;
    // Keeps the highest-weighted value of the gameplay curves of this update; others go to the engine.
    void ReceiveCurveValue(FName curveName, float value, float weight, int32 curveFlags) override;
    // The value stored under the name in the engine's curve map of this update, or null.
    const float* FindCurveValue(FName curveName) const;

    // ---- play requests (raise the blueprint's events) -----------------------------------------
    bool PlayShoot(uint8 inSlot);
    void AIPlayShoot(uint8 inSlot) { OnAIPlayShoot(inSlot); }
    void AIStopShoot(uint8 inSlot) { OnAIStopShoot(inSlot); }
    bool PlayReload(QE_ReloadState state, uint8 inSlot);
    bool StopReload(QE_ReloadState state, uint8 inSlot);
    void PlayThrow(bool isQuickThrow) { OnPlayThrow(isQuickThrow); }
    bool PlayKick();
    // The melee starting data belongs to the melee component; it is handed on as it is.
    bool PlayMelee(const FQS_MeleeStartingData& meleeData);
    void PlayStumble(FVector hitMomentum, int32 stabilityLevel, QE_StumbleSlot stumbleSlot, UDamageType* dmgType);
    // False without an event while already jumping when the fall begins.
    bool PlayJump(QE_JumpState state, bool isEvadeJump, FVector direction);
    void PlayBurning(bool shouldStop);
    void OnMeleeAttackDone() {}
    // Plays the montage on that slot (the asset's slot tracks are renamed); its length, 0 on failure.
    float PlayCustomMontageOnSlot(UAnimMontage* montage, FName slotName, float desiredPlayRate);

    // ---- AI head look-at ---------------------------------------------------------------------
    // Turns the head toward a location in the owner's frame (only when within 5 degrees of where it
    // looks), clamped to m_maxRotateHeadBoneAngle from the owner's forward; stores it in the AI pawn.
    void SetLookAtTargetLoc(FVector lookAtLoc, float delta);
    // The AI pawn's replicated head direction; zero for other owners.
    FVector GetLookAtTargetDir() const;

    // ---- stumbles and deaths -----------------------------------------------------------------
    // Whether a stumble montage was found: outIndex into the stumble array, outHitRotatingNormal the
    // rotation toward the hit (zero unless the rotate mode asks for it).
    bool EvaluateStumbleAnimation(FVector hitMomentum, int32 oldStability, int32 newStability, QE_StumbleImpact impactType, bool isSpecial,
                                  QE_StumbleImpactPlaces placeHit, FVector instigatorLocation, int32& outIndex, FVector& outHitRotatingNormal);
    // Chooses the stumble and starts (or feeds) the owner's hit-reaction trait.
    void PerformHitStabilityFeedback(AActor* attacker, float stabilityDamage, FVector hitLocation, FVector hitMomentum, UDamageType* damageType,
                                     FName hitBoneName, int32 oldStabilityLevel, int32 newStabilityLevel, bool activateTrait, int32& outIndex,
                                     FVector& outHitRotatingNormal, QE_StumbleImpactPlaces& outImpactPlace);
    // A random index of the type in the array of the place; -1 (logged) when none.
    int32 GetRandomStumbleArrayIndexFromType(QE_StumbleAnimationAssociationTypes type, QE_StumbleImpactPlaces placeHit);
    const TArray<FQS_AnimationMontageStumbleAssociation>& GetMontageStumbleArray(QE_StumbleImpactPlaces type) const;
    QE_StumbleImpactPlaces GetImpactPlaceFromHitBone(FName hitBone) const;
    // A random death montage of the hit's type; none (logged) when there is none.
    UAnimMontage* GetDeathAnimation(const FString& hitBone, FVector hitDirection);

    // ---- montage look-ups ----------------------------------------------------------------------
    // The first match, or with pickRandomThatHaveSameID one of all matches at random.
    void GetAssociatedAnimationDataWithID(TArray<FQS_AnimationMontageNameAssociation> listToIterate, FName id, bool pickRandomThatHaveSameID,
                                          bool& outFoundData, FQS_AnimationMontageNameAssociation& outDesiredData) const;
    void GetAssociatedAnimationDataWithEnumCorpse(TArray<FQS_AnimationMontageEnumAssociation> listToIterate, EQCorpseSpawnVariation corpseSpawn,
                                                  bool pickRandomThatHaveSameID, FQ_SpecialActionAnimationEnterState animationState,
                                                  bool& outFoundData, FQS_AnimationMontageEnumAssociation& outDesiredData) const;
    void GetAssociatedAnimationDataWithEnumSpecial(TArray<FQS_AnimationMontageEnumAssociation> listToIterate, QE_AISpecialAction specialAction,
                                                   bool pickRandomThatHaveSameID, FQ_SpecialActionAnimationEnterState animationState,
                                                   bool& outFoundData, FQS_AnimationMontageEnumAssociation& outDesiredData) const;
    void GetAssociatedAnimationDataWithSocket(TArray<FQS_AnimationMontageEnumAssociation> listToIterate, int32 socketID, bool pickRandomThatHaveSameID,
                                              FQ_SpecialActionAnimationEnterState animationState, bool& outFoundData,
                                              FQS_AnimationMontageEnumAssociation& outDesiredData) const;
    static void BreakAnimationMontageNameAssociationData(const FQS_AnimationMontageNameAssociation& data, FName& outID, UAnimMontage*& outAnimMontage);

    // ---- owner queries -----------------------------------------------------------------------
    float GetVulnerabilityCurveValue(int32 vulnerabilityType) const;
    void NotifyTrait(FName traitName, FName notifierName);
    static int32 GetStabilityLevel(AQPawnAI* pawn);
    USkeletalMeshComponent* GetOwningComponentNoCheck() const;
    uint8 GetEnemyType() const;
    uint8 GetCharacterAttribute() const;
    uint8 GetSpecialAction() const;
    uint8 GetStance() const;
    uint8 GetCorpseSpawnVariation() const;
    uint8 GetPlayerClass() const;
    bool IsPlayerFemale() const;
    // The native value getters (also callable from the blueprint).
    int32 GetEnemyTypeForAnimation() const;
    int32 GetMovementVariation() const;
    int32 GetCombatVariation() const;
    int32 GetIdleVariation() const;
    int32 GetAlertVariation() const;
    int32 GetIsProne() const { return m_isProne ? 1 : 0; }
    int32 GetIsDedicatedServer() const;
    int32 GetSpeed() const;
    int32 GetCorpseVariation() const;
    int32 GetCalmVariation() const;
    int32 GetMaxSpeed() const;
    int32 GetCombatIdleStance() const;
    int32 GetIsFemale() const;

    // ---- native operations of other areas ------------------------------------------------------
    // Copies the row's four movement speeds; a missing row is logged and changes nothing.
    void SetMovementData(const FQS_CharacterDataTableRow* row);
    void SetUseIK(bool useIK) { m_useIk = useIK; }
    AQPawn* GetOwnerPawn() const;
    AQPawnAI* GetOwnerAIPawn() const;

    // ---- blueprint events --------------------------------------------------------------------
    // An AI's alert: the location it was alerted to and whether it is alerted (every machine).
    virtual void OnNotifyCombatTargetActorChanged(FVector alertLocation, bool isAlerted) {}
    // The inventory tells the equipped actor of a hand (none when it was emptied), so the pose follows it.
    virtual void OnEquippedItemChanged(AQEquippableActor* actor, bool inOffHand) {}
    // An equippable actor starts being taken out (activationTime seconds, 0 at once) or put away;
    // raised before its state changes. Without an actor: the pawn's hands hold nothing (it carries
    // an object instead, or let it go).
    virtual void OnItemActivated(AQEquippableActor* activatedActor, float activationTime, bool inOffHand, bool isFuryWeapon) {}
    virtual void OnItemDeactivated(AQEquippableActor* activatedActor, float deactivationTime, bool inOffHand) {}
    virtual void OnPlayShoot(uint8 inSlot) {}
    virtual void OnAIPlayShoot(uint8 inSlot) {}
    virtual void OnAIStopShoot(uint8 inSlot) {}
    virtual void OnPlayReload(QE_ReloadState state, uint8 inSlot) {}
    virtual void OnStopReload(QE_ReloadState state, uint8 inSlot) {}
    virtual void OnPlayThrow(bool isQuickThrow) {}
    // The vehicle the pawn takes or leaves a seat of (the animation blueprint's); the last one is kept.
    virtual void OnVehicleEvent(EQVehicleEvent vehicleEvent, EQVehicleSeat seat, EQVehicleType vehicle)
    {
        m_lastVehicleEvent = vehicleEvent;
        m_lastVehicleEventSeat = seat;
    }
    EQVehicleEvent m_lastVehicleEvent = QVE_MAX;
    EQVehicleSeat m_lastVehicleEventSeat = QVS_MAX;
    virtual void OnPlayKick() {}
    virtual void OnPlayMelee(const FQS_MeleeStartingData& meleeData) {}
    // A melee swing of the pawn hit something; attackAlpha: how far the swing had got (0..1).
    virtual void OnMeleeHit(FName arcName, AQWeapon* weapon, bool playReaction, float attackAlpha) {}
    virtual void OnPlayStumble(FVector hitMomentum, int32 stabilityLevel, QE_StumbleSlot stumbleSlot, UDamageType* dmgType) {}
    virtual void OnPlayJump(QE_JumpState state, bool isEvadeJump, FVector direction) {}
    virtual void OnStartBurning() {}
    virtual void OnStopBurning() {}
    // An AI began or stopped running to its cover (every machine).
    virtual void OnRunToCoverStateChanged(bool isRunningToCover) {}
    // A consumable in hand starts (is put away before) being used; the answer is the delay in seconds
    // until the use (0 or less: at once).
    virtual float OnItemConsumptionBegan(class AQEquippableActor_Consumable* consumable) { return 0.0f; }
    virtual void OnItemConsumptionAborted(class AQEquippableActor_Consumable* consumable) {}
    // Physics starts blending back to animation; the body faces forwardDirection.
    virtual void OnPhysicsStartBlendoutRagdoll(FVector forwardDirection) {}
    // Plays the stand-up; returns its length in seconds (0: none).
    virtual float OnPlayStandupFromRagdoll(uint8 standUpStyle, FVector forwardDirection) { return 0.0f; }
    // A struggle's state changed (or it finished: QQTES_None); attackName is the counter-attack that
    // can be performed, isForThirdPerson false only on the grabbed player's own machine.
    virtual void OnPlayQTE(QE_QTEState newState, const FString& attackName, const FString& struggleName, bool isForThirdPerson) {}
    // The turn animation for an AI turn (kind 1 forward, 2..4 left 45/90/180, 5..7 right 45/90/180) in
    // the AI stance, or null for none.
    virtual UAnimMontage* OnEvaluateTurnAnimation(int32 turnType, int32 aiStance) { return nullptr; }

    // An aligned attack's lead-in and finisher halves of this pawn; isForThirdPerson false only on
    // the machine of the player in the pair (the attacker's first).
    virtual void OnPlayAlignedAttackLeadin(FName attackName, float playRate, bool isForThirdPerson) {}
    virtual void OnPlayAlignedAttackFinisher(FName attackName, float playRate, bool isForThirdPerson) {}
    // The pawn threw the object it carried.
    virtual void OnCarryObjectThrown(AActor* thrownActor) {}
    // A repair of the pawn (or, on a weapon's mesh, of that weapon) entered a phase lasting duration seconds.
    virtual void OnRepairStateChanged(EQRepairState state, float duration) {}
    // The pawn's thrown rope weapon entered a state the animation plays.
    virtual void OnPlayRopeThrow(EQRopeAnimState ropeState) {}
    // The held chargeable weapon's charge (0 to 1), on the pawn's and the weapon's animation alike.
    virtual void OnWeaponChargeChanged(float chargeLevel) {}

    // ---- reflected variables -------------------------------------------------------------------
    bool m_isFirstPerson = false;
    bool m_isCrouched = false;
    bool m_isDying = false;
    bool m_isKicking = false;
    bool m_isStumbling = false;
    bool m_isMeleeAttacking = false;
    bool m_isReloading = false;
    bool m_isAlerted = false;
    bool m_isAiming = false;
    bool m_isShooting = false;
    bool m_isShooting_LH = false;
    bool m_isProne = false;
    bool m_isCharging = false;
    bool m_isJumping = false;  // set by the character movement, cleared by the graph
    bool m_isInAir = false;
    bool m_isLanded = false;
    float m_combatMovementSpeed = 0.1f;
    float m_proneMovementSpeed = 0.1f;
    float m_roamingMovementSpeed = 0.1f;
    float m_searchingMovementSpeed = 0.1f;
    float m_stumbleForce = 0.0f;
    int32 m_idleAnimationVariation = 0;
    float m_vehicleSpeed = 0.0f;
    float m_vehicleSteeringAngle = 0.0f;
    FVector m_currentRotHeadDir = FVector::ZeroVector;  // transient, the owner's frame, length 500
    float m_rotateHeadBoneSpeed = 150.0f;               // degrees per second per axis
    float m_maxRotateHeadBoneAngle = 90.0f;             // degrees from the owner's forward
    float m_reachHighMinZDiff = 0.0f;
    float m_reachHighMaxDistance = 0.0f;
    float m_reachHighMinStuckTime = 0.0f;
    float m_reachEyeLevelMinZDiff = 0.0f;
    float m_reachEyeLevelMaxDistanceCombat = 0.0f;
    float m_reachEyeLeveMaxDistance = 0.0f;
    float m_reachEyeLevelMinStuckTime = 0.0f;
    int32 m_grabSocketId = -1;
    float m_horizontalAngleToTarget = 0.0f;
    float m_verticalAngleToTarget = 0.0f;
    TArray<FQS_AnimationMontageDeathAssociation> m_deathAnimations;
    TArray<FQS_AnimationMontageStumbleAssociation> m_stumbleAnimations;
    TArray<FQS_AnimationMontageStumbleAssociation> m_torsoStumbleAnimations;
    TArray<FQS_AnimationMontageStumbleAssociation> m_headStumbleAnimations;
    TArray<FQS_AnimationMontageStumbleAssociation> m_legStumbleAnimations;
    TArray<FQS_BoneToImpactPlaceAssociation> m_impactZones;
    QE_StumbleMode m_stumbleMode = QE_StumbleMode::Fullbody;
    float m_backwardStumbleAngleThreshold = 15.0f;
    float m_forwardAngleStumbleThreshold = 155.0f;
    float m_sideHitMinAngleThreshold = 60.0f;
    float m_sideHitMaxAngleThreshold = 135.0f;
    bool m_useNativeStumbleSystem = false;
    AActor* m_lookingAtTarget = nullptr;
    TWeakObjectPtr<AQPawnAI> m_ownerAIPawn;  // transient
    TWeakObjectPtr<AQPawn> m_ownerPawn;      // transient
    bool m_useIk = false;                    // transient
    bool m_useLookAtDir = false;
    float m_consideredMovingSpeed = 5.0f;
    int32 m_nIdleVariations = 0;
    int32 m_nAlertVariations = 0;
    int32 m_nSpecialEffectVariations = 0;
    int32 m_nCombatVariations = 0;
    int32 m_nCalmVariations = 0;
    int32 m_nCorpseVariations = 0;
    int32 m_nMovementVariation = 0;
    QE_StumbleRotateMode m_stumbleRotateMode = QE_StumbleRotateMode::NoRotation;

    // ---- the curves of this update (reset at its start) ----------------------------------------
    float m_stabilityCurveValue = -1.0f;
    float m_stabilityCurveWeight = 0.0f;
    float m_isExecutableCurveValue = 0.0f;
    float m_isExecutableCurveWeight = 0.0f;
    float m_priorityCurveValue = 0.0f;
    float m_priorityCurveWeight = 0.0f;
    struct FCurveRecord
    {
        float m_value = 0.0f;
        float m_weight = 0.0f;
    };
    TArray<FCurveRecord> m_vulnerabilityCurveValues;  // by vulnerability type

    // The jump flags the character movement sets with its animation events.
    static constexpr uint8 JumpFlagJumpStart = 4;
    static constexpr uint8 JumpFlagFallStart = 8;
    static constexpr uint8 JumpFlagLanding = 16;

private:
    using FNativeCondition = bool (UQAnimGraphInstance::*)() const;
    using FNativeValue = int32 (UQAnimGraphInstance::*)() const;

    bool InvalidNativeFunction() const;
    bool IsMoving() const;
    bool IsNotMoving() const { return !IsMoving(); }
    bool IsAIInCombat() const;
    bool IsAISearching() const;
    bool IsNotAIOrCalm() const;
    bool IsAIStuck() const;
    int32 InvalidNativeValueGetter() const;
    // The AI pawn's variation byte; the invalid value without one.
    int32 GetAnimVariation(int32 index) const;
    void ResetCurveRecords();
    void PullOwnerState();
    void UpdateAngleToTarget();
    void ChooseAnimVariations();
    static void KeepHeavierCurve(float value, float weight, float& r_value, float& r_weight);

    FNativeCondition m_nativeConditions[NumNativeConditions] = {};
    FNativeValue m_nativeValues[NumNativeValues] = {};
};
