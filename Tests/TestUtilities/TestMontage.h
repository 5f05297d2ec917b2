// Montages for tests: a length, one "Default" section at 0, the default slot and no blending, so that
// a montage starts and ends exactly when the clock says.
#pragma once

#include "Animation/AnimMontage.h"
#include "CoreUObject/UObjectGlobals.h"

// name is only for reading failures (made unique); montages are compared by identity.
inline UAnimMontage* MakeTestMontage(const char* name, float length = 1.0f)
{
    UAnimMontage* montage = NewObject<UAnimMontage>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UAnimMontage::StaticClass(), FName(name)));
    montage->SequenceLength = length;
    montage->BlendIn.SetBlendTime(0.0f);
    montage->BlendOut.SetBlendTime(0.0f);
    montage->AddAnimCompositeSection("Default", 0.0f);
    montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
    return montage;
}
