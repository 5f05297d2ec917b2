// Readers for the parts that mesh content files share: vectors ([x, y, z]), rotators ([pitch, yaw,
// roll]), transforms ({"location", "rotation", "scale"}), simple collision, triangle meshes and
// material slots. Each logs what it cannot read (naming the file) and leaves its output neutral.
//   collision: {"boxes": [{"center", "rotation", "extent" (half) | "size" (full)}],
//               "spheres": [{"center", "radius"}],
//               "capsules": [{"center", "rotation", "radius", "length" (straight part)}],
//               "convex": [{"vertices": [[x, y, z], ...]}]}
//   triangles: {"vertices": [[x, y, z], ...], "indices": [i0, i1, i2, ...]}
//   materials: [{"slot": "Body", "material": "/Game/Materials/M_Body.M_Body"}, ...]
#pragma once

#include "Core/Json/JsonObject.h"
#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/NameTypes.h"
#include "Physics/AggregateGeom.h"
#include "Physics/TriMeshCollisionData.h"

class UMaterialInterface;

struct FMeshMaterialSlot
{
    FName SlotName;
    UMaterialInterface* Material = nullptr;
};

// A named place on a mesh: relative to the mesh (static meshes) or to a bone (skeletal meshes).
//   sockets: [{"name": "Muzzle", "bone": "hand_r", "location": [..], "rotation": [..], "scale": [..]}]
struct FMeshSocket
{
    FName SocketName;
    FName BoneName;  // skeletal meshes only
    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FVector RelativeScale = FVector::OneVector;

    FTransform GetLocalTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale); }
};

namespace MeshAssetJson
{
bool ReadVector(const FJsonValue& value, FVector& out);
bool ReadVectorField(const FJsonObject& object, const FString& field, FVector& out);
bool ReadRotatorField(const FJsonObject& object, const FString& field, FRotator& out);
// Missing parts stay identity; false when a part is there but malformed.
bool ReadTransform(const FJsonObject& object, FTransform& out);
bool ReadAggGeom(const FJsonObject& object, FKAggregateGeom& out, const FString& context);
bool ReadTriMesh(const FJsonObject& object, FTriMeshCollisionData& out, const FString& context);
void ReadMaterialSlots(const FJsonObject& json, TArray<FMeshMaterialSlot>& out, const FString& context);
void ReadSockets(const FJsonObject& json, TArray<FMeshSocket>& out, const FString& context);
// "bounds": {"min": [..], "max": [..]}; false (out empty) when absent or malformed.
bool ReadBounds(const FJsonObject& json, FBox& out, const FString& context);
// The local box of simple shapes (empty for none).
FBox CalcAggGeomBox(const FKAggregateGeom& geom);
}
