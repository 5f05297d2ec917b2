#include "AI/Pathfinding/QNavLinkComponent.h"

IMPLEMENT_CLASS(UQNavLinkComponent, "/Script/RKGame", CLASS_None)

void UQNavLinkComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navLinks", &UQNavLinkComponent::m_navLinks, CPF_Edit);
}

void UQNavLinkComponent::GetNavigationData(FNavigationRelevantData& data) const
{
    const FTransform& transform = GetComponentTransform();
    for (const FNavigationLink& link : m_navLinks)
    {
        FNavigationLink world = link;
        world.Left = transform.TransformPosition(link.Left);
        world.Right = transform.TransformPosition(link.Right);
        data.AddLink(world);
    }
}
