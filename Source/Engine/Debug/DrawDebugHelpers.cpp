/*
 * Turns each debug drawing call into one FDebugDrawItem in the recorder of its world. The shape
 * functions pass the common values to Record together with a small lambda that sets the fields
 * their shape needs, and Record gives up before building anything when there is no recorder. Size,
 * Extent and Points therefore mean different things from shape to shape, and readers must look at
 * Shape first. The two flush functions bypass the recording switch and work on whatever recorder
 * already exists.
 */
#include "Debug/DrawDebugHelpers.h"

#include "Debug/DebugDrawRecorder.h"

namespace
{
// Tests the switch before calling Get, since Get would create a recorder for the world even while
// nothing is to be recorded.
FDebugDrawRecorder* RecorderFor(const UWorld* world)
{
    return FDebugDrawRecorder::IsRecordingEnabled() ? FDebugDrawRecorder::Get(world) : nullptr;
}

// The engine draws round shapes with at least four segments.
int32 ClampSegments(int32 segments) { return segments < 4 ? 4 : segments; }

// One shape into the world's recorder, when recording is on; fill sets what is particular to the
// shape. Nothing is built while recording is off.
template <typename TFill>
void Record(const UWorld* world, EDebugDrawShape shape, FColor const& color, bool bPersistent, float lifeTime, uint8 depthPriority,
            float thickness, TFill&& fill)
{
    // Null both when recording is off and when the world is null, so the drawing functions accept
    // a null world and do nothing.
    FDebugDrawRecorder* recorder = RecorderFor(world);
    if (!recorder) return;
    FDebugDrawItem item;
    item.Shape = shape;
    item.Color = color;
    item.bPersistent = bPersistent;
    item.LifeTime = lifeTime;
    item.DepthPriority = depthPriority;
    item.Thickness = thickness;
    // Runs at once, before Record returns, which is why the callers' lambdas can capture their
    // parameters by reference.
    fill(item);
    recorder->Add(std::move(item));
}
}

void DrawDebugLine(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, FColor const& Color, bool bPersistentLines,
                   float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Line, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {LineStart, LineEnd};
    });
}

void DrawDebugPoint(const UWorld* InWorld, FVector const& Position, float Size, FColor const& PointColor, bool bPersistentLines,
                    float LifeTime, uint8 DepthPriority)
{
    // Points have no line thickness, so 0 is passed and the point's size goes into Size.
    Record(InWorld, EDebugDrawShape::Point, PointColor, bPersistentLines, LifeTime, DepthPriority, 0.0f, [&](FDebugDrawItem& item) {
        item.Points = {Position};
        item.Size = Size;
    });
}

void DrawDebugDirectionalArrow(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, float ArrowSize, FColor const& Color,
                               bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::DirectionalArrow, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {LineStart, LineEnd};
        item.Size = ArrowSize;
    });
}

void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistentLines,
                  float LifeTime, uint8 DepthPriority, float Thickness)
{
    // The overload without a rotation is the rotated one with the identity, so both record the
    // same kind of item.
    DrawDebugBox(InWorld, Center, Extent, FQuat::Identity, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
}

void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, const FQuat& Rotation, FColor const& Color,
                  bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Box, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {Center};
        item.Extent = Extent;
        item.Rotation = Rotation;
    });
}

void DrawDebugSolidBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistent,
                       float LifeTime, uint8 DepthPriority)
{
    // There is no rotation parameter for solid boxes; the item keeps its default identity rotation
    // and a thickness of 0.
    Record(InWorld, EDebugDrawShape::SolidBox, Color, bPersistent, LifeTime, DepthPriority, 0.0f, [&](FDebugDrawItem& item) {
        item.Points = {Center};
        item.Extent = Extent;
    });
}

void DrawDebugSolidBox(const UWorld* InWorld, FBox const& Box, FColor const& Color, bool bPersistent, float LifeTime, uint8 DepthPriority)
{
    // Converts corners to centre and half extent: a box from (0, 0, 0) to (10, 20, 30) becomes
    // centre (5, 10, 15) and extent (5, 10, 15).
    DrawDebugSolidBox(InWorld, Box.GetCenter(), Box.GetExtent(), Color, bPersistent, LifeTime, DepthPriority);
}

void DrawDebugSphere(const UWorld* InWorld, FVector const& Center, float Radius, int32 Segments, FColor const& Color, bool bPersistentLines,
                     float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Sphere, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {Center};
        item.Size = Radius;
        // The item holds the raised count, not the caller's: 2 is recorded as 4, while 12 stays
        // 12.
        item.Segments = ClampSegments(Segments);
    });
}

void DrawDebugCapsule(const UWorld* InWorld, FVector const& Center, float HalfHeight, float Radius, const FQuat& Rotation, FColor const& Color,
                      bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Capsule, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {Center};
        item.Size = Radius;
        // The radius is stored twice, in Size and here: radius 30 and half height 90 give Size 30
        // and Extent (30, 30, 90).
        item.Extent = FVector(Radius, Radius, HalfHeight);
        item.Rotation = Rotation;
    });
}

void DrawDebugCylinder(const UWorld* InWorld, FVector const& Start, FVector const& End, float Radius, int32 Segments, FColor const& Color,
                       bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Cylinder, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        item.Points = {Start, End};
        item.Size = Radius;
        item.Segments = ClampSegments(Segments);
    });
}

void DrawDebugCone(const UWorld* InWorld, FVector const& Origin, FVector const& Direction, float Length, float AngleWidth, float AngleHeight,
                   int32 NumSides, FColor const& Color, bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    Record(InWorld, EDebugDrawShape::Cone, Color, bPersistentLines, LifeTime, DepthPriority, Thickness, [&](FDebugDrawItem& item) {
        // The second entry is a direction, not an end point as it is for lines and cylinders; the
        // length is kept apart in Size.
        item.Points = {Origin, Direction};
        item.Size = Length;
        // Both angles are stored exactly as passed in, with no conversion of units.
        item.Extent = FVector(AngleWidth, AngleHeight, 0.0f);
        item.Segments = ClampSegments(NumSides);
    });
}

void DrawDebugString(const UWorld* InWorld, FVector const& TextLocation, const FString& Text, AActor* TestBaseActor, FColor const& TextColor,
                     float Duration, bool bDrawShadow, float FontScale)
{
    (void)bDrawShadow;
    // strings live for their duration, or one frame
    Record(InWorld, EDebugDrawShape::String, TextColor, false, Duration, 0, 0.0f, [&](FDebugDrawItem& item) {
        item.Points = {TextLocation};
        item.Text = Text;
        // Only the address is kept, as an untyped pointer that does not hold the actor alive; use
        // it to compare, not to reach the actor.
        item.BaseActor = TestBaseActor;
        // For strings Size carries the font scale.
        item.Size = FontScale;
    });
}

void FlushPersistentDebugLines(const UWorld* InWorld)
{
    // Uses Find so that a flush creates no recorder. It also works after recording was switched
    // off, when older items may still be there.
    if (FDebugDrawRecorder* recorder = FDebugDrawRecorder::Find(InWorld)) recorder->FlushPersistent();
}

void FlushDebugStrings(const UWorld* InWorld)
{
    if (FDebugDrawRecorder* recorder = FDebugDrawRecorder::Find(InWorld)) recorder->FlushStrings();
}
