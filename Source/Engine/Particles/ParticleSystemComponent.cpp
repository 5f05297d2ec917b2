#include "Particles/ParticleSystemComponent.h"

#include "Engine/Actor.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"

IMPLEMENT_ENUM(EParticleSysParamType, "/Script/Engine", PSPT_None, PSPT_Scalar, PSPT_ScalarRand, PSPT_Vector, PSPT_VectorRand, PSPT_Color,
               PSPT_Actor, PSPT_Material)
IMPLEMENT_ENUM(EParticleSystemLODMethod, "/Script/Engine", PARTICLESYSTEMLODMETHOD_Automatic, PARTICLESYSTEMLODMETHOD_DirectSet,
               PARTICLESYSTEMLODMETHOD_ActivationTime)
IMPLEMENT_STRUCT(FParticleSysParam, "/Script/Engine")
IMPLEMENT_CLASS(UParticleSystemComponent, "/Script/Engine", CLASS_None)

void FParticleSysParam::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FParticleSysParam::Name, CPF_Edit);
    c.Property("ParamType", &FParticleSysParam::ParamType, CPF_Edit);
    c.Property("Scalar", &FParticleSysParam::Scalar, CPF_Edit);
    c.Property("Scalar_Low", &FParticleSysParam::Scalar_Low, CPF_Edit);
    c.Property("Vector", &FParticleSysParam::Vector, CPF_Edit);
    c.Property("Vector_Low", &FParticleSysParam::Vector_Low, CPF_Edit);
    c.Property("Actor", &FParticleSysParam::Actor, CPF_Edit);
    c.Property("Material", &FParticleSysParam::Material, CPF_Edit);
}

UParticleSystemComponent::UParticleSystemComponent(const FObjectInitializer& init) : Super(init)
{
    bGenerateOverlapEvents = false;
    bCanEverAffectNavigation = false;
    BodyInstance.SetCollisionProfileName(FName("NoCollision"));
}

void UParticleSystemComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("Template", &UParticleSystemComponent::Template, CPF_Edit);
    c.Property("InstanceParameters", &UParticleSystemComponent::InstanceParameters, CPF_Edit);
    c.Property("bOverrideLODMethod", &UParticleSystemComponent::bOverrideLODMethod, CPF_Edit);
    c.Property("LODMethod", &UParticleSystemComponent::LODMethod, CPF_Edit);
    c.Property("bUseTimeDilation", &UParticleSystemComponent::bUseTimeDilation, CPF_Edit);
    c.Property("CustomTimeDilation", &UParticleSystemComponent::CustomTimeDilation, CPF_Edit);
    c.Property("SecondsBeforeInactive", &UParticleSystemComponent::SecondsBeforeInactive, CPF_Edit);
    c.Property("m_bUseDistanceBasedTicking", &UParticleSystemComponent::m_bUseDistanceBasedTicking, CPF_Edit);
    c.Property("m_maximumTickDistanceSquared", &UParticleSystemComponent::m_maximumTickDistanceSquared, CPF_Edit);
}

void UParticleSystemComponent::SetTemplate(UParticleSystem* newTemplate)
{
    const bool wasActive = IsActive();
    Template = newTemplate;
    if (wasActive) Activate(true);
}
