// UAnimNotify: an event object placed on an animation's timeline; Notify runs when the playing animation
// passes it. Game notifies override Notify (natively) or implement the script event Received_Notify.
#pragma once

#include "CoreUObject/CoreUObject.h"

class USkeletalMeshComponent;
class UAnimSequenceBase;

class UAnimNotify : public UObject
{
    DECLARE_CLASS(UAnimNotify, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Called by the anim instance that plays the animation; the default raises Received_Notify.
    virtual void Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation);
    // Script event; answers whether the script handled it.
    bool Received_Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation) const
    {
        return Received_Notify_Implementation(meshComp, animation);
    }
    virtual bool Received_Notify_Implementation(USkeletalMeshComponent*, UAnimSequenceBase*) const { return false; }

    // The class name without its "AnimNotify_" part (and without a script class's "_C").
    virtual FString GetNotifyName() const;

    // Whether a dedicated server loads (and so fires) this notify with its animation.
    virtual bool NeedsLoadForServer() const { return true; }
};

// The class-name form of a notify's display name, shared with notify states.
FString AnimNotifyNameFromClass(const UClass* cls, const char* prefix);
