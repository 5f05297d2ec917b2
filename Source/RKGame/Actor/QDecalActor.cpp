#include "Actor/QDecalActor.h"

IMPLEMENT_CLASS(AQDecalActor, "/Script/RKGame", CLASS_None)

void AQDecalActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_decalLifetime", &AQDecalActor::m_decalLifetime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_decalScale", &AQDecalActor::m_decalScale, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_decalSurfaceBurntime", &AQDecalActor::m_decalSurfaceBurntime, CPF_Edit | CPF_BlueprintVisible);
}
