/*
 * Turns trait records into their network form and back, and packs and unpacks them for scripts.
 * The sender derives a presence mask from the field values, writes it and then writes the marked
 * fields; the receiver reads the mask, resets the record and fills in just those fields. The same
 * NetSerialize body runs in both directions, so one sequence of statements defines the layout for
 * both ends. The initial record nests the two others, and the answer to a late joiner carries an
 * array of initial records.
 */
#include "Pawn/QTraitReplicationData.h"

#include "Core/Math/VectorNetPacking.h"
#include "Core/Serialization/Archive.h"
#include "Net/NetSerialization.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait.h"
#include "RKGameModule.h"

// The enumerators stand in value order from 0. The execution record keeps its start result as a
// plain uint8, so reflection sees a byte there and not this enum.
IMPLEMENT_ENUM(QE_TraitStartResult, "/Script/RKGame", QTSR_Invalid, QTSR_StartForeground, QTSR_StartForegroundInterruptCurrent,
               QTSR_StartForegroundRestartSelf, QTSR_StartBackground, QTSR_StartFailure, QTSR_MAX)
IMPLEMENT_STRUCT(FQS_TraitExecutionData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_TraitRuntimeData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_TraitInitialReplicationData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_ReturnUpdatedInitialTraitReplicationDataHelper, "/Script/RKGame")

void FQS_TraitExecutionData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_TraitExecutionData;
    // Registration and wire form are separate lists. A new field registered here does not travel
    // until NetSerialize also gives it a mask bit, a presence test and a place in the field
    // sequence.
    c.Property("m_vecParam1", &T::m_vecParam1);
    c.Property("m_vecParam2", &T::m_vecParam2);
    c.Property("m_rotParam1", &T::m_rotParam1);
    c.Property("m_floatParam1", &T::m_floatParam1);
    c.Property("m_intParam1", &T::m_intParam1);
    c.Property("m_byteParam1", &T::m_byteParam1);
    c.Property("m_byteParam2", &T::m_byteParam2);
    c.Property("m_actorParam1", &T::m_actorParam1);
    c.Property("m_objectParam1", &T::m_objectParam1);
    c.Property("m_nameParam1", &T::m_nameParam1);
    c.Property("m_boolParam1", &T::m_boolParam1);
    c.Property("m_boolParam2", &T::m_boolParam2);
    c.Property("m_createdOnClient", &FQS_TraitExecutionData::m_createdOnClient);
    c.Property("m_startResult", &FQS_TraitExecutionData::m_startResult);
}

// m_replicationTimeStamp is registered and sent like the other fields, but the script helpers at
// the end neither set nor return it.
void FQS_TraitRuntimeData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_TraitRuntimeData;
    c.Property("m_byteParam1", &T::m_byteParam1);
    c.Property("m_byteParam2", &T::m_byteParam2);
    c.Property("m_boolParam1", &T::m_boolParam1);
    c.Property("m_vecParam1", &T::m_vecParam1);
    c.Property("m_rotParam1", &T::m_rotParam1);
    c.Property("m_actorParam1", &T::m_actorParam1);
    c.Property("m_nameParam1", &T::m_nameParam1);
    c.Property("m_replicationTimeStamp", &T::m_replicationTimeStamp);
    c.Property("m_createdOnClient", &T::m_createdOnClient);
}

void FQS_TraitInitialReplicationData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_executionData", &FQS_TraitInitialReplicationData::m_executionData);
    c.Property("m_runtimeData", &FQS_TraitInitialReplicationData::m_runtimeData);
    c.Property("m_traitName", &FQS_TraitInitialReplicationData::m_traitName);
}

void FQS_ReturnUpdatedInitialTraitReplicationDataHelper::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_requestingPawn", &FQS_ReturnUpdatedInitialTraitReplicationDataHelper::m_requestingPawn);
    c.Property("m_updatedData", &FQS_ReturnUpdatedInitialTraitReplicationDataHelper::m_updatedData);
}

// ---- wire form ---------------------------------------------------------------------------------------

namespace
{
// Much finer than the 0.1 step of the packed form, so presence does not promise a nonzero arrival:
// 0.04 passes this test, is sent, and arrives as 0. Rotator axes are tested in degrees against the
// same number.
constexpr float TraitRecordVectorTolerance = 0.0001f;
// Applies to m_floatParam1 and m_replicationTimeStamp. A smaller magnitude, such as 0.000000005,
// is left out and arrives as exactly 0.
constexpr float TraitRecordFloatTolerance = 0.00000001f;

// A non-finite value counts as absent: it arrives as zero.
bool IsPresent(const FVector& v)
{
    // One component over the tolerance is enough, and then all three are sent.
    return FMath::Abs(v.X) >= TraitRecordVectorTolerance || FMath::Abs(v.Y) >= TraitRecordVectorTolerance ||
           FMath::Abs(v.Z) >= TraitRecordVectorTolerance;
}

// Axes are normalized before the test, so a full turn counts as zero: a yaw of 360 becomes 0, is
// left out and arrives as 0, which is the same orientation. A yaw of 450 tests as 90 and is sent.
bool IsPresent(const FRotator& r)
{
    return FMath::Abs(FRotator::NormalizeAxis(r.Pitch)) >= TraitRecordVectorTolerance ||
           FMath::Abs(FRotator::NormalizeAxis(r.Yaw)) >= TraitRecordVectorTolerance ||
           FMath::Abs(FRotator::NormalizeAxis(r.Roll)) >= TraitRecordVectorTolerance;
}

bool IsPresent(float f) { return FMath::Abs(f) >= TraitRecordFloatTolerance; }

void SerializeRecordVector(FArchive& ar, FVector& v)
{
    // Scale 10 with at most 24 bits per component: 12.34 travels as 123 and arrives as 12.3. The
    // receiver must use the same two numbers, or it reads the wrong bits from here on.
    SerializePackedVector<10, 24>(v, ar);
}

void SerializeRecordRotator(FArchive& ar, FRotator& r)
{
    // Raw floats, neither packed nor normalized, so a rotator that is sent at all arrives exactly,
    // winding included: 450 stays 450.
    ar << r.Pitch << r.Yaw << r.Roll;
}

// A reference through the connection's package map; a resolved object of another class is dropped.
template <typename TObject>
void SerializeRecordReference(FArchive& ar, TObject*& ref)
{
    // The archive works on a UObject pointer, so the typed reference goes through a local. When
    // saving, ref itself stays as it was.
    UObject* object = ref;
    ar << object;
    if (ar.IsLoading())
    {
        // A reference that arrives null stays null without a warning; the message below is for an
        // object that did resolve but has the wrong class. Either way the reader of the record
        // must expect null.
        ref = Cast<TObject>(object);
        if (object && !ref) UE_LOG(LogQTrait, Warning, "A trait record's reference to %s is no %s; dropped", *object->GetName(), *TObject::StaticClass()->GetName());
    }
}

// Callers name TMask explicitly, because the mask is an integer and the bit an enumerator, and
// deduction from both would conflict.
template <typename TMask>
bool Has(TMask mask, TMask bit)
{
    return (mask & bit) != 0;
}
}

// Example: with only m_intParam1 = 7 and m_byteParam1 = 3 set, the mask is 16 + 32 = 48, and the
// record takes two bytes of mask, four for the integer and one for the byte. Failure is reported
// through bOutSuccess; the return value is true in either case.
bool FQS_TraitExecutionData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    // Bit values are part of the wire form, so both ends must agree on them. Twelve of the sixteen
    // bits are taken.
    enum : uint16
    {
        VecParam1 = 1 << 0,
        VecParam2 = 1 << 1,
        RotParam1 = 1 << 2,
        FloatParam1 = 1 << 3,
        IntParam1 = 1 << 4,
        ByteParam1 = 1 << 5,
        ByteParam2 = 1 << 6,
        ActorParam1 = 1 << 7,
        ObjectParam1 = 1 << 8,
        NameParam1 = 1 << 9,
        Flags = 1 << 10,
        StartResult = 1 << 11,
    };
    uint16 mask = 0;
    if (ar.IsSaving())
    {
        if (IsPresent(m_vecParam1)) mask |= VecParam1;
        if (IsPresent(m_vecParam2)) mask |= VecParam2;
        if (IsPresent(m_rotParam1)) mask |= RotParam1;
        if (IsPresent(m_floatParam1)) mask |= FloatParam1;
        if (m_intParam1 != 0) mask |= IntParam1;
        if (m_byteParam1 != 0) mask |= ByteParam1;
        if (m_byteParam2 != 0) mask |= ByteParam2;
        if (m_actorParam1) mask |= ActorParam1;
        if (m_objectParam1) mask |= ObjectParam1;
        if (!m_nameParam1.IsNone()) mask |= NameParam1;
        // Three bools share one mask bit and one byte, so a single true one costs the same as all
        // three.
        if (m_boolParam1 || m_boolParam2 || m_createdOnClient) mask |= Flags;
        if (m_startResult != 0) mask |= StartResult;
    }
    ar << mask;
    // An absent bit means the default value, so a reused record has to be cleared or old values
    // would survive in the fields that were not sent. This must come before the first field is
    // read, and must not happen when saving.
    if (ar.IsLoading()) *this = FQS_TraitExecutionData();

    // The fields carry no tags or lengths. Reader and writer stay aligned only because both walk
    // this same order, so moving or adding a line changes the format for both ends.
    if (Has<uint16>(mask, VecParam1)) SerializeRecordVector(ar, m_vecParam1);
    if (Has<uint16>(mask, VecParam2)) SerializeRecordVector(ar, m_vecParam2);
    if (Has<uint16>(mask, RotParam1)) SerializeRecordRotator(ar, m_rotParam1);
    if (Has<uint16>(mask, FloatParam1)) ar << m_floatParam1;
    if (Has<uint16>(mask, IntParam1)) ar << m_intParam1;
    if (Has<uint16>(mask, ByteParam1)) ar << m_byteParam1;
    if (Has<uint16>(mask, ByteParam2)) ar << m_byteParam2;
    if (Has<uint16>(mask, ActorParam1)) SerializeRecordReference(ar, m_actorParam1);
    if (Has<uint16>(mask, ObjectParam1)) SerializeRecordReference(ar, m_objectParam1);
    if (Has<uint16>(mask, NameParam1)) ar << m_nameParam1;
    if (Has<uint16>(mask, Flags))
    {
        // With m_boolParam1 and m_createdOnClient true the byte is 1 + 4 = 5. When saving, the
        // assignments below write back the same values; when loading, they unpack the byte just
        // read.
        uint8 flags = (m_boolParam1 ? 1 : 0) | (m_boolParam2 ? 2 : 0) | (m_createdOnClient ? 4 : 0);
        ar << flags;
        m_boolParam1 = (flags & 1) != 0;
        m_boolParam2 = (flags & 2) != 0;
        m_createdOnClient = (flags & 4) != 0;
    }
    if (Has<uint16>(mask, StartResult)) ar << m_startResult;
    bOutSuccess = !ar.IsError();
    return true;
}

// Works like the execution record with a one-byte mask. With m_byteParam1 = 2 and m_boolParam1 =
// true the mask is 1 + 64 = 65, and the whole record is the three bytes 65, 2, 1.
bool FQS_TraitRuntimeData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    // All eight bits are in use, so one more optional field needs a wider mask type, here and in
    // the Has calls.
    enum : uint8
    {
        ByteParam1 = 1 << 0,
        VecParam1 = 1 << 1,
        RotParam1 = 1 << 2,
        ActorParam1 = 1 << 3,
        NameParam1 = 1 << 4,
        TimeStamp = 1 << 5,
        Flags = 1 << 6,
        ByteParam2 = 1 << 7,
    };
    uint8 mask = 0;
    if (ar.IsSaving())
    {
        if (m_byteParam1 != 0) mask |= ByteParam1;
        if (IsPresent(m_vecParam1)) mask |= VecParam1;
        if (IsPresent(m_rotParam1)) mask |= RotParam1;
        if (m_actorParam1) mask |= ActorParam1;
        if (!m_nameParam1.IsNone()) mask |= NameParam1;
        if (IsPresent(m_replicationTimeStamp)) mask |= TimeStamp;
        if (m_boolParam1 || m_createdOnClient) mask |= Flags;
        if (m_byteParam2 != 0) mask |= ByteParam2;
    }
    ar << mask;
    // Clears what the mask leaves out, as in the execution record.
    if (ar.IsLoading()) *this = FQS_TraitRuntimeData();

    if (Has<uint8>(mask, ByteParam1)) ar << m_byteParam1;
    if (Has<uint8>(mask, VecParam1)) SerializeRecordVector(ar, m_vecParam1);
    if (Has<uint8>(mask, RotParam1)) SerializeRecordRotator(ar, m_rotParam1);
    if (Has<uint8>(mask, ActorParam1)) SerializeRecordReference(ar, m_actorParam1);
    if (Has<uint8>(mask, NameParam1)) ar << m_nameParam1;
    if (Has<uint8>(mask, TimeStamp)) ar << m_replicationTimeStamp;
    if (Has<uint8>(mask, Flags))
    {
        // The bit positions differ from the execution record: m_createdOnClient is 2 here and 4
        // there.
        uint8 flags = (m_boolParam1 ? 1 : 0) | (m_createdOnClient ? 2 : 0);
        ar << flags;
        m_boolParam1 = (flags & 1) != 0;
        m_createdOnClient = (flags & 2) != 0;
    }
    // Comes after the flags byte, following its bit position rather than standing next to
    // m_byteParam1.
    if (Has<uint8>(mask, ByteParam2)) ar << m_byteParam2;
    bOutSuccess = !ar.IsError();
    return true;
}

bool FQS_TraitInitialReplicationData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    // Each nested call overwrites the flag it is given, so the two records report separately and
    // the results are combined at the end.
    bool executionOk = true;
    bool runtimeOk = true;
    m_executionData.NetSerialize(ar, map, executionOk);
    m_runtimeData.NetSerialize(ar, map, runtimeOk);
    // The name has no presence bit and is written even when it is None.
    ar << m_traitName;
    bOutSuccess = executionOk && runtimeOk && !ar.IsError();
    return true;
}

bool FQS_ReturnUpdatedInitialTraitReplicationDataHelper::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    // If the pawn does not resolve to an AQPawn on the receiving side, m_requestingPawn is null,
    // yet the array after it is still read, which keeps the archive aligned.
    SerializeRecordReference(ar, m_requestingPawn);
    UE::Net::SerializeNetValue(ar, m_updatedData);
    bOutSuccess = !ar.IsError();
    return true;
}

// ---- records for scripts ---------------------------------------------------------------------------

FQS_TraitExecutionData UQTrait::BuildTraitExecutionData(FVector vecParam1, FVector vecParam2, FRotator rotParam1, float floatParam1,
                                                        int32 intParam1, uint8 byteParam1, AActor* actorParam1, UObject* objParam1,
                                                        FName nameParam1, bool boolParam1, bool boolParam2, uint8 byteParam2)
{
    // m_createdOnClient and m_startResult have no parameter and keep their defaults, false and
    // QTSR_Invalid; whoever starts the trait has to fill them in.
    FQS_TraitExecutionData data;
    data.m_vecParam1 = vecParam1;
    data.m_vecParam2 = vecParam2;
    data.m_rotParam1 = rotParam1;
    data.m_floatParam1 = floatParam1;
    data.m_intParam1 = intParam1;
    data.m_byteParam1 = byteParam1;
    data.m_byteParam2 = byteParam2;
    data.m_actorParam1 = actorParam1;
    data.m_objectParam1 = objParam1;
    data.m_nameParam1 = nameParam1;
    data.m_boolParam1 = boolParam1;
    data.m_boolParam2 = boolParam2;
    return data;
}

// Mirrors the build function, with byteParam2 last in both. The creation flag and the start result
// are not handed out.
void UQTrait::BreakTraitExecutionData(const FQS_TraitExecutionData& data, FVector& vecParam1, FVector& vecParam2, FRotator& rotParam1,
                                      float& floatParam1, int32& intParam1, uint8& byteParam1, AActor*& actorParam1, UObject*& objParam1,
                                      FName& nameParam1, bool& boolParam1, bool& boolParam2, uint8& byteParam2)
{
    vecParam1 = data.m_vecParam1;
    vecParam2 = data.m_vecParam2;
    rotParam1 = data.m_rotParam1;
    floatParam1 = data.m_floatParam1;
    intParam1 = data.m_intParam1;
    byteParam1 = data.m_byteParam1;
    actorParam1 = data.m_actorParam1;
    objParam1 = data.m_objectParam1;
    nameParam1 = data.m_nameParam1;
    boolParam1 = data.m_boolParam1;
    boolParam2 = data.m_boolParam2;
    byteParam2 = data.m_byteParam2;
}

// The time stamp and m_createdOnClient stay at their defaults.
FQS_TraitRuntimeData UQTrait::BuildTraitRuntimeData(FVector vecParam1, uint8 byteParam1, FRotator rotParam1, AActor* actorParam1,
                                                    bool boolParam1, FName nameParam1, uint8 byteParam2)
{
    FQS_TraitRuntimeData data;
    data.m_vecParam1 = vecParam1;
    data.m_byteParam1 = byteParam1;
    data.m_rotParam1 = rotParam1;
    data.m_actorParam1 = actorParam1;
    data.m_boolParam1 = boolParam1;
    data.m_nameParam1 = nameParam1;
    data.m_byteParam2 = byteParam2;
    return data;
}

// The parameters are not in the build order: the byte comes before the vector here and after it
// there. Unlike the build function, this one also deals with m_createdOnClient.
void UQTrait::BreakTraitRuntimeData(const FQS_TraitRuntimeData& data, uint8& byteParam1, FVector& vecParam1, FRotator& rotParam1,
                                    AActor*& actorParam1, bool& boolParam1, FName& nameParam1, uint8& byteParam2, bool& createdOnClient)
{
    byteParam1 = data.m_byteParam1;
    vecParam1 = data.m_vecParam1;
    rotParam1 = data.m_rotParam1;
    actorParam1 = data.m_actorParam1;
    boolParam1 = data.m_boolParam1;
    nameParam1 = data.m_nameParam1;
    byteParam2 = data.m_byteParam2;
    createdOnClient = data.m_createdOnClient;
}
