// The records through which a trait travels: the activation record, the runtime record of a running
// trait, and the initial record that tells a late joiner which traits already run on a pawn. The
// trait system adds its own fields; the pawn reads only the ones here.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/StructMacros.h"

// One-byte start mode of an activation record.
enum QE_TraitStartResult : uint8
{
    QTSR_Invalid = 0,
    QTSR_StartForeground = 1,
    QTSR_StartForegroundInterruptCurrent = 2,
    QTSR_StartForegroundRestartSelf = 3,
    QTSR_StartBackground = 4,
    QTSR_StartFailure = 5,
    QTSR_MAX = 6,
};
DECLARE_ENUM(QE_TraitStartResult)

class AActor;
class UPackageMap;

// On the wire both records are a presence mask and then only the fields that differ from zero, so an
// idle record costs its mask alone. Vectors travel with 0.1 precision.
struct FQS_TraitExecutionData
{
    DECLARE_STRUCT(FQS_TraitExecutionData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    // generic fields: each trait class says what it puts where
    FVector m_vecParam1 = FVector::ZeroVector;
    FVector m_vecParam2 = FVector::ZeroVector;
    FRotator m_rotParam1 = FRotator::ZeroRotator;
    float m_floatParam1 = 0.0f;
    int32 m_intParam1 = 0;
    uint8 m_byteParam1 = 0;
    uint8 m_byteParam2 = 0;
    AActor* m_actorParam1 = nullptr;
    UObject* m_objectParam1 = nullptr;
    FName m_nameParam1;
    bool m_boolParam1 = false;
    bool m_boolParam2 = false;
    bool m_createdOnClient = false;  // made by the pawn's autonomous proxy
    uint8 m_startResult = QTSR_Invalid;  // QE_TraitStartResult
};

struct FQS_TraitRuntimeData
{
    DECLARE_STRUCT(FQS_TraitRuntimeData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    // generic fields: each trait class says what it puts where
    uint8 m_byteParam1 = 0;
    uint8 m_byteParam2 = 0;
    bool m_boolParam1 = false;
    FVector m_vecParam1 = FVector::ZeroVector;
    FRotator m_rotParam1 = FRotator::ZeroRotator;
    AActor* m_actorParam1 = nullptr;
    FName m_nameParam1;
    float m_replicationTimeStamp = 0.0f;  // carried for the trait classes; the trait code leaves it alone
    bool m_createdOnClient = false;  // made by the pawn's autonomous proxy
};

struct FQS_TraitInitialReplicationData
{
    DECLARE_STRUCT(FQS_TraitInitialReplicationData)
public:
    static void DeclareReflection(FClassBuilder& c);
    // the two records in their own wire form, then the name
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    FQS_TraitExecutionData m_executionData;
    FQS_TraitRuntimeData m_runtimeData;
    FName m_traitName;  // None for none
};

class AQPawn;

// The server's answer to a late joiner's request: the pawn asked about and its running traits.
struct FQS_ReturnUpdatedInitialTraitReplicationDataHelper
{
    DECLARE_STRUCT(FQS_ReturnUpdatedInitialTraitReplicationDataHelper)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    AQPawn* m_requestingPawn = nullptr;
    TArray<FQS_TraitInitialReplicationData> m_updatedData;
};
