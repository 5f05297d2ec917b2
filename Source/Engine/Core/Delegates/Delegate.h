// TDelegate<Ret(Args...)>: a single-cast delegate, the engine's way to hand "call this later" to
// another system (timers, asynchronous loads, callbacks of a manager). It binds a free function,
// a lambda, or a method of an object held by raw pointer, by shared pointer or by the object model;
// for the last two it keeps only a weak reference, and the delegate stops counting as bound (lapses)
// when the object dies, so a callback never reaches a destroyed object. Extra arguments given at
// bind time (payload) are appended to the call's arguments.
//
//   FSimpleDelegate onDone = FSimpleDelegate::CreateUObject(this, &UQLootManager::OnLoadDone);
//   TDelegate<int32(int32)> twice; twice.BindLambda([](int32 v) { return v * 2; });
//
// Not thread-safe: bind and execute on one thread, as the game thread does.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Delegates/DelegateObjectLiveness.h"
#include "Core/Misc/AssertionMacros.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Templates/SharedPointer.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

enum class EDelegateBindingKind : uint8
{
    None,
    Static,
    Lambda,
    Raw,
    SharedPointer,
    SharedPointerLambda,
    ObjectMethod,  // BindUObject
    WeakLambda,
    FunctionName,  // BindUFunction and dynamic delegates bound by name
};

template <typename Signature>
class TDelegate;

template <typename Ret, typename... Args>
class TDelegate<Ret(Args...)>
{
public:
    using RetValType = Ret;
    using FuncType = Ret(Args...);

    TDelegate() = default;

    // creating
    template <typename Function, typename... Vars>
    [[nodiscard]] static TDelegate CreateStatic(Function function, Vars... vars)
    {
        return Make(EDelegateBindingKind::Static, nullptr, WithPayload(std::move(function), std::move(vars)...));
    }
    template <typename Functor, typename... Vars>
    [[nodiscard]] static TDelegate CreateLambda(Functor&& functor, Vars... vars)
    {
        return Make(EDelegateBindingKind::Lambda, nullptr, WithPayload(std::forward<Functor>(functor), std::move(vars)...));
    }
    // The caller keeps the object alive for as long as the delegate may run.
    template <typename UserClass, typename Method, typename... Vars>
    [[nodiscard]] static TDelegate CreateRaw(UserClass* object, Method method, Vars... vars)
    {
        return Make(EDelegateBindingKind::Raw, FDelegateObjectLiveness::GetObjectKey(object),
                    WithPayload(MemberCall(object, method), std::move(vars)...));
    }
    // Weak: lapses when the last shared reference goes; the object is kept alive during a call.
    template <typename UserClass, typename Method, typename... Vars>
    [[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass>& object, Method method, Vars... vars)
    {
        TDelegate result = Make(EDelegateBindingKind::SharedPointer, FDelegateObjectLiveness::GetObjectKey(object.Get()),
                                WithPayload(MemberCall(object.Get(), method), std::move(vars)...));
        result.m_sharedOwner = object.GetStd();
        return result;
    }
    template <typename UserClass, typename Method, typename... Vars>
    [[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass>& object, Method method, Vars... vars)
    {
        return CreateSP(TSharedPtr<UserClass>(object), method, std::move(vars)...);
    }
    // For `this` inside a class deriving from TSharedFromThis.
    template <typename UserClass, typename Method, typename... Vars>
        requires requires(UserClass* object) { object->AsShared(); }
    [[nodiscard]] static TDelegate CreateSP(UserClass* object, Method method, Vars... vars)
    {
        TDelegate result = Make(EDelegateBindingKind::SharedPointer, FDelegateObjectLiveness::GetObjectKey(object),
                                WithPayload(MemberCall(object, method), std::move(vars)...));
        result.m_sharedOwner = object->AsShared().GetStd();
        return result;
    }
    template <typename... Params>
    [[nodiscard]] static TDelegate CreateThreadSafeSP(Params&&... params) { return CreateSP(std::forward<Params>(params)...); }
    template <typename UserClass, typename Functor, typename... Vars>
    [[nodiscard]] static TDelegate CreateSPLambda(const TSharedPtr<UserClass>& owner, Functor&& functor, Vars... vars)
    {
        TDelegate result = Make(EDelegateBindingKind::SharedPointerLambda, FDelegateObjectLiveness::GetObjectKey(owner.Get()),
                                WithPayload(std::forward<Functor>(functor), std::move(vars)...));
        result.m_sharedOwner = owner.GetStd();
        return result;
    }
    template <typename UserClass, typename Functor, typename... Vars>
    [[nodiscard]] static TDelegate CreateSPLambda(const TSharedRef<UserClass>& owner, Functor&& functor, Vars... vars)
    {
        return CreateSPLambda(TSharedPtr<UserClass>(owner), std::forward<Functor>(functor), std::move(vars)...);
    }
    // Weak on an object of the object model: lapses when GIsObjectAlive says the object is gone.
    template <typename UserClass, typename Method, typename... Vars>
    [[nodiscard]] static TDelegate CreateUObject(UserClass* object, Method method, Vars... vars)
    {
        return Make(EDelegateBindingKind::ObjectMethod, FDelegateObjectLiveness::GetObjectKey(object),
                    WithPayload(MemberCall(object, method), std::move(vars)...));
    }
    template <typename UserClass, typename Functor, typename... Vars>
    [[nodiscard]] static TDelegate CreateWeakLambda(UserClass* owner, Functor&& functor, Vars... vars)
    {
        return Make(EDelegateBindingKind::WeakLambda, FDelegateObjectLiveness::GetObjectKey(owner),
                    WithPayload(std::forward<Functor>(functor), std::move(vars)...));
    }
    // Calls the object's reflected function of that name through GCallFunctionByName.
    template <typename UserClass>
    [[nodiscard]] static TDelegate CreateUFunction(UserClass* object, const FName& functionName)
    {
        void* target = const_cast<void*>(FDelegateObjectLiveness::GetObjectKey(object));
        TDelegate result = Make(EDelegateBindingKind::FunctionName, target, [target, functionName](Args... args) -> Ret {
            TDelegateCallFrame<FuncType> frame{std::tuple<std::remove_reference_t<Args>&...>(args...)};
            FDelegateObjectLiveness::CallFunctionByName(target, functionName, &frame, typeid(frame));
            if constexpr (!std::is_void_v<Ret>) return std::move(frame.ReturnValue);
        });
        result.m_functionName = functionName;
        return result;
    }
    // A method of an object of the object model that is also known by its reflected name
    // (dynamic delegates): called directly, compared and removed by object and name.
    template <typename UserClass, typename Method>
    [[nodiscard]] static TDelegate CreateUObjectNamed(UserClass* object, Method method, const FName& functionName)
    {
        TDelegate result = CreateUObject(object, method);
        result.m_kind = EDelegateBindingKind::FunctionName;
        result.m_functionName = functionName;
        return result;
    }

    // binding: each replaces the current binding and gets a new handle
    template <typename... Params>
    void BindStatic(Params&&... params) { *this = CreateStatic(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindLambda(Params&&... params) { *this = CreateLambda(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindRaw(Params&&... params) { *this = CreateRaw(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindSP(Params&&... params) { *this = CreateSP(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindThreadSafeSP(Params&&... params) { *this = CreateSP(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindSPLambda(Params&&... params) { *this = CreateSPLambda(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindUObject(Params&&... params) { *this = CreateUObject(std::forward<Params>(params)...); }
    template <typename... Params>
    void BindWeakLambda(Params&&... params) { *this = CreateWeakLambda(std::forward<Params>(params)...); }
    template <typename UserClass>
    void BindUFunction(UserClass* object, const FName& functionName) { *this = CreateUFunction(object, functionName); }
    void Unbind() { *this = TDelegate(); }

    // state
    // False when unbound and when the bound object is gone.
    bool IsBound() const
    {
        switch (m_kind)
        {
        case EDelegateBindingKind::None: return false;
        case EDelegateBindingKind::Static:
        case EDelegateBindingKind::Lambda: return true;
        case EDelegateBindingKind::Raw: return m_object != nullptr;
        case EDelegateBindingKind::SharedPointer:
        case EDelegateBindingKind::SharedPointerLambda: return !m_sharedOwner.expired();
        case EDelegateBindingKind::ObjectMethod:
        case EDelegateBindingKind::WeakLambda:
        case EDelegateBindingKind::FunctionName: return FDelegateObjectLiveness::IsAlive(m_object, m_objectToken);
        }
        return false;
    }
    template <typename UserClass>
    bool IsBoundToObject(const UserClass* object) const
    {
        return m_object && m_object == FDelegateObjectLiveness::GetObjectKey(object) && IsBound();
    }
    FDelegateHandle GetHandle() const { return m_handle; }
    EDelegateBindingKind GetBindingKind() const { return m_kind; }
    // The object the binding refers to (its UObject base for object-model bindings), null for none.
    const void* GetBoundObject() const { return m_object; }
    UObject* GetUObject() const
    {
        const bool bObjectModel = m_kind == EDelegateBindingKind::ObjectMethod || m_kind == EDelegateBindingKind::WeakLambda ||
                                  m_kind == EDelegateBindingKind::FunctionName;
        return bObjectModel ? static_cast<UObject*>(const_cast<void*>(m_object)) : nullptr;
    }
    // The reflected function name of BindUFunction and dynamic bindings, None otherwise.
    const FName& GetFunctionName() const { return m_functionName; }

    // calling
    // The delegate must be bound (check).
    Ret Execute(Args... args) const
    {
        // Both the callable and a shared-pointer target stay alive through the call, even when the
        // callee rebinds or destroys this delegate.
        const std::shared_ptr<const std::function<FuncType>> callable = m_callable;
        std::shared_ptr<const void> pinned;
        if (IsSharedPointerKind())
        {
            pinned = m_sharedOwner.lock();
            checkf(pinned != nullptr, "TDelegate::Execute: the shared object of the binding is gone");
        }
        else
        {
            checkf(IsBound(), "TDelegate::Execute: the delegate is not bound or its object is gone");
        }
        return (*callable)(std::forward<Args>(args)...);
    }
    // Calls when bound; reports whether it did.
    bool ExecuteIfBound(Args... args) const
        requires std::is_void_v<Ret>
    {
        const std::shared_ptr<const std::function<FuncType>> callable = m_callable;
        std::shared_ptr<const void> pinned;
        if (IsSharedPointerKind())
        {
            pinned = m_sharedOwner.lock();
            if (!pinned) return false;
        }
        else if (!IsBound())
        {
            return false;
        }
        (*callable)(std::forward<Args>(args)...);
        return true;
    }

private:
    bool IsSharedPointerKind() const
    {
        return m_kind == EDelegateBindingKind::SharedPointer || m_kind == EDelegateBindingKind::SharedPointerLambda;
    }

    template <typename Callable, typename... CallArgs>
    static Ret InvokeDiscarding(Callable& callable, CallArgs&&... callArgs)
    {
        // A delegate returning void may bind a function returning a value; the value is dropped.
        if constexpr (std::is_void_v<Ret>) std::invoke(callable, std::forward<CallArgs>(callArgs)...);
        else return std::invoke(callable, std::forward<CallArgs>(callArgs)...);
    }

    template <typename UserClass, typename Method>
    static auto MemberCall(UserClass* object, Method method)
    {
        return [object, method](auto&&... callArgs) -> Ret {
            return InvokeDiscarding(method, object, std::forward<decltype(callArgs)>(callArgs)...);
        };
    }

    template <typename Callable, typename... Vars>
    static std::function<FuncType> WithPayload(Callable&& callable, Vars... vars)
    {
        if constexpr (sizeof...(Vars) == 0)
        {
            return [target = std::forward<Callable>(callable)](Args... args) mutable -> Ret {
                return InvokeDiscarding(target, std::forward<Args>(args)...);
            };
        }
        else
        {
            return [target = std::forward<Callable>(callable), payload = std::make_tuple(std::move(vars)...)](Args... args) mutable -> Ret {
                return std::apply([&](auto&... bound) -> Ret { return InvokeDiscarding(target, std::forward<Args>(args)..., bound...); },
                                  payload);
            };
        }
    }

    static TDelegate Make(EDelegateBindingKind kind, const void* object, std::function<FuncType> callable)
    {
        TDelegate result;
        result.m_kind = kind;
        result.m_object = object;
        if (kind == EDelegateBindingKind::ObjectMethod || kind == EDelegateBindingKind::WeakLambda || kind == EDelegateBindingKind::FunctionName)
        {
            result.m_objectToken = FDelegateObjectLiveness::MakeToken(object);
        }
        result.m_callable = std::make_shared<const std::function<FuncType>>(std::move(callable));
        result.m_handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        return result;
    }

    std::shared_ptr<const std::function<FuncType>> m_callable;  // immutable once bound, shared by copies
    std::weak_ptr<const void> m_sharedOwner;                     // shared-pointer bindings only
    const void* m_object = nullptr;                              // what IsBoundToObject and RemoveAll compare
    uint64 m_objectToken = 0;                                    // object-model bindings: the object's liveness token
    FName m_functionName;
    FDelegateHandle m_handle;
    EDelegateBindingKind m_kind = EDelegateBindingKind::None;
};
