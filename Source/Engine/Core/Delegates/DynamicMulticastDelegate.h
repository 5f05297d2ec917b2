// TDynamicMulticastDelegate<void(Args...)>: the multicast form of dynamic delegates, the events that
// scripts and components subscribe to by object and function name. A pair (object, function) is bound
// at most once; removal goes by the same pair. Broadcast order and the rules for changes during a
// broadcast are those of TMulticastDelegate.
//
//   OnDied.AddDynamic(this, &UQHealthWidget::HandleDied);
//   OnDied.RemoveDynamic(this, &UQHealthWidget::HandleDied);
#pragma once

#include "Core/Delegates/DynamicDelegate.h"
#include "Core/Delegates/MulticastDelegate.h"

template <typename Signature>
class TDynamicMulticastDelegate;

// Inheritance is protected so that outside code cannot reach the base's AddLambda, AddRaw or
// handle-returning Add, which would append listeners without the pair check. Only what the
// using-declarations below re-export stays public.
template <typename... Args>
class TDynamicMulticastDelegate<void(Args...)> : protected TMulticastDelegate<void(Args...)>
{
    using Super = TMulticastDelegate<void(Args...)>;

public:
    using FDelegate = TDelegate<void(Args...)>;
    using FDynamicDelegate = TDynamicDelegate<void(Args...)>;

    // adding
    // Use through AddDynamic / AddUniqueDynamic, which supply the name. Binding a pair already bound
    // is refused (logged by AddDynamic, silent for AddUniqueDynamic).
    template <typename UserClass, typename Method>
    void Internal_AddDynamic(UserClass* object, Method method, const FName& functionName)
    {
        // Only the object and the name decide; the method pointer is not compared. &UQFoo::OnBar
        // and &UQBase::OnBar both reduce to "OnBar", so the second is refused on the same object.
        if (Internal_IsAlreadyBound(object, method, functionName))
        {
            ReportAlreadyBound(functionName);
            return;
        }
        Super::Add(FDelegate::CreateUObjectNamed(object, method, functionName));
    }
    template <typename UserClass, typename Method>
    void Internal_AddUniqueDynamic(UserClass* object, Method method, const FName& functionName)
    {
        if (!Internal_IsAlreadyBound(object, method, functionName)) Super::Add(FDelegate::CreateUObjectNamed(object, method, functionName));
    }
    void Add(const FDynamicDelegate& delegate)
    {
        // A delegate that is not bound and matches nothing here is still not added, because
        // Super::Add drops it.
        if (Contains(delegate.GetDelegate().GetBoundObject(), delegate.GetFunctionName()))
        {
            ReportAlreadyBound(delegate.GetFunctionName());
            return;
        }
        Super::Add(delegate.GetDelegate());
    }
    void AddUnique(const FDynamicDelegate& delegate)
    {
        if (!Contains(delegate.GetDelegate().GetBoundObject(), delegate.GetFunctionName())) Super::Add(delegate.GetDelegate());
    }
    template <typename UserClass>
    void AddUFunction(UserClass* object, const FName& functionName)
    {
        // Finds a pair bound through AddDynamic too, as both ways store the same key and name. A
        // duplicate is skipped without a log line.
        if (!Contains(FDelegateObjectLiveness::GetObjectKey(object), functionName)) Super::AddUFunction(object, functionName);
    }

    // removing and querying by (object, function)
    template <typename UserClass, typename Method>
    void Internal_RemoveDynamic(UserClass* object, Method, const FName& functionName)
    {
        Remove(object, functionName);
    }
    template <typename UserClass, typename Method>
    bool Internal_IsAlreadyBound(UserClass* object, Method, const FName& functionName) const
    {
        return Contains(FDelegateObjectLiveness::GetObjectKey(object), functionName);
    }
    template <typename UserClass>
    void Remove(const UserClass* object, const FName& functionName)
    {
        // The UObject base can lie at another address than the object itself, so the pointer must
        // become a key before it is compared.
        const void* key = FDelegateObjectLiveness::GetObjectKey(object);
        // During a broadcast the match is only flagged, and erased once none is running. Contains
        // skips flagged entries, so a listener can remove its pair and add it again at once; the
        // new entry is first called by the next broadcast.
        Super::RemoveWhere([&](const FDelegate& bound) { return MatchesBinding(bound, key, functionName); }, true);
    }
    void Remove(const FDynamicDelegate& delegate)
    {
        // The bound object is already a key, and GetObjectKey returns a void pointer unchanged.
        Remove(delegate.GetDelegate().GetBoundObject(), delegate.GetFunctionName());
    }
    // Expects a key from GetObjectKey. Any object pointer converts to const void* silently, so
    // passing one directly may compare the wrong address.
    bool Contains(const void* objectKey, const FName& functionName) const
    {
        return Super::FindWhere([&](const FDelegate& bound) {
                   // A lapsed entry stays listed until the next compaction, and a new object may
                   // reuse its address; without IsBound that object's binding would be refused as
                   // a duplicate.
                   return MatchesBinding(bound, objectKey, functionName) && bound.IsBound();
               }) != nullptr;
    }

    using Super::Broadcast;
    using Super::Clear;
    using Super::IsBound;
    using Super::IsBoundToObject;
    using Super::Num;
    using Super::RemoveAll;

private:
    static bool MatchesBinding(const FDelegate& bound, const void* objectKey, const FName& functionName)
    {
        return bound.GetBoundObject() == objectKey && bound.GetFunctionName() == functionName;
    }
    static void ReportAlreadyBound(const FName& functionName) { FDelegateObjectLiveness::ReportDuplicateBinding(functionName); }
};

// The name comes from the argument's source text, so write the function out:
// &UQHealthWidget::HandleDied gives "HandleDied", while a variable holding the pointer would bind
// under the variable's name.
#define AddDynamic(UserObject, FuncName) Internal_AddDynamic(UserObject, FuncName, DelegateFunctionNameFromQualified(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName) Internal_AddUniqueDynamic(UserObject, FuncName, DelegateFunctionNameFromQualified(#FuncName))
// The text after the last "::" must match the one used when adding.
#define RemoveDynamic(UserObject, FuncName) Internal_RemoveDynamic(UserObject, FuncName, DelegateFunctionNameFromQualified(#FuncName))
#define IsAlreadyBound(UserObject, FuncName) Internal_IsAlreadyBound(UserObject, FuncName, DelegateFunctionNameFromQualified(#FuncName))
