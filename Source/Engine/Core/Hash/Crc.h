// FCrc: the CRC-32 checksums that identifiers and stored records are built on. Game data keys
// (quest, tier and object identifiers sent to telemetry or kept in save games) are CRCs of
// names, so these must give exactly the standard IEEE 802.3 CRC-32 as zlib computes it.
#pragma once

#include "Core/CoreTypes.h"

class FString;

struct FCrc
{
    // The standard CRC-32 (reflected polynomial 0xEDB88320). `crc` is a previous result to
    // continue from, so MemCrc32(b, n, MemCrc32(a, m)) equals the CRC of a followed by b.
    static uint32 MemCrc32(const void* data, int64 length, uint32 crc = 0);

    // CRC-32 of UTF-8 text where each character counts as four bytes: its 16-bit unit low byte
    // first, then two zeros (a character beyond 16 bits is two such units); that is how the game's
    // name hashes were defined over wide strings.
    static uint32 StrCrc32(const char* text, uint32 crc = 0);
    static uint32 StrCrc32(const FString& text, uint32 crc = 0);

    // The game's name hash: StrCrc32 of the lower-cased text, 0 for empty text, so that
    // "ABC" and "abc" name the same thing.
    static uint32 StrCrc32Lower(const FString& text);

    // The older case-insensitive name checksum that saved records of quest ids and feat
    // configuration names are keyed by: a CRC over the most-significant-bit-first table of
    // polynomial 0x04C11DB7, fed like a reflected CRC with each upper-cased 16-bit unit as its low
    // byte and then its high byte; no inversion, so the empty text hashes to 0. Only ASCII letters
    // are upper-cased (names are ASCII).
    static uint32 StriHash(const FString& text);
};
