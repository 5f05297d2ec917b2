// FLifetimeProperty: one line of what a class says about its replicated properties in
// GetLifetimeReplicatedProps: which property, under which condition it is sent to a connection, and
// when its RepNotify runs. The replication layer reads these lists once per class to build the class's
// replication layout (FRepLayout); the macros that fill them are in Net/UnrealNetwork.h.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class FArchive;
struct FNetDeltaSerializeInfo;

// When a replicated property is sent to a connection. There are no replays here: the replay
// conditions behave as their live halves (ReplayOrOwner as owner-only, ReplayOnly never,
// the NoReplay ones as their plain forms, SkipReplay as always).
enum ELifetimeCondition : uint8
{
    COND_None = 0,                    // whenever it changes
    COND_InitialOnly = 1,             // with the channel's first replication only
    COND_OwnerOnly = 2,               // only to the connection that owns the actor
    COND_SkipOwner = 3,               // to every connection but the owner's
    COND_SimulatedOnly = 4,           // only where the actor is a simulated proxy
    COND_AutonomousOnly = 5,          // only where the actor is the autonomous proxy
    COND_SimulatedOrPhysics = 6,      // simulated proxies (physics-driven ones too)
    COND_InitialOrOwner = 7,          // first replication, or the owner
    COND_Custom = 8,                  // switched per actor in PreReplication
    COND_ReplayOrOwner = 9,
    COND_ReplayOnly = 10,
    COND_SimulatedOnlyNoReplay = 11,
    COND_SimulatedOrPhysicsNoReplay = 12,
    COND_SkipReplay = 13,
    COND_Max = 14,
};

enum ELifetimeRepNotifyCondition : uint8
{
    REPNOTIFY_OnChanged = 0,  // only when the received value differs from the one the client held
    REPNOTIFY_Always = 1,     // whenever the property is received
};

// What the replication layer needs of a property's C++ type, captured where the type is still known
// (DOREPLIFETIME): a custom NetSerialize, a bool sent as one bit, arrays of those.
struct FNetPropertySerializer
{
    void (*Serialize)(FArchive& ar, void* value) = nullptr;
    // Where the type has them, the bytes that alone decide what Serialize writes (a trivially
    // copyable value, a string's characters, the elements of an array of trivially copyable ones),
    // but for what the objects a reference names are now: the server compares these with the last
    // frame's instead of serializing an unchanged value again. Null, or false: the value is
    // serialized every frame.
    bool (*GetImage)(const void* value, const uint8*& outData, int32& outSize) = nullptr;
    // The type (or its array's element) has a NetSerialize of its own, which may write references
    // the reflection does not see.
    bool bCustomNetSerialize = false;
};

struct FLifetimeProperty
{
    FName PropertyName;
    ELifetimeCondition Condition = COND_None;
    ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
    // Null: the property's reflected type ops serialize it.
    const FNetPropertySerializer* Serializer = nullptr;
    // Replicated by marking (Net/PushModel.h): every write of it marks it.
    bool bIsPushBased = false;

    FLifetimeProperty() = default;
    FLifetimeProperty(FName name, ELifetimeCondition condition = COND_None, ELifetimeRepNotifyCondition notify = REPNOTIFY_OnChanged,
                      const FNetPropertySerializer* serializer = nullptr)
        : PropertyName(name), Condition(condition), RepNotifyCondition(notify), Serializer(serializer)
    {
    }
    bool operator==(const FLifetimeProperty& other) const
    {
        return PropertyName == other.PropertyName && Condition == other.Condition && RepNotifyCondition == other.RepNotifyCondition;
    }
};

// How DOREPLIFETIME_WITH_PARAMS declares a property.
struct FDoRepLifetimeParams
{
    ELifetimeCondition Condition = COND_None;
    ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
    bool bIsPushBased = false;
};

const char* LexToString(ELifetimeCondition condition);
