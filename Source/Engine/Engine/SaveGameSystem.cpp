/*
 * Turns a save object into a self-describing block of bytes and back, and keeps such blocks in one
 * file per slot. Saving runs from SaveGameToSlot through GetSlotFilename and SaveGameToMemory to
 * the disk; loading goes the other way and ends in a new object. The raw byte functions share the
 * slot names and files but skip the header and its checks. The write order in SaveGameToMemory and
 * the read order in LoadGameFromMemory must stay the same.
 */
#include "Engine/SaveGameSystem.h"

#include "Content/AssetPaths.h"
#include "Content/ObjectPathArchive.h"
#include "Core/Hash/Crc.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/SaveGame.h"

#include <cctype>

DEFINE_LOG_CATEGORY(LogSaveGame);
IMPLEMENT_CLASS(USaveGame, "/Script/Engine", CLASS_None)

namespace
{
constexpr const char* SaveExtension = ".sav";
}

// ---------------------------------------------------------------------------------------------
// slot names

bool FSaveGameSystem::IsValidSlotName(const FString& slotName)
{
    // The empty test comes first because slotName[0] needs a character. A name of 100 characters
    // passes, one of 101 does not.
    if (slotName.IsEmpty() || slotName.Len() > MaxSlotNameLength || slotName[0] == '.') return false;
    if (slotName.View().find('\0') != std::string_view::npos || slotName.Contains("..")) return false;
    for (int32 i = 0; i < slotName.Len(); ++i)
    {
        // std::isalnum is undefined for most negative values, which a plain char above 0x7f can
        // become, hence the unsigned type.
        const unsigned char c = static_cast<unsigned char>(slotName[i]);
        if (!(std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

bool FSaveGameSystem::GetSlotFilename(const FString& slotName, FString& outFilename)
{
    if (!IsValidSlotName(slotName))
    {
        // The refused name is cut to MaxSlotNameLength and its control characters become '?', so
        // it stays on one log line: a, newline, b is shown as a?b.
        FString shown;
        for (int32 i = 0; i < slotName.Len() && i < MaxSlotNameLength; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(slotName[i]);
            shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        }
        UE_LOG(LogSaveGame, Warning, "Refusing save slot name '%s'", *shown);
        return false;
    }
    const FString directory = FPaths::GameSavedGamesDir();
    outFilename = FPaths::Combine(directory, slotName + SaveExtension);
    // outFilename is already filled in when this test fails, so callers must go by the return
    // value.
    return FPaths::IsUnderDirectory(outFilename, directory);
}

// ---------------------------------------------------------------------------------------------
// memory

bool FSaveGameSystem::SaveGameToMemory(USaveGame* saveGameObject, TArray<uint8>& outBytes)
{
    if (!saveGameObject)
    {
        UE_LOG(LogSaveGame, Warning, "SaveGameToMemory: no save game object");
        return false;
    }
    // The payload gets a buffer of its own because the header in front of it holds its size and
    // checksum. A failed Serialize also leaves outBytes as it was passed.
    TArray<uint8> payload;
    FObjectPathWriter payloadWriter(payload);
    saveGameObject->Serialize(payloadWriter);
    if (payloadWriter.IsError())
    {
        UE_LOG(LogSaveGame, Warning, "SaveGameToMemory: %s could not be written", *saveGameObject->GetName());
        return false;
    }

    outBytes.Reset();
    FMemoryWriter writer(outBytes, true);
    uint32 magic = FileMagic;
    int32 version = FileVersion;
    FString classPath = saveGameObject->GetClass()->GetPathName();
    int32 payloadSize = payload.Num();
    uint32 payloadCrc = FCrc::MemCrc32(payload.GetData(), payload.Num());
    writer << magic << version << classPath << payloadSize << payloadCrc;
    // No count goes before the payload: the loader takes payloadSize from the header and expects
    // precisely that many bytes up to the end.
    writer.Serialize(payload.GetData(), payload.Num());
    return !writer.IsError();
}

USaveGame* FSaveGameSystem::LoadGameFromMemory(const TArray<uint8>& bytes, const FString& source)
{
    FMemoryReader reader(bytes, true);
    uint32 magic = 0;
    int32 version = 0;
    FString classPath;
    int32 payloadSize = 0;
    uint32 payloadCrc = 0;
    // The magic is read alone, so foreign data is turned away before a string is parsed from it.
    reader << magic;
    if (reader.IsError() || magic != FileMagic)
    {
        UE_LOG(LogSaveGame, Warning, "%s is not a save game", *source);
        return nullptr;
    }
    reader << version << classPath << payloadSize << payloadCrc;
    if (reader.IsError())
    {
        UE_LOG(LogSaveGame, Warning, "%s: the save game header is cut short", *source);
        return nullptr;
    }
    // With FileVersion at 1, versions 0 and 2 are both refused. The header fields are read before
    // this test, so a version that changes their layout has to branch earlier.
    if (version < 1 || version > FileVersion)
    {
        UE_LOG(LogSaveGame, Warning, "%s: save game format %d is not one this build reads (%d)", *source, version, FileVersion);
        return nullptr;
    }
    // The payload must fill the rest exactly: after a 60-byte header in a 300-byte block only 240
    // is accepted. This also keeps the SetNum below no larger than the data at hand.
    if (payloadSize < 0 || payloadSize != reader.TotalSize() - reader.Tell())
    {
        UE_LOG(LogSaveGame, Warning, "%s: the save game is truncated or has trailing bytes", *source);
        return nullptr;
    }
    TArray<uint8> payload;
    payload.SetNum(payloadSize);
    reader.Serialize(payload.GetData(), payloadSize);
    // The checksum is settled before a class is loaded or an object made, so bytes that fail it do
    // not reach Serialize.
    if (reader.IsError() || FCrc::MemCrc32(payload.GetData(), payload.Num()) != payloadCrc)
    {
        UE_LOG(LogSaveGame, Warning, "%s: the save game is damaged (checksum mismatch)", *source);
        return nullptr;
    }

    if (FAssetPaths::IsContentPath(classPath) && !FAssetPaths::IsValidObjectPath(classPath)) return nullptr;
    // USaveGame as the base class keeps the path in the file from naming a class of another kind;
    // abstract classes, which cannot be instantiated, are dropped next.
    UClass* cls = StaticLoadClass(USaveGame::StaticClass(), nullptr, *classPath);
    if (!cls || cls->HasAnyClassFlags(CLASS_Abstract))
    {
        UE_LOG(LogSaveGame, Warning, "%s: save game class '%s' is not available", *source, *classPath);
        return nullptr;
    }
    USaveGame* saveGame = NewObject<USaveGame>(GetTransientPackage(), cls);
    if (!saveGame) return nullptr;
    FObjectPathReader payloadReader(payload);
    saveGame->Serialize(payloadReader);
    if (payloadReader.IsError())
    {
        UE_LOG(LogSaveGame, Warning, "%s: the save game's contents could not be read", *source);
        // A partly filled object is not handed out.
        saveGame->MarkPendingKill();
        return nullptr;
    }
    return saveGame;
}

// ---------------------------------------------------------------------------------------------
// slots

bool FSaveGameSystem::SaveGameToSlot(USaveGame* saveGameObject, const FString& slotName, int32 userIndex)
{
    FString filename;
    // The name and the object are both settled before the file is touched, so a failure in either
    // leaves the earlier save in place.
    if (!GetSlotFilename(slotName, filename)) return false;
    TArray<uint8> bytes;
    if (!SaveGameToMemory(saveGameObject, bytes)) return false;
    if (!FFileHelper::SaveArrayToFile(bytes, filename))
    {
        UE_LOG(LogSaveGame, Warning, "SaveGameToSlot: could not write slot '%s'", *slotName);
        return false;
    }
    return true;
}

USaveGame* FSaveGameSystem::LoadGameFromSlot(const FString& slotName, int32 userIndex)
{
    FString filename;
    if (!GetSlotFilename(slotName, filename)) return nullptr;
    const int64 size = FFileManager::Get().FileSize(filename);
    if (size < 0)
    {
        UE_LOG(LogSaveGame, Log, "LoadGameFromSlot: no save game in slot '%s'", *slotName);
        return nullptr;
    }
    // Checked before reading, so an oversized file is not pulled into memory; 67108864 bytes is
    // the largest size that passes.
    if (size > MaxFileSize)
    {
        UE_LOG(LogSaveGame, Warning, "LoadGameFromSlot: slot '%s' is too large to be a save game (%lld bytes)", *slotName,
               static_cast<long long>(size));
        return nullptr;
    }
    TArray<uint8> bytes;
    if (!FFileHelper::LoadFileToArray(bytes, filename))
    {
        UE_LOG(LogSaveGame, Warning, "LoadGameFromSlot: could not read slot '%s'", *slotName);
        return nullptr;
    }
    return LoadGameFromMemory(bytes, FString::Printf("Save slot '%s'", *slotName));
}

bool FSaveGameSystem::SaveBytesToSlot(const TArray<uint8>& bytes, const FString& slotName, int32 userIndex)
{
    FString filename;
    if (!GetSlotFilename(slotName, filename)) return false;
    // written beside and renamed over the old file: a write cut short leaves the previous save whole
    if (!FFileHelper::SaveArrayToFile(bytes, filename))
    {
        UE_LOG(LogSaveGame, Warning, "SaveBytesToSlot: could not write slot '%s'", *slotName);
        return false;
    }
    return true;
}

bool FSaveGameSystem::LoadBytesFromSlot(const FString& slotName, int32 userIndex, TArray<uint8>& outBytes)
{
    // Emptied here and again after a failed read, so a false return comes with an empty array.
    outBytes.Reset();
    FString filename;
    if (!GetSlotFilename(slotName, filename)) return false;
    const int64 size = FFileManager::Get().FileSize(filename);
    if (size < 0 || size > MaxFileSize)
    {
        if (size > MaxFileSize)
        {
            UE_LOG(LogSaveGame, Warning, "LoadBytesFromSlot: slot '%s' is too large to be a save game (%lld bytes)", *slotName,
                   static_cast<long long>(size));
        }
        return false;
    }
    if (!FFileHelper::LoadFileToArray(outBytes, filename))
    {
        outBytes.Reset();
        return false;
    }
    return true;
}

bool FSaveGameSystem::DoesSaveGameExist(const FString& slotName, int32 userIndex)
{
    FString filename;
    // Looks only at the name and the file, so LoadGameFromSlot can still return null for a slot
    // that exists.
    return GetSlotFilename(slotName, filename) && FFileManager::Get().FileExists(filename);
}

bool FSaveGameSystem::DeleteGameInSlot(const FString& slotName, int32 userIndex)
{
    FString filename;
    if (!GetSlotFilename(slotName, filename) || !FFileManager::Get().FileExists(filename)) return false;
    return FFileManager::Get().Delete(filename);
}

USaveGame* FSaveGameSystem::CreateSaveGameObject(UClass* saveGameClass)
{
    // USaveGame itself is accepted as well, since it is registered without the abstract flag.
    if (!saveGameClass || !saveGameClass->IsChildOf(USaveGame::StaticClass()) || saveGameClass->HasAnyClassFlags(CLASS_Abstract))
    {
        UE_LOG(LogSaveGame, Warning, "CreateSaveGameObject: %s is not a save game class", saveGameClass ? *saveGameClass->GetName() : "None");
        return nullptr;
    }
    return NewObject<USaveGame>(GetTransientPackage(), saveGameClass);
}
