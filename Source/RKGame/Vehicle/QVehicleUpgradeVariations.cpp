// The material variations of the mounted upgrade groups: on every upgrade mesh and on the chassis,
// after the variations' materials have loaded.
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleUpgradeData.h"

// Gathers the variation materials of the occupied slots that are assigned but not yet in memory,
// then applies the variations at once or after one combined load. A single group's change still
// goes through the whole mounted set, because the groups share the chassis and the upgrade meshes
// as targets.
void AQVehicle::UpdateMountedUpgradeMeshVariations()
{
    TArray<FStringAssetReference> missing;
    for (const FQVehicleMountedSlot& slot : m_mountedSlots)
    {
        if (!slot.IsOccupied()) continue;
        for (const FQVehicleMaterialVariation& variation : slot.m_group.m_materialVariations)
        {
            // a variation without a material has nothing to load
            if (variation.m_material.IsNull() || variation.m_material.Get()) continue;
            missing.Add(variation.m_material.ToStringReference());
        }
    }
    // With everything loaded the work is done before this call returns; otherwise callers get
    // control back while the meshes still show their old materials.
    if (missing.IsEmpty())
    {
        UpdateMountedUpgradeMeshVariationsInternal();
        return;
    }
    // The weak binding covers a vehicle already gone when the load ends, and the pending-kill test
    // one that is destroyed but not yet collected. Nothing about the slots is captured: they are
    // read again when the load ends, so a group unmounted meanwhile is not applied.
    FSimpleDelegate onLoaded = FSimpleDelegate::CreateWeakLambda(this, [this]() {
        if (!IsPendingKillPending()) UpdateMountedUpgradeMeshVariationsInternal();
    });
    UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(missing, std::move(onLoaded), "AQVehicle::UpdateMountedUpgradeMeshVariations",
                                                                  true, 0);
}

// Applies each occupied slot's variations to every target mesh, not just to the meshes of its own
// group. Slots run in ascending order, so where two groups set the same material index or
// parameter, the higher slot has the last word.
void AQVehicle::UpdateMountedUpgradeMeshVariationsInternal()
{
    TArray<UStaticMeshComponent*> meshes;
    GetAllAttachedUpgradeMeshes(meshes);
    TArray<UMeshComponent*> targets;
    for (UStaticMeshComponent* mesh : meshes) targets.Add(mesh);
    if (VehicleMesh) targets.Add(VehicleMesh);
    for (int32 slotIndex = 0; slotIndex < UpgradeSlotCount; ++slotIndex)
    {
        const FQVehicleMountedSlot& slot = m_mountedSlots[slotIndex];
        if (!slot.IsOccupied()) continue;
        for (const FQVehicleMaterialVariation& variation : slot.m_group.m_materialVariations)
        {
            // Null means that no material was assigned or that it did not load. With a parameter
            // name the variation still works, on the material the mesh already has.
            UMaterialInterface* material = variation.m_material.Get();
            if (variation.m_parameterName.IsNone() && !material)
            {
                UE_LOG(LogQVehicle, Warning,
                       "AQVehicle::MountUpgradeGroup: Material variation parameter name not defined and material not set/found for upgrade group: %s.",
                       *slot.m_group.m_id.ToString());
                continue;
            }
            for (UMeshComponent* mesh : targets)
            {
                if (!mesh || mesh->IsPendingKill()) continue;
                // The material goes on before the parameter is set, because replacing it
                // afterwards would discard the value. The dynamic path gives each mesh an instance
                // of its own.
                if (material)
                {
                    if (variation.m_materialCreateDynamicInstance)
                        mesh->CreateAndSetMaterialInstanceDynamicFromMaterial(variation.m_materialIndex, material);
                    else mesh->SetMaterial(variation.m_materialIndex, material);
                }
                // Read back from the mesh, since the dynamic path leaves a new instance there and
                // not the material that was passed in.
                ApplyMaterialVariation(variation, mesh->GetMaterial(variation.m_materialIndex), slotIndex);
            }
        }
    }
}

// Sets one scalar or vector, either in a parameter collection that the material reads or on the
// dynamic instance itself. A variation without a parameter name only swaps the material and is
// done here.
void AQVehicle::ApplyMaterialVariation(const FQVehicleMaterialVariation& variation, UMaterialInterface* material, int32 slot)
{
    if (variation.m_parameterName.IsNone()) return;
    // The id serves the log messages only. Clamping keeps the lookup inside the array, so an index
    // of -1 reads slot 0.
    const FString id = m_mountedSlots[FMath::Clamp(slot, 0, UpgradeSlotCount - 1)].m_group.m_id.ToString();
    if (!material)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::ApplyMaterialVariation: Missing material for index <%i> of upgrade group: %s.",
               variation.m_materialIndex, *id);
        return;
    }
    const auto unknownType = [&]() {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::ApplyMaterialVariation: Unknown material variation type <%i> for upgrade group: %s.",
               static_cast<int32>(variation.m_type), *id);
    };
    if (!variation.m_parameterCollectionName.IsNone())
    {
        // Material instances hold no expression graph, so the search goes to the base material at
        // the root of the instance chain.
        UMaterial* base = material->GetMaterial();
        if (!base)
        {
            UE_LOG(LogQVehicle, Warning,
                   "AQVehicle::ApplyMaterialVariation: Unable to determine material for material interface of upgrade group: %s.", *id);
            return;
        }
        for (UMaterialExpression* expression : base->Expressions)
        {
            auto* node = Cast<UMaterialExpressionCollectionParameter>(expression);
            // m_parameterCollectionName is matched against the parameter the node reads and so
            // finds the collection; the value is then written to m_parameterName in it. The loop
            // goes on after a match, as other matching nodes may use another collection.
            // Collection values belong to the world, so other materials that read the collection
            // change as well.
            if (!node || !node->Collection || node->ParameterName != variation.m_parameterCollectionName) continue;
            if (variation.m_type == QVMVT_Scalar)
                UKismetMaterialLibrary::SetScalarParameterValue(this, node->Collection, variation.m_parameterName, variation.m_scalar);
            else if (variation.m_type == QVMVT_Vector)
                UKismetMaterialLibrary::SetVectorParameterValue(this, node->Collection, variation.m_parameterName, variation.m_vector);
            else unknownType();
        }
        return;
    }
    // Only a dynamic instance takes parameter values at run time. A material put on with plain
    // SetMaterial usually ends at the warning below.
    if (auto* dynamic = Cast<UMaterialInstanceDynamic>(material))
    {
        if (variation.m_type == QVMVT_Scalar) dynamic->SetScalarParameterValue(variation.m_parameterName, variation.m_scalar);
        else if (variation.m_type == QVMVT_Vector) dynamic->SetVectorParameterValue(variation.m_parameterName, variation.m_vector);
        else unknownType();
        return;
    }
    UE_LOG(LogQVehicle, Warning,
           "AQVehicle::ApplyMaterialVariation: Given material is not a dynamic material instance. Index <%i> of upgrade group: %s.",
           variation.m_materialIndex, *id);
}
