// Game framework test doubles: a game mode and a player controller that record the engine's calls,
// and a fixture that builds a world the way map loading does (game mode spawned deferred, InitGame,
// actor initialisation, BeginPlay) and lets players join through UWorld::SpawnPlayActor.
#pragma once

#include "Engine/World.h"
#include "GameFramework/AIController.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/Player.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "Net/QGenericBlob.h"

#include <gtest/gtest.h>

namespace FrameworkTest
{
TArray<FString>& Events();
}

class ATestGameMode : public AGameMode
{
    DECLARE_CLASS(ATestGameMode, AGameMode)

public:
    explicit ATestGameMode(const FObjectInitializer& init);

    void PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage) override;
    void ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) override;
    APlayerController* Login(UPlayer* newPlayer, ENetRole remoteRole, const FString& portal, const FString& options,
                             const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage) override;
    APlayerController* SpawnPlayerController(ENetRole remoteRole, const FVector& location, const FRotator& rotation) override;
    FString InitNewPlayer(APlayerController* pc, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options, const FString& portal) override;
    AActor* ChoosePlayerStart(AController* player) override;
    void PostLogin(APlayerController* newPlayer) override;
    void HandleStartingNewPlayer(APlayerController* newPlayer) override;
    void RestartPlayer(AController* newPlayer) override;
    APawn* SpawnDefaultPawnFor(AController* newPlayer, AActor* startSpot) override;
    void InitStartSpot(AActor* startSpot, AController* newPlayer) override;
    void Logout(AController* exiting) override;

    // a reason to refuse every join in PreLogin (empty: the engine's rules only)
    FString m_refuseReason;
    TSharedPtr<const FUniqueNetId> m_profileId;
    TSharedPtr<const FUniqueNetId> m_initNewPlayerId;
    FQGenericBlob m_profileBlob;
};

class ATestPlayerController : public APlayerController
{
    DECLARE_CLASS(ATestPlayerController, APlayerController)

public:
    explicit ATestPlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void ReceivedPlayer() override;
    void Possess(APawn* pawn) override;
    // an exec function of the controller itself
    void SetTestValue(int32 value) { m_testValue = value; }

    int32 m_testValue = 0;
};

class FrameworkTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the world and runs the map start; extraOptions like "?MaxPlayers=1".
    void StartWorld(ENetMode netMode = NM_Standalone, const FString& extraOptions = FString(), UClass* gameModeClass = nullptr,
                    bool bBeginPlay = true);
    // The whole join: PreLogin, the join request's profile, then SpawnPlayActor. Null when refused.
    APlayerController* Join(const FString& options = FString(), const FString& idText = "player-1", const FString& portal = FString(),
                            ENetRole remoteRole = ROLE_AutonomousProxy, FString* outError = nullptr);
    APlayerStart* AddStart(const FVector& location, FName tag = NAME_None, float yaw = 0.0f);
    ATestGameMode* TestGameMode() const { return Cast<ATestGameMode>(m_gameMode); }

    UWorld* m_world = nullptr;
    AGameMode* m_gameMode = nullptr;
};
