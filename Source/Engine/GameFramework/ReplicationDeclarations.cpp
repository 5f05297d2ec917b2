/*
 * Builds and searches lists of replicated properties, checking each declared name against the
 * class's reflection data.
 */
#include "GameFramework/ReplicationDeclarations.h"

#include "CoreUObject/CoreUObject.h"

namespace UE::Net
{
void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, ELifetimeCondition condition)
{
    const FName name(propertyName);
    FProperty* property = cls ? cls->FindPropertyByName(name) : nullptr;
    ensureMsgf(property, "DOREPLIFETIME: %s has no reflected property %s", cls ? *cls->GetName() : "(null class)", propertyName);
    if (property) ensureMsgf(property->HasAnyPropertyFlags(CPF_Net), "DOREPLIFETIME: %s.%s is not marked CPF_Net", *cls->GetName(), propertyName);
    // Added whatever the checks above found, since ensureMsgf reports and lets execution continue.
    out.Add(FLifetimeProperty(name, condition));
}

// Returns the first match or null. The pointer refers into props, so it must not outlive a change
// to that array.
const FLifetimeProperty* FindLifetimeProperty(const TArray<FLifetimeProperty>& props, FName propertyName)
{
    for (const FLifetimeProperty& prop : props)
    {
        if (prop.PropertyName == propertyName) return &prop;
    }
    return nullptr;
}
}
