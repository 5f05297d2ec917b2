/*
 * Starts montages on the owner's mesh and turns their blend-outs into queued callbacks. A play
 * request looks up the animation instance, starts the montage and then binds OnMontageBlendingOut,
 * which later takes the matching entries out of m_montageDelegates and runs them. That array is
 * the state the play, stop and blend-out paths share. Its order of changes matters: a stop empties
 * it before touching the animation, and a new callback goes in only after the stop and the play.
 */
#include "Components/QAnimationHelperComponent.h"

#include "Animation/AnimMontage.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Actor.h"

DEFINE_LOG_CATEGORY(LogQAnimationHelperComponent);

IMPLEMENT_STRUCT(FQQueuedMontageEventDelegate, "/Script/RKGame")
IMPLEMENT_CLASS(UQAnimationHelperComponent, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float StopAllMontagesBlendOutTime = 0.25f;
}

void FQQueuedMontageEventDelegate::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_fireForMontage", &FQQueuedMontageEventDelegate::m_fireForMontage, CPF_None);
}

void UQAnimationHelperComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_montageDelegates", &UQAnimationHelperComponent::m_montageDelegates, CPF_None);
    c.Function("OnMontageBlendingOut", &UQAnimationHelperComponent::OnMontageBlendingOut);
}

// ---------------------------------------------------------------------------------------------
// UQAnimationHelperComponent::GetAnimationInstanceFromOwner
// ---------------------------------------------------------------------------------------------
UAnimInstance* UQAnimationHelperComponent::GetAnimationInstanceFromOwner() const
{
    AActor* owner = GetOwner();
    if (!owner)
    {
        UE_LOG(LogQAnimationHelperComponent, Error, "UQAnimationHelperComponent::GetAnimationInstanceFromOwner: no valid actor, Aborting. ");
        return nullptr;
    }
    USkeletalMeshComponent* mesh = owner->FindComponentByClass<USkeletalMeshComponent>();
    if (!mesh)
    {
        UE_LOG(LogQAnimationHelperComponent, Error,
               "UQAnimationHelperComponent::GetAnimationInstanceFromOwner: actor %s have no valid mesh but tried playing a custom montage! Aborting. ",
               *owner->GetName());
        return nullptr;
    }
    // Looked up again on each call and not cached, so a replaced mesh or instance is picked up by
    // the next request. A missing instance is logged, then returned as null like the other
    // failures, so callers have to test the result.
    UAnimInstance* instance = mesh->GetAnimInstance();
    if (!instance)
    {
        UE_LOG(LogQAnimationHelperComponent, Error,
               "UQAnimationHelperComponent::GetAnimationInstanceFromOwner: actor %s with mesh %s has no animScriptInstance! Aborting. ", *owner->GetName(),
               *mesh->GetName());
    }
    return instance;
}

// ---------------------------------------------------------------------------------------------
// UQAnimationHelperComponent::PlayCustomMontage
// ---------------------------------------------------------------------------------------------
void UQAnimationHelperComponent::PlayCustomMontage(UAnimMontage* montage, float playRate)
{
    UAnimInstance* instance = GetAnimationInstanceFromOwner();
    if (!instance) return;
    const float length = instance->Montage_Play(montage, playRate);
    // Leaves before the binding below: with a length of 0 there is no new playback whose blend-out
    // could be reported.
    if (length == 0.0f)
    {
        UE_LOG(LogQAnimationHelperComponent, Error,
               "UQAnimationHelperComponent::PlayCustomMontage: When trying to play montage %s it ended up with a playing length of 0.0f. This is not intended. Aborting! ",
               montage ? *montage->GetName() : TEXT("None"));
        return;
    }
    // Bound after Montage_Play because the delegate is stored on the running montage, which exists
    // only once play has succeeded.
    FOnMontageBlendingOutStarted blendingOut;
    blendingOut.BindUObject(this, &UQAnimationHelperComponent::OnMontageBlendingOut);
    instance->Montage_SetBlendingOutDelegate(blendingOut);
}

void UQAnimationHelperComponent::PlayCustomMontageWithBlendOut(UAnimMontage* montage, float playRate, const FQMontageEventCallback& callback)
{
    // Has to come before the new entry is added, since the stop empties the whole queue and would
    // take that entry with it.
    StopAllMontagesIgnoreDelegates();
    PlayCustomMontage(montage, playRate);
    FQQueuedMontageEventDelegate entry;
    entry.m_fireForMontage = montage;
    entry.m_callback = callback;
    m_montageDelegates.Add(entry);
}

void UQAnimationHelperComponent::StopAllMontagesIgnoreDelegates()
{
    UAnimInstance* instance = GetAnimationInstanceFromOwner();
    if (!instance) return;
    // emptied first: the blend-outs the stop starts find nothing to fire
    m_montageDelegates.Reset();
    instance->StopAllMontages(StopAllMontagesBlendOutTime);
}

// ---------------------------------------------------------------------------------------------
// UQAnimationHelperComponent::OnMontageBlendingOut
// ---------------------------------------------------------------------------------------------
void UQAnimationHelperComponent::OnMontageBlendingOut(UAnimMontage* montage, bool interrupted)
{
    // Matching callbacks are moved out of the queue before one of them runs, because a callback
    // may start another montage through this component and so change m_montageDelegates during the
    // loop. Walking backwards keeps RemoveAt from shifting entries not yet visited. With A1, B, A2
    // queued and montage A blending out, index 2 yields A2, index 1 is skipped and index 0 yields
    // A1; B stays queued. The interrupted flag is not consulted, so a montage cut short fires its
    // callbacks too.
    TArray<FQMontageEventCallback> toFire;
    for (int32 i = m_montageDelegates.Num() - 1; i >= 0; --i)
    {
        if (m_montageDelegates[i].m_fireForMontage != montage) continue;
        toFire.Add(m_montageDelegates[i].m_callback);
        m_montageDelegates.RemoveAt(i);
    }
    // a callback whose object died is dropped silently
    for (const FQMontageEventCallback& callback : toFire) callback.ExecuteIfBound();
}
