#include "Animation/QAnimGraphInstance.h"

IMPLEMENT_CLASS(UQAnimGraphInstance, "/Script/RKGame", CLASS_None)

void UQAnimGraphInstance::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isDying", &UQAnimGraphInstance::m_isDying, CPF_BlueprintReadOnly);
    c.Property("m_downWeight", &UQAnimGraphInstance::m_downWeight, CPF_BlueprintReadOnly);
    c.Property("m_animPriority", &UQAnimGraphInstance::m_animPriority, CPF_BlueprintReadOnly);
    c.ScriptEvent("OnPhysicsStartBlendoutRagdoll");
    c.ScriptEvent("OnPlayStandupFromRagdoll");
}
