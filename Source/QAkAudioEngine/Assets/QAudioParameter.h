// UQAudioParameter: an audio parameter asset (a sound-engine game parameter, RTPC). Only its name
// is used: the sound engine knows the parameter by the asset's name.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQAudioParameter : public UObject
{
    DECLARE_CLASS(UQAudioParameter, UObject)

public:
    explicit UQAudioParameter(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FString GetParameterName() const { return GetName(); }
};
