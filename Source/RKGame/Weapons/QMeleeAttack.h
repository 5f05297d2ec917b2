// UQMeleeAttack: an ordinary swing or thrust. The attack lives in a plane fixed to the pawn's view:
// a curve attack sweeps a blade line from m_startingAngle to m_endAngle as m_velocityCurve rises from
// 0 to 1 (line traces, asynchronous: their hits come one tick later); a straight attack pushes a
// sphere along m_startingAngle (one sweep per tick). Where the curve reaches its final plateau the
// swing ends; the plateau is the tail, traced no more. Each actor counts once per swing unless the
// attack repeats.
#pragma once

#include "CoreUObject/Enum.h"
#include "Core/Math/Transform.h"
#include "Engine/TimerManager.h"
#include "Physics/TraceHandle.h"
#include "Weapons/QMeleeAttackBase.h"

class AActor;

enum QE_MeleeAttackType : uint8
{
    QMT_Curve = 0,         // a line sweeps an arc
    QMT_StraightLine = 1,  // a sphere is pushed along a line
    QMT_MAX = 2,
};
DECLARE_ENUM(QE_MeleeAttackType)

class UQMeleeAttack : public UQMeleeAttackBase
{
    DECLARE_CLASS(UQMeleeAttack, UQMeleeAttackBase)

public:
    explicit UQMeleeAttack(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the run ----------------------------------------------------------------------------
    // Reads the swing's timing off the velocity curve and computes the retrigger windows.
    void InitializeAttack(AQWeapon* weapon) override;
    // Resets the run, plays the start sound and voice line, applies the movement modifiers.
    void StartAttack(AQWeapon* weapon, EQFireInputType fireType) override;
    bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) override;

    float GetDamage(float baseDamage, bool limbHit) const override;
    float GetMaxDamage(float baseDamage) const override;
    float GetRetriggerTime() const override { return m_retriggerTime; }
    // The retrigger and interrupt windows for the weapon's current holder (its perks scale them).
    void ComputeRetriggerWindows(AQWeapon* weapon);

    // The owning component's weapon (a logged programming error when the owner is no weapon).
    AQWeapon* GetWeapon() const;
    // Script event asked before a hit on that pawn is processed; true keeps it from being processed.
    virtual bool PreventProcessHitResult(AQPawn* hitPawn) { return false; }
    // The swing's direction in the owner's frame, bent toward its forward axis (killing hits).
    FVector GetDeathImpactDirection() const;

    // ---- state read by the melee component and tests ----------------------------------------
    float GetElapsedTime() const { return m_elapsedTime; }
    float GetTraceTime() const { return m_traceTime; }
    float GetInterruptEndTime() const { return m_interruptEndTime; }
    float GetSegmentTime() const { return m_segmentTime; }
    float GetCurveStartTime() const { return m_curveStartTime; }
    float GetSwingEndTime() const { return m_swingEndTime; }
    float GetTailTime() const { return m_tailTime; }
    // Line traces delivered since the last tick, processed by the next one.
    const TArray<FTraceDatum>& GetCompletedLineTraces() const { return m_completedLineTraces; }
    // The attack plane in the world for the pawn now (the pawn frame composed with the local one).
    FTransform GetWorldAttackTransform(const AQPawn& pawn, FRotator* outPawnRotation = nullptr) const;
    // The swing's angle (degrees) at a curve time.
    float GetSwingAngle(float curveTime) const;

    bool m_ignorePawnPitch = false;
    QE_MeleeAttackType m_traceType = QMT_Curve;
    bool m_repeatingAttack = false;  // the swing loops and may hit the same actor again
    float m_startingAngle = 0.0f;    // degrees in the attack plane; 0 = the pawn's forward, + = right
    float m_endAngle = 0.0f;
    uint8 m_numberOfSegments = 0;    // trace segments of a full swing; must be set
    float m_weaponLengthModifier = 0.0f;  // the trace length uses the attack row's modifier
    FVector m_offset = FVector::ZeroVector;  // the plane's pivot in the pawn frame
    FRotator m_rotation = FRotator::ZeroRotator;
    bool m_useCamSocketForPawnTransform = false;  // the pawn frame starts at the view location
    UCurveFloat* m_velocityCurve = nullptr;       // swing progress (0..1) over time
    float m_retriggerIgnoreTime = 0.25f;   // config: no follow-up may interrupt before this
    float m_retriggerWindowDuration = 1.0f;
    float m_interruptWindowDuration = 0.0f;
    TArray<AActor*> m_damagedActors;  // transient: hit by this run

private:
    float GetProgress(float curveTime) const;  // the velocity curve clamped to [0, 1]
    FVector GetBladeTip(const FTransform& attackTransform, float angle, float length) const;

    // sounds, voice and movement
    void PlayStartSound();
    void PlayVoiceLine();
    void PlayHitSound();
    void StartMovementModifiers(AQWeapon* weapon);
    void ApplyMovementSlowdown();

    // traces
    void TickTraceCurve(const FTransform& attackTransform, AQPawn& pawn);
    bool TickTraceLine(const FTransform& attackTransform, const FRotator& pawnRotation, AQPawn& pawn, TArray<FHitResult>& outHits);
    void LineTraceSingle(AQPawn& pawn, FVector start, FVector end);
    void OnLineTraceDone(const FTraceHandle& handle, FTraceDatum& datum);
    void PrepareQuery(AQPawn& pawn, FVector& start, FVector& end, struct FCollisionQueryParams& params) const;
    bool ProcessLineTraceResult(const FTraceDatum& datum, const FTransform& attackTransform, const FRotator& pawnRotation,
                                TArray<FHitResult>& outHits);
    // Hit acceptance: volumes and (optionally) world geometry never; an actor once per run unless
    // repeating. Replaces the impact normal by the attack's impact direction.
    bool ProcessHitResult(FHitResult& hit, const FTransform& attackTransform, const FRotator& pawnRotation, const FVector& traceStart,
                          const FVector& traceEnd);
    void DrawTraceDebug(const FVector& start, const FVector& end) const;
    void DrawHitDebug(const FHitResult& hit) const;

    FTransform m_localAttackTransform;
    float m_segmentTime = 0.0f;
    float m_traceTime = 0.0f;
    float m_elapsedTime = 0.0f;
    float m_curveStartTime = 0.0f;
    float m_swingEndTime = 0.0f;
    float m_tailTime = 0.0f;
    float m_retriggerTime = 0.0f;
    float m_interruptEndTime = 0.0f;
    float m_savedRetriggerWindowDuration = 1.0f;
    float m_savedInterruptWindowDuration = 0.0f;
    FVector m_hitSoundLocation = FVector::ZeroVector;
    EQFireInputType m_fireInput = QFT_Primary;
    FString m_weaponId = TEXT("None");
    TArray<FTraceDatum> m_completedLineTraces;
    uint32 m_runSerial = 0;  // travels with each line trace: results of an earlier run are dropped
    FTimerHandle m_startSoundTimer;
    FTimerHandle m_voiceLineTimer;
    FTimerHandle m_hitSoundTimer;
    FTimerHandle m_slowdownTimer;
};
