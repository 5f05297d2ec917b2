/*
 * Passes the placed links on unchanged with the component's transform beside them, so moving the
 * component moves the links with it.
 */
#include "AI/Pathfinding/QNavLinkComponent.h"

IMPLEMENT_CLASS(UQNavLinkComponent, "/Script/RKGame", CLASS_None)

void UQNavLinkComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navLinks", &UQNavLinkComponent::m_navLinks, CPF_Edit);
}

void UQNavLinkComponent::GetNavigationData(FNavigationRelevantData& data) const
{
    data.AddLinks(m_navLinks, GetComponentTransform());
}
