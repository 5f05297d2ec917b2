/*
 * Loads whole files into memory and saves them through a temporary file. Each load goes through
 * ReadBytes into a local buffer, and the caller's result is replaced only after that succeeded, so
 * a failed read leaves it untouched; the text loaders then decode with BufferToString. Both savers
 * share WriteAtomically, whose order is fixed: make the directory, write and close the temporary
 * file, then rename. File errors are logged and returned as false.
 */
#include "Core/Misc/FileHelper.h"

#include "Core/Logging/LogMacros.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogFileHelper, Log, All);

namespace fs = std::filesystem;

namespace
{
// The lead byte's high bits tell how many bytes follow, and each later byte carries six bits:
// U+20AC becomes E2 82 AC. Surrogate values are not rejected here, so Utf16ToUtf8 has to filter
// them first.
void AppendUtf8(std::string& out, uint32 codePoint)
{
    if (codePoint < 0x80)
    {
        out.push_back(static_cast<char>(codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string Utf16ToUtf8(const uint8* data, SIZE_T size, bool bBigEndian)
{
    constexpr uint32 Replacement = 0xFFFD;  // for a surrogate without its partner
    std::string out;
    out.reserve(size / 2);
    auto unitAt = [&](SIZE_T i) -> uint32 {
        return bBigEndian ? (static_cast<uint32>(data[i]) << 8) | data[i + 1] : (static_cast<uint32>(data[i + 1]) << 8) | data[i];
    };
    // Steps by one two-byte unit; an odd last byte is ignored.
    for (SIZE_T i = 0; i + 1 < size; i += 2)
    {
        const uint32 unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 3 < size)
            {
                const uint32 low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    // Each half supplies ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600. The extra step then skips the low half.
                    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            // Only the high half is consumed, so the unit after it is still decoded by itself.
            AppendUtf8(out, Replacement);
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            AppendUtf8(out, Replacement);
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool ReadBytes(const FString& filename, std::string& out)
{
    std::FILE* file = std::fopen(*filename, "rb");
    if (!file)
    {
        if (errno == ENOENT) UE_LOG(LogFileHelper, Verbose, "No file %s", *filename);
        else UE_LOG(LogFileHelper, Warning, "Cannot open %s: %s", *filename, std::strerror(errno));
        return false;
    }
    out.clear();
    char buffer[65536];
    SIZE_T read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out.append(buffer, read);
    // fread returns 0 for both end of file and failure, so the loop alone cannot tell them apart.
    // The error flag has to be read before fclose, after which file is no longer valid.
    const bool bFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (bFailed)
    {
        // a directory opens on Linux but does not read
        UE_LOG(LogFileHelper, Warning, "Cannot read %s", *filename);
        return false;
    }
    return true;
}

bool WriteAtomically(const FString& filename, const void* data, SIZE_T size)
{
    static std::atomic<uint32> GTempCounter{0};
    std::error_code error;
    const fs::path path(filename.GetStd());
    if (path.has_parent_path())
    {
        // The return value is also false when the directory already exists, so only error shows a
        // failure.
        fs::create_directories(path.parent_path(), error);
        if (error)
        {
            UE_LOG(LogFileHelper, Warning, "Cannot make the directory of %s: %s", *filename, error.message().c_str());
            return false;
        }
    }
    if (fs::is_directory(path, error))
    {
        UE_LOG(LogFileHelper, Warning, "Cannot save %s: it is a directory", *filename);
        return false;
    }

    // Beside the target, so the rename stays on one file system and is atomic.
    const std::string tempName = "." + path.filename().string() + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(GTempCounter.fetch_add(1));
    // Process id and counter keep the name distinct between processes and between threads saving
    // the same file at once.
    const fs::path temp = path.parent_path() / tempName;
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
    {
        UE_LOG(LogFileHelper, Warning, "Cannot write %s: %s", *filename, std::strerror(errno));
        return false;
    }
    // Size 0 skips fwrite, so data may be null and an empty file results.
    bool bOk = size == 0 || std::fwrite(data, 1, size, file) == size;
    // The calls stand before && so that the file is flushed and closed even after a failed write;
    // either can also report a late write error.
    bOk = std::fflush(file) == 0 && bOk;
    bOk = std::fclose(file) == 0 && bOk;
    if (bOk)
    {
        fs::rename(temp, path, error);
        bOk = !error;
    }
    if (!bOk)
    {
        UE_LOG(LogFileHelper, Warning, "Cannot write %s%s%s", *filename, error ? ": " : "", error ? error.message().c_str() : "");
        // Removed last, as this call overwrites the error that the log line above prints.
        fs::remove(temp, error);
    }
    return bOk;
}
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& result, const FString& filename)
{
    std::string bytes;
    if (!ReadBytes(filename, bytes)) return false;
    result.Empty();
    result.Append(reinterpret_cast<const uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
    return true;
}

bool FFileHelper::LoadFileToString(FString& result, const FString& filename)
{
    std::string bytes;
    if (!ReadBytes(filename, bytes)) return false;
    result = BufferToString(reinterpret_cast<const uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
    return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& result, const FString& filename)
{
    FString text;
    if (!LoadFileToString(text, filename)) return false;
    result.Empty();
    const std::string& content = text.GetStd();
    SIZE_T start = 0;
    while (start < content.size())
    {
        SIZE_T end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        SIZE_T lineEnd = end;
        // Testing lineEnd > start keeps an empty line from looking at the character before it. The
        // text a\r\n\r\nb\n yields three lines: a, an empty one and b.
        if (lineEnd > start && content[lineEnd - 1] == '\r') --lineEnd;
        result.Add(FString(content.substr(start, lineEnd - start)));
        // Steps past the line break; with no final break start ends at size + 1, which also stops
        // the loop.
        start = end + 1;
    }
    return true;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& data, const FString& filename)
{
    return WriteAtomically(filename, data.GetData(), static_cast<SIZE_T>(data.Num()));
}

bool FFileHelper::SaveStringToFile(const FString& text, const FString& filename)
{
    return WriteAtomically(filename, text.GetStd().data(), text.GetStd().size());
}

FString FFileHelper::BufferToString(const uint8* data, int32 size)
{
    if (!data || size <= 0) return FString();
    const SIZE_T length = static_cast<SIZE_T>(size);
    if (length >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    {
        return FString(std::string(reinterpret_cast<const char*>(data) + 3, length - 3));
    }
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xFE) return FString(Utf16ToUtf8(data + 2, length - 2, false));
    if (length >= 2 && data[0] == 0xFE && data[1] == 0xFF) return FString(Utf16ToUtf8(data + 2, length - 2, true));
    // Without a mark the bytes are taken as UTF-8 and copied as they are, without validation.
    return FString(std::string(reinterpret_cast<const char*>(data), length));
}
