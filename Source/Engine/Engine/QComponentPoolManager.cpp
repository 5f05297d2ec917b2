/*
 * Hands out mesh and particle components from two free lists held by one actor per world, and
 * takes them back. A request finds or spawns that actor, pops a live entry or makes a new
 * component, then sets asset, transform and visibility afresh, because a release clears the asset
 * and hides the component. A release detaches the component, moves it under the pool actor and
 * lists it by its type. The m_isPooledComponent mark, set at creation, is what lets a component
 * back in.
 */
#include "Engine/QComponentPoolManager.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Particles/ParticleSystemComponent.h"

DEFINE_LOG_CATEGORY(LogQComponentPool);

IMPLEMENT_CLASS(AQComponentPoolManager, "/Script/Engine", CLASS_None)

AQComponentPoolManager::AQComponentPoolManager(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("PoolRoot");
}

void AQComponentPoolManager::DeclareReflection(FClassBuilder& c)
{
    // Transient, since the free lists are run-time state that is not worth saving.
    c.Property("m_freeStaticMeshComponents", &AQComponentPoolManager::m_freeStaticMeshComponents, CPF_Transient);
    c.Property("m_freeParticleComponents", &AQComponentPoolManager::m_freeParticleComponents, CPF_Transient);
}

AQComponentPoolManager* AQComponentPoolManager::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world) return nullptr;
    if (world->GetNetMode() == NM_DedicatedServer)
    {
        UE_LOG(LogQComponentPool, Verbose, "AQComponentPoolManager::GetInstance: there is no component pool on a dedicated server");
        return nullptr;
    }
    // The pool is searched for on each call instead of being kept in a static pointer, so a pool
    // of an earlier world cannot be returned.
    TArray<AQComponentPoolManager*> pools;
    world->GetActorsOfClass(pools);
    for (AQComponentPoolManager* pool : pools)
    {
        // A pool that is being destroyed is passed over; if it was the only one, a fresh pool is
        // spawned below.
        if (pool && !pool->IsPendingKill()) return pool;
    }
    return world->SpawnActor<AQComponentPoolManager>();
}

UStaticMeshComponent* AQComponentPoolManager::GetPooledStaticMeshComponent(const UObject* worldContextObject, UStaticMesh* mesh,
                                                                          const FTransform& transform)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    // GetInstance would refuse too; testing here first makes the log name the call that was made.
    if (world && world->GetNetMode() == NM_DedicatedServer)
    {
        UE_LOG(LogQComponentPool, Verbose, "AQComponentPoolManager::GetPooledStaticMeshComponent: should not be called on dedicated server!");
        return nullptr;
    }
    AQComponentPoolManager* pool = GetInstance(worldContextObject);
    if (!pool || !mesh) return nullptr;

    UStaticMeshComponent* component = nullptr;
    // Entries can be destroyed while they wait, so null and dying ones are dropped for good. With
    // [A, dying B, null] the loop pops null, then B, and stops with A.
    while (!component && !pool->m_freeStaticMeshComponents.IsEmpty())
    {
        component = pool->m_freeStaticMeshComponents.Pop();
        if (component && component->IsPendingKill()) component = nullptr;
    }
    if (!component)
    {
        component = NewObject<UStaticMeshComponent>(pool);
        // Set once and not cleared on release, so the component can go round the pool again and
        // again.
        component->m_isPooledComponent = true;
        component->RegisterComponent();
    }
    component->SetStaticMesh(mesh);
    component->SetWorldTransform(transform);
    component->SetVisibility(true);
    component->SetHiddenInGame(false);
    return component;
}

UParticleSystemComponent* AQComponentPoolManager::GetPooledParticleComponent(const UObject* worldContextObject, UParticleSystem* particleTemplate,
                                                                           const FTransform& transform)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (world && world->GetNetMode() == NM_DedicatedServer)
    {
        UE_LOG(LogQComponentPool, Verbose, "AQComponentPoolManager::GetPooledParticleComponent: should not be called on dedicated server!");
        return nullptr;
    }
    AQComponentPoolManager* pool = GetInstance(worldContextObject);
    if (!pool || !particleTemplate) return nullptr;

    UParticleSystemComponent* component = nullptr;
    while (!component && !pool->m_freeParticleComponents.IsEmpty())
    {
        component = pool->m_freeParticleComponents.Pop();
        if (component && component->IsPendingKill()) component = nullptr;
    }
    if (!component)
    {
        component = NewObject<UParticleSystemComponent>(pool);
        component->m_isPooledComponent = true;
        component->RegisterComponent();
    }
    component->SetTemplate(particleTemplate);
    component->SetWorldTransform(transform);
    component->SetVisibility(true);
    component->SetHiddenInGame(false);
    // Comes after SetTemplate, so that the new effect is what starts; the release had deactivated
    // the component.
    component->Activate(true);
    return component;
}

bool AQComponentPoolManager::ReleasePooledComponent(UWorld* world, UActorComponent* component)
{
    // Tested before the pool is looked up, because the lookup can spawn one.
    if (!component || !component->m_isPooledComponent) return false;
    AQComponentPoolManager* pool = GetInstance(world);
    return pool && pool->ReleaseComponent(component);
}

bool AQComponentPoolManager::ReleaseComponent(UActorComponent* component)
{
    if (!component || !component->m_isPooledComponent) return false;
    if (USceneComponent* scene = Cast<USceneComponent>(component))
    {
        scene->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        scene->SetVisibility(false);
        scene->SetHiddenInGame(true);
    }
    // A component given to another actor must come home before it is listed, or it would stay tied
    // to that actor's lifetime.
    if (component->GetOwner() != this) SetNewComponentOwner(component, this);
    if (UParticleSystemComponent* particles = Cast<UParticleSystemComponent>(component))
    {
        particles->Deactivate();
        particles->SetTemplate(nullptr);
        particles->ResetBeamPoints();
        // AddUnique keeps a double release harmless: with two entries, two later requests would
        // get the same component.
        m_freeParticleComponents.AddUnique(particles);
        return true;
    }
    UStaticMeshComponent* staticMesh = Cast<UStaticMeshComponent>(component);
    if (!staticMesh) return false;
    staticMesh->SetStaticMesh(nullptr);
    m_freeStaticMeshComponents.AddUnique(staticMesh);
    return true;
}

void AQComponentPoolManager::SetNewComponentOwner(UActorComponent* component, AActor* newOwner)
{
    if (!component || !newOwner) return;
    AActor* oldOwner = component->GetOwner();
    if (oldOwner == newOwner) return;
    // Leaves the old owner's list before the outer changes, so that two actors do not both list
    // it.
    if (oldOwner) oldOwner->RemoveOwnedComponent(component);
    // keep the name where the new owner has no object of that name (code finds components by name)
    const bool bNameFree = StaticFindObjectFast(nullptr, newOwner, component->GetFName()) == nullptr;
    // A null name asks Rename for a generated unique one, which avoids a clash inside the new
    // owner.
    component->Rename(bNameFree ? *component->GetName() : nullptr, newOwner);
    newOwner->AddOwnedComponent(component);
    checkf(component->GetOuter() == newOwner, "component->GetOuter() == newOwner");
    checkf(newOwner->GetComponents().Contains(component), "newOwner->GetComponents().Contains(component)");
}
