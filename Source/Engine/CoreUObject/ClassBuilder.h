// FClassBuilder: what a class's DeclareReflection uses to list its properties and callable functions.
//
//   void AQPawn::DeclareReflection(FClassBuilder& c)
//   {
//       c.Property("m_health", &AQPawn::m_health, CPF_Edit | CPF_SaveGame);
//       c.Property("m_faction", &AQPawn::m_faction).RepNotify("OnRep_Faction");
//       c.Function("OnRep_Faction", &AQPawn::OnRep_Faction);
//       c.Config("Game");
//   }
#pragma once

#include "CoreUObject/Class.h"
#include "CoreUObject/Function.h"

class FClassBuilder
{
public:
    explicit FClassBuilder(UStruct* target) : m_target(target) {}

    template <typename C, typename T>
    FProperty& Property(const char* name, T C::*member, EPropertyFlags flags = CPF_None)
    {
        static_assert(CReflectable<T>, "this member type has no TPropertyTraits: it can not be reflected");
        auto property = std::make_unique<TMemberProperty<C, T>>(FName(name), flags, GetTypeOps<T>(), m_target, member);
        return *m_target->AddProperty(std::move(property));
    }

    template <typename C, typename R, typename... A>
    UFunction* Function(const char* name, R (C::*method)(A...), EFunctionFlags flags = FUNC_None)
    {
        return AddFunction(UE::Private::MakeNativeFunction<C>(GetClass(), FName(name), method, flags));
    }
    template <typename C, typename R, typename... A>
    UFunction* Function(const char* name, R (C::*method)(A...) const, EFunctionFlags flags = FUNC_None)
    {
        return AddFunction(UE::Private::MakeNativeFunction<C>(GetClass(), FName(name), method, flags));
    }

    template <typename R, typename... A>
    UFunction* Function(const char* name, R (*function)(A...), EFunctionFlags flags = FUNC_None)
    {
        return AddFunction(UE::Private::MakeNativeStaticFunction(GetClass(), FName(name), function, flags));
    }

    // The config file of the class's config properties ("Engine" unless a class says otherwise).
    void Config(const char* configName);
    // A script event the class declares: subclasses may implement it.
    void ScriptEvent(const char* name);
    // This class implements an event declared above it (script classes and test subclasses say so).
    void ImplementsScriptEvent(const char* name);

    UClass* GetClass() const;
    UStruct* GetTarget() const { return m_target; }

private:
    UFunction* AddFunction(UFunction* function);

    UStruct* m_target;
};
