#include "AI/Navigation/QLedgeTaggingComponent.h"

IMPLEMENT_CLASS(UQLedgeTaggingComponent, "/Script/RKGame", CLASS_None)

UQLedgeTaggingComponent::UQLedgeTaggingComponent(const FObjectInitializer& init) : Super(init)
{
    SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    SetCollisionObjectType(ECC_WorldStatic);
    SetCollisionResponseToAllChannels(ECR_Ignore);
    SetCollisionResponseToChannel(LedgeTraceChannel, ECR_Block);
}

void UQLedgeTaggingComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isBidirectional", &UQLedgeTaggingComponent::m_isBidirectional, CPF_Edit);
    c.Property("m_isIgnoredByPlayer", &UQLedgeTaggingComponent::m_isIgnoredByPlayer, CPF_Edit);
    c.Property("m_ignoreInteraction", &UQLedgeTaggingComponent::m_ignoreInteraction, CPF_Edit);
}
