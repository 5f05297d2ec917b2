/*
 * Compares an object's replicated properties with their last state, writes the changed ones for
 * each connection, and reads them back on the receiving side. FRepLayout describes a class once:
 * which properties replicate, their conditions, and where their bytes lie. FRepSharedState::Update
 * runs once per object and frame, before WriteProperties is called for the connections, which
 * compare their own record with it. Serial numbers let unchanged objects and values be skipped
 * without looking at bytes. On the receiving side ReceiveProperties stores values, CallRepNotifies
 * reports them, and ResolveUnmapped later reads again those whose references were unknown.
 */
#include "Net/RepLayout.h"

#include "Core/Platform/PlatformMemory.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Core/Strings/Char.h"
#include "Net/NetTypes.h"
#include "Net/PackageMapClient.h"
#include "Net/PushModel.h"
#include "Net/UnrealNetwork.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>

namespace
{
TMap<UClass*, TSharedPtr<FRepLayout>>& LayoutCache()
{
    static TMap<UClass*, TSharedPtr<FRepLayout>> cache;
    return cache;
}

// An object that is neither an actor nor a component adds nothing, which leaves its layout empty.
void GetLifetimeReplicatedPropsOf(UObject* object, TArray<FLifetimeProperty>& out)
{
    if (const AActor* actor = Cast<AActor>(object)) actor->GetLifetimeReplicatedProps(out);
    else if (const UActorComponent* component = Cast<UActorComponent>(object)) component->GetLifetimeReplicatedProps(out);
}

void CallPreReplication(UObject* object, IRepChangedPropertyTracker& tracker)
{
    if (AActor* actor = Cast<AActor>(object)) actor->PreReplication(tracker);
    else if (UActorComponent* component = Cast<UActorComponent>(object)) component->PreReplication(tracker);
}

// The comparison archive: a net archive without a package map, so references travel as object
// identities; it notes whether any did.
class FRepComparisonWriter final : public FNetBitWriter
{
public:
    FRepComparisonWriter() : FNetBitWriter(nullptr, 0, true) {}
    // Counting here catches references at any depth of a value. WriteProperties needs to know,
    // because these bits name objects by identity and can not be sent as they are.
    FArchive& operator<<(UObject*& object) override
    {
        ++m_numReferences;
        return FNetBitWriter::operator<<(object);
    }
    using FNetBitWriter::operator<<;
    void ResetValue()
    {
        Reset();
        m_numReferences = 0;
    }
    bool HasReferences() const { return m_numReferences > 0; }

private:
    int32 m_numReferences = 0;
};

// Starts at 1, and a value gets a new one only when its comparison bytes change.
uint64 NextBytesSerial()
{
    static uint64 serial = 0;
    return ++serial;
}

// Takes the writer's bits as a value's comparison bytes (see FRepSharedState::FValue); false when
// they were those already.
bool TakeComparisonBytes(const FBitWriter& scratch, FRepSharedState::FValue& value)
{
    const int64 numBytes = scratch.GetNumBytes();
    const uint32 numBits = static_cast<uint32>(scratch.GetNumBits());
    auto& out = value.Bytes;
    // The bit count is stored as four more bytes behind the data, so comparing Bytes alone also
    // tells lengths apart. A value of 13 bits takes 2 bytes and 4 for the count, 6 in all, and
    // differs from one of 12 bits with the same two bytes.
    const int32 total = static_cast<int32>(numBytes) + 4;
    if (out.Num() == total && value.NumBits == static_cast<int64>(numBits) &&
        (numBytes == 0 || std::memcmp(out.GetData(), scratch.GetData(), static_cast<SIZE_T>(numBytes)) == 0))
    {
        return false;
    }
    out.SetNumUninitialized(total);
    if (numBytes > 0) std::memcpy(out.GetData(), scratch.GetData(), static_cast<SIZE_T>(numBytes));
    std::memcpy(out.GetData() + numBytes, &numBits, 4);
    value.NumBits = numBits;
    value.BytesSerial = NextBytesSerial();
    return true;
}

bool IsSameImage(const uint8* a, const uint8* b, int32 size)
{
    // most values are a few bytes, for which a call of memcmp costs more than the comparison; two
    // overlapping word loads cover every size up to 16 without a loop over the bytes
    const auto load = [](const uint8* p, auto word) {
        std::memcpy(&word, p, sizeof(word));
        return word;
    };
    if (size > 16) return std::memcmp(a, b, static_cast<SIZE_T>(size)) == 0;
    if (size >= 8)
    {
        // The second word ends at the last byte and may overlap the first. For 11 bytes last is 3,
        // so the loads cover bytes 0 to 7 and 3 to 10.
        const int32 last = size - 8;
        return ((load(a, uint64{}) ^ load(b, uint64{})) | (load(a + last, uint64{}) ^ load(b + last, uint64{}))) == 0;
    }
    if (size >= 4)
    {
        const int32 last = size - 4;
        return ((load(a, uint32{}) ^ load(b, uint32{})) | (load(a + last, uint32{}) ^ load(b + last, uint32{}))) == 0;
    }
    // Sizes 0 to 3; two empty images count as the same.
    uint8 diff = 0;
    for (int32 i = 0; i < size; ++i) diff |= static_cast<uint8>(a[i] ^ b[i]);
    return diff == 0;
}

// Whether a value of these ops names objects only through plain pointers, which keep naming the same
// object while their bytes stay (a weak or soft reference may stop finding its object).
bool HasOnlyPlainReferences(const FPropertyTypeOps& ops, int32 depth = 0)
{
    // Ends the descent into types that contain themselves. False is the careful answer: the value
    // is then serialized again instead of being trusted by its bytes.
    if (depth > 16) return false;
    switch (ops.GetKind())
    {
    case EPropertyKind::WeakObject:
    case EPropertyKind::SoftObject:
    case EPropertyKind::SoftClass:
    case EPropertyKind::Interface:
    case EPropertyKind::Delegate:
    case EPropertyKind::Map:
    case EPropertyKind::Set:
    case EPropertyKind::Opaque:
    case EPropertyKind::Text:
        return false;
    case EPropertyKind::Array:
        return ops.GetInner() && HasOnlyPlainReferences(*ops.GetInner(), depth + 1);
    case EPropertyKind::Struct:
    {
        UScriptStruct* structType = ops.GetStruct();
        // a core type (vectors, rotators) serializes itself from its bytes
        if (!structType) return !ops.HasObjectReferences();
        // A fast array is compared by its replication key, not by its image.
        if (structType->IsChildOf(FFastArraySerializer::StaticStruct())) return false;
        for (FProperty* property : structType->GetProperties())
        {
            if (!HasOnlyPlainReferences(property->GetOps(), depth + 1)) return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// Serials are never reused, not even by another object's state, so a connection can not mistake one
// state for another.
uint64 NextChangeSerial()
{
    static uint64 serial = 0;
    return ++serial;
}

// The switches' ids have a count of their own, so that the change serials stay as they were.
uint64 NextSwitchesId()
{
    static uint64 id = 0;
    return ++id;
}

// Moves the bits so that the first one lands at bit 0, which lets a new reader start at the
// beginning. Ten bits from bit 5 give 2 bytes, and source bit 5 becomes bit 0 of the first.
void CopyBits(const uint8* data, int64 startBit, int64 numBits, TArray<uint8>& out)
{
    out.Init(0, static_cast<int32>((numBits + 7) >> 3));
    for (int64 i = 0; i < numBits; ++i)
    {
        const int64 bit = startBit + i;
        if ((data[bit >> 3] >> (bit & 7)) & 1) out[static_cast<int32>(i >> 3)] |= static_cast<uint8>(1u << (i & 7));
    }
}

// The old value is passed only when the function's first parameter is a real parameter of the
// property's very type; otherwise the parameter keeps what CreateFrame gave it. cmd.RepNotifyFunc
// must not be null, which the callers check.
void CallRepNotify(UObject* object, const FRepParentCmd& cmd, const void* oldValue)
{
    UFunction* function = cmd.RepNotifyFunc;
    void* frame = function->CreateFrame();
    FProperty* param = function->GetParam(0);
    if (oldValue && param && !param->HasAnyPropertyFlags(CPF_ReturnParm) && param->GetCPPType() == cmd.Property->GetCPPType())
    {
        param->CopyCompleteValue(param->ContainerPtrToValuePtr(frame), oldValue);
    }
    object->ProcessEvent(function, frame);
    function->DestroyFrame(frame);
}

// Keeps the fast-array items of one property whose references did not all resolve, by item id, as
// the bits of their value; a newer read of an item replaces what was kept of it.
class FUnmappedItemTracker final : public IFastArrayItemTracker
{
public:
    FUnmappedItemTracker(UPackageMapClient* map, FBitReader& reader, int32 propertyIndex, TArray<FRepUnmappedProperty>& unmapped)
        : m_map(map), m_reader(reader), m_propertyIndex(propertyIndex), m_unmapped(unmapped)
    {
    }
    // Clears the map's list so that what EndItem finds there belongs to this item alone.
    void BeginItem() override
    {
        m_map->ResetTrackedUnmapped();
        m_start = m_reader.GetPosBits();
    }
    void EndItem(int32 replicationID) override
    {
        // Done before the tests below, so that an item whose references now all resolve also loses
        // its old entry; otherwise ResolveUnmapped would later put the older bits back.
        m_unmapped.RemoveAll([&](const FRepUnmappedProperty& entry) {
            return entry.Index == m_propertyIndex && entry.FastArrayItemID == replicationID;
        });
        if (m_reader.IsError() || m_map->GetTrackedUnmapped().IsEmpty()) return;
        FRepUnmappedProperty entry;
        entry.Index = m_propertyIndex;
        entry.FastArrayItemID = replicationID;
        // The bits are copied out because the reader's data is not kept for the later retry.
        entry.NumBits = m_reader.GetPosBits() - m_start;
        CopyBits(m_reader.GetData(), m_start, entry.NumBits, entry.Bits);
        entry.Guids = m_map->GetTrackedUnmapped();
        m_unmapped.Add(std::move(entry));
    }

private:
    UPackageMapClient* m_map;
    FBitReader& m_reader;
    int32 m_propertyIndex;
    TArray<FRepUnmappedProperty>& m_unmapped;
    int64 m_start = 0;
};
}

// ---------------------------------------------------------------------------------------------
// FRepSharedState

uint64 FRepSharedState::NewChangeSerial()
{
    return NextChangeSerial();
}

// The values were made by placement new inside the block, so they are destroyed by hand before the
// block is released with the alignment it was allocated with.
FRepSharedState::~FRepSharedState()
{
    for (int32 i = 0; i < m_numValues; ++i) Values()[i].~FValue();
    ::operator delete(m_block, std::align_val_t(alignof(FValue)));
}

int32* FRepSharedState::FastArrayKeys(const FRepLayout& layout)
{
    return reinterpret_cast<int32*>(m_block + m_snapshotAt) - layout.GetNumFastArrays();
}

// Makes one block hold the values, the flag bytes, the fast-array keys and the snapshot, and
// returns true when it had to be made anew. With 3 properties, 2 runs and 1 fast array, the flags
// take 3 + 3 + 2 = 8 bytes behind the values, the key starts at 8 and the snapshot at 12.
bool FRepSharedState::FitBlock(const FRepLayout& layout)
{
    const int32 num = layout.Num();
    const int32 runs = layout.GetImageRuns().Num();
    const int32 snapshotSize = layout.GetSnapshotSize();
    const SIZE_T valuesSize = static_cast<SIZE_T>(num) * sizeof(FValue);
    // the keys lie just before the snapshot, found from it by the layout's count of fast arrays
    const SIZE_T keysAt = (valuesSize + 2 * static_cast<SIZE_T>(num) + static_cast<SIZE_T>(runs) + alignof(int32) - 1) / alignof(int32) * alignof(int32);
    const SIZE_T snapshotAt = keysAt + static_cast<SIZE_T>(layout.GetNumFastArrays()) * sizeof(int32);
    if (m_block && num == m_numValues && runs == m_numRuns && snapshotSize == m_snapshotSize && static_cast<SIZE_T>(m_snapshotAt) == snapshotAt) return false;
    constexpr SIZE_T Line = alignof(FValue);
    const SIZE_T total = std::max<SIZE_T>(Line, (snapshotAt + static_cast<SIZE_T>(snapshotSize) + Line - 1) / Line * Line);
    uint8* const block = static_cast<uint8*>(::operator new(total, std::align_val_t(Line)));

    FValue* const values = reinterpret_cast<FValue*>(block);
    const int32 kept = std::min(num, m_numValues);
    // Values are moved over by index, even when they belonged to another layout; Update then marks
    // each image invalid, so none is taken for current.
    for (int32 i = 0; i < kept; ++i) new (&values[i]) FValue(std::move(Values()[i]));
    for (int32 i = kept; i < num; ++i) new (&values[i]) FValue();
    uint8* const active = block + valuesSize;
    // the switches stay while the layout has as many properties; made anew, every one is on
    if (m_block && num == m_numValues) std::memcpy(active, CustomActive(), static_cast<SIZE_T>(num));
    else
    {
        std::memset(active, 1, static_cast<SIZE_T>(num));
        // A new id tells a FRepSwitchesMemo that its switches are gone and must be set again.
        m_switchesId = NextSwitchesId();
    }
    // Zero in the flags behind the switches means undecided, so the first update looks at each
    // value itself.
    std::memset(active + num, 0, keysAt - valuesSize - static_cast<SIZE_T>(num));
    int32* const keys = reinterpret_cast<int32*>(block + keysAt);
    for (int32 k = 0; k < layout.GetNumFastArrays(); ++k) keys[k] = INDEX_NONE;
    const int32 keptSnapshot = m_block ? std::min(snapshotSize, m_snapshotSize) : 0;
    if (keptSnapshot > 0) std::memcpy(block + snapshotAt, Snapshot(), static_cast<SIZE_T>(keptSnapshot));
    // Clears the part of the snapshot that was not copied, and the padding up to the end of the
    // block.
    std::memset(block + snapshotAt + keptSnapshot, 0, total - snapshotAt - static_cast<SIZE_T>(keptSnapshot));

    for (int32 i = 0; i < m_numValues; ++i) Values()[i].~FValue();
    ::operator delete(m_block, std::align_val_t(Line));
    m_block = block;
    m_numValues = num;
    m_numRuns = runs;
    m_snapshotSize = snapshotSize;
    m_snapshotAt = static_cast<int32>(snapshotAt);
    return true;
}

namespace
{
// The comparison bytes of every value are written here, one value at a time.
FRepComparisonWriter& ComparisonScratch()
{
    // One writer serves every state, which saves an allocation per value; its bits must be taken
    // before the next value is written.
    static FRepComparisonWriter scratch;
    return scratch;
}
}

// Brings the shared state up to the object's present values. ChangeSerial moves only when
// something changed, and that is what lets WriteProperties return early for a connection that is
// up to date.
void FRepSharedState::Update(const FRepLayout& layout, UObject* object, uint64 frame, bool bCompareImages)
{
    // Connections that replicate the object in the same frame share one comparison, and
    // PreReplication runs once for all of them.
    if (bValid && Frame == frame && m_layout == &layout) return;
    bool bFirst = !bValid || m_layout != &layout;
    // Set before PreReplication runs, because SetCustomIsActiveOverride looks properties up in it
    // and ignores calls without a layout.
    m_layout = &layout;
    const int32 num = layout.Num();
    // a block of another shape holds nothing of this layout's: taken as a first update
    if ((bFirst || m_numValues != num) && FitBlock(layout)) bFirst = true;
    if (bFirst)
    {
        m_switchesId = NextSwitchesId();
        for (int32 i = 0; i < num; ++i) Values()[i].bImageValid = false;
        std::memset(SnapshotDecides(), 0, static_cast<SIZE_T>(num));
        std::memset(RunDecides(), 0, static_cast<SIZE_T>(m_numRuns));
        // an object whose class lays it out otherwise than its default object finds each value itself
        m_offsetsHold = true;
        for (const FRepParentCmd& cmd : layout.GetParents())
        {
            // Offsets were measured on the class's default object. One mismatch turns off
            // comparison in place for the whole object, as runs span several properties.
            if (cmd.ValueOffset == INDEX_NONE ||
                cmd.Property->ContainerPtrToValuePtr(object) != reinterpret_cast<uint8*>(object) + cmd.ValueOffset)
            {
                m_offsetsHold = false;
                break;
            }
        }
    }
    // Both must be reset before PreReplication: the first collects whether a switch moved, the
    // second numbers the calls for the lookup hints.
    m_customChanged = false;
    m_customCall = 0;
    CallPreReplication(object, *this);
    bool bChanged = bFirst || m_customChanged;
    // After a first update or a moved switch, marks alone do not tell which values are due, so the
    // marked properties are all taken too.
    const bool bTakeEveryValue = bChanged || !bCompareImages;

    const TArray<FRepLayout::FImageRun>& runs = layout.GetImageRuns();
    if (!bChanged && bCompareImages && m_offsetsHold)
    {
        // the common case: no switch moved, so a run of fixed images equal to the snapshot is as it
        // was; only the runs that differ and the values without a fixed image are looked at
        const uint8* const base = reinterpret_cast<const uint8*>(object);
        const uint8* const snapshot = Snapshot();
        const uint8* const active = CustomActive();
        const uint8* const snapshotDecides = SnapshotDecides();
        const uint8* const runDecides = RunDecides();
        const TArray<int32>& fixed = layout.GetFixedImageParents();
        for (int32 r = 0; r < runs.Num(); ++r)
        {
            const FRepLayout::FImageRun& run = runs[r];
            // One comparison covers all neighbours in the run; only on a difference does UpdateRun
            // find out which value moved.
            if (!IsSameImage(snapshot + run.SnapshotOffset, base + run.ValueOffset, run.Size))
            {
                if (UpdateRun(layout, r, object, bCompareImages)) bChanged = true;
                continue;
            }
            // Equal bytes settle the whole run when each active value in it is decided by its
            // bytes. A weak pointer, for one, may lose its object without a byte changing.
            if (runDecides[r]) continue;
            // an unchanged run: only its values that the snapshot does not decide are looked at
            for (int32 n = run.FirstParent; n < run.FirstParent + run.NumParents; ++n)
            {
                const int32 i = fixed[n];
                if (!snapshotDecides[i] && active[i] != 0 && UpdateValue(layout, i, object, bCompareImages)) bChanged = true;
            }
        }
        const TArray<FRepParentCmd>& parents = layout.GetParents();
        for (int32 i : layout.GetOtherParents())
        {
            // one switched off was set aside in the frame it was switched off, and is compared afresh
            // in the frame it is switched on again (both move a switch)
            if (active[i] == 0 && !parents[i].bIsFastArray) continue;
            if (UpdateValue(layout, i, object, bCompareImages)) bChanged = true;
        }
    }
    else
    {
        for (int32 i : layout.GetOtherParents())
        {
            if (UpdateValue(layout, i, object, bCompareImages)) bChanged = true;
        }
        for (int32 r = 0; r < runs.Num(); ++r)
        {
            if (UpdateRun(layout, r, object, bCompareImages)) bChanged = true;
        }
    }
    // Called whether or not something changed above, since it also takes the object's marks.
    if (!layout.GetPushParents().IsEmpty() && UpdateMarked(layout, object, bTakeEveryValue, bCompareImages)) bChanged = true;
    // A new serial makes IsUpToDate false for the connections that compared against the old one.
    if (bChanged) ChangeSerial = NextChangeSerial();
    Frame = frame;
    bValid = true;
}

// Handles the properties replicated by marking. Normally just the marked ones are compared; when
// every value is due, or marks are being verified, it goes through all of them.
bool FRepSharedState::UpdateMarked(const FRepLayout& layout, UObject* object, bool bTakeEveryValue, bool bCompareImages)
{
    // taken every time, so that marks never pile up
    const uint64 marks = UE::Net::PushModel::TakeMarks(object);
    const bool bVerify = UE::Net::PushModel::IsVerifying();
    if (marks == 0 && !bTakeEveryValue && !bVerify) return false;
    const TArray<FRepParentCmd>& parents = layout.GetParents();
    bool bChanged = false;
    if (!bTakeEveryValue && !bVerify)
    {
        // only the marked ones are due
        const TArray<int32>& byBit = layout.GetPushParentsByBit();
        const TArray<int32>& starts = layout.GetPushBitStarts();
        // Each round clears the lowest set bit: marks 1010 in binary give bit 1, then bit 3.
        // Several properties can share a bit, so each bit has a range in byBit, and an unmarked
        // property sharing it is merely compared in vain.
        for (uint64 due = marks & layout.GetPushBits(); due != 0; due &= due - 1)
        {
            const int32 bit = std::countr_zero(due);
            for (int32 k = starts[bit]; k < starts[bit + 1]; ++k)
            {
                if (UpdateValue(layout, byBit[k], object, bCompareImages)) bChanged = true;
            }
        }
        return bChanged;
    }
    for (int32 i : layout.GetPushParents())
    {
        const bool bMarked = (marks & parents[i].PushBit) != 0;
        if (!bMarked && !bTakeEveryValue && !bVerify) continue;
        if (!UpdateValue(layout, i, object, bCompareImages)) continue;
        bChanged = true;
        // Reported only when the change was found because of verification; a value taken for
        // another reason may well have changed without a mark.
        if (bVerify && !bMarked && !bTakeEveryValue) UE::Net::PushModel::ReportUnmarkedChange(object, parents[i].Property->GetFName());
    }
    return bChanged;
}

// Only a hint for the cache: it changes nothing, and Update gives the same result without it.
void FRepSharedState::PrefetchForUpdate(const FRepLayout& layout) const
{
    // a state not yet fitted to the layout is made anew by its update
    if (!m_block || m_numValues != layout.Num()) return;
    const uint8* const active = CustomActive();
    // The flags, keys and snapshot lie one behind the other, so one range covers them.
    FPlatformMemory::Prefetch(active, static_cast<int64>(m_block + m_snapshotAt - active) + layout.GetSnapshotSize());
    const FValue* const values = Values();
    for (int32 i : layout.GetValuesReadEachUpdate()) FPlatformMemory::Prefetch(&values[i], sizeof(FValue));
}

bool FRepSharedState::UpdateRun(const FRepLayout& layout, int32 r, UObject* object, bool bCompareImages)
{
    const FRepLayout::FImageRun& run = layout.GetImageRuns()[r];
    const TArray<int32>& fixed = layout.GetFixedImageParents();
    bool bChanged = false;
    // Stays 1 only if each active value of the run is decided by its snapshot bytes; Update then
    // skips the run while those are equal.
    uint8 decides = 1;
    for (int32 n = run.FirstParent; n < run.FirstParent + run.NumParents; ++n)
    {
        const int32 i = fixed[n];
        if (UpdateValue(layout, i, object, bCompareImages)) bChanged = true;
        // one switched off is not sent until it is switched on again, which has every value taken
        if (!SnapshotDecides()[i] && CustomActive()[i] != 0) decides = 0;
    }
    RunDecides()[r] = decides;
    return bChanged;
}

// Tells whether one value changed, trying the cheapest test first: its bytes in the snapshot, then
// its image, then a full serialization. A changed image does not have to mean a changed value,
// since a serializer that rounds may write the same bits.
bool FRepSharedState::UpdateValue(const FRepLayout& layout, int32 i, UObject* object, bool bCompareImages)
{
    uint8* const base = reinterpret_cast<uint8*>(object);
    uint8* const snapshot = Snapshot();
    uint8* const snapshotDecides = SnapshotDecides();
    const bool bActive = CustomActive()[i] != 0;
    const FRepParentCmd& cmd = layout.GetParents()[i];
    // a plain value compared in place with its bytes at the last serialization
    if (snapshotDecides[i] && bActive && bCompareImages && m_offsetsHold &&
        IsSameImage(snapshot + cmd.SnapshotOffset, base + cmd.ValueOffset, cmd.FixedImageSize))
    {
        return false;
    }
    // Taken back until a serialization below proves again that the bytes are enough.
    snapshotDecides[i] = 0;
    FValue& value = Values()[i];
    void* data = m_offsetsHold ? base + cmd.ValueOffset : cmd.Property->ContainerPtrToValuePtr(object);
    if (cmd.bIsFastArray)
    {
        FFastArraySerializer* array = static_cast<FFastArraySerializer*>(data);
        FNetDeltaSerializeInfo identities;
        // With neither reader nor writer set, the call sends nothing; it lets the array bring its
        // item identities and key up to date before the key is compared. This happens for an array
        // that is switched off too.
        array->NetDeltaSerialize(identities);
        int32& key = FastArrayKeys(layout)[cmd.FastArrayIndex];
        const bool bKeyChanged = key != array->ArrayReplicationKey;
        key = array->ArrayReplicationKey;
        return bKeyChanged;
    }
    if (bCompareImages && !bActive)
    {
        // never sent while switched off; switched on again, the new serial has it compared afresh
        value.bImageValid = false;
        // its run is not told apart by bytes that are not sent: the snapshot follows them
        if (cmd.FixedImageSize > 0 && m_offsetsHold) std::memcpy(snapshot + cmd.SnapshotOffset, base + cmd.ValueOffset, static_cast<SIZE_T>(cmd.FixedImageSize));
        return false;
    }
    const auto getImage = bCompareImages && cmd.Serializer ? cmd.Serializer->GetImage : nullptr;
    const uint8* image = nullptr;
    int32 imageSize = 0;
    const bool bHasImage = getImage && getImage(data, image, imageSize);
    const bool bFixed = cmd.FixedImageSize > 0 && imageSize == cmd.FixedImageSize;
    // A weak pointer keeps its bytes when its object goes away, so whether it still finds the
    // object is remembered beside the image.
    const bool bFound = cmd.bIsWeakReference && static_cast<const FWeakObjectPtr*>(data)->Get() != nullptr;
    // Equal images are enough only if the references inside still mean the same: there are none,
    // they are all plain pointers, or a weak pointer finds its object or not just as before.
    if (bHasImage && value.bImageValid && (!value.bHasReferences || cmd.bImageCoversReferences || (cmd.bIsWeakReference && bFound == value.bReferenceFound)))
    {
        const uint8* last = bFixed ? snapshot + cmd.SnapshotOffset : value.Image.GetData();
        if ((bFixed || value.Image.Num() == imageSize) && IsSameImage(last, image, imageSize)) return false;
    }
    FRepComparisonWriter& scratch = ComparisonScratch();
    scratch.ResetValue();
    layout.SerializeValue(cmd, scratch, data);
    // Replaces the stored bytes and renews their serial only on a real difference, so an equal
    // result costs the connections nothing.
    const bool bValueChanged = TakeComparisonBytes(scratch, value);
    value.bHasReferences = scratch.HasReferences();
    value.bImageValid = bHasImage;
    value.bReferenceFound = bFound;
    if (bHasImage)
    {
        // the serializer may have written to the value: its image now
        getImage(data, image, imageSize);
        if (cmd.FixedImageSize > 0 && imageSize == cmd.FixedImageSize)
        {
            std::memcpy(snapshot + cmd.SnapshotOffset, image, static_cast<SIZE_T>(imageSize));
            value.Image.Reset();
            // Requires the image to be the value's own memory at the expected offset, because the
            // run comparison reads that memory directly.
            snapshotDecides[i] = (!value.bHasReferences || cmd.bImageCoversReferences) && image == base + cmd.ValueOffset ? 1 : 0;
        }
        else
        {
            // An image of varying size, such as a string's characters, has no fixed place in the
            // snapshot and is kept with the value.
            value.Image.Assign(image, imageSize);
        }
    }
    return bValueChanged;
}

// Called by the object's PreReplication while Update runs. A switch that really moves makes Update
// take every value and renews the id that FRepSwitchesMemo checks.
void FRepSharedState::SetCustomIsActiveOverride(UObject* owningObject, FName propertyName, bool bIsActive)
{
    if (!m_layout) return;
    const int32 call = m_customCall++;
    // PreReplication tends to switch the same properties in the same order, so the index found by
    // the n-th call last time is tried first by the n-th call now. A wrong hint only costs the
    // search.
    const int32 index = m_layout->FindParent(propertyName, m_customSequence.IsValidIndex(call) ? m_customSequence[call] : INDEX_NONE);
    if (call < 64)
    {
        // a PreReplication that switches a great many is held to what the list keeps
        if (m_customSequence.Num() <= call) m_customSequence.SetNum(call + 1);
        m_customSequence[call] = index;
    }
    if (index == INDEX_NONE)
    {
        UE_LOG(LogRep, Warning, "SetCustomIsActiveOverride: %s replicates no property %s", owningObject ? *owningObject->GetName() : "(null)",
               *propertyName.ToString());
        return;
    }
    if (index >= m_numValues) return;
    const uint8 active = bIsActive ? 1 : 0;
    uint8& slot = CustomActive()[index];
    if (slot != active)
    {
        // Setting a switch to what it already is leaves both alone, so a repeated call does not
        // force a full comparison.
        m_customChanged = true;
        m_switchesId = NextSwitchesId();
    }
    slot = active;
}

// ---------------------------------------------------------------------------------------------
// FRepOldValue

FRepOldValue::FRepOldValue(const FProperty& property, const void* value) : m_property(property)
{
    const FPropertyTypeOps& ops = property.GetOps();
    // Holds a typed copy in raw memory, at least one byte even for an empty type. The property is
    // kept by reference and must outlive this object, as the destructor needs its ops.
    m_storage = ::operator new(static_cast<SIZE_T>(ops.GetSize() > 0 ? ops.GetSize() : 1), std::align_val_t(alignof(std::max_align_t)));
    // Copy assigns to an existing value, so one has to be constructed first.
    ops.Construct(m_storage);
    ops.Copy(m_storage, value);
}

FRepOldValue::~FRepOldValue()
{
    m_property.GetOps().Destruct(m_storage);
    ::operator delete(m_storage, std::align_val_t(alignof(std::max_align_t)));
}

// ---------------------------------------------------------------------------------------------
// FRepLayout

const FRepLayout& FRepLayout::Get(UClass* cls)
{
    // Built on the first request and shared by all objects of the class. The reference is good
    // until ResetCache, after which GetCacheGeneration returns another number.
    TSharedPtr<FRepLayout>& slot = LayoutCache().FindOrAdd(cls);
    if (!slot.IsValid())
    {
        slot = TSharedPtr<FRepLayout>(new FRepLayout());
        slot->Build(cls);
    }
    return *slot;
}

namespace
{
uint32 GRepLayoutGeneration = 1;
}

void FRepLayout::ResetCache()
{
    LayoutCache().Reset();
    ++GRepLayoutGeneration;
}

uint32 FRepLayout::GetCacheGeneration()
{
    return GRepLayoutGeneration;
}

// Describes the class from its default object: lifetimes, offsets and image sizes are all read
// there. Without a default object the layout stays empty. The order of m_parents follows the
// class's properties, and the index in it goes on the wire, so both ends must reflect the same
// properties in the same order.
void FRepLayout::Build(UClass* cls)
{
    m_class = cls;
    m_parents.Reset();
    m_snapshotSize = 0;
    m_numFastArrays = 0;
    m_bMarksOnly = false;
    UObject* defaults = cls ? cls->GetDefaultObject() : nullptr;
    if (!defaults) return;
    TArray<FLifetimeProperty> lifetime;
    GetLifetimeReplicatedPropsOf(defaults, lifetime);
    for (FProperty* property : cls->GetProperties())
    {
        const FLifetimeProperty* entry = UE::Net::FindLifetimeProperty(lifetime, property->GetFName());
        // A property not declared for replication is left out, and a name already taken is not
        // added twice.
        if (!entry || FindParent(property->GetFName()) != INDEX_NONE) continue;
        FRepParentCmd cmd;
        cmd.Property = property;
        cmd.Condition = entry->Condition;
        cmd.RepNotifyCondition = entry->RepNotifyCondition;
        cmd.Serializer = entry->Serializer;
        UScriptStruct* structType = property->GetOps().GetStruct();
        cmd.bIsFastArray = structType && structType->IsChildOf(FFastArraySerializer::StaticStruct());
        // Numbers the fast arrays from 0 without gaps; the number is the place of the array's key
        // in FRepSharedState.
        if (cmd.bIsFastArray) cmd.FastArrayIndex = m_numFastArrays++;
        // a fast array replicated by marking has its items' identities and its key looked at only
        // when marked, as any marked value
        cmd.bIsPushBased = entry->bIsPushBased;
        cmd.PushBit = UE::Net::PushModel::GetBit(property->GetFName());
        // Equal bytes may stand for equal references only without a custom serializer, whose
        // output can depend on more than the bytes.
        cmd.bImageCoversReferences = cmd.Serializer && cmd.Serializer->GetImage && !cmd.Serializer->bCustomNetSerialize &&
                                     HasOnlyPlainReferences(property->GetOps());
        // Update checks this offset against each object before relying on it.
        cmd.ValueOffset = static_cast<int32>(static_cast<uint8*>(property->ContainerPtrToValuePtr(defaults)) - reinterpret_cast<uint8*>(defaults));
        // a value whose image is its own bytes (not a string's or an array's elements) has a fixed size
        const uint8* image = nullptr;
        int32 imageSize = 0;
        void* value = property->ContainerPtrToValuePtr(defaults);
        if (cmd.Serializer && cmd.Serializer->GetImage && !cmd.bIsFastArray && cmd.Serializer->GetImage(value, image, imageSize) &&
            image == value && imageSize > 0)
        {
            cmd.FixedImageSize = imageSize;  // its place in the snapshot: BuildImageRuns
        }
        // its image is a slot and a serial, the same in every weak pointer type
        static_assert(sizeof(TWeakObjectPtr<UObject>) == sizeof(FWeakObjectPtr));
        cmd.bIsWeakReference = cmd.FixedImageSize == static_cast<int32>(sizeof(FWeakObjectPtr)) && !cmd.Serializer->bCustomNetSerialize &&
                               property->GetOps().GetKind() == EPropertyKind::WeakObject;
        const FName declared = property->GetRepNotifyFunc();
        if (!declared.IsNone())
        {
            cmd.RepNotifyFunc = cls->FindFunctionByName(declared);
        }
        else
        {
            // "OnRep_m_questState", else the member's name without its prefix: "OnRep_QuestState"
            const FString name = property->GetName();
            cmd.RepNotifyFunc = cls->FindFunctionByName(FName(*("OnRep_" + name)));
            // The length test keeps bare[0] valid: a property called just "m_" has nothing left
            // after the prefix.
            if (!cmd.RepNotifyFunc && name.StartsWith("m_", ESearchCase::CaseSensitive) && name.Len() > 2)
            {
                FString bare = name.RightChop(2);
                bare[0] = FChar::ToUpper(bare[0]);
                cmd.RepNotifyFunc = cls->FindFunctionByName(FName(*("OnRep_" + bare)));
            }
        }
        // Only a name that was declared outright gives a warning; not finding a function by the
        // naming rule is normal.
        if (!cmd.RepNotifyFunc && !declared.IsNone())
        {
            UE_LOG(LogRep, Warning, "%s.%s names RepNotify %s, which the class does not reflect", *cls->GetName(), *property->GetName(),
                   *declared.ToString());
        }
        m_parents.Add(cmd);
    }
    BuildImageRuns();
    // Has to follow BuildImageRuns, which fills the lists tested here. A class counts only if each
    // of its properties goes by marks and it was declared so.
    m_bMarksOnly = m_imageRuns.IsEmpty() && m_otherParents.IsEmpty() && UE::Net::IsDeclaredReplicatedByMarksOnly(cls);
}

void FRepLayout::PrefetchImages(const void* object) const
{
    const uint8* const base = static_cast<const uint8*>(object);
    for (const FImageRun& run : m_imageRuns) FPlatformMemory::Prefetch(base + run.ValueOffset, run.Size);
    for (const FPrefetchRange& range : m_otherPrefetch) FPlatformMemory::Prefetch(base + range.Offset, range.Size);
}

// Sorts the properties into three groups: fixed images compared in runs, others looked at one by
// one, and marked ones. It also gives each fixed image its place in the snapshot.
void FRepLayout::BuildImageRuns()
{
    m_imageRuns.Reset();
    m_fixedImageParents.Reset();
    m_otherParents.Reset();
    m_valuesReadEachUpdate.Reset();
    m_pushParents.Reset();
    for (int32 i = 0; i < m_parents.Num(); ++i)
    {
        const FRepParentCmd& cmd = m_parents[i];
        // Tested first, so a marked property with a fixed image stays out of the runs and is not
        // compared unless marked.
        if (cmd.bIsPushBased)
        {
            m_pushParents.Add(i);
            continue;
        }
        (cmd.FixedImageSize > 0 ? m_fixedImageParents : m_otherParents).Add(i);
        // These values have their FValue read in each update even when nothing moved, so
        // PrefetchForUpdate fetches them.
        if ((cmd.FixedImageSize == 0 && !cmd.bIsFastArray) || cmd.bIsWeakReference) m_valuesReadEachUpdate.Add(i);
    }
    // the others start with what an update reads first (an array's header); a fast array's update
    // reads its keys and the identities it keeps, a few blocks on
    m_otherPrefetch.Reset();
    for (int32 i : m_otherParents)
    {
        const FRepParentCmd& cmd = m_parents[i];
        if (cmd.ValueOffset == INDEX_NONE) continue;
        const int32 size = cmd.bIsFastArray ? std::min(cmd.Property->GetSize(), MaxFastArrayPrefetchBytes) : 1;
        m_otherPrefetch.Add(FPrefetchRange{cmd.ValueOffset, size});
    }
    // Sorting by offset puts neighbours in memory next to each other, which the joining below
    // depends on.
    std::stable_sort(m_fixedImageParents.begin(), m_fixedImageParents.end(),
                     [this](int32 a, int32 b) { return m_parents[a].ValueOffset < m_parents[b].ValueOffset; });
    m_snapshotSize = 0;
    for (int32 i : m_fixedImageParents)
    {
        FRepParentCmd& cmd = m_parents[i];
        // Snapshot places are handed out in memory order. Values of 4 bytes at 100, 8 at 104 and 4
        // at 120 get places 0, 4 and 12; the first two form a run of 12 bytes at 100, and the
        // third starts a new run at 120.
        cmd.SnapshotOffset = m_snapshotSize;
        m_snapshotSize += cmd.FixedImageSize;
        // only values exactly side by side join a run: bytes between them are not the snapshot's
        if (!m_imageRuns.IsEmpty() && m_imageRuns.Last().ValueOffset + m_imageRuns.Last().Size == cmd.ValueOffset)
        {
            m_imageRuns.Last().Size += cmd.FixedImageSize;
            ++m_imageRuns.Last().NumParents;
            continue;
        }
        // FirstParent counts in m_fixedImageParents, not in m_parents; each run starts where the
        // one before it ends.
        const int32 first = m_imageRuns.IsEmpty() ? 0 : m_imageRuns.Last().FirstParent + m_imageRuns.Last().NumParents;
        m_imageRuns.Add(FImageRun{cmd.ValueOffset, cmd.SnapshotOffset, cmd.FixedImageSize, first, 1});
    }
    // a marked value keeps its last bytes in the snapshot too, outside every run
    for (int32 i : m_pushParents)
    {
        FRepParentCmd& cmd = m_parents[i];
        cmd.SnapshotOffset = m_snapshotSize;
        m_snapshotSize += cmd.FixedImageSize;
    }
    // an update with a few marks looks up their properties rather than going through every one
    m_pushParentsByBit.Reset();
    // One entry more than there are bits, so that the range from starts[bit] to starts[bit + 1]
    // also exists for bit 63.
    m_pushBitStarts.Init(0, 65);
    m_pushBits = 0;
    for (int32 bit = 0; bit < 64; ++bit)
    {
        // A bit without properties gets an empty range. If two properties share bit 2 and no
        // others exist, starts[2] is 0 and starts[3] onwards is 2.
        m_pushBitStarts[bit] = m_pushParentsByBit.Num();
        for (int32 i : m_pushParents)
        {
            if (m_parents[i].PushBit != (uint64{1} << bit)) continue;
            m_pushParentsByBit.Add(i);
            m_pushBits |= m_parents[i].PushBit;
        }
    }
    m_pushBitStarts[64] = m_pushParentsByBit.Num();
}

int32 FRepLayout::FindParent(FName propertyName, int32 hint) const
{
    // The hint is checked by name before use, so a stale one, or INDEX_NONE, falls through to the
    // search.
    if (m_parents.IsValidIndex(hint) && m_parents[hint].Property->GetFName() == propertyName) return hint;
    return FindParent(propertyName);
}

int32 FRepLayout::FindParent(FName propertyName) const
{
    for (int32 i = 0; i < m_parents.Num(); ++i)
    {
        if (m_parents[i].Property->GetFName() == propertyName) return i;
    }
    return INDEX_NONE;
}

// Decides for one connection whether a property may be sent. Replays are not told apart here:
// COND_SkipReplay holds for everyone, COND_ReplayOrOwner means the owner, and COND_ReplayOnly
// holds for nobody.
bool FRepLayout::IsConditionMet(ELifetimeCondition condition, const FRepConditionContext& context, bool bActive)
{
    // a property switched off in PreReplication is not sent, whatever its condition
    if (!bActive) return false;
    switch (condition)
    {
    case COND_None:
    case COND_SkipReplay:
        return true;
    case COND_InitialOnly:
        return context.bInitial;
    case COND_OwnerOnly:
    case COND_ReplayOrOwner:
        return context.bIsOwner;
    case COND_SkipOwner:
        return !context.bIsOwner;
    case COND_SimulatedOnly:
    case COND_SimulatedOrPhysics:
    case COND_SimulatedOnlyNoReplay:
    case COND_SimulatedOrPhysicsNoReplay:
        return context.ClientRole == ROLE_SimulatedProxy;
    case COND_AutonomousOnly:
        return context.ClientRole == ROLE_AutonomousProxy;
    case COND_InitialOrOwner:
        return context.bInitial || context.bIsOwner;
    case COND_Custom:
        return true;  // the switch alone
    case COND_ReplayOnly:
    default:
        return false;
    }
}

// Packs what the conditions depend on into a byte: bit 0 for the owner, the role above it. An
// owner whose role has the value 2 gives 1 | (2 << 1) = 5. bInitial is not in it, as IsUpToDate
// tests that separately.
uint8 FRepLayout::ConditionKey(const FRepConditionContext& context)
{
    return static_cast<uint8>((context.bIsOwner ? 1u : 0u) | (static_cast<uint32>(context.ClientRole) << 1));
}

bool FRepLayout::IsUpToDate(const FRepSharedState& shared, const FRepConnectionState& sent, const FRepConditionContext& context)
{
    // A ComparedSerial of 0 means this connection has not compared yet; change serials start at 1.
    // Changed conditions need a new pass even if no value moved, since other properties may now be
    // due.
    return !context.bInitial && sent.ComparedSerial != 0 && sent.ComparedSerial == shared.ChangeSerial &&
           sent.ComparedConditions == ConditionKey(context);
}

// Used for comparing, sending and receiving alike, so the bits written and read follow the same
// path for a property.
void FRepLayout::SerializeValue(const FRepParentCmd& cmd, FArchive& ar, void* value) const
{
    if (cmd.Serializer && cmd.Serializer->Serialize) cmd.Serializer->Serialize(ar, value);
    else UE::Net::SerializeNetValue(cmd.Property->GetOps(), ar, value);
}

// Writes, for each property due, a 1 bit, its index and its value, then a 0 bit as the end, and
// returns how many were written. ar must be an FBitWriter, and shared must have been updated for
// this object first. The record in sent is changed as if the bits will arrive.
int32 FRepLayout::WriteProperties(FArchive& ar, UObject* object, FRepSharedState& shared, FRepConnectionState& sent,
                                  const FRepConditionContext& context) const
{
    const int32 num = Num();
    FBitWriter& writer = static_cast<FBitWriter&>(ar);
    int32 count = 0;
    // Even with nothing to send the end bit is written, because the reader expects it.
    if (IsUpToDate(shared, sent, context) || shared.NumValues() != num)
    {
        uint8 end = 0;
        writer.SerializeBits(&end, 1);
        return 0;
    }
    sent.LastSent.SetNum(num);
    sent.LastSentSerial.SetNum(num);
    sent.bSent.SetNum(num);
    sent.DeltaStates.SetNum(num);
    sent.bDeltaSent.SetNum(num);
    for (int32 i = 0; i < num; ++i)
    {
        const FRepParentCmd& cmd = m_parents[i];
        // The record of what was sent stays as it is, so once the condition holds again the value
        // is compared with what this connection last got.
        if (!IsConditionMet(cmd.Condition, context, shared.IsCustomActive(i))) continue;
        void* value = cmd.Property->ContainerPtrToValuePtr(object);
        if (cmd.bIsFastArray)
        {
            // Without an earlier state on this connection, or in an initial pass, the array is
            // written in full.
            const bool bDelta = !context.bInitial && sent.bDeltaSent[i];
            FFastArraySerializer* array = static_cast<FFastArraySerializer*>(value);
            if (bDelta && sent.DeltaStates[i].ArrayReplicationKey == array->ArrayReplicationKey) continue;
            // The header goes out before it is known whether the array has anything for this
            // connection; the mark allows it to be taken back.
            const FBitWriterMark mark(writer);
            uint8 more = 1;
            uint32 index = static_cast<uint32>(i);
            writer.SerializeBits(&more, 1);
            writer.SerializeInt(index, static_cast<uint32>(num));
            FFastArrayDeltaState newState;
            FNetDeltaSerializeInfo parms;
            parms.Writer = &writer;
            parms.OldState = bDelta ? &sent.DeltaStates[i] : nullptr;
            parms.NewState = &newState;
            if (array->NetDeltaSerialize(parms))
            {
                sent.DeltaStates[i] = std::move(newState);
                sent.bDeltaSent[i] = 1;
                ++count;
            }
            else
            {
                mark.Pop(writer);
                // nothing changed for this connection: its state still says so under the new key
                if (bDelta) sent.DeltaStates[i] = std::move(newState);
            }
            continue;
        }
        const FRepSharedState::FValue& current = shared.GetValue(i);
        TArray<uint8>& lastSent = sent.LastSent[i];
        // most values of a changed object are as they were: their serial tells without the bytes
        if (!context.bInitial && sent.bSent[i] &&
            (sent.LastSentSerial[i] == current.BytesSerial || current.Bytes.Equals(lastSent.GetData(), lastSent.Num())))
        {
            // A value that went from A to B and back to A between two sends has a new serial but
            // the bytes last sent. Taking over the serial spares the byte comparison next time.
            sent.LastSentSerial[i] = current.BytesSerial;
            continue;
        }
        uint8 more = 1;
        uint32 index = static_cast<uint32>(i);
        writer.SerializeBits(&more, 1);
        writer.SerializeInt(index, static_cast<uint32>(num));
        // References have to go through this connection's package map, so the value is serialized
        // again; any other value is copied from the bits made once in Update.
        if (current.bHasReferences) SerializeValue(cmd, writer, value);
        else writer.SerializeBits(const_cast<uint8*>(current.Bytes.GetData()), current.NumBits);
        lastSent.Reset();
        lastSent.Append(current.Bytes.GetData(), current.Bytes.Num());
        sent.LastSentSerial[i] = current.BytesSerial;
        sent.bSent[i] = 1;
        ++count;
    }
    uint8 end = 0;
    writer.SerializeBits(&end, 1);
    // Recorded after the whole pass, so IsUpToDate can skip this connection until a value or its
    // conditions change.
    sent.ComparedSerial = shared.ChangeSerial;
    sent.ComparedConditions = ConditionKey(context);
    return count;
}

// Reads what WriteProperties wrote, straight into the object. False means the data was malformed;
// properties read before that point have already been changed. Notifies are left to
// CallRepNotifies.
bool FRepLayout::ReceiveProperties(FBitReader& ar, UPackageMapClient* map, UObject* object, FRepReceiveResult& outResult,
                                   TArray<FRepUnmappedProperty>& unmapped) const
{
    const int32 num = Num();
    for (;;)
    {
        uint8 more = 0;
        ar.SerializeBits(&more, 1);
        if (ar.IsError()) return false;
        if (!(more & 1)) return true;
        uint32 index = 0;
        // Refuses an index outside the layout, so the lookup in m_parents below stays in range.
        if (!UE::Net::SerializeCheckedInt(ar, index, static_cast<uint32>(num))) return false;
        const FRepParentCmd& cmd = m_parents[static_cast<int32>(index)];
        void* value = cmd.Property->ContainerPtrToValuePtr(object);
        // If a property comes twice, the old value stays the one from before the first.
        if (!outResult.Received.Contains(static_cast<int32>(index)))
        {
            outResult.Received.Add(static_cast<int32>(index));
            // An empty pointer is added when no copy is needed, which keeps OldValues and Received
            // in step by slot. For a fast array the missing copy later counts as changed.
            outResult.OldValues.Emplace(cmd.RepNotifyFunc && !cmd.bIsFastArray ? std::make_unique<FRepOldValue>(*cmd.Property, value) : nullptr);
        }
        if (cmd.bIsFastArray)
        {
            FNetDeltaSerializeInfo parms;
            parms.Reader = &ar;
            std::optional<FUnmappedItemTracker> tracker;
            if (map) parms.ItemTracker = &tracker.emplace(map, ar, static_cast<int32>(index), unmapped);
            if (!static_cast<FFastArraySerializer*>(value)->NetDeltaSerialize(parms) || ar.IsError()) return false;
            continue;
        }
        // The list must hold only this value's unresolved references when it is read below.
        if (map) map->ResetTrackedUnmapped();
        const int64 start = ar.GetPosBits();
        SerializeValue(cmd, ar, value);
        if (ar.IsError()) return false;
        // The new value replaces whatever was waiting for this property; bits left here would be
        // read over it once their reference resolved.
        unmapped.RemoveAll([&](const FRepUnmappedProperty& entry) { return entry.Index == static_cast<int32>(index); });
        if (map && !map->GetTrackedUnmapped().IsEmpty())
        {
            FRepUnmappedProperty entry;
            entry.Index = static_cast<int32>(index);
            entry.NumBits = ar.GetPosBits() - start;
            // Kept as raw bits, so that ResolveUnmapped can read the value again in full when an
            // object turns up.
            CopyBits(ar.GetData(), start, entry.NumBits, entry.Bits);
            entry.Guids = map->GetTrackedUnmapped();
            unmapped.Add(std::move(entry));
        }
    }
}

void FRepLayout::CallRepNotifies(UObject* object, const FRepReceiveResult& result) const
{
    TArray<int32> order;
    for (int32 slot = 0; slot < result.Received.Num(); ++slot) order.Add(slot);
    // Sorts slots by property index, so notifies run in layout order whatever order the values
    // came in. Received 5 and 2 gives the slots 1 and 0, and property 2 is reported first.
    order.Sort([&](int32 a, int32 b) { return result.Received[a] < result.Received[b]; });
    for (int32 slot : order)
    {
        const FRepParentCmd& cmd = m_parents[result.Received[slot]];
        if (!cmd.RepNotifyFunc) continue;
        const FRepOldValue* old = result.OldValues[slot].get();
        const void* current = cmd.Property->ContainerPtrToValuePtr(static_cast<const void*>(object));
        // Without an old copy the property counts as changed, which is how fast arrays get their
        // notify.
        const bool bChanged = !old || !cmd.Property->Identical(old->Get(), current);
        if (cmd.RepNotifyCondition == REPNOTIFY_Always || bChanged) CallRepNotify(object, cmd, old ? old->Get() : nullptr);
    }
}

// Reads waiting values again once at least one of their references can be found, and calls their
// notifies. Returns true if any entry was tried, even if its value came out the same.
bool FRepLayout::ResolveUnmapped(UPackageMapClient* map, UObject* object, TArray<FRepUnmappedProperty>& unmapped) const
{
    if (!map || unmapped.IsEmpty()) return false;
    FNetGUIDCache* cache = map->GetGuidCache();
    bool bAny = false;
    TArray<int32> resolvedFastArrays;
    // No step in the header: removing an entry moves the next one to i, so i goes up only when the
    // entry stays.
    for (int32 i = 0; i < unmapped.Num();)
    {
        FRepUnmappedProperty& entry = unmapped[i];
        const bool bSomeResolved = entry.Guids.ContainsByPredicate([&](FNetworkGUID guid) { return cache->GetObjectFromNetGUID(guid) != nullptr; });
        if (!bSomeResolved || !m_parents.IsValidIndex(entry.Index))
        {
            ++i;
            continue;
        }
        const FRepParentCmd& cmd = m_parents[entry.Index];
        void* value = cmd.Property->ContainerPtrToValuePtr(object);
        if (entry.FastArrayItemID != INDEX_NONE)
        {
            // the item is read again and reported changed; the array's RepNotify follows once
            FNetBitReader reader(map, entry.Bits.GetData(), entry.NumBits);
            map->ResetTrackedUnmapped();
            FNetDeltaSerializeInfo parms;
            parms.Reader = &reader;
            parms.ResolveItemID = entry.FastArrayItemID;
            const bool bOk = cmd.bIsFastArray && static_cast<FFastArraySerializer*>(value)->NetDeltaSerialize(parms) && !reader.IsError();
            TArray<FNetworkGUID> remaining = map->GetTrackedUnmapped();
            // An entry that can not be read is dropped as well, or it would be tried again each
            // time.
            if (!bOk || remaining.IsEmpty()) unmapped.RemoveAt(i);
            else
            {
                entry.Guids = std::move(remaining);
                ++i;
            }
            bAny = true;
            // The pointer difference gives the property's index. AddUnique leaves one notify per
            // array, however many of its items resolved.
            if (bOk) resolvedFastArrays.AddUnique(cmd.RepNotifyFunc ? static_cast<int32>(&cmd - m_parents.GetData()) : INDEX_NONE);
            continue;
        }
        // Copied before the read below overwrites the value, for the comparison and for the
        // notify.
        const FRepOldValue old(*cmd.Property, value);
        FNetBitReader reader(map, entry.Bits.GetData(), entry.NumBits);
        map->ResetTrackedUnmapped();
        SerializeValue(cmd, reader, value);
        const bool bError = reader.IsError();
        TArray<FNetworkGUID> remaining = map->GetTrackedUnmapped();
        const bool bChanged = !cmd.Property->Identical(old.Get(), value);
        if (bError || remaining.IsEmpty())
        {
            unmapped.RemoveAt(i);
        }
        else
        {
            // With two references and one found, the value is written now, and the entry waits on
            // for the other alone.
            entry.Guids = std::move(remaining);
            ++i;
        }
        bAny = true;
        if (cmd.RepNotifyFunc && (bChanged || cmd.RepNotifyCondition == REPNOTIFY_Always)) CallRepNotify(object, cmd, old.Get());
    }
    // Run after the loop, so an array's notify sees all the items that resolved in this call.
    for (int32 index : resolvedFastArrays)
    {
        if (index != INDEX_NONE) CallRepNotify(object, m_parents[index], nullptr);
    }
    return bAny;
}
