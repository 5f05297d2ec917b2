// TDynamicDelegate<Ret(Args...)>: a single-cast delegate bound to an object of the object model and
// one of its reflected functions, known by name, the kind scripts and data can bind. It holds the
// object weakly and lapses when it dies. BindDynamic(object, &UClass::Function) binds the method
// directly and keeps its name; BindUFunction(object, name) calls by name through GCallFunctionByName.
#pragma once

#include "Core/Delegates/Delegate.h"

#include <string_view>

// "&UQFoo::OnBar" -> "OnBar": the function name the dynamic binding macros keep.
inline FName DelegateFunctionNameFromQualified(const char* qualifiedName)
{
    std::string_view text(qualifiedName ? qualifiedName : "");
    const SIZE_T scope = text.rfind("::");
    if (scope != std::string_view::npos) text.remove_prefix(scope + 2);
    while (!text.empty() && (text.front() == '&' || text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return FName(FString(text));
}

template <typename Signature>
class TDynamicDelegate;

template <typename Ret, typename... Args>
class TDynamicDelegate<Ret(Args...)>
{
public:
    using FDelegate = TDelegate<Ret(Args...)>;

    TDynamicDelegate() = default;

    template <typename UserClass>
    void BindUFunction(UserClass* object, const FName& functionName) { m_delegate = FDelegate::CreateUFunction(object, functionName); }
    // Use through the BindDynamic macro, which supplies the name.
    template <typename UserClass, typename Method>
    void Internal_BindDynamic(UserClass* object, Method method, const FName& functionName)
    {
        m_delegate = FDelegate::CreateUObjectNamed(object, method, functionName);
    }
    void Unbind() { m_delegate.Unbind(); }
    void Clear() { m_delegate.Unbind(); }

    bool IsBound() const { return m_delegate.IsBound(); }
    template <typename UserClass>
    bool IsBoundToObject(const UserClass* object) const { return m_delegate.IsBoundToObject(object); }
    UObject* GetUObject() const { return m_delegate.GetUObject(); }
    const FName& GetFunctionName() const { return m_delegate.GetFunctionName(); }
    // Same object and function name.
    bool IsBoundTo(const void* objectKey, const FName& functionName) const
    {
        return m_delegate.GetBoundObject() == objectKey && m_delegate.GetFunctionName() == functionName;
    }
    bool operator==(const TDynamicDelegate& other) const
    {
        return IsBoundTo(other.m_delegate.GetBoundObject(), other.m_delegate.GetFunctionName());
    }

    Ret Execute(Args... args) const { return m_delegate.Execute(std::forward<Args>(args)...); }
    bool ExecuteIfBound(Args... args) const
        requires std::is_void_v<Ret>
    {
        return m_delegate.ExecuteIfBound(std::forward<Args>(args)...);
    }

    const FDelegate& GetDelegate() const { return m_delegate; }

private:
    FDelegate m_delegate;
};

// The engine's spelling: Delegate.BindDynamic(this, &UQFoo::OnBar).
#define BindDynamic(UserObject, FuncName) Internal_BindDynamic(UserObject, FuncName, DelegateFunctionNameFromQualified(#FuncName))
