/*
 * Hands the mesh configured on the class to SetSkeletalMesh, once at construction and again at
 * component initialisation, each time after the base's own step; without a configured mesh neither
 * hook touches what the base shows.
 */
#include "Inventory/QPickupSkeletalWithMesh.h"

#include "Engine/SkeletalMesh.h"

IMPLEMENT_CLASS(AQPickupSkeletalWithMesh, "/Script/RKGame", CLASS_None)

void AQPickupSkeletalWithMesh::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pickupSkeletalMesh", &AQPickupSkeletalWithMesh::m_pickupSkeletalMesh, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible);
}

void AQPickupSkeletalWithMesh::OnConstruction(const FTransform& transform)
{
    Super::OnConstruction(transform);
    if (m_pickupSkeletalMesh) SetSkeletalMesh(m_pickupSkeletalMesh);
}

void AQPickupSkeletalWithMesh::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (m_pickupSkeletalMesh) SetSkeletalMesh(m_pickupSkeletalMesh);
}
