/*
 * Packs an emitter's particle settings into a pooling record and applies such a record to an
 * emitter. BuildPPRAData puts the template among the assets, plain values into a byte stream, and
 * actors and materials used by parameters into an object list whose positions the stream holds.
 * InitFromPPRAData reads the same values in the same order, so a change on one side needs its
 * match on the other. A stream that ends early is tolerated: settings not reached keep their
 * values and the emitter is still activated.
 */
#include "Actor/QEmitter.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QPlacedPooledRelevantComponent.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"

IMPLEMENT_CLASS(AQEmitter, "/Script/RKGame", CLASS_None)

namespace
{
// These bits are part of the stored data, so existing ones must keep their place. Distance-based
// ticking with time dilation, for example, is stored as 2 + 8 = 10.
enum EQEmitterFlag : uint8
{
    QEF_PostUpdateTickGroup = 1 << 0,
    QEF_DistanceBasedTicking = 1 << 1,
    QEF_OverrideLODMethod = 1 << 2,
    QEF_UseTimeDilation = 1 << 3,
};

// The smallest parameter in the stream: an empty name's length and the type.
constexpr int64 MinParameterBytes = sizeof(int32) + sizeof(uint8);

// Reads one value; the target keeps its value when the stream has ended (or ended before).
template <typename T>
bool ReadInto(FArchive& ar, T& target)
{
    // After one failure all later reads fail too, so callers can carry on without checking in
    // between.
    if (ar.IsError()) return false;
    T value{};
    ar << value;
    if (ar.IsError()) return false;
    target = value;
    return true;
}

// All or nothing: if the stream ends after Y, the target keeps its old X and Y as well.
bool ReadVector(FArchive& ar, FVector& target)
{
    FVector value = target;
    const bool ok = ReadInto(ar, value.X) && ReadInto(ar, value.Y) && ReadInto(ar, value.Z);
    if (ok) target = value;
    return ok;
}

void WriteVector(FArchive& ar, FVector value)
{
    ar << value.X << value.Y << value.Z;
}

// The returned index is what goes into the stream. A null object takes a slot too, so that its
// position reads back as null.
int32 AppendObject(FQPPRAInitData& initData, UObject* object)
{
    return initData.m_objectInitData.Add(object);
}

// The position comes from the stream and may be anything, so INDEX_NONE and values out of range
// give null.
UObject* ObjectAt(const FQPPRAInitData& initData, int32 position)
{
    return initData.m_objectInitData.IsValidIndex(position) ? initData.m_objectInitData[position] : nullptr;
}

// The name is stored as text, because an FName's index means something only within the running
// process. The type tells the reader which values follow; types not listed store nothing more.
void WriteParameter(FArchive& ar, FParticleSysParam& param, FQPPRAInitData& initData)
{
    FString name = param.Name.ToString();
    uint8 type = static_cast<uint8>(param.ParamType);
    ar << name << type;
    switch (param.ParamType)
    {
    case PSPT_Scalar: ar << param.Scalar; break;
    case PSPT_ScalarRand: ar << param.Scalar << param.Scalar_Low; break;
    case PSPT_Vector: WriteVector(ar, param.Vector); break;
    case PSPT_VectorRand:
        WriteVector(ar, param.Vector);
        WriteVector(ar, param.Vector_Low);
        break;
    case PSPT_Color: ar << param.Color.B << param.Color.G << param.Color.R << param.Color.A; break;
    case PSPT_Actor:
    {
        int32 position = AppendObject(initData, param.Actor);
        ar << position;
        break;
    }
    case PSPT_Material:
    {
        int32 position = AppendObject(initData, param.Material);
        ar << position;
        break;
    }
    default: break;
    }
}

// What the stream does not hold stays empty.
FParticleSysParam ReadParameter(FArchive& ar, const FQPPRAInitData& initData)
{
    FParticleSysParam param;
    FString name;
    if (ReadInto(ar, name)) param.Name = FName(*name);
    uint8 type = PSPT_None;
    if (ReadInto(ar, type)) param.ParamType = static_cast<EParticleSysParamType>(type);
    switch (param.ParamType)
    {
    case PSPT_Scalar: ReadInto(ar, param.Scalar); break;
    // The && stops at the first missing value: Scalar keeps what was read and Scalar_Low its
    // default.
    case PSPT_ScalarRand: ReadInto(ar, param.Scalar) && ReadInto(ar, param.Scalar_Low); break;
    case PSPT_Vector: ReadVector(ar, param.Vector); break;
    case PSPT_VectorRand: ReadVector(ar, param.Vector) && ReadVector(ar, param.Vector_Low); break;
    case PSPT_Color:
        ReadInto(ar, param.Color.B) && ReadInto(ar, param.Color.G) && ReadInto(ar, param.Color.R) && ReadInto(ar, param.Color.A);
        break;
    case PSPT_Actor:
    {
        int32 position = INDEX_NONE;
        // The cast turns an object of another class into null, so a wrong position cannot plant a
        // mistyped pointer.
        if (ReadInto(ar, position)) param.Actor = Cast<AActor>(ObjectAt(initData, position));
        break;
    }
    case PSPT_Material:
    {
        int32 position = INDEX_NONE;
        if (ReadInto(ar, position)) param.Material = Cast<UMaterialInterface>(ObjectAt(initData, position));
        break;
    }
    default: break;
    }
    return param;
}
}

AQEmitter::AQEmitter(const FObjectInitializer& init) : Super(init)
{
    m_ppraComponent = CreateDefaultSubobject<UQPlacedPooledRelevantComponent>("ppraComponent");
}

void AQEmitter::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_ppraComponent", &AQEmitter::m_ppraComponent, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// AQEmitter::BuildPPRAData

void AQEmitter::BuildPPRAData(FQPPRAInitData& initData, bool skip)
{
    UParticleSystemComponent* component = GetParticleSystemComponent();
    // Leaves the record untouched; InitFromPPRAData warns about a record with neither assets nor
    // objects.
    if (skip || !component) return;
    initData.m_assetInitData.Add(component->Template);

    FMemoryWriter ar(initData.m_byteInitData);
    uint8 flags = (bPostUpdateTickGroup ? QEF_PostUpdateTickGroup : 0) | (component->m_bUseDistanceBasedTicking ? QEF_DistanceBasedTicking : 0) |
                  (component->bOverrideLODMethod ? QEF_OverrideLODMethod : 0) | (component->bUseTimeDilation ? QEF_UseTimeDilation : 0);
    uint8 lodMethod = static_cast<uint8>(component->LODMethod);
    int32 count = component->InstanceParameters.Num();
    ar << flags << component->m_maximumTickDistanceSquared << component->SecondsBeforeInactive << lodMethod << component->CustomTimeDilation << count;
    for (FParticleSysParam& param : component->InstanceParameters) WriteParameter(ar, param, initData);
    ar << component->LDMaxDrawDistance;
}

// ---------------------------------------------------------------------------------------------
// AQEmitter::InitFromPPRAData

void AQEmitter::InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion)
{
    // Stops the effect before its template and settings change; Activate at the end starts it with
    // the new ones. The early returns leave it stopped.
    Deactivate();
    UParticleSystemComponent* component = GetParticleSystemComponent();
    UObject* candidate = nullptr;
    // The template is the first asset; a record without assets is expected to have it as its first
    // object.
    if (initData.m_assetInitData.Num() > 0) candidate = initData.m_assetInitData[0];
    else if (initData.m_objectInitData.Num() > 0) candidate = initData.m_objectInitData[0];
    else
    {
        UE_LOG(LogQActorPool, Warning, "AQEmitter::InitFromPPRAData: No particle template for %s", *GetName());
        return;
    }
    if (!component) return;
    UParticleSystem* newTemplate = Cast<UParticleSystem>(candidate);
    if (component->Template != newTemplate) SetTemplate(newTemplate);

    FMemoryReader ar(initData.m_byteInitData);
    uint8 flags = 0;
    if (ReadInto(ar, flags))
    {
        bPostUpdateTickGroup = (flags & QEF_PostUpdateTickGroup) != 0;
        component->m_bUseDistanceBasedTicking = (flags & QEF_DistanceBasedTicking) != 0;
        component->bOverrideLODMethod = (flags & QEF_OverrideLODMethod) != 0;
        component->bUseTimeDilation = (flags & QEF_UseTimeDilation) != 0;
    }
    ReadInto(ar, component->m_maximumTickDistanceSquared);
    ReadInto(ar, component->SecondsBeforeInactive);
    uint8 lodMethod = 0;
    if (ReadInto(ar, lodMethod)) component->LODMethod = static_cast<EParticleSystemLODMethod>(lodMethod);
    ReadInto(ar, component->CustomTimeDilation);
    int32 count = 0;
    ReadInto(ar, count);
    // a corrupt count must not make millions of parameters: no more than the stream could hold
    const int64 room = (ar.TotalSize() - ar.Tell()) / MinParameterBytes + 1;
    // With 14 bytes left and 5 as the smallest parameter, room is 14 / 5 + 1 = 3, so a count of
    // 1000000 becomes 3 and a negative one 0.
    const int32 parameters = static_cast<int32>(FMath::Clamp<int64>(count, 0, room));
    for (int32 i = 0; i < parameters; ++i) component->InstanceParameters.Add(ReadParameter(ar, initData));
    // The distance stands last in the stream, so records of a lower version can do without it and
    // nothing before it shifts. The cached value is set along with it so that the two agree.
    if (dataVersion >= PPRADataVersionDrawDistance && ReadInto(ar, component->LDMaxDrawDistance))
        component->CachedMaxDrawDistance = component->LDMaxDrawDistance;
    Activate();
}
