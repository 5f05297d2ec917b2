// UFunction: a function callable by name, for dynamic delegates, exec commands, remote calls and script
// events. Its parameters are properties at offsets in a parameter frame (the parameters, then the return
// value); ProcessEvent runs it with such a frame.
#pragma once

#include "CoreUObject/Class.h"

#include "Core/Delegates/DelegateObjectLiveness.h"

#include <cstring>
#include <tuple>
#include <typeinfo>
#include <utility>

// The unsigned underlying type is needed for bit 31. The MakeNative functions add FUNC_Native,
// FUNC_Static and FUNC_Const themselves as they apply, so the caller supplies the remaining flags.
enum EFunctionFlags : uint32
{
    FUNC_None = 0,
    FUNC_Final = 1u << 0,
    FUNC_BlueprintAuthorityOnly = 1u << 2,
    FUNC_BlueprintCosmetic = 1u << 3,
    FUNC_Net = 1u << 6,
    FUNC_NetReliable = 1u << 7,
    FUNC_NetRequest = 1u << 8,
    FUNC_Exec = 1u << 9,
    FUNC_Native = 1u << 10,
    FUNC_Event = 1u << 11,
    FUNC_NetResponse = 1u << 12,
    FUNC_Static = 1u << 13,
    FUNC_NetMulticast = 1u << 14,
    FUNC_MulticastDelegate = 1u << 16,
    FUNC_Public = 1u << 17,
    FUNC_Private = 1u << 18,
    FUNC_Protected = 1u << 19,
    FUNC_Delegate = 1u << 20,
    FUNC_NetServer = 1u << 21,
    FUNC_HasOutParms = 1u << 22,
    FUNC_HasDefaults = 1u << 23,
    FUNC_NetClient = 1u << 24,
    FUNC_BlueprintCallable = 1u << 26,
    FUNC_BlueprintEvent = 1u << 27,
    FUNC_BlueprintPure = 1u << 28,
    FUNC_Const = 1u << 30,
    FUNC_NetValidate = 1u << 31,
};
// The built-in operators on this unscoped enum would give an integer that doesn't convert back
// implicitly, so these two keep combined flags in the enum type.
constexpr EFunctionFlags operator|(EFunctionFlags a, EFunctionFlags b) { return static_cast<EFunctionFlags>(uint32(a) | uint32(b)); }
constexpr EFunctionFlags operator&(EFunctionFlags a, EFunctionFlags b) { return static_cast<EFunctionFlags>(uint32(a) & uint32(b)); }

// Wiring goes in steps: NewNativeFunction creates the object, AddNativeParams describes its slots,
// and SetNative stores the invoker and frame operations. Until SetNative has run, Invoke does
// nothing. A member function also gets a second invoker for delegate frames, whose layout differs
// from that of the plain frame.
class UFunction : public UStruct
{
    DECLARE_CLASS(UFunction, UStruct)

public:
    using UStruct::UStruct;

    EFunctionFlags GetFunctionFlags() const { return m_functionFlags; }
    // One matching bit is enough; passing FUNC_None gives false.
    bool HasAnyFunctionFlags(EFunctionFlags flags) const { return (m_functionFlags & flags) != FUNC_None; }
    void AddFunctionFlags(EFunctionFlags flags) { m_functionFlags = m_functionFlags | flags; }
    // The cast is unchecked and relies on NewNativeFunction having made the class the outer.
    UClass* GetOwnerClass() const { return static_cast<UClass*>(GetOuter()); }

    // parameters in order; the return value, when there is one, is last and has CPF_ReturnParm
    int32 NumParms() const { return m_ownProperties.Num(); }
    // The index also covers the return value, since NumParms counts it; a loop over arguments has
    // to skip CPF_ReturnParm. An index out of range gives nullptr.
    FProperty* GetParam(int32 index) const { return m_ownProperties.IsValidIndex(index) ? m_ownProperties[index] : nullptr; }
    FProperty* GetReturnProperty() const;
    // Covers the whole tuple, including the return slot and padding.
    int32 GetParmsSize() const { return m_parmsSize; }

    // A frame with every slot constructed to its default; destroy it with DestroyFrame.
    void* CreateFrame() const;
    // Accepts null. Otherwise the frame must come from this same function's CreateFrame, because
    // the destructor that runs belongs to its tuple type and the memory goes to std::free.
    void DestroyFrame(void* frame) const;
    // The invoker casts the frame to this function's tuple unchecked, so pass a frame laid out for
    // this function. Results are left in it for the caller to read before destroying it.
    void Invoke(UObject* object, void* frame) const;
    // A delegate's call by name: frame is that delegate's TDelegateCallFrame; false (and nothing run) when
    // its signature is not this function's.
    bool InvokeDelegateFrame(UObject* object, void* frame, const std::type_info& frameType) const;

    // wiring, for MakeNativeFunction
    using FInvoker = void (*)(const void* method, UObject* object, void* frame);
    using FFrameOp = void (*)(void* frame);
    // Only the pointer to the type_info is kept; a typeid result lives until the program ends, so
    // that is enough.
    void SetDelegateInvoker(FInvoker invoker, const std::type_info* frameType) { m_delegateInvoker = invoker; m_delegateFrameType = frameType; }
    void SetNative(FInvoker invoker, const void* methodStorage, int32 methodSize, int32 parmsSize, int32 parmsAlign,
                   FFrameOp construct, FFrameOp destruct);

private:
    EFunctionFlags m_functionFlags = FUNC_None;
    FInvoker m_invoker = nullptr;
    alignas(16) uint8 m_method[32] = {};  // the member-function pointer, stored by value
    int32 m_parmsSize = 0;
    int32 m_parmsAlign = 1;
    FFrameOp m_constructFrame = nullptr;
    FFrameOp m_destructFrame = nullptr;
    // Stays null for static functions, which makes InvokeDelegateFrame return false for them.
    FInvoker m_delegateInvoker = nullptr;
    const std::type_info* m_delegateFrameType = nullptr;

    // NewNativeFunction writes m_functionFlags directly.
    friend UFunction* NewNativeFunction(UClass*, FName, EFunctionFlags);
};

// Parameters of a type the reflection has no traits for: copied and compared only, no text.
template <typename T>
class TOpaqueTypeOps final : public FPropertyTypeOps
{
public:
    // The operations hold no state, so one instance per T serves all properties of that type, and
    // the reference stays valid after the call.
    static const TOpaqueTypeOps& Get() { static const TOpaqueTypeOps ops; return ops; }
    EPropertyKind GetKind() const override { return EPropertyKind::Opaque; }
    FString GetCPPType() const override { return "opaque"; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(T)); }
    void Construct(void* dest) const override { new (dest) T(); }
    void Destruct(void* dest) const override { static_cast<T*>(dest)->~T(); }
    void Copy(void* dest, const void* src) const override { *static_cast<T*>(dest) = *static_cast<const T*>(src); }
    bool Identical(const void* a, const void* b) const override
    {
        // A type without operator== never compares as identical, not even with itself.
        if constexpr (requires(const T& x) { x == x; }) return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        else return false;
    }
    // Moves no bytes in either direction, so loading leaves the value as it was.
    void Serialize(FArchive& ar, void* value) const override {}
    void ExportText(FString& out, const void* value, bool) const override {}
    // Because of this, a text command that supplies an argument for such a parameter is rejected;
    // if the argument is left out, the slot keeps its default.
    bool ImportText(const char*&, void*, bool) const override { return false; }
};

template <typename T>
const FPropertyTypeOps& GetParamOps()
{
    if constexpr (CReflectable<T>) return GetTypeOps<T>();
    else return TOpaqueTypeOps<T>::Get();
}

UFunction* NewNativeFunction(UClass* owner, FName name, EFunctionFlags flags);

namespace UE::Private
{
// A tuple can't have a void element, so this fills the return slot of void functions. The slot at
// index sizeof...(TArgs) thus exists for any signature.
struct FNoReturn
{
    bool operator==(const FNoReturn&) const { return true; }
};

// How a parameter is held in a call's frame: by value, and a pointer to a const object as a plain object
// pointer, so that scripts can pass objects to a function that only reads them.
template <typename T>
using TFrameValue = std::conditional_t<std::is_pointer_v<std::decay_t<T>> && std::is_class_v<std::remove_pointer_t<std::decay_t<T>>>,
                                       std::remove_const_t<std::remove_pointer_t<std::decay_t<T>>>*, std::decay_t<T>>;

// For bool (const FString&, int32) the tuple is <FString, int32, bool>: references are held by
// value and the return slot comes last.
template <typename TReturn, typename... TArgs>
struct TFunctionFrame
{
    using ReturnSlot = std::conditional_t<std::is_void_v<TReturn>, FNoReturn, std::decay_t<TReturn>>;
    using Tuple = std::tuple<TFrameValue<TArgs>..., ReturnSlot>;
};

// The standard leaves the memory layout of std::tuple open, so the offset is measured on a real
// one built in static storage. This default-constructs the slots, so parameter and return types
// must allow that. The index gives the declared order; the offsets needn't rise with it.
template <typename TTuple, std::size_t I>
int32 FrameOffset()
{
    alignas(TTuple) static unsigned char storage[sizeof(TTuple)];
    TTuple* frame = new (storage) TTuple();
    const int32 offset = static_cast<int32>(reinterpret_cast<unsigned char*>(&std::get<I>(*frame)) - storage);
    frame->~TTuple();
    return offset;
}

// The parameters (then the return value) of a native function, in its frame's order.
template <typename TReturn, typename... TArgs>
void AddNativeParams(UFunction* function)
{
    using Tuple = typename TFunctionFrame<TReturn, TArgs...>::Tuple;
    // The comma fold runs left to right, so properties are added in declared order as Param0,
    // Param1 and so on. For (int32& a, const FString& b) only Param0 gets CPF_OutParm, since a
    // const reference can't carry a result back.
    auto addParams = [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (function->AddProperty(std::make_unique<FOffsetProperty>(
             FName(*FString::Printf("Param%d", static_cast<int>(I))),
             static_cast<EPropertyFlags>(CPF_Parm | (std::is_lvalue_reference_v<TArgs> && !std::is_const_v<std::remove_reference_t<TArgs>> ? CPF_OutParm : CPF_None)),
             GetParamOps<TFrameValue<TArgs>>(), function, FrameOffset<Tuple, I>())),
         ...);
    };
    addParams(std::index_sequence_for<TArgs...>{});
    // A void function gets no property for its FNoReturn slot, which is why GetReturnProperty
    // finds nothing there.
    if constexpr (!std::is_void_v<TReturn>)
    {
        function->AddProperty(std::make_unique<FOffsetProperty>(FName("ReturnValue"), CPF_Parm | CPF_ReturnParm | CPF_OutParm,
                                                                GetParamOps<std::decay_t<TReturn>>(), function,
                                                                FrameOffset<Tuple, sizeof...(TArgs)>()));
    }
}

template <typename C, typename TMethod, typename TReturn, typename... TArgs>
UFunction* MakeNativeFunctionImpl(UClass* owner, FName name, TMethod method, EFunctionFlags flags)
{
    using Tuple = typename TFunctionFrame<TReturn, TArgs...>::Tuple;
    // The limit matches the size of UFunction::m_method, which receives the bytes.
    static_assert(sizeof(TMethod) <= 32, "member function pointer too large");
    UFunction* function = NewNativeFunction(owner, name, flags | FUNC_Native);
    AddNativeParams<TReturn, TArgs...>(function);

    // The lambda captures nothing, so it converts to a plain function pointer. The method
    // therefore has to come back out of the stored bytes, with memcpy rebuilding the pointer in a
    // properly typed variable.
    auto invoker = [](const void* storage, UObject* object, void* rawFrame)
    {
        TMethod m;
        std::memcpy(&m, storage, sizeof(TMethod));
        Tuple& frame = *static_cast<Tuple*>(rawFrame);
        // Unchecked: the object must really be a C.
        C* self = static_cast<C*>(object);
        // The slots are passed as lvalues, so a reference parameter binds straight to its slot and
        // what the method writes there is left in the frame as the out value.
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            if constexpr (std::is_void_v<TReturn>)
                (self->*m)(std::get<I>(frame)...);
            else
                std::get<sizeof...(TArgs)>(frame) = (self->*m)(std::get<I>(frame)...);
        }(std::index_sequence_for<TArgs...>{});
    };
    // The type recorded here is exact: a method taking const FString& doesn't match a delegate
    // declared with FString, and InvokeDelegateFrame then refuses the call.
    function->SetDelegateInvoker(
        [](const void* storage, UObject* object, void* rawFrame)
        {
            TMethod m;
            std::memcpy(&m, storage, sizeof(TMethod));
            static_cast<TDelegateCallFrame<TReturn(TArgs...)>*>(rawFrame)->InvokeOn(static_cast<C*>(object), m);
        },
        &typeid(TDelegateCallFrame<TReturn(TArgs...)>));
    function->SetNative(invoker, &method, sizeof(TMethod), sizeof(Tuple), alignof(Tuple),
                        [](void* f) { new (f) Tuple(); }, [](void* f) { static_cast<Tuple*>(f)->~Tuple(); });
    return function;
}

// A static function: called without an object (a script calls it on the class's default object);
// it can not be bound to a delegate.
template <typename TReturn, typename... TArgs>
UFunction* MakeNativeStaticFunction(UClass* owner, FName name, TReturn (*fn)(TArgs...), EFunctionFlags flags)
{
    using Tuple = typename TFunctionFrame<TReturn, TArgs...>::Tuple;
    using TFn = TReturn (*)(TArgs...);
    // FUNC_Static is what lets Invoke go ahead without an object.
    UFunction* function = NewNativeFunction(owner, name, flags | FUNC_Native | FUNC_Static);
    AddNativeParams<TReturn, TArgs...>(function);
    // The object argument is ignored; otherwise the frame is handled as for member functions.
    auto invoker = [](const void* storage, UObject*, void* rawFrame)
    {
        TFn f;
        std::memcpy(&f, storage, sizeof(TFn));
        Tuple& frame = *static_cast<Tuple*>(rawFrame);
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            if constexpr (std::is_void_v<TReturn>)
                f(std::get<I>(frame)...);
            else
                std::get<sizeof...(TArgs)>(frame) = f(std::get<I>(frame)...);
        }(std::index_sequence_for<TArgs...>{});
    };
    function->SetNative(invoker, &fn, sizeof(TFn), sizeof(Tuple), alignof(Tuple), [](void* f) { new (f) Tuple(); },
                        [](void* f) { static_cast<Tuple*>(f)->~Tuple(); });
    return function;
}

// CM is the class that declares the method and may be a base of C. For an inherited method,
// &C::Method has the type of a pointer to a member of that base, so CM is deduced separately and
// the pointer is converted to one of C.
template <typename C, typename CM, typename R, typename... A>
UFunction* MakeNativeFunction(UClass* owner, FName name, R (CM::*method)(A...), EFunctionFlags flags)
{
    return MakeNativeFunctionImpl<C, R (C::*)(A...), R, A...>(owner, name, static_cast<R (C::*)(A...)>(method), flags);
}

// A pointer to a const method is a distinct type that the overload above can't match; this one
// also records the constness as FUNC_Const.
template <typename C, typename CM, typename R, typename... A>
UFunction* MakeNativeFunction(UClass* owner, FName name, R (CM::*method)(A...) const, EFunctionFlags flags)
{
    return MakeNativeFunctionImpl<C, R (C::*)(A...) const, R, A...>(owner, name, static_cast<R (C::*)(A...) const>(method), flags | FUNC_Const);
}
}
