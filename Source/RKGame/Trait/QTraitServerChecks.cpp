// The server's side of the trait calls clients send: which pawns a running trait involves, and the one
// refusal path for a client's record that does not fit the trait.
#include "GameFramework/Controller.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"

const AController* UQTrait::ControllerOfCaller(const UObject* caller)
{
    if (const AController* controller = Cast<AController>(caller)) return controller;
    if (const APawn* pawn = Cast<APawn>(caller)) return pawn->GetController();
    return nullptr;
}

bool UQTrait::IsCallerPawnsPlayer(const UObject* caller, const APawn* pawn)
{
    if (!caller || !pawn) return false;
    if (caller == pawn) return true;
    const AController* controller = Cast<AController>(caller);
    return controller && controller == pawn->GetController();
}

bool UQTrait::InteractsWithPawn(const AQPawn* other) const
{
    // A trait's records may be a client's own (a target it points at), so they open no relay: only a
    // pairing the server made itself does, and the classes that keep one answer for it.
    return false;
}

bool UQTrait::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    return !(m_serverOnlyRecords & QSOR_Start) || RefuseClientRecord(caller, "ServerOnActivatedTrait", "a client's start, which only the server starts");
}

bool UQTrait::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    return !(m_serverOnlyRecords & QSOR_RuntimeData) || RefuseClientRecord(caller, "ServerReplicateTraitRuntimeData", "a client's record, which only the server sends");
}

bool UQTrait::AcceptClientFinish(const UObject* caller)
{
    return !(m_serverOnlyRecords & QSOR_Finish) || RefuseClientRecord(caller, "ServerFinishTrait", "a client's finish, which only the server ends");
}

bool UQTrait::RefuseClientRecord(const UObject* caller, const char* call, const FString& reason, const FLogCategoryBase* category, bool counted) const
{
    const AQPawn* pawn = GetTraitPawn();
    const UObject* callee = caller ? caller : (pawn ? static_cast<const UObject*>(pawn) : this);
    const FString text = FString::Printf("%s of %s: %s; ignored", *m_name.ToString(), pawn ? *pawn->GetName() : "None", *reason);
    if (counted) UE::Net::RefuseRemoteCall(callee, call, text, category ? category : &LogQTrait);
    else UE::Net::RefuseRemoteCallUncounted(callee, call, text, category ? category : &LogQTrait);
    return false;
}
