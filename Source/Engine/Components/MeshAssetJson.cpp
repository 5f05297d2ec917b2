/*
 * Reads the parts of a mesh asset's JSON (simple collision shapes, triangle collision, material
 * slots, sockets and bounds) into engine structs, and computes the box around a set of simple
 * shapes. The small vector, rotator and transform readers log nothing and only report success; the
 * readers built on them log warnings prefixed with the caller's context. Shape and socket lists
 * drop a bad entry and go on, material slots keep a place for it, and triangle data is refused as
 * a whole.
 */
#include "Components/MeshAssetJson.h"

#include "Content/AssetPaths.h"
#include "Materials/MaterialInterface.h"

namespace MeshAssetJson
{
// Accepts only an array of exactly three numbers. The values are gathered in a local first, so a
// failure leaves out as it was.
bool ReadVector(const FJsonValue& value, FVector& out)
{
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    if (!value.TryGetArray(items) || !items || items->Num() != 3) return false;
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int32 i = 0; i < 3; ++i)
    {
        if (!(*items)[i] || !(*items)[i]->TryGetNumber(xyz[i])) return false;
    }
    out = FVector(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    return true;
}

// A missing field fails just like a malformed one, so callers with an optional field test HasField
// first.
bool ReadVectorField(const FJsonObject& object, const FString& field, FVector& out)
{
    const TSharedPtr<FJsonValue> value = object.TryGetField(field);
    return value && ReadVector(*value, out);
}

bool ReadRotatorField(const FJsonObject& object, const FString& field, FRotator& out)
{
    FVector pyr;
    if (!ReadVectorField(object, field, pyr)) return false;
    // The array order is pitch, yaw, roll: [0, 90, 0] is a quarter turn about the up axis.
    out = FRotator(pyr.X, pyr.Y, pyr.Z);
    return true;
}

// Absent fields keep their identity value and are no error. A malformed field makes the result
// false, but out is still filled from the fields that could be read.
bool ReadTransform(const FJsonObject& object, FTransform& out)
{
    out = FTransform::Identity;
    FVector location = FVector::ZeroVector;
    FRotator rotation = FRotator::ZeroRotator;
    FVector scale = FVector::OneVector;
    bool ok = true;
    if (object.HasField("location")) ok &= ReadVectorField(object, "location", location);
    if (object.HasField("rotation")) ok &= ReadRotatorField(object, "rotation", rotation);
    if (object.HasField("scale")) ok &= ReadVectorField(object, "scale", scale);
    out = FTransform(rotation, location, scale);
    return ok;
}

namespace
{
// Calls fn for each object in the list. When fn returns false the entry is reported as skipped, so
// fn must add to its output only as its last step, after every check has passed.
template <typename Fn>
void ForEachObject(const FJsonObject& object, const FString& field, const FString& context, Fn&& fn)
{
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    // An absent list is not an error and gives no warning.
    if (!object.TryGetArrayField(field, items) || !items) return;
    for (int32 i = 0; i < items->Num(); ++i)
    {
        const TSharedPtr<FJsonObject>* entry = nullptr;
        // The order matters: each test guards the dereference in the next, and fn runs only on a
        // real object.
        if (!(*items)[i] || !(*items)[i]->TryGetObject(entry) || !entry || !*entry || !fn(**entry))
        {
            UE_LOG(LogContent, Warning, "%s: %s entry %d is malformed and is skipped", *context, *field, i);
        }
    }
}
}

// Returns whether at least one shape was read, so true does not mean that every entry was good.
bool ReadAggGeom(const FJsonObject& object, FKAggregateGeom& out, const FString& context)
{
    out.EmptyElements();
    ForEachObject(object, "boxes", context, [&](const FJsonObject& entry) {
        FKBoxElem box;
        FVector size;
        // "extent" is a half size and is doubled, so [50, 50, 100] equals a "size" of [100, 100,
        // 200]. When both are present "extent" wins, and a malformed one drops the box without
        // trying "size".
        if (entry.HasField("extent"))
        {
            if (!ReadVectorField(entry, "extent", size)) return false;
            size *= 2.f;
        }
        else if (!ReadVectorField(entry, "size", size))
        {
            return false;
        }
        if (size.X <= 0.f || size.Y <= 0.f || size.Z <= 0.f) return false;
        box.X = size.X;
        box.Y = size.Y;
        box.Z = size.Z;
        if (entry.HasField("center") && !ReadVectorField(entry, "center", box.Center)) return false;
        if (entry.HasField("rotation") && !ReadRotatorField(entry, "rotation", box.Rotation)) return false;
        out.BoxElems.Add(box);
        return true;
    });
    ForEachObject(object, "spheres", context, [&](const FJsonObject& entry) {
        FKSphereElem sphere;
        double radius = 0.0;
        if (!entry.TryGetNumberField("radius", radius) || radius <= 0.0) return false;
        sphere.Radius = static_cast<float>(radius);
        if (entry.HasField("center") && !ReadVectorField(entry, "center", sphere.Center)) return false;
        out.SphereElems.Add(sphere);
        return true;
    });
    ForEachObject(object, "capsules", context, [&](const FJsonObject& entry) {
        FKSphylElem capsule;
        double radius = 0.0;
        double length = 0.0;
        if (!entry.TryGetNumberField("radius", radius) || radius <= 0.0) return false;
        // The result is ignored on purpose: without a length it stays 0 and the capsule is a
        // sphere. The length leaves out the hemispheres.
        entry.TryGetNumberField("length", length);
        if (length < 0.0) return false;
        capsule.Radius = static_cast<float>(radius);
        capsule.Length = static_cast<float>(length);
        if (entry.HasField("center") && !ReadVectorField(entry, "center", capsule.Center)) return false;
        if (entry.HasField("rotation") && !ReadRotatorField(entry, "rotation", capsule.Rotation)) return false;
        out.SphylElems.Add(capsule);
        return true;
    });
    ForEachObject(object, "convex", context, [&](const FJsonObject& entry) {
        FKConvexElem convex;
        const TArray<TSharedPtr<FJsonValue>>* vertices = nullptr;
        // Four points are the fewest that can enclose a volume. One bad vertex drops the whole
        // hull.
        if (!entry.TryGetArrayField("vertices", vertices) || !vertices || vertices->Num() < 4) return false;
        for (const TSharedPtr<FJsonValue>& vertex : *vertices)
        {
            FVector point;
            if (!vertex || !ReadVector(*vertex, point)) return false;
            convex.VertexData.Add(point);
        }
        out.ConvexElems.Add(std::move(convex));
        return true;
    });
    return !out.IsEmpty();
}

// Any bad vertex or index rejects the whole mesh, since dropping a vertex would shift the ones
// that later indices refer to.
bool ReadTriMesh(const FJsonObject& object, FTriMeshCollisionData& out, const FString& context)
{
    out = FTriMeshCollisionData();
    const TArray<TSharedPtr<FJsonValue>>* vertices = nullptr;
    const TArray<TSharedPtr<FJsonValue>>* indices = nullptr;
    if (!object.TryGetArrayField("vertices", vertices) || !vertices || !object.TryGetArrayField("indices", indices) || !indices ||
        indices->Num() % 3 != 0)
    {
        UE_LOG(LogContent, Warning, "%s: triangles need \"vertices\" and a multiple of three \"indices\"", *context);
        return false;
    }
    // Built aside and moved out at the end, so a failure leaves out empty rather than half filled.
    FTriMeshCollisionData mesh;
    for (const TSharedPtr<FJsonValue>& vertex : *vertices)
    {
        FVector point;
        if (!vertex || !ReadVector(*vertex, point))
        {
            UE_LOG(LogContent, Warning, "%s: a triangle vertex is not [x, y, z]", *context);
            return false;
        }
        mesh.Vertices.Add(point);
    }
    for (int32 i = 0; i < indices->Num(); i += 3)
    {
        int32 corner[3] = {0, 0, 0};
        for (int32 k = 0; k < 3; ++k)
        {
            // The vertices must all be read by now, as their count is the upper limit for an
            // index. The multiple of three checked above keeps i + k inside the list.
            if (!(*indices)[i + k] || !(*indices)[i + k]->TryGetNumber(corner[k]) || corner[k] < 0 || corner[k] >= mesh.Vertices.Num())
            {
                UE_LOG(LogContent, Warning, "%s: triangle index %d is not a vertex", *context, i + k);
                return false;
            }
        }
        mesh.Indices.Add(FTriIndices{corner[0], corner[1], corner[2]});
    }
    out = std::move(mesh);
    return !out.IsEmpty();
}

// Each item yields exactly one slot, even when it is malformed or its material fails to load, so a
// slot's index matches its position in the JSON.
void ReadMaterialSlots(const FJsonObject& json, TArray<FMeshMaterialSlot>& out, const FString& context)
{
    out.Reset();
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    if (!json.TryGetArrayField("materials", items) || !items) return;
    for (int32 i = 0; i < items->Num(); ++i)
    {
        FMeshMaterialSlot slot;
        const TSharedPtr<FJsonObject>* entry = nullptr;
        FString path;
        // An item may be an object with "slot" and "material", or just a material path as a
        // string, which leaves the slot name at its default.
        if ((*items)[i] && (*items)[i]->TryGetObject(entry) && entry && *entry)
        {
            FString name;
            if ((*entry)->TryGetStringField("slot", name)) slot.SlotName = FName(*name);
            (*entry)->TryGetStringField("material", path);
        }
        else if (!(*items)[i] || !(*items)[i]->TryGetString(path))
        {
            UE_LOG(LogContent, Warning, "%s: material slot %d is malformed; it stays empty", *context, i);
        }
        if (!path.IsEmpty())
        {
            slot.Material = Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, *path));
            if (!slot.Material) UE_LOG(LogContent, Warning, "%s: material '%s' of slot %d did not load", *context, *path, i);
        }
        out.Add(slot);
    }
}

void ReadSockets(const FJsonObject& json, TArray<FMeshSocket>& out, const FString& context)
{
    out.Reset();
    ForEachObject(json, "sockets", context, [&](const FJsonObject& entry) {
        FMeshSocket socket;
        FString name;
        // A socket needs a name; the bone is optional.
        if (!entry.TryGetStringField("name", name) || name.IsEmpty()) return false;
        socket.SocketName = FName(*name);
        FString bone;
        if (entry.TryGetStringField("bone", bone)) socket.BoneName = FName(*bone);
        FTransform local;
        // Here a malformed location, rotation or scale drops the socket, though the transform was
        // partly filled.
        if (!ReadTransform(entry, local)) return false;
        socket.RelativeLocation = local.GetLocation();
        socket.RelativeRotation = local.Rotator();
        socket.RelativeScale = local.GetScale3D();
        out.Add(socket);
        return true;
    });
}

// Missing bounds return false silently, while malformed ones also log. Equal min and max on an
// axis are accepted, so a flat mesh can have bounds.
bool ReadBounds(const FJsonObject& json, FBox& out, const FString& context)
{
    out = FBox(ForceInit);
    const TSharedPtr<FJsonObject>* bounds = nullptr;
    if (!json.TryGetObjectField("bounds", bounds) || !bounds || !*bounds) return false;
    FVector min;
    FVector max;
    if (!ReadVectorField(**bounds, "min", min) || !ReadVectorField(**bounds, "max", max) || min.X > max.X || min.Y > max.Y || min.Z > max.Z)
    {
        UE_LOG(LogContent, Warning, "%s: bounds need \"min\" and \"max\" with min below max", *context);
        return false;
    }
    out = FBox(min, max);
    return true;
}

// Adds up the boxes of all shapes in the geometry's local space. With no shapes the result is
// still the invalid box it started as, so callers should check IsValid.
FBox CalcAggGeomBox(const FKAggregateGeom& geom)
{
    FBox box(ForceInit);
    for (const FKSphereElem& sphere : geom.SphereElems) box += FBox::BuildAABB(sphere.Center, FVector(sphere.Radius));
    for (const FKBoxElem& elem : geom.BoxElems)
    {
        // The element holds full edge lengths, hence the half. Sizes (100, 20, 20) turned 90
        // degrees in yaw give half extents (10, 50, 10).
        box += FBox::BuildAABB(FVector::ZeroVector, FVector(elem.X, elem.Y, elem.Z) * 0.5f).TransformBy(FTransform(elem.Rotation, elem.Center));
    }
    for (const FKSphylElem& sphyl : geom.SphylElems)
    {
        // The capsule runs along Z, with a hemisphere beyond each end of its length: radius 10 and
        // length 40 reach 10 + 20 = 30 up and down. When tilted, the box around this box can be
        // larger than the capsule needs.
        const FVector extent(sphyl.Radius, sphyl.Radius, sphyl.Radius + sphyl.Length * 0.5f);
        box += FBox::BuildAABB(FVector::ZeroVector, extent).TransformBy(FTransform(sphyl.Rotation, sphyl.Center));
    }
    for (const FKConvexElem& convex : geom.ConvexElems)
    {
        // A hull without points is passed over and adds nothing to the box.
        if (!convex.VertexData.IsEmpty()) box += FBox(convex.VertexData).TransformBy(convex.Transform);
    }
    return box;
}
}
