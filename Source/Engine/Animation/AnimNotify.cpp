/*
 * Forwards a fired notify to its script event and derives display names from class names.
 */
#include "Animation/AnimNotify.h"

IMPLEMENT_CLASS(UAnimNotify, "/Script/Engine", CLASS_Abstract)

void UAnimNotify::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("Received_Notify");
}

void UAnimNotify::Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation)
{
    Received_Notify(meshComp, animation);
}

FString UAnimNotify::GetNotifyName() const
{
    return AnimNotifyNameFromClass(GetClass(), "AnimNotify_");
}

FString AnimNotifyNameFromClass(const UClass* cls, const char* prefix)
{
    if (!cls) return FString();
    FString name = cls->GetName();
    if (cls->HasAnyClassFlags(CLASS_CompiledFromBlueprint) && name.EndsWith("_C", ESearchCase::CaseSensitive))
    {
        // Only script classes lose the suffix, and it goes before the prefix does: a script class
        // AnimNotify_Step_C gives "Step", while a native name keeps its ending.
        name = name.LeftChop(2);
    }
    return name.Replace(prefix, "", ESearchCase::CaseSensitive);
}
