/*
 * Damages the pawns around registered acid pools at a fixed rhythm. TickComponent adds up frame
 * time and, when the interval is reached, runs one DamagePass over the pool records and starts
 * counting again. The interval comes from the game state, read when the component registers and
 * again when play begins. Within one pass a pawn is damaged at most once, however many pools it
 * stands in.
 */
#include "AI/World/QAISuiciderAcidManager.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QAcidActor.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameplayStatics.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQAISuiciderAcidManager, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQAcidActorRecord, "/Script/RKGame")

void FQAcidActorRecord::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_radius", &FQAcidActorRecord::m_radius);
    c.Property("m_damagePerTime", &FQAcidActorRecord::m_damagePerTime);
    c.Property("m_associatedActor", &FQAcidActorRecord::m_associatedActor);
    c.Property("m_damageType", &FQAcidActorRecord::m_damageType);
}

UQAISuiciderAcidManager::UQAISuiciderAcidManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    bAutoActivate = true;
}

void UQAISuiciderAcidManager::DeclareReflection(FClassBuilder& c)
{
    using T = UQAISuiciderAcidManager;
    c.Property("m_activeAcidActors", &T::m_activeAcidActors);
    c.Property("m_overlapFrequency", &T::m_overlapFrequency, CPF_Transient);
    c.Property("m_overlapTimeCounter", &T::m_overlapTimeCounter, CPF_Transient);
    c.Function("RegisterAcidDamage", &T::RegisterAcidDamage, FUNC_BlueprintCallable);
    c.Function("DeregisterAcidDamage", &T::DeregisterAcidDamage, FUNC_BlueprintCallable);
    c.Function("CanBeDamagedByAcid", &T::CanBeDamagedByAcid, FUNC_BlueprintCallable);
}

// Adds a record per call without looking for an earlier one of the same actor.
// DeregisterAcidDamage removes one record at a time, so each registration needs its own removal;
// records of destroyed actors are dropped by DamagePass.
void UQAISuiciderAcidManager::RegisterAcidDamage(AActor* actor, float radius, float damagePerTime, TSubclassOf<UDamageType> damageType)
{
    if (!actor) return;  // a script context that is no actor has no pool to damage from
    FQAcidActorRecord record;
    record.m_radius = radius;
    record.m_damagePerTime = damagePerTime;
    record.m_associatedActor = actor;
    record.m_damageType = damageType;
    m_activeAcidActors.Add(record);
}

void UQAISuiciderAcidManager::DeregisterAcidDamage(AActor* actor)
{
    for (int32 i = 0; i < m_activeAcidActors.Num(); ++i)
    {
        if (m_activeAcidActors[i].m_associatedActor.Get() != actor) continue;
        // The last record moves into the gap, so the order of the pools changes. That order
        // decides which of several overlapping pools damages a pawn.
        m_activeAcidActors.RemoveAtSwap(i);
        return;
    }
}

bool UQAISuiciderAcidManager::CanBeDamagedByAcid(const AActor* actor) const
{
    const AQPawnAI* pawn = Cast<AQPawnAI>(actor);
    // AI pawns must be of the human type to be damaged. Whatever is not an AI pawn, such as a
    // player pawn, passes.
    return !pawn || pawn->IsHumanType();
}

void UQAISuiciderAcidManager::ReadDamageInterval()
{
    // the game state may not exist yet when the AI world registers; a bad interval keeps the last one
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // The value is used as seconds between passes, not as a rate. Zero or less would make the tick
    // run a pass every frame, so it is not taken over.
    if (gameState && gameState->m_dotUpdateFrequency > 0.0f) m_overlapFrequency = gameState->m_dotUpdateFrequency;
}

void UQAISuiciderAcidManager::OnRegister()
{
    ReadDamageInterval();
    Super::OnRegister();
}

void UQAISuiciderAcidManager::BeginPlay()
{
    Super::BeginPlay();
    ReadDamageInterval();
}

void UQAISuiciderAcidManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    m_overlapTimeCounter += deltaTime;
    if (m_overlapTimeCounter < m_overlapFrequency) return;
    const UWorld* world = GetWorld();
    // the time keeps counting until there is a game to damage in
    if (!world || !Cast<AQGameReplicationInfo>(world->GetGameState()) || !AQAIWorld::GetInstance(this)) return;
    DamagePass();
    // Cleared after the pass, because DamagePass multiplies by this counter and would otherwise
    // deal 0. No remainder is carried over, since the damage already covers the whole time
    // counted.
    m_overlapTimeCounter = 0.0f;
}

void UQAISuiciderAcidManager::DamagePass()
{
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(GetWorld()->GetGameState());
    TArray<AActor*> damaged;
    TArray<AActor*> found;
    // The index moves on inside the loop: after a removal the same place holds another record,
    // which has to be looked at too.
    for (int32 i = 0; i < m_activeAcidActors.Num();)
    {
        const FQAcidActorRecord record = m_activeAcidActors[i];  // a copy: damage may deregister pools
        AActor* pool = record.m_associatedActor.Get();
        if (!pool || pool->IsPendingKillPending())
        {
            m_activeAcidActors.RemoveAtSwap(i);
            continue;
        }
        ++i;
        const USceneComponent* root = pool->GetRootComponent();
        const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        // The query box is a cube with the radius as half size, so its corners reach past the
        // radius. With a radius of 100, a pawn at an offset of (90, 90, 0) is in the box although
        // it is about 127 away.
        const FVector half(record.m_radius, record.m_radius, record.m_radius);
        found.Reset();
        gameState->QueryPawnsInBox(FBox(location - half, location + half), found);
        const APawn* instigator = pool->GetInstigator();
        AController* instigatorController = instigator ? instigator->GetController() : nullptr;
        const UClass* damageClass = record.m_damageType.Get();
        // A missing class, or one not derived from UQDamageType, is passed on as no class at all.
        const TSubclassOf<UDamageType> damageType =
            damageClass && damageClass->IsChildOf(UQDamageType::StaticClass()) ? record.m_damageType : TSubclassOf<UDamageType>();
        for (AActor* actor : found)
        {
            // The damaged list is shared by all pools of the pass, so damage does not add up: a
            // pawn in two pools takes that of the one earlier in the array.
            if (!actor || damaged.Contains(actor) || !CanBeDamagedByAcid(actor)) continue;
            // Points from the pool to the pawn; it is the zero vector when both are at practically
            // the same place.
            const FVector direction = (actor->GetActorLocation() - location).GetSafeNormal();
            const FHitResult hit = UQKismetFunctionLibrary::MakeHitResult(actor->GetActorLocation(), FVector::ZeroVector, nullptr, actor, nullptr, NAME_None);
            // Scaled by the time really counted, so a long frame costs no damage. At 10 per second
            // and an interval of 0.5, a pass that comes at 0.52 deals 5.2.
            UGameplayStatics::ApplyPointDamage(actor, record.m_damagePerTime * m_overlapTimeCounter, direction, hit, instigatorController, pool, damageType);
            // Told after the damage is applied. A pool that is some other kind of actor does its
            // damage without this call.
            if (AQAcidActor* acid = Cast<AQAcidActor>(pool)) acid->OnAcidTarget(actor);
            damaged.Add(actor);
        }
    }
}
