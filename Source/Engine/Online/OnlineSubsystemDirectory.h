// FOnlineSubsystemDirectory: the online service "DIRECTORY", whose sessions live in a session
// directory that every machine reaches over HTTP (FOnlineSessionDirectory); users have ids made on
// this machine, as with NULL. Chosen by [OnlineSubsystem] DefaultPlatformService=DIRECTORY; the
// directory is [OnlineSubsystemDirectory] DirectoryUrl ("http://host:port"), which the command line's
// -SessionDirectoryUrl= overrides, and RequestTimeout (seconds, 10 when unset) bounds each request.
#pragma once

#include "Online/OnlineSubsystem.h"

#define DIRECTORY_SUBSYSTEM FName("DIRECTORY")

class FOnlineIdentityNull;
class FOnlineSessionDirectory;

class FOnlineSubsystemDirectory : public IOnlineSubsystem
{
public:
    static constexpr float DefaultRequestTimeout = 10.0f;

    explicit FOnlineSubsystemDirectory(FName instanceName);
    ~FOnlineSubsystemDirectory() override;

    IOnlineIdentityPtr GetIdentityInterface() const override;
    IOnlineSessionPtr GetSessionInterface() const override;
    FName GetSubsystemName() const override { return DIRECTORY_SUBSYSTEM; }
    FName GetInstanceName() const override { return m_instanceName; }

    // The directory's URL as configured (empty when none is).
    static FString GetConfiguredDirectoryUrl();

private:
    FName m_instanceName;
    TSharedPtr<FOnlineIdentityNull> m_identity;
    TSharedPtr<FOnlineSessionDirectory> m_sessions;
};
