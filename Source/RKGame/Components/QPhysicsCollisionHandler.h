// UQPhysicsCollisionHandler: the world's collision handler in the game's maps (named by the world
// settings). A hard enough impact between two different actors on game materials shows the contact
// effects the level's physical-contact manager gives for the pair: particles, decal and sound at the
// first contact point. A pawn that bumps into something other than a pawn stops reporting its mesh's
// rigid-body collisions, so a body at rest against a prop does not keep firing effects.
#pragma once

#include "Physics/PhysicsCollisionHandler.h"

class AActor;
class UMaterialInterface;
class UParticleSystem;
class UQAudioEvent;

class UQPhysicsCollisionHandler : public UPhysicsCollisionHandler
{
    DECLARE_CLASS(UQPhysicsCollisionHandler, UPhysicsCollisionHandler)

public:
    explicit UQPhysicsCollisionHandler(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c) {}

    void HandlePhysicsCollisions_AssumesLocked(TArray<FCollisionNotifyInfo>& pendingNotifyInfos) override;
    // The engine's default impact sound is never played.
    void DefaultHandleCollision(const FRigidBodyCollisionInfo& myInfo, const FRigidBodyCollisionInfo& otherInfo,
                                const FCollisionImpactData& rigidCollisionData) override {}
    // One notification: the effects of the first contact point.
    void HandleCollision(const FRigidBodyCollisionInfo& myInfo, const FRigidBodyCollisionInfo& otherInfo, const FCollisionImpactData& rigidCollisionData);

    int32 GetNumContactEffects() const { return m_numContactEffects; }

protected:
    // Presentation of one effect; the visible and audible parts exist on clients only (a dedicated
    // server has neither particles nor decals nor an audio device).
    virtual void SpawnContactParticles(AActor* worldContext, UParticleSystem* particles, const FVector& location, const FRotator& rotation) {}
    virtual void SpawnContactDecal(AActor* worldContext, UMaterialInterface* decal, const FVector& location, const FRotator& rotation) {}
    virtual void PlayContactSound(AActor* actor, UQAudioEvent* sound, const FVector& location);

private:
    int32 m_numContactEffects = 0;  // impacts that produced (or looked up) their effects
};
