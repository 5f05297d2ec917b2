/*
 * Registers the interface's three script events and forwards each static call to the object's
 * native implementation. A null object, or one without the interface, makes a call do nothing and
 * Implements answer false.
 */
#include "Trait/QInterface_QTETarget.h"

IMPLEMENT_INTERFACE(UQInterface_QTETarget, IQInterface_QTETarget, "/Script/RKGame")

void UQInterface_QTETarget::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("Show");
    c.ScriptEvent("Hide");
    c.ScriptEvent("SetIsAttackPossible");
}

namespace
{
// The const_cast lets one lookup serve the const query in Implements and the Execute_ calls, which
// need a mutable target.
IQInterface_QTETarget* InterfaceOfQTETarget(const UObject* object)
{
    return object ? Cast<IQInterface_QTETarget>(const_cast<UObject*>(object)) : nullptr;
}
}

bool UQInterface_QTETarget::Implements(const UObject* object)
{
    return InterfaceOfQTETarget(object) != nullptr;
}

void UQInterface_QTETarget::Execute_Show(UObject* object)
{
    if (IQInterface_QTETarget* target = InterfaceOfQTETarget(object)) target->Show();
}

void UQInterface_QTETarget::Execute_Hide(UObject* object)
{
    if (IQInterface_QTETarget* target = InterfaceOfQTETarget(object)) target->Hide();
}

void UQInterface_QTETarget::Execute_SetIsAttackPossible(UObject* object, bool isAttackPossible)
{
    if (IQInterface_QTETarget* target = InterfaceOfQTETarget(object)) target->SetIsAttackPossible(isAttackPossible);
}
