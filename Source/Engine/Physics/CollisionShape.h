// FCollisionShape: the shape a sweep or overlap query moves or places: a line (no volume), a box
// by half extents, a sphere by radius, or an upright capsule by radius and half height (the half
// height counts the hemispheres, so it is never below the radius). Centimetres, as everywhere.
#pragma once

#include "Core/Math/Vector.h"

namespace ECollisionShape
{
enum Type : uint8
{
    Line,
    Box,
    Sphere,
    Capsule,
};
}

struct FCollisionShape
{
    FCollisionShape() { Box.HalfExtentX = Box.HalfExtentY = Box.HalfExtentZ = 0.f; }

    static FCollisionShape MakeBox(const FVector& halfExtent);
    static FCollisionShape MakeSphere(float radius);
    // The half height is raised to the radius when smaller.
    static FCollisionShape MakeCapsule(float radius, float halfHeight);
    static FCollisionShape MakeCapsule(const FVector& extent) { return MakeCapsule(extent.X, extent.Z); }

    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
    bool IsBox() const { return ShapeType == ECollisionShape::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
    // A shape without volume is answered as a line.
    bool IsNearlyZero() const;

    void SetBox(const FVector& halfExtent) { *this = MakeBox(halfExtent); }
    void SetSphere(float radius) { *this = MakeSphere(radius); }
    void SetCapsule(float radius, float halfHeight) { *this = MakeCapsule(radius, halfHeight); }

    FVector GetBox() const { return FVector(Box.HalfExtentX, Box.HalfExtentY, Box.HalfExtentZ); }
    float GetSphereRadius() const { return Sphere.Radius; }
    float GetCapsuleRadius() const { return Capsule.Radius; }
    float GetCapsuleHalfHeight() const { return Capsule.HalfHeight; }
    // Half the length of the capsule's straight part.
    float GetCapsuleAxisHalfLength() const { return Capsule.HalfHeight - Capsule.Radius; }
    // Half extents of the shape's own bounding box.
    FVector GetExtent() const;

    ECollisionShape::Type ShapeType = ECollisionShape::Line;
    union
    {
        struct
        {
            float HalfExtentX;
            float HalfExtentY;
            float HalfExtentZ;
        } Box;
        struct
        {
            float Radius;
        } Sphere;
        struct
        {
            float Radius;
            float HalfHeight;
        } Capsule;
    };

    static const FCollisionShape LineShape;
};
