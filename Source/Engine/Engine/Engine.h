// UEngine and UGameEngine: the engine object (GEngine). It owns the world contexts, ticks them every
// frame with the game-thread completions and the garbage collector, answers console commands, and
// loads maps. The dedicated server runs one UGameEngine with one game world, which listens for
// clients; a client process browses to a server's address instead, and its world context holds the
// pending net game until the server's map is loaded as the client world.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Misc/Url.h"
#include "Engine/EngineTypes.h"

class FAudioDevice;
class UGameInstance;
class UPendingNetGame;
class UWorld;

struct FWorldContext
{
    UWorld* World() const { return m_world; }
    void SetCurrentWorld(UWorld* world) { m_world = world; }

    uint8 WorldType = 0;
    FName ContextHandle;
    FURL LastURL;
    FURL LastRemoteURL;
    // A travel asked for (SetClientTravel) and not yet begun: where, and ETravelType; how long a
    // client has waited for its server to close the connection first.
    FString TravelURL;
    uint8 TravelType = 0;
    float TravelWaitSeconds = 0.0f;
    // The id this context's client logs in with when the engine has none, kept across travels.
    FString LoginUniqueId;
    UGameInstance* OwningGameInstance = nullptr;
    // A client's connection to a server while it joins and for as long as it stays there: it owns the
    // client world's net driver and reports the server's refusal or the end of the connection.
    UPendingNetGame* PendingNetGame = nullptr;
    // What the client has already logged of the classes the server gave it (compared only, never used).
    const UObject* ReportedPlayerController = nullptr;
    const UObject* ReportedPawn = nullptr;
    bool bJoinReported = false;

private:
    UWorld* m_world = nullptr;
};

class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)

public:
    explicit UEngine(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    virtual void Init();
    virtual void PreExit();
    // One frame: every world, then the completions posted to the game thread, then the tickable objects
    // (FTickableGameObject), then (when due) the collector.
    virtual void Tick(float deltaSeconds, bool bIdleMode);
    // Console commands of the engine ("obj gc", "exit", "log ...", "ke <object|*> <function> [args]",
    // console variables); false when unknown.
    virtual bool Exec(UWorld* world, const char* cmd, FOutputDevice& out);
    // "-ExecCmds=" of the command line: console commands separated by commas, run once, as soon as
    // the first world has begun play; on a client once its own player controller possesses its pawn
    // (or ExecCmdsPawnWaitSeconds after the controller came without one), so that scripted input
    // finds the pawn it drives. With a local player they go through its console (UPlayer::Exec),
    // which reaches the controller's, the pawn's and the cheat manager's commands before the
    // engine's. Tick calls it; true once they ran (or there were none).
    bool RunExecCmdsWhenReady();
    static constexpr float ExecCmdsPawnWaitSeconds = 10.0f;

    FWorldContext& CreateNewWorldContext(uint8 worldType);
    void DestroyWorldContext(UWorld* world);
    FWorldContext* GetWorldContextFromWorld(const UWorld* world);
    const TArray<FWorldContext*>& GetWorldContexts() const { return m_worldContexts; }
    UWorld* GetWorldFromContextObject(const UObject* object, bool bChecked = true) const;

    // Loads the map the URL names into the context (cleaning up the world it had); false with an error text.
    // A dedicated or listen server's world listens for clients on the URL's port (-port= or [URL] Port).
    virtual bool LoadMap(FWorldContext& context, FURL url, FString& error);
    // A URL with a host connects to that server: the context's pending net game joins it, ticked by
    // TickWorldTravel; without a host, LoadMap.
    virtual bool Browse(FWorldContext& context, FURL url, FString& error);
    // The pending net game's progress: its world becomes the context's world when the server's map
    // is loaded; a refusal or a lost connection logs the reason and asks the process to exit.
    // A server's world whose NextURL is due and a context asked to travel go there: a client joined
    // to a server that is changing its map (a relative travel) waits for the server to close the
    // connection, at most ClientTravelWaitSeconds; a failed travel logs and asks the process to exit
    // with 1.
    virtual void TickWorldTravel(FWorldContext& context, float deltaSeconds);
    bool IsConnectingOrConnected() const;
    // Asks the context of world to travel to url at its next travel tick. False (logged) when the
    // world belongs to no context or the URL is empty.
    bool SetClientTravel(UWorld* world, const char* url, ETravelType travelType);
    static constexpr float ClientTravelWaitSeconds = 10.0f;

    // Ends the main loop at the end of this frame; the process exits with exitCode.
    void RequestExitWithStatus(int32 exitCode);
    int32 GetRequestedExitStatus() const { return m_requestedExitStatus; }

    // The id this client logs in with (the online identity's when there is one); empty: the name
    // option plus a fresh GUID.
    FString ClientUniqueId;

    // On-screen messages (recorded; a key of -1 always adds, another key replaces its message).
    void AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop = true,
                                 const FVector2D& textScale = FVector2D(1.0f, 1.0f));
    void AddOnScreenDebugMessage(uint64 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop = true,
                                 const FVector2D& textScale = FVector2D(1.0f, 1.0f));
    void ClearOnScreenDebugMessages();

    // ---- audio ---------------------------------------------------------------------------------
    // Makes the main audio device from the module named by AudioDeviceModuleName (none on a dedicated
    // server, none when the name is empty); Init calls it.
    virtual void InitializeAudioDevice();
    FAudioDevice* GetMainAudioDevice() const;
    // [Audio] AudioDeviceModuleName of the engine settings.
    FString AudioDeviceModuleName;

    // Frame-time statistics: the averages the metrics read (seconds; about a second of frames).
    float GetAverageFrameTime() const { return m_averageFrameTime; }
    // Frames per second of that average; 0 before the first frame.
    float GetAverageFrameRate() const { return m_averageFrameTime > 0.0f ? 1.0f / m_averageFrameTime : 0.0f; }
    // Below this rate gameplay may shed work (the level scripts hear of it). From the engine settings.
    float MinDesiredFrameRate = 35.0f;

    // Raised each time an FPS chart is dumped, with its average frame time and average GPU frame time
    // (milliseconds), its total hitches and the game-thread, render-thread and GPU hitches.
    DECLARE_MULTICAST_DELEGATE_SixParams(FOnFPSChartDumped, float, float, int32, int32, int32, int32);
    FOnFPSChartDumped FPSChartDumped;

    // Every "TimeBetweenPurgingPendingKillObjects" seconds of play, the collector runs between frames.
    float TimeBetweenPurgingPendingKillObjects = 60.0f;
    // The name of the map loaded now (without its path), "" before the first.
    FString m_currentLoadedMap;
    TSubclassOf<UGameInstance> GameInstanceClass;

    // The game's process-wide singleton object, made in Init from "GameSingletonClassName" of the
    // engine's settings; none when the setting is empty or names no class.
    FStringClassReference GameSingletonClassName;
    UObject* GameSingleton = nullptr;
    // The class of the local player a client process makes for itself, from "LocalPlayerClassName" of
    // the engine's settings: ULocalPlayer when the setting is empty, and (logged) when it names no
    // subclass of it.
    FStringClassReference LocalPlayerClassName;
    UClass* GetLocalPlayerClass() const;
    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    void RecordFrameTime(float seconds);
    // Lets go of the context's connection and of the world's net driver, before the world goes.
    void ShutdownWorldNetDriver(FWorldContext& context);
    void ReportClientPlayer(FWorldContext& context);
    // Whether the context's asked-for travel goes now (or still waits for the server's close).
    bool IsTravelDue(FWorldContext& context, float deltaSeconds) const;
    void TravelNow(FWorldContext& context);

    TArray<FWorldContext*> m_worldContexts;
    float m_timeSinceLastPurge = 0.0f;
    float m_averageFrameTime = 0.0f;
    int32 m_frameSamples = 0;
    int32 m_requestedExitStatus = 0;
    bool m_execCmdsDone = false;
    float m_execCmdsControllerSeenAt = -1.0f;  // world time the client's own controller was first seen
};

class UGameEngine : public UEngine
{
    DECLARE_CLASS(UGameEngine, UEngine)

public:
    explicit UGameEngine(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Init() override;
    void PreExit() override;
    // Starts the game instance, which loads the first map.
    virtual void Start();
    bool Exec(UWorld* world, const char* cmd, FOutputDevice& out) override;

    UGameInstance* GameInstance = nullptr;
    UWorld* GetGameWorld() const;
    // The server frame rate: "NetServerMaxTickRate" of the engine's settings.
    float GetMaxTickRate(float deltaTime, bool bAllowFrameRateSmoothing = true) const;
    int32 NetServerMaxTickRate = 30;
};

extern UEngine* GEngine;
