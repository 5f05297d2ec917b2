// Whole-file reads and writes. Text is UTF-8 in memory; reading also accepts a UTF-8 byte-order mark
// (dropped) and UTF-16 with its mark (converted), as tools on Windows write them. Saving writes to
// a temporary file beside the target and renames it over the target, so a crash mid-write leaves
// the old file or the new one, never half of one; missing directories are made.
// Failures return false with a log line; a missing file is not an error worth more than Verbose.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"

struct FFileHelper
{
    static bool LoadFileToArray(TArray<uint8>& result, const FString& filename);
    static bool LoadFileToString(FString& result, const FString& filename);
    // Lines without their "\n" or "\r\n"; a last empty line (the file's final line break) is not one.
    static bool LoadFileToStringArray(TArray<FString>& result, const FString& filename);

    static bool SaveArrayToFile(const TArray<uint8>& data, const FString& filename);
    // UTF-8, without a byte-order mark.
    static bool SaveStringToFile(const FString& text, const FString& filename);

    // Bytes of a text file to UTF-8, as LoadFileToString reads them.
    static FString BufferToString(const uint8* data, int32 size);
};
