/*
 * Gives archives their shared encodings for packed integers, bools, strings and object references,
 * all built on the virtual Serialize. One function handles both directions, with IsLoading
 * choosing the branch, so the bytes written and the bytes read must stay in step. Failures go into
 * the archive's error flag, which the packed-integer and string loaders test before using what
 * they read.
 */
#include "Core/Serialization/Archive.h"

#include "Core/Serialization/SerializationLog.h"

DEFINE_LOG_CATEGORY(LogSerialization);

// 300 travels as 0xAC 0x02: its low seven bits plus the continuation bit, then the remaining 2.
// Zero still takes one byte.
void FArchive::SerializeIntPacked(uint32& value)
{
    if (IsLoading())
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            uint8 byte = 0;
            Serialize(&byte, 1);
            if (IsError()) { value = 0; return; }
            value |= static_cast<uint32>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return;
        }
        // Five groups of seven bits already cover 32 bits, so a fifth byte that still announces
        // another is malformed.
        SetError();
        value = 0;
    }
    else
    {
        uint32 remaining = value;
        do
        {
            uint8 byte = static_cast<uint8>(remaining & 0x7f);
            remaining >>= 7;
            if (remaining) byte |= 0x80;
            Serialize(&byte, 1);
        } while (remaining);
    }
}

// Saving writes nothing, so loading must consume nothing either.
FArchive& FArchive::operator<<(UObject*& value)
{
    // Plain archives carry no object references.
    if (IsLoading()) value = nullptr;
    return *this;
}

bool FArchive::CheckLoadedCount(int64 count, int64 elementSize)
{
    if (count < 0)
    {
        if (!IsError())
        {
            UE_LOG(LogSerialization, Warning, "%s: refusing a negative count (%lld) read from the stream",
                   *GetArchiveName(), static_cast<long long>(count));
        }
        SetError();
        return false;
    }
    const int64 total = TotalSize();
    const int64 pos = Tell();
    // An archive that reports no size or position skips this bound.
    if (total != INDEX_NONE && pos != INDEX_NONE && count * elementSize > total - pos)
    {
        if (!IsError())
        {
            UE_LOG(LogSerialization, Warning, "%s: refusing a count of %lld (%lld bytes each) with only %lld bytes left",
                   *GetArchiveName(), static_cast<long long>(count), static_cast<long long>(elementSize),
                   static_cast<long long>(total - pos));
        }
        SetError();
        return false;
    }
    return true;
}

FArchive& operator<<(FArchive& ar, bool& v)
{
    uint32 word = v ? 1 : 0;
    ar.Serialize(&word, 4);
    if (ar.IsLoading()) v = word != 0;
    return ar;
}

FArchive& operator<<(FArchive& ar, FString& v)
{
    // length including the terminator, then the bytes and the terminator
    int32 saveNum = v.IsEmpty() ? 0 : v.Len() + 1;
    ar << saveNum;
    if (ar.IsLoading())
    {
        v.Empty();
        if (saveNum == 0) return ar;
        if (!ar.CheckLoadedCount(saveNum, 1)) return ar;
        std::string bytes(static_cast<SIZE_T>(saveNum), '\0');
        ar.Serialize(bytes.data(), saveNum);
        if (ar.IsError()) return ar;
        // The count includes the terminator: "abc" travels as 4 and then four bytes, the last
        // dropped here.
        bytes.resize(static_cast<SIZE_T>(saveNum - 1));
        v = FString(std::move(bytes));
    }
    else if (saveNum > 0)
    {
        ar.Serialize(const_cast<char*>(*v), saveNum);
    }
    return ar;
}
