/*
 * Fills and searches the lists of replicated properties and keeps a registry of classes declared
 * as replicated by marks only. Both AddLifetimeProperty forms keep one entry per name, the second
 * adding the push flag after the first has run. The registry stores StaticClass functions and
 * calls them only during a look-up.
 */
#include "Net/UnrealNetwork.h"

const char* LexToString(ELifetimeCondition condition)
{
    // Indexed by the enum's value, so the names must stay in the enum's order and number COND_Max.
    static const char* const names[] = {"COND_None",           "COND_InitialOnly",     "COND_OwnerOnly",
                                        "COND_SkipOwner",      "COND_SimulatedOnly",   "COND_AutonomousOnly",
                                        "COND_SimulatedOrPhysics", "COND_InitialOrOwner", "COND_Custom",
                                        "COND_ReplayOrOwner",  "COND_ReplayOnly",      "COND_SimulatedOnlyNoReplay",
                                        "COND_SimulatedOrPhysicsNoReplay", "COND_SkipReplay"};
    return condition < COND_Max ? names[condition] : "COND_Max";
}

namespace UE::Net
{
void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, ELifetimeCondition condition,
                         ELifetimeRepNotifyCondition notify, const FNetPropertySerializer* serializer)
{
    const FName name(propertyName);
    FProperty* property = cls ? cls->FindPropertyByName(name) : nullptr;
    // An unknown property or null class is reported and adds nothing to the list.
    if (!ensureMsgf(property, "DOREPLIFETIME: %s has no reflected property %s", cls ? *cls->GetName() : "(null class)", propertyName))
    {
        return;
    }
    // The flag goes on the reflected property itself, not on the list entry.
    property->SetPropertyFlags(CPF_Net);
    for (FLifetimeProperty& existing : out)
    {
        if (existing.PropertyName == name)
        {
            // a subclass may restate a parent's property with another condition
            existing = FLifetimeProperty(name, condition, notify, serializer);
            return;
        }
    }
    out.Add(FLifetimeProperty(name, condition, notify, serializer));
}

void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, const FDoRepLifetimeParams& params,
                         const FNetPropertySerializer* serializer)
{
    // Must run before the loop: restating a property replaces its whole entry, which puts
    // bIsPushBased back to false.
    AddLifetimeProperty(out, cls, propertyName, params.Condition, params.RepNotifyCondition, serializer);
    const FName name(propertyName);
    for (FLifetimeProperty& entry : out)
    {
        if (entry.PropertyName == name) entry.bIsPushBased = params.bIsPushBased;
    }
}

const FLifetimeProperty* FindLifetimeProperty(const TArray<FLifetimeProperty>& props, FName propertyName)
{
    // The result points into the array, so it holds only until the array changes; null when the
    // name is absent.
    return props.FindByPredicate([&](const FLifetimeProperty& prop) { return prop.PropertyName == propertyName; });
}

namespace
{
// by their StaticClass, asked only when a layout is built (classes resolve lazily)
TArray<UClass* (*)()>& MarksOnlyClasses()
{
    static TArray<UClass* (*)()> classes;
    return classes;
}
}

bool DeclareReplicatedByMarksOnly(UClass* (*staticClass)())
{
    MarksOnlyClasses().AddUnique(staticClass);
    return true;
}

bool IsDeclaredReplicatedByMarksOnly(const UClass* cls)
{
    if (!cls) return false;
    for (UClass* (*staticClass)() : MarksOnlyClasses())
    {
        // Only the exact class matches; a subclass has to be declared itself.
        if (staticClass() == cls) return true;
    }
    return false;
}
}
