// UGFxObject: an ActionScript object of a movie. Without the plug-in there is none behind it: calls do
// nothing and members are never found.
#pragma once

#include "ScaleformUITypes.h"

class UGFxObject : public UObject
{
    DECLARE_CLASS(UGFxObject, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void ActionScriptVoid(const FString& nameFunction, const TArray<FASValue>& Params) {}
    UGFxObject* GetMember(const FString& memberName) { return nullptr; }
};
