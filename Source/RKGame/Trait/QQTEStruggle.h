// UQQTEStruggle: one struggle between an attacker and its victim, made from a struggle asset (a script
// class derived from it) by the attacker's trait, which owns it; the victim's trait shares it. It holds
// the asset's tuning (camera limits, target areas, difficulty settings, timings), the two pawns and the
// id the server gave the struggle. Its script events carry what the native code leaves to content.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Trait/QTrait_QTE.h"

class AActor;
class AQPawn;
class UQTrait_QTE_Player;

// One aiming target of the player's side and the counter-attack it triggers.
struct FQQTETargetArea
{
    DECLARE_STRUCT(FQQTETargetArea)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_targetSocketName;                 // socket of the attacker's mesh the target sits at
    float m_targetActorDefaultRadius = 0.0f;  // world units at scale 1; positive: the actor is scaled to the target radius
    FName m_targetAttackName;                 // the counter-attack hitting this target performs
    TSubclassOf<AActor> m_targetActorType;    // the actor spawned to show the target
};

// The player side's tuning for one difficulty index. Angles in degrees, times in seconds, lengths in
// world units on the aiming plane.
struct FQQTEDifficultySetting
{
    DECLARE_STRUCT(FQQTEDifficultySetting)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_targetRadius = 8.0f;
    float m_targetForgivenessTime = 0.1f;
    float m_minRadius = 12.0f;
    float m_maxRadius = 20.0f;
    float m_shakeAdditionDelayMin = 2.5f;
    float m_shakeAdditionDelayMax = 5.0f;
    float m_shakeRadiusAdditionMin = 1.0f;
    float m_shakeRadiusAdditionMax = 5.0f;
    float m_shakeAngleAdditionMin = 75.0f;
    float m_shakeAngleAdditionMax = 120.0f;
    float m_cameraResetSpeed = 10.0f;
    float m_pushForceChangeDelayMin = 2.5f;
    float m_pushForceChangeDelayMax = 5.0f;
    float m_pushForceMin = 100.0f;
    float m_pushForceMax = 150.0f;
    float m_shakeRadiusLerpSpeed = 7.5f;
    float m_shakeAngleEaseInOutSpeed = 2.5f;
    float m_inputModifierX = 50.0f;
    float m_inputModifierY = 50.0f;
    float m_failureShakeMagnitude = 10.0f;
    float m_pushAwayFromCenterRadius = 0.0f;
    float m_minOutsideTargetTime = 0.2f;
};

class UQQTEStruggle : public UObject
{
    DECLARE_CLASS(UQQTEStruggle, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // ---- script events, in slot order (the native class does nothing) -----------------------------
    // After each state change, by both traits.
    virtual void OnSetQTEState(QE_QTEState NewState) {}
    // Every animation notify that reaches either trait.
    virtual void NotifyTrait(FName notifierName, bool isAttacker, UQTrait_QTE* notifiedTrait, bool withGameplayAuthority) {}
    // The player pressed the attack input outside every target.
    virtual void HandlePlayerFailure(UQTrait_QTE_Player* playerTrait) {}
    // The attacker's trait was activated.
    virtual void HandleStruggleStart() {}
    // The owning trait finishes, and the attacker's trait is cancelled.
    virtual void HandleStruggleEnd() {}
    // Every tick of the attacker's trait.
    virtual void TickStruggle(float deltaTime) {}

    // Whether index names one of m_targetAreas.
    bool IsValidTargetAreaIndex(int32 index) const { return index >= 0 && index < m_targetAreas.Num(); }
    // Whether some target area performs an attack (a counter-attack is possible at all).
    bool HasTargetAttack() const;

    // ---- properties, in declaration order (the editable ones are the asset's tuning) ----------------
    FName m_struggleName;
    float m_targetDistanceToPlayer = 75.0f;  // eye to aiming plane centre; 0: on the target socket
    TArray<FQQTETargetArea> m_targetAreas;
    TArray<FQQTEDifficultySetting> m_difficultySettings;
    bool m_disableAIMovement = true;   // the attached attacker's character movement is off
    bool m_loopingIdle = true;         // false: the idle plays once and its end decides
    float m_maxCameraMoveLR = 45.0f;   // degrees, for the content
    float m_maxCameraMoveUp = 30.0f;
    float m_maxCameraMoveDown = 30.0f;
    float m_zombieDamageDelayMin = 4.0f;  // seconds: bounds of the timed attack's delay
    float m_zombieDamageDelayMax = 4.0f;
    FName m_attachmentBoneName = FName("ZombieGrab");
    bool m_attackCanBeFailed = true;
    bool m_isDeathStruggle = false;     // transient: the killer's death struggle
    AQPawn* m_attackingPawn = nullptr;  // transient
    AQPawn* m_victimPawn = nullptr;     // transient

    // Not reflected: the server's serial of this struggle (from the attacker's start record) and the
    // world time at which the attacker's trait was activated on this machine.
    int32 m_struggleId = 0;
    float m_startTime = 0.0f;
};
