// APlayerState: the replicated identity of one player (or bot) that every machine sees: name, id,
// score, ping, spectator and bot flags, the online id. The controller's PostInitializeComponents makes
// it; it joins the game state's PlayerArray when it is initialised and leaves it when destroyed. When
// a player leaves, the game mode keeps a copy (CopyProperties) among its inactive players, and a
// returning player's fresh state takes its new values over into that copy (OverrideWith).
#pragma once

#include "Engine/Info.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/ReplicationDeclarations.h"

class AController;

class APlayerState : public AInfo
{
    DECLARE_CLASS(APlayerState, AInfo)

public:
    explicit APlayerState(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;

    // ---- name and identity -----------------------------------------------------------------
    // Sets the name (and runs the name notification where no replication will).
    virtual void SetPlayerName(const FString& s);
    virtual FString GetHumanReadableName() const { return PlayerName; }
    virtual void OnRep_PlayerName();
    virtual void SetUniqueId(const TSharedPtr<const FUniqueNetId>& inUniqueId);
    virtual void OnRep_UniqueId();
    // Online session membership: a player with a unique id joins (and leaves) the default online
    // service's session SessionName, when this machine has one, so its open slots follow the players.
    virtual void RegisterPlayerWithSession(bool bWasFromInvite);
    virtual void UnregisterPlayerWithSession();
    virtual void UpdatePing(float inPing);

    // ---- copies ----------------------------------------------------------------------------
    // This state's values into another one (the inactive copy, travel).
    virtual void CopyProperties(APlayerState* playerState);
    // Another state's values into this one (a returning player's fresh state into the kept copy).
    virtual void OverrideWith(APlayerState* playerState);
    // The two above plus their script events.
    void DispatchCopyProperties(APlayerState* playerState);
    void DispatchOverrideWith(APlayerState* playerState);
    virtual void ReceiveCopyProperties(APlayerState* newPlayerState) {}
    virtual void ReceiveOverrideWith(APlayerState* oldPlayerState) {}
    // A new player state of the same class with this one's properties.
    virtual APlayerState* Duplicate();
    virtual void SeamlessTravelTo(APlayerState* newPlayerState) { DispatchCopyProperties(newPlayerState); }
    // A kept inactive state belongs to a player again.
    virtual void OnReactivated() {}
    virtual void OnDeactivated();

    // ---- lifecycle -------------------------------------------------------------------------
    // Back to the start of a match.
    virtual void Reset();
    // Client: the owning controller has its player state.
    virtual void ClientInitialize(AController* c);
    void PostInitializeComponents() override;
    void Destroyed() override;

    float Score = 0.0f;
    // Round-trip time / 4, in milliseconds (so it fits a byte).
    uint8 Ping = 0;
    float ExactPing = 0.0f;
    FString PlayerName;
    FString OldName;
    int32 PlayerId = 0;
    bool bIsSpectator = false;
    bool bOnlySpectator = false;
    bool bIsABot = false;
    bool bIsInactive = false;
    bool bFromPreviousLevel = false;
    // Game time (seconds of the game state's ElapsedTime) when the player joined.
    int32 StartTime = 0;
    FString SavedNetworkAddress;
    FUniqueNetIdRepl UniqueId;
    FName SessionName;
};
