// FOnlineUserCloudNull: the placeholder service's user cloud, a directory on this machine
// (-UserCloudDir=, else <Saved>/UserCloud/), one file per name, shared by its users as the machine's
// save games are. A read completes on the game thread in a later pump, as a service's would. Names
// are checked as save slot names are, since they end up as file names.
#pragma once

#include "Online/OnlineUserCloudInterface.h"

#include <map>
#include <memory>
#include <string>

class FOnlineUserCloudNull : public IOnlineUserCloud
{
public:
    FOnlineUserCloudNull() = default;

    bool ReadUserFile(const FUniqueNetId& userId, const FString& fileName) override;
    bool GetFileContents(const FUniqueNetId& userId, const FString& fileName, TArray<uint8>& outContents) override;
    bool WriteUserFile(const FUniqueNetId& userId, const FString& fileName, const TArray<uint8>& contents) override;

    // The directory the files are in (ends with a separator).
    static FString GetDirectory();

private:
    bool GetFilename(const FString& fileName, FString& outFilename) const;

    // what the last read of each name found, by lower-case name
    std::map<std::string, TArray<uint8>> m_readContents;
    // lets a completion posted before the cloud went know it is gone
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
