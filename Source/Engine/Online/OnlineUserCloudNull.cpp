/*
 * Keeps user cloud files in a local directory. A read loads the file at once into a cache held by
 * name and posts its completion to the game thread; GetFileContents then copies from that cache.
 * Writes go straight to disk and leave the cache alone, so a new read is needed to see them.
 */
#include "Online/OnlineUserCloudNull.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Engine/SaveGameSystem.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Online/OnlineSubsystemTypes.h"

#include <cctype>

namespace
{
// Makes the cache ignore case: "Save1" and "save1" share an entry. The cast to unsigned char is
// needed because tolower is undefined for negative char values.
std::string UserCloudKey(const FString& fileName)
{
    std::string key = fileName.GetStd();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
}

FString FOnlineUserCloudNull::GetDirectory()
{
    FString directory;
    if (!FParse::Value(FCommandLine::Get(), "-UserCloudDir=", directory) || directory.IsEmpty()) directory = FPaths::ProjectSavedDir() + "UserCloud/";
    // GetFilename appends the name directly, so without the slash "cloud" and "a" would become
    // "clouda".
    if (!directory.EndsWith("/")) directory += "/";
    return directory;
}

bool FOnlineUserCloudNull::GetFilename(const FString& fileName, FString& outFilename) const
{
    if (!FSaveGameSystem::IsValidSlotName(fileName))
    {
        UE_LOG(LogOnline, Warning, "FOnlineUserCloudNull: refusing the file name '%.64s'", *fileName);
        return false;
    }
    outFilename = GetDirectory() + fileName;
    return true;
}

bool FOnlineUserCloudNull::ReadUserFile(const FUniqueNetId& userId, const FString& fileName)
{
    FString filename;
    if (!userId.IsValid() || !GetFilename(fileName, filename)) return false;
    TArray<uint8> contents;
    const int64 size = FFileManager::Get().FileSize(filename);
    // The size is checked before loading, so an oversized file is never brought into memory.
    const bool bRead = size >= 0 && size <= FSaveGameSystem::MaxFileSize && FFileHelper::LoadFileToArray(contents, filename);
    // A failed read drops the earlier contents, so GetFileContents cannot return stale data after
    // it.
    if (bRead) m_readContents[UserCloudKey(fileName)] = std::move(contents);
    else m_readContents.erase(UserCloudKey(fileName));
    // a service answers later, on the game thread; a cloud gone by then answers nothing
    std::weak_ptr<bool> alive = m_alive;
    // The caller's id is only a reference and may be gone when the task runs, so the task carries
    // its own copy.
    const FUniqueNetIdString user(userId.ToString());
    // The alive check must come before any use of this, which may have been destroyed since the
    // post.
    FGameThreadTasks::Post([this, alive, user, fileName, bRead]() {
        if (alive.expired()) return;
        OnReadUserFileCompleteDelegates.Broadcast(bRead, user, fileName);
    });
    return true;
}

bool FOnlineUserCloudNull::GetFileContents(const FUniqueNetId& userId, const FString& fileName, TArray<uint8>& outContents)
{
    const auto found = m_readContents.find(UserCloudKey(fileName));
    if (!userId.IsValid() || found == m_readContents.end()) return false;
    outContents = found->second;
    return true;
}

bool FOnlineUserCloudNull::WriteUserFile(const FUniqueNetId& userId, const FString& fileName, const TArray<uint8>& contents)
{
    FString filename;
    if (!userId.IsValid() || !GetFilename(fileName, filename)) return false;
    if (!FFileHelper::SaveArrayToFile(contents, filename))
    {
        UE_LOG(LogOnline, Warning, "FOnlineUserCloudNull: could not write '%s'", *fileName);
        return false;
    }
    return true;
}
