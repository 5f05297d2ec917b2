// UQAnimationHelperComponent: plays "custom" montages on its owner's skeletal mesh for actors that are
// not pawns (props, NPCs on a skeletal mesh actor) and keeps the callbacks scripts and the dialogue
// system wait for: each is queued for one montage and fires when that montage starts blending out.
// The game's skeletal mesh actor carries one; the NPC animation instance forwards its montages to it.
#pragma once

#include "Animation/AnimInstance.h"
#include "Core/Delegates/DynamicDelegate.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"

class UAnimMontage;

DECLARE_LOG_CATEGORY_EXTERN(LogQAnimationHelperComponent, Display, All);

// A script callback without arguments, run when its montage starts blending out.
DECLARE_DYNAMIC_DELEGATE(FQMontageEventCallback);

struct FQQueuedMontageEventDelegate
{
    DECLARE_STRUCT(FQQueuedMontageEventDelegate)
public:
    static void DeclareReflection(FClassBuilder& c);

    UAnimMontage* m_fireForMontage = nullptr;
    FQMontageEventCallback m_callback;  // holds its object weakly
};

class UQAnimationHelperComponent : public UActorComponent
{
    DECLARE_CLASS(UQAnimationHelperComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The animation instance of the owner's skeletal mesh; null (logged at Error) without owner, mesh
    // or instance.
    UAnimInstance* GetAnimationInstanceFromOwner() const;

    // Plays the montage at the rate; once it plays, every active montage's blend-out reaches the queue.
    // A montage that plays for 0 seconds is logged and left alone.
    void PlayCustomMontage(UAnimMontage* montage, float playRate);
    // Stops every montage without firing their callbacks, plays this one and queues the callback for
    // it (also when it did not play).
    void PlayCustomMontageWithBlendOut(UAnimMontage* montage, float playRate, const FQMontageEventCallback& callback);
    // Drops every queued callback and stops all montages (0.25 s blend-out). Without an animation
    // instance nothing happens and the queue stays.
    void StopAllMontagesIgnoreDelegates();

    // Blend-out handler: fires the callbacks queued for that montage, newest first, and forgets them.
    void OnMontageBlendingOut(UAnimMontage* montage, bool interrupted);

    TArray<FQQueuedMontageEventDelegate> m_montageDelegates;  // still to fire, in registration order
};
