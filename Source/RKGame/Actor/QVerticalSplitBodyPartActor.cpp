#include "Actor/QVerticalSplitBodyPartActor.h"

#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(AQVerticalSplitBodyPartActor, "/Script/RKGame", CLASS_None)

AQVerticalSplitBodyPartActor::AQVerticalSplitBodyPartActor(const FObjectInitializer& init) : Super(init)
{
    m_skinMaterialIndex = 1;
    m_clothMaterialIndex = 2;
}

void AQVerticalSplitBodyPartActor::SetupMaterials()
{
    // (an AI's head attachment would give slot 0 its material; not modelled yet)
    if (m_originalPawn && m_originalPawn->GetMesh()) CopySkinMaterial();
    SetupClothMaterial();
}
