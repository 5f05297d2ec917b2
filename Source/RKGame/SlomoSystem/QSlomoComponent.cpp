/*
 * Runs slow motion on one actor and decides by chance whether a contextual one may begin.
 * CheckActivateSlomo only answers and keeps the score on the player; the caller goes on to
 * StartSlomo itself. StartSlomo sets the duration, a one-shot timer and the tick, and each tick
 * reads the curve through GetCurveTimeAt and writes the result to the owner's dilation and the
 * audio parameter. StopSlomo, called by the timer, by a restart or from outside, puts both back.
 */
#include "SlomoSystem/QSlomoComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"

DEFINE_LOG_CATEGORY(LogQSlomoManager);

IMPLEMENT_CLASS(UQSlomoComponent, "/Script/RKGame", CLASS_None)

UQSlomoComponent::UQSlomoComponent(const FObjectInitializer& init) : Super(init)
{
    // The tick is allowed but starts off; Activate in StartSlomo turns it on and Deactivate in
    // StopSlomo turns it off again.
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = false;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    bAutoActivate = false;
    // Remote calls travel only through a replicated component, so MulticastActivateSlomo depends
    // on this.
    SetIsReplicated(true);
}

void UQSlomoComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("slomoCurve", &UQSlomoComponent::slomoCurve, CPF_Edit);
    c.Property("m_defaultSlomoTime", &UQSlomoComponent::m_defaultSlomoTime, CPF_Edit);
    c.Function("StartSlomo", &UQSlomoComponent::StartSlomo, FUNC_BlueprintCallable);
    c.Function("StopSlomo", &UQSlomoComponent::StopSlomo, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// the chance test

bool UQSlomoComponent::CheckActivateSlomo(AQPawnPlayer* player, bool isCheckOnly)
{
    if (!player)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to check activate slomo for null player");
        return false;
    }
    if (!slomoCurve)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to check activate slomo with null Curve Float");
        return false;
    }
    const UWorld* world = GetWorld();
    if (!world) return false;
    const float now = world->GetTimeSeconds();

    const float roll = static_cast<float>(FMath::Rand()) / 32767.0f;
    // A reference, so the changes below land in the player's own field and count in the next test
    // on any component.
    float& additional = player->m_contextualSlomoFailedTriggerChance;
    const float base = player->m_contextualSlomoBaseChance;
    UE_LOG(LogQSlomoManager, Log, "^^^ Slomo chances: rand: %f effective: %f base: %f additional: %f ", roll, base + additional, base, additional);
    UE_LOG(LogQSlomoManager, Log, "^^^ Slomo chances: time since last:  %f", now - player->m_lastContextualSlomoTime);

    bool passed = true;
    // The debug flag skips chance and timeout only while this component is idle; when it is
    // already slowed, the full test runs and fails on m_isSlomoActive.
    if (!(player->m_debugSlomo && !m_isSlomoActive))
    {
        // With a base of 0.2 and 0.1 gathered from failures, a roll of 0.25 passes and one of 0.35
        // fails.
        passed = now - player->m_lastContextualSlomoTime > player->m_contextualSlomoTimeout && !m_isSlomoActive && roll < base + additional;
    }
    if (!passed)
    {
        // With an increase timeout of 1 s and failures at 10.0, 10.5 and 11.6 s, the first (after
        // a long pause) and the third raise the chance; the second comes too early, yet the third
        // is measured from it.
        if (isCheckOnly) return false;
        if (now - player->m_lastTimeContextualSlomoFailed > player->m_contextualSlomoChanceIncreaseTimeout)
            additional = FMath::Min(additional + player->m_contextualSlomoFailedTriggerChanceModifier, 1.0f);
        // every failure restarts the increase timeout, counted or not
        player->m_lastTimeContextualSlomoFailed = now;
        return false;
    }
    if (!isCheckOnly)
    {
        additional = 0.0f;
        player->m_lastContextualSlomoTime = now;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// the effect

void UQSlomoComponent::StartSlomo(float duration)
{
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (!owner || !world)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Couldn't find owner for slomo coponent: %s", *GetName());
        return;
    }
    // A restart ends the old run first, so listeners get its OnSlomoEnded before the new
    // OnSlomoStarted.
    if (m_isSlomoActive) StopSlomo();
    m_slomoElapsed = 0.0f;
    // a NaN or infinite duration from a script counts as none given
    m_currentSlomoDuration = (duration > 0.0f && FMath::IsFinite(duration)) ? duration : m_defaultSlomoTime;
    UE_LOG(LogQSlomoManager, Log, "^^^ Actually setting up slomo for %s with duration %f", *owner->GetName(), m_currentSlomoDuration);
    world->GetTimerManager().SetTimer(m_slomoTimer, this, &UQSlomoComponent::StopSlomo, m_currentSlomoDuration, false);
    OnSlomoStarted.Broadcast();
    m_isSlomoActive = true;
    Activate(false);
}

void UQSlomoComponent::StopSlomo()
{
    AActor* owner = GetOwner();
    UE_LOG(LogQSlomoManager, Log, "^^^ Stopping slomo for %s", owner ? *owner->GetName() : "None");
    // After an early stop, a timer left running would call StopSlomo again and broadcast a second
    // end.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_slomoTimer);
    if (owner) owner->CustomTimeDilation = 1.0f;
    UpdateSlomoAudio(1.0f);
    m_currentSlomoDuration = 0.0f;
    OnSlomoEnded.Broadcast();
    m_isSlomoActive = false;
    Deactivate();
}

float UQSlomoComponent::GetCurveTimeAt(float elapsed) const
{
    if (!slomoCurve || slomoCurve->FloatCurve.IsEmpty()) return elapsed;
    const float lastKeyTime = slomoCurve->FloatCurve.GetConstRefOfKeys().Last().Time;
    // With the last key at 2.0 and a duration of 0.5 s, 0.25 s elapsed reads the curve at 1.0.
    if (lastKeyTime > 0.0f && m_currentSlomoDuration > 0.0f) return lastKeyTime / m_currentSlomoDuration * elapsed;
    return elapsed;
}

void UQSlomoComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AActor* owner = GetOwner();
    if (!owner || !m_isSlomoActive) return;
    UE_LOG(LogQSlomoManager, Verbose, "Ticking slomo coponent slomo time: %f", m_slomoElapsed);
    // a curve without keys slows nothing
    float dilation = 1.0f;
    // The clamp keeps a curve from speeding the owner up or giving a negative dilation.
    if (slomoCurve && !slomoCurve->FloatCurve.IsEmpty()) dilation = FMath::Clamp(slomoCurve->GetFloatValue(GetCurveTimeAt(m_slomoElapsed)), 0.0f, 1.0f);
    owner->CustomTimeDilation = dilation;
    UpdateSlomoAudio(dilation);
    // Added after use, so the first tick samples the curve at 0.
    m_slomoElapsed += deltaTime;
}

void UQSlomoComponent::UpdateSlomoAudio(float dilation)
{
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwner());
    if (!player || !player->m_contextualSlowmoAudioParameter) return;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    // A dilation of 0.25 gives 75; the 1.0 passed by StopSlomo gives 0.
    device->SetGlobalParameter(player->m_contextualSlowmoAudioParameter, FMath::Clamp((1.0f - dilation) * 100.0f, 0.0f, 100.0f));
}

void UQSlomoComponent::MulticastActivateSlomo_Implementation(float SlomoTime)
{
    UE_LOG(LogQSlomoManager, Log, "^^^ Running multicast MulticastServerActivateSlomo");
    StartSlomo(SlomoTime);
}
