/*
 * Runs a melee swing over time: a velocity curve turns swing time into progress, progress into a
 * blade position, and traces along the blade find what it meets. InitializeAttack derives the
 * timing and must come before StartAttack, which resets the run; TickAttack then advances it.
 * Curve swings issue asynchronous line traces whose results are collected by OnLineTraceDone and
 * judged in a later tick, while straight swings sweep and judge at once. Both end in
 * ProcessHitResult, which filters hits and remembers the actors already struck.
 */
#include "Weapons/QMeleeAttack.h"

#include "Core/Misc/App.h"
#include "CoreTypes/QDamageType.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/Volume.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Assets/QAudioEvent.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_ENUM(QE_MeleeAttackType, "/Script/RKGame", QMT_Curve, QMT_StraightLine, QMT_MAX)
IMPLEMENT_CLASS(UQMeleeAttack, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("MeleeAttack TickTraceCurve", QSTAT_MeleeAttack_TickTraceCurve, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeAttack LineTraceSingle", QSTAT_MeleeAttack_LineTraceSingle, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeAttack ProcessLineTraceResult", QSTAT_MeleeAttack_ProcessLineTraceResult, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeAttack TickTraceLine", QSTAT_MeleeAttack_TickTraceLine, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeAttack SphereSweep", QSTAT_MeleeAttack_SphereSweep, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeAttack ProcessHitResult", QSTAT_MeleeAttack_ProcessHitResult, STATGROUP_QWeaponSystem);
DECLARE_DWORD_COUNTER_STAT("MeleeLineChecks", QSTAT_MeleeAttack_LineChecks, STATGROUP_QWeaponSystem);
DECLARE_DWORD_COUNTER_STAT("MeleeSweeps", QSTAT_MeleeAttack_Sweeps, STATGROUP_QWeaponSystem);

namespace
{
constexpr float kMeleeAttackPlateauValue = 0.999f;  // curve keys above this belong to the final plateau
constexpr float kMeleeAttackDebugLifeTime = 0.25f;
const FName kMeleeArcTraceTag("MeleeArcCheck");
const FName kMeleeArcSlowdownName("MeleeArcModifier");
const FName kMeleeArcVelocityOverrideName("UQMeleeAttack::StartMovementModifiers");

// Normalised unless (nearly) zero, where it stays as it is.
FVector MeleeAttackNormalOrSame(const FVector& v)
{
    const float squared = v.SizeSquared();
    if (squared <= 1e-8f || squared == 1.0f) return v;
    return v / FMath::Sqrt(squared);
}

FName MeleeAttackTypeName(EQFireInputType fireInput)
{
    switch (fireInput)
    {
    case QFT_Secondary: return FName("Secondary");
    case QFT_Kick: return FName("Kick");
    case QFT_Fury: return FName("Fury");
    case QFT_DoubleAttack: return FName("DoubleAttack");
    // Any input without a case of its own counts as Primary.
    default: return FName("Primary");
    }
}
}  // namespace

UQMeleeAttack::UQMeleeAttack(const FObjectInitializer& init) : Super(init)
{
    m_damagedActors.Reserve(3);
}

void UQMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    using T = UQMeleeAttack;
    c.Config("Game");
    constexpr EPropertyFlags editable = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_ignorePawnPitch", &T::m_ignorePawnPitch, editable);
    c.Property("m_traceType", &T::m_traceType, editable);
    c.Property("m_repeatingAttack", &T::m_repeatingAttack, editable);
    c.Property("m_startingAngle", &T::m_startingAngle, editable);
    c.Property("m_endAngle", &T::m_endAngle, editable);
    c.Property("m_numberOfSegments", &T::m_numberOfSegments, editable);
    c.Property("m_weaponLengthModifier", &T::m_weaponLengthModifier, editable);
    c.Property("m_offset", &T::m_offset, editable);
    c.Property("m_rotation", &T::m_rotation, editable);
    c.Property("m_useCamSocketForPawnTransform", &T::m_useCamSocketForPawnTransform, editable);
    c.Property("m_velocityCurve", &T::m_velocityCurve, editable);
    c.Property("m_retriggerIgnoreTime", &T::m_retriggerIgnoreTime, editable | CPF_Config);
    c.Property("m_retriggerWindowDuration", &T::m_retriggerWindowDuration, editable);
    c.Property("m_interruptWindowDuration", &T::m_interruptWindowDuration, editable);
    // State of the running swing, so it is transient and not saved with the tuning.
    c.Property("m_damagedActors", &T::m_damagedActors, CPF_Transient);
    c.Function("GetWeapon", &T::GetWeapon, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.ScriptEvent("PreventProcessHitResult");
}

// ---- the run --------------------------------------------------------------------------------

void UQMeleeAttack::InitializeAttack(AQWeapon* weapon)
{
    // The swing's own frame relative to the pawn; GetWorldAttackTransform puts the pawn's rotation
    // and position on top of it.
    m_localAttackTransform = FTransform(m_rotation, m_offset, FVector(1.0f, 1.0f, 1.0f));
    if (m_velocityCurve)
    {
        float lastKeyTime = 0.0f;
        m_velocityCurve->GetTimeRange(m_curveStartTime, lastKeyTime);
        m_swingEndTime = lastKeyTime;
        // The swing ends where the final plateau begins; the first key never counts as plateau.
        const TArray<FRichCurveKey>& keys = m_velocityCurve->FloatCurve.GetConstRefOfKeys();
        // Walks back from the last key but one for as long as the values stay on the plateau. With
        // keys 0:0, 0.2:0.5, 0.4:1 and 0.6:1 the swing ends at 0.4 and leaves a tail of 0.2. With
        // fewer than three keys the loop does not run, and the swing lasts until the last key
        // without a tail.
        for (int32 i = keys.Num() - 2; i >= 1; --i)
        {
            if (keys[i].Value <= kMeleeAttackPlateauValue) break;
            m_swingEndTime = keys[i].Time;
        }
        m_tailTime = lastKeyTime - m_swingEndTime;
    }
    else if (m_owningComponent)
    {
        m_owningComponent->ReportWarning(FString::Printf("%s: No velocity curve given!", *m_arcName.ToString()));
    }
    // The longest stretch of swing time between two traces: a swing from 0 to 0.4 with 8 segments
    // gives 0.05.
    if (m_numberOfSegments > 0)
        m_segmentTime = (m_swingEndTime - m_curveStartTime) / m_numberOfSegments;
    else if (m_owningComponent)
        m_owningComponent->ReportWarning(FString::Printf("%s: Number of segments must be non-zero!", *m_arcName.ToString()));
    // ComputeRetriggerWindows overwrites the working windows at every start, so the authored
    // values are put aside first; otherwise the scales would multiply up from swing to swing. This
    // expects the authored values to be still in place when the attack is initialized.
    m_savedRetriggerWindowDuration = m_retriggerWindowDuration;
    m_savedInterruptWindowDuration = m_interruptWindowDuration;
    ComputeRetriggerWindows(weapon);
}

void UQMeleeAttack::ComputeRetriggerWindows(AQWeapon* weapon)
{
    using namespace QGameplayNames;
    // Without a weapon the attack's own scale is all that applies; with one, the gameplay
    // attributes may multiply it further, asked with the attacker, weapon id and damage type as
    // context.
    float scale = GetRetriggerScale();
    if (weapon)
    {
        QGameplayContextInformation context;
        if (AQPawn* pawn = Cast<AQPawn>(weapon->GetOwner())) pawn->AddGameplayConextInfo(context, Attacker, pawn, nullptr);
        context.AddNameValue(weapon->m_rpgWeaponId, WeaponID);
        if (UClass* damageType = GetDamageType().Get())
            if (const UQDamageType* type = Cast<UQDamageType>(damageType->GetDefaultObject())) context.AddNameValue(type->m_rpgDamageType, DamageType);
        float adjusted = 1.0f;
        if (weapon->m_gameplayAttributeComponent &&
            weapon->m_gameplayAttributeComponent->AdjustValueByAttributeQuery(MeleeWeaponRetriggerScale, &context, adjusted))
            scale *= adjusted;
    }
    m_retriggerWindowDuration = m_savedRetriggerWindowDuration * scale;
    // Derived afresh every time: a window derived for an earlier scale would otherwise stick.
    m_interruptWindowDuration = m_savedInterruptWindowDuration;
    // Keeps the end of the interrupt window in place when the retrigger window is scaled. With 0.5
    // and 0.2 authored and a scale of 0.8, the retrigger window becomes 0.4 and the interrupt
    // window 0.5 - 0.4 + 0.2 = 0.3, so both pairs add up to 0.7.
    if (m_savedInterruptWindowDuration != 0.0f)
        m_interruptWindowDuration = m_savedRetriggerWindowDuration - m_retriggerWindowDuration + m_savedInterruptWindowDuration;
    // With no interrupt window, the rest of the swing becomes one: with an ignore time of 0.1, a
    // retrigger window of 0.4 and a swing end of 0.9 it lasts 0.4. When the retrigger window
    // already reaches the swing's end, it stays zero.
    if (m_interruptWindowDuration == 0.0f && m_retriggerWindowDuration + m_retriggerIgnoreTime < m_swingEndTime)
        m_interruptWindowDuration = m_swingEndTime - (m_retriggerWindowDuration + m_retriggerIgnoreTime);
    // These two are points on the swing's clock, not durations; in the last example 0.5 and 0.9.
    m_retriggerTime = m_retriggerWindowDuration + m_retriggerIgnoreTime;
    m_interruptEndTime = m_retriggerTime + m_interruptWindowDuration;
}

void UQMeleeAttack::StartAttack(AQWeapon* weapon, EQFireInputType fireType)
{
    // Two clocks run through the swing: m_elapsedTime is how far it has come, m_traceTime how far
    // it has been traced. The first starts at zero even if the curve starts later, and TickAttack
    // traces nothing until it reaches the curve's start.
    m_traceTime = m_curveStartTime;
    m_elapsedTime = 0.0f;
    m_damagedActors.Reset(3);
    m_completedLineTraces.Reset();
    ++m_runSerial;  // traces still on their way belong to the run before
    // The attributes may answer differently than at the last swing, so the windows are derived
    // again for this one.
    ComputeRetriggerWindows(weapon);
    m_fireInput = fireType;
    if (weapon) m_weaponId = weapon->m_weaponId;

    UWorld* world = GetWorld();
    const float inverseSpeed = GetInverseAttackSpeed();
    const FQMeleeAttackSound* startSound = GetStartAttackSound();
    const float soundDelay = startSound ? startSound->m_soundDelay : 0.0f;
    // Delays are authored for normal speed and scaled by the inverse speed: 0.3 at an inverse
    // speed of 0.5 waits 0.15 seconds. Without a usable delay or a world for the timer, the sound
    // is played directly; a missing sound takes this way too and is sorted out in PlayStartSound.
    if (soundDelay <= 0.0f || inverseSpeed <= 0.0f || !world)
        PlayStartSound();
    else
        world->GetTimerManager().SetTimer(m_startSoundTimer, this, &UQMeleeAttack::PlayStartSound, soundDelay * inverseSpeed, false);

    const float voiceDelay = m_owningComponent ? GetVoiceLineDelay() : -1.0f;
    if (voiceDelay <= 0.0f || inverseSpeed <= 0.0f || !world)
        PlayVoiceLine();
    else
        world->GetTimerManager().SetTimer(m_voiceLineTimer, this, &UQMeleeAttack::PlayVoiceLine, voiceDelay * inverseSpeed, false);

    // Has to follow the reset of m_elapsedTime, which is subtracted from the slowdown's delay.
    StartMovementModifiers(weapon);
    OnAttackStarted(weapon);
}

// True means that a hit was accepted in this tick, but also that the swing has run out or that
// there is no pawn; only outHits tells a caller whether something was struck.
bool UQMeleeAttack::TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits)
{
    if (!pawn)
    {
        m_elapsedTime += deltaTime;
        return true;
    }
    FRotator pawnRotation;
    const FTransform attackTransform = GetWorldAttackTransform(*pawn, &pawnRotation);

    bool result = false;
    // These traces were issued in earlier ticks. They are judged before new ones go out, with
    // their own start and end points but with the attack transform of this tick.
    for (const FTraceDatum& datum : m_completedLineTraces)
        if (ProcessLineTraceResult(datum, attackTransform, pawnRotation, outHits)) result = true;
    // Processed once: a tick that issues no traces (tail, straight sweep) must not take them again.
    m_completedLineTraces.Reset();

    if (!m_velocityCurve)
    {
        UE_LOG(LogQWeapon, Error, "UQMeleeAttack::TickAttack: No velocity curve: %s", *GetName());
        return result;
    }
    m_elapsedTime += deltaTime;
    // m_traceTime was last written by an earlier tick, so the end is reported one tick after the
    // clock has passed it. With a swing end of 0.4 and a tail of 0.2, that is the first tick that
    // finds m_traceTime above 0.6.
    if (m_traceTime > m_swingEndTime + m_tailTime) return true;  // the swing has run out
    if (m_elapsedTime >= m_curveStartTime)
    {
        if (m_traceTime > m_swingEndTime)
        {
            m_traceTime = m_elapsedTime;  // the tail is not traced
        }
        else
        {
            switch (m_traceType)
            {
            case QMT_Curve: TickTraceCurve(attackTransform, *pawn); break;
            case QMT_StraightLine:
                if (TickTraceLine(attackTransform, pawnRotation, *pawn, outHits)) result = true;
                break;
            default: ensureMsgf(false, "Unknown attack type!"); break;
            }
        }
        if (m_repeatingAttack && m_traceTime > m_swingEndTime)
        {
            // Both clocks go back by the same span, so the overshoot is carried into the next
            // pass: with a span of 0.4, times of 0.42 and 0.45 become 0.02 and 0.05. Setting them
            // to the start would lose that time and the untraced piece between them. The movement
            // modifiers begin anew with the pass.
            const float span = m_swingEndTime - m_curveStartTime;
            m_traceTime -= span;
            m_elapsedTime -= span;
            StartMovementModifiers(GetWeapon());
        }
    }
    return result;
}

// ---- damage ---------------------------------------------------------------------------------

float UQMeleeAttack::GetDamage(float baseDamage, bool limbHit) const
{
    float damage = baseDamage * GetDamageModifier();
    if (const UCurveFloat* curve = GetDamageCurve())
    {
        // The damage curve is read by progress from 0 to 1, not by time. An attack that covers no
        // angle, or has no length when straight, does not move, so it takes the value at 0
        // throughout.
        const bool noSwing = m_traceType == QMT_Curve ? m_startingAngle == m_endAngle : GetWeaponLength() == 0.0f;
        damage *= curve->GetFloatValue(noSwing ? 0.0f : GetProgress(m_traceTime));
    }
    if (limbHit)
    {
        const float limbModifier = GetLimbDamageModifier();
        // A negative modifier switches the limb rule off, while zero is a real value and removes
        // the damage.
        if (limbModifier >= 0.0f) damage *= limbModifier;
    }
    return damage;
}

float UQMeleeAttack::GetMaxDamage(float baseDamage) const
{
    float damage = GetDamage(baseDamage, false);
    if (const UCurveFloat* curve = GetDamageCurve())
    {
        float minValue = 0.0f, maxValue = 0.0f;
        curve->GetValueRange(minValue, maxValue);
        damage *= maxValue;
    }
    return damage;
}

// ---- queries --------------------------------------------------------------------------------

AQWeapon* UQMeleeAttack::GetWeapon() const
{
    // An attack without a component is answered quietly with null; only an owner of the wrong
    // class is logged as an error.
    if (!m_owningComponent) return nullptr;
    AActor* owner = m_owningComponent->GetOwner();
    AQWeapon* weapon = Cast<AQWeapon>(owner);
    if (!weapon)
        UE_LOG(LogQWeapon, Error, "UQMeleeAttack::GetWeapon: owner %s of %s is no weapon", owner ? *owner->GetName() : "none", *GetName());
    return weapon;
}

FVector UQMeleeAttack::GetDeathImpactDirection() const
{
    const AQWeapon* weapon = GetWeapon();
    const AQPawn* owner = weapon ? weapon->GetOwnerPawn() : nullptr;
    if (!owner) return FVector::ZeroVector;
    // Built from the actor's transform, not from the view as the traces are, so looking up or down
    // does not tilt the direction.
    const FTransform transform = m_localAttackTransform * owner->GetActorTransform();
    const float length = GetWeaponLength();
    const FVector start = m_traceType == QMT_Curve ? GetBladeTip(transform, m_startingAngle, length) : transform.TransformPosition(FVector::ZeroVector);
    const FVector end = GetBladeTip(transform, m_endAngle, length);
    FVector direction = end - start;
    // A full circle starts and ends at the same point and has no direction of its own; the result
    // is then the owner's forward vector scaled by the impact factor.
    if (direction.SizeSquared() < 1e-8f) direction = FVector::ZeroVector;
    else direction = MeleeAttackNormalOrSame(direction);
    // A straight blend: 0 keeps the swing's direction, 1 gives the owner's forward vector. The
    // result is not normalised again; two perpendicular directions at 0.5 give a length of about
    // 0.71.
    return direction + (owner->GetActorForwardVector() - direction) * GetOnDeathViewDirectionImpact();
}

FTransform UQMeleeAttack::GetWorldAttackTransform(const AQPawn& pawn, FRotator* outPawnRotation) const
{
    FRotator rotation = pawn.GetViewRotation();
    // Keeps the swing level however far the pawn looks up or down. The rotation handed out is
    // changed too, so the view share of a hit's direction in ProcessHitResult stays level as well.
    if (m_ignorePawnPitch) rotation.Pitch = 0.0f;
    FVector origin = FVector::ZeroVector;
    if (m_useCamSocketForPawnTransform)
        origin = pawn.GetPawnViewLocation();
    else if (const USceneComponent* root = pawn.GetRootComponent())
        origin = root->GetComponentLocation();
    if (outPawnRotation) *outPawnRotation = rotation;
    // The left factor applies first: the swing's own offset and rotation, then the pawn's, so the
    // offset turns with the view.
    return m_localAttackTransform * FTransform(rotation, origin);
}

float UQMeleeAttack::GetProgress(float curveTime) const
{
    // Interpolation between keys can overshoot their values; the clamp keeps the blade between its
    // start and end angle. Without a curve the blade stays at the start.
    return m_velocityCurve ? FMath::Clamp(m_velocityCurve->GetFloatValue(curveTime), 0.0f, 1.0f) : 0.0f;
}

float UQMeleeAttack::GetSwingAngle(float curveTime) const
{
    // From -60 to 60 degrees, a progress of 0.25 gives -30.
    return m_startingAngle + (m_endAngle - m_startingAngle) * GetProgress(curveTime);
}

FVector UQMeleeAttack::GetBladeTip(const FTransform& attackTransform, float angle, float length) const
{
    const float radians = FMath::DegreesToRadians(angle);
    // The blade turns in the local XY plane: angle 0 points along X, 90 along Y, so 90 degrees and
    // a length of 100 give (0, 100, 0) before the transform.
    return attackTransform.TransformPosition(FVector(FMath::Cos(radians), FMath::Sin(radians), 0.0f) * length);
}

// ---- sounds, voice and movement -------------------------------------------------------------

void UQMeleeAttack::PlayStartSound()
{
    const FQMeleeAttackSound* sound = GetStartAttackSound();
    UQAudioEvent* event = sound ? Cast<UQAudioEvent>(sound->m_sound) : nullptr;
    if (!event || IsRunningDedicatedServer()) return;
    if (AQWeapon* weapon = GetWeapon()) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(weapon, event);
}

void UQMeleeAttack::PlayVoiceLine()
{
    // Clients leave the voice line to the side that runs the game, so it is not started twice.
    if (const UWorld* world = GetWorld(); world && world->GetNetMode() == NM_Client) return;
    AQWeapon* weapon = GetWeapon();
    AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    // The call may come from a timer, and the pawn can have died or been marked for removal since
    // the swing began.
    if (!pawn || pawn->IsDead() || pawn->IsPendingKillPending()) return;
    using namespace QGameplayNames;
    QGameplayContextInformation context;
    weapon->AddGameplayConextInfo(context, NAME_None, NAME_None, false);
    context.AddNameValue(m_weaponId.IsEmpty() ? NAME_None : FName(*m_weaponId), WeaponType);
    context.AddNameValue(MeleeAttackTypeName(m_fireInput), AttackType);
    pawn->PlayVoiceLineEventWithContext(FName("OnMeleeAttack"), &context, false, true, 6);
}

void UQMeleeAttack::PlayHitSound()
{
    const FQMeleeAttackSound* sound = GetHitEnemySound();
    UQAudioEvent* event = sound ? Cast<UQAudioEvent>(sound->m_sound) : nullptr;
    if (!event) return;
    AQWeapon* weapon = GetWeapon();
    AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    if (pawn) UQAudioKismetFunctionLibrary::CallImpactAudioEventOnPawn(event, pawn, m_hitSoundLocation);
}

void UQMeleeAttack::StartMovementModifiers(AQWeapon* weapon)
{
    AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return;
    if (const FQVelocityOverrideData* velocity = GetVelocityOverride(); velocity && velocity->m_magnitude)
        movement->AddVelocityOverride(velocity->m_direction, velocity->m_magnitude, velocity->m_overrideZ, kMeleeArcVelocityOverrideName, true);
    // A factor of zero or less means that this attack has no slowdown, not that it stops the pawn.
    if (GetMovementSlowdownFactor() <= 0.0f) return;
    // What is left of the delay, in real time: a delay of 0.3 with 0.05 elapsed at an inverse
    // speed of 0.5 waits 0.125 seconds. On a repeated pass m_elapsedTime is usually above zero
    // here.
    const float wait = (GetMovementSlowdownDelay() - m_elapsedTime) * GetInverseAttackSpeed();
    UWorld* world = GetWorld();
    if (wait <= 0.0f || !world)
        ApplyMovementSlowdown();
    else
        world->GetTimerManager().SetTimer(m_slowdownTimer, this, &UQMeleeAttack::ApplyMovementSlowdown, wait, false);
}

void UQMeleeAttack::ApplyMovementSlowdown()
{
    AQWeapon* weapon = GetWeapon();
    AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return;
    const float delay = GetMovementSlowdownDelay();
    float duration = GetMovementSlowdownDuration();
    // A late start shortens the slowdown rather than moving its end: with a delay of 0.2, a
    // duration of 0.5 and 0.3 elapsed, 0.4 remains. If nothing remains, no modifier is added.
    if (m_elapsedTime > delay) duration -= m_elapsedTime - delay;
    if (duration > 0.0f) movement->AddSpeedModifier(GetMovementSlowdownFactor(), QSMD_All, duration, kMeleeArcSlowdownName, true, true);
}

// ---- traces ---------------------------------------------------------------------------------

void UQMeleeAttack::TickTraceCurve(const FTransform& attackTransform, AQPawn& pawn)
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_TickTraceCurve);
    if (m_segmentTime <= 0.0f)
    {
        // Without segments there is nothing to divide the swing by: trace nothing, let it run out.
        m_traceTime = m_elapsedTime;
        return;
    }
    const float untraced = m_elapsedTime - m_traceTime;
    const int32 count = static_cast<int32>(untraced / m_segmentTime);
    UE_LOG(LogQMelee, Verbose, "numberOfTraces = %i", count);
    // Less than one segment has built up. m_traceTime stays where it is, so the time adds up until
    // a later tick has enough for a trace.
    if (count <= 0) return;

    // Dividing by count + 1 keeps the spacing below a segment and leaves one step for the next
    // tick. With 0.17 untraced and segments of 0.05 there are 3 traces, 0.0425 apart, and the last
    // 0.0425 stays open.
    const float step = untraced / (count + 1);
    const float width = GetWeaponWidth();
    const float length = GetWeaponLength();
    // One origin serves the whole tick: the traces differ in blade angle, while the pawn's own
    // movement within the tick is not divided up.
    const FVector start = attackTransform.TransformPosition(FVector::ZeroVector);
    const FVector swingDirection =
        (GetBladeTip(attackTransform, m_endAngle, length) - GetBladeTip(attackTransform, m_startingAngle, length)).GetSafeNormal();
    for (int32 i = 0; i < count; ++i)
    {
        m_traceTime += step;
        const FVector end = GetBladeTip(attackTransform, GetSwingAngle(m_traceTime), length);
        if (width > 0.0f)
        {
            const FVector along = MeleeAttackNormalOrSame(end - start);
            // The cross product is the normal of the swing's plane, so a width of 10 gives two
            // traces, 5 units to either side of that plane. If the swing has no direction, as in a
            // full circle, the offset is zero and both traces coincide.
            const FVector side = (along ^ swingDirection).GetSafeNormal() * (width * 0.5f);
            LineTraceSingle(pawn, start + side, end + side);
            LineTraceSingle(pawn, start - side, end - side);
        }
        else
        {
            LineTraceSingle(pawn, start, end);
        }
    }
}

void UQMeleeAttack::PrepareQuery(AQPawn& pawn, FVector& start, FVector& end, FCollisionQueryParams& params) const
{
    params.TraceTag = kMeleeArcTraceTag;
    params.bTraceComplex = true;
    params.bTraceAsyncScene = true;
    params.bFindInitialOverlaps = true;
    params.bReturnPhysicalMaterial = true;
    // The trace starts inside or close to the pawn, and initial overlaps are reported, so without
    // this the attacker would hit itself. The same goes for an object it carries.
    params.AddIgnoredActor(&pawn);
    if (const AQPawnPlayer* player = Cast<AQPawnPlayer>(&pawn))
        if (const AActor* carried = player->GetCarriedActor()) params.AddIgnoredActor(carried);
    // An off-hand weapon swings the mirror image across the pawn's vertical view plane.
    const AQWeapon* weapon = GetWeapon();
    if (weapon && weapon->GetActivationSlot() == QIST_OffHand)
    {
        const FVector viewLocation = pawn.GetPawnViewLocation();
        // The normal is horizontal and points sideways from the view; taking away twice a point's
        // distance along it moves a point 30 units to one side to 30 units on the other. Looking
        // straight up or down leaves no normal, and the points stay as they are.
        const FVector normal = (pawn.GetViewRotation().Vector() ^ FVector::UpVector).GetSafeNormal();
        start -= normal * (2.0f * ((start - viewLocation) | normal));
        end -= normal * (2.0f * ((end - viewLocation) | normal));
    }
}

void UQMeleeAttack::LineTraceSingle(AQPawn& pawn, FVector start, FVector end)
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_LineTraceSingle);
    INC_DWORD_STAT(QSTAT_MeleeAttack_LineChecks);
    UWorld* world = pawn.GetWorld();
    checkf(world, "fromPawn && fromPawn->GetWorld()");
    FCollisionQueryParams params;
    // May mirror start and end, which are therefore taken by value; the trace and the debug line
    // both use the changed points.
    PrepareQuery(pawn, start, end, params);
    const FTraceDelegate delegate = FTraceDelegate::CreateUObject(this, &UQMeleeAttack::OnLineTraceDone);
    // The answer comes later through the delegate. The run serial travels along as user data, so
    // OnLineTraceDone can tell which swing asked.
    world->AsyncLineTraceByChannel(EAsyncTraceType::Single, start, end, ECC_GameTraceChannel8, params,
                                   FCollisionResponseParams::DefaultResponseParam, &delegate, m_runSerial);
    DrawTraceDebug(start, end);
}

void UQMeleeAttack::OnLineTraceDone(const FTraceHandle& handle, FTraceDatum& datum)
{
    // A result of an earlier swing is dropped here; it would otherwise be judged by the new
    // swing's time and its emptied list of struck actors.
    if (datum.UserData == m_runSerial) m_completedLineTraces.Add(datum);
}

bool UQMeleeAttack::ProcessLineTraceResult(const FTraceDatum& datum, const FTransform& attackTransform, const FRotator& pawnRotation,
                                           TArray<FHitResult>& outHits)
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_ProcessLineTraceResult);
    if (datum.OutHits.IsEmpty() || !datum.OutHits[0].bBlockingHit) return false;
    // Copied because the datum is const and ProcessHitResult rewrites the impact normal.
    FHitResult hit = datum.OutHits[0];
    if (!ProcessHitResult(hit, attackTransform, pawnRotation, datum.Start, datum.End)) return false;
    outHits.Add(hit);
    return true;
}

bool UQMeleeAttack::TickTraceLine(const FTransform& attackTransform, const FRotator& pawnRotation, AQPawn& pawn, TArray<FHitResult>& outHits)
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_TickTraceLine);
    FVector start = attackTransform.TransformPosition(FVector::ZeroVector);
    // A thrust: the angle stays fixed and the length grows with progress, so a weapon of 150 units
    // reaches 60 at a progress of 0.4. The sweep covers the whole way from the origin in every
    // tick, so a slow frame leaves no gap.
    FVector end = GetBladeTip(attackTransform, m_startingAngle, GetWeaponLength() * GetProgress(m_elapsedTime));
    // Nothing is left to catch up on. The time still has to be written, since GetDamage reads the
    // progress from it and TickAttack the end of the swing.
    m_traceTime = m_elapsedTime;

    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_SphereSweep);
    INC_DWORD_STAT(QSTAT_MeleeAttack_Sweeps);
    UWorld* world = pawn.GetWorld();
    checkf(world, "fromPawn && fromPawn->GetWorld()");
    FCollisionQueryParams params;
    PrepareQuery(pawn, start, end, params);
    TArray<FHitResult> hits;
    world->SweepMultiByChannel(hits, start, end, FQuat::Identity, ECC_GameTraceChannel8, FCollisionShape::MakeSphere(GetWeaponWidth() * 0.5f),
                               params);
    DrawTraceDebug(start, end);
    bool accepted = false;
    // Unlike a line trace of the curve swing, one sweep can yield several accepted hits, so a
    // thrust may strike several actors in one tick.
    for (FHitResult& hit : hits)
    {
        if (!ProcessHitResult(hit, attackTransform, pawnRotation, start, end)) continue;
        outHits.Add(hit);
        accepted = true;
    }
    return accepted;
}

bool UQMeleeAttack::ProcessHitResult(FHitResult& hit, const FTransform& attackTransform, const FRotator& pawnRotation, const FVector& traceStart,
                                     const FVector& traceEnd)
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeAttack_ProcessHitResult);
    AActor* actor = hit.GetActor();
    // A volume marks a region and is no target, so a hit on one is dropped before it can enter the
    // list of struck actors.
    if (actor && actor->IsA<AVolume>()) return false;
    const UPrimitiveComponent* component = hit.GetComponent();
    const bool worldGeometry = component && component->IsWorldGeometry();
    if (worldGeometry && GetIgnoreWorldGeometry()) return false;

    FVector swingDirection = FVector::ZeroVector;
    switch (m_traceType)
    {
    case QMT_StraightLine: swingDirection = (traceEnd - traceStart).GetSafeNormal(); break;
    case QMT_Curve:
    {
        // The part of the blade that struck is as far from the origin as the hit is. Its path is
        // taken from one segment before to one segment after the traced time: at 0.2 with segments
        // of 0.05, from 0.15 to 0.25, cut off at zero and at the swing's end.
        const float radius = (FVector(hit.Location) - traceStart).Size();
        const FVector from = GetBladeTip(attackTransform, GetSwingAngle(FMath::Max(m_traceTime - m_segmentTime, 0.0f)), radius);
        const FVector to = GetBladeTip(attackTransform, GetSwingAngle(FMath::Min(m_traceTime + m_segmentTime, m_swingEndTime)), radius);
        swingDirection = (to - from).GetSafeNormal();
        break;
    }
    default: ensureMsgf(false, "Unknown attack type!"); break;
    }
    const FVector viewDirection = pawnRotation.Vector();
    // From here on the field holds the direction of the blow, not the surface normal: 0 gives the
    // swing's direction, 1 the view's.
    hit.ImpactNormal = swingDirection + (viewDirection - swingDirection) * GetViewDirectionImpactOnNormal();

    if (actor)
    {
        // One swing strikes an actor once, however many traces or body parts it meets; later hits
        // are refused and do not reach outHits. A repeating attack may strike the same actor
        // again, which is why the list is filled with AddUnique. Actors of world geometry are
        // entered as well.
        if (!m_repeatingAttack && m_damagedActors.Contains(actor)) return false;
        m_damagedActors.AddUnique(actor);
        if (!worldGeometry)
        {
            // Location and timer are shared by the whole run: another hit before a delayed sound
            // has played replaces both, so one sound comes, at the latest hit.
            m_hitSoundLocation = hit.Location;
            const FQMeleeAttackSound* sound = GetHitEnemySound();
            const float delay = sound ? sound->m_soundDelay * GetInverseAttackSpeed() : 0.0f;
            UWorld* world = GetWorld();
            // A delay that is not positive plays at once (a timer would never fire for it).
            if (delay <= 0.0f || !world)
                PlayHitSound();
            else
                world->GetTimerManager().SetTimer(m_hitSoundTimer, this, &UQMeleeAttack::PlayHitSound, delay, false);
        }
    }
    DrawHitDebug(hit);
    return true;
}

// ---- debug drawing --------------------------------------------------------------------------

void UQMeleeAttack::DrawTraceDebug(const FVector& start, const FVector& end) const
{
    if (!m_debugLinesEnabled) return;
    const UWorld* world = GetWorld();
    if (!world) return;
    const float modifier = GetDamageModifier();
    // Dividing the modifier out again leaves the damage curve's share at this point of the swing;
    // a modifier of zero would divide by zero and shows as 0.
    const float scale = modifier != 0.0f ? GetDamage(1.0f, false) / modifier : 0.0f;
    // Runs from black over green to yellow: a scale of 0.5 gives 255, full green without red, and
    // 1.0 gives 510, green and red both full.
    const float ramp = 510.0f * scale;
    const FColor color(static_cast<uint8>(FMath::Clamp(ramp - 255.0f, 0.0f, 255.0f)), static_cast<uint8>(FMath::Clamp(ramp, 0.0f, 255.0f)), 0);
    DrawDebugLine(world, start, end, color, m_debugLinesPersistent, kMeleeAttackDebugLifeTime);
    DrawDebugString(world, end, FString::Printf("%.2f %%", 100.0f * scale), nullptr, color,
                    m_debugLinesPersistent ? -1.0f : kMeleeAttackDebugLifeTime);
}

void UQMeleeAttack::DrawHitDebug(const FHitResult& hit) const
{
    if (!m_debugLinesEnabled) return;
    const UWorld* world = GetWorld();
    if (!world) return;
    const AActor* actor = hit.GetActor();
    const UPrimitiveComponent* component = hit.GetComponent();
    const FVector location = hit.Location;
    // ProcessHitResult has already rewritten ImpactNormal, so the line shows the direction of the
    // blow, 20 units long when that direction has unit length.
    DrawDebugLine(world, location, location + FVector(hit.ImpactNormal) * 20.0f, FColor::Yellow, m_debugLinesPersistent, kMeleeAttackDebugLifeTime);
    DrawDebugString(world, location,
                    FString::Printf("%s - %s", actor ? *actor->GetName() : "none", component ? *component->GetName() : "none"), nullptr,
                    FColor::Yellow, m_debugLinesPersistent ? -1.0f : kMeleeAttackDebugLifeTime);
}
