/*
 * Feeds a box-shaped area override into the navigation build. The box and the actor's transform go
 * out as one modifier, and changing the area class at run time marks the navigation dirty.
 */
#include "Navigation/NavModifierVolume.h"

#include "Engine/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationSystem.h"

IMPLEMENT_CLASS(ANavModifierVolume, "/Script/Engine", CLASS_None)

ANavModifierVolume::ANavModifierVolume(const FObjectInitializer& init) : Super(init) {}

void ANavModifierVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("AreaClass", &ANavModifierVolume::AreaClass, CPF_Edit);
}

void ANavModifierVolume::SetAreaClass(TSubclassOf<UNavArea> newAreaClass)
{
    // Setting the same class again returns here, so it does not cost a rebuild.
    if (newAreaClass.Get() == AreaClass.Get()) return;
    AreaClass = newAreaClass;
    if (UWorld* world = GetWorld())
    {
        if (UNavigationSystem* navSys = world->GetNavigationSystem()) navSys->MarkNavigationDirty();
    }
}

bool ANavModifierVolume::IsNavigationRelevant() const
{
    // The smallest extent decides: a 400 x 100 x 0 box is flat and is refused.
    return AreaClass.Get() != nullptr && BrushBounds.IsValid && (BrushBounds.Max - BrushBounds.Min).GetMin() > 0.f;
}

void ANavModifierVolume::GetNavigationData(FNavigationRelevantData& data) const
{
    if (!IsNavigationRelevant()) return;
    data.AddAreaModifier(FAreaNavModifier(BrushBounds, GetActorTransform(), NavAreaIds::Default), AreaClass.Get());
}
