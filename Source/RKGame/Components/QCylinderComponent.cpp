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

// Found once per process and kept (rooted, so the cached pointer stays good). A failed lookup is
// not kept: content that was not reachable yet (the first class defaults are built early) is tried
// again by the next component.
UStaticMesh* FindCylinderMesh()
{
    static UStaticMesh* s_mesh = nullptr;
    if (!s_mesh)
    {
        s_mesh = LoadObject<UStaticMesh>(nullptr, *StripClassPrefix(UQCylinderComponent::MeshPath));
        if (s_mesh) s_mesh->AddToRoot();
    }
    return s_mesh;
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
