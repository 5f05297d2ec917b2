// FDelegateObjectLiveness: what delegates need from the object model before it exists. A delegate
// bound to an object of the object model (BindUObject, BindWeakLambda, BindUFunction, dynamic
// delegates) holds only a weak reference: it lapses, and is skipped, once the object is destroyed.
// Core cannot see objects die, so the object model installs two hooks:
//  - GIsObjectAlive(object): whether the object still lives. Unset, every non-null object counts as
//    alive.
//  - GCallFunctionByName(object, name, frame): calls the object's reflected function of that name with
//    the arguments of frame, a TDelegateCallFrame<Signature>* matching the delegate's signature,
//    storing the return value in it. Returns false when the object has no such function.
// The object pointer given to both hooks is the object's UObject base (see GetObjectKey).
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <tuple>
#include <typeinfo>
#include <type_traits>
#include <variant>

class FName;
class UObject;

using FIsObjectAliveHook = bool (*)(const void* object);
// frameType is typeid of the TDelegateCallFrame, so the hook can refuse a frame of another signature.
using FCallFunctionByNameHook = bool (*)(void* object, const FName& functionName, void* callFrame, const std::type_info& frameType);

extern FIsObjectAliveHook GIsObjectAlive;

// A dead object's memory may hold a new object later, so the object model rather hands out a token
// (slot and serial number) when a delegate binds, and answers for the token.
using FMakeObjectTokenHook = uint64 (*)(const void* object);
using FIsObjectTokenAliveHook = bool (*)(uint64 token);
extern FMakeObjectTokenHook GMakeObjectToken;
extern FIsObjectTokenAliveHook GIsObjectTokenAlive;
extern FCallFunctionByNameHook GCallFunctionByName;

struct FDelegateObjectLiveness
{
    static bool IsAlive(const void* object) { return object && (!GIsObjectAlive || GIsObjectAlive(object)); }
    static uint64 MakeToken(const void* object) { return object && GMakeObjectToken ? GMakeObjectToken(object) : 0; }
    static bool IsAlive(const void* object, uint64 token)
    {
        if (!object) return false;
        if (GIsObjectTokenAlive && token != 0) return GIsObjectTokenAlive(token);
        return IsAlive(object);
    }
    // Runs GCallFunctionByName; logs and returns false when it is not installed or fails.
    static bool CallFunctionByName(void* object, const FName& functionName, void* callFrame, const std::type_info& frameType);
    // Logs a dynamic binding refused because the same object and function are bound already.
    static void ReportDuplicateBinding(const FName& functionName);

    // The pointer by which delegates remember an object: its UObject base when it has one (so the
    // object model's hooks can cast it back), the object itself otherwise.
    template <typename UserClass>
    static const void* GetObjectKey(const UserClass* object)
    {
        if constexpr (!std::is_void_v<UserClass> && std::is_base_of_v<UObject, UserClass>)
        {
            return static_cast<const UObject*>(object);
        }
        else
        {
            return object;
        }
    }
};

// The arguments and return slot of a call made by name, handed to GCallFunctionByName. Arguments are
// references to the caller's values, so reference parameters work as out-parameters.
template <typename Signature>
struct TDelegateCallFrame;

template <typename Ret, typename... Args>
struct TDelegateCallFrame<Ret(Args...)>
{
    using ReturnSlot = std::conditional_t<std::is_void_v<Ret>, std::monostate, Ret>;

    std::tuple<std::remove_reference_t<Args>&...> Arguments;
    ReturnSlot ReturnValue{};

    // For the object model's function thunks: calls method on object with the frame's arguments.
    template <typename UserClass, typename Method>
    void InvokeOn(UserClass* object, Method method)
    {
        std::apply(
            [&](auto&... args) {
                if constexpr (std::is_void_v<Ret>) std::invoke(method, object, args...);
                else ReturnValue = std::invoke(method, object, args...);
            },
            Arguments);
    }
};
