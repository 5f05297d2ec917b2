/*
 * Gives the fire test classes their components and damage records, and sets up fire managers and
 * ground for the tests. SetUpManager builds each grid from its level's burnable ground, so that
 * ground and the grids have to be in place before it runs. CellAt then turns a key into a cell
 * index, and BurningRecord takes such an index to find the cell's burning state.
 */
#include "RKGame/FireManager/QFireTestClasses.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Misc/Paths.h"
#include "Components/BoxComponent.h"
#include "Engine/Level.h"
#include "Physics/CollisionProfile.h"

IMPLEMENT_CLASS(AQFireTestGameState, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFireTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFireTestActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFireTestDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFireTestDecal, "/Script/RKGameTests", CLASS_None)

AQFireTestDecal::AQFireTestDecal(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

AQFireTestGameState::AQFireTestGameState(const FObjectInitializer& init) : Super(init)
{
    m_fireManager = CreateDefaultSubobject<UQFireManager>("FireManager");
}

AQFireTestActor::AQFireTestActor(const FObjectInitializer& init) : Super(init)
{
    // a crate takes up room: the fire finds what stands in it by overlap
    UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
    // The extent is half the size, so the box is 40 units along each side. The false skips an
    // overlap update.
    box->SetBoxExtent(FVector(20.0f, 20.0f, 20.0f), false);
    box->SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
    RootComponent = box;
}

float AQFireTestActor::TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    FQTakenDamage taken{damageAmount, damageEvent.IsOfType(FPointDamageEvent::ClassID), damageEvent.DamageTypeClass.Get()};
    // The cast below holds only for a point damage event, as other events have no HitInfo to read.
    // For them the location and time keep their zero defaults.
    if (taken.m_isPointDamage)
    {
        const FPointDamageEvent& point = static_cast<const FPointDamageEvent&>(damageEvent);
        taken.m_hitLocation = point.HitInfo.Location;
        taken.m_hitTime = point.HitInfo.Time;
    }
    taken.m_instigator = eventInstigator;
    taken.m_causer = damageCauser;
    m_damage.Add(taken);
    return damageAmount;
}

namespace QFireTest
{
TArray<FVector> GroundOfCells(int32 x0, int32 x1, int32 y0, int32 y1, float z)
{
    TArray<FVector> ground;
    // Both ends are included: x 0 to 2 and y 0 to 1 give 3 * 2 = 6 centres, y running fastest. An
    // end below its start gives no ground.
    for (int32 x = x0; x <= x1; ++x)
    {
        for (int32 y = y0; y <= y1; ++y)
        {
            FVector centre = GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)});
            centre.Z = z;
            ground.Add(centre);
        }
    }
    return ground;
}

void SetUpManager(UQFireManager& manager)
{
    manager.m_hitPoints = 100.0f;
    manager.m_damagePerSecond = 100.0f;
    manager.m_burningLifetime = 10.0f;
    manager.m_burningVfxTime = 8.0f;
    manager.m_spreadingRadiusLimit = 500.0f;
    manager.m_instigationNetSendInterval = 0.5f;
    manager.m_pawnDamagePerSecond = 20.0f;
    for (FQFireLevelGrid* grid : manager.GetLevelGrids())
    {
        // The build takes the hit points as an argument, so they are set above first.
        BuildQFireLevelGrid(*grid, grid->m_gridLevel->BurnableGroundInstances, manager.m_hitPoints);
    }
}

void SetFireConsoleVariable(const char* name, const char* value)
{
    UQFireManager::StaticClass()->GetDefaultObject();
    IConsoleVariable* variable = IConsoleManager::Get().FindConsoleVariable(name);
    // A failed assertion leaves only this helper, before the null is used; the calling test runs
    // on.
    ASSERT_NE(variable, nullptr) << name;
    variable->Set(value);
}

void LoadFireConfiguration()
{
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
    UQFireManager::StaticClass()->GetDefaultObject()->LoadConfig();
    const AQFireTestGameState* defaults = Cast<AQFireTestGameState>(AQFireTestGameState::StaticClass()->GetDefaultObject());
    if (defaults && defaults->m_fireManager) defaults->m_fireManager->LoadConfig();
}

const FQFireBurningCell* BurningRecord(const FQFireLevelGrid& grid, int32 cellIndex)
{
    // The result points into m_burningCells, so it must not be kept across a change to that array.
    for (const FQFireBurningCell& burning : grid.m_burningCells)
    {
        if (burning.GetCellIndex() == cellIndex) return &burning;
    }
    return nullptr;
}

int32 CellAt(const FQFireLevelGrid& grid, int32 x, int32 y)
{
    return grid.FindCell({static_cast<int16>(x), static_cast<int16>(y)});
}
}
