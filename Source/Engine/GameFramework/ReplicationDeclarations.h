// What an actor class says about its replicated properties: the list GetLifetimeReplicatedProps fills,
// one entry per property with the condition under which it is sent. The replication layer reads these
// lists when it builds an actor class's replication layout; until then they only record the intent.
//
//   void AGameState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
//   {
//       DOREPLIFETIME(AGameState, MatchState);
//       DOREPLIFETIME_CONDITION(AGameState, ElapsedTime, COND_InitialOnly);
//   }
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class UClass;

// When a replicated property is sent to a connection.
enum ELifetimeCondition : uint8
{
    COND_None = 0,            // whenever it changes
    COND_InitialOnly,         // with the actor's first replication to a connection only
    COND_OwnerOnly,           // only to the connection that owns the actor
    COND_SkipOwner,           // to every connection but the owner's
    COND_SimulatedOnly,       // only to simulated proxies
    COND_AutonomousOnly,      // only to the autonomous proxy
    COND_SimulatedOrPhysics,  // to simulated proxies and physics-driven ones
    COND_InitialOrOwner,      // first replication, or the owner
    COND_Custom,              // decided per actor at run time
    COND_Max,
};

struct FLifetimeProperty
{
    FName PropertyName;
    ELifetimeCondition Condition = COND_None;

    FLifetimeProperty() = default;
    FLifetimeProperty(FName name, ELifetimeCondition condition) : PropertyName(name), Condition(condition) {}
    bool operator==(const FLifetimeProperty& other) const { return PropertyName == other.PropertyName && Condition == other.Condition; }
};

namespace UE::Net
{
// Appends the property; a name the class does not reflect, or a property not marked CPF_Net, is a
// programming error reported with an ensure (the entry is still added so the layout sees the intent).
void AddLifetimeProperty(TArray<FLifetimeProperty>& out, UClass* cls, const char* propertyName, ELifetimeCondition condition);
// The entry for a property, or null.
const FLifetimeProperty* FindLifetimeProperty(const TArray<FLifetimeProperty>& props, FName propertyName);
}

// The member is named twice on purpose: decltype makes a misspelt member a compile error.
#define DOREPLIFETIME_CONDITION(TClass, TMember, TCondition)                                           \
    do                                                                                                 \
    {                                                                                                  \
        static_assert(sizeof(decltype(TClass::TMember)) > 0, "replicated member must exist");          \
        UE::Net::AddLifetimeProperty(outLifetimeProps, TClass::StaticClass(), #TMember, TCondition);   \
    } while (0)

#define DOREPLIFETIME(TClass, TMember) DOREPLIFETIME_CONDITION(TClass, TMember, COND_None)
