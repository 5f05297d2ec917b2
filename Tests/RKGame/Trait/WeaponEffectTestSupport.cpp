/*
 * Supplies the weapon-effect tests with their traits, pawn, tables and network game. Each trait
 * constructor points at one of three process-wide tables that start without rows, so a test fills
 * the table through SetRows before it starts an effect by row name. The pawn lists the three trait
 * classes and finds them again by the names their constructors set. The fixture brings the server
 * up first, then spawns pawns into its game state and packs the start data for their traits.
 */
#include "RKGame/Trait/WeaponEffectTestSupport.h"

#include "CoreGame/QGameReplicationInfo.h"

IMPLEMENT_CLASS(UQEffectTestDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEffectTestFire, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEffectTestExplosive, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEffectTestShock, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQEffectTestPawn, "/Script/RKGameTests", CLASS_None)

UQEffectTestDamageType::UQEffectTestDamageType(const FObjectInitializer& init) : Super(init)
{
    m_rpgDamageType = FName("Fire");
}

namespace
{
UQDataTable* EffectTestTable()
{
    UQDataTable* table = NewObject<UQDataTable>();
    // Rooted because the static pointers below are invisible to the garbage collector, which would
    // otherwise free a table the traits still use.
    table->AddToRoot();
    return table;
}
}  // namespace

UQDataTable* FQEffectTestTables::Fire()
{
    // Made on the first call; later tests in the same process get the same table back.
    static UQDataTable* const table = EffectTestTable();
    return table;
}

UQDataTable* FQEffectTestTables::Explosive()
{
    static UQDataTable* const table = EffectTestTable();
    return table;
}

UQDataTable* FQEffectTestTables::Shock()
{
    static UQDataTable* const table = EffectTestTable();
    return table;
}

bool FQEffectTestTables::SetRows(UQDataTable* table, const char* rowStruct, const FString& rows)
{
    // The struct's name becomes the first line of the text, ahead of the rows.
    return table->ReadFromText(FString::Printf("RowStruct=%s\n", rowStruct) + rows, "effects.tablesrc");
}

UQEffectTestFire::UQEffectTestFire(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Burning");
    m_usedQDataTable = FQEffectTestTables::Fire();
    m_weaponEffectDamageType = UQEffectTestDamageType::StaticClass();
    m_generateRandomAnimationIndex = true;
}

UQEffectTestExplosive::UQEffectTestExplosive(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Explosive");
    m_usedQDataTable = FQEffectTestTables::Explosive();
    m_weaponEffectDamageType = UQEffectTestDamageType::StaticClass();
}

UQEffectTestShock::UQEffectTestShock(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Shocked");
    m_usedQDataTable = FQEffectTestTables::Shock();
    m_weaponEffectDamageType = UQEffectTestDamageType::StaticClass();
}

void UQEffectTestShock::OnSpreadTargetFound(AQPawn* foundPawn)
{
    m_found.Add(foundPawn);
    // The pawn is recorded even with m_reacts off, so a test can watch the search without passing
    // the shock on.
    if (m_reacts) ShockSpreadTarget(foundPawn);
}

AQEffectTestPawn::AQEffectTestPawn(const FObjectInitializer& init) : Super(init)
{
    m_traitBlueprints = {UQEffectTestFire::StaticClass(), UQEffectTestExplosive::StaticClass(), UQEffectTestShock::StaticClass()};
    // Must equal the m_name of the matching trait constructors, or Burning() and Shocked() find
    // nothing.
    m_traitBurningName = FName("QTrait_Burning");
    m_traitShockedName = FName("QTrait_Shocked");
}

void FQWeaponEffectTest::StartEffectServer(int32 numClients, float dotFrequency)
{
    m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
    StartServer(numClients);
    ServerGameState()->m_dotUpdateFrequency = dotFrequency;
    // A client that has no game state yet is skipped and keeps its own frequency.
    for (int32 client = 0; client < numClients; ++client)
        if (AQGameReplicationInfo* state = ClientGameState(client)) state->m_dotUpdateFrequency = dotFrequency;
}

AQEffectTestPawn* FQWeaponEffectTest::SpawnEffectPawn(const FVector& location, QE_TeamIndex team)
{
    AQEffectTestPawn* pawn = SpawnPawn<AQEffectTestPawn>(location);
    // Set before registering, so the game state meets the pawn with its test team.
    pawn->m_testTeam = team;
    // in the game state's tree of pawns, as the game's spawners put them
    ServerGameState()->RegisterPawn(pawn);
    return pawn;
}

FQS_TraitExecutionData FQWeaponEffectTest::EffectStart(FName row, AActor* causer, uint8 generation)
{
    FQS_TraitExecutionData data;
    data.m_nameParam1 = row;
    data.m_actorParam1 = causer;
    data.m_byteParam2 = generation;
    return data;
}
