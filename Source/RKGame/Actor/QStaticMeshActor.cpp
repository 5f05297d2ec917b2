/*
 * Starts the static mesh actor dormant on all connections, so it is not replicated until woken,
 * and exposes its interaction setting.
 */
#include "Actor/QStaticMeshActor.h"

#include "Net/NetTypes.h"

IMPLEMENT_CLASS(AQStaticMeshActor, "/Script/RKGame", CLASS_None)

AQStaticMeshActor::AQStaticMeshActor(const FObjectInitializer& init) : Super(init)
{
    NetDormancy = DORM_DormantAll;
}

void AQStaticMeshActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionValidation", &AQStaticMeshActor::m_interactionValidation, CPF_Edit);
}
