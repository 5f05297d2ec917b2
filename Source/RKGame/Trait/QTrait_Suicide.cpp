/*
 * Passes the chosen way to begin a suicide from the starting call into the trait's start record
 * and back out again. StartTheSuicide packs the state into m_byteParam1, AcceptClientStart judges
 * a record that a client relayed, and ApplyTraitExecutionData unpacks the byte into m_traitState.
 * The byte is the only link between these steps, so a new state must come before QSU_MAX.
 */
#include "Trait/QTrait_Suicide.h"

#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(QE_SuicideState, "/Script/RKGame", QSU_ActivateFromKick, QSU_ActivatedFromNoKickToAnimation, QSU_IgnoreAnimation, QSU_MAX)
IMPLEMENT_CLASS(UQTrait_Suicide, "/Script/RKGame", CLASS_None)

UQTrait_Suicide::UQTrait_Suicide(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Suicide");
}

void UQTrait_Suicide::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_traitState", &UQTrait_Suicide::m_traitState, CPF_Edit | CPF_BlueprintVisible);
    c.Function("StartTheSuicide", &UQTrait_Suicide::StartTheSuicide, FUNC_BlueprintCallable);
}

bool UQTrait_Suicide::StartTheSuicide(QE_SuicideState state)
{
    m_traitState = state;
    FQS_TraitExecutionData data;
    data.m_byteParam1 = static_cast<uint8>(state);
    return ActivateTrait(data);
}

void UQTrait_Suicide::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    // The byte can hold values that are no state, so it is compared before the cast: 2 becomes
    // QSU_IgnoreAnimation, while 3 is logged and leaves m_traitState as it was.
    if (data.m_byteParam1 < QSU_MAX)
        m_traitState = static_cast<QE_SuicideState>(data.m_byteParam1);
    else
        UE_LOG(LogQTrait, Warning, "UQTrait_Suicide: suicide state %d is none; keeping %d", data.m_byteParam1, static_cast<int32>(m_traitState));
}

bool UQTrait_Suicide::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    const FString pawnName = pawn ? pawn->GetName() : FString(TEXT("None"));
    // the pawn's own start is the only one marked as made on the owning client (checked before this)
    if (!data.m_createdOnClient)
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("suicide of %s asked by a player who does not control it", *pawnName));
    if (data.m_byteParam1 >= QSU_MAX)
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("suicide of %s with state %d, which is none", *pawnName, data.m_byteParam1));
    return true;
}
