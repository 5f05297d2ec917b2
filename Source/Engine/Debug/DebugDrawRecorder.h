// FDebugDrawRecorder: where the debug drawing calls (DrawDebugLine, DrawDebugSphere, ...) of one world
// end up. A dedicated server draws nothing; it records the shapes, only while recording is switched on
// (console variable "r.DebugDrawRecording", off by default), so tests and diagnostics can read what
// gameplay code would have drawn. Items expire as the engine's line batchers drop them: a one-frame item
// when the world time moves on, an item with a life time once that time has passed, a persistent item
// without life time only when persistent lines are flushed.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"

class UWorld;

enum class EDebugDrawShape : uint8
{
    Line,
    Point,
    DirectionalArrow,
    Box,
    SolidBox,
    Sphere,
    Capsule,
    Cylinder,
    Cone,
    String,
};

struct FDebugDrawItem
{
    EDebugDrawShape Shape = EDebugDrawShape::Line;
    // Line, arrow, cylinder: start and end. Point, sphere, capsule, box, string: the centre (location).
    // Cone: origin and direction.
    TArray<FVector> Points;
    FColor Color;
    bool bPersistent = false;
    float LifeTime = -1.0f;
    uint8 DepthPriority = 0;
    float Thickness = 0.0f;
    // point size, arrow size, radius (sphere, capsule, cylinder) or cone length
    float Size = 0.0f;
    // box half extent; capsule (radius, radius, half height); cone (angle width, angle height, 0)
    FVector Extent = FVector(0.0f, 0.0f, 0.0f);
    FQuat Rotation = FQuat::Identity;
    int32 Segments = 0;
    FString Text;
    const void* BaseActor = nullptr;
    // world time the item was recorded at
    double RecordedAt = 0.0;
};

class FDebugDrawRecorder
{
public:
    // The recorder of a world (made on first use); a null world has none.
    static FDebugDrawRecorder* Get(const UWorld* world);
    static FDebugDrawRecorder* Find(const UWorld* world);
    // Forgets a world's recorder (when the world goes away).
    static void RemoveWorld(const UWorld* world);

    static bool IsRecordingEnabled();
    static void SetRecordingEnabled(bool bEnabled);

    void Add(FDebugDrawItem item);
    // Moves the recorder's world time on and drops what has expired by then.
    void SetWorldTime(double worldTimeSeconds);
    double GetWorldTime() const { return m_worldTime; }
    // Drops persistent items (with or without life time), as FlushPersistentDebugLines.
    void FlushPersistent();
    void FlushStrings();
    void Clear() { m_items.Reset(); }

    const TArray<FDebugDrawItem>& GetItems() const { return m_items; }
    int32 Num(EDebugDrawShape shape) const;
    // The items of one shape, in recording order.
    TArray<const FDebugDrawItem*> GetItems(EDebugDrawShape shape) const;

private:
    TArray<FDebugDrawItem> m_items;
    double m_worldTime = 0.0;
};
