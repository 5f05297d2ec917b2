// The upgrade groups a vehicle class offers: named sets of parts (meshes and effects on chassis
// sockets or bones), material changes and modifiers (armour, collision and stability damage, engine
// torque, mass, wheels, blocked grab locations). A class's groups and its movement's base values live
// once per class in process-wide tables that every vehicle's initialisation writes; a vehicle holds
// one mounted slot per group type, and the server's list of mounted ids reaches every client by delta.
#pragma once

#include "Core/Math/LinearColor.h"
#include "Core/Math/Transform.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Net/FastArraySerializer.h"

class UMaterialInterface;
class UParticleSystem;
class USceneComponent;
class UStaticMesh;
class UVehicleWheel;

// A group's type is also the index of the mounted slot it takes.
enum EQVehicleUpgradeGroupType : uint8
{
    QVUGT_Defense = 0,
    QVUGT_Offense,
    QVUGT_Driving,
    QVUGT_Material,
    QVUGT_MAX,
};
DECLARE_ENUM(EQVehicleUpgradeGroupType)

// The kind of a part, for the customisation screen only.
enum EQVehicleUpgradeCategory : uint8
{
    QVCC_Bumpers = 0,
    QVCC_Windows,
    QVCC_Doors,
    QVCC_Tires,
    QVCC_Armor,
    QVCC_Weapons,
    QVCC_Engine,
    QVCC_Lights,
    QVCC_Visuals,
    QVCC_Misc,
    QVCC_MAX,
};
DECLARE_ENUM(EQVehicleUpgradeCategory)

enum EQVehicleMaterialVariationType : uint8
{
    QVMVT_Scalar = 0,
    QVMVT_Vector,
    QVMVT_MAX,
};
DECLARE_ENUM(EQVehicleMaterialVariationType)

// Where a copy of a part goes: a socket or bone of the chassis, and the offset from it.
struct FQVehicleUpgradeSocket
{
    DECLARE_STRUCT(FQVehicleUpgradeSocket)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_name;
    FTransform m_offset = FTransform::Identity;
};

// One visual part: a mesh copied onto each of m_sockets, an effect onto each of m_particleSockets.
struct FQVehicleUpgrade
{
    DECLARE_STRUCT(FQVehicleUpgrade)
public:
    static void DeclareReflection(FClassBuilder& c);

    EQVehicleUpgradeCategory m_category = QVCC_Bumpers;
    TArray<FQVehicleUpgradeSocket> m_sockets;
    UStaticMesh* m_mesh = nullptr;  // [opt]
    TArray<FQVehicleUpgradeSocket> m_particleSockets;
    UParticleSystem* m_particle = nullptr;  // [opt]
    FText m_name;
    FText m_details;
};

struct FQVehicleMaterialVariation
{
    DECLARE_STRUCT(FQVehicleMaterialVariation)
public:
    static void DeclareReflection(FClassBuilder& c);

    EQVehicleMaterialVariationType m_type = QVMVT_Scalar;
    int32 m_materialIndex = 0;
    FName m_parameterName;            // none: no parameter change
    FName m_parameterCollectionName;  // set: the parameter goes to that collection node's collection
    FLinearColor m_vector = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    float m_scalar = 0.0f;
    TAssetPtr<UMaterialInterface> m_material;  // none keeps the slot's material
    bool m_materialCreateDynamicInstance = false;
};

struct FQVehicleUpgradeGroup
{
    DECLARE_STRUCT(FQVehicleUpgradeGroup)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_id;  // never none for a real group: none marks an empty slot
    EQVehicleUpgradeGroupType m_type = QVUGT_Defense;
    FText m_name;
    FText m_details;
    int32 m_level = 0;
    int32 m_costAsp = 0;
    float m_armorBonusMultiplier = 1.0f;
    float m_damageBonusMultiplier = 1.0f;
    float m_stabilityBonusMultiplier = 1.0f;
    float m_enginePeakTorqueMultiplier = 1.0f;
    float m_mass = 0.0f;
    TArray<TSubclassOf<UVehicleWheel>> m_wheelSetup;  // by wheel index, replacing the base classes
    bool m_isDefault = false;
    TArray<FQVehicleUpgrade> m_parts;
    TArray<FQVehicleMaterialVariation> m_materialVariations;
    TArray<FName> m_blockedGrabLocations;  // grab locations AI pawns cannot use while mounted
};

// A vehicle's slot: a copy of the mounted group (id none: empty) and the components made for its parts.
struct FQVehicleMountedSlot
{
    bool IsOccupied() const { return !m_group.m_id.IsNone(); }

    FQVehicleUpgradeGroup m_group;
    TArray<TWeakObjectPtr<USceneComponent>> m_attachedComponents;  // in creation order
};

struct FQVehicleMountedGroupsArrayItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQVehicleMountedGroupsArrayItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_id;
};

// The server's mounted group ids, one per occupied slot in the order they were mounted.
struct FQVehicleMountedGroupsArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQVehicleMountedGroupsArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQVehicleMountedGroupsArrayItem>(m_ids, parms, *this);
    }

    bool Contains(FName id) const;
    // Appends the id unless it is listed (true when appended).
    bool Add(FName id);
    // Removes the first item with the id, keeping the order of the rest (true when one went).
    bool Remove(FName id);
    TArray<FName> GetIds() const;

    TArray<FQVehicleMountedGroupsArrayItem> m_ids;
};

// A class's movement before any group: peak torque, mass and the wheel class of each wheel setup.
struct FQVehicleUpgradeBaseData
{
    float m_peakTorque = 1.0f;
    float m_mass = 0.0f;
    TArray<TSubclassOf<UVehicleWheel>> m_wheelClasses;
};

namespace QVehicleUpgradeTables
{
// Replace the class's entries (every vehicle's initialisation writes them; they are never emptied).
void SetUpgradeGroups(const UClass* vehicleClass, const TArray<FQVehicleUpgradeGroup>& groups);
void SetBaseData(const UClass* vehicleClass, const FQVehicleUpgradeBaseData& data);
// Null when the class has not registered.
const TArray<FQVehicleUpgradeGroup>* FindUpgradeGroups(const UClass* vehicleClass);
const FQVehicleUpgradeBaseData* FindBaseData(const UClass* vehicleClass);
// The first group with the id, or null.
const FQVehicleUpgradeGroup* FindGroup(const TArray<FQVehicleUpgradeGroup>& groups, FName id);
// The mean of a group field over the occupied slots; 1.0 with none.
float MeanOverOccupied(const FQVehicleMountedSlot* slots, int32 count, float FQVehicleUpgradeGroup::*field);
}

// The groups that apply to a vehicle object: its class's entry. A class that no initialised vehicle
// registered yields no groups, with one warning per class (the data must not lead there).
const TArray<FQVehicleUpgradeGroup>& QFindVehicleUpgradeDataForClass(const UObject* object);
