// Small engine-wide enums and parameter structs of the world and its actors.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"
#include "CoreUObject/CoreUObject.h"

// FActorSpawnParameters holds actors, pawns and levels only as pointers, so these declarations are
// enough and the header need not include theirs.
class AActor;
class APawn;
class ULevel;
struct FHitResult;

// Beyond this in any axis a location has left the world.
constexpr float HALF_WORLD_MAX = 1048576.0f;
// The world's bounds test: shared by the world's end-of-frame checks and moving components.
inline bool IsOutsideWorldBounds(const FVector& location)
{
    // One axis beyond the limit is enough. The comparison is strict: 1048576 itself is still
    // inside, 1048577 is outside. A NaN coordinate compares false and so does not count as
    // outside.
    return FMath::Abs(location.X) > HALF_WORLD_MAX || FMath::Abs(location.Y) > HALF_WORLD_MAX || FMath::Abs(location.Z) > HALF_WORLD_MAX;
}

enum ERelativeTransformSpace : uint8
{
    RTS_World,
    RTS_Actor,
    RTS_Component,
    RTS_ParentBoneSpace,
};

// UEngine::LoadMap gives a world its mode: dedicated when the process is a dedicated server, else
// listen when the URL has the Listen option, else standalone.
enum ENetMode : uint8
{
    NM_Standalone,
    NM_DedicatedServer,
    NM_ListenServer,
    NM_Client,
    NM_MAX,
};
DECLARE_ENUM(ENetMode)

enum ENetRole : uint8
{
    ROLE_None,
    ROLE_SimulatedProxy,
    ROLE_AutonomousProxy,
    ROLE_Authority,
    ROLE_MAX,
};
DECLARE_ENUM(ENetRole)

enum ETickingGroup : uint8
{
    TG_PrePhysics,
    TG_StartPhysics,
    TG_DuringPhysics,
    TG_EndPhysics,
    TG_PostPhysics,
    TG_PostUpdateWork,
    TG_LastDemotable,
    TG_NewlySpawned,
    TG_MAX,
};
DECLARE_ENUM(ETickingGroup)

enum ELevelTick : uint8
{
    LEVELTICK_TimeOnly,
    LEVELTICK_ViewportsOnly,
    LEVELTICK_All,
    LEVELTICK_PauseTick,
};

namespace EEndPlayReason
{
// A plain enum inside a namespace: values are written EEndPlayReason::Quit, the type
// EEndPlayReason::Type. EComponentMobility and EAttachLocation follow the same pattern.
enum Type : uint8
{
    Destroyed,
    LevelTransition,
    EndPlayInEditor,
    RemovedFromWorld,
    Quit,
};
}

namespace EComponentMobility
{
enum Type : uint8
{
    Static,
    Stationary,
    Movable,
};
}

enum class ESpawnActorCollisionHandlingMethod : uint8
{
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics,  // a teleport that also stops a simulated body
};

namespace EAttachLocation
{
enum Type : uint8
{
    KeepRelativeOffset,
    KeepWorldPosition,
    SnapToTarget,
    SnapToTargetIncludingScale,
};
}

enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget,
};

enum class EDetachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
};

// Location, rotation and scale each follow their own rule, so an attachment can snap to the
// target's position and rotation while it keeps its world scale.
struct FAttachmentTransformRules
{
    EAttachmentRule LocationRule;
    EAttachmentRule RotationRule;
    EAttachmentRule ScaleRule;
    bool bWeldSimulatedBodies;

    // One rule for all three parts; the constructor below takes them separately.
    FAttachmentTransformRules(EAttachmentRule rule, bool bWeld) : LocationRule(rule), RotationRule(rule), ScaleRule(rule), bWeldSimulatedBodies(bWeld) {}
    FAttachmentTransformRules(EAttachmentRule location, EAttachmentRule rotation, EAttachmentRule scale, bool bWeld)
        : LocationRule(location), RotationRule(rotation), ScaleRule(scale), bWeldSimulatedBodies(bWeld) {}
    static FAttachmentTransformRules FromAttachLocation(EAttachLocation::Type type, bool bWeld);

    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
    static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

// Detaching leaves no target to snap to, so these rules only choose between keeping the relative
// and the world values.
struct FDetachmentTransformRules
{
    EDetachmentRule LocationRule;
    EDetachmentRule RotationRule;
    EDetachmentRule ScaleRule;
    bool bCallModify;

    FDetachmentTransformRules(EDetachmentRule rule, bool bModify) : LocationRule(rule), RotationRule(rule), ScaleRule(rule), bCallModify(bModify) {}

    static const FDetachmentTransformRules KeepRelativeTransform;
    static const FDetachmentTransformRules KeepWorldTransform;
};

// The defaults describe an ordinary spawn: no name asked for, no template, owner or instigator,
// and construction finished within the spawn call. A caller changes only what differs, as
// UWorld::SetGameMode does with ObjectFlags and bDeferConstruction.
struct FActorSpawnParameters
{
    FName Name;
    AActor* Template = nullptr;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    ULevel* OverrideLevel = nullptr;
    // Undefined means that the caller states no preference about collision.
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
    bool bNoFail = false;            // spawn even where collision would refuse it
    bool bDeferConstruction = false; // the caller finishes with FinishSpawning
    bool bAllowDuringConstructionScript = false;
    EObjectFlags ObjectFlags = RF_Transactional;
};
