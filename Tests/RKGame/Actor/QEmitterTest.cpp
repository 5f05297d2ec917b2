/*
 * Records an emitter's settings into FQPPRAInitData and checks that a pooled emitter takes them
 * over again. BuildPPRAData fills a byte stream with flags, numbers and parameters, a list of
 * assets with the template, and a list of the objects the parameters refer to. InitFromPPRAData
 * reads them back under a version number and switches the emitter on if it finds a template. The
 * later tests feed it cut, altered or empty records and rely on the byte order checked in the
 * layout test.
 */
#include "Actor/QEmitter.h"
#include "Actor/QPlacedPooledRelevantComponent.h"
#include "Materials/Material.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Core/Serialization/MemoryWriter.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

namespace
{
class QEmitterTest : public FQWorldActorTest
{
protected:
    void SetUp() override
    {
        StartWorld();
        m_smoke = NewObject<UParticleSystem>(GetTransientPackage(), FName("Smoke"));
        m_target = Spawn<AActor>();
        m_material = NewObject<UMaterial>(GetTransientPackage(), FName("Soot"));
    }

    static FParticleSysParam Param(const char* name, EParticleSysParamType type)
    {
        FParticleSysParam param;
        param.Name = FName(name);
        param.ParamType = type;
        return param;
    }

    // A placed emitter with every setting away from its default and one parameter of each type.
    AQEmitter* MakeRecordedEmitter()
    {
        AQEmitter* emitter = Spawn<AQEmitter>();
        UParticleSystemComponent* c = emitter->GetParticleSystemComponent();
        emitter->SetTemplate(m_smoke);
        // If a value here matched the default, the round trip would pass even when that setting
        // was never stored.
        emitter->bPostUpdateTickGroup = true;
        c->m_bUseDistanceBasedTicking = true;
        c->bOverrideLODMethod = true;
        c->bUseTimeDilation = false;
        c->m_maximumTickDistanceSquared = 250000.0f;
        c->SecondsBeforeInactive = 3.5f;
        c->LODMethod = PARTICLESYSTEMLODMETHOD_ActivationTime;
        c->CustomTimeDilation = 0.25f;
        c->LDMaxDrawDistance = 6000.0f;
        FParticleSysParam scalar = Param("Size", PSPT_Scalar);
        scalar.Scalar = 2.0f;
        FParticleSysParam scalarRand = Param("Life", PSPT_ScalarRand);
        scalarRand.Scalar = 4.0f;
        scalarRand.Scalar_Low = 1.0f;
        FParticleSysParam vector = Param("Wind", PSPT_Vector);
        vector.Vector = FVector(1, 2, 3);
        FParticleSysParam vectorRand = Param("Spread", PSPT_VectorRand);
        vectorRand.Vector = FVector(4, 5, 6);
        vectorRand.Vector_Low = FVector(-4, -5, -6);
        FParticleSysParam color = Param("Tint", PSPT_Color);
        color.Color = FColor(10, 20, 30, 40);
        FParticleSysParam actor = Param("Source", PSPT_Actor);
        actor.Actor = m_target;
        FParticleSysParam material = Param("Surface", PSPT_Material);
        material.Material = m_material;
        FParticleSysParam none = Param("Nothing", PSPT_None);
        // Size has to stay first, because the test with shortened streams counts on its 14 bytes
        // following the parameter count.
        c->InstanceParameters = {scalar, scalarRand, vector, vectorRand, color, actor, material, none};
        return emitter;
    }

    UParticleSystem* m_smoke = nullptr;
    AActor* m_target = nullptr;
    UMaterial* m_material = nullptr;
};
}

TEST_F(QEmitterTest, RecordedDataReproducesTheEmitterWithVersionOne)
{
    AQEmitter* recorded = MakeRecordedEmitter();
    EXPECT_NE(recorded->m_ppraComponent, nullptr);
    FQPPRAInitData data;
    recorded->BuildPPRAData(data, false);
    ASSERT_EQ(data.m_assetInitData.Num(), 1);
    EXPECT_EQ(data.m_assetInitData[0], m_smoke);
    // The objects appear in the order of the parameters that name them, Source before Surface, and
    // the template is kept out of this list.
    EXPECT_EQ(data.m_objectInitData, (TArray<UObject*>{m_target, m_material}));

    AQEmitter* pooled = Spawn<AQEmitter>();
    pooled->OnTakenFromPool();
    EXPECT_FALSE(pooled->bCurrentlyActive);
    pooled->InitFromPPRAData(data, 1);
    UParticleSystemComponent* c = pooled->GetParticleSystemComponent();
    EXPECT_TRUE(pooled->bCurrentlyActive);
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(c->Template, m_smoke);
    EXPECT_TRUE(pooled->bPostUpdateTickGroup);
    EXPECT_TRUE(c->m_bUseDistanceBasedTicking);
    EXPECT_TRUE(c->bOverrideLODMethod);
    EXPECT_FALSE(c->bUseTimeDilation);
    EXPECT_FLOAT_EQ(c->m_maximumTickDistanceSquared, 250000.0f);
    EXPECT_FLOAT_EQ(c->SecondsBeforeInactive, 3.5f);
    EXPECT_EQ(c->LODMethod, PARTICLESYSTEMLODMETHOD_ActivationTime);
    EXPECT_FLOAT_EQ(c->CustomTimeDilation, 0.25f);
    EXPECT_FLOAT_EQ(c->LDMaxDrawDistance, 6000.0f);
    // The engine culls by the cached value, so it has to follow LDMaxDrawDistance.
    EXPECT_FLOAT_EQ(c->CachedMaxDrawDistance, 6000.0f);

    const TArray<FParticleSysParam>& expected = recorded->GetParticleSystemComponent()->InstanceParameters;
    ASSERT_EQ(c->InstanceParameters.Num(), expected.Num());
    for (int32 i = 0; i < expected.Num(); ++i)
    {
        const FParticleSysParam& a = expected[i];
        const FParticleSysParam& b = c->InstanceParameters[i];
        EXPECT_EQ(b.Name, a.Name) << i;
        EXPECT_EQ(b.ParamType, a.ParamType) << i;
        // The value fields are compared whatever the type, so a reader that wrote into a field of
        // another type would be caught too.
        EXPECT_EQ(b.Scalar, a.Scalar) << i;
        EXPECT_EQ(b.Scalar_Low, a.Scalar_Low) << i;
        EXPECT_EQ(b.Vector, a.Vector) << i;
        EXPECT_EQ(b.Vector_Low, a.Vector_Low) << i;
        EXPECT_EQ(b.Color, a.Color) << i;
        EXPECT_EQ(b.Actor, a.Actor) << i;
        EXPECT_EQ(b.Material, a.Material) << i;
    }

    // the manager's call on the way back to the pool leaves the record as it was
    const FQPPRAInitData before = data;
    pooled->WritePPRAData(data, true);
    EXPECT_EQ(data.m_byteInitData, before.m_byteInitData);
    EXPECT_EQ(data.m_assetInitData, before.m_assetInitData);
}

TEST_F(QEmitterTest, TheByteStreamHasTheLayoutLevelsStore)
{
    AQEmitter* recorded = Spawn<AQEmitter>();
    UParticleSystemComponent* c = recorded->GetParticleSystemComponent();
    // Two of the four flags are on, which gives the two bits expected in the first byte, 0x01 and
    // 0x08.
    recorded->bPostUpdateTickGroup = true;
    c->bUseTimeDilation = true;
    c->m_bUseDistanceBasedTicking = false;
    c->bOverrideLODMethod = false;
    c->LODMethod = PARTICLESYSTEMLODMETHOD_DirectSet;
    FParticleSysParam color = Param("AB", PSPT_Color);
    color.Color = FColor(1, 2, 3, 4);  // R G B A
    c->InstanceParameters = {color};
    FQPPRAInitData data;
    recorded->BuildPPRAData(data, false);
    const TArray<uint8>& b = data.m_byteInitData;
    // flags 1+8, tick distance, seconds, LOD, dilation, count 1, "AB" (3 with its terminator), type 5, B G R A, draw distance
    ASSERT_EQ(b.Num(), 1 + 4 + 4 + 1 + 4 + 4 + (4 + 3) + 1 + 4 + 4);
    EXPECT_EQ(b[0], 0x09);
    EXPECT_EQ(b[9], 1);
    EXPECT_EQ(b[14], 1);
    EXPECT_EQ(b[18], 3);
    EXPECT_EQ(b[22], 'A');
    EXPECT_EQ(b[24], 0);
    EXPECT_EQ(b[25], PSPT_Color);
    // Four different channel values make a swap show: red is 1 but comes third, as blue leads.
    EXPECT_EQ(b[26], 3);
    EXPECT_EQ(b[27], 2);
    EXPECT_EQ(b[28], 1);
    EXPECT_EQ(b[29], 4);
}

TEST_F(QEmitterTest, VersionZeroLeavesTheDrawDistanceAndParametersAddUp)
{
    FQPPRAInitData data;
    MakeRecordedEmitter()->BuildPPRAData(data, false);
    AQEmitter* pooled = Spawn<AQEmitter>();
    UParticleSystemComponent* c = pooled->GetParticleSystemComponent();
    c->LDMaxDrawDistance = 1234.0f;
    pooled->InitFromPPRAData(data, 0);
    // The record holds 6000, but version 0 does not apply a draw distance, so the emitter's own
    // value stays.
    EXPECT_FLOAT_EQ(c->LDMaxDrawDistance, 1234.0f);
    EXPECT_EQ(c->InstanceParameters.Num(), 8);
    // a second use of the same pooled emitter adds the parameters again
    pooled->InitFromPPRAData(data, 0);
    EXPECT_EQ(c->InstanceParameters.Num(), 16);
}

TEST_F(QEmitterTest, TheTemplateComesFromTheAssetsThenTheObjectsElseTheEmitterStaysOff)
{
    AQEmitter* pooled = Spawn<AQEmitter>();
    FQPPRAInitData objectsOnly;
    objectsOnly.m_objectInitData = {m_smoke};
    pooled->InitFromPPRAData(objectsOnly, 1);
    EXPECT_EQ(pooled->GetParticleSystemComponent()->Template, m_smoke);
    EXPECT_TRUE(pooled->bCurrentlyActive);

    FQPPRAInitData empty;
    // The emitter got the smoke template and was started by the first call, so an empty record has
    // to switch it off rather than leave it as it was.
    pooled->InitFromPPRAData(empty, 1);
    EXPECT_TRUE(m_log.Contains("AQEmitter::InitFromPPRAData: No particle template for " + pooled->GetName(), "LogQActorPool", ELogVerbosity::Warning));
    EXPECT_FALSE(pooled->bCurrentlyActive);
    EXPECT_FALSE(pooled->GetParticleSystemComponent()->IsActive());
}

TEST_F(QEmitterTest, AStreamThatEndsEarlyKeepsTheRemainingValues)
{
    FQPPRAInitData full;
    MakeRecordedEmitter()->BuildPPRAData(full, false);
    struct FCase
    {
        int32 bytes;
        bool flagsRead;
        bool dilationRead;
        int32 parameters;  // appended, the cut one and those after it empty
    };
    // flags end at 1, dilation at 14, the count at 18; the first parameter ("Size": length, 5 bytes, type, scalar) ends at 32
    for (const FCase& c : {FCase{0, false, false, 0}, FCase{1, true, false, 0}, FCase{14, true, true, 0}, FCase{20, true, true, 1},
                           FCase{32, true, true, 3}})
    {
        FQPPRAInitData data = full;
        data.m_byteInitData.SetNum(c.bytes);
        AQEmitter* pooled = Spawn<AQEmitter>();
        UParticleSystemComponent* comp = pooled->GetParticleSystemComponent();
        // Both start values differ from the recorded 0.25 and 6000, so a value that was kept can
        // be told from one that was read.
        comp->CustomTimeDilation = 0.75f;
        comp->LDMaxDrawDistance = 99.0f;
        pooled->InitFromPPRAData(data, 1);
        EXPECT_EQ(comp->bOverrideLODMethod, c.flagsRead) << c.bytes;
        EXPECT_FLOAT_EQ(comp->CustomTimeDilation, c.dilationRead ? 0.25f : 0.75f) << c.bytes;
        // The draw distance is the last thing in the stream, so none of the cuts lets it through.
        EXPECT_FLOAT_EQ(comp->LDMaxDrawDistance, 99.0f) << c.bytes;
        EXPECT_EQ(comp->InstanceParameters.Num(), c.parameters) << c.bytes;
        if (c.bytes == 32)
        {
            ASSERT_GE(comp->InstanceParameters.Num(), 1);
            EXPECT_EQ(comp->InstanceParameters[0].Name, FName("Size"));
            EXPECT_FLOAT_EQ(comp->InstanceParameters[0].Scalar, 2.0f);
            for (int32 i = 1; i < comp->InstanceParameters.Num(); ++i) EXPECT_TRUE(comp->InstanceParameters[i].Name.IsNone());
        }
        // The template comes from the asset list, which is left whole, so a short stream doesn't
        // keep the emitter off.
        EXPECT_TRUE(pooled->bCurrentlyActive) << c.bytes;
    }
}

TEST_F(QEmitterTest, ACorruptParameterCountIsBoundByTheStream)
{
    FQPPRAInitData data;
    MakeRecordedEmitter()->BuildPPRAData(data, false);
    for (const int32 count : {0x7fffffff, -5})
    {
        FQPPRAInitData corrupt = data;
        FMemoryWriter writer(corrupt.m_byteInitData);
        // The count sits behind 1 + 4 + 4 + 1 + 4 bytes. Writing there replaces four bytes and
        // leaves the rest of the record as it was.
        writer.Seek(14);
        int32 value = count;
        writer << value;
        AQEmitter* pooled = Spawn<AQEmitter>();
        pooled->InitFromPPRAData(corrupt, 1);
        // Taken at its word, a count of 0x7fffffff would ask for more than two billion entries.
        // The stream's length in bytes is the upper limit tested here, and a negative count must
        // append nothing.
        EXPECT_LE(pooled->GetParticleSystemComponent()->InstanceParameters.Num(), corrupt.m_byteInitData.Num()) << count;
        if (count < 0)
        {
            EXPECT_EQ(pooled->GetParticleSystemComponent()->InstanceParameters.Num(), 0);
        }
    }
}
