// The vehicle's upgrade groups: the class tables it registers, mounting and unmounting on this
// machine, the server's id list that clients follow, and what the mounted set changes (torque, mass,
// wheels, armour, the grab locations AI pawns may use).
#include "Vehicle/QVehicle.h"

#include "Components/QAiPawnGrabComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameplayStatics.h"
#include "Particles/ParticleSystemComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <cmath>

namespace QVehicleUpgrading
{
// Vehicles initialised while a level joins the world apply their groups once, in their own
// PostInitializeComponents.
bool IsInLevelInitialization(const AActor& vehicle)
{
    const UWorld* world = vehicle.GetWorld();
    return world && world->m_bInitializingAddedLevelActors;
}
}  // namespace QVehicleUpgrading

void AQVehicle::DeclareUpgradeReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("m_upgrades", &T::m_upgrades, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_mountedUpgradeIdsRep", &T::m_mountedUpgradeIdsRep, CPF_Net | CPF_Transient).RepNotify("OnRep_MountedUpgradeIds");
    c.Function("OnRep_MountedUpgradeIds", &T::OnRep_MountedUpgradeIds);
    // The casts choose the overload with the short parameter list, as the bare name would be
    // ambiguous. Calls that change the mounted set are authority-only for Blueprints, while the
    // queries further down are open to both sides.
    c.Function("MountUpgradeGroup", static_cast<void (T::*)(FName)>(&T::MountUpgradeGroup), FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("MountDefaultUpgradeGroups", static_cast<void (T::*)()>(&T::MountDefaultUpgradeGroups), FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("UnmountUpgradeGroup", &T::UnmountUpgradeGroup, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("UnmountUpgradeGroupByType", &T::UnmountUpgradeGroupByType, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("IsUpgradeGroupMounted", &T::IsUpgradeGroupMounted, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsUpgradeGroupMountedByType", &T::IsUpgradeGroupMountedByType, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetUpgradeArmorMultiplier", &T::GetUpgradeArmorMultiplier, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetAllAttachedUpgradeMeshes", &T::GetAllAttachedUpgradeMeshes, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.ScriptEvent("OnMountedUpgradesChanged");
}

// Registers the class's groups and its unmodified movement values, then mounts the defaults. The
// order matters: mounting looks groups up in the class table and computes torque, mass and wheels
// from the base data.
void AQVehicle::InitializeUpgrades()
{
    const UClass* vehicleClass = GetClass();
    QVehicleUpgradeTables::SetUpgradeGroups(vehicleClass, m_upgrades);
    // the groups live once per class
    m_upgrades.Empty();
    FQVehicleUpgradeBaseData base;
    if (m_vehicleMovement)
    {
        // Must be read before any group is mounted. HandleChangedUpgrades writes its results into
        // these same movement fields, so a later reading would take upgraded values for the base
        // and count the upgrades twice.
        base.m_peakTorque = m_vehicleMovement->EngineSetup.PeakTorque;
        base.m_mass = m_vehicleMovement->Mass;
        for (const FWheelSetup& setup : m_vehicleMovement->WheelSetups) base.m_wheelClasses.Add(setup.WheelClass);
    }
    QVehicleUpgradeTables::SetBaseData(vehicleClass, base);
    // Passing false mounts directly on this machine instead of sending a request to the server.
    MountDefaultUpgradeGroups(false);
}

// ---------------------------------------------------------------------------------------------
// queries

const FQVehicleUpgradeGroup* AQVehicle::FindUpgradeGroup(FName id) const
{
    // Null when the class has no such group. The result points into the class table, not into this
    // vehicle, so it should not be held across calls that may register the class again.
    return QVehicleUpgradeTables::FindGroup(QFindVehicleUpgradeDataForClass(this), id);
}

// The type doubles as the slot index. An index out of range gives NAME_None, the same value that
// unmounting leaves in a slot.
FName AQVehicle::GetMountedUpgradeGroup(int32 type) const
{
    return type >= 0 && type < UpgradeSlotCount ? m_mountedSlots[type].m_group.m_id : NAME_None;
}

bool AQVehicle::IsUpgradeGroupMounted(FName id) const
{
    for (const FQVehicleMountedSlot& slot : m_mountedSlots)
    {
        if (slot.IsOccupied() && slot.m_group.m_id == id) return true;
    }
    return false;
}

bool AQVehicle::IsUpgradeGroupMountedByType(EQVehicleUpgradeGroupType type) const
{
    return type < UpgradeSlotCount && m_mountedSlots[type].IsOccupied();
}

float AQVehicle::GetUpgradeMean(float FQVehicleUpgradeGroup::*field) const
{
    return QVehicleUpgradeTables::MeanOverOccupied(m_mountedSlots, UpgradeSlotCount, field);
}

float AQVehicle::GetUpgradeArmorMultiplier() const
{
    return GetUpgradeMean(&FQVehicleUpgradeGroup::m_armorBonusMultiplier);
}

// Replaces the caller's array contents. The cast drops particle effects, and also components that
// were destroyed since mounting, whose weak pointers resolve to null.
int32 AQVehicle::GetAllAttachedUpgradeMeshes(TArray<UStaticMeshComponent*>& meshes) const
{
    meshes.Empty();
    for (const FQVehicleMountedSlot& slot : m_mountedSlots)
    {
        if (!slot.IsOccupied()) continue;
        for (const TWeakObjectPtr<USceneComponent>& attached : slot.m_attachedComponents)
        {
            if (UStaticMeshComponent* mesh = Cast<UStaticMeshComponent>(attached.Get())) meshes.Add(mesh);
        }
    }
    return meshes.Num();
}

// Each vehicle reports an id once, so an unknown id in the replicated list does not log again on
// every update.
void AQVehicle::WarnUnknownUpgradeGroup(FName id, const char* where)
{
    if (m_warnedUpgradeIds.Contains(id)) return;
    m_warnedUpgradeIds.Add(id);
    UE_LOG(LogQVehicle, Warning, "AQVehicle::%s: %s has no upgrade group %s; nothing mounted", where, *GetName(), *id.ToString());
}

// ---------------------------------------------------------------------------------------------
// mounting

void AQVehicle::MountUpgradeGroup(FName id, bool replicate, bool updateVariations)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::MountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    // A client only asks here and mounts nothing itself. Its meshes appear later, when the
    // server's changed id list arrives and OnRep_MountedUpgradeIds mounts with replicate false.
    if (replicate && !HasAuthority())
    {
        if (AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
            player->ServerVehicleMountUpgradeGroup(this, id);
        else
            UE_LOG(LogQVehicle, Error, "AQVehicle::MountUpgradeGroup: Unable to retrieve first player controller.");
        return;
    }
    const FQVehicleUpgradeGroup* group = FindUpgradeGroup(id);
    if (!group)
    {
        WarnUnknownUpgradeGroup(id, "MountUpgradeGroup");
        return;
    }
    MountUpgradeGroup(group, replicate, updateVariations);
}

void AQVehicle::MountUpgradeGroup(const FQVehicleUpgradeGroup* group, bool replicate, bool updateVariations)
{
    if (!group)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::MountUpgradeGroup: Missing part. %s", *GetName());
        return;
    }
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::MountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    // The type indexes m_mountedSlots below, so a value past the last slot has to stop here. All
    // the refusals come before the unmount, so a rejected group leaves the current one in place.
    if (group->m_type >= UpgradeSlotCount)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::MountUpgradeGroup: upgrade group %s of %s has type %d, which has no mount slot", *group->m_id.ToString(),
               *GetName(), static_cast<int32>(group->m_type));
        return;
    }
    FQVehicleMountedSlot slot;
    // Copied before the unmount, which can run the script event through HandleChangedUpgrades. A
    // script that registers the class again could leave the group pointer dangling.
    slot.m_group = *group;
    const int32 type = group->m_type;
    // One group per type: whatever holds the slot goes first, along with its components and its
    // replicated id.
    UnmountUpgradeGroupByCategory(type, replicate);

    // A part may hang from a socket or directly from a bone. A missing name skips that one
    // attachment with a warning; the rest of the group still mounts.
    const auto usable = [this](FName socket)
    {
        if (!socket.IsNone() && (VehicleMesh->DoesSocketExist(socket) || VehicleMesh->GetBoneIndex(socket) != INDEX_NONE)) return true;
        UE_LOG(LogQVehicle, Warning, "AQVehicle::MountUpgradeGroup: Target socket/bone does not exist on vehicle chassis mesh. Socket=%s. Actor=%s",
               *socket.ToString(), *GetName());
        return false;
    };
    for (const FQVehicleUpgrade& part : slot.m_group.m_parts)
    {
        if (part.m_mesh)
        {
            // One component per socket: a part with four sockets gives four meshes, each with its
            // own offset.
            for (const FQVehicleUpgradeSocket& socket : part.m_sockets)
            {
                if (!usable(socket.m_name)) continue;
                UStaticMeshComponent* mesh = NewObject<UStaticMeshComponent>(this);
                mesh->SetStaticMesh(part.m_mesh);
                mesh->SetCollisionObjectType(ECC_Vehicle);
                mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
                mesh->SetCollisionResponseToAllChannels(ECR_Block);
                mesh->BodyInstance.bNotifyRigidBodyCollision = true;
                // The offset is set first and KeepRelativeOffset preserves it through the
                // attachment. Registering last lets the component enter the world already in
                // place.
                mesh->SetRelativeTransform(socket.m_offset);
                mesh->AttachTo(VehicleMesh, socket.m_name, EAttachLocation::KeepRelativeOffset);
                mesh->RegisterComponent();
                slot.m_attachedComponents.Add(mesh);
            }
        }
        if (part.m_particle)
        {
            for (const FQVehicleUpgradeSocket& socket : part.m_particleSockets)
            {
                if (!usable(socket.m_name)) continue;
                UParticleSystemComponent* effect =
                    UGameplayStatics::SpawnEmitterAttached(part.m_particle, VehicleMesh, socket.m_name, socket.m_offset.GetLocation(),
                                                           socket.m_offset.Rotator(), EAttachLocation::KeepRelativeOffset, true);
                if (!effect) continue;
                const FVector scale = socket.m_offset.GetScale3D();
                // The spawn call takes only location and rotation, so the scale has to be set
                // separately. A scale of (1, 1, 2) is applied, while (1, 1, 1) needs no call.
                if (scale.X != 1.0f || scale.Y != 1.0f || scale.Z != 1.0f) effect->SetRelativeScale3D(scale);
                // Kept so that unmounting can remove the effect. The reference is weak, as the
                // effect is spawned to destroy itself when it finishes.
                slot.m_attachedComponents.Add(effect);
            }
        }
    }
    // Taken out before the move below, after which the local slot can no longer be relied on for
    // its id.
    const FName id = slot.m_group.m_id;
    // The slot has to be stored before the calls below, because variations, grab locations and
    // movement values are all computed from m_mountedSlots.
    m_mountedSlots[type] = std::move(slot);
    if (updateVariations) UpdateMountedUpgradeMeshVariations();
    // Only the authority edits the list that clients follow. The forced update is sent only when
    // Add reports a change.
    if (HasAuthority() && m_mountedUpgradeIdsRep.Add(id)) ForceNetUpdate();
    // While a level is being added, only the grab locations are refreshed; torque, mass, wheels,
    // armour and the script event are left out.
    if (QVehicleUpgrading::IsInLevelInitialization(*this))
        UpdateBlockedGrabLocations();
    else
        HandleChangedUpgrades();
}

void AQVehicle::MountDefaultUpgradeGroups(bool replicate)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::MountDefaultUpgradeGroups: Missing chassis mesh. %s", *GetName());
        return;
    }
    if (replicate && !HasAuthority())
    {
        if (AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
            player->ServerVehicleMountDefaultUpgradeGroups(this);
        else
            UE_LOG(LogQVehicle, Error, "AQVehicle::MountDefaultUpgradeGroups: Unable to retrieve first player controller.");
        return;
    }
    // a copy: mounting may run scripts that register the class again
    const TArray<FQVehicleUpgradeGroup> groups = QFindVehicleUpgradeDataForClass(this);
    for (const FQVehicleUpgradeGroup& group : groups)
    {
        // Variations are held back for each group and updated once after the loop, since every
        // update covers the whole mounted set. If two defaults share a type, the later one in the
        // table replaces the earlier.
        if (group.m_isDefault) MountUpgradeGroup(&group, replicate, false);
    }
    UpdateMountedUpgradeMeshVariations();
}

// ---------------------------------------------------------------------------------------------
// unmounting

void AQVehicle::UnmountUpgradeGroup(FName id)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    if (!HasAuthority())
    {
        if (AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
            player->ServerVehicleUnmountUpgradeGroup(this, id);
        else
            UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroup: Unable to retrieve first player controller.");
        return;
    }
    // Looks through the slots instead of the class table, so an id that is not mounted ends
    // without effect or log message. An id can sit in one slot only, the one of its type, hence
    // the return after the first match.
    for (int32 index = 0; index < UpgradeSlotCount; ++index)
    {
        if (!m_mountedSlots[index].IsOccupied() || m_mountedSlots[index].m_group.m_id != id) continue;
        UnmountUpgradeGroupBySlot(index);
        return;
    }
}

// Unmounts here when replicate is false or this machine has authority; otherwise the request goes
// to the server.
void AQVehicle::UnmountUpgradeGroupByCategory(int32 type, bool replicate)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroupByCategory: Missing chassis mesh. %s", *GetName());
        return;
    }
    if (!replicate || HasAuthority())
    {
        UnmountUpgradeGroupBySlot(type);
        return;
    }
    // The request carries the type as an int8. Clamping first sends 300 as 127, where a bare cast
    // would wrap it to 44.
    if (AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld()))
        player->ServerVehicleUnmountUpgradeGroupByType(this, static_cast<int8>(FMath::Clamp(type, -128, 127)));
    else
        UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroupByCategory: Unable to retrieve first player controller.");
}

// The local end of every unmount path. It removes the components, takes the id off the replicated
// list, empties the slot and recomputes what the remaining groups give.
void AQVehicle::UnmountUpgradeGroupBySlot(int32 index)
{
    if (index < 0 || index >= UpgradeSlotCount)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroup: Invalid group type. %s", *GetName());
        return;
    }
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::UnmountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    FQVehicleMountedSlot& slot = m_mountedSlots[index];
    if (!slot.IsOccupied()) return;
    for (int32 part = slot.m_attachedComponents.Num() - 1; part >= 0; --part)
    {
        USceneComponent* component = slot.m_attachedComponents[part].Get();
        // Finished effects and components destroyed elsewhere have left null weak pointers behind.
        if (!component) continue;
        component->DetachFromParent(false);
        component->SetHiddenInGame(true, true);
        static_cast<UActorComponent*>(component)->DestroyComponent();
    }
    slot.m_attachedComponents.Empty();
    // Has to run before the id is cleared on the next line, since it is the key to remove.
    if (HasAuthority() && m_mountedUpgradeIdsRep.Remove(slot.m_group.m_id)) ForceNetUpdate();
    // Cleared before the recalculation below, which would otherwise still count this group.
    slot.m_group.m_id = NAME_None;
    if (QVehicleUpgrading::IsInLevelInitialization(*this))
        UpdateBlockedGrabLocations();
    else
        HandleChangedUpgrades();
}

// ---------------------------------------------------------------------------------------------
// what the mounted set changes

void AQVehicle::HandleChangedUpgrades()
{
    // Without a movement component the whole update ends here, including armour, grab locations
    // and the script event.
    if (!m_vehicleMovement) return;
    const FQVehicleUpgradeBaseData* base = QVehicleUpgradeTables::FindBaseData(GetClass());
    if (!base)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleChangedUpgrades. Missing vehicle base data. %s", *GetName());
    }
    else
    {
        // Everything is recomputed from the base data and the current slots, never adjusted from
        // the previous result. Mounting and unmounting in any order therefore cannot build up
        // drift.
        int32 occupied = 0;
        float torque = 0.0f;
        float mass = 0.0f;
        const TArray<TSubclassOf<UVehicleWheel>>* wheels = nullptr;
        for (const FQVehicleMountedSlot& slot : m_mountedSlots)
        {
            if (!slot.IsOccupied()) continue;
            ++occupied;
            torque += slot.m_group.m_enginePeakTorqueMultiplier;
            mass += slot.m_group.m_mass;
            // The last occupied slot with wheels wins; wheel sets are not merged.
            if (!slot.m_group.m_wheelSetup.IsEmpty()) wheels = &slot.m_group.m_wheelSetup;
        }
        // Torque uses the mean of the multipliers, mass the sum. With base values of 500 and 1500,
        // groups of 1.2 and 1.0 weighing 100 and 50 give 1.1 * 500 = 550 torque and 1650 mass.
        // With no group mounted the factor is 1, which also avoids dividing by zero.
        const float peakTorque = (occupied > 0 ? torque / static_cast<float>(occupied) : 1.0f) * base->m_peakTorque;
        const float totalMass = mass + base->m_mass;
        // authored numbers that are not finite would reach the physics vehicle
        if (!std::isfinite(peakTorque) || !std::isfinite(totalMass))
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleChangedUpgrades: the mounted groups of %s give peak torque %f and mass %f; both kept",
                   *GetName(), peakTorque, totalMass);
        }
        else
        {
            // Written and applied only when changed, so a group that alters neither value does not
            // make the physics vehicle redo its setup.
            if (peakTorque != m_vehicleMovement->EngineSetup.PeakTorque)
            {
                m_vehicleMovement->EngineSetup.PeakTorque = peakTorque;
                m_vehicleMovement->ApplyEngineSetup();
            }
            if (totalMass != m_vehicleMovement->Mass)
            {
                m_vehicleMovement->Mass = totalMass;
                m_vehicleMovement->ApplyVehicleMass();
            }
        }
        // Falling back to the base classes puts the original wheels back once the group that
        // replaced them is unmounted.
        m_vehicleMovement->SetWheelClasses(wheels ? *wheels : base->m_wheelClasses);
    }
    // Runs on the authority only. Replacing a group comes through here twice, once for the unmount
    // and once for the mount.
    if (HasAuthority()) RestoreArmor();
    // The script event comes last, so scripts see the finished state.
    UpdateBlockedGrabLocations();
    OnMountedUpgradesChanged();
}

// Rebuilt from all the occupied slots instead of removing one group's names: a location blocked by
// two groups must stay blocked when one of them goes.
void AQVehicle::UpdateBlockedGrabLocations()
{
    if (!m_pawnGrabComponent) return;
    TArray<FName>& blocked = m_pawnGrabComponent->m_blockedGrabLocations;
    blocked.Empty();  // storage released too
    for (const FQVehicleMountedSlot& slot : m_mountedSlots)
    {
        if (slot.IsOccupied()) blocked.Append(slot.m_group.m_blockedGrabLocations);
    }
}

// Brings a client's slots in line with the server's list. Groups missing from the list go first,
// then the new ones are mounted. If the list changes from A, B to B, C, then A is unmounted, B is
// left untouched and C is mounted.
void AQVehicle::OnRep_MountedUpgradeIds()
{
    // The authority's list is written from its own slots, so there is nothing to follow.
    if (HasAuthority()) return;
    const TArray<FName> ids = m_mountedUpgradeIdsRep.GetIds();
    for (int32 index = 0; index < UpgradeSlotCount; ++index)
    {
        if (m_mountedSlots[index].IsOccupied() && !ids.Contains(m_mountedSlots[index].m_group.m_id)) UnmountUpgradeGroupBySlot(index);
    }
    for (const FName& id : ids)
    {
        // replicate is false because a client passing true would send the server a request for
        // what it has just announced. Ids already mounted are skipped, which spares their
        // components a rebuild.
        if (!IsUpgradeGroupMounted(id)) MountUpgradeGroup(id, false, true);
    }
}
