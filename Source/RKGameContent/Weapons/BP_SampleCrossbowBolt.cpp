/*
 * Sets up the bolt's damage, the pickup it leaves and its mesh. The constructor needs no content
 * and only creates the damage component and names classes, while PostInitializeComponents loads
 * the mesh for a live bolt.
 */
#include "Weapons/BP_SampleCrossbowBolt.h"

#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/StaticMesh.h"
#include "Weapons/BP_SampleCrossbowBoltPickup.h"
#include "Weapons/Components/QWeaponComponentDamage.h"

IMPLEMENT_CLASS(ABP_SampleCrossbowBolt, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleCrossbowBolt, "/Game/Blueprints/Weapons/BP_SampleCrossbowBolt")

ABP_SampleCrossbowBolt::ABP_SampleCrossbowBolt(const FObjectInitializer& init) : Super(init)
{
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 45.0f;
    m_damageSettings->m_damagePlayerVsAI = 60.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 25.0f;
    m_damageSettings->m_criticalHitChance = 0.15f;
    m_damageSettings->m_criticalHitMultiplier = 2.0f;
    // One component, two pointers: the inherited m_damageComponent refers to the same object as
    // m_damageSettings, so a change through either shows in both.
    m_damageComponent = m_damageSettings;
    m_pickupToSpawnClass = TAssetSubclassOf<AActor>(ABP_SampleCrossbowBoltPickup::StaticClass());
}

void ABP_SampleCrossbowBolt::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damageSettings", &ABP_SampleCrossbowBolt::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
}

void ABP_SampleCrossbowBolt::PostInitializeComponents()
{
    // A mesh that is already set is kept, and a root that is missing or of another type is
    // skipped. This comes before Super so that the base initialises with the mesh in place.
    if (UStaticMeshComponent* mesh = Cast<UStaticMeshComponent>(GetRootComponent()); mesh && !mesh->GetStaticMesh())
        mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
    Super::PostInitializeComponents();
}
