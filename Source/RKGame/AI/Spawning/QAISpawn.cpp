/*
 * Ties a spawn place into the server's AI systems and holds helpers shared by its subclasses.
 * During initialisation the actor looks up the spawn director, then the AI world, and hands itself
 * to the latter; the volumes around it are looked up later, through UpdateCachedVolumes. After
 * that the director drives it through SpawnCheck until EndPlay takes it off the lists. The
 * remaining functions need no spawn place.
 */
#include "AI/Spawning/QAISpawn.h"

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "Core/Stats/Stats.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawn, "/Script/RKGame", CLASS_None)

AQAISpawn::AQAISpawn(const FObjectInitializer& init) : Super(init)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AQAISpawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_enableSpawnInvisibly", &AQAISpawn::m_enableSpawnInvisibly, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_spawnInfluenceVolume", &AQAISpawn::m_spawnInfluenceVolume, CPF_Transient);
    c.Property("m_spawnVisibilityVolume", &AQAISpawn::m_spawnVisibilityVolume, CPF_Transient);
    c.Property("m_spawnDirector", &AQAISpawn::m_spawnDirector, CPF_Transient);
    c.Property("m_aiWorld", &AQAISpawn::m_aiWorld, CPF_Transient);
    c.Property("m_cachedThemeVolumeChoices", &AQAISpawn::m_cachedThemeVolumeChoices, CPF_Transient);
    c.Property("m_sensingVolumes", &AQAISpawn::m_sensingVolumes, CPF_Edit);
}

void AQAISpawn::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* world = GetWorld();
    // A client, or a server under another game mode, leaves here quietly with both pointers null,
    // which later tells EndPlay that there is nothing to leave.
    if (!HasAuthority() || !world || !Cast<AQGameInfo>(world->GetAuthGameMode())) return;
    m_spawnDirector = AQAISpawnDirector::GetInstance(this);
    if (!m_spawnDirector)
    {
        UE_LOG(LogQAISpawn, Error, "QAISpawn: Cannot initialize Actor. Missing SpawnDirector. Different Game Mode?");
        return;
    }
    m_aiWorld = AQAIWorld::GetInstance(this);
    if (!m_aiWorld)
    {
        UE_LOG(LogQAISpawn, Error, "QAISpawn: Cannot initialize Actor. Missing AI World. Different Game Mode?");
        return;
    }
    // the AI world initialises it (its volumes cached) at the director's next tick
    m_aiWorld->AddToBeInitializedSpawnActor(this);
}

void AQAISpawn::EndPlay(EEndPlayReason::Type reason)
{
    // The cached pointer only tells whether this actor registered; the AI world itself is fetched
    // anew.
    if (AQAIWorld* aiWorld = m_aiWorld ? AQAIWorld::GetInstance(this) : nullptr) aiWorld->RemoveSpawnActor(this);
    Super::EndPlay(reason);
}

void AQAISpawn::UpdateCachedVolumes()
{
    const FVector location = GetActorLocation();
    m_spawnThreatVolume = m_aiWorld ? m_aiWorld->GetSpawnThreatVolumeAt(location) : nullptr;
    m_spawnInfluenceVolume = m_aiWorld ? m_aiWorld->GetSpawnInfluenceAt(location) : nullptr;
    // The visibility volume comes from the influence, so the influence has to be looked up first.
    m_spawnVisibilityVolume = m_spawnInfluenceVolume ? m_spawnInfluenceVolume->GetSpawnVisibilityVolume() : nullptr;
}

void AQAISpawn::SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration)
{
    // not fatal: a spawn point kind without its own check only never spawns
    ensureMsgf(false, "AQAISpawn::SpawnCheck is not overridden by %s", *GetClass()->GetName());
}

void AQAISpawn::GetSpawnCollisionCapsuleForEnemyType(QE_EnemyType enemyType, float& outRadius, float& outHalfHeight)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QAIGetSpawnCollisionCapsule);
    outRadius = 0.0f;
    outHalfHeight = 0.0f;
    // The comparisons rely on the order of the enumerators: a type inserted inside a range takes
    // over that range's capsule, and one outside all of them keeps the zeros set above.
    if ((enemyType >= QET_Shambler && enemyType <= QET_Runner) || (enemyType >= QET_Assaulter && enemyType <= QET_Savage))
    {
        outRadius = 30.0f;
        outHalfHeight = 90.0f;
    }
    else if (enemyType >= QET_Thug && enemyType <= QET_Slobber)
    {
        outRadius = 45.0f;
        outHalfHeight = 90.0f;
    }
}

bool AQAISpawn::IsLocationBlockedByCollisionCapsule(const UObject* worldContextObject, const FVector& location, float capsuleRadius,
                                                    float capsuleHalfHeight, ECollisionChannel channel)
{
    checkf(worldContextObject, "IsLocationBlockedByCollisionCapsule: no world context");
    const UWorld* world = worldContextObject->GetWorld();
    checkf(world, "IsLocationBlockedByCollisionCapsule: %s has no world", *worldContextObject->GetName());
    const FCollisionQueryParams params(FName("IsLocationBlockedByCollision"));
    // location is the capsule's centre, not its foot: with a half height of 90 the sweep covers
    // from 90 below to 91 above it, so a point lying on the floor would hit the floor.
    return world->SweepTestByChannel(location, location + FVector(0.0f, 0.0f, 1.0f), FQuat::Identity, channel,
                                     FCollisionShape::MakeCapsule(capsuleRadius, capsuleHalfHeight), params);
}

FString QGetEnemyTypeAsString(QE_EnemyType enemyType)
{
    // Looked up on the first call only, and the result is kept even when it is null, so the
    // enumeration must be registered before anyone calls this.
    static const UEnum* enemyTypeEnum = FindObject<UEnum>(nullptr, "RKGame.QE_EnemyType");
    if (!enemyTypeEnum) return FString("unkown enemy type");
    return enemyTypeEnum->GetNameStringByValue(static_cast<int64>(enemyType));
}

FVector QGetCollisionShapeExtent2D(const FCollisionShape& shape, float scale)
{
    // Only the shape's own sizes are made positive, scale is multiplied in as given: a box of
    // (-50, 20, 10) at scale 2 gives (100, 40, 20).
    if (shape.IsBox()) return shape.GetBox().GetAbs() * scale;
    if (shape.IsSphere()) return FVector(FMath::Abs(shape.GetSphereRadius()) * scale);
    if (shape.IsCapsule())
    {
        const float radius = FMath::Abs(shape.GetCapsuleRadius()) * scale;
        return FVector(radius, radius, FMath::Abs(shape.GetCapsuleHalfHeight()) * scale);
    }
    return FVector::ZeroVector;
}
