// UActorChannel: one replicated actor on one connection. On the server it sends the actor: the open
// bunch the first time (the actor's id, how to make or find it, its place, the role it has there, every
// property its conditions allow, its replicated components), then only what changed (place, role,
// properties, each replicated component's properties as its own subobject bunch), and at the end a
// close with the reason. On the client it is made by the open bunch, which spawns the actor (or finds
// the placed one), and it applies the later bunches to that copy.
//
// Wire forms (after the bunch type):
//   open      guid, static bit, (static: actor reference | class, level, name), location, rotation,
//             role, properties, (1 component record)* 0
//   update    guid, movement bit [location, rotation], role bit [role], properties
//   subobject actor guid, component record
//   close     guid, reason
//   component record: component guid, new bit [name, class], properties
#pragma once

#include "Core/Platform/PlatformMemory.h"
#include "Net/ActorReplicationFrame.h"
#include "Net/NetTypes.h"
#include "Net/NetworkGuid.h"
#include "Net/RepLayout.h"

class AActor;
class FBitReader;
class FBitWriter;
class FNetBitWriter;
class UActorComponent;
class UNetConnection;

class UActorChannel : public UObject
{
    DECLARE_CLASS(UActorChannel, UObject)

public:
    using UObject::UObject;

    void Init(UNetConnection* connection, AActor* actor, FNetworkGUID guid);
    AActor* GetActor() const { return Actor.Get(); }
    bool IsOpened() const { return m_opened; }
    // Asks for what a frame's look at the channel reads (the driver asks a few actors ahead).
    void PrefetchLook() const { FPlatformMemory::Prefetch(&Actor, LookBytes); }

    // ---- server ----------------------------------------------------------------------------
    // Sends the actor: everything the first time, then what changed since the last call. The first
    // form works out the frame's shared part itself (at most once per frame of the driver).
    void ReplicateActor();
    void ReplicateActor(const FActorReplicationFrame& frame);
    // Whether an open channel of the frame's actor would find nothing to send in it. connection: the
    // channel's own (the one it was found in), passed so that the look reads no more of the channel.
    bool HasNothingNew(const FActorReplicationFrame& frame, const UNetConnection* connection) const;
    // Sends the close and leaves the connection.
    void Close(EChannelCloseReason reason);

    // ---- client ----------------------------------------------------------------------------
    // A received actor bunch; false when it is malformed.
    static bool ReceivedBunch(UNetConnection* connection, ENetBunchType type, FBitReader& bunch);
    // Applies kept values whose objects can now be found (with their RepNotifies).
    void ResolveUnmapped();
    bool HasUnmapped() const;

private:
    static constexpr int64 LookBytes = 64;
    // what a frame's look reads of it (its id, whether it was announced, Sent's comparison) first
    struct FSubobjectState
    {
        FNetworkGUID GUID;
        bool bAnnounced = false;
        FRepConnectionState Sent;
        TWeakObjectPtr<UActorComponent> Component;
        TArray<FRepUnmappedProperty> Unmapped;
    };

public:
    // ---- what every frame's look at the channel reads (the driver's for each relevant actor and
    // connection, and HasNothingNew), in one cache line of LookBytes from Actor: the public members
    // and the private ones interleave to fill it
    alignas(64) TWeakObjectPtr<AActor> Actor;
    // server: the last time the actor was relevant to this connection
    double LastRelevantTime = 0.0;
    // server: the last time the actor was sent (or found to have nothing new) here; its priority on
    // this connection grows with the time since
    double LastUpdateTime = 0.0;

private:
    using FMovementBytes = FActorReplicationFrame::FMovementBytes;
    // the frame serial (FActorReplicationFrame::Serial) at which every part was last found up to date
    uint64 m_comparedFrameSerial = 0;
    FMovementBytes m_lastMovement{};

public:
    FNetworkGUID ActorGUID;
    // server: sent once while the actor is dormant; not sent again until flushed
    bool bDormant = false;

private:
    ENetRole m_lastRole = ROLE_None;
    bool m_opened = false;
    // the conditions at m_comparedFrameSerial
    uint8 m_comparedFrameConditions = 0;

public:
    // ---- beyond the look; the next line starts with what a look at a changed actor's parts reads
    UNetConnection* Connection = nullptr;
    // server: the client reported that it has made (or found) the actor of the open bunch
    bool bSpawnAcked = false;

private:
    // by the order their components were first seen; a few per actor, found by their place
    TArray<FSubobjectState> m_subobjects;
    FRepConnectionState m_sent;

    // The state of a component by its id; hint: where it is looked for first (a server's components
    // keep the frame's order). Null when there is none.
    const FSubobjectState* FindSubobject(FNetworkGUID guid, int32 hint) const;
    FSubobjectState& FindOrAddSubobject(FNetworkGUID guid, int32 hint);

    // server
    // Writes a component record; returns false (and writes nothing) when it has nothing to say.
    // actorContext is the actor's own (owner and role hold for its components too).
    bool WriteComponentRecord(FNetBitWriter& bunch, const FActorReplicationFrame::FComponent& component, const FRepConditionContext& actorContext,
                              int32 hint);
    // The conditions the frame's values are sent under here (connection: the channel's own); false
    // when the frame is not of this channel's actor (gone, or another in its slot) or has nothing to
    // send with.
    bool MakeConditionContext(const FActorReplicationFrame& frame, const UNetConnection* connection, FRepConditionContext& outContext) const;
    // Whether an open channel has nothing to send this frame (nothing moved, no role, value or
    // switch changed since each part's last comparison), so that no bunch need be built.
    bool IsUpToDate(const FActorReplicationFrame& frame, const FRepConditionContext& context) const;
    // The same for the properties of the actor and its components, part by part.
    bool ArePartsUpToDate(const FActorReplicationFrame& frame, const FRepConditionContext& context) const;
    // After a send: notes the frame's serial when every part is now up to date.
    void NoteComparedFrame(const FActorReplicationFrame& frame, FRepConditionContext context);

public:
    // The transform of a moved actor as an update carries it: location and rotation, then, for a
    // class that sends physics (FActorReplicationFrame::SendsPhysics), its root body's record
    // (physics given). Reading needs the actor's class to know which; false on a broken stream.
    static void WriteTransform(FBitWriter& bunch, const FVector& location, const FRotator& rotation, const FActorReplicationFrame::FPhysics* physics);
    static bool ReadTransform(FBitReader& bunch, const UClass* actorClass, FVector& location, FRotator& rotation,
                              FActorReplicationFrame::FPhysics& outPhysics);

private:

    // client
    static bool ReceivedOpen(UNetConnection* connection, FBitReader& bunch);
    static bool ReceivedUpdate(UNetConnection* connection, FBitReader& bunch);
    static bool ReceivedSubobject(UNetConnection* connection, FBitReader& bunch);
    static bool ReceivedClose(UNetConnection* connection, FBitReader& bunch);
    // Reads one component record into its component (made when new); notifies collects the RepNotify
    // work for after the whole bunch.
    bool ReadComponentRecord(FBitReader& bunch, TArray<TPair<UActorComponent*, FRepReceiveResult>>& notifies);
    static void CallComponentNotifies(TArray<TPair<UActorComponent*, FRepReceiveResult>>& notifies);

    // read by the look only for an actor that sends physics
    FActorReplicationFrame::FPhysics m_lastPhysics;
    TArray<FRepUnmappedProperty> m_unmapped;
};
