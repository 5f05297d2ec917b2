// What the fire tests share: a game state that carries a fire manager (as a map's content gives it),
// a pawn that records its burning events, an actor that records the damage it takes, ground helpers
// and a fire manager set up with known numbers.
#pragma once

#include "Actor/QDecalActor.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "FireManager/QInterface_FireDecal.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/QPawn.h"

#include <gtest/gtest.h>

class AQFireTestGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQFireTestGameState, AQGameReplicationInfo)
public:
    explicit AQFireTestGameState(const FObjectInitializer& init);
};

struct FQTakenDamage
{
    float m_amount = 0.0f;
    bool m_isPointDamage = false;
    UClass* m_damageType = nullptr;
    FVector m_hitLocation = FVector::ZeroVector;
    float m_hitTime = 0.0f;
    AController* m_instigator = nullptr;
    AActor* m_causer = nullptr;
};

struct FQBurningEvent
{
    float m_damagePerSecond = 0.0f;
    float m_duration = 0.0f;
    AController* m_instigator = nullptr;
};

class AQFireTestPawn : public AQPawn
{
    DECLARE_CLASS(AQFireTestPawn, AQPawn)
public:
    using Super::Super;
    void StartBurning(float damagePerSecond, float duration, AController* EventInstigator) override
    {
        m_burns.Add({damagePerSecond, duration, EventInstigator});
    }
    float TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        m_damageTaken.Add({damageAmount, damageEvent.IsOfType(FPointDamageEvent::ClassID), damageEvent.DamageTypeClass.Get(),
                           FVector::ZeroVector, 0.0f, eventInstigator, damageCauser});
        return damageAmount;
    }
    TArray<FQBurningEvent> m_burns;
    TArray<FQTakenDamage> m_damageTaken;
};


class AQFireTestActor : public AActor
{
    DECLARE_CLASS(AQFireTestActor, AActor)
public:
    explicit AQFireTestActor(const FObjectInitializer& init);
    float TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    TArray<FQTakenDamage> m_damage;
};

class UQFireTestDamageType : public UQDamageType
{
    DECLARE_CLASS(UQFireTestDamageType, UQDamageType)
public:
    using Super::Super;
};

// A fire decal that counts the manager's requests to fade out.
class AQFireTestDecal : public AQDecalActor, public IQInterface_FireDecal
{
    DECLARE_CLASS(AQFireTestDecal, AQDecalActor)
public:
    explicit AQFireTestDecal(const FObjectInitializer& init);
    void FadeOutAndDestroy() override { ++m_fadeOuts; }
    int32 m_fadeOuts = 0;
};

namespace QFireTest
{
// One instance at the centre of each cell of the key rectangle [x0, x1] x [y0, y1].
TArray<FVector> GroundOfCells(int32 x0, int32 x1, int32 y0, int32 y1, float z = 0.0f);
// Known numbers: 100 hit points, 100 per second to neighbours, 10 s burning, reach 500, sends every
// 0.5 s, pawns get 20 per second; the grids rebuilt with them.
void SetUpManager(UQFireManager& manager);
// Sets Fire_EnableSystem or Fire_RecreationTime (registered by the first fire manager made, so one is made).
void SetFireConsoleVariable(const char* name, const char* value);
// Reads the checkout's game configuration into the fire manager's defaults (and the test game
// state's template of it), so managers made from now on start with the configured numbers.
void LoadFireConfiguration();
// The burning record of a cell, null when it does not burn.
const FQFireBurningCell* BurningRecord(const FQFireLevelGrid& grid, int32 cellIndex);
int32 CellAt(const FQFireLevelGrid& grid, int32 x, int32 y);
}
