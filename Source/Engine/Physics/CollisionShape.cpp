/*
 * Builds query shapes and measures them. The Make functions set the type tag together with the
 * matching union member, and the later methods switch on that tag to read only the member that was
 * written.
 */
#include "Physics/CollisionShape.h"

#include "Core/Math/UnrealMathUtility.h"

const FCollisionShape FCollisionShape::LineShape;

FCollisionShape FCollisionShape::MakeBox(const FVector& halfExtent)
{
    FCollisionShape shape;
    shape.ShapeType = ECollisionShape::Box;
    // Signs are dropped: (-10, 20, 5) is stored as 10, 20, 5.
    shape.Box.HalfExtentX = FMath::Abs(halfExtent.X);
    shape.Box.HalfExtentY = FMath::Abs(halfExtent.Y);
    shape.Box.HalfExtentZ = FMath::Abs(halfExtent.Z);
    return shape;
}

FCollisionShape FCollisionShape::MakeSphere(float radius)
{
    FCollisionShape shape;
    shape.ShapeType = ECollisionShape::Sphere;
    shape.Sphere.Radius = FMath::Abs(radius);
    return shape;
}

FCollisionShape FCollisionShape::MakeCapsule(float radius, float halfHeight)
{
    FCollisionShape shape;
    shape.ShapeType = ECollisionShape::Capsule;
    shape.Capsule.Radius = FMath::Abs(radius);
    // Compares with the stored, already positive radius: radius 50 and half height 30 give 50, a
    // sphere with no straight part.
    shape.Capsule.HalfHeight = FMath::Max(FMath::Abs(halfHeight), shape.Capsule.Radius);
    return shape;
}

bool FCollisionShape::IsNearlyZero() const
{
    switch (ShapeType)
    {
    case ECollisionShape::Box:
        // All three must be tiny, so a flat 50, 50, 0 box returns false.
        return Box.HalfExtentX <= KINDA_SMALL_NUMBER && Box.HalfExtentY <= KINDA_SMALL_NUMBER && Box.HalfExtentZ <= KINDA_SMALL_NUMBER;
    case ECollisionShape::Sphere:
        return Sphere.Radius <= KINDA_SMALL_NUMBER;
    case ECollisionShape::Capsule:
        // Radius alone decides: a tall capsule of radius 0 counts as a line.
        return Capsule.Radius <= KINDA_SMALL_NUMBER;
    case ECollisionShape::Line:
        break;
    }
    return true;
}

FVector FCollisionShape::GetExtent() const
{
    switch (ShapeType)
    {
    case ECollisionShape::Box:
        return GetBox();
    case ECollisionShape::Sphere:
        return FVector(Sphere.Radius, Sphere.Radius, Sphere.Radius);
    case ECollisionShape::Capsule:
        // The half height already includes the hemispheres, so no radius is added.
        return FVector(Capsule.Radius, Capsule.Radius, Capsule.HalfHeight);
    case ECollisionShape::Line:
        break;
    }
    return FVector::ZeroVector;
}
