/*
 * Gives a pickup a skeletal mesh as its root, so the collision and physics that AQPickup applies
 * to the root act on the mesh itself. SetSkeletalMesh swaps the mesh and then refreshes the offset
 * that depends on its bounds.
 */
#include "Inventory/QPickupSkeletal.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQPickupSkeletal, "/Script/RKGame", CLASS_None)

AQPickupSkeletal::AQPickupSkeletal(const FObjectInitializer& init) : Super(init)
{
    m_meshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("SkeletalMeshComponent");
    SetRootComponent(m_meshComponent);
    CreateLootComponents();
}

void AQPickupSkeletal::DeclareReflection(FClassBuilder& c)
{
    using T = AQPickupSkeletal;
    c.Property("m_meshComponent", &T::m_meshComponent, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Function("SetSkeletalMesh", &T::SetSkeletalMesh, FUNC_BlueprintCallable);
}

void AQPickupSkeletal::SetSkeletalMesh(USkeletalMesh* mesh)
{
    if (!m_meshComponent)
    {
        UE_LOG(LogQInventory, Warning, "%s: AQPickupSkeletal::SetSkeletalMesh: No mesh component!", *GetName());
        return;
    }
    // Setting the same mesh again ends here, without a new warning or offset update.
    if (m_meshComponent->GetSkeletalMesh() == mesh) return;
    m_meshComponent->SetSkeletalMesh(mesh);
    if (!GetRootComponent()) SetRootComponent(m_meshComponent);
    // Only logged: the mesh stays set. Without a physics asset it has no bodies to collide with
    // the floor once physics is on.
    if (mesh && !mesh->GetPhysicsAsset())
        UE_LOG(LogQWeapon, Error, "AQPickupSkeletal::SetSkeletalMesh: mesh has no phys asset and will fall through the world: %s", *mesh->GetName());
    // the icons follow the new bounds
    UpdateMeshOffset();
}
