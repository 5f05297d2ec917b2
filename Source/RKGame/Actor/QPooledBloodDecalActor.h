// AQPooledBloodDecalActor: a pooled blood decal. Initialised with a material it shows it for its
// lifetime, optionally fading the material in (after a delay) and out (the script's timeline animates
// the named scalar parameter), then returns itself to the pool.
#pragma once

#include "Actor/QPooledDecalActor.h"
#include "Engine/TimerManager.h"

class UMaterialInterface;

DECLARE_LOG_CATEGORY_EXTERN(LogQBloodDecals, Log, All);

class AQPooledBloodDecalActor : public AQPooledDecalActor
{
    DECLARE_CLASS(AQPooledBloodDecalActor, AQPooledDecalActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Without a material the decal goes straight back to the pool. A lifetime that is not positive
    // lasts 25 seconds.
    void InitBloodDecal(UMaterialInterface* material, float lifetime, float fadeDuration, float initialDelay, bool playMaterialAnimation);
    // Script event: animate paramName in (blendIn) or out over fadeDuration seconds.
    virtual void OnPlayMaterialAnimation(bool blendIn, FName paramName, float fadeDuration) {}

    void PrepareAndReleaseActorToPool() override;

    bool IsPlayingMaterialAnimation() const { return m_playMaterialAnimation; }
    float GetFadeDuration() const { return m_fadeDuration; }

    FName m_decalMaterialAnimationParameterName;

private:
    void StartMaterialAnimation();
    void TryToReleaseToPool();
    void ReleaseToPool();
    float GetEffectiveFadeDuration() const { return m_fadeDuration > 0.0f ? m_fadeDuration : 1.0f; }

    bool m_playMaterialAnimation = false;
    float m_fadeDuration = 1.0f;
    FTimerHandle m_startAnimationTimer;
    FTimerHandle m_lifetimeTimer;
    FTimerHandle m_releaseTimer;
};
