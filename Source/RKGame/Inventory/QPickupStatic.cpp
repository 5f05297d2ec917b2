/*
 * Builds the static mesh pickup and leads both build hooks, construction and component
 * initialisation, through SetStaticMesh, which swaps the mesh and then updates the icon offset.
 */
#include "Inventory/QPickupStatic.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQPickupStatic, "/Script/RKGame", CLASS_None)

AQPickupStatic::AQPickupStatic(const FObjectInitializer& init) : Super(init)
{
    m_meshComponent = CreateDefaultSubobject<UStaticMeshComponent>("MeshComponent");
    SetRootComponent(m_meshComponent);
    CreateLootComponents();
}

void AQPickupStatic::DeclareReflection(FClassBuilder& c)
{
    using T = AQPickupStatic;
    c.Property("m_meshComponent", &T::m_meshComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_pickupStaticMesh", &T::m_pickupStaticMesh, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible);
    c.Function("SetStaticMesh", &T::SetStaticMesh, FUNC_BlueprintCallable);
}

void AQPickupStatic::OnConstruction(const FTransform& transform)
{
    Super::OnConstruction(transform);
    // A null mesh is passed on as well, so a class without one logs its warning from each hook
    // that runs.
    SetStaticMesh(m_pickupStaticMesh);
}

void AQPickupStatic::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    SetStaticMesh(m_pickupStaticMesh);
}

void AQPickupStatic::SetStaticMesh(UStaticMesh* mesh)
{
    if (!m_meshComponent || !mesh)
    {
        UE_LOG(LogQInventory, Warning, "%s: AQPickupStatic::SetStaticMesh: No mesh!", *GetName());
        return;
    }
    // When both hooks run with the same mesh, the later one ends here and skips the icon update
    // too.
    if (m_meshComponent->GetStaticMesh() == mesh) return;
    m_meshComponent->SetStaticMesh(mesh);
    if (!GetRootComponent()) SetRootComponent(m_meshComponent);
    // the icons follow the new bounds
    UpdateMeshOffset();
}
