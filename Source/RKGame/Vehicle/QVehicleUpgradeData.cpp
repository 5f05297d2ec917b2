/*
 * Holds the upgrade data that vehicles share and the list of group ids mounted on one vehicle. Two
 * process-wide tables, keyed by class, keep each class's groups and base movement values; they
 * must be written through the Set functions before a lookup finds anything. The mounted list
 * carries only ids, so a reader turns an id back into its group with FindGroup on the class's
 * groups. MeanOverOccupied then combines one field of the mounted groups into a single value.
 */
#include "Vehicle/QVehicleUpgradeData.h"

#include "Engine/StaticMesh.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicles/VehicleWheel.h"

#include <map>
#include <set>

IMPLEMENT_ENUM(EQVehicleUpgradeGroupType, "/Script/RKGame", QVUGT_Defense, QVUGT_Offense, QVUGT_Driving, QVUGT_Material, QVUGT_MAX)
IMPLEMENT_ENUM(EQVehicleUpgradeCategory, "/Script/RKGame", QVCC_Bumpers, QVCC_Windows, QVCC_Doors, QVCC_Tires, QVCC_Armor, QVCC_Weapons, QVCC_Engine,
               QVCC_Lights, QVCC_Visuals, QVCC_Misc, QVCC_MAX)
IMPLEMENT_ENUM(EQVehicleMaterialVariationType, "/Script/RKGame", QVMVT_Scalar, QVMVT_Vector, QVMVT_MAX)
IMPLEMENT_STRUCT(FQVehicleUpgradeSocket, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleUpgrade, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleMaterialVariation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleUpgradeGroup, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleMountedGroupsArrayItem, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleMountedGroupsArray, "/Script/RKGame")

void FQVehicleUpgradeSocket::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQVehicleUpgradeSocket::m_name, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_offset", &FQVehicleUpgradeSocket::m_offset, CPF_Edit | CPF_BlueprintVisible);
}

void FQVehicleUpgrade::DeclareReflection(FClassBuilder& c)
{
    using T = FQVehicleUpgrade;
    // No read-only flag here, unlike in FQVehicleUpgradeGroup, so scripts can also fill in a part
    // of their own.
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_category", &T::m_category, flags);
    c.Property("m_sockets", &T::m_sockets, flags);
    c.Property("m_mesh", &T::m_mesh, flags);
    c.Property("m_particleSockets", &T::m_particleSockets, flags);
    c.Property("m_particle", &T::m_particle, flags);
    c.Property("m_name", &T::m_name, flags);
    c.Property("m_details", &T::m_details, flags);
}

void FQVehicleMaterialVariation::DeclareReflection(FClassBuilder& c)
{
    using T = FQVehicleMaterialVariation;
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_type", &T::m_type, flags);
    c.Property("m_materialIndex", &T::m_materialIndex, flags);
    c.Property("m_parameterName", &T::m_parameterName, flags);
    c.Property("m_parameterCollectionName", &T::m_parameterCollectionName, flags);
    c.Property("m_vector", &T::m_vector, flags);
    c.Property("m_scalar", &T::m_scalar, flags);
    c.Property("m_material", &T::m_material, flags);
    c.Property("m_materialCreateDynamicInstance", &T::m_materialCreateDynamicInstance, flags);
}

void FQVehicleUpgradeGroup::DeclareReflection(FClassBuilder& c)
{
    using T = FQVehicleUpgradeGroup;
    // scripts read the groups; only the class defaults author them
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_id", &T::m_id, flags);
    c.Property("m_type", &T::m_type, flags);
    c.Property("m_name", &T::m_name, flags);
    c.Property("m_details", &T::m_details, flags);
    c.Property("m_level", &T::m_level, flags);
    c.Property("m_costAsp", &T::m_costAsp, flags);
    c.Property("m_armorBonusMultiplier", &T::m_armorBonusMultiplier, flags);
    c.Property("m_damageBonusMultiplier", &T::m_damageBonusMultiplier, flags);
    c.Property("m_stabilityBonusMultiplier", &T::m_stabilityBonusMultiplier, flags);
    c.Property("m_enginePeakTorqueMultiplier", &T::m_enginePeakTorqueMultiplier, flags);
    c.Property("m_mass", &T::m_mass, flags);
    c.Property("m_wheelSetup", &T::m_wheelSetup, flags);
    c.Property("m_isDefault", &T::m_isDefault, flags);
    c.Property("m_parts", &T::m_parts, flags);
    c.Property("m_materialVariations", &T::m_materialVariations, flags);
    c.Property("m_blockedGrabLocations", &T::m_blockedGrabLocations, flags);
}

void FQVehicleMountedGroupsArrayItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_id", &FQVehicleMountedGroupsArrayItem::m_id);
}

void FQVehicleMountedGroupsArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_ids", &FQVehicleMountedGroupsArray::m_ids);
}

bool FQVehicleMountedGroupsArray::Contains(FName id) const
{
    return m_ids.ContainsByPredicate([id](const FQVehicleMountedGroupsArrayItem& item) { return item.m_id == id; });
}

// Refusing a listed id keeps ids unique, which is why Remove can stop at its first match. A second
// Add of the same id returns false and marks nothing for replication.
bool FQVehicleMountedGroupsArray::Add(FName id)
{
    if (Contains(id)) return false;
    // The reference points into the array and is good only until the array next changes, so the
    // item is filled and marked straight away.
    FQVehicleMountedGroupsArrayItem& item = m_ids.Emplace_GetRef();
    item.m_id = id;
    MarkItemDirty(item);
    MarkArrayDirty();
    return true;
}

bool FQVehicleMountedGroupsArray::Remove(FName id)
{
    for (int32 index = 0; index < m_ids.Num(); ++index)
    {
        if (m_ids[index].m_id != id) continue;
        // Removal shifts the later items down, which is harmless to the loop because the function
        // returns right after it.
        m_ids.RemoveAt(index);
        MarkArrayDirty();
        return true;
    }
    return false;
}

// Returns a copy, so a caller can walk the ids while calling Add or Remove on the list.
TArray<FName> FQVehicleMountedGroupsArray::GetIds() const
{
    TArray<FName> ids;
    for (const FQVehicleMountedGroupsArrayItem& item : m_ids) ids.Add(item.m_id);
    return ids;
}

namespace QVehicleUpgradeTables
{
namespace
{
// keyed by the class object; classes live as long as the process
std::map<const UClass*, TArray<FQVehicleUpgradeGroup>>& GroupTable()
{
    // Built on first use, so the table is ready even for a caller that runs during static
    // initialisation. Map entries do not move when other classes are added, so a pointer to one
    // class's array survives the registration of another.
    static std::map<const UClass*, TArray<FQVehicleUpgradeGroup>> table;
    return table;
}
std::map<const UClass*, FQVehicleUpgradeBaseData>& BaseTable()
{
    static std::map<const UClass*, FQVehicleUpgradeBaseData> table;
    return table;
}
}  // namespace

// Creates the entry on the first call for a class and overwrites it on later ones. Overwriting
// keeps the array object but replaces its elements, so pointers to single groups obtained from
// FindGroup must not be kept across it. A null class is ignored, which keeps null from ever being
// a key.
void SetUpgradeGroups(const UClass* vehicleClass, const TArray<FQVehicleUpgradeGroup>& groups)
{
    if (vehicleClass) GroupTable()[vehicleClass] = groups;
}

void SetBaseData(const UClass* vehicleClass, const FQVehicleUpgradeBaseData& data)
{
    if (vehicleClass) BaseTable()[vehicleClass] = data;
}

// Matches the exact class; a parent's entry is not consulted. It uses find because operator[]
// would insert an empty entry and make an unregistered class look registered. A class registered
// with no groups gives a pointer to an empty array, not null.
const TArray<FQVehicleUpgradeGroup>* FindUpgradeGroups(const UClass* vehicleClass)
{
    const auto found = GroupTable().find(vehicleClass);
    return found == GroupTable().end() ? nullptr : &found->second;
}

const FQVehicleUpgradeBaseData* FindBaseData(const UClass* vehicleClass)
{
    const auto found = BaseTable().find(vehicleClass);
    return found == BaseTable().end() ? nullptr : &found->second;
}

// The result points into the array passed in, so that array must outlive it and stay unchanged
// while it is used.
const FQVehicleUpgradeGroup* FindGroup(const TArray<FQVehicleUpgradeGroup>& groups, FName id)
{
    for (const FQVehicleUpgradeGroup& group : groups)
    {
        if (group.m_id == id) return &group;
    }
    return nullptr;
}

// Averages instead of multiplying, and empty slots count neither in the sum nor in the divisor.
// With four slots, two of them occupied with 1.5 and 1.0, the result is 2.5 / 2 = 1.25. The field
// is chosen by member pointer, so one loop serves every float field; slots must hold at least
// count entries.
float MeanOverOccupied(const FQVehicleMountedSlot* slots, int32 count, float FQVehicleUpgradeGroup::*field)
{
    float sum = 0.0f;
    int32 occupied = 0;
    for (int32 index = 0; index < count; ++index)
    {
        if (!slots[index].IsOccupied()) continue;
        sum += slots[index].m_group.*field;
        ++occupied;
    }
    // Avoids dividing by zero; 1.0 leaves a value unchanged when the result is used as a
    // multiplier.
    return occupied > 0 ? sum / static_cast<float>(occupied) : 1.0f;
}
}  // namespace QVehicleUpgradeTables

const TArray<FQVehicleUpgradeGroup>& QFindVehicleUpgradeDataForClass(const UObject* object)
{
    // Static because the function returns a reference, which must stay valid after the call when
    // there are no groups to give.
    static const TArray<FQVehicleUpgradeGroup> none;
    if (!object) return none;
    const UClass* vehicleClass = object->GetClass();
    // With no class object there is no key for the table, so the vehicle's own m_upgrades are used
    // instead.
    if (!vehicleClass)
    {
        const AQVehicle* vehicle = Cast<AQVehicle>(object);
        return vehicle ? vehicle->m_upgrades : none;
    }
    if (const TArray<FQVehicleUpgradeGroup>* groups = QVehicleUpgradeTables::FindUpgradeGroups(vehicleClass)) return *groups;
    static std::set<const UClass*> warned;
    // insert reports true only the first time a class is added, which limits the warning to one
    // per class. The table is searched before this point, so a class that registers after its
    // warning is still found.
    if (warned.insert(vehicleClass).second)
    {
        UE_LOG(LogQVehicle, Warning, "QFindVehicleUpgradeDataForClass: no upgrade table for %s; no initialised vehicle of the class registered one",
               *vehicleClass->GetName());
    }
    return none;
}
