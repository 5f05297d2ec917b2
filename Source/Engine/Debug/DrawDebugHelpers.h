// The engine's debug drawing calls. Gameplay and AI code draw shapes into a world to show what they
// do; on this server nothing is rendered, and each call is recorded into the world's
// FDebugDrawRecorder while recording is on (see there), or dropped. The world is only a key here.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"

// A forward declaration is enough, because these functions take worlds by pointer and need no
// definition here.
class UWorld;
class AActor;

// The trailing defaults are shared by the shapes below: not persistent with life time -1 lasts one
// frame, a positive LifeTime lasts that many seconds of world time, and a persistent shape without
// one stays until it is flushed.
void DrawDebugLine(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, FColor const& Color,
                   bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
// Size is the size of the point itself; there is no thickness to give.
void DrawDebugPoint(const UWorld* InWorld, FVector const& Position, float Size, FColor const& PointColor, bool bPersistentLines = false,
                    float LifeTime = -1.f, uint8 DepthPriority = 0);
void DrawDebugDirectionalArrow(const UWorld* InWorld, FVector const& LineStart, FVector const& LineEnd, float ArrowSize, FColor const& Color,
                               bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
// Extent is half the box's size along each axis, measured from Center. This overload draws an
// unrotated box.
void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistentLines = false,
                  float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
// The rotation stands before the colour, and its type is what selects this overload.
void DrawDebugBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, const FQuat& Rotation, FColor const& Color,
                  bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
void DrawDebugSolidBox(const UWorld* InWorld, FVector const& Center, FVector const& Extent, FColor const& Color, bool bPersistent = false,
                       float LifeTime = -1.f, uint8 DepthPriority = 0);
// The same solid box given by its corners; centre and half extent are derived from Box.
void DrawDebugSolidBox(const UWorld* InWorld, FBox const& Box, FColor const& Color, bool bPersistent = false, float LifeTime = -1.f,
                       uint8 DepthPriority = 0);
// Fewer than four segments are raised to four; this holds for the cylinder and the cone too.
void DrawDebugSphere(const UWorld* InWorld, FVector const& Center, float Radius, int32 Segments, FColor const& Color,
                     bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
void DrawDebugCapsule(const UWorld* InWorld, FVector const& Center, float HalfHeight, float Radius, const FQuat& Rotation, FColor const& Color,
                      bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
void DrawDebugCylinder(const UWorld* InWorld, FVector const& Start, FVector const& End, float Radius, int32 Segments, FColor const& Color,
                       bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0, float Thickness = 0.f);
// Direction is recorded as given, without being normalised, so Length alone carries the cone's
// length.
void DrawDebugCone(const UWorld* InWorld, FVector const& Origin, FVector const& Direction, float Length, float AngleWidth, float AngleHeight,
                   int32 NumSides, FColor const& Color, bool bPersistentLines = false, float LifeTime = -1.f, uint8 DepthPriority = 0,
                   float Thickness = 0.f);
// Duration -1: one frame.
void DrawDebugString(const UWorld* InWorld, FVector const& TextLocation, const FString& Text, AActor* TestBaseActor = nullptr,
                     FColor const& TextColor = FColor::White, float Duration = -1.f, bool bDrawShadow = false, float FontScale = 1.f);
// Removes persistent shapes, even those whose life time has not run out; strings and one-frame
// shapes stay.
void FlushPersistentDebugLines(const UWorld* InWorld);
// Removes strings whatever their remaining duration.
void FlushDebugStrings(const UWorld* InWorld);
