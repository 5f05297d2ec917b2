/*
 * Drives the fire manager in small test worlds and checks ignition, spreading, burning out,
 * regrowth, cutting, damage to actors and decals. The fixture's StartWorld gives the persistent
 * level its ground, spawns the game state that owns the manager and keeps a pointer to the
 * manager's first grid. Cells are then lit through Light or directly through IgniteCell, and time
 * passes by world ticks or by TickLevelGrid on one grid. The results are read from the grid's
 * shared arrays: hit points per cell, burning records with their details in matching slots, and
 * burnt records. Settings read at construction, such as the recreation time, must be in place
 * before StartWorld.
 */
#include "Components/BoxComponent.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QDecalManager.h"
#include "GameFramework/AIController.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/FireManager/QFireTestClasses.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

namespace
{
// One tick of the fixture. Damage given per second arrives in thirtieths, so 100 per second takes
// about 3.33 hit points a tick.
constexpr float Frame = 1.0f / 30.0f;
// The distance between the centres of neighbours in adjacent columns: one column across and,
// because odd columns are shifted, half a cell along. Neighbours in the same column are 256 apart.
constexpr float SideNeighbourDistance = 286.2167f;  // sqrt(256^2 + 128^2)

}

namespace
{
// Unloads a level the first time fire hurts it.
class AQFireTestLevelUnloader : public AQFireTestActor
{
    DECLARE_CLASS(AQFireTestLevelUnloader, AQFireTestActor)
public:
    using Super::Super;
    float TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        // The level goes before the base class records the hit, so it disappears in the middle of
        // the fire's own tick. Clearing the pointer afterwards keeps later hits from unloading
        // again.
        if (m_levelToUnload) GetWorld()->RemoveFromWorld(m_levelToUnload);
        m_levelToUnload = nullptr;
        return Super::TakeDamage(damageAmount, damageEvent, eventInstigator, damageCauser);
    }
    ULevel* m_levelToUnload = nullptr;
};
}
IMPLEMENT_CLASS(AQFireTestLevelUnloader, "/Script/RKGameTests", CLASS_None)

namespace
{
// A burning trait that runs in the background and counts its starts.
class UQFireTestBurningTrait : public UQTrait
{
    DECLARE_CLASS(UQFireTestBurningTrait, UQTrait)
public:
    explicit UQFireTestBurningTrait(const FObjectInitializer& init) : Super(init)
    {
        // Burning() looks the trait up by this name, so the two must stay the same.
        m_name = FName("QTrait_Burning");
        m_shouldReplicate = false;
        m_runInBackground = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        // Counts activations, not ticks: a pawn that stays on fire must not raise the number
        // again.
        ++m_starts;
        m_causer = data.m_actorParam1;
        ActivatedTrait();
    }
    int32 m_starts = 0;
    AActor* m_causer = nullptr;
};

// A pawn with no script of its own for burning.
class AQFireTestBurnablePawn : public AQPawn
{
    DECLARE_CLASS(AQFireTestBurnablePawn, AQPawn)
public:
    // The trait list is filled in the constructor, so it is there by the time the spawned pawn
    // sets up its traits.
    explicit AQFireTestBurnablePawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQFireTestBurningTrait::StaticClass()}; }
    // Null if the pawn has no trait of that name or one of another class, so tests check it before
    // use.
    UQFireTestBurningTrait* Burning() const { return Cast<UQFireTestBurningTrait>(GetTraitByName(FName("QTrait_Burning"))); }
};
}
IMPLEMENT_CLASS(UQFireTestBurningTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFireTestBurnablePawn, "/Script/RKGameTests", CLASS_None)

// A server world whose persistent level has burnable ground on the key rectangle [-6, 6] x [-6, 6],
// with the fire test game state.
class QFireManagerTest : public ::testing::Test
{
protected:
    // Some tests call this themselves between two worlds, and the test framework calls it once
    // more at the end. Setting m_world to null makes that further call harmless. The console
    // variables are put back so that no setting reaches the next test.
    void TearDown() override
    {
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
        UQFireManager::ResetConsoleVariablesForTests();
    }

    // The ground must be in the level before the game state spawns, because the manager builds its
    // grid from the instances it finds there. The default ground is 13 by 13 cells; a test may
    // pass its own.
    void StartWorld(ENetMode netMode = NM_DedicatedServer, const TArray<FVector>& ground = QFireTest::GroundOfCells(-6, 6, -6, 6))
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/FireMap");
        m_world->SetNetMode(netMode);
        m_world->PersistentLevel->BurnableGroundInstances = ground;
        m_world->InitializeActorsForPlay(FURL(nullptr, "/Game/Tests/FireMap", TRAVEL_Absolute));
        m_world->BeginPlay();
        m_gameState = m_world->SpawnActor<AQFireTestGameState>();
        ASSERT_NE(m_gameState, nullptr);
        m_fire = m_gameState->m_fireManager;
        ASSERT_NE(m_fire, nullptr);
        QFireTest::SetUpManager(*m_fire);
        ASSERT_EQ(m_fire->GetLevelGrids().Num(), 1);
        // A plain pointer to the persistent level's grid, good for this world only. A test that
        // adds a level looks it up again.
        m_grid = m_fire->GetLevelGrids()[0];
    }

    void TickFrames(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    // Rounds up to whole ticks, so a span is not cut short: 0.05 seconds is 1.5 ticks and becomes
    // 2.
    void AdvanceSeconds(float seconds) { TickFrames(static_cast<int32>(FMath::CeilToInt(seconds / Frame))); }

    // A pawn that stays where it is put (the test world has no floor).
    AQFireTestPawn* SpawnPawn(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQFireTestPawn* pawn = m_world->SpawnActor<AQFireTestPawn>(AQFireTestPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        if (pawn && pawn->GetCharacterMovement()) pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }
    // Turns a key into the index within m_cells, which is what the grid's arrays and IgniteCell
    // work with.
    int32 Cell(int32 x, int32 y) const { return QFireTest::CellAt(*m_grid, x, y); }
    // The world position of the cell's middle at height 0, computed from the key alone, so it also
    // serves for keys that the grid has no cell for.
    FVector Centre(int32 x, int32 y) const { return GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)}); }
    // Lights exactly the cell (x, y): a radius of 0 at its centre takes only that cell.
    void Light(int32 x, int32 y, APawn* instigator = nullptr) { m_fire->DoFireDamageAtPosition(Centre(x, y), 1000.0f, 0.0f, instigator); }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQFireTestGameState* m_gameState = nullptr;
    UQFireManager* m_fire = nullptr;
    FQFireLevelGrid* m_grid = nullptr;
};

TEST_F(QFireManagerTest, TheGridComesFromTheLevelsBurnableGround)
{
    StartWorld();
    EXPECT_EQ(m_grid->m_gridLevel, m_world->PersistentLevel);
    EXPECT_EQ(m_grid->m_level, m_world->PersistentLevel);
    EXPECT_EQ(m_grid->m_cells.Num(), 13 * 13);
    EXPECT_GE(Cell(0, 0), 0);
    EXPECT_EQ(m_fire->GetDecalManager() != nullptr, true);
    // The manager must know the game state that owns it.
    EXPECT_EQ(m_fire->m_owningGRI, m_gameState);
}

// Follows one fire from ignition to its end: the first cell, the ring of six, and no second ring.
TEST_F(QFireManagerTest, IgnitionWithReach500SpreadsOneRingAndStops)
{
    StartWorld();
    Light(0, 0);
    ASSERT_EQ(m_grid->m_burningCells.Num(), 1);
    // The cell lit by area damage starts with the reach limit of 500, whatever the size of the
    // damage.
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[0].m_reach, 500.0f);
    // Catching fire sets the hit points to -1; it does not leave 100 - 1000 = -900.
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, -1.0f);

    // 100 hit points at 100 per second: the ring ignites after about a second
    AdvanceSeconds(1.5f);
    // The first cell and its six neighbours.
    ASSERT_EQ(m_grid->m_burningCells.Num(), 7);
    // x = 0 is even: its side neighbours are (±1, 0) and (±1, 1)
    struct FCase
    {
        int32 x, y;
        float reach;
    };
    // A neighbour gets what is left of the reach after the distance to it: 500 - 256 = 244 in the
    // same column and about 213.78 in the columns beside.
    const FCase ring[] = {{0, 1, 244.0f}, {0, -1, 244.0f}, {1, 0, 500.0f - SideNeighbourDistance}, {-1, 0, 500.0f - SideNeighbourDistance},
                          {-1, 1, 500.0f - SideNeighbourDistance}, {1, 1, 500.0f - SideNeighbourDistance}};
    for (const FCase& c : ring)
    {
        const FQFireBurningCell* burning = QFireTest::BurningRecord(*m_grid, Cell(c.x, c.y));
        ASSERT_NE(burning, nullptr) << c.x << "," << c.y;
        EXPECT_NEAR(burning->m_reach, c.reach, 0.01f) << c.x << "," << c.y;
    }
    EXPECT_NEAR(500.0f - SideNeighbourDistance, 213.78f, 0.01f);

    // the ring's reach is below 256: nothing further catches fire, and the fire goes out
    AdvanceSeconds(12.0f);
    EXPECT_TRUE(m_grid->m_burningCells.IsEmpty());
    int32 burnt = 0;
    for (int32 i = 0; i < m_grid->m_cells.Num(); ++i)
    {
        // Below zero means burnt. The others must still have the full 100, which shows that the
        // ring did not even singe the cells beyond it.
        if (m_grid->m_cells[i].m_hitPoints < 0.0f) ++burnt;
        else EXPECT_FLOAT_EQ(m_grid->m_cells[i].m_hitPoints, 100.0f) << i;
    }
    EXPECT_EQ(burnt, 7);
    EXPECT_EQ(m_grid->m_burnedCells.Num(), 7);
}

TEST_F(QFireManagerTest, ACellNextToThreeFiresLosesHitPointsAsFastAsNextToOne)
{
    StartWorld();
    // (0, 0) has (0, 1), (0, -1) and (1, 0) as neighbours
    const int32 target = Cell(0, 0);
    // Lit one by one through IgniteCell, so that the three burn from the same tick on and the
    // target itself stays unlit.
    for (const auto& [x, y] : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}}) m_fire->IgniteCell(*m_grid, Cell(x, y), 1000.0f, nullptr, 0.0f);
    TickFrames(3);
    // Three ticks at 100 per second take 10 and leave 90. Three fires adding up would have left
    // 70.
    EXPECT_NEAR(m_grid->m_cells[target].m_hitPoints, 100.0f - 3 * Frame * 100.0f, 1e-3f);
}

TEST_F(QFireManagerTest, ACellAtExactlyZeroIsNoNeighbourButStillTakesAreaDamage)
{
    StartWorld();
    const int32 zero = Cell(0, 1);
    // Zero is the edge between the two rules: fire does not list the cell as a neighbour, yet
    // damage to an area still reaches it, because only cells below zero count as gone.
    m_grid->m_cells[zero].m_hitPoints = 0.0f;
    Light(0, 0);
    const FQFireBurningCell* burning = QFireTest::BurningRecord(*m_grid, Cell(0, 0));
    ASSERT_NE(burning, nullptr);
    for (uint16 neighbour : burning->m_neighbours) EXPECT_NE(neighbour, zero);
    // The neighbours fill the six slots from the front, so with one left out the fifth slot is
    // used and the sixth holds NoCell.
    EXPECT_NE(burning->m_neighbours[4], QFireGrid::NoCell);  // five neighbours
    EXPECT_EQ(burning->m_neighbours[5], QFireGrid::NoCell);
    m_fire->DoCuttingDamageAtPosition(Centre(0, 1), 1.0f, 0.0f);
    // One point of cutting takes the cell from 0 to -1.
    EXPECT_FLOAT_EQ(m_grid->m_cells[zero].m_hitPoints, -1.0f);
}

TEST_F(QFireManagerTest, BurntCellsRegrowAfterTheRecreationTime)
{
    QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "5");
    StartWorld();
    QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "1000");  // read at construction only
    EXPECT_FLOAT_EQ(m_fire->GetRecreationTime(), 5.0f);
    // With a limit of 0 the burning cell reaches no neighbour, so the test has one record to
    // watch.
    m_fire->m_spreadingRadiusLimit = 0.0f;  // one cell, no spread
    Light(0, 0);
    // A little more than the ten seconds of burning, so that the record has moved from the burning
    // list to the burnt one.
    AdvanceSeconds(10.1f);
    ASSERT_EQ(m_grid->m_burnedCells.Num(), 1);
    const float burnTime = m_grid->m_burnedCells[0].m_burnTime;
    EXPECT_NEAR(burnTime, 10.0f, 2 * Frame);
    m_grid->m_pendingRegenerationCells.Reset();

    // The two spans lie on either side of the five seconds: after 3 the cell is still burnt, and
    // 6.5 leaves room for a regrowth check that comes about once a second.
    AdvanceSeconds(3.0f);
    EXPECT_EQ(m_grid->m_burnedCells.Num(), 1);  // not yet
    AdvanceSeconds(3.5f);                       // regrowth is looked at about once a second
    EXPECT_TRUE(m_grid->m_burnedCells.IsEmpty());
    // Regrowth brings back the full hit points, not just a value above zero.
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, 100.0f);
    // burnable again
    Light(0, 0);
    EXPECT_EQ(m_grid->m_burningCells.Num(), 1);
}

TEST_F(QFireManagerTest, SwitchingTheSystemOffStopsBurningAgeingAndSending)
{
    StartWorld();
    Light(0, 0);
    // Switched off while a cell burns, so that the test sees a running fire stand still and not
    // merely a new one refused.
    QFireTest::SetFireConsoleVariable("Fire_EnableSystem", "0");
    // Read after the switch, as the value that two seconds of ticks must not change.
    const float lifetime = m_grid->m_burningCells[0].m_burningLifetime;
    AdvanceSeconds(2.0f);
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[0].m_burningLifetime, lifetime);
    EXPECT_EQ(m_grid->m_burningCells.Num(), 1);
    EXPECT_EQ(m_grid->m_pendingBurningCells.Num(), 1);  // nothing sent
    Light(3, 3);
    // Both kinds of damage are refused while the system is off, fire at (3, 3) and cutting at (-3,
    // -3).
    m_fire->DoCuttingDamageAtPosition(Centre(-3, -3), 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(3, 3)].m_hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(-3, -3)].m_hitPoints, 100.0f);

    QFireTest::SetFireConsoleVariable("Fire_EnableSystem", "1");
    // The fire goes on from where it stood: 1.5 seconds are enough for the ring with its 100 hit
    // points to catch.
    AdvanceSeconds(1.5f);
    EXPECT_GT(m_grid->m_burningCells.Num(), 1);
}

TEST_F(QFireManagerTest, ABurningCellWhoseLifetimeReachesExactlyZeroLeaves)
{
    StartWorld();
    m_fire->m_burningLifetime = 4 * Frame;
    m_fire->m_spreadingRadiusLimit = 0.0f;
    Light(0, 0);
    // A quarter of a second has an exact binary value, so the tick below brings the lifetime to
    // exactly zero. With thirtieths of a second, rounding could leave a trace on either side and
    // miss the edge.
    m_grid->m_burningCells[0].m_burningLifetime = 0.25f;
    m_world->Tick(LEVELTICK_All, 0.25f);
    EXPECT_TRUE(m_grid->m_burningCells.IsEmpty());
    EXPECT_FALSE(m_grid->IsBurning(Cell(0, 0)));
    // Zero is a slot here, the first in the burnt list; a cell without a record gives -1.
    EXPECT_EQ(m_grid->FindBurnedRecord(Cell(0, 0)), 0);
}

// Cutting and burning both leave a cell below zero, but what is cut must stay so, even with a
// recreation time of one second.
TEST_F(QFireManagerTest, CutCellsNeverBurnAndNeverRegrow)
{
    QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "1");
    StartWorld();
    m_fire->DoCuttingDamageAtPosition(Centre(0, 0), 150.0f, 0.0f);
    // 100 - 150 = -50: cutting keeps the remainder, unlike fire, which sets -1. The test relies on
    // this value to see that neither the fire nor the wait has touched the cell.
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, -50.0f);
    Light(0, 0);
    EXPECT_TRUE(m_grid->m_burningCells.IsEmpty());
    AdvanceSeconds(3.0f);
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, -50.0f);
}

TEST_F(QFireManagerTest, GatheringFindsCellsByRadiusOrByTheCellUnderThePoint)
{
    StartWorld();
    struct FCase
    {
        FVector position;
        float radius;
        int32 expected;
    };
    // Distance is measured in three dimensions to the cell centres. A radius of 290 takes in 256
    // and 286.2 but not the next cells in the column at 512, which gives 1 + 2 + 4 = 7.
    const FCase cases[] = {
        {Centre(0, 0), 0.0f, 1},                      // only the cell under the point
        {Centre(0, 0) + FVector(0, 0, 200), 0.0f, 0}, // centres lie at height 0
        {Centre(0, 0), 256.0f, 3},                    // itself and the two in its column
        {Centre(0, 0), 290.0f, 7},                    // and the four beside
        {Centre(0, 0), -5.0f, 1},                     // a negative radius takes only the cell under the point
        {FVector(1e6f, 0, 0), 300.0f, 0},             // outside the bounds
    };
    TArray<uint16> cells;
    for (const FCase& c : cases)
    {
        // The same array is handed in for each row, so the call has to empty it first; otherwise
        // the counts would add up.
        m_fire->GatherCellsInRadius(*m_grid, c.position, c.radius, cells);
        EXPECT_EQ(cells.Num(), c.expected) << c.position.ToString().GetStd() << " r=" << c.radius;
    }
    // key order
    m_fire->GatherCellsInRadius(*m_grid, Centre(0, 0), 600.0f, cells);
    // Strictly rising indices also mean that no cell is listed twice.
    for (int32 i = 1; i < cells.Num(); ++i) EXPECT_LT(cells[i - 1], cells[i]);
}

// On a client area fire does nothing, whereas cutting is applied there directly: 100 - 10 = 90.
TEST_F(QFireManagerTest, AreaFireDamageOnAClientChangesNothingButCuttingDoes)
{
    StartWorld(NM_Client);
    Light(0, 0);
    EXPECT_TRUE(m_grid->m_burningCells.IsEmpty());
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, 100.0f);
    m_fire->DoCuttingDamageAtPosition(Centre(0, 0), 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_grid->m_cells[Cell(0, 0)].m_hitPoints, 90.0f);
}

TEST_F(QFireManagerTest, PawnsInFireBurnAndActorsTakeDamage)
{
    StartWorld();
    // The fire stays in one cell, so who is hurt depends on the places chosen below.
    m_fire->m_spreadingRadiusLimit = 0.0f;
    m_fire->m_damageType = UQFireTestDamageType::StaticClass();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQFireTestPawn* lighter = SpawnPawn(Centre(5, 5) + FVector(0, 0, 90));
    AAIController* lighterController = m_world->SpawnActor<AAIController>(params);
    ASSERT_NE(lighter, nullptr);
    ASSERT_NE(lighterController, nullptr);
    // The controller is needed because the burn names it, not the pawn that lit the fire.
    lighterController->Possess(lighter);
    AQFireTestPawn* inFire = SpawnPawn(Centre(0, 0) + FVector(20, 0, 90));
    // 800 units above the burning cell: in its column, but out of the fire's height.
    AQFireTestPawn* flying = SpawnPawn(Centre(0, 0) + FVector(0, 0, 800));
    AQFireTestActor* crate = m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(0, 0) + FVector(-30, 10, 0), FRotator::ZeroRotator, params);
    AQFireTestActor* farCrate = m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(2, 2), FRotator::ZeroRotator, params);
    AQFireTestActor* sturdy = m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(0, 0), FRotator::ZeroRotator, params);
    // It stands in the middle of the fire, so only this flag can keep it from harm.
    sturdy->bCanBeDamaged = false;

    Light(0, 0, lighter);
    TickFrames(3);
    ASSERT_EQ(inFire->m_burns.Num(), 3);  // once per tick
    EXPECT_FLOAT_EQ(inFire->m_burns[0].m_damagePerSecond, 20.0f);
    EXPECT_FLOAT_EQ(inFire->m_burns[0].m_duration, 8.0f);
    EXPECT_EQ(inFire->m_burns[0].m_instigator, lighterController);
    EXPECT_TRUE(flying->m_burns.IsEmpty());
    // Lighting a fire does not hurt the one who lit it from five cells away.
    EXPECT_TRUE(lighter->m_burns.IsEmpty());

    ASSERT_EQ(crate->m_damage.Num(), 3);
    // Actors that are not pawns take the damage per second in slices of one tick: 20 / 30, about
    // 0.67.
    EXPECT_NEAR(crate->m_damage[0].m_amount, Frame * 20.0f, 1e-5f);
    EXPECT_TRUE(crate->m_damage[0].m_isPointDamage);
    EXPECT_EQ(crate->m_damage[0].m_damageType, UQFireTestDamageType::StaticClass());
    // The hit is placed at the middle of the burning cell, although the crate stands 30 units
    // beside it.
    EXPECT_EQ(crate->m_damage[0].m_hitLocation, Centre(0, 0));
    EXPECT_FLOAT_EQ(crate->m_damage[0].m_hitTime, 1.0f);
    EXPECT_EQ(crate->m_damage[0].m_instigator, nullptr);
    // The pawn that lit the fire is the causer and the instigating controller stays null, the
    // reverse of what a burning pawn is told.
    EXPECT_EQ(crate->m_damage[0].m_causer, lighter);
    EXPECT_TRUE(farCrate->m_damage.IsEmpty());
    EXPECT_TRUE(sturdy->m_damage.IsEmpty());

    // out of the fire, no more burning
    AdvanceSeconds(11.0f);
    const int32 burns = inFire->m_burns.Num();
    TickFrames(3);
    EXPECT_EQ(inFire->m_burns.Num(), burns);
}

TEST_F(QFireManagerTest, FireCrossesIntoTheNeighbouringLevelOnlyThroughBorderCells)
{
    // the persistent level holds columns -4 .. -1, the sub-level columns 0 .. 3
    StartWorld(NM_DedicatedServer, QFireTest::GroundOfCells(-4, -1, -3, 3));
    ULevel* sub = NewObject<ULevel>(CreatePackage(nullptr, "/Game/Tests/FireMap_East"), FName("PersistentLevel"));
    // The ground is set before AddToWorld, since the manager builds the level's grid when the
    // level joins.
    sub->BurnableGroundInstances = QFireTest::GroundOfCells(0, 3, -3, 3);
    m_world->AddToWorld(sub);
    ASSERT_EQ(m_fire->GetLevelGrids().Num(), 2);
    FQFireLevelGrid* east = m_fire->FindGrid(sub);
    ASSERT_NE(east, nullptr);
    // The manager now has two grids, so the persistent level's grid is found anew by its level.
    m_grid = m_fire->FindGrid(m_world->PersistentLevel);
    QFireTest::SetUpManager(*m_fire);

    // a wide reach from the west border column: it reaches east's border column, not beyond
    m_fire->IgniteCell(*m_grid, Cell(-1, 0), 1000.0f, nullptr, 0.0f);
    ASSERT_TRUE(m_grid->m_burningCells[0].IsBorderCell());
    TickFrames(3);
    const int32 eastBorder = QFireTest::CellAt(*east, 0, 0);
    const int32 eastInner = QFireTest::CellAt(*east, 1, 0);
    EXPECT_LT(east->m_cells[eastBorder].m_hitPoints, 100.0f);
    // The inner cell keeps its full hit points because fire from another grid may enter through
    // border cells only.
    EXPECT_FLOAT_EQ(east->m_cells[eastInner].m_hitPoints, 100.0f);
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(east->IsBurning(eastBorder));
    EXPECT_FALSE(east->m_pendingBurningCells.IsEmpty() && east->m_burningCells.IsEmpty());

    // unloading the burning level drops its state; nothing is sent for it
    m_world->RemoveFromWorld(sub);
    ASSERT_EQ(m_fire->GetLevelGrids().Num(), 1);
    EXPECT_EQ(m_fire->FindGrid(sub), nullptr);
    m_world->AddToWorld(sub);
    FQFireLevelGrid* fresh = m_fire->FindGrid(sub);
    ASSERT_NE(fresh, nullptr);
    // The level comes back with a new grid, and nothing of the earlier fire is left in it.
    EXPECT_TRUE(fresh->m_burningCells.IsEmpty());
}

TEST_F(QFireManagerTest, TheSixtyFirstDecalRetiresTheOldest)
{
    StartWorld();
    UQDecalManager* decals = m_fire->GetDecalManager();
    ASSERT_NE(decals, nullptr);
    EXPECT_FLOAT_EQ(decals->GetLifetime(), 60.0f);
    // Fills the list to its limit of 60; the place along X tells the decals apart.
    for (int32 i = 0; i < 60; ++i)
    {
        ASSERT_TRUE(decals->SpawnDecal(AQFireTestDecal::StaticClass(), 2.0f, 10.0f, FVector(i, 0, 0), FRotator::ZeroRotator, FVector(1, 2, 3)));
    }
    ASSERT_EQ(decals->GetDecals().Num(), 60);
    AQFireTestDecal* oldest = Cast<AQFireTestDecal>(decals->GetDecals()[0]);
    AQFireTestDecal* second = Cast<AQFireTestDecal>(decals->GetDecals()[1]);
    ASSERT_NE(oldest, nullptr);
    EXPECT_FLOAT_EQ(oldest->m_decalScale, 2.0f);
    EXPECT_FLOAT_EQ(oldest->m_decalSurfaceBurntime, 10.0f);
    // The lifetime is not an argument of SpawnDecal; the manager passes its own 60 seconds on to
    // the decal.
    EXPECT_FLOAT_EQ(oldest->m_decalLifetime, 60.0f);
    EXPECT_EQ(oldest->GetActorScale3D(), FVector(1, 2, 3));

    ASSERT_TRUE(decals->SpawnDecal(AQFireTestDecal::StaticClass(), 1.0f, 0.0f, FVector(99, 0, 0), FRotator::ZeroRotator, FVector(1, 1, 1)));
    EXPECT_EQ(decals->GetDecals().Num(), 60);
    // The oldest decal leaves the list and is told once to fade out. It is not destroyed on the
    // spot, so it can still be read here.
    EXPECT_EQ(oldest->m_fadeOuts, 1);
    EXPECT_EQ(decals->GetDecals()[0], second);
    EXPECT_EQ(second->m_fadeOuts, 0);
    // adding one already kept retires the oldest but keeps one entry of it
    AActor* kept = decals->GetDecals()[5];
    // The list is full, so the first entry is retired before the new one is looked at. The decal
    // is already there and is not added again, which leaves 59.
    decals->AddDecal(kept);
    EXPECT_EQ(decals->GetDecals().Num(), 59);
    EXPECT_EQ(second->m_fadeOuts, 1);
    // It moves from place 5 to 4 only because the first entry left; being added again does not put
    // it at the end.
    EXPECT_EQ(decals->GetDecals().IndexOfByKey(kept), 4);
}

TEST_F(QFireManagerTest, ADecalWithoutClassOrWithABadTransformIsRefused)
{
    StartWorld();
    UQDecalManager* decals = m_fire->GetDecalManager();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(decals->SpawnDecal(nullptr, 1.0f, 0.0f, FVector::ZeroVector, FRotator::ZeroRotator, FVector(1, 1, 1)));
    EXPECT_TRUE(m_log.Contains("UQFireDecalManager::SpawnDecal: Blueprint not specified."));
    struct FCase
    {
        FVector location;
        FRotator rotation;
        FVector scale;
    };
    // Each row spoils one part of the transform, so location, rotation and scale are each checked
    // by themselves, with both kinds of value that are not finite.
    const FCase cases[] = {{FVector(nan, 0, 0), FRotator::ZeroRotator, FVector(1, 1, 1)},
                           {FVector::ZeroVector, FRotator(0, inf, 0), FVector(1, 1, 1)},
                           {FVector::ZeroVector, FRotator::ZeroRotator, FVector(1, nan, 1)}};
    for (const FCase& c : cases)
    {
        EXPECT_FALSE(decals->SpawnDecal(AQFireTestDecal::StaticClass(), 1.0f, 0.0f, c.location, c.rotation, c.scale));
    }
    // One message for each of the three rows. The call without a class was refused earlier with a
    // message of its own and does not count here.
    EXPECT_EQ(m_log.Count("Spawning decal failed. Target transform is invalid."), 3);
    EXPECT_TRUE(decals->GetDecals().IsEmpty());
    // Looks in the world as well as in the list, so that a decal spawned and then not kept would
    // be noticed.
    TArray<AQFireTestDecal*> spawned;
    m_world->GetActorsOfClass(spawned);
    EXPECT_TRUE(spawned.IsEmpty());
}

TEST(QFireManagerConfigTest, TheGameConfigurationGivesTheFireNumbers)
{
    // The configuration is loaded before the manager is created, so that the new object takes its
    // values from it. No world is needed.
    QFireTest::LoadFireConfiguration();
    const UQFireManager* defaults = NewObject<UQFireManager>();
    EXPECT_FLOAT_EQ(defaults->m_hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(defaults->m_damagePerSecond, 100.0f);
    EXPECT_FLOAT_EQ(defaults->m_burningLifetime, 10.0f);
    EXPECT_FLOAT_EQ(defaults->m_spreadingRadiusLimit, 500.0f);
    EXPECT_FLOAT_EQ(defaults->m_instigationNetSendInterval, 0.5f);
}

TEST_F(QFireManagerTest, ALevelUnloadedByABurntActorLeavesOnceTheTickIsDone)
{
    StartWorld();
    ULevel* sub = NewObject<ULevel>(CreatePackage(nullptr, "/Game/Tests/FireMap_Far"), FName("PersistentLevel"));
    // Columns 40 to 44 lie far from the persistent level's -6 to 6, so neither fire can reach the
    // other's ground.
    sub->BurnableGroundInstances = QFireTest::GroundOfCells(40, 44, 0, 4);
    m_world->AddToWorld(sub);
    QFireTest::SetUpManager(*m_fire);
    FQFireLevelGrid* far = m_fire->FindGrid(sub);
    ASSERT_NE(far, nullptr);
    m_fire->IgniteCell(*far, QFireTest::CellAt(*far, 42, 2), 1000.0f, nullptr, 0.0f);  // the far grid ticks after the actor burns

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQFireTestLevelUnloader* unloader =
        m_world->SpawnActor<AQFireTestLevelUnloader>(AQFireTestLevelUnloader::StaticClass(), Centre(0, 0), FRotator::ZeroRotator, params);
    // The box stands where the persistent level is about to burn. Its first hit takes the other
    // level away while the manager is still going through its grids.
    unloader->m_levelToUnload = sub;
    Light(0, 0);
    TickFrames(1);
    EXPECT_EQ(unloader->m_damage.Num(), 1);
    // Once the tick is over the grid is gone from the manager, and the remaining one still works:
    // the box goes on taking one hit per tick.
    EXPECT_EQ(m_fire->FindGrid(sub), nullptr);
    ASSERT_EQ(m_fire->GetLevelGrids().Num(), 1);
    TickFrames(2);
    EXPECT_EQ(unloader->m_damage.Num(), 3);
}

// Covers the burning that the pawn class does for itself: damage in bites, resistance used up
// first, and the trait started once.
TEST_F(QFireManagerTest, APawnWithoutABurningScriptLosesHealthInFireAndCatchesFireOnceItsResistanceIsGone)
{
    StartWorld();
    m_fire->m_spreadingRadiusLimit = 0.0f;
    m_fire->m_pawnDamagePerSecond = 5.0f;
    const float period = m_fire->GetDotUpdatePeriod();
    ASSERT_GT(period, 0.0f);
    // One bite is the damage per second times the update period, so the health expected below
    // holds for whatever period the manager has.
    const float bite = 5.0f * period;
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Not the fixture's SpawnPawn, because that one spawns the pawn class that merely records its
    // burns.
    auto spawn = [&](const FVector& at) {
        AQFireTestBurnablePawn* pawn = m_world->SpawnActor<AQFireTestBurnablePawn>(AQFireTestBurnablePawn::StaticClass(), at, FRotator::ZeroRotator, params);
        if (pawn && pawn->GetCharacterMovement()) pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    };
    AQFireTestBurnablePawn* pawn = spawn(Centre(0, 0) + FVector(20, 0, 90));
    AQFireTestBurnablePawn* fireproof = spawn(Centre(0, 0) + FVector(-20, 0, 90));
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(fireproof, nullptr);
    ASSERT_NE(pawn->Burning(), nullptr);
    // After one bite 1.5 bites of resistance are left, after two 0.5, and the third takes it to
    // zero. It stops there and does not go below.
    pawn->m_fireResistancePoints = 2.5f * bite;  // used up by the third bite
    fireproof->m_mayBeSetOnFire = false;

    Light(0, 0);
    TickFrames(1);
    // the first bite comes at once, then one per damage-over-time period
    EXPECT_TRUE(pawn->IsBurning());
    // Resistance does not soften the damage; it only holds off the moment of catching fire.
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 100.0f - bite);
    EXPECT_EQ(pawn->Burning()->m_starts, 0) << "fire resistance is left";
    // Slightly more than a period, so that one bite is surely due and a second is not. Two such
    // spans make 2.1 periods, hence three bites with the one at the start.
    AdvanceSeconds(period * 1.05f);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 100.0f - 2.0f * bite);
    EXPECT_EQ(pawn->Burning()->m_starts, 0);
    AdvanceSeconds(period * 1.05f);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 100.0f - 3.0f * bite);
    EXPECT_FLOAT_EQ(pawn->m_fireResistancePoints, 0.0f);
    EXPECT_EQ(pawn->Burning()->m_starts, 1) << "the resistance is gone: the pawn catches fire";
    EXPECT_TRUE(pawn->Burning()->IsTraitRunning());
    EXPECT_FLOAT_EQ(fireproof->GetHealth(), 100.0f);
    EXPECT_FALSE(fireproof->IsBurning());

    // out of the fire it burns on for the fire's duration, then stops
    pawn->SetActorLocation(Centre(5, 5) + FVector(0, 0, 90));
    // The duration of the burning plus two periods, which leaves room for a last bite.
    AdvanceSeconds(m_fire->m_burningVfxTime + 2.0f * period);
    EXPECT_FALSE(pawn->IsBurning());
    const float after = pawn->GetHealth();
    // Compared as less, since the number of bites on the way out is not fixed here.
    EXPECT_LT(after, 100.0f - 3.0f * bite);
    AdvanceSeconds(3.0f * period);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), after);
    // The trait ran once for the whole fire; burning on did not start it again.
    EXPECT_EQ(pawn->Burning()->m_starts, 1);
}

TEST_F(QFireManagerTest, ANewlyLitCellTakesTheBestReachOfTheCellsThatReachedIt)
{
    StartWorld();
    // two burning cells two rows apart share the cell between them (256 from each); it is nearly spent
    const int32 target = Cell(0, 1);
    // One tick takes about 3.33 hit points, so the cell catches within the first tick, while both
    // fires still reach it.
    m_grid->m_cells[target].m_hitPoints = 0.5f;
    // The weaker fire comes first here. Taking the first one found would give 300 - 256 = 44 and
    // not 544.
    m_fire->IgniteCell(*m_grid, Cell(0, 0), 300.0f, nullptr, 0.0f);
    m_fire->IgniteCell(*m_grid, Cell(0, 2), 800.0f, nullptr, 0.0f);
    TickFrames(1);
    const FQFireBurningCell* lit = QFireTest::BurningRecord(*m_grid, target);
    ASSERT_NE(lit, nullptr);
    EXPECT_FLOAT_EQ(lit->m_reach, 800.0f - 256.0f);
    // and the other way round: the order the two were lit in does not matter
    TearDown();
    StartWorld();
    const int32 again = Cell(0, 1);
    m_grid->m_cells[again].m_hitPoints = 0.5f;
    m_fire->IgniteCell(*m_grid, Cell(0, 2), 800.0f, nullptr, 0.0f);
    m_fire->IgniteCell(*m_grid, Cell(0, 0), 300.0f, nullptr, 0.0f);
    TickFrames(1);
    lit = QFireTest::BurningRecord(*m_grid, again);
    ASSERT_NE(lit, nullptr);
    EXPECT_FLOAT_EQ(lit->m_reach, 800.0f - 256.0f);
}

// The fire finds actors by their collision: without query collision an actor in the fire is not
// found, and an actor whose body reaches into the fire from a cell that does not burn stays unhurt.
TEST_F(QFireManagerTest, OnlyActorsWithQueryCollisionStandingInABurningCellAreFound)
{
    StartWorld();
    m_fire->m_spreadingRadiusLimit = 0.0f;
    FActorSpawnParameters params;
    params.bNoFail = true;
    struct FCase
    {
        const char* Name;
        ECollisionEnabled::Type Collision;
        bool bBurns;
    };
    const FCase cases[] = {
        {"query and physics", ECollisionEnabled::QueryAndPhysics, true},
        {"query only", ECollisionEnabled::QueryOnly, true},
        {"physics only", ECollisionEnabled::PhysicsOnly, false},
        {"no collision", ECollisionEnabled::NoCollision, false},
    };
    TArray<AQFireTestActor*> crates;
    for (const FCase& c : cases)
    {
        AQFireTestActor* crate = m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(0, 0), FRotator::ZeroRotator, params);
        ASSERT_NE(crate, nullptr);
        // The collision is set on the root component, the one by which the fire looks for the
        // actor.
        Cast<UPrimitiveComponent>(crate->GetRootComponent())->SetCollisionEnabled(c.Collision);
        crates.Add(crate);
    }
    AQFireTestActor* reaching = m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(2, 0), FRotator::ZeroRotator, params);
    ASSERT_NE(reaching, nullptr);
    // With its centre at x = 640 and a half size of 600, the box reaches back to x = 40 and covers
    // the middle of the burning cell at 128. It still counts as standing in its own cell (2, 0).
    Cast<UBoxComponent>(reaching->GetRootComponent())->SetBoxExtent(FVector(600.0f, 600.0f, 50.0f), false);

    Light(0, 0);
    // Both conditions have to hold, or the counts below would prove nothing about where an actor
    // stands.
    ASSERT_TRUE(m_grid->IsBurning(Cell(0, 0)));
    ASSERT_FALSE(m_grid->IsBurning(Cell(2, 0)));
    TickFrames(2);
    // One hit per tick for those that can be found, and none for the others.
    for (int32 i = 0; i < crates.Num(); ++i) EXPECT_EQ(crates[i]->m_damage.Num(), cases[i].bBurns ? 2 : 0) << cases[i].Name;
    EXPECT_TRUE(reaching->m_damage.IsEmpty());
}

// Inside the grid a cell whose reach has all caught leaves the spreading list; on the border it stays
// there for the grids beside it. Either way a neighbour that regrows while it burns catches again.
TEST_F(QFireManagerTest, ABurningCellSpreadsAgainIntoANeighbourThatRegrewWhileItStillBurns)
{
    struct FCase
    {
        const char* Name;
        int32 Column;      // of the burning cell and its neighbours above and below
        int32 SideColumn;  // the neighbour beside it, which its reach does not take
        bool bBorder;      // x = 6 is the grid's last column
    };
    const FCase cases[] = {{"inside", 0, 1, false}, {"border", 6, 5, true}};
    for (const FCase& c : cases)
    {
        QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "3");
        // The manager reads the recreation time while it is constructed, so the 3 seconds apply to
        // it and the 1000 set afterwards does not.
        StartWorld();
        QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "1000");
        const int32 centre = Cell(c.Column, 0);
        const int32 above = Cell(c.Column, 1);
        const int32 below = Cell(c.Column, -1);
        // the centre lists both while they are intact; 270 reaches them (256) but not the sides (286)
        m_fire->m_burningLifetime = 1000.0f;
        m_fire->IgniteCell(*m_grid, centre, 270.0f, nullptr, 0.0f);
        ASSERT_EQ(m_grid->m_burningCells[0].IsBorderCell(), c.bBorder) << c.Name;
        m_fire->m_burningLifetime = 1.0f;
        // A reach of 0 keeps the neighbours from spreading, so whatever catches later has caught
        // from the centre.
        m_fire->IgniteCell(*m_grid, above, 0.0f, nullptr, 0.0f);
        m_fire->IgniteCell(*m_grid, below, 0.0f, nullptr, 0.0f);
        TickFrames(2);
        // everything it reaches burns: only a border cell is still walked for spreading
        EXPECT_EQ(m_grid->m_isSpreading[centre] != 0, c.bBorder) << c.Name;
        EXPECT_EQ(m_grid->m_burningCells.Num(), 3) << c.Name;

        // both burn out; the one above regrows while the centre still burns, and catches from it again
        AdvanceSeconds(1.5f);
        ASSERT_FALSE(m_grid->IsBurning(above)) << c.Name;
        int32 frames = 0;
        // The regrowth comes at a check made about once a second, so its frame is awaited and not
        // computed. The limit of 300 ticks, ten seconds, ends the loop if it never comes.
        while (m_grid->m_cells[above].m_hitPoints < 0.0f && frames < 300)
        {
            TickFrames(1);
            ++frames;
        }
        ASSERT_GE(m_grid->m_cells[above].m_hitPoints, 0.0f) << c.Name;
        // 100 hit points at 100 a second, then it burns for a second
        AdvanceSeconds(1.4f);
        EXPECT_TRUE(m_grid->IsBurning(above)) << c.Name;
        // The reach of 270 falls short of the 286 to the column beside.
        EXPECT_FALSE(m_grid->IsBurning(Cell(c.SideColumn, 0))) << c.Name;
        EXPECT_TRUE(m_grid->IsBurning(centre)) << c.Name;
    }
}

// Records leave by swapping the last into their slot: its location and instigator go with it.
TEST_F(QFireManagerTest, ARecordThatGoesOutKeepsTheOthersWithTheirOwnLocationAndInstigator)
{
    struct FCase
    {
        const char* Name;
        int32 Expiring;  // the slot whose record goes out
    };
    // When slot 0 or 1 goes out, the third record moves into it and the other one stays put. When
    // slot 2 goes out, nothing has to move.
    const FCase cases[] = {{"first", 0}, {"middle", 1}, {"last", 2}};
    for (const FCase& c : cases)
    {
        StartWorld();
        AQFireTestPawn* pawns[] = {SpawnPawn(Centre(-6, 6)), SpawnPawn(Centre(0, 6)), SpawnPawn(Centre(6, 6))};
        const int32 cells[] = {Cell(-3, -3), Cell(0, 0), Cell(3, 3)};
        // A reach of 0 and cells lying well apart keep the records at three. Each has its own
        // pawn, so that a mixed-up instigator shows.
        for (int32 i = 0; i < 3; ++i) m_fire->IgniteCell(*m_grid, cells[i], 0.0f, pawns[i], 0.0f);
        // Half a tick is left, so this record and no other goes out in the next tick.
        m_grid->m_burningCells[c.Expiring].m_burningLifetime = 0.5f * Frame;
        TickFrames(1);

        ASSERT_EQ(m_grid->m_burningCells.Num(), 2) << c.Name;
        // The details are a second array with the same slots, so the two must shrink together.
        ASSERT_EQ(m_grid->m_burningDetails.Num(), 2) << c.Name;
        EXPECT_FALSE(m_grid->IsBurning(cells[c.Expiring])) << c.Name;
        for (int32 i = 0; i < 3; ++i)
        {
            if (i == c.Expiring) continue;
            // The table from cell to slot has to be rewritten for the record that moved; the lines
            // below follow it from the cell to the record and its details.
            const int32 slot = m_grid->m_burningSlotOfCell[cells[i]];
            ASSERT_TRUE(m_grid->m_burningCells.IsValidIndex(slot)) << c.Name << " " << i;
            EXPECT_EQ(m_grid->m_burningCells[slot].GetCellIndex(), cells[i]) << c.Name << " " << i;
            EXPECT_EQ(m_grid->m_burningDetails[slot].m_location, GetQFireCellCentre(m_grid->m_cells[cells[i]].GetKey())) << c.Name << " " << i;
            EXPECT_EQ(m_grid->m_burningDetails[slot].m_instigator.Get(), pawns[i]) << c.Name << " " << i;
            EXPECT_FLOAT_EQ(m_grid->m_burningCells[slot].m_burningLifetime, 10.0f - Frame) << c.Name << " " << i;
        }
        TearDown();
    }
}

TEST_F(QFireManagerTest, ActorsAreFoundInCellsLitAfterTheFireAroundThemChanged)
{
    StartWorld();
    m_fire->m_spreadingRadiusLimit = 0.0f;
    FActorSpawnParameters params;
    params.bNoFail = true;
    const auto crateAt = [&](int32 x, int32 y) {
        return m_world->SpawnActor<AQFireTestActor>(AQFireTestActor::StaticClass(), Centre(x, y), FRotator::ZeroRotator, params);
    };
    AQFireTestActor* east = crateAt(4, 4);
    AQFireTestActor* west = crateAt(-4, -4);
    ASSERT_TRUE(east && west);
    // the box around the fire is worked out, then grows with a cell lit far from it
    m_fire->m_burningLifetime = 1.0f;
    Light(0, 0);
    TickFrames(1);
    // The second cell gets a lifetime that outlasts the test, so that later only the first goes
    // out.
    m_fire->m_burningLifetime = 1000.0f;
    Light(4, 4);
    TickFrames(1);
    EXPECT_EQ(east->m_damage.Num(), 1);
    // the first cell, on the box's edge, goes out; a cell lit beyond where it was is still found
    AdvanceSeconds(1.5f);
    ASSERT_FALSE(m_grid->IsBurning(Cell(0, 0)));
    // The number of hits in between depends on the ticks that passed, so the test counts from
    // here.
    const int32 eastBefore = east->m_damage.Num();
    Light(-4, -4);
    TickFrames(2);
    // The new cell lies on the far side of the origin from the one still burning, so the search
    // area has to grow that way without losing the other crate.
    EXPECT_EQ(west->m_damage.Num(), 2);
    EXPECT_EQ(east->m_damage.Num(), eastBefore + 2);
}

// The records lit in one tick share their clock and go out together; a walk that aged every record
// and swapped the last one into the slot of each that went out is what the grid must still match:
// the same records left in the same slots with the same seconds, the same cells burnt in the same order.
TEST_F(QFireManagerTest, RecordsGoOutOnTheirFrameInTheOrderOfAWalkOverEveryRecord)
{
    enum class EKind
    {
        Light,        // with Seconds as the configured lifetime
        SetLifetime,  // the cell's record gets Seconds left
        Regrow,       // the burnt cell is intact again
    };
    // An event is carried out before the tick of its frame, and events of the same frame in the
    // order listed.
    struct FEvent
    {
        int32 Frame;
        EKind Kind;
        int32 X, Y;
        float Seconds;
    };
    struct FCase
    {
        const char* Name;
        std::vector<FEvent> Events;
        int32 Frames;
    };
    // Lifetimes like 3.5 ticks keep half a tick of distance from the edge: after three ticks 0.5
    // is left and the fourth puts the record out, whatever the last digits of the sum are.
    const FCase cases[] = {
        {"lit in one tick",
         {{0, EKind::Light, 0, 0, 3.5f * Frame}, {0, EKind::Light, 1, 0, 3.5f * Frame}, {0, EKind::Light, 2, 0, 3.5f * Frame},
          {0, EKind::Light, 3, 0, 3.5f * Frame}},
         6},
        {"lit over several ticks, going out between each other",
         {{0, EKind::Light, 0, 0, 9.5f * Frame}, {0, EKind::Light, 1, 1, 2.5f * Frame}, {0, EKind::Light, 2, 2, 9.5f * Frame},
          {1, EKind::Light, -1, 0, 1.5f * Frame}, {1, EKind::Light, -2, 0, 7.5f * Frame}, {2, EKind::Light, 3, 3, 0.5f * Frame},
          {2, EKind::Light, 4, 4, 5.0f * Frame}, {4, EKind::Light, -3, -3, 2.5f * Frame}, {4, EKind::Light, -4, -4, 2.5f * Frame}},
         12},
        {"one of a tick's records put out before its time, another given more",
         {{0, EKind::Light, 0, 0, 6.5f * Frame}, {0, EKind::Light, 0, 1, 6.5f * Frame}, {0, EKind::Light, 0, 2, 6.5f * Frame},
          {0, EKind::Light, 0, 3, 6.5f * Frame}, {2, EKind::SetLifetime, 0, 1, 0.5f * Frame}, {2, EKind::SetLifetime, 0, 3, 20.0f * Frame},
          {3, EKind::SetLifetime, 0, 2, 0.0f}},
         30},
        {"a record given its time again in the tick it was lit, then one lit with that time",
         {{0, EKind::Light, 0, 0, 4.5f * Frame}, {0, EKind::Light, 1, 0, 4.5f * Frame}, {0, EKind::SetLifetime, 1, 0, 2.5f * Frame},
          {0, EKind::Light, 2, 0, 2.5f * Frame}, {0, EKind::Light, 3, 0, 4.5f * Frame}},
         8},
        {"lit in one tick with two times by turns",
         {{0, EKind::Light, 0, 0, 2.5f * Frame}, {0, EKind::Light, 1, 0, 5.5f * Frame}, {0, EKind::Light, 2, 0, 2.5f * Frame},
          {0, EKind::Light, 3, 0, 5.5f * Frame}, {0, EKind::Light, 4, 0, 2.5f * Frame}},
         8},
        {"a burnt cell regrows and is lit again",
         {{0, EKind::Light, 0, 0, 2.5f * Frame}, {0, EKind::Light, 5, 5, 2.5f * Frame}, {0, EKind::Light, -5, -5, 12.5f * Frame},
          {4, EKind::Regrow, 0, 0, 0.0f}, {5, EKind::Light, 0, 0, 2.5f * Frame}, {6, EKind::Regrow, 5, 5, 0.0f},
          {6, EKind::Light, 5, 5, 1.5f * Frame}},
         16},
        {"a cell lit twice over",
         {{0, EKind::Light, 0, 0, 3.5f * Frame}, {0, EKind::Light, 1, 0, 3.5f * Frame}, {0, EKind::Light, 0, 0, 5.5f * Frame},
          {1, EKind::Light, 2, 0, 1.5f * Frame}},
         8},
    };
    // The plain model that the grid is compared with: one record per burning cell with its own
    // seconds, kept in the same slots as the grid's records.
    struct FModelRecord
    {
        int32 Cell;
        float Lifetime;
    };
    for (const FCase& c : cases)
    {
        StartWorld();
        TArray<FModelRecord> burning;
        TArray<int32> burnt;
        for (int32 frame = 0; frame < c.Frames; ++frame)
        {
            // Each event is applied to the grid and to the model alike, before either of them
            // ages.
            for (const FEvent& e : c.Events)
            {
                if (e.Frame != frame) continue;
                const int32 cell = Cell(e.X, e.Y);
                ASSERT_GE(cell, 0) << c.Name;
                if (e.Kind == EKind::Light)
                {
                    // The lifetime is read when the cell is lit, so it is set just before. The
                    // reach of 0 keeps the fire from spreading, which the model knows nothing of.
                    m_fire->m_burningLifetime = e.Seconds;
                    m_fire->IgniteCell(*m_grid, cell, 0.0f, nullptr, 0.0f);
                    // Added without asking whether the cell already burns: lighting a cell twice
                    // is expected to give two records, each with its own seconds.
                    burning.Add({cell, e.Seconds});
                }
                else if (e.Kind == EKind::SetLifetime)
                {
                    const int32 slot = m_grid->m_burningSlotOfCell[cell];
                    ASSERT_TRUE(m_grid->m_burningCells.IsValidIndex(slot)) << c.Name;
                    m_grid->m_burningCells[slot].m_burningLifetime = e.Seconds;
                    // The slot found in the grid serves the model as well, because the two were
                    // compared slot by slot after the previous tick.
                    burning[slot].Lifetime = e.Seconds;
                }
                else
                {
                    const int32 at = burnt.Find(cell);
                    ASSERT_NE(at, INDEX_NONE) << c.Name;
                    m_fire->RestoreCell(*m_grid, cell);
                    // Taken out by swapping, as the grid's burnt list is expected to do; the order
                    // of the burnt cells is compared too.
                    burnt.RemoveAtSwap(at);
                }
            }
            // Ticks this one grid and not the world, so nothing but the events and the ageing
            // changes the records.
            m_fire->TickLevelGrid(nullptr, *m_grid, Frame);
            // The index moves on only past a record that stays. One that is swapped in has not
            // been aged yet and must be looked at in the same slot. With five cells of 2.5 and 5.5
            // ticks by turns, the third tick puts out 0, then 4 in the same slot, then 2, and
            // leaves cell 3 before cell 1.
            for (int32 i = 0; i < burning.Num();)
            {
                burning[i].Lifetime -= Frame;
                if (burning[i].Lifetime > 0.0f)
                {
                    ++i;
                    continue;
                }
                // A cell lit twice goes out twice but is burnt once.
                if (!burnt.Contains(burning[i].Cell)) burnt.Add(burning[i].Cell);
                burning[i] = burning.Last();
                burning.Pop();
            }

            ASSERT_EQ(m_grid->m_burningCells.Num(), burning.Num()) << c.Name << " frame " << frame;
            for (int32 i = 0; i < burning.Num(); ++i)
            {
                EXPECT_EQ(m_grid->m_burningCells[i].GetCellIndex(), burning[i].Cell) << c.Name << " frame " << frame << " slot " << i;
                // Compared exactly and not nearly: the grid's seconds must come from the same
                // subtractions, tick by tick, as the model's.
                EXPECT_EQ(static_cast<float>(m_grid->m_burningCells[i].m_burningLifetime), burning[i].Lifetime)
                    << c.Name << " frame " << frame << " slot " << i;
            }
            ASSERT_EQ(m_grid->m_burnedCells.Num(), burnt.Num()) << c.Name << " frame " << frame;
            for (int32 i = 0; i < burnt.Num(); ++i)
            {
                EXPECT_EQ(m_grid->m_burnedCells[i].GetCellIndex(), burnt[i]) << c.Name << " frame " << frame << " burnt " << i;
            }
        }
        EXPECT_TRUE(m_grid->m_burningCells.IsEmpty()) << c.Name << ": every case runs until its fire is out";
        // The shared clocks must go with their last record, or they would pile up over a long
        // game.
        EXPECT_TRUE(m_grid->m_burningClocks.IsEmpty()) << c.Name;
        TearDown();
    }
}

// A write to one record's lifetime leaves the others lit with it as they were.
TEST_F(QFireManagerTest, AWriteToOneRecordsLifetimeChangesThatRecordOnly)
{
    StartWorld();
    const int32 cells[] = {Cell(0, 0), Cell(1, 0), Cell(2, 0)};
    // Lit in one tick with the same lifetime, the three records share a clock, which is what a
    // write to one of them could disturb.
    for (int32 cell : cells) m_fire->IgniteCell(*m_grid, cell, 0.0f, nullptr, 0.0f);
    ASSERT_EQ(m_grid->m_burningCells.Num(), 3);
    m_fire->TickLevelGrid(nullptr, *m_grid, Frame);
    // The write has to take this record off the shared clock before it changes the time.
    m_grid->m_burningCells[1].m_burningLifetime = 2.0f;
    m_grid->m_burningCells[1].m_burningLifetime = 3.0f;  // a second write keeps its own clock
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[0].m_burningLifetime, 10.0f - Frame);
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[1].m_burningLifetime, 3.0f);
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[2].m_burningLifetime, 10.0f - Frame);
    // One clock for the two untouched records and one for the record written to; the second write
    // has not made a third.
    EXPECT_EQ(m_grid->m_burningClocks.Num(), 2);
    // a copy of a record is not one of the grid's: writing it changes nothing
    FQFireBurningCell copy = m_grid->m_burningCells[0];
    copy.m_burningLifetime = 1.0f;
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[0].m_burningLifetime, 10.0f - Frame);
    EXPECT_FLOAT_EQ(m_grid->m_burningCells[2].m_burningLifetime, 10.0f - Frame);
    // a record on no clock reads as out
    EXPECT_FLOAT_EQ(FQFireBurningCell().m_burningLifetime, 0.0f);
}
