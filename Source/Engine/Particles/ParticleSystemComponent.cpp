/*
 * Keeps an effect's settings, named parameters and beam end points as plain data. Setting a
 * template or a parameter changes this state at once, and the getters read it back; only a
 * template change on an active component also calls Activate. Beam points live in two maps keyed
 * by emitter index and share one update counter.
 */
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
    // An effect takes no part in overlaps, navigation or collision. The profile call goes through
    // the shared profile table, so the first component made may also be what creates that table.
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
    // Read before the template changes, so the restart depends on the state the caller saw. An
    // inactive component just stores the template and stays inactive; null and the template
    // already set are handled like any other value.
    const bool wasActive = IsActive();
    Template = newTemplate;
    if (wasActive) Activate(true);
}

void UParticleSystemComponent::SetActorParameter(FName parameterName, AActor* actor)
{
    for (FParticleSysParam& param : InstanceParameters)
    {
        // An existing parameter is changed in place and becomes an actor parameter whatever its
        // type was, so this method never adds a second entry with the same name. Its scalar,
        // vector and material values remain.
        if (param.Name != parameterName) continue;
        param.ParamType = PSPT_Actor;
        param.Actor = actor;
        return;
    }
    FParticleSysParam param;
    param.Name = parameterName;
    param.ParamType = PSPT_Actor;
    param.Actor = actor;
    InstanceParameters.Add(param);
}

// The result points into InstanceParameters, so it must not be kept across SetActorParameter,
// which may grow the array and move its elements.
const FParticleSysParam* UParticleSystemComponent::FindInstanceParameter(FName parameterName) const
{
    for (const FParticleSysParam& param : InstanceParameters)
    {
        if (param.Name == parameterName) return &param;
    }
    return nullptr;
}

void UParticleSystemComponent::SetBeamSourcePoint(int32 emitterIndex, const FVector& point, int32 sourceIndex)
{
    if (emitterIndex < 0 || sourceIndex < 0) return;
    // One source point is kept per emitter. sourceIndex is only checked for being negative, so
    // points set for indices 0 and 1 of the same emitter share one entry, and the later one stays.
    m_beamSourcePoints.Add(emitterIndex, point);
    ++m_beamPointUpdates;
}

void UParticleSystemComponent::SetBeamTargetPoint(int32 emitterIndex, const FVector& point, int32 targetIndex)
{
    if (emitterIndex < 0 || targetIndex < 0) return;
    m_beamTargetPoints.Add(emitterIndex, point);
    ++m_beamPointUpdates;
}

bool UParticleSystemComponent::GetBeamSourcePoint(int32 emitterIndex, FVector& outPoint) const
{
    const FVector* point = m_beamSourcePoints.Find(emitterIndex);
    if (!point) return false;
    outPoint = *point;
    return true;
}

bool UParticleSystemComponent::GetBeamTargetPoint(int32 emitterIndex, FVector& outPoint) const
{
    const FVector* point = m_beamTargetPoints.Find(emitterIndex);
    if (!point) return false;
    outPoint = *point;
    return true;
}

void UParticleSystemComponent::ResetBeamPoints()
{
    // Points and counter are cleared together. The counter counts calls, not stored points:
    // setting emitter 0's source twice and its target once gives 3, with one entry in each map.
    m_beamSourcePoints.Reset();
    m_beamTargetPoints.Reset();
    m_beamPointUpdates = 0;
}
