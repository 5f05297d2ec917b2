/*
 * Checks that activating an emitter also activates its particle component, that a new template
 * leaves a running effect running, and that it does not start a stopped one.
 */
#include "Engine/World.h"
#include "Particles/Emitter.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"

#include <gtest/gtest.h>

TEST(EmitterTest, ActivationFollowsTheComponentAndANewTemplateRestartsAnActiveEffect)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/EmitterMap");
    AEmitter* emitter = world->SpawnActor<AEmitter>();
    ASSERT_NE(emitter, nullptr);
    UParticleSystemComponent* component = emitter->GetParticleSystemComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(emitter->GetRootComponent(), component);
    EXPECT_FALSE(component->bGenerateOverlapEvents);

    emitter->Activate();
    EXPECT_TRUE(emitter->bCurrentlyActive);
    EXPECT_TRUE(component->IsActive());
    // The template is swapped while the effect runs, so the component must be active again once
    // SetTemplate returns.
    UParticleSystem* smoke = NewObject<UParticleSystem>(GetTransientPackage());
    emitter->SetTemplate(smoke);
    EXPECT_EQ(component->Template, smoke);
    EXPECT_TRUE(component->IsActive());

    emitter->Deactivate();
    EXPECT_FALSE(emitter->bCurrentlyActive);
    EXPECT_FALSE(component->IsActive());
    // A null template is accepted, and setting it after Deactivate must not wake the component.
    emitter->SetTemplate(nullptr);
    EXPECT_FALSE(component->IsActive());
    world->DestroyWorld();
}
