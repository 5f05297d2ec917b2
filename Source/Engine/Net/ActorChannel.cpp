/*
 * Carries one actor's state between server and client over one connection. On the server a
 * replication frame is compared with what this channel last sent, and the difference goes out as
 * an open bunch first, then as actor updates and separate component updates, and at the end a
 * close. On the client the static Received methods parse those bunches in exactly the order they
 * were written, find or make the actor and its components, apply the state and then call the
 * notifies. Both ends work out from the actor's class whether a physics record is present, so the
 * writing and reading sides must change together.
 */
#include "Net/ActorChannel.h"

#include "Components/PrimitiveComponent.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/PackageMapClient.h"
#include "GameFramework/RepMovement.h"
#include "Physics/PhysScene.h"

#include <cstring>

IMPLEMENT_CLASS(UActorChannel, "/Script/Engine", CLASS_Transient)

namespace
{
// The exclusive upper bound for a role on the wire. Writer and reader must pass the same bound,
// because the number of bits used for the value follows from it.
constexpr uint32 NumRoles = static_cast<uint32>(ROLE_MAX);

// Fails on a read error and also on a name longer than MaxNetStringBytes, so callers can drop the
// bunch before the name is used to find or make an object.
bool ReadName(FBitReader& bunch, FString& out)
{
    bunch << out;
    return !bunch.IsError() && out.Len() <= UE::Net::MaxNetStringBytes;
}

// The root body's state after the transform: whether it simulates; then its velocities, a tenth of a
// unit each, and whether it sleeps.
void WritePhysicsRecord(FBitWriter& bunch, const FActorReplicationFrame::FPhysics& physics)
{
    // A body that does not simulate costs this single bit and nothing follows it.
    // ReadPhysicsRecord stops at the same place.
    bunch.WriteBit(physics.bRepPhysics);
    if (!physics.bRepPhysics) return;
    bool ok = true;
    // The quantized type keeps one decimal, so a speed of 12.34 arrives as 12.3.
    FVector_NetQuantize10 linear(physics.LinearVelocity);
    FVector_NetQuantize10 angular(physics.AngularVelocity);
    linear.NetSerialize(bunch, nullptr, ok);
    angular.NetSerialize(bunch, nullptr, ok);
    bunch.WriteBit(physics.bSleeping);
}

bool ReadPhysicsRecord(FBitReader& bunch, FActorReplicationFrame::FPhysics& out)
{
    // Cleared first so that a record without simulation leaves zeroed defaults rather than the
    // caller's earlier values.
    out = FActorReplicationFrame::FPhysics();
    out.bRepPhysics = bunch.ReadBit() != 0;
    if (!out.bRepPhysics) return !bunch.IsError();
    bool ok = true;
    FVector_NetQuantize10 linear;
    FVector_NetQuantize10 angular;
    linear.NetSerialize(bunch, nullptr, ok);
    angular.NetSerialize(bunch, nullptr, ok);
    out.bSleeping = bunch.ReadBit() != 0;
    out.LinearVelocity = linear;
    out.AngularVelocity = angular;
    return !bunch.IsError();
}

// A client: the received transform with its body state goes to the actor's physics hook while the
// server's body simulated, else to the plain transform hook.
void DeliverTransform(AActor* actor, const FVector& location, const FRotator& rotation, const FActorReplicationFrame::FPhysics& physics)
{
    if (!physics.bRepPhysics)
    {
        actor->PostNetReceiveTransform(location, rotation);
        return;
    }
    // One value that is not a number drops the whole state, location included: neither hook is
    // called and the actor stays where it was.
    if (!location.ContainsNaN() && !physics.LinearVelocity.ContainsNaN() && !physics.AngularVelocity.ContainsNaN() &&
        !rotation.ContainsNaN())
    {
        FRepMovement state;
        state.Location = location;
        state.Rotation = rotation;
        state.LinearVelocity = physics.LinearVelocity;
        state.AngularVelocity = physics.AngularVelocity;
        state.bSimulatedPhysicSleep = physics.bSleeping;
        state.bRepPhysics = true;
        actor->PostNetReceivePhysicState(state);
        return;
    }
    UE_LOG(LogNet, Warning, "Physics state of %s is not finite; ignored", *actor->GetName());
}
}

// ReadTransform and ReceivedOpen call this to know whether a physics record follows, since no bit
// in the bunch says so. A frame's bSendsPhysics has to agree with the answer for the actor's
// class, or everything the client reads after the transform is shifted.
bool FActorReplicationFrame::SendsPhysics(const UClass* actorClass)
{
    // the class default decides, which both ends share whatever the instance does later
    const AActor* defaults = actorClass ? Cast<AActor>(actorClass->GetDefaultObject()) : nullptr;
    if (!defaults || !defaults->bReplicateMovement) return false;
    const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(defaults->GetRootComponent());
    return root && root->BodyInstance.bSimulatePhysics;
}

// Returns a default record, with bRepPhysics false, when the root is no primitive, has no scene or
// valid body, or its body is not simulating at the moment. A class that sends physics can
// therefore still produce the one-bit record.
FActorReplicationFrame::FPhysics FActorReplicationFrame::CapturePhysics(const AActor* actor)
{
    FPhysics out;
    const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(actor->GetRootComponent());
    FPhysScene* scene = root ? root->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = root ? root->GetBodyHandle() : FPhysicsBodyHandle();
    if (!scene || !scene->IsValidBody(body) || !scene->IsSimulatingPhysics(body)) return out;
    const FVector angular = scene->GetAngularVelocityInRadians(body);
    out.LinearVelocity = scene->GetLinearVelocity(body);
    // The scene answers in radians per second and the record holds degrees, so a spin of pi about
    // Z is stored as 180.
    out.AngularVelocity = FVector(FMath::RadiansToDegrees(angular.X), FMath::RadiansToDegrees(angular.Y), FMath::RadiansToDegrees(angular.Z));
    out.bRepPhysics = true;
    out.bSleeping = !scene->IsAwake(body);
    return out;
}

void UActorChannel::WriteTransform(FBitWriter& bunch, const FVector& location, const FRotator& rotation, const FActorReplicationFrame::FPhysics* physics)
{
    // Local copies, because the stream operator serves reading and writing alike and needs
    // something it can modify.
    FVector l = location;
    FRotator r = rotation;
    bunch << l << r;
    if (physics) WritePhysicsRecord(bunch, *physics);
}

// The counterpart of WriteTransform. outPhysics is reset even when the class sends no physics, so
// the caller can test bRepPhysics in either case.
bool UActorChannel::ReadTransform(FBitReader& bunch, const UClass* actorClass, FVector& location, FRotator& rotation,
                                  FActorReplicationFrame::FPhysics& outPhysics)
{
    bunch << location << rotation;
    outPhysics = FActorReplicationFrame::FPhysics();
    if (FActorReplicationFrame::SendsPhysics(actorClass) && !ReadPhysicsRecord(bunch, outPhysics)) return false;
    return !bunch.IsError();
}

void UActorChannel::Init(UNetConnection* connection, AActor* actor, FNetworkGUID guid)
{
    Connection = connection;
    Actor = actor;
    ActorGUID = guid;
}

// Tells whether the actor or one of its components still holds references that could not be
// resolved on receipt; ResolveUnmapped is the call that tries them again.
bool UActorChannel::HasUnmapped() const
{
    if (!m_unmapped.IsEmpty()) return true;
    for (const FSubobjectState& state : m_subobjects)
    {
        if (!state.Unmapped.IsEmpty()) return true;
    }
    return false;
}

// The hint is the index where the entry is expected. Components are usually added in frame order,
// so entry 2 of the frame tends to be entry 2 here and the scan is avoided. The GUID is checked
// either way, so a wrong hint, or INDEX_NONE, costs time but not correctness.
const UActorChannel::FSubobjectState* UActorChannel::FindSubobject(FNetworkGUID guid, int32 hint) const
{
    if (m_subobjects.IsValidIndex(hint) && m_subobjects[hint].GUID == guid) return &m_subobjects[hint];
    for (const FSubobjectState& state : m_subobjects)
    {
        if (state.GUID == guid) return &state;
    }
    return nullptr;
}

// The returned reference points into m_subobjects and holds only until the next entry is added,
// which may move the array.
UActorChannel::FSubobjectState& UActorChannel::FindOrAddSubobject(FNetworkGUID guid, int32 hint)
{
    if (const FSubobjectState* found = FindSubobject(guid, hint)) return const_cast<FSubobjectState&>(*found);
    FSubobjectState& added = m_subobjects.Emplace_GetRef();
    added.GUID = guid;
    return added;
}

// ---------------------------------------------------------------------------------------------
// server

FActorReplicationFrame::FMovementBytes FActorReplicationFrame::CaptureMovement(const AActor* actor)
{
    // Location and rotation are kept as raw bytes, so a later comparison is for identical bits,
    // with no tolerance: the smallest change counts as movement.
    const FVector location = actor->GetActorLocation();
    const FRotator rotation = actor->GetActorRotation();
    FMovementBytes out;
    std::memcpy(out.data(), &location, sizeof(FVector));
    std::memcpy(out.data() + sizeof(FVector), &rotation, sizeof(FRotator));
    return out;
}

// Builds a frame for this one call. The overload taking a frame lets the caller prepare it once
// and hand it to the channels of many connections.
void UActorChannel::ReplicateActor()
{
    AActor* actor = Actor.Get();
    if (!actor || !Connection || Connection->IsClosed()) return;
    FActorReplicationFrame frame;
    Connection->Driver->PrepareReplicationFrame(actor, frame, false);
    ReplicateActor(frame);
}

// Transform and role are compared on every call; only the property and component comparison can be
// skipped. If frame 7 was noted as fully sent and is asked about again under the same conditions,
// the serial test answers without walking the layouts. Serial 0 marks a frame that takes no part
// in this shortcut.
bool UActorChannel::IsUpToDate(const FActorReplicationFrame& frame, const FRepConditionContext& context) const
{
    if (frame.bSendsTransform && (frame.Movement != m_lastMovement || (frame.bSendsPhysics && frame.Physics != m_lastPhysics))) return false;
    if (context.ClientRole != m_lastRole) return false;
    if (frame.Serial != 0 && frame.Serial == m_comparedFrameSerial && m_comparedFrameConditions == FRepLayout::ConditionKey(context)) return true;
    return ArePartsUpToDate(frame, context);
}

// Called after sending, to remember that this frame holds nothing more for this connection.
// bInitial is cleared because the next comparison will be made on an open channel, and its
// condition key has to match the one stored here. If some part is still behind, 0 is stored, which
// no frame can match.
void UActorChannel::NoteComparedFrame(const FActorReplicationFrame& frame, FRepConditionContext context)
{
    context.bInitial = false;
    m_comparedFrameSerial = frame.Serial != 0 && ArePartsUpToDate(frame, context) ? frame.Serial : 0;
    m_comparedFrameConditions = FRepLayout::ConditionKey(context);
}

bool UActorChannel::ArePartsUpToDate(const FActorReplicationFrame& frame, const FRepConditionContext& context) const
{
    if (!FRepLayout::IsUpToDate(*frame.Shared, m_sent, context)) return false;
    for (int32 i = 0; i < frame.Components.Num(); ++i)
    {
        const FActorReplicationFrame::FComponent& component = frame.Components[i];
        const FSubobjectState* state = FindSubobject(component.GUID, i);
        // A component this channel has not announced yet counts as out of date even if its
        // properties have nothing to send, since the client still has to learn that it exists.
        if (!state || !state->bAnnounced || !FRepLayout::IsUpToDate(*component.Shared, state->Sent, context)) return false;
    }
    return true;
}

// Returns false when the actor is gone, the frame is incomplete or the connection is closed;
// outContext is then not filled in and must not be used.
bool UActorChannel::MakeConditionContext(const FActorReplicationFrame& frame, const UNetConnection* connection, FRepConditionContext& outContext) const
{
    // The channel's actor is the frame's when its weak pointer has the frame's slot and serial, and
    // that actor is alive: the object table is looked into once per frame, not once per connection.
    const AActor* actor = frame.Actor;
    const FWeakObjectPtr& mine = Actor.GetWeak();
    if (!actor || mine.GetObjectIndex() != actor->GetUniqueID() || mine.GetSerialNumber() != frame.ActorSerial ||
        actor->HasAnyFlags(RF_Unreachable | RF_PendingKill))
    {
        return false;
    }
    if (!frame.Layout || !frame.Shared || !connection || connection->IsClosed()) return false;
    outContext.bInitial = !m_opened;
    outContext.bIsOwner = frame.OwningConnection == connection;
    const ENetRole remote = actor->GetRemoteRole();
    // Only the owning connection may see the actor as autonomous. With a remote role of
    // ROLE_AutonomousProxy, the owner's client gets that role and every other client gets
    // ROLE_SimulatedProxy. A change of owner thus shows up as a role change on the channels
    // concerned.
    outContext.ClientRole = (remote == ROLE_AutonomousProxy && !outContext.bIsOwner) ? ROLE_SimulatedProxy : remote;
    return true;
}

// Makes the same tests as ReplicateActor without writing anything. False does not promise that
// there is something to send: it is also the answer for a dead actor or a closed connection, where
// ReplicateActor returns early.
bool UActorChannel::HasNothingNew(const FActorReplicationFrame& frame, const UNetConnection* connection) const
{
    FRepConditionContext context;
    return m_opened && MakeConditionContext(frame, connection, context) && IsUpToDate(frame, context);
}

void UActorChannel::ReplicateActor(const FActorReplicationFrame& frame)
{
    FRepConditionContext context;
    if (!MakeConditionContext(frame, Connection, context)) return;
    if (m_opened && IsUpToDate(frame, context)) return;
    AActor* actor = frame.Actor;
    UNetDriver* driver = Connection->Driver;
    const FRepLayout& layout = *frame.Layout;
    FRepSharedState& shared = *frame.Shared;

    // The writer belongs to the driver and is reused, so it still holds the previous user's bits
    // and package map. Both are replaced before the first write, because object references are
    // written through this connection's map.
    FNetBitWriter& bunch = driver->GetScratchWriter();
    bunch.Reset();
    bunch.SetPackageMap(Connection->PackageMap);
    bunch << ActorGUID;

    if (!m_opened)
    {
        // A placed actor is sent as a reference to an object the client finds in its own map. A
        // spawned one is described by class, level and name so that the client can make it.
        const bool bStatic = actor->bNetStartup;
        bunch.WriteBit(bStatic);
        if (bStatic)
        {
            UObject* self = actor;
            bunch << self;
        }
        else
        {
            UObject* cls = actor->GetClass();
            UObject* level = actor->GetLevel();
            FString name = actor->GetName();
            bunch << cls << level << name;
        }
        FVector location = actor->GetActorLocation();
        FRotator rotation = actor->GetActorRotation();
        bunch << location << rotation;
        uint32 role = static_cast<uint32>(context.ClientRole);
        bunch.SerializeInt(role, NumRoles);
        // A frame that sends no transform carries no physics either, yet the client still expects
        // a record if the class default simulates. In that case the class is asked directly and
        // the body is captured here. Keeping the result in m_lastPhysics stops the first update
        // from repeating it.
        const bool bPhysics = frame.bSendsTransform ? frame.bSendsPhysics : FActorReplicationFrame::SendsPhysics(actor->GetClass());
        if (bPhysics)
        {
            m_lastPhysics = frame.bSendsTransform ? frame.Physics : FActorReplicationFrame::CapturePhysics(actor);
            WritePhysicsRecord(bunch, m_lastPhysics);
        }
        layout.WriteProperties(bunch, actor, shared, m_sent, context);
        for (int32 i = 0; i < frame.Components.Num(); ++i)
        {
            // A set bit announces another component record and a clear bit ends the list, so two
            // components are written as 1, record, 1, record, 0.
            bunch.WriteBit(true);
            WriteComponentRecord(bunch, frame.Components[i], context, i);
        }
        bunch.WriteBit(false);
        Connection->SendBunch(ENetBunchType::ActorOpen, bunch, true);
        m_opened = true;
        m_lastRole = context.ClientRole;
        // Taken from the actor, not from the frame, to match the location and rotation written
        // above, which were also read from the actor.
        m_lastMovement = FActorReplicationFrame::CaptureMovement(actor);
        NoteComparedFrame(frame, context);
        return;
    }

    // The moved and role bits are written even when clear, because the client reads them from
    // fixed places. If neither they nor the properties bring a change, the bunch is not sent and
    // the next Reset discards it.
    bool bChanged = false;
    const bool bMoved =
        frame.bSendsTransform && (frame.Movement != m_lastMovement || (frame.bSendsPhysics && frame.Physics != m_lastPhysics));
    bunch.WriteBit(bMoved);
    if (bMoved)
    {
        WriteTransform(bunch, actor->GetActorLocation(), actor->GetActorRotation(), frame.bSendsPhysics ? &frame.Physics : nullptr);
        if (frame.bSendsPhysics) m_lastPhysics = frame.Physics;
        m_lastMovement = frame.Movement;
        bChanged = true;
    }
    const bool bRoleChanged = context.ClientRole != m_lastRole;
    bunch.WriteBit(bRoleChanged);
    if (bRoleChanged)
    {
        uint32 role = static_cast<uint32>(context.ClientRole);
        bunch.SerializeInt(role, NumRoles);
        m_lastRole = context.ClientRole;
        bChanged = true;
    }
    if (layout.WriteProperties(bunch, actor, shared, m_sent, context) > 0) bChanged = true;
    if (bChanged) Connection->SendBunch(ENetBunchType::ActorUpdate, bunch, true);

    // Each changed component travels in a bunch of its own, starting with the actor's GUID so the
    // client can find the channel. This is independent of whether an actor update was sent above.
    for (int32 i = 0; i < frame.Components.Num(); ++i)
    {
        const FActorReplicationFrame::FComponent& component = frame.Components[i];
        const FSubobjectState* state = FindSubobject(component.GUID, i);
        if (state && state->bAnnounced && FRepLayout::IsUpToDate(*component.Shared, state->Sent, context)) continue;
        bunch.Reset();
        bunch << ActorGUID;
        if (WriteComponentRecord(bunch, component, context, i)) Connection->SendBunch(ENetBunchType::SubobjectUpdate, bunch, true);
    }
    NoteComparedFrame(frame, context);
}

// Returns whether a record was left in the bunch. In an open bunch a record without properties is
// kept, since the bit before it has already promised one.
bool UActorChannel::WriteComponentRecord(FNetBitWriter& bunch, const FActorReplicationFrame::FComponent& entry, const FRepConditionContext& actorContext,
                                         int32 hint)
{
    const bool bInitial = actorContext.bInitial;
    UActorComponent* component = entry.Component;
    FNetworkGUID guid = entry.GUID;
    if (!component || !guid.IsValid() || !entry.Layout || !entry.Shared) return false;
    FSubobjectState& state = FindOrAddSubobject(guid, hint);
    state.Component = component;
    // Remembers the position before the GUID, so that Pop removes the whole record, GUID and new
    // bit included, and not just its properties.
    const FBitWriterMark mark(bunch);
    bunch << guid;
    const bool bNew = !state.bAnnounced;
    bunch.WriteBit(bNew);
    if (bNew)
    {
        FString name = component->GetName();
        UObject* cls = component->GetClass();
        bunch << name << cls;
    }
    FRepConditionContext context = actorContext;
    // A component that first appears on an already open channel still needs its initial-only
    // properties, so being new counts as initial for it even though the actor's own context says
    // otherwise.
    context.bInitial = bInitial || bNew;
    const int32 count = entry.Layout->WriteProperties(bunch, component, *entry.Shared, state.Sent, context);
    state.bAnnounced = true;
    if (!bInitial && !bNew && count == 0)
    {
        mark.Pop(bunch);
        return false;
    }
    return true;
}

// The client is told only while the connection is open, but the channel is removed from it in
// either case. Removal comes last, after the log line has read the channel's fields, and nothing
// here touches the channel afterwards.
void UActorChannel::Close(EChannelCloseReason reason)
{
    if (Connection && !Connection->IsClosed())
    {
        FNetBitWriter bunch(Connection->PackageMap, 0, true);
        bunch << ActorGUID;
        uint32 value = static_cast<uint32>(reason);
        bunch.SerializeInt(value, static_cast<uint32>(EChannelCloseReason::Max));
        Connection->SendBunch(ENetBunchType::ActorClose, bunch, true);
    }
    UE_LOG(LogNetTraffic, Log, "Channel of %s closed on %s: %s", Actor.IsValid() ? *Actor->GetName() : *ActorGUID.ToString(),
           Connection ? *Connection->Describe() : "(none)", UE::Net::LexToString(reason));
    if (Connection) Connection->RemoveActorChannel(ActorGUID);
}

// ---------------------------------------------------------------------------------------------
// client

bool UActorChannel::ReceivedBunch(UNetConnection* connection, ENetBunchType type, FBitReader& bunch)
{
    switch (type)
    {
    case ENetBunchType::ActorOpen:
        return ReceivedOpen(connection, bunch);
    case ENetBunchType::ActorUpdate:
        return ReceivedUpdate(connection, bunch);
    case ENetBunchType::SubobjectUpdate:
        return ReceivedSubobject(connection, bunch);
    case ENetBunchType::ActorClose:
        return ReceivedClose(connection, bunch);
    default:
        return false;
    }
}

bool UActorChannel::ReceivedOpen(UNetConnection* connection, FBitReader& bunch)
{
    UNetDriver* driver = connection->Driver;
    UWorld* world = driver->GetWorld();
    FNetGUIDCache& cache = *driver->GuidCache;
    FNetworkGUID guid;
    bunch << guid;
    if (bunch.IsError() || !guid.IsValid()) return false;
    const bool bStatic = bunch.ReadBit() != 0;
    AActor* actor = nullptr;
    UClass* cls = nullptr;
    ULevel* level = nullptr;
    FString name;
    if (bStatic)
    {
        UObject* object = nullptr;
        bunch << object;
        actor = Cast<AActor>(object);
    }
    else
    {
        UObject* clsObject = nullptr;
        UObject* levelObject = nullptr;
        bunch << clsObject << levelObject;
        if (!ReadName(bunch, name)) return false;
        cls = Cast<UClass>(clsObject);
        level = Cast<ULevel>(levelObject);
    }
    FVector location;
    FRotator rotation;
    bunch << location << rotation;
    uint32 role = 0;
    if (!UE::Net::SerializeCheckedInt(bunch, role, NumRoles) || bunch.IsError()) return false;
    if (!world)
    {
        UE_LOG(LogNet, Warning, "Actor %s arrived before the client has a world; ignored", *guid.ToString());
        return true;
    }

    // A second open for the same GUID replaces the channel, not the actor: the GUID cache is asked
    // next, so an actor still registered there, such as one whose channel closed as dormant, is
    // used again instead of being spawned twice.
    if (UActorChannel* existing = connection->FindActorChannel(guid)) connection->RemoveActorChannel(existing->ActorGUID);
    if (!actor && !bStatic) actor = Cast<AActor>(cache.GetObjectFromNetGUID(guid));
    bool bSpawned = false;
    const FTransform transform(rotation, location);
    if (!actor && !bStatic)
    {
        if (!cls || !cls->IsChildOf(AActor::StaticClass()) || cls->HasAnyClassFlags(CLASS_Abstract))
        {
            UE_LOG(LogNet, Warning, "Actor %s (%s) can not be made here: no such actor class", *guid.ToString(), *name);
            return true;
        }
        FActorSpawnParameters params;
        // Construction is held back so that the properties and components in this bunch are in
        // place before FinishSpawning runs below.
        params.bDeferConstruction = true;
        params.bNoFail = true;
        params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        // A level that is missing or belongs to another world is replaced by the persistent level.
        // The name check below has to look in the same level the actor will end up in.
        params.OverrideLevel = (level && level->OwningWorld == world) ? level : nullptr;
        ULevel* target = params.OverrideLevel ? params.OverrideLevel : world->PersistentLevel;
        const FName wanted(*name);
        // The server's name is taken only if it is free in the target level; otherwise the name is
        // left unset. The actor is identified by its GUID, so a different name does not break
        // replication.
        if (!name.IsEmpty() && !StaticFindObjectFast(nullptr, target, wanted)) params.Name = wanted;
        actor = world->SpawnActor(cls, &transform, params);
        bSpawned = actor != nullptr;
    }
    if (!actor)
    {
        UE_LOG(LogNet, Warning, "Actor %s (%s) could not be found or made on this client", *guid.ToString(), bStatic ? "placed" : *name);
        return true;
    }
    // The role in the bunch is already the one meant for this client, so it becomes the local role
    // without swapping, and the server is the authority on the far side.
    actor->SetRole(static_cast<ENetRole>(role));
    actor->SetRemoteRole(ROLE_Authority);
    // Registered before the properties are read, so that a reference back to this actor among them
    // can be resolved.
    cache.RegisterNetGUID(guid, actor);
    UActorChannel* channel = NewObject<UActorChannel>(connection);
    channel->Init(connection, actor, guid);
    channel->m_opened = true;
    connection->AddActorChannel(channel);
    if (!bSpawned) actor->SetActorLocationAndRotation(location, rotation);

    FActorReplicationFrame::FPhysics physics;
    if (FActorReplicationFrame::SendsPhysics(actor->GetClass()) && !ReadPhysicsRecord(bunch, physics)) return false;
    const FRepLayout& layout = FRepLayout::Get(actor->GetClass());
    FRepReceiveResult result;
    bool bOk = layout.ReceiveProperties(bunch, connection->PackageMap, actor, result, channel->m_unmapped);
    // Component notifies are collected here and called only after the actor has finished spawning,
    // so a notify finds the whole bunch applied, other components included.
    TArray<TPair<UActorComponent*, FRepReceiveResult>> componentNotifies;
    while (bOk && bunch.ReadBit() != 0 && !bunch.IsError()) bOk = channel->ReadComponentRecord(bunch, componentNotifies);
    bOk = bOk && !bunch.IsError();
    // Comes before the check of bOk, so that a spawned actor is completed even when its properties
    // or component records failed to read.
    if (bSpawned) actor->FinishSpawning(transform);
    if (!bOk) return false;
    // a body that simulates on the server starts with its velocities and sleep
    if (physics.bRepPhysics) DeliverTransform(actor, location, rotation, physics);
    actor->PostNetInit();
    actor->PostNetReceive();
    layout.CallRepNotifies(actor, result);
    CallComponentNotifies(componentNotifies);
    driver->NotifyActorChannelOpened(connection, channel);
    // the server treats the actor as unknown here until this arrives (see AActor::GetNetPriority)
    FNetBitWriter ack(connection->PackageMap, 0, true);
    ack << guid;
    // The early returns above do not get here, so an actor that could not be found or made is
    // never acknowledged.
    connection->SendControlMessage(ENetControlMessage::ActorOpenAck, ack);
    return true;
}

bool UActorChannel::ReceivedUpdate(UNetConnection* connection, FBitReader& bunch)
{
    FNetworkGUID guid;
    bunch << guid;
    if (bunch.IsError()) return false;
    UActorChannel* channel = connection->FindActorChannel(guid);
    AActor* actor = channel ? channel->GetActor() : nullptr;
    if (!actor)
    {
        UE_LOG(LogNetTraffic, Log, "Update for %s, which this client does not have; skipped", *guid.ToString());
        return true;
    }
    // These reads mirror the writes in ReplicateActor one for one: moved bit and transform, role
    // bit and role, then properties. The transform and role take effect at once, so they stay
    // applied even if the properties then fail to read.
    if (bunch.ReadBit() != 0)
    {
        FVector location;
        FRotator rotation;
        FActorReplicationFrame::FPhysics physics;
        if (!ReadTransform(bunch, actor->GetClass(), location, rotation, physics)) return false;
        DeliverTransform(actor, location, rotation, physics);
    }
    if (bunch.ReadBit() != 0)
    {
        uint32 role = 0;
        if (!UE::Net::SerializeCheckedInt(bunch, role, NumRoles)) return false;
        actor->SetRole(static_cast<ENetRole>(role));
    }
    const FRepLayout& layout = FRepLayout::Get(actor->GetClass());
    FRepReceiveResult result;
    if (!layout.ReceiveProperties(bunch, connection->PackageMap, actor, result, channel->m_unmapped)) return false;
    actor->PostNetReceive();
    layout.CallRepNotifies(actor, result);
    return true;
}

bool UActorChannel::ReceivedSubobject(UNetConnection* connection, FBitReader& bunch)
{
    FNetworkGUID guid;
    bunch << guid;
    if (bunch.IsError()) return false;
    UActorChannel* channel = connection->FindActorChannel(guid);
    if (!channel || !channel->GetActor())
    {
        UE_LOG(LogNetTraffic, Log, "Subobject update for %s, which this client does not have; skipped", *guid.ToString());
        return true;
    }
    TArray<TPair<UActorComponent*, FRepReceiveResult>> notifies;
    if (!channel->ReadComponentRecord(bunch, notifies)) return false;
    CallComponentNotifies(notifies);
    return true;
}

// Looks for the component by GUID, then by name inside the actor, which finds one the actor's own
// construction made, and only then creates it. The last two steps need the name and class, which
// are sent only with a new component.
bool UActorChannel::ReadComponentRecord(FBitReader& bunch, TArray<TPair<UActorComponent*, FRepReceiveResult>>& notifies)
{
    UNetDriver* driver = Connection->Driver;
    FNetGUIDCache& cache = *driver->GuidCache;
    AActor* actor = Actor.Get();
    FNetworkGUID guid;
    bunch << guid;
    if (bunch.IsError() || !guid.IsValid() || !actor) return false;
    UActorComponent* component = Cast<UActorComponent>(cache.GetObjectFromNetGUID(guid));
    if (bunch.ReadBit() != 0)
    {
        FString name;
        UObject* clsObject = nullptr;
        // Name and class are read even when the GUID is already known, because their bits have to
        // be consumed before the properties.
        if (!ReadName(bunch, name)) return false;
        bunch << clsObject;
        if (bunch.IsError()) return false;
        UClass* cls = Cast<UClass>(clsObject);
        if (!component)
        {
            component = Cast<UActorComponent>(StaticFindObjectFast(nullptr, actor, FName(*name)));
        }
        if (!component && cls && cls->IsChildOf(UActorComponent::StaticClass()) && !cls->HasAnyClassFlags(CLASS_Abstract))
        {
            component = NewObject<UActorComponent>(actor, cls, FName(*name));
            if (component)
            {
                actor->AddOwnedComponent(component);
                if (actor->GetWorld()) component->RegisterComponent();
            }
        }
        if (component) cache.RegisterNetGUID(guid, component);
    }
    // Without a component there is no class and so no layout to tell how long its properties are.
    // The record can not be skipped, and reading stops with an error.
    if (!component)
    {
        UE_LOG(LogNet, Warning, "Component %s of %s can not be found or made on this client", *guid.ToString(), *actor->GetName());
        return false;
    }
    FSubobjectState& state = FindOrAddSubobject(guid, INDEX_NONE);
    state.Component = component;
    const FRepLayout& layout = FRepLayout::Get(component->GetClass());
    FRepReceiveResult result;
    if (!layout.ReceiveProperties(bunch, Connection->PackageMap, component, result, state.Unmapped)) return false;
    notifies.Add(TPair<UActorComponent*, FRepReceiveResult>(std::move(component), std::move(result)));
    return true;
}

void UActorChannel::CallComponentNotifies(TArray<TPair<UActorComponent*, FRepReceiveResult>>& notifies)
{
    for (auto& pair : notifies)
    {
        if (pair.Key) FRepLayout::Get(pair.Key->GetClass()).CallRepNotifies(pair.Key, pair.Value);
    }
}

bool UActorChannel::ReceivedClose(UNetConnection* connection, FBitReader& bunch)
{
    FNetworkGUID guid;
    bunch << guid;
    uint32 reasonValue = 0;
    if (!UE::Net::SerializeCheckedInt(bunch, reasonValue, static_cast<uint32>(EChannelCloseReason::Max))) return false;
    const EChannelCloseReason reason = static_cast<EChannelCloseReason>(reasonValue);
    UActorChannel* channel = connection->FindActorChannel(guid);
    if (!channel) return true;
    // The actor is fetched before the channel is removed, because the channel is not used again
    // after that.
    AActor* actor = channel->GetActor();
    connection->RemoveActorChannel(guid);
    UNetDriver* driver = connection->Driver;
    if (!actor) return true;
    switch (reason)
    {
    case EChannelCloseReason::TornOff:
        // The GUID is dropped and the local copy becomes its own authority with no remote side.
        // The actor lives on here, but the server's GUID no longer leads to it.
        driver->GuidCache->RemoveNetGUID(guid);
        actor->SetRole(ROLE_Authority);
        actor->SetRemoteRole(ROLE_None);
        actor->TornOff();
        break;
    // Actor and GUID are both left alone, so when the server opens a channel again, ReceivedOpen
    // finds this same actor.
    case EChannelCloseReason::Dormant:
        break;
    case EChannelCloseReason::NotRelevant:
        // a placed actor stays as the map has it
        if (actor->bNetStartup) break;
        // A spawned actor that is no longer relevant is destroyed like any other. A placed one
        // left above, and reaches the code below only for other reasons, such as Destroyed; its
        // GUID then stays in the cache.
        [[fallthrough]];
    case EChannelCloseReason::Destroyed:
    default:
        if (!actor->bNetStartup) driver->GuidCache->RemoveNetGUID(guid);
        // Cleared before the actor is destroyed, so that the connection does not keep pointing at
        // a dead controller.
        if (connection->PlayerController == actor) connection->PlayerController = nullptr;
        if (UWorld* world = actor->GetWorld()) world->DestroyActor(actor, true);
        break;
    }
    return true;
}

// Tries again the references that had no object when they were received, each object with its own
// list. Components that no longer exist are passed over.
void UActorChannel::ResolveUnmapped()
{
    AActor* actor = Actor.Get();
    if (!actor || !Connection) return;
    FRepLayout::Get(actor->GetClass()).ResolveUnmapped(Connection->PackageMap, actor, m_unmapped);
    for (FSubobjectState& state : m_subobjects)
    {
        if (UActorComponent* component = state.Component.Get())
        {
            FRepLayout::Get(component->GetClass()).ResolveUnmapped(Connection->PackageMap, component, state.Unmapped);
        }
    }
}
