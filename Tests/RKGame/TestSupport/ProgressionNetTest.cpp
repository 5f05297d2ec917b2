/*
 * Prepares experience and level tests on the loopback game. Once clients have joined, a test
 * builds a table with MakeThresholds, hands it to the controllers with UseThresholds, spawns AI
 * worth some XP and reads the level-ups from a listener. The tables are rooted and listed in
 * m_tables, so they outlast garbage collections until TearDown lets them go.
 */
#include "RKGame/TestSupport/ProgressionNetTest.h"

#include "Components/QActorLevelComponentPerPlayer.h"
#include "DataTables/QPlayerLevelXPThresholds.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQTestGameInfoCoop, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestLevelUpListener, "/Script/RKGameTests", CLASS_None)

AQTestGameInfoCoop::AQTestGameInfoCoop(const FObjectInitializer& init) : Super(init)
{
    DefaultPawnClass = AQPawnPlayer::StaticClass();
}

void FProgressionNetTest::SetUp()
{
    FGameFrameworkNetTest::SetUp();
    // Overwrites the class the base SetUp has just stored, so it must follow that call.
    m_gameModeClass = AQTestGameInfoCoop::StaticClass();
    // the team lines are written at Log
    LogQTeamGame.SetVerbosity(ELogVerbosity::Log);
}

void FProgressionNetTest::TearDown()
{
    // The base goes first, while the tables that the controllers point at are still rooted.
    FGameFrameworkNetTest::TearDown();
    LogQTeamGame.ResetVerbosity();
    for (UQDataTable* table : m_tables) table->RemoveFromRoot();
    m_tables.Reset();
}

UQDataTable* FProgressionNetTest::MakeThresholds(std::initializer_list<int32> requiredXP)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->AddToRoot();
    m_tables.Add(table);
    table->SetRowStruct(FQPlayerLevelXPThresholds::StaticStruct());
    // Row names count from 1: {0, 100, 300} gives Level1 = 0, Level2 = 100 and Level3 = 300.
    int32 level = 1;
    for (int32 xp : requiredXP)
    {
        FQPlayerLevelXPThresholds row;
        row.m_requiredXP = xp;
        table->AddRow(FName(*FString::Printf("Level%d", level++)), row);
    }
    return table;
}

void FProgressionNetTest::UseThresholds(UQDataTable* table)
{
    // Reaches only the controllers that exist now; a client that joins later needs another call.
    for (APlayerController* controller : ServerWorld()->GetPlayerControllers())
    {
        if (AQPlayerController* player = Cast<AQPlayerController>(controller)) player->m_playerLevelXPThresholdsDataTableToLookUp = table;
    }
}

AQPlayerReplicationInfo* FProgressionNetTest::ServerState(int32 client) const
{
    AQPlayerController* controller = ServerPlayer(client);
    return controller ? controller->GetQPRI() : nullptr;
}

AQPlayerReplicationInfo* FProgressionNetTest::ClientState(int32 client, int32 of) const
{
    // Starts from the server's state of client `of`, then looks up the copy that `client` holds;
    // null if either is absent.
    AQPlayerReplicationInfo* server = ServerState(of);
    return server ? FindClientCopy(client, server) : nullptr;
}

AQPawnAI* FProgressionNetTest::SpawnAI(float xpValue, int32 relativeLevel)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(500.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    FQS_CharacterDataTableRow row;
    row.m_xpValue = xpValue;
    // The row is set before Possess, so the controller already has its data when it takes the
    // pawn. The level follows, on a possessed pawn.
    controller->SetCharacterData(row);
    controller->Possess(pawn);
    pawn->UpdateActorLevel(relativeLevel, 0, 0);
    return pawn;
}

UQTestLevelUpListener* FProgressionNetTest::ListenToLevelUps(AQPlayerReplicationInfo* playerState)
{
    // Level-ups broadcast before this call are not recorded, so listen before granting XP.
    UQTestLevelUpListener* listener = NewObject<UQTestLevelUpListener>(playerState);
    playerState->OnPlayerLevelUp.AddDynamic(listener, &UQTestLevelUpListener::OnLevelUp);
    return listener;
}
