// UAnimationAsset: the base of every animation asset (sequences, composites, montages): the skeleton it
// plays on and its play length.
#pragma once

#include "CoreUObject/CoreUObject.h"

class USkeleton;

class UAnimationAsset : public UObject
{
    DECLARE_CLASS(UAnimationAsset, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    USkeleton* GetSkeleton() const { return Skeleton; }
    void SetSkeleton(USkeleton* skeleton) { Skeleton = skeleton; }
    virtual float GetPlayLength() const { return 0.0f; }

protected:
    USkeleton* Skeleton = nullptr;
};
