// What the weapon-effect tests share: effect traits of every kind made as their script classes make
// them (a table, a damage type, a name the pawn knows), a pawn that carries them with a team the test
// sets, and a loopback game whose damage ticks come ten times a second.
#pragma once

#include "CoreTypes/QDamageType.h"
#include "DataTable/QDataTable.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_WeaponEffect.h"
#include "Trait/QTrait_WeaponEffectShock.h"

class UQEffectTestDamageType : public UQDamageType
{
    DECLARE_CLASS(UQEffectTestDamageType, UQDamageType)
public:
    explicit UQEffectTestDamageType(const FObjectInitializer& init);
};

// The tables every effect trait of the tests reads (made once, rows set by each test).
struct FQEffectTestTables
{
    static UQDataTable* Fire();
    static UQDataTable* Explosive();
    static UQDataTable* Shock();
    // Reads the rows into the table; false when the text is refused.
    static bool SetRows(UQDataTable* table, const char* rowStruct, const FString& rows);
};

// What a script class of an effect hears.
struct FQEffectTestEvents
{
    int32 m_started = 0;
    int32 m_finished = 0;
    TArray<FName> m_otherFinished;
    TArray<FQS_TraitRuntimeData> m_unpacked;
};

class UQEffectTestFire : public UQTrait_WeaponEffectFire
{
    DECLARE_CLASS(UQEffectTestFire, UQTrait_WeaponEffectFire)
public:
    explicit UQEffectTestFire(const FObjectInitializer& init);
    void OnWeaponEffectStarted() override
    {
        Super::OnWeaponEffectStarted();
        ++m_events.m_started;
    }
    void OnWeaponEffectFinished() override { ++m_events.m_finished; }
    void OnOtherTraitFinished(FName nameIdentifier) override { m_events.m_otherFinished.Add(nameIdentifier); }
    FQEffectTestEvents m_events;
};

class UQEffectTestExplosive : public UQTrait_WeaponEffectExplosive
{
    DECLARE_CLASS(UQEffectTestExplosive, UQTrait_WeaponEffectExplosive)
public:
    explicit UQEffectTestExplosive(const FObjectInitializer& init);
};

// The shock's script: with m_reacts a found pawn is shocked with the same row, one generation on.
class UQEffectTestShock : public UQTrait_WeaponEffectShock
{
    DECLARE_CLASS(UQEffectTestShock, UQTrait_WeaponEffectShock)
public:
    explicit UQEffectTestShock(const FObjectInitializer& init);
    void OnSpreadTargetFound(AQPawn* foundPawn) override;
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override { m_events.m_unpacked.Add(data); }
    FQEffectTestEvents m_events;
    TArray<AQPawn*> m_found;
    bool m_reacts = true;
};

// A pawn with the burning, explosive and shocked traits and a team of the test's choosing.
class AQEffectTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQEffectTestPawn, AQTestPawn)
public:
    explicit AQEffectTestPawn(const FObjectInitializer& init);
    QE_TeamIndex GetTeamIndex() const override { return m_testTeam; }
    UQEffectTestFire* Burning() const { return Cast<UQEffectTestFire>(GetTraitByName(m_traitBurningName)); }
    UQEffectTestExplosive* Explosive() const { return Cast<UQEffectTestExplosive>(GetTraitByName(FName("QTrait_Explosive"))); }
    UQEffectTestShock* Shocked() const { return Cast<UQEffectTestShock>(GetTraitByName(m_traitShockedName)); }
    QE_TeamIndex m_testTeam = QTI_TeamZombies;
};

class FQWeaponEffectTest : public FQPawnTest
{
protected:
    // Starts the server (with the AI world) and sets the damage ticks on every machine.
    void StartEffectServer(int32 numClients, float dotFrequency = 10.0f);
    AQEffectTestPawn* SpawnEffectPawn(const FVector& location, QE_TeamIndex team = QTI_TeamZombies);
    // A start as the damaging code makes it: a row name and the causing actor.
    static FQS_TraitExecutionData EffectStart(FName row, AActor* causer, uint8 generation = 0);
    // The machine's copy of a server pawn (-1: the server's own).
    AQEffectTestPawn* On(int32 machine, AQEffectTestPawn* serverPawn) const
    {
        return machine < 0 ? serverPawn : FindClientCopy(machine, serverPawn);
    }
};
