#include "Debug/DrawDebugHelpers.h"

#include "Debug/DebugDrawRecorder.h"

namespace
{
FDebugDrawRecorder* RecorderFor(const UWorld* world)
{
    return FDebugDrawRecorder::IsRecordingEnabled() ? FDebugDrawRecorder::Get(world) : nullptr;
}

FDebugDrawItem MakeItem(EDebugDrawShape shape, FColor const& color, bool bPersistent, float lifeTime, uint8 depthPriority, float thickness)
{
    FDebugDrawItem item;
    item.Shape = shape;
    item.Color = color;
    item.bPersistent = bPersistent;
    item.LifeTime = lifeTime;
    item.DepthPriority = depthPriority;
    item.Thickness = thickness;
    return item;
}
}

void DrawDebugLine(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, FColor const& Color, bool bPersistentLines,
                   float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Line, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {LineStart, LineEnd};
    recorder->Add(std::move(item));
}

void DrawDebugPoint(const UWorld* InWorld, FVector const& Position, float Size, FColor const& PointColor, bool bPersistentLines,
                    float LifeTime, uint8 DepthPriority)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Point, PointColor, bPersistentLines, LifeTime, DepthPriority, 0.0f);
    item.Points = {Position};
    item.Size = Size;
    recorder->Add(std::move(item));
}

void DrawDebugDirectionalArrow(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, float ArrowSize, FColor const& Color,
                               bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::DirectionalArrow, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {LineStart, LineEnd};
    item.Size = ArrowSize;
    recorder->Add(std::move(item));
}

void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistentLines,
                  float LifeTime, uint8 DepthPriority, float Thickness)
{
    DrawDebugBox(InWorld, Center, Extent, FQuat::Identity, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
}

void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, const FQuat& Rotation, FColor const& Color,
                  bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Box, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {Center};
    item.Extent = Extent;
    item.Rotation = Rotation;
    recorder->Add(std::move(item));
}

void DrawDebugSolidBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistent,
                       float LifeTime, uint8 DepthPriority)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::SolidBox, Color, bPersistent, LifeTime, DepthPriority, 0.0f);
    item.Points = {Center};
    item.Extent = Extent;
    recorder->Add(std::move(item));
}

void DrawDebugSolidBox(const UWorld* InWorld, FBox const& Box, FColor const& Color, bool bPersistent, float LifeTime, uint8 DepthPriority)
{
    DrawDebugSolidBox(InWorld, (Box.Min + Box.Max) * 0.5f, (Box.Max - Box.Min) * 0.5f, Color, bPersistent, LifeTime, DepthPriority);
}

void DrawDebugSphere(const UWorld* InWorld, FVector const& Center, float Radius, int32 Segments, FColor const& Color, bool bPersistentLines,
                     float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Sphere, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {Center};
    item.Size = Radius;
    // the engine draws at least four segments
    item.Segments = Segments < 4 ? 4 : Segments;
    recorder->Add(std::move(item));
}

void DrawDebugCapsule(const UWorld* InWorld, FVector const& Center, float HalfHeight, float Radius, const FQuat& Rotation, FColor const& Color,
                      bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Capsule, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {Center};
    item.Size = Radius;
    item.Extent = FVector(Radius, Radius, HalfHeight);
    item.Rotation = Rotation;
    recorder->Add(std::move(item));
}

void DrawDebugCylinder(const UWorld* InWorld, FVector const& Start, FVector const& End, float Radius, int32 Segments, FColor const& Color,
                       bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Cylinder, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {Start, End};
    item.Size = Radius;
    item.Segments = Segments < 4 ? 4 : Segments;
    recorder->Add(std::move(item));
}

void DrawDebugCone(const UWorld* InWorld, FVector const& Origin, FVector const& Direction, float Length, float AngleWidth, float AngleHeight,
                   int32 NumSides, FColor const& Color, bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    FDebugDrawItem item = MakeItem(EDebugDrawShape::Cone, Color, bPersistentLines, LifeTime, DepthPriority, Thickness);
    item.Points = {Origin, Direction};
    item.Size = Length;
    item.Extent = FVector(AngleWidth, AngleHeight, 0.0f);
    item.Segments = NumSides < 4 ? 4 : NumSides;
    recorder->Add(std::move(item));
}

void DrawDebugString(const UWorld* InWorld, FVector const& TextLocation, const FString& Text, AActor* TestBaseActor, FColor const& TextColor,
                     float Duration, bool bDrawShadow, float FontScale)
{
    (void)bDrawShadow;
    FDebugDrawRecorder* recorder = RecorderFor(InWorld);
    if (!recorder) return;
    // strings live for their duration, or one frame
    FDebugDrawItem item = MakeItem(EDebugDrawShape::String, TextColor, false, Duration, 0, 0.0f);
    item.Points = {TextLocation};
    item.Text = Text;
    item.BaseActor = TestBaseActor;
    item.Size = FontScale;
    recorder->Add(std::move(item));
}

void FlushPersistentDebugLines(const UWorld* InWorld)
{
    if (FDebugDrawRecorder* recorder = FDebugDrawRecorder::Find(InWorld)) recorder->FlushPersistent();
}

void FlushDebugStrings(const UWorld* InWorld)
{
    if (FDebugDrawRecorder* recorder = FDebugDrawRecorder::Find(InWorld)) recorder->FlushStrings();
}
