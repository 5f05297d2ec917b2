/*
 * Runs a decal's stay in the world as a chain of one-shot timers: an optional wait before the
 * fade-in, the lifetime, then an optional fade-out that ends in the release. The fades themselves
 * are played by the script event; this code only decides when they start and how long they are
 * given. Going back to the pool stops the timers and resets the per-use state for the next user.
 */
#include "Actor/QPooledBloodDecalActor.h"

#include "Actor/QActorPoolManager.h"
#include "Components/DecalComponent.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"

DEFINE_LOG_CATEGORY(LogQBloodDecals);

IMPLEMENT_CLASS(AQPooledBloodDecalActor, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float DefaultBloodDecalLifetime = 25.0f;
}

void AQPooledBloodDecalActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_decalMaterialAnimationParameterName", &AQPooledBloodDecalActor::m_decalMaterialAnimationParameterName,
               CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Function("InitBloodDecal", &AQPooledBloodDecalActor::InitBloodDecal, FUNC_BlueprintCallable);
    c.Function("StartMaterialAnimation", &AQPooledBloodDecalActor::StartMaterialAnimation, FUNC_Private);
    c.Function("TryToReleaseToPool", &AQPooledBloodDecalActor::TryToReleaseToPool, FUNC_Private);
    c.Function("ReleaseToPool", &AQPooledBloodDecalActor::ReleaseToPool, FUNC_Private);
    c.ScriptEvent("OnPlayMaterialAnimation");
}

void AQPooledBloodDecalActor::InitBloodDecal(UMaterialInterface* material, float lifetime, float fadeDuration, float initialDelay,
                                             bool playMaterialAnimation)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_InitBloodDecal);
    m_fadeDuration = fadeDuration;
    m_playMaterialAnimation = playMaterialAnimation;
    if (!material)
    {
        UE_LOG(LogQBloodDecals, Warning, "AQPooledBloodDecalActor::InitBloodDecal: No material specified. Releasing back to pool.");
        UQActorPoolManager::ReleasePooledActor(this, this);
        return;
    }
    UWorld* world = GetWorld();
    if (!world) return;
    if (UDecalComponent* decal = GetDecal())
    {
        decal->SetDecalMaterial(material);
        if (playMaterialAnimation)
        {
            // The instance is made from the material set just above, so the order matters;
            // animating the instance leaves the shared material unchanged.
            UMaterialInstanceDynamic* instance = decal->CreateDynamicMaterialInstance();
            if (initialDelay > 0.0f)
            {
                // Holds the animated parameter at 0 until the delayed fade-in starts.
                if (instance) instance->SetScalarParameterValue(m_decalMaterialAnimationParameterName, 0.0f);
                world->GetTimerManager().SetTimer(m_startAnimationTimer, this, &AQPooledBloodDecalActor::StartMaterialAnimation, initialDelay, false);
            }
            else
            {
                StartMaterialAnimation();
            }
        }
    }
    // The lifetime counts from this call, not from the end of the delay. With lifetime 10, delay 2
    // and fade 3, the fade-in starts at 2 s, the fade-out at 10 s and the release follows at 13 s.
    world->GetTimerManager().SetTimer(m_lifetimeTimer, this, &AQPooledBloodDecalActor::TryToReleaseToPool,
                                      lifetime > 0.0f ? lifetime : DefaultBloodDecalLifetime, false);
}

void AQPooledBloodDecalActor::StartMaterialAnimation()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QBloodDecal_StartMaterialAnimation);
    OnPlayMaterialAnimation(true, m_decalMaterialAnimationParameterName, GetEffectiveFadeDuration());
}

void AQPooledBloodDecalActor::TryToReleaseToPool()
{
    if (!m_playMaterialAnimation)
    {
        UQActorPoolManager::ReleasePooledActor(this, this);
        return;
    }
    // The script and the release timer get the same duration, so the decal goes back as its
    // fade-out ends. It is above zero, a stored 0 giving 1 second; a timer set with a rate of 0
    // would not run.
    const float duration = GetEffectiveFadeDuration();
    OnPlayMaterialAnimation(false, m_decalMaterialAnimationParameterName, duration);
    if (UWorld* world = GetWorld()) world->GetTimerManager().SetTimer(m_releaseTimer, this, &AQPooledBloodDecalActor::ReleaseToPool, duration, false);
}

void AQPooledBloodDecalActor::ReleaseToPool()
{
    UQActorPoolManager::ReleasePooledActor(this, this);
}

void AQPooledBloodDecalActor::PrepareAndReleaseActorToPool()
{
    // Listeners hear of the release first, while the decal still has its material.
    Super::PrepareAndReleaseActorToPool();
    if (UWorld* world = GetWorld())
    {
        // a decal released early must not be released a second time by a timer still running
        world->GetTimerManager().ClearTimer(m_startAnimationTimer);
        world->GetTimerManager().ClearTimer(m_lifetimeTimer);
        world->GetTimerManager().ClearTimer(m_releaseTimer);
    }
    m_playMaterialAnimation = false;
    m_fadeDuration = 1.0f;
    if (UDecalComponent* decal = GetDecal()) decal->SetDecalMaterial(nullptr);
}
