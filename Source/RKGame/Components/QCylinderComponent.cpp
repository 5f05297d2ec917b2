#include "Components/QCylinderComponent.h"

#include "Engine/StaticMesh.h"

IMPLEMENT_CLASS(UQCylinderComponent, "/Script/RKGame", CLASS_None)

namespace
{
// The mesh is 100 units in radius and height: scale = size / 100.
constexpr float MeshUnitsPerScale = 100.0f;

// "StaticMesh'/Game/A/B.B'" -> "/Game/A/B.B"; a bare path stays as it is.
FString StripClassPrefix(const FString& reference)
{
    const int32 open = reference.Find("'");
    if (open == INDEX_NONE || !reference.EndsWith("'") || reference.Len() < open + 2) return reference;
    return reference.Mid(open + 1, reference.Len() - open - 2);
}

// Looked up once per process; rooted so that the cached pointer stays good, as the class defaults'
// references would keep it.
UStaticMesh* FindCylinderMesh()
{
    static UStaticMesh* const mesh = [] {
        UStaticMesh* found = LoadObject<UStaticMesh>(nullptr, *StripClassPrefix(UQCylinderComponent::MeshPath));
        if (found) found->AddToRoot();
        return found;
    }();
    return mesh;
}
}

UQCylinderComponent::UQCylinderComponent(const FObjectInitializer& init) : Super(init)
{
    StaticMesh = FindCylinderMesh();
    bHiddenInGame = true;
    CastShadow = false;
}

void UQCylinderComponent::DeclareReflection(FClassBuilder& c)
{
    c.Function("SetCylinderSize", &UQCylinderComponent::SetCylinderSize);
}

void UQCylinderComponent::SetCylinderSize(float radius, float height)
{
    const float horizontal = radius / MeshUnitsPerScale;
    SetRelativeScale3D(FVector(horizontal, horizontal, height / MeshUnitsPerScale));
}
