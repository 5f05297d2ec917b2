// FRemoteFunction: one remote call as the net layer sees it: its name, kind (server, client,
// multicast), reliability, and how to write its parameters, read them back and run its
// _Validate / _Implementation. TRemoteFunction is the typed one the DECLARE_*_RPC macros make (see
// Net/RemoteCall.h); CallRemoteFunction is what their public wrapper runs:
//   server call   on the server: runs here (after _Validate); on the owning client: sent to the server;
//                 on any other client: dropped with a warning.
//   client call   on the server: sent to the owning connection, or run here when no remote connection
//                 owns the actor (a local player, standalone); on a client: runs here.
//   multicast     on the server: runs here and goes to every connection the actor is relevant to;
//                 on a client: runs here only.
// Reliable calls share the connection's reliable stream with the property updates, so they keep
// their order relative to them; unreliable ones go on the unreliable channel and may be lost.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Net/NetSerialization.h"

#include <tuple>
#include <utility>

class UNetConnection;

DECLARE_LOG_CATEGORY_EXTERN(LogNetRPC, Log, All);

enum class ERemoteFunctionKind : uint8
{
    Server,
    Client,
    Multicast,
};

enum class ERemoteFunctionResult : uint8
{
    Ran,
    Malformed,         // the parameters could not be read
    ValidationFailed,  // _Validate answered false; nothing ran
};

class FRemoteFunction
{
public:
    FRemoteFunction(const char* name, ERemoteFunctionKind kind, bool bReliable, bool bHasValidation)
        : m_name(name), m_kind(kind), m_reliable(bReliable), m_hasValidation(bHasValidation)
    {
    }
    virtual ~FRemoteFunction() = default;

    FName GetName() const { return m_name; }
    ERemoteFunctionKind GetKind() const { return m_kind; }
    bool IsReliable() const { return m_reliable; }
    bool HasValidation() const { return m_hasValidation; }
    // FUNC_Net | FUNC_NetServer / FUNC_NetClient / FUNC_NetMulticast [| FUNC_NetReliable] [| FUNC_NetValidate]
    EFunctionFlags GetFunctionFlags() const;

    // Reads the parameters from ar and, when they read cleanly, runs the call on target (whose class
    // must be the function's): _Validate first when bValidate and the call has one.
    virtual ERemoteFunctionResult ReceiveAndInvoke(UObject* target, FArchive& ar, bool bValidate) const = 0;

private:
    FName m_name;
    ERemoteFunctionKind m_kind;
    bool m_reliable;
    bool m_hasValidation;
};

// Writes one call's parameters for one connection (each connection has its own package map).
class IRemoteParameterWriter
{
public:
    virtual void Write(FArchive& ar) const = 0;

protected:
    ~IRemoteParameterWriter() = default;
};

namespace UE::Net
{
// Where a call goes: run here, and/or sent on these connections.
struct FRemoteCallRoute
{
    bool bRunLocally = false;
    TArray<UNetConnection*> Connections;
};

// Decides the route by the call's kind, the world's net mode and the actor's owner (logging drops).
void RouteRemoteFunction(UObject* callee, const FRemoteFunction& function, FRemoteCallRoute& outRoute);
// Queues the call on a connection (opening the actor's channel there first when needed).
void SendRemoteFunction(UNetConnection* connection, UObject* callee, const FRemoteFunction& function, const IRemoteParameterWriter& params);
// The call's place in its class's table of remote functions (sorted by name, the super classes'
// with them), INDEX_NONE when it is not there; and the table itself.
int32 GetRemoteFunctionIndex(UClass* cls, const FRemoteFunction& function);
const TArray<const FRemoteFunction*>& GetRemoteFunctionTable(UClass* cls);
// Registers function as a UFunction of the class being linked; wrapper: the public wrapper.
void RegisterRemoteFunction(FClassBuilder& builder, UFunction* wrapper, const FRemoteFunction& function);
// Forgets the cached tables (the functions themselves stay registered with their classes).
void ResetRemoteFunctionTables();
// Logs a call refused on validation as the server does for a remote one (used for local calls).
void LogLocalValidationFailure(UObject* callee, const FRemoteFunction& function);
// A server call the game itself refused (it was about another player's things, say): counted and
// logged against the calling connection (UNetConnection::NoteRefusedCall), or just logged when no
// remote connection owns callee. call: the call's name; category: the caller's log category
// (LogNetRPC when null).
void RefuseRemoteCall(const UObject* callee, const char* call, const FString& reason, const FLogCategoryBase* category = nullptr);
}

template <typename C, typename TSignature>
class TRemoteFunction;

template <typename C, typename... Args>
class TRemoteFunction<C, void(Args...)> final : public FRemoteFunction
{
public:
    using FImplementation = void (C::*)(Args...);
    using FValidate = bool (C::*)(Args...);
    using FFreeImplementation = void (*)(C*, Args...);
    using FFreeValidate = bool (*)(C*, Args...);

    TRemoteFunction(const char* name, ERemoteFunctionKind kind, bool bReliable, FImplementation implementation, FValidate validate)
        : FRemoteFunction(name, kind, bReliable, validate != nullptr), m_implementation(implementation), m_validate(validate)
    {
    }
    // A call declared outside its class (free functions taking the object first).
    TRemoteFunction(const char* name, ERemoteFunctionKind kind, bool bReliable, FFreeImplementation implementation, FFreeValidate validate)
        : FRemoteFunction(name, kind, bReliable, validate != nullptr), m_freeImplementation(implementation), m_freeValidate(validate)
    {
    }

    // The wrapper's body.
    template <typename... P>
    void Call(C* self, P&&... params) const
    {
        UE::Net::FRemoteCallRoute route;
        UE::Net::RouteRemoteFunction(self, *this, route);
        if (!route.Connections.IsEmpty())
        {
            const TParameterWriter<P...> writer(params...);
            for (UNetConnection* connection : route.Connections) UE::Net::SendRemoteFunction(connection, self, *this, writer);
        }
        if (route.bRunLocally)
        {
            if (GetKind() == ERemoteFunctionKind::Server && !Validate(self, params...))
            {
                UE::Net::LogLocalValidationFailure(self, *this);
                return;
            }
            Implement(self, std::forward<P>(params)...);
        }
    }

    ERemoteFunctionResult ReceiveAndInvoke(UObject* target, FArchive& ar, bool bValidate) const override
    {
        std::tuple<std::decay_t<Args>...> frame;
        std::apply([&](auto&... value) { (UE::Net::SerializeNetValue(ar, value), ...); }, frame);
        if (ar.IsError()) return ERemoteFunctionResult::Malformed;
        C* self = static_cast<C*>(target);
        if (bValidate && !std::apply([&](auto&... value) { return Validate(self, value...); }, frame))
        {
            return ERemoteFunctionResult::ValidationFailed;
        }
        std::apply([&](auto&... value) { Implement(self, value...); }, frame);
        return ERemoteFunctionResult::Ran;
    }

private:
    template <typename... P>
    class TParameterWriter final : public IRemoteParameterWriter
    {
    public:
        explicit TParameterWriter(const P&... params) : m_params(params...) {}
        void Write(FArchive& ar) const override
        {
            // the archive takes values by reference: write from a copy in the declared types
            std::tuple<std::decay_t<Args>...> frame = std::apply([](const auto&... p) { return std::tuple<std::decay_t<Args>...>(p...); }, m_params);
            std::apply([&](auto&... value) { (UE::Net::SerializeNetValue(ar, value), ...); }, frame);
        }

    private:
        std::tuple<const P&...> m_params;
    };

    template <typename... P>
    bool Validate(C* self, P&&... params) const
    {
        if (m_validate) return (self->*m_validate)(std::forward<P>(params)...);
        if (m_freeValidate) return m_freeValidate(self, std::forward<P>(params)...);
        return true;
    }
    template <typename... P>
    void Implement(C* self, P&&... params) const
    {
        if (m_implementation) (self->*m_implementation)(std::forward<P>(params)...);
        else if (m_freeImplementation) m_freeImplementation(self, std::forward<P>(params)...);
    }

    FImplementation m_implementation = nullptr;
    FValidate m_validate = nullptr;
    FFreeImplementation m_freeImplementation = nullptr;
    FFreeValidate m_freeValidate = nullptr;
};

// A static object that registers a declaration with its class from outside the class (LevelVisibility).
struct FRemoteFunctionRegistrar
{
    FRemoteFunctionRegistrar(const FClassRegistrationInfo& classInfo, void (*declare)(FClassBuilder&))
    {
        UClass::RegisterExtraReflection(&classInfo, declare);
    }
};
