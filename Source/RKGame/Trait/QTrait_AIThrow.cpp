/*
 * Starts an AI pawn's throw by packing the throw type and weapon into a start record, activating
 * the trait here and then relaying that record through the pawn. A start that is refused relays
 * nothing. Applying a record unpacks the same two fields and checks the type's range.
 */
#include "Trait/QTrait_AIThrow.h"

#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_ENUM(QE_AIThrowType, "/Script/RKGame", QEAITT_Invalid, QEAITT_Long, QEAITT_Short, QEAITT_MAX)
IMPLEMENT_CLASS(UQTrait_AIThrow, "/Script/RKGame", CLASS_None)

UQTrait_AIThrow::UQTrait_AIThrow(const FObjectInitializer& init) : Super(init)
{
    // the throwing component and the throw behaviour look the trait up by this name
    m_name = FName("QTrait_Throw");
    // the server's AI throws: the client records it refuses outright
    m_serverOnlyRecords = QSOR_All;
}

void UQTrait_AIThrow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_throwType", &UQTrait_AIThrow::m_throwType, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_throwWeapon", &UQTrait_AIThrow::m_throwWeapon, CPF_BlueprintVisible | CPF_Transient);
    c.Function("StartThrow", &UQTrait_AIThrow::StartThrow, FUNC_BlueprintCallable);
}

bool UQTrait_AIThrow::StartThrow(QE_AIThrowType throwType, AQWeapon* throwWeapon)
{
    FQS_TraitExecutionData data;
    data.m_byteParam1 = static_cast<uint8>(throwType);
    data.m_objectParam1 = throwWeapon;
    if (!ActivateTraitInternal(data)) return false;
    if (m_shouldReplicate)
    {
        // Set only after activation, so the local start ran with the record's default flag and
        // just the relayed record carries this value.
        data.m_createdOnClient = IsOwnedByLocalAutonomousProxy();
        if (AQPawn* pawn = GetTraitPawn()) pawn->ReplicateOnActivatedTrait(this, data);
    }
    return true;
}

void UQTrait_AIThrow::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    // Null when the record holds no object or one that is not an AQWeapon.
    m_throwWeapon = Cast<AQWeapon>(data.m_objectParam1);
    // QEAITT_MAX is a bound and not a throw type, so it is rejected together with larger bytes.
    // The weapon is already stored by then and stays set.
    if (data.m_byteParam1 >= QEAITT_MAX)
    {
        UE_LOG(LogQTrait, Warning, "UQTrait_AIThrow: throw type %d on %s is none; thrown as invalid", data.m_byteParam1,
               GetTraitPawn() ? *GetTraitPawn()->GetName() : TEXT("None"));
        m_throwType = QEAITT_Invalid;
        return;
    }
    m_throwType = static_cast<QE_AIThrowType>(data.m_byteParam1);
}

