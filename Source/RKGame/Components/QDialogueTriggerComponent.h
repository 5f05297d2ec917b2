// UQDialogueTriggerComponent: a sphere a level designer puts on a character or other actor: when a
// player's pawn walks into it on the server, it starts its dialogue with that player and the owner
// as partner 1. The dialogue then runs where it belongs (the player's client, or the server for a
// chatter); repeated starts are limited by the dialogue manager's rules.
#pragma once

#include "Components/SphereComponent.h"

class UQDialogue;

class UQDialogueTriggerComponent : public USphereComponent
{
    DECLARE_CLASS(UQDialogueTriggerComponent, USphereComponent)

public:
    explicit UQDialogueTriggerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The overlap handler is bound on servers only, and only with a dialogue.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // The collision body: one sphere at the origin of SphereRadius, or MinRadiusFallback for a radius
    // below MinRadius, so a trigger never reaches the physics engine without a size.
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    FCollisionShape GetCollisionShape(float inflation = 0.f) const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;
    float GetBodyRadius() const;
    static constexpr float MinRadius = 0.0001f;
    static constexpr float MinRadiusFallback = 1.0f;

    UQDialogue* m_dialogue = nullptr;  // without one the component does nothing
    bool m_enterDialogeMode = false;   // whether the dialogue sets up its scene (control restrictions, choice keys)

private:
    void OnBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex,
                        bool bFromSweep, const FHitResult& sweepResult);
    bool ShouldListen() const;
};
