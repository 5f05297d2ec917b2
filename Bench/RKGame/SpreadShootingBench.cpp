// The server's cost of AI shotgun fire on the sample map: 250 AI pawns placed on the navigable floor,
// each holding a spread weapon of 8 pellets and firing at 10 shots per second at the pawn next in
// the list (through whatever stands between them). One iteration is one 30 Hz server frame: the
// shots that fall due (the fan of traces with pass-through, the hit processing with the damage
// formula and the pawns' damage intake) and the world's tick. The same frame without shots is the
// reference; the difference is what the shooting costs.
#include "AI/Pawns/QPawnAI.h"
#include "Components/BoxComponent.h"
#include "TestUtilities/WeaponHitBox.h"
#include "Core/Math/RandomStream.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/SampleMapWalkSpots.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"
#include "Weapons/QWeapon.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumShooters = 250;
constexpr float ServerFrame = 1.0f / 30.0f;
constexpr float ShotInterval = 0.1f;  // 10 shots per second
constexpr int32 Pellets = 8;
}

// An AI pawn whose body answers the weapon channel (the bench has no skinned meshes).
class AQSpreadBenchPawn : public AQPawnAI
{
    DECLARE_CLASS(AQSpreadBenchPawn, AQPawnAI)

public:
    explicit AQSpreadBenchPawn(const FObjectInitializer& init) : Super(init)
    {
        m_hitBox = AttachPawnWeaponHitBox(CreateDefaultSubobject<UBoxComponent>("HitBox"), GetRootComponent());
    }
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        ++s_hits;
        return Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    }
    UBoxComponent* m_hitBox = nullptr;
    static inline int64 s_hits = 0;  // pellet hits taken by any bench pawn
};
IMPLEMENT_CLASS(AQSpreadBenchPawn, "/Script/RKGameBench", CLASS_None)

// The spread component with its random stream in reach, so each shooter has its own seed.
class UQSpreadBenchShooting : public UQWeaponComponentShootingSpreaded
{
    DECLARE_CLASS(UQSpreadBenchShooting, UQWeaponComponentShootingSpreaded)

public:
    using Super::Super;
    using Super::m_randomStream;
};
IMPLEMENT_CLASS(UQSpreadBenchShooting, "/Script/RKGameBench", CLASS_None)

// A shotgun: 8 pellets in a 6-degree cone over 2500 units.
class AQSpreadBenchShotgun : public AQWeapon
{
    DECLARE_CLASS(AQSpreadBenchShotgun, AQWeapon)

public:
    explicit AQSpreadBenchShotgun(const FObjectInitializer& init) : Super(init)
    {
        m_damage = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
        m_damage->m_damageType = UQDamageType::StaticClass();
        m_damage->m_damage = 5.0f;
        m_spread = CreateDefaultSubobject<UQSpreadBenchShooting>("Spread");
        m_spread->m_range = 2500;
        m_spread->m_numberOfTraces = Pellets;
        m_spread->m_numberOfTracesAI = Pellets;
        m_spread->m_maxExitAngle = 6;
        m_spread->m_exitAngleExponent = 1.0f;
        m_spread->m_refireInterval = ShotInterval;
    }
    UQWeaponComponentDamage* m_damage = nullptr;
    UQSpreadBenchShooting* m_spread = nullptr;
};
IMPLEMENT_CLASS(AQSpreadBenchShotgun, "/Script/RKGameBench", CLASS_None)

namespace
{
class FSpreadShooters
{
public:
    FSpreadShooters()
    {
        m_world = m_map.GetWorld();
        if (!m_world) return;
        const TArray<FVector> spots = FindSampleMapWalkSpots(m_world, FVector(2000.0f, 2000.0f, 0.0f), 3000.0f, NumShooters);
        FActorSpawnParameters params;
        params.bNoFail = true;
        for (const FVector& spot : spots)
        {
            AQSpreadBenchPawn* pawn = m_world->SpawnActor<AQSpreadBenchPawn>(AQSpreadBenchPawn::StaticClass(), spot + FVector(0, 0, 100),
                                                                              FRotator::ZeroRotator, params);
            if (!pawn) continue;
            if (UQMovementComp_Character* movement = pawn->GetQMovementComponent()) movement->bRunPhysicsWithNoController = true;
            FActorSpawnParameters weaponParams;
            weaponParams.bNoFail = true;
            weaponParams.Owner = pawn;
            weaponParams.Instigator = pawn;
            AQSpreadBenchShotgun* weapon = Cast<AQSpreadBenchShotgun>(m_world->SpawnActor(AQSpreadBenchShotgun::StaticClass(), nullptr, nullptr, weaponParams));
            if (!weapon) continue;
            weapon->ActivateComponentShooting(weapon->m_spread);
            weapon->m_spread->SetDamageComponent(weapon->m_damage);
            m_pawns.Add(pawn);
            m_weapons.Add(weapon);
        }
        // each faces the next one; the shots are staggered over the interval
        FRandomStream stream(250);
        for (int32 i = 0; i < m_pawns.Num(); ++i)
        {
            const AQPawn* target = m_pawns[(i + 1) % m_pawns.Num()];
            m_pawns[i]->SetActorRotation((target->GetActorLocation() - m_pawns[i]->GetActorLocation()).Rotation());
            m_weapons[i]->m_spread->m_randomStream.Initialize(static_cast<int32>(stream.GetUnsignedInt()));
            m_untilShot.Add(stream.FRandRange(0.0f, ShotInterval));
        }
        for (int32 i = 0; i < 60; ++i) m_world->Tick(LEVELTICK_All, ServerFrame);
    }

    // One server frame; with shots, the shots due in it first.
    void Step(bool shoot)
    {
        if (shoot)
        {
            for (int32 i = 0; i < m_weapons.Num(); ++i)
            {
                m_untilShot[i] -= ServerFrame;
                if (m_untilShot[i] > 0.0f) continue;
                m_untilShot[i] += ShotInterval;
                m_weapons[i]->m_spread->FireShots(1);
                ++m_shots;
            }
        }
        m_world->Tick(LEVELTICK_All, ServerFrame);
    }
    // Everyone back to full health (outside the timed part), so the frames stay alike.
    void Heal()
    {
        for (AQPawn* pawn : m_pawns)
            if (pawn && !pawn->IsPendingKillPending()) pawn->ResetHealth();
    }
    int32 NumPlaced() const { return m_weapons.Num(); }
    int64 NumShots() const { return m_shots; }

private:
    FSampleMapWorld m_map;
    UWorld* m_world = nullptr;
    TArray<AQPawn*> m_pawns;
    TArray<AQSpreadBenchShotgun*> m_weapons;
    TArray<float> m_untilShot;
    int64 m_shots = 0;
};

void RunSpreadFrames(benchmark::State& state, bool shoot)
{
    FSpreadShooters shooters;
    if (shooters.NumPlaced() != NumShooters)
    {
        state.SkipWithError("the sample map or its shooters could not be set up");
        return;
    }
    int32 frame = 0;
    const int64 hitsBefore = AQSpreadBenchPawn::s_hits;
    for (auto _ : state)
    {
        shooters.Step(shoot);
        if (++frame % 30 == 0)
        {
            state.PauseTiming();
            shooters.Heal();
            state.ResumeTiming();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["shots_per_frame"] = static_cast<double>(shooters.NumShots()) / frames;
    state.counters["pawn_hits_per_frame"] = static_cast<double>(AQSpreadBenchPawn::s_hits - hitsBefore) / frames;
}
}

static void BM_SpreadShooting250AIPawnsServerFrame(benchmark::State& state) { RunSpreadFrames(state, true); }
static void BM_SpreadShooting250AIPawnsServerFrameWithoutShots(benchmark::State& state) { RunSpreadFrames(state, false); }
BENCHMARK(BM_SpreadShooting250AIPawnsServerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadShooting250AIPawnsServerFrameWithoutShots)->Unit(benchmark::kMillisecond);
