/*
 * Registers the two ActionScript calls for blueprints; GetMember's result is null and needs
 * testing.
 */
#include "GFxObject.h"

IMPLEMENT_CLASS(UGFxObject, "/Script/ScaleformUI_Null", CLASS_None)

void UGFxObject::DeclareReflection(FClassBuilder& c)
{
    c.Function("ActionScriptVoid", &UGFxObject::ActionScriptVoid, FUNC_BlueprintCallable);
    c.Function("GetMember", &UGFxObject::GetMember, FUNC_BlueprintCallable);
}
