/*
 * Checks that setting an actor parameter twice under one name keeps a single entry with the latest
 * actor, and leaves parameters of other names alone.
 */
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Particles/Emitter.h"
#include "Particles/ParticleSystemComponent.h"

#include <gtest/gtest.h>

TEST(ParticleSystemComponentTest, AnActorParameterIsSetInPlaceOrAdded)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ParticleParameterMap");
    AEmitter* emitter = world->SpawnActor<AEmitter>();
    AActor* first = world->SpawnActor<AEmitter>();
    AActor* second = world->SpawnActor<AEmitter>();
    UParticleSystemComponent* component = emitter->GetParticleSystemComponent();
    FParticleSysParam scalar;
    scalar.Name = FName("Size");
    scalar.ParamType = PSPT_Scalar;
    // An unrelated entry comes first, so the actor parameter has to be matched by name and not by
    // position.
    component->InstanceParameters.Add(scalar);

    component->SetActorParameter(FName("Owner"), first);
    component->SetActorParameter(FName("Owner"), second);
    ASSERT_EQ(component->InstanceParameters.Num(), 2);
    // Set as "Owner" and looked up as "owner": parameter names match without regard to case.
    const FParticleSysParam* owner = component->FindInstanceParameter(FName("owner"));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->ParamType, PSPT_Actor);
    EXPECT_EQ(owner->Actor, second);
    EXPECT_EQ(component->FindInstanceParameter(FName("Size"))->ParamType, PSPT_Scalar);
    EXPECT_EQ(component->FindInstanceParameter(FName("Missing")), nullptr);
    world->DestroyWorld();
    CollectGarbage();
}
