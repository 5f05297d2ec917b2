/*
 * Makes a collectable bolt out of a mesh component, which is also the root, and an ammunition item
 * class. The mesh path is read from ABP_SampleCrossbowBolt, so the flying and the lying bolt
 * change their look together.
 */
#include "Weapons/BP_SampleCrossbowBoltPickup.h"

#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/StaticMesh.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Weapons/BP_SampleCrossbowBolt.h"

IMPLEMENT_CLASS(ABP_SampleCrossbowBoltPickup, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleCrossbowBoltPickup, "/Game/Blueprints/Weapons/BP_SampleCrossbowBoltPickup")

ABP_SampleCrossbowBoltPickup::ABP_SampleCrossbowBoltPickup(const FObjectInitializer& init) : Super(init)
{
    m_mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(m_mesh);
    m_inventoryItemRepData.m_itemBlueprintAsset = UQInventoryItem_Ammo::StaticClass();
}

void ABP_SampleCrossbowBoltPickup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mesh", &ABP_SampleCrossbowBoltPickup::m_mesh, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
}

void ABP_SampleCrossbowBoltPickup::PostInitializeComponents()
{
    // The mesh is filled in only when none is set, and before Super, so the base initialises with
    // it present.
    if (m_mesh && !m_mesh->GetStaticMesh()) m_mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, ABP_SampleCrossbowBolt::MeshPath));
    Super::PostInitializeComponents();
}
