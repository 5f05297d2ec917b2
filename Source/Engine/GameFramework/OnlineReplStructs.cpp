/*
 * Compares, hashes, serializes and imports unique net ids. The archive and the text import both
 * carry an id as a string and rebuild it as a FUniqueNetIdString, whatever type it had before. An
 * empty holder is a valid value throughout: it equals another empty one, hashes to 0 and is
 * written as size 0.
 */
#include "GameFramework/OnlineReplStructs.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogOnlineRepl, Log, All);

namespace
{
// Longer than any id a service hands out; a bigger size on the wire is a corrupt or hostile packet.
constexpr int32 MaxNetIdSize = 1024;
}

bool FUniqueNetId::operator==(const FUniqueNetId& other) const
{
    const int32 size = GetSize();
    if (size != other.GetSize()) return false;
    // Size 0 is settled first, so the byte pointers are not used for empty ids.
    return size == 0 || std::memcmp(GetBytes(), other.GetBytes(), static_cast<size_t>(size)) == 0;
}

bool FUniqueNetIdRepl::operator==(const FUniqueNetIdRepl& other) const
{
    const bool valid = UniqueNetId.IsValid();
    if (valid != other.UniqueNetId.IsValid()) return false;
    // A shared pointer to the same id skips the byte comparison.
    return !valid || UniqueNetId.Get() == other.UniqueNetId.Get() || *UniqueNetId == *other.UniqueNetId;
}

FArchive& operator<<(FArchive& ar, FUniqueNetIdRepl& value)
{
    int32 size = (!ar.IsLoading() && value.UniqueNetId.IsValid()) ? value.UniqueNetId->GetSize() : 0;
    ar << size;
    if (ar.IsLoading())
    {
        // Cleared before any check, so a refused size, a failed read or empty text leaves no old
        // id behind.
        value.UniqueNetId.Reset();
        if (size < 0 || size > MaxNetIdSize)
        {
            UE_LOG(LogOnlineRepl, Warning, "FUniqueNetIdRepl: refusing a net id of size %d", size);
            ar.SetError();
            return ar;
        }
        // The writer sends no string after a size of 0, so reading one here would consume the data
        // that follows.
        if (size == 0) return ar;
        FString text;
        ar << text;
        if (!ar.IsError() && !text.IsEmpty()) value.UniqueNetId = TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text));
        return ar;
    }
    if (size > 0)
    {
        FString text = value.UniqueNetId->ToString();
        ar << text;
    }
    return ar;
}

uint32 GetTypeHash(const FUniqueNetIdRepl& value)
{
    return value.UniqueNetId.IsValid() ? GetTypeHash(value.UniqueNetId->ToString()) : 0u;
}

bool TPropertyTraits<FUniqueNetIdRepl>::Import(const char*& buffer, FUniqueNetIdRepl& v, bool bDelimited)
{
    FString text;
    if (!UE::PropertyText::ReadToken(buffer, text, bDelimited)) return false;
    // Empty text is a successful import of an empty id; only an unreadable token returns false.
    v.UniqueNetId = text.IsEmpty() ? TSharedPtr<const FUniqueNetId>() : TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text));
    return true;
}
