// ULevel: the actors of one map package. A world has its persistent level and may stream others in;
// a level is visible once its actors have been added to the world.
#pragma once

#include "Engine/EngineTypes.h"

class AActor;
class ALevelScriptActor;
class AWorldSettings;
class UWorld;

// Placed actors that come and go by relevancy, stored per class with the level.
struct FQPPRAInitData
{
    DECLARE_STRUCT(FQPPRAInitData)
public:
    static void DeclareReflection(FClassBuilder& c);
    TArray<UObject*> m_objectInitData;
    TArray<UObject*> m_assetInitData;
    TArray<uint8> m_byteInitData;
};

struct FQPlacedPooledRelevantActor
{
    DECLARE_STRUCT(FQPlacedPooledRelevantActor)
public:
    static void DeclareReflection(FClassBuilder& c);
    FVector m_spawnLocation = FVector::ZeroVector;
    FRotator m_spawnRotation = FRotator::ZeroRotator;
    FVector m_spawnScale = FVector::OneVector;
    FQPPRAInitData m_initData;
    AActor* m_spawnedActor = nullptr;  // transient: the actor standing for the placement now
};

struct FQPlacedPooledRelevantActorType
{
    DECLARE_STRUCT(FQPlacedPooledRelevantActorType)
public:
    static void DeclareReflection(FClassBuilder& c);
    TSubclassOf<AActor> m_actorClass;
    float m_spawnRadiusSq = 0.0f;
    float m_despawnRadiusSq = 0.0f;
    TArray<FQPlacedPooledRelevantActor> m_actorList;
};

// One placed loot position of a level (ULevel::m_staticLootPositions): where loot may lie and how its
// actor is put there. The position's id is its index in the level's list.
struct FQManagedLootPosition
{
    DECLARE_STRUCT(FQManagedLootPosition)
public:
    static void DeclareReflection(FClassBuilder& c);

    FTransform m_lootTransform = FTransform::Identity;  // where the loot lies (world space)
    AActor* m_owningActor = nullptr;  // the placed actor that declared the position (a loot position or container)
    int32 m_localIndex = 0;           // index of the position within its owning actor
    bool m_randomiseYaw = false;
    bool m_physicaliseActor = false;  // the loot actor is spawned simulating physics
    FVector m_initialVelocity = FVector::ZeroVector;
    FVector m_initialAngularVelocity = FVector::ZeroVector;  // degrees per second
    FName m_lootAttachBone;  // bone of m_owningActor the loot actor hangs from; none for none
};

// A piece of the level's static world geometry, as the map file gives it: the collision and the
// navigation mesh are built from these.
enum class EWorldGeometryType : uint8
{
    Box,
    ConvexHull,
    TriangleMesh,
};

struct FWorldGeometryShape
{
    EWorldGeometryType Type = EWorldGeometryType::Box;
    FTransform Transform;         // box: centre and rotation; others: applied to the vertices
    FVector BoxExtent = FVector::ZeroVector;
    TArray<FVector> Vertices;     // convex hull points, or mesh vertices
    TArray<int32> Indices;        // mesh triangles
    FName PhysMaterial;           // by name; none for the default
    FName Name;                   // for hits and debugging
};

class ULevel : public UObject
{
    DECLARE_CLASS(ULevel, UObject)

public:
    explicit ULevel(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Actors in the order they were added; destroyed ones leave a null slot until compacted.
    TArray<AActor*> Actors;
    UWorld* OwningWorld = nullptr;
    AWorldSettings* WorldSettings = nullptr;
    ALevelScriptActor* LevelScriptActor = nullptr;
    bool bIsVisible = false;
    bool bIsPersistent = false;
    TArray<FQPlacedPooledRelevantActorType> m_placedPooledRelevantActors;
    TArray<FWorldGeometryShape> StaticGeometry;
    // The level's burnable ground growth (foliage): one position per instance, in the map file's order.
    // The instance index is the position in this list; server and clients read the same list.
    TArray<FVector> BurnableGroundInstances;
    // The level's placed loot positions, in the map file's order: the index is the position id, the
    // same on the server and every client. Read from the map; nothing at run time writes it.
    TArray<FQManagedLootPosition> m_staticLootPositions;
    int32 m_PPRADataVersion = 0;

    AWorldSettings* GetWorldSettings() const { return WorldSettings; }
    ALevelScriptActor* GetLevelScriptActor() const { return LevelScriptActor; }
    // The first placed-pooled record of that class, or null; the class must be given.
    FQPlacedPooledRelevantActorType* FindPlacedPooledRelevantActorType(UClass* actorClass);
    // The package name clients report visibility with ("/Game/Maps/Sample_Streamed").
    FName GetPackageName() const;
    // Appends to Actors; RemoveActor then finds the slot without a search.
    void AddActor(AActor* actor);
    // Clears the actor's slot (left null until compacted).
    void RemoveActor(AActor* actor);
    void CompactActors();
    bool IsPersistentLevel() const { return bIsPersistent; }
};
