// FRepLayout: the replicated properties of one class, built once from its GetLifetimeReplicatedProps
// (in the order the properties are declared, super class first), with each one's condition, RepNotify
// function (the one the property names, else "OnRep_<property>", else for "m_fooBar" "OnRep_FooBar")
// and how it travels. The actor channel uses it both ways:
//   server  per object a shared state (its values this frame as bytes, computed once for every
//           connection, the COND_Custom switches its PreReplication set, and a serial that changes
//           with them), per connection and object the bytes last sent; a property goes when its
//           condition allows it and its bytes differ from those (a new channel sends every allowed
//           one, initial-only ones included). A connection that compared at the current serial under
//           the same conditions is skipped without comparing; a value without object references
//           goes out as the shared bits, one with references through the connection's package map;
//   client  applies a whole update, then runs the RepNotifies of the properties whose value changed
//           (or every received one declared REPNOTIFY_Always), in declaration order, with the old
//           value when the OnRep function takes one. A value naming objects the client does not have
//           yet is kept and applied again (with its RepNotify) once they arrive.
// Wire form of a property list: ([1][index: SerializeInt(index, Num())][value])* [0].
#pragma once

#include "Net/FastArraySerializer.h"
#include "Net/LifetimeProperty.h"
#include "Net/NetworkGuid.h"
#include "Net/RepChangedPropertyTracker.h"

#include "Core/Containers/InlineArray.h"
#include "Engine/EngineTypes.h"

#include <memory>

class FBitReader;
class UPackageMapClient;

struct FRepParentCmd
{
    FProperty* Property = nullptr;
    ELifetimeCondition Condition = COND_None;
    ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
    const FNetPropertySerializer* Serializer = nullptr;
    UFunction* RepNotifyFunc = nullptr;
    bool bIsFastArray = false;
    // a fast array's place among the layout's fast arrays, by which a shared state keeps its key
    int32 FastArrayIndex = INDEX_NONE;
    // The value's image (FNetPropertySerializer::GetImage) decides its comparison bytes even when it
    // holds references: they are plain object pointers, which name the same object while unchanged
    // (a weak or soft one may stop finding its object, a NetSerialize may write what it likes).
    bool bImageCoversReferences = false;
    // A weak reference: while its image stays, it names the same object for as long as that lives,
    // so its image and whether it still finds its object decide it.
    bool bIsWeakReference = false;
    // Where the value lives in an object of the layout's class, found on its class default object
    // (INDEX_NONE: not known, the property finds it).
    int32 ValueOffset = INDEX_NONE;
    // More than 0 when the value's image is its own bytes, of this size (a trivially copyable value),
    // and where those bytes are kept in a shared state's snapshot of the object's fixed images.
    int32 FixedImageSize = 0;
    int32 SnapshotOffset = 0;
    // Replicated by marking (Net/PushModel.h), with the bit its marks set.
    bool bIsPushBased = false;
    uint64 PushBit = 0;
};

// What a connection is to the object whose properties are being sent.
struct FRepConditionContext
{
    bool bInitial = false;
    bool bIsOwner = false;
    ENetRole ClientRole = ROLE_SimulatedProxy;
};

// Server, per object, shared by every connection. What an update reads of an unchanged object lies
// in the state's first cache line and one block sized once per layout (the values, then the
// switches, the snapshot and what decides by it), so few lines are read per object and frame.
class alignas(64) FRepSharedState final : public IRepChangedPropertyTracker
{
public:
    FRepSharedState() = default;
    ~FRepSharedState() override;
    FRepSharedState(const FRepSharedState&) = delete;
    FRepSharedState& operator=(const FRepSharedState&) = delete;

    // Once per frame: runs the object's PreReplication, then takes its values (a fast array: gives
    // its new items their identity and takes its key; one replicated by marking: only when marked,
    // at the first update, or when a switch moved). A frame in which a value or a custom switch
    // differs from the last one gives the state a new ChangeSerial. bCompareImages: a value whose type
    // has an image (FNetPropertySerializer::GetImage) and that names no objects is serialized again
    // only when its image differs from the last frame's, so that an unchanged object costs little.
    void Update(const class FRepLayout& layout, UObject* object, uint64 frame, bool bCompareImages = true);
    // A serial no state has had yet.
    static uint64 NewChangeSerial();
    void SetCustomIsActiveOverride(UObject* owningObject, FName propertyName, bool bIsActive) override;
    uint64 GetSwitchesId() const override { return m_switchesId; }

    // One cache line: most values are a few bytes, kept in the value itself.
    struct alignas(64) FValue
    {
        // The serialized bits (references as object identities), then the bit count as 4 bytes, so
        // that values of different lengths never compare equal.
        TInlineArray<uint8, 16> Bytes;
        // the value's image when Bytes were taken (bImageValid), unless the snapshot keeps it
        TInlineArray<uint8, 8> Image;
        int64 NumBits = 0;
        // Renewed whenever Bytes change, unique among every value's: a connection sent this serial
        // was sent these bytes (0: the empty bytes of a value never taken).
        uint64 BytesSerial = 0;
        // A value naming objects goes through each connection's package map; any other is these bits
        // on every connection.
        bool bHasReferences = false;
        bool bImageValid = false;
        // a weak reference (FRepParentCmd::bIsWeakReference): it found its object when Bytes were taken
        bool bReferenceFound = false;
    };
    // The values by the layout's property index (none before the first update).
    int32 NumValues() const { return m_numValues; }
    const FValue& GetValue(int32 index) const
    {
        check(index >= 0 && index < m_numValues);
        return Values()[index];
    }
    // The property's COND_Custom switch (PreReplication): false when switched off.
    bool IsCustomActive(int32 index) const { return index < 0 || index >= m_numValues || CustomActive()[index] != 0; }
    // Asks for what the next Update reads of this state (the block's switches and snapshot, the values
    // looked at every time), ahead of its turn.
    void PrefetchForUpdate(const class FRepLayout& layout) const;

    // Unique among every object's states: two equal serials mean the same values and switches.
    uint64 ChangeSerial = 0;
    uint64 Frame = 0;

private:
    // Takes the values replicated by marking that are due; true when one differs.
    bool UpdateMarked(const class FRepLayout& layout, UObject* object, bool bTakeEveryValue, bool bCompareImages);
    // Takes one value; true when it differs from the last frame's.
    bool UpdateValue(const class FRepLayout& layout, int32 index, UObject* object, bool bCompareImages);
    // Takes the values of one image run; true when one differs. Notes whether the snapshot alone now
    // decides the whole run.
    bool UpdateRun(const class FRepLayout& layout, int32 run, UObject* object, bool bCompareImages);
    // Sizes the block for the layout, keeping what a layout of the same shape keeps (the values and
    // switches by index, the snapshot's first bytes). True when its shape changed.
    bool FitBlock(const class FRepLayout& layout);

    FValue* Values() { return reinterpret_cast<FValue*>(m_block); }
    const FValue* Values() const { return reinterpret_cast<const FValue*>(m_block); }
    // 1: active
    uint8* CustomActive() { return m_block + static_cast<SIZE_T>(m_numValues) * sizeof(FValue); }
    const uint8* CustomActive() const { return m_block + static_cast<SIZE_T>(m_numValues) * sizeof(FValue); }
    // 1: the value's image in the snapshot alone decides whether it changed (taken, and valid for it)
    uint8* SnapshotDecides() { return CustomActive() + m_numValues; }
    // per image run: every value of it that is switched on is decided by the snapshot alone, so a run
    // equal to the snapshot needs none of its values looked at
    uint8* RunDecides() { return SnapshotDecides() + m_numValues; }
    // by FRepParentCmd::FastArrayIndex: the array's replication key at the last update
    int32* FastArrayKeys(const class FRepLayout& layout);
    // the fixed images (FRepParentCmd::FixedImageSize) at the last serialization, side by side
    uint8* Snapshot() { return m_block + m_snapshotAt; }

    const class FRepLayout* m_layout = nullptr;
    // the values, the switches, the snapshot decisions, the run decisions, the fast arrays' replication
    // keys and the snapshot, in turn
    uint8* m_block = nullptr;
    // renewed when a switch moves or the switches are made anew (GetSwitchesId)
    uint64 m_switchesId = 0;
    int32 m_numValues = 0;
    int32 m_snapshotAt = 0;
    int32 m_customCall = 0;

public:
    bool bValid = false;

private:
    bool m_customChanged = false;
    // the layout's value offsets hold for this object (checked at its first update)
    bool m_offsetsHold = false;

    // the block's shape beyond the values
    int32 m_numRuns = 0;
    int32 m_snapshotSize = 0;
    // PreReplication sets its switches in the same order every frame: the index each call found in
    // the last frame, by the call's place in the frame, is looked at before any search
    TInlineArray<int32, 12> m_customSequence;
};

// Server, per connection and object: what was sent.
struct FRepConnectionState
{
    // The shared state's serial and this connection's conditions (FRepLayout::ConditionKey) at the
    // last comparison: while both still hold, nothing is due. First, as a frame's look at an
    // unchanged object reads nothing else.
    uint64 ComparedSerial = 0;
    uint8 ComparedConditions = 0;
    TArray<TArray<uint8>> LastSent;
    // the shared value's FValue::BytesSerial when LastSent was last found equal to it
    TArray<uint64> LastSentSerial;
    TArray<uint8> bSent;
    TArray<FFastArrayDeltaState> DeltaStates;
    TArray<uint8> bDeltaSent;
};

// A property value's copy, made before an update so its RepNotify can get the old value.
class FRepOldValue
{
public:
    FRepOldValue(const FProperty& property, const void* value);
    ~FRepOldValue();
    FRepOldValue(const FRepOldValue&) = delete;
    FRepOldValue& operator=(const FRepOldValue&) = delete;
    const void* Get() const { return m_storage; }

private:
    const FProperty& m_property;
    void* m_storage = nullptr;
};

// Client, per object: a received value that named objects not here yet.
struct FRepUnmappedProperty
{
    int32 Index = INDEX_NONE;
    TArray<uint8> Bits;
    int64 NumBits = 0;
    TArray<FNetworkGUID> Guids;
    // a fast array's item (by id) rather than the whole property
    int32 FastArrayItemID = INDEX_NONE;
};

// Client: what one update did, for its RepNotifies.
struct FRepReceiveResult
{
    TArray<int32> Received;
    TArray<std::unique_ptr<FRepOldValue>> OldValues;  // by received slot, null where no notify
};

class FRepLayout
{
public:
    // The layout of a class (built on first use).
    static const FRepLayout& Get(UClass* cls);
    static void ResetCache();
    // Changes with every ResetCache: a layout kept from an older generation is gone.
    static uint32 GetCacheGeneration();

    UClass* GetOwnerClass() const { return m_class; }
    const TArray<FRepParentCmd>& GetParents() const { return m_parents; }
    int32 Num() const { return m_parents.Num(); }
    int32 FindParent(FName propertyName) const;
    // The same, looking at hint first.
    int32 FindParent(FName propertyName, int32 hint) const;
    // Bytes of a shared state's snapshot of the fixed images.
    int32 GetSnapshotSize() const { return m_snapshotSize; }
    // The fixed images lie in the snapshot in the order of their values in the object, so values
    // side by side in the object form one run, compared at once.
    struct FImageRun
    {
        int32 ValueOffset = 0;
        int32 SnapshotOffset = 0;
        int32 Size = 0;
        // its values: GetFixedImageParents()[FirstParent .. FirstParent + NumParents)
        int32 FirstParent = 0;
        int32 NumParents = 0;
    };
    const TArray<FImageRun>& GetImageRuns() const { return m_imageRuns; }
    // Asks for the bytes of an object of this layout that an update compares first (its runs of fixed
    // images), ahead of its turn. Only works out addresses: an object gone meanwhile is not touched.
    void PrefetchImages(const void* object) const;
    // the properties with a fixed image (in the order of their values in the object), and the others
    // (fast arrays included)
    const TArray<int32>& GetFixedImageParents() const { return m_fixedImageParents; }
    const TArray<int32>& GetOtherParents() const { return m_otherParents; }
    // the values whose records an update of an unchanged object still reads: the others but the fast
    // arrays (whose keys a shared state keeps apart), and the weak references
    const TArray<int32>& GetValuesReadEachUpdate() const { return m_valuesReadEachUpdate; }
    int32 GetNumFastArrays() const { return m_numFastArrays; }
    // the properties replicated by marking: in neither list above, looked at only when marked
    const TArray<int32>& GetPushParents() const { return m_pushParents; }
    // the same by their mark bit: bit b's are GetPushParentsByBit()[GetPushBitStarts()[b] .. [b + 1])
    const TArray<int32>& GetPushParentsByBit() const { return m_pushParentsByBit; }
    const TArray<int32>& GetPushBitStarts() const { return m_pushBitStarts; }
    // every bit a property replicated by marking has
    uint64 GetPushBits() const { return m_pushBits; }
    // every property is replicated by marking and the class has no PreReplication
    // (DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY): an update of an object without marks finds nothing
    bool IsReplicatedByMarksOnly() const { return m_bMarksOnly; }

    // bActive: the property's PreReplication switch; a property switched off is never sent.
    static bool IsConditionMet(ELifetimeCondition condition, const FRepConditionContext& context, bool bActive);
    // What of a connection's context the conditions read after the first replication (owner, role).
    static uint8 ConditionKey(const FRepConditionContext& context);
    // server: nothing can be due for this connection (no value or switch changed since its last
    // comparison, under the same conditions); false for the initial replication.
    static bool IsUpToDate(const FRepSharedState& shared, const FRepConnectionState& sent, const FRepConditionContext& context);

    // server: writes the properties this connection should get now, and the terminator. Returns the count.
    int32 WriteProperties(FArchive& ar, UObject* object, FRepSharedState& shared, FRepConnectionState& sent,
                          const FRepConditionContext& context) const;
    // client: reads a property list into object. False on a malformed stream. unmapped collects the
    // values that named objects not here yet (replacing older ones of the same properties).
    bool ReceiveProperties(FBitReader& ar, UPackageMapClient* map, UObject* object, FRepReceiveResult& outResult,
                           TArray<FRepUnmappedProperty>& unmapped) const;
    // client: the RepNotifies of what ReceiveProperties applied.
    void CallRepNotifies(UObject* object, const FRepReceiveResult& result) const;
    // client: applies again the kept values whose objects can now all be found; runs their RepNotifies.
    // Returns whether any was applied.
    bool ResolveUnmapped(UPackageMapClient* map, UObject* object, TArray<FRepUnmappedProperty>& unmapped) const;

    // One value with the property's serializer (fast arrays excluded).
    void SerializeValue(const FRepParentCmd& cmd, FArchive& ar, void* value) const;

private:
    void Build(UClass* cls);

    UClass* m_class = nullptr;
    void BuildImageRuns();

    TArray<FRepParentCmd> m_parents;
    int32 m_snapshotSize = 0;
    int32 m_numFastArrays = 0;
    TArray<FImageRun> m_imageRuns;
    TArray<int32> m_fixedImageParents;
    TArray<int32> m_otherParents;
    // what PrefetchImages asks for of the others, by their place in the object
    struct FPrefetchRange
    {
        int32 Offset = 0;
        int32 Size = 0;
    };
    static constexpr int32 MaxFastArrayPrefetchBytes = 256;
    TArray<FPrefetchRange> m_otherPrefetch;
    TArray<int32> m_valuesReadEachUpdate;
    TArray<int32> m_pushParents;
    TArray<int32> m_pushParentsByBit;
    TArray<int32> m_pushBitStarts;
    uint64 m_pushBits = 0;
    bool m_bMarksOnly = false;
};
