// UGameInstance: the game's presence in the process, above any one world: it lives from engine start to
// shut-down, holds the world context and the local players, and starts the first map.
#pragma once

#include "Engine/EngineTypes.h"

class UGameEngine;
class ULocalPlayer;
class UWorld;
struct FWorldContext;

class UGameInstance : public UObject
{
    DECLARE_CLASS(UGameInstance, UObject)

public:
    explicit UGameInstance(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Makes the world context; the engine calls it once after creating the instance.
    virtual void InitializeStandalone();
    virtual void Init() {}
    virtual void Shutdown() {}
    // Loads the map of the command line or the default map.
    virtual void StartGameInstance();

    UWorld* GetWorld() const override;
    FWorldContext* GetWorldContext() const { return m_worldContext; }
    UGameEngine* GetEngine() const;
    const TArray<ULocalPlayer*>& GetLocalPlayers() const { return LocalPlayers; }
    int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
    ULocalPlayer* GetFirstGamePlayer() const { return LocalPlayers.IsEmpty() ? nullptr : LocalPlayers[0]; }
    void AddLocalPlayer(ULocalPlayer* player) { LocalPlayers.AddUnique(player); }

    TArray<ULocalPlayer*> LocalPlayers;

private:
    friend class UGameEngine;
    FWorldContext* m_worldContext = nullptr;
};
