// FGameFrameworkNetTest: the loopback server world of FNetTestFixture running a game mode of the
// game (AQTestGameInfo unless the test picks another), with AQWorldSettings; a client may join with
// given profile bytes as the uncompressed payload of its join request's blob.
#pragma once

#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "TestUtilities/NetTestFixture.h"

#include <functional>

// A game state that counts its statistics updates.
class AQTestGameReplicationInfo : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQTestGameReplicationInfo, AQGameReplicationInfo)

public:
    using Super::Super;
    void UpdateServerStatistics() override { ++m_statisticsUpdates; }
    int32 m_statisticsUpdates = 0;
};

// The game mode with the test game state and no AI classes.
class AQTestGameInfo : public AQGameInfo
{
    DECLARE_CLASS(AQTestGameInfo, AQGameInfo)

public:
    explicit AQTestGameInfo(const FObjectInitializer& init);
};

// ... with the AI world and the spawn director.
class AQTestGameInfoWithAI : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestGameInfoWithAI, AQTestGameInfo)

public:
    explicit AQTestGameInfoWithAI(const FObjectInitializer& init);
};

// ... with the spawn director only.
class AQTestGameInfoDirectorOnly : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestGameInfoDirectorOnly, AQTestGameInfo)

public:
    explicit AQTestGameInfoDirectorOnly(const FObjectInitializer& init);
};

class FGameFrameworkNetTest : public FNetTestFixture
{
protected:
    void SetUp() override;
    void PopulateWorld(UWorld* world, bool bServer) override;

    // Starts a client with the profile bytes in its join request; ticks until it joined or failed.
    int32 AddClientWithProfile(const TArray<uint8>& profileBytes, const FString& options = FString());
    // The same with a whole blob, compressed or not, as the game's client sends its profile.
    int32 AddClientWithProfile(const FQGenericBlob& profile, const FString& options = FString());

    AQGameInfo* GameMode() const { return ServerWorld() ? Cast<AQGameInfo>(ServerWorld()->GetAuthGameMode()) : nullptr; }
    AQGameReplicationInfo* ServerGameState() const { return ServerWorld() ? Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState()) : nullptr; }
    AQGameReplicationInfo* ClientGameState(int32 client) const;

    UClass* m_gameModeClass = nullptr;
    // Runs on the server's world settings before play (tables, ...).
    std::function<void(AQWorldSettings&)> m_setUpWorldSettings;
    // Runs on the server world before play, after the world settings (placed actors, ...).
    std::function<void(UWorld&)> m_populateServer;

private:
    // A client's join profile, stored as it is.
    struct FBytesProfileSource : IProfileBlobSource
    {
        explicit FBytesProfileSource(const FQGenericBlob& blob) : m_blob(blob) {}
        bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override;
        FQGenericBlob m_blob;
    };
    TArray<std::unique_ptr<FBytesProfileSource>> m_profileSources;
};

class AQPlayerController;

// A dedicated server with one client ("id-0"), a cheat player when asked; m_server and m_remote are
// its controller on either side.
class FOnePlayerNetTest : public FGameFrameworkNetTest
{
protected:
    void Join(bool cheats);

    AQPlayerController* m_server = nullptr;
    AQPlayerController* m_remote = nullptr;
};
