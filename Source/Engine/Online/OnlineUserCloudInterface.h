// IOnlineUserCloud: files the online service keeps for a signed-in user, named by file name. Reads
// are asked for and answered later: OnReadUserFileComplete names the user and the file, and the
// contents are then fetched with GetFileContents. Writes are fire and forget.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Templates/SharedPointer.h"
#include "Online/OnlineSubsystemTypes.h"

// bWasSuccessful, the user, the file name
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnReadUserFileComplete, bool, const FUniqueNetId&, const FString&);

class IOnlineUserCloud
{
public:
    virtual ~IOnlineUserCloud() = default;

    // Starts reading the user's file; false when the request is refused (no completion follows).
    virtual bool ReadUserFile(const FUniqueNetId& userId, const FString& fileName) = 0;
    // The contents of a file read before; false when none was read.
    virtual bool GetFileContents(const FUniqueNetId& userId, const FString& fileName, TArray<uint8>& outContents) = 0;
    // Stores the contents as the user's file; false when refused.
    virtual bool WriteUserFile(const FUniqueNetId& userId, const FString& fileName, const TArray<uint8>& contents) = 0;

    // Told on the game thread when a read finished.
    FOnReadUserFileComplete OnReadUserFileCompleteDelegates;
};

typedef TSharedPtr<IOnlineUserCloud> IOnlineUserCloudPtr;
