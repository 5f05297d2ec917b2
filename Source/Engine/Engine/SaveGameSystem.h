// FSaveGameSystem: save games in slots on disk, with the engine's slot functions (the engine's
// UGameplayStatics names; the world layer's UGameplayStatics forwards to these).
//
// A slot is the file Saved/SaveGames/<slot>.sav (FPaths::GameSavedGamesDir()). The file is a header
// (magic "GVAS", format version, the saved object's class path, payload size and CRC-32) and the
// payload, the object's Serialize output (tagged properties, object references as paths). Files are
// written atomically (a temporary file renamed over the old one), so a crash leaves the old save or the
// new one. A file that is truncated, damaged, of a newer format or of a class that is no save game is
// refused with a log line and left as it is.
//
// Slot names may come from outside: only letters, digits, ' ', '_', '-' and '.', not starting with a
// dot, at most MaxSlotNameLength characters. Anything else is refused (Warning in LogSaveGame). The
// user index is accepted for the engine's signature; all users share the slots, as on a desktop.
#pragma once

#include "Core/CoreMinimal.h"

class UClass;
class USaveGame;

DECLARE_LOG_CATEGORY_EXTERN(LogSaveGame, Log, All);

class FSaveGameSystem
{
public:
    static constexpr uint32 FileMagic = 0x53415647;  // "GVAS" as it lies in the file
    static constexpr int32 FileVersion = 1;
    static constexpr int32 MaxSlotNameLength = 100;
    // Saves are small records; a larger file is not one of ours.
    static constexpr int64 MaxFileSize = 64ll * 1024 * 1024;

    // @name slots
    static bool SaveGameToSlot(USaveGame* saveGameObject, const FString& slotName, int32 userIndex);
    // A new object of the saved class with the saved values, or null (logged) when there is no valid save.
    static USaveGame* LoadGameFromSlot(const FString& slotName, int32 userIndex);
    static bool DoesSaveGameExist(const FString& slotName, int32 userIndex);
    // True when a save was there and is gone.
    static bool DeleteGameInSlot(const FString& slotName, int32 userIndex);
    // An object of a USaveGame class (null, logged, for any other class).
    static USaveGame* CreateSaveGameObject(UClass* saveGameClass);

    // @name raw slots: the platform's save system, which stores the bytes it is given as they are
    // (the game's profiles are their own format). Safe off the game thread. Loading refuses a file
    // larger than MaxFileSize.
    static bool SaveBytesToSlot(const TArray<uint8>& bytes, const FString& slotName, int32 userIndex);
    static bool LoadBytesFromSlot(const FString& slotName, int32 userIndex, TArray<uint8>& outBytes);

    // @name memory (the same bytes as a slot file)
    static bool SaveGameToMemory(USaveGame* saveGameObject, TArray<uint8>& outBytes);
    // source names the bytes in log lines.
    static USaveGame* LoadGameFromMemory(const TArray<uint8>& bytes, const FString& source = FString("memory"));

    // @name slot names and files
    static bool IsValidSlotName(const FString& slotName);
    // The file of a slot; false (logged) for a refused name.
    static bool GetSlotFilename(const FString& slotName, FString& outFilename);
};
