/*
 * Registers the start-result enum and the trait record structs with the reflection system, which
 * then knows their fields by name. A start record combines generic parameters, whose meaning each
 * trait class chooses, with two fields about the start itself. The late-join record bundles a
 * start record and a runtime record with a trait name.
 */
#include "Trait/QTraitReplicationData.h"

#include "Pawn/QPawn.h"

IMPLEMENT_ENUM(QE_TraitStartResult, "/Script/RKGame", QTSR_Invalid, QTSR_StartForeground, QTSR_StartForegroundInterruptCurrent,
               QTSR_StartForegroundRestartSelf, QTSR_StartBackground, QTSR_StartFailure)
IMPLEMENT_STRUCT(FQS_TraitExecutionData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_TraitRuntimeData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_TraitInitialReplicationData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_ReturnUpdatedInitialTraitReplicationDataHelper, "/Script/RKGame")

void FQS_TraitExecutionData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_TraitExecutionData;
    // The string and the member pointer are independent: the compiler checks only the pointer, so
    // renaming a member leaves the registered name unchanged until the string is edited too.
    c.Property("m_vecParam1", &T::m_vecParam1);
    c.Property("m_vecParam2", &T::m_vecParam2);
    c.Property("m_rotParam1", &T::m_rotParam1);
    c.Property("m_floatParam1", &T::m_floatParam1);
    c.Property("m_intParam1", &T::m_intParam1);
    // UQTrait_AIDodge carries its side here, 1 for left and 2 for right, while UQTrait_AIThrow
    // uses the same field for its throw type.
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

void FQS_TraitRuntimeData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_createdOnClient", &FQS_TraitRuntimeData::m_createdOnClient);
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
