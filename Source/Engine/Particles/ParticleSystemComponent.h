// UParticleSystemComponent: plays a particle system at its place. The server draws nothing, but an
// effect's settings and its instance parameters are gameplay data: pooled emitters record them and
// set themselves up from them, and clients are told which effect plays.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Core/Math/Color.h"

class AActor;
class UMaterialInterface;
class UParticleSystem;

enum EParticleSysParamType : uint8
{
    PSPT_None = 0,
    PSPT_Scalar = 1,
    PSPT_ScalarRand = 2,
    PSPT_Vector = 3,
    PSPT_VectorRand = 4,
    PSPT_Color = 5,
    PSPT_Actor = 6,
    PSPT_Material = 7,
};
DECLARE_ENUM(EParticleSysParamType)

enum EParticleSystemLODMethod : uint8
{
    PARTICLESYSTEMLODMETHOD_Automatic = 0,
    PARTICLESYSTEMLODMETHOD_DirectSet = 1,
    PARTICLESYSTEMLODMETHOD_ActivationTime = 2,
};
DECLARE_ENUM(EParticleSystemLODMethod)

// One named parameter of a playing effect; the fields its type does not use stay as they are.
struct FParticleSysParam
{
    DECLARE_STRUCT(FParticleSysParam)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName Name;
    EParticleSysParamType ParamType = PSPT_None;
    float Scalar = 0.0f;
    float Scalar_Low = 0.0f;
    FVector Vector = FVector::ZeroVector;
    FVector Vector_Low = FVector::ZeroVector;
    FColor Color = FColor(0, 0, 0, 0);
    AActor* Actor = nullptr;
    UMaterialInterface* Material = nullptr;
};

class UParticleSystemComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UParticleSystemComponent, UPrimitiveComponent)

public:
    explicit UParticleSystemComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // A new effect restarts the component when it was active.
    virtual void SetTemplate(UParticleSystem* newTemplate);
    // Sets the actor of the instance parameter of that name, adding the parameter when there is none.
    void SetActorParameter(FName parameterName, AActor* actor);
    // The instance parameter of that name, null when there is none.
    const FParticleSysParam* FindInstanceParameter(FName parameterName) const;

    // Beam emitters: the end points an emitter's beam is drawn between (the game's arcs set them).
    // Negative emitter or point indices are ignored.
    void SetBeamSourcePoint(int32 emitterIndex, const FVector& point, int32 sourceIndex);
    void SetBeamTargetPoint(int32 emitterIndex, const FVector& point, int32 targetIndex);
    // False (out untouched) for an emitter whose point was never set.
    bool GetBeamSourcePoint(int32 emitterIndex, FVector& outPoint) const;
    bool GetBeamTargetPoint(int32 emitterIndex, FVector& outPoint) const;
    // How often beam points were set since the last reset.
    int32 GetBeamPointUpdates() const { return m_beamPointUpdates; }
    void ResetBeamPoints();

    UParticleSystem* Template = nullptr;
    TArray<FParticleSysParam> InstanceParameters;
    bool bOverrideLODMethod = false;
    EParticleSystemLODMethod LODMethod = PARTICLESYSTEMLODMETHOD_Automatic;
    bool bUseTimeDilation = true;
    float CustomTimeDilation = 1.0f;
    float SecondsBeforeInactive = 1.0f;
    bool bAutoDestroy = false;  // the component goes once its effect has finished
    // The game's distance-based ticking: beyond the square root of this distance the effect stops ticking.
    bool m_bUseDistanceBasedTicking = false;
    float m_maximumTickDistanceSquared = 0.0f;

private:
    TMap<int32, FVector> m_beamSourcePoints;  // by emitter index
    TMap<int32, FVector> m_beamTargetPoints;
    int32 m_beamPointUpdates = 0;
};
