/*
 * Decides where a remote call has to run, packs it for the connections it must reach, and reports
 * refused calls. A call's wrapper asks RouteRemoteFunction for a route, passes each connection in
 * it to SendRemoteFunction, and runs the body here when the route says so. On the wire a call is
 * named by its position in a per-class table sorted by name, so both ends need the same table.
 * Tables are built on first use from the registered functions and cached until reset. Refusals go
 * to the connection owning the callee's actor, or to the log when there is none.
 */
#include "Net/RemoteFunction.h"
#include "Net/RemoteCallRefusal.h"

#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/World.h"
#include "Net/ActorChannel.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/PackageMapClient.h"

DEFINE_LOG_CATEGORY(LogNetRPC);

namespace
{
// A function-local static is built on the first call, so registration works however early it runs.
TMap<const UFunction*, const FRemoteFunction*>& FunctionRegistry()
{
    static TMap<const UFunction*, const FRemoteFunction*> registry;
    return registry;
}

TMap<UClass*, TArray<const FRemoteFunction*>>& TableCache()
{
    static TMap<UClass*, TArray<const FRemoteFunction*>> cache;
    return cache;
}

// Null for an object that is neither an actor nor a component, and for a component without an
// owner; the callers then find no owning connection.
AActor* GetCalleeActor(UObject* callee)
{
    if (AActor* actor = Cast<AActor>(callee)) return actor;
    if (UActorComponent* component = Cast<UActorComponent>(callee)) return component->GetOwner();
    return nullptr;
}

const char* KindName(ERemoteFunctionKind kind)
{
    switch (kind)
    {
    case ERemoteFunctionKind::Server: return "server";
    case ERemoteFunctionKind::Client: return "client";
    case ERemoteFunctionKind::Multicast: return "multicast";
    }
    return "?";
}
}

// FUNC_Net is set for each kind, and GetRemoteFunctionTable relies on it to pick out the remote
// functions of a class.
EFunctionFlags FRemoteFunction::GetFunctionFlags() const
{
    EFunctionFlags flags = FUNC_Net;
    switch (m_kind)
    {
    case ERemoteFunctionKind::Server: flags = flags | FUNC_NetServer; break;
    case ERemoteFunctionKind::Client: flags = flags | FUNC_NetClient; break;
    case ERemoteFunctionKind::Multicast: flags = flags | FUNC_NetMulticast; break;
    }
    if (m_reliable) flags = flags | FUNC_NetReliable;
    if (m_hasValidation) flags = flags | FUNC_NetValidate;
    return flags;
}

namespace UE::Net
{
// Keeps the address of function, not a copy, so the object must outlive the registry entry. The
// class's cached table is dropped because it may have been built without this function.
void RegisterRemoteFunction(FClassBuilder& builder, UFunction* wrapper, const FRemoteFunction& function)
{
    if (!wrapper) return;
    wrapper->AddFunctionFlags(function.GetFunctionFlags());
    FunctionRegistry().Add(wrapper, &function);
    TableCache().Remove(builder.GetClass());
}

// Collects the class's own calls and those of its super classes. A call's position here is what
// SendRemoteFunction writes, and the table's size sets the range of that number, so a call added
// on one end alone shifts the others. The returned reference points into the cache and must not be
// kept across ResetRemoteFunctionTables.
const TArray<const FRemoteFunction*>& GetRemoteFunctionTable(UClass* cls)
{
    if (TArray<const FRemoteFunction*>* cached = TableCache().Find(cls)) return *cached;
    TArray<const FRemoteFunction*> table;
    for (UClass* current = cls; current; current = current->GetSuperClass())
    {
        for (UFunction* function : current->GetOwnFunctions())
        {
            if (!function->HasAnyFunctionFlags(FUNC_Net)) continue;
            if (const FRemoteFunction* const* found = FunctionRegistry().Find(function)) table.AddUnique(*found);
        }
    }
    // by name, so the table does not depend on the order classes registered their calls in
    table.Sort([](const FRemoteFunction& a, const FRemoteFunction& b) { return a.GetName().ToString() < b.GetName().ToString(); });
    return TableCache().Add(cls, std::move(table));
}

int32 GetRemoteFunctionIndex(UClass* cls, const FRemoteFunction& function)
{
    return GetRemoteFunctionTable(cls).Find(&function);
}

// The registry is left alone, so the next lookup rebuilds a table from it; references handed out
// before are dead.
void ResetRemoteFunctionTables()
{
    TableCache().Reset();
}

void LogLocalValidationFailure(UObject* callee, const FRemoteFunction& function)
{
    UE_LOG(LogNetRPC, Warning, "Rejected RPC %s on %s: validation failed", *function.GetName().ToString(), callee ? *callee->GetName() : "(null)");
}

// With an owning connection on the server, NoteRefusedCall takes over and nothing more is done
// here; off a server, or without an owner, the refusal is only logged.
void RefuseRemoteCall(const UObject* callee, const char* call, const FString& reason, const FLogCategoryBase* category)
{
    AActor* actor = GetCalleeActor(const_cast<UObject*>(callee));
    UNetDriver* driver = actor ? actor->GetNetDriver() : nullptr;
    UNetConnection* connection = driver && driver->IsServer() ? driver->GetOwningConnection(actor) : nullptr;
    if (connection)
    {
        connection->NoteRefusedCall(FString(call), reason, category);
        return;
    }
    const FLogCategoryBase& to = category ? *category : static_cast<const FLogCategoryBase&>(LogNetRPC);
    // Asked first, so a suppressed category costs no formatting.
    if (!to.IsSuppressed(ELogVerbosity::Warning))
        FMsg::Logf(__FILE__, __LINE__, to, ELogVerbosity::Warning, "Rejected RPC %s on %s: %s", call, callee ? *callee->GetName() : "(null)", *reason);
}

void RefuseRemoteCallUncounted(const UObject* callee, const char* call, const FString& reason, const FLogCategoryBase* category)
{
    AActor* actor = GetCalleeActor(const_cast<UObject*>(callee));
    UNetDriver* driver = actor ? actor->GetNetDriver() : nullptr;
    UNetConnection* connection = driver && driver->IsServer() ? driver->GetOwningConnection(actor) : nullptr;
    if (connection)
    {
        // The last argument, false, is the one difference from RefuseRemoteCall: the refusal is
        // noted but not counted.
        connection->NoteRefusedCall(FString(call), reason, category, false);
        return;
    }
    const FLogCategoryBase& to = category ? *category : static_cast<const FLogCategoryBase&>(LogNetRPC);
    if (!to.IsSuppressed(ELogVerbosity::Warning))
        FMsg::Logf(__FILE__, __LINE__, to, ELogVerbosity::Warning, "Rejected RPC %s on %s: %s", call, callee ? *callee->GetName() : "(null)", *reason);
}

FString CutClientTextForLog(const FString& text)
{
    if (text.Len() <= MaxLoggedClientTextChars) return text;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of a character. With a
    // three-byte character at bytes 255 to 257, text[256] is a continuation byte, so cut becomes
    // 255 and the whole character is left out.
    int32 cut = MaxLoggedClientTextChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.Left(cut) + "...";
}

double GetCallerRoundTripSeconds(const UObject* callee)
{
    AActor* actor = GetCalleeActor(const_cast<UObject*>(callee));
    UNetDriver* driver = actor ? actor->GetNetDriver() : nullptr;
    const UNetConnection* connection = driver && driver->IsServer() ? driver->GetOwningConnection(actor) : nullptr;
    return connection ? connection->GetRoundTripSeconds() : 0.0;
}

// Fills outRoute from scratch. An empty route, neither local nor with a connection, means the call
// is dropped.
void RouteRemoteFunction(UObject* callee, const FRemoteFunction& function, FRemoteCallRoute& outRoute)
{
    outRoute = FRemoteCallRoute();
    AActor* actor = GetCalleeActor(callee);
    UWorld* world = callee ? callee->GetWorld() : nullptr;
    // an actor on a net driver of its own (an online beacon) calls through that driver
    UNetDriver* driver = actor ? actor->GetNetDriver() : (world ? world->GetNetDriver() : nullptr);
    const ENetMode mode = actor ? actor->GetNetMode() : (world ? world->GetNetMode() : NM_Standalone);
    const bool bClient = mode == NM_Client;

    switch (function.GetKind())
    {
    case ERemoteFunctionKind::Server:
    {
        if (!bClient)
        {
            outRoute.bRunLocally = true;
            return;
        }
        UNetConnection* connection = driver ? driver->ServerConnection : nullptr;
        // Only the connection that owns the actor may carry its server calls; a client calling on
        // somebody else's actor ends here.
        if (!connection || connection->IsClosed() || !actor || driver->GetOwningConnection(actor) != connection)
        {
            UE_LOG(LogNetRPC, Warning, "No owning connection for actor %s. Function %s will not be processed.", actor ? *actor->GetName() : "(none)",
                   *function.GetName().ToString());
            return;
        }
        outRoute.Connections.Add(connection);
        return;
    }
    case ERemoteFunctionKind::Client:
    {
        if (bClient)
        {
            outRoute.bRunLocally = true;
            return;
        }
        UNetConnection* connection = (driver && actor) ? driver->GetOwningConnection(actor) : nullptr;
        // Without a live owning connection the owner is taken to be local, so the call runs here.
        if (connection && !connection->IsClosed()) outRoute.Connections.Add(connection);
        else outRoute.bRunLocally = true;
        return;
    }
    case ERemoteFunctionKind::Multicast:
    {
        // Runs locally whatever else happens; a client, or an actor that does not replicate, stops
        // at that.
        outRoute.bRunLocally = true;
        if (bClient || !driver || !actor || !actor->GetIsReplicated()) return;
        for (UNetConnection* connection : driver->ClientConnections)
        {
            if (!connection || !connection->IsOpen()) continue;
            // A connection that already has the actor's channel gets the call even when the actor
            // is not relevant to it at the moment.
            if (connection->FindActorChannel(actor) || driver->IsRelevantToConnection(actor, connection)) outRoute.Connections.Add(connection);
        }
        return;
    }
    }
}

void SendRemoteFunction(UNetConnection* connection, UObject* callee, const FRemoteFunction& function, const IRemoteParameterWriter& params)
{
    UNetDriver* driver = connection ? connection->Driver : nullptr;
    if (!driver || connection->IsClosed()) return;
    AActor* actor = GetCalleeActor(callee);
    // On the server the actor's channel must exist on this connection before the call is written;
    // a client skips this test.
    if (driver->IsServer() && actor && !driver->FindOrOpenChannel(connection, actor))
    {
        UE_LOG(LogNetRPC, Warning, "%s call %s on %s not sent to %s: the actor does not replicate", KindName(function.GetKind()),
               *function.GetName().ToString(), *actor->GetName(), *connection->Describe());
        return;
    }
    // The server may give the object a new id, while a client can only look up one it already
    // knows, and the call is dropped when there is none.
    const FNetworkGUID guid = driver->IsServer() ? driver->GuidCache->GetOrAssignNetGUID(callee) : driver->GuidCache->GetNetGUID(callee);
    const TArray<const FRemoteFunction*>& table = GetRemoteFunctionTable(callee->GetClass());
    const int32 index = table.Find(&function);
    if (!guid.IsValid() || index == INDEX_NONE)
    {
        UE_LOG(LogNetRPC, Warning, "%s call %s on %s not sent: the object has no network id", KindName(function.GetKind()),
               *function.GetName().ToString(), *callee->GetName());
        return;
    }
    // The bunch holds the target's id, then the function's index, then the parameters; the
    // receiver has to read them in this order.
    FNetBitWriter bunch(connection->PackageMap, 0, true);
    FNetworkGUID target = guid;
    bunch << target;
    uint32 functionIndex = static_cast<uint32>(index);
    bunch.SerializeInt(functionIndex, static_cast<uint32>(table.Num()));
    const bool bReliable = function.IsReliable();
    // Switched on only while the parameters of an unreliable call are written. The package map
    // belongs to the connection, so the setting must be cleared before anything else is written
    // through it.
    connection->PackageMap->SetExportEverything(!bReliable);
    params.Write(bunch);
    connection->PackageMap->SetExportEverything(false);
    connection->SendBunch(ENetBunchType::RemoteCall, bunch, bReliable);
}
}
