// AQEmitter: the game's placed particle emitter. On the server placed emitters are kept as records
// in their levels (placed pooled relevant actors): when a player comes near one, an emitter is taken
// from the actor pool and set up from the record's data; when nobody is near, it goes back. The
// emitter owns the layout of that data: the template in the asset list, the instance parameters'
// actors and materials in the object list, and the rest as a little-endian byte stream:
//   flags u8 (bit 0 bPostUpdateTickGroup, 1 distance-based ticking, 2 LOD method override, 3 time
//   dilation), tick distance f32, seconds before inactive f32, LOD method u8, time dilation f32,
//   parameter count i32, the parameters (name as string, type u8, then by type: scalar f32; random
//   scalar 2 f32; vector 3 f32; random vector 6 f32; colour 4 u8 BGRA; actor or material i32 position
//   in the object list), and the maximum draw distance f32, read from data version 1 on.
#pragma once

#include "Actor/QInterface_PPRA.h"
#include "Actor/QInterface_PooledActor.h"
#include "Particles/Emitter.h"

class UQPlacedPooledRelevantComponent;

class AQEmitter : public AEmitter, public IQInterface_PooledActor, public IQInterface_PPRA
{
    DECLARE_CLASS(AQEmitter, AEmitter)

public:
    // Data versions of the levels' records: 1 added the maximum draw distance.
    static constexpr int32 PPRADataVersionDrawDistance = 1;

    explicit AQEmitter(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- pooled actor ----------------------------------------------------------------------
    // Taken into use switched off; InitFromPPRAData switches it on.
    void OnTakenFromPool() override { Deactivate(); }
    void PrepareAndReleaseActorToPool() override {}

    // ---- placed pooled relevant actor ------------------------------------------------------
    // [out] initData: appends the template and the parameters' objects, writes the byte stream from
    // its start. Nothing with skip set (the manager's call when it takes the emitter out of use), or
    // without a particle system component.
    void BuildPPRAData(FQPPRAInitData& initData, bool skip);
    void WritePPRAData(FQPPRAInitData& initData, bool bSkip) override { BuildPPRAData(initData, bSkip); }
    // Template, settings and parameters (appended to the component's) from the data, then activates.
    // Without any template candidate it warns and stays deactivated. A stream that ends early leaves
    // the remaining settings as they were.
    void InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion) override;

    UQPlacedPooledRelevantComponent* m_ppraComponent = nullptr;
};
