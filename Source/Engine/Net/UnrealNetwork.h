// The declarations a replicated class writes:
//
//   void AQWeapon::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
//   {
//       Super::GetLifetimeReplicatedProps(outLifetimeProps);
//       DOREPLIFETIME(AQWeapon, m_ammo);
//       DOREPLIFETIME_CONDITION(AQWeapon, m_spread, COND_SkipOwner);
//       DOREPLIFETIME_CONDITION_NOTIFY(AQWeapon, m_state, COND_None, REPNOTIFY_Always);
//   }
//   void AQWeapon::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
//   {
//       Super::PreReplication(changedPropertyTracker);
//       DOREPLIFETIME_ACTIVE_OVERRIDE(AQWeapon, m_shotData, m_shotData.m_time > 0.0f);   // any condition
//   }
//
// The property must be reflected (c.Property in DeclareReflection); its RepNotify is the function
// named there (.RepNotify("OnRep_X")) or else "OnRep_<Property>", when the class reflects one.
#pragma once

#include "Net/LifetimeProperty.h"
#include "Net/NetSerialization.h"
#include "Net/PushModel.h"
#include "Net/RepChangedPropertyTracker.h"

namespace UE::Net
{
// Appends the property's entry. A name the class does not reflect is a programming error reported
// with an ensure (and left out); the property is marked CPF_Net.
void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, ELifetimeCondition condition,
                         ELifetimeRepNotifyCondition notify = REPNOTIFY_OnChanged, const FNetPropertySerializer* serializer = nullptr);
// The same with the declaration's parameters (a property replicated by marking among them).
void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, const FDoRepLifetimeParams& params,
                         const FNetPropertySerializer* serializer);
// The entry for a property, or null.
const FLifetimeProperty* FindLifetimeProperty(const TArray<FLifetimeProperty>& props, FName propertyName);
// DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY's record: the class (not a subclass) has no PreReplication.
bool DeclareReplicatedByMarksOnly(UClass* (*staticClass)());
bool IsDeclaredReplicatedByMarksOnly(const UClass* cls);
}

// The member is named twice on purpose: decltype makes a misspelt member a compile error, and gives
// the replication layer the member's C++ type.
#define DOREPLIFETIME_CONDITION_NOTIFY(TClass, TMember, TCondition, TNotify)                                      \
    UE::Net::AddLifetimeProperty(outLifetimeProps, TClass::StaticClass(), #TMember, TCondition, TNotify,           \
                                 &UE::Net::GetNetPropertySerializer<std::remove_cvref_t<decltype(TClass::TMember)>>())

#define DOREPLIFETIME_CONDITION(TClass, TMember, TCondition) DOREPLIFETIME_CONDITION_NOTIFY(TClass, TMember, TCondition, REPNOTIFY_OnChanged)

#define DOREPLIFETIME(TClass, TMember) DOREPLIFETIME_CONDITION(TClass, TMember, COND_None)

// Params: an FDoRepLifetimeParams. With bIsPushBased every write of the member must be followed by
// MARK_PROPERTY_DIRTY_FROM_NAME on the server (Net/PushModel.h), or it does not travel.
#define DOREPLIFETIME_WITH_PARAMS(TClass, TMember, Params)                                                          \
    UE::Net::AddLifetimeProperty(outLifetimeProps, TClass::StaticClass(), #TMember, Params,                        \
                                 &UE::Net::GetNetPropertySerializer<std::remove_cvref_t<decltype(TClass::TMember)>>())

#define MARK_PROPERTY_DIRTY_FROM_NAME(TClass, TMember, Object)                                                     \
    do                                                                                                             \
    {                                                                                                              \
        static_assert(sizeof(decltype(TClass::TMember)) > 0, "replicated member must exist");                      \
        static const FName markedPropertyName(#TMember);                                                           \
        UE::Net::PushModel::MarkPropertyDirty(Object, markedPropertyName);                                         \
    } while (0)

// In a component class's source file: the class has no PreReplication of its own (checked here), so a
// frame in which the component holds no marks, and whose class replicates every property by marking,
// has nothing new of it: its replication state is not looked at. Its subclasses are looked at as any.
#define DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(TClass)                                                         \
    static_assert(std::is_same_v<decltype(&TClass::PreReplication), void (UActorComponent::*)(IRepChangedPropertyTracker&)>, \
                  #TClass " has a PreReplication of its own, which runs every frame");                            \
    static const bool TClass##ReplicatedByMarksOnly = UE::Net::DeclareReplicatedByMarksOnly(&TClass::StaticClass)

#define DOREPLIFETIME_ACTIVE_OVERRIDE(TClass, TMember, bActive)                                                    \
    do                                                                                                             \
    {                                                                                                              \
        static_assert(sizeof(decltype(TClass::TMember)) > 0, "replicated member must exist");                      \
        static const FName activeOverrideName(#TMember); /* named once, not per frame */                         \
        changedPropertyTracker.SetCustomIsActiveOverride(this, activeOverrideName, (bActive));                      \
    } while (0)
