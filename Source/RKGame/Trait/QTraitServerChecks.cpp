// The server's side of the trait calls clients send: which pawns a running trait involves, and the one
// refusal path for a client's record that does not fit the trait.
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"

namespace
{
// The object the client call being checked arrived on; refusals are counted against its connection.
const UObject* s_traitClientCaller = nullptr;
}

UQTrait::FClientCallScope::FClientCallScope(const UObject* caller) : m_previous(s_traitClientCaller)
{
    s_traitClientCaller = caller;
}

UQTrait::FClientCallScope::~FClientCallScope()
{
    s_traitClientCaller = m_previous;
}

const UObject* UQTrait::GetClientCaller()
{
    return s_traitClientCaller;
}

bool UQTrait::InteractsWithPawn(const AQPawn* other) const
{
    if (!other || !IsTraitRunning()) return false;
    const AActor* named[] = {m_traitExecutionData.m_actorParam1, m_traitRuntimeData.m_actorParam1};
    for (const AActor* actor : named)
        if (actor && actor == other) return true;
    return false;
}

bool UQTrait::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    return !(m_serverOnlyRecords & QSOR_Start) || RefuseClientRecord("ServerOnActivatedTrait", "a client's start, which only the server starts");
}

bool UQTrait::AcceptClientRuntimeData(const FQS_TraitRuntimeData& data)
{
    return !(m_serverOnlyRecords & QSOR_RuntimeData) || RefuseClientRecord("ServerReplicateTraitRuntimeData", "a client's record, which only the server sends");
}

bool UQTrait::AcceptClientFinish()
{
    return !(m_serverOnlyRecords & QSOR_Finish) || RefuseClientRecord("ServerFinishTrait", "a client's finish, which only the server ends");
}

bool UQTrait::RefuseClientRecord(const char* call, const FString& reason, const FLogCategoryBase* category) const
{
    const AQPawn* pawn = GetTraitPawn();
    const UObject* callee = s_traitClientCaller ? s_traitClientCaller : (pawn ? static_cast<const UObject*>(pawn) : this);
    UE::Net::RefuseRemoteCall(callee, call,
                              FString::Printf("%s of %s: %s; ignored", *m_name.ToString(), pawn ? *pawn->GetName() : "None", *reason),
                              category ? category : &LogQTrait);
    return false;
}
