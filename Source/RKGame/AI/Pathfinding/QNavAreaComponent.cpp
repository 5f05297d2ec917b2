/*
 * Hands the navigation one area modifier per placed box when it gathers its data. An area class
 * that is unset, not a navigation area, abstract or the default walkable area adds nothing, so a
 * box left at its constructor default has no effect.
 */
#include "AI/Pathfinding/QNavAreaComponent.h"

#include "Navigation/NavArea.h"
#include "Navigation/NavArea_Default.h"

IMPLEMENT_CLASS(UQNavAreaComponent, "/Script/RKGame", CLASS_None)

UQNavAreaComponent::UQNavAreaComponent(const FObjectInitializer& init) : Super(init)
{
    m_navAreaDefinition = UNavArea::StaticClass();
}

void UQNavAreaComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navAreaDefinition", &UQNavAreaComponent::m_navAreaDefinition, CPF_Edit | CPF_BlueprintVisible);
}

void UQNavAreaComponent::GetNavigationData(FNavigationRelevantData& data) const
{
    UClass* areaClass = m_navAreaDefinition.Get();
    if (!areaClass || !areaClass->IsChildOf(UNavArea::StaticClass()) || areaClass->HasAnyClassFlags(CLASS_Abstract)) return;
    if (areaClass == UNavArea_Default::StaticClass()) return;
    // The extent stays unscaled because the component transform already carries the scale; a
    // scaled extent would apply it twice.
    const FVector extent = GetUnscaledBoxExtent();
    data.AddAreaModifier(FAreaNavModifier(FBox(-extent, extent), GetComponentTransform(), NavAreaIds::Default), areaClass);
}
