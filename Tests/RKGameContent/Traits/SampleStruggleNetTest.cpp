// The sample zombie's grab over the loopback server, with the sample game mode's player pawns, the
// sample zombie and the sample struggle: the zombie grabs the player standing before it, the struggle
// runs its states on the server and both clients, and the grabbed player's machine plays the sample
// input records through the game's input configuration: the winning one looks onto the target and
// shoves the zombie off, the losing one misses twice and is bitten, then killed. Without input the
// zombie's timed attack bites. What the struggle dealt, it dealt on the server; its outcome reaches
// both clients (the player's own and an onlooker's).
#include "Online/QBeaconManager.h"
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/LocalPlayer.h"
#include "Input/QPlayerInput.h"
#include "Input/QPlayerInputRecord.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawns/BP_SampleZombieBase.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QQTEAimingPlane.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Traits/BP_SampleQTETarget.h"
#include "Traits/BP_SampleStruggleBase.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

// Readable states in assertion messages.
inline void PrintTo(QE_QTEState state, std::ostream* os) { *os << *UQTrait_QTE::GetQTEStateName(state); }

namespace
{
constexpr const char* StruggleGameModePath = "/Game/Blueprints/Game/BP_SampleGameInfo.BP_SampleGameInfo_C";
constexpr const char* StruggleZombiePath = "/Game/Blueprints/Pawns/BP_SampleZombie.BP_SampleZombie_C";
constexpr const char* StruggleWinRecordPath = "/Game/PlayerInputRecords/PIR_SampleStruggleWin.PIR_SampleStruggleWin";
constexpr const char* StruggleLoseRecordPath = "/Game/PlayerInputRecords/PIR_SampleStruggleLose.PIR_SampleStruggleLose";
// where the sample map has them: the player on its start looking along +X, the zombie before it
const FVector StruggleVictimSpot(0.0f, 0.0f, 0.0f);
const FVector StruggleZombieSpot(220.0f, 0.0f, 0.0f);
const FVector StruggleOnlookerSpot(1500.0f, 1500.0f, 0.0f);

// The states one machine saw a trait go through, each once in the order they came.
struct FStateTrail
{
    TArray<QE_QTEState> m_states;
    void Note(QE_QTEState state)
    {
        if (m_states.IsEmpty() || m_states.Last() != state) m_states.Add(state);
    }
};

FString DescribeTrail(const FStateTrail& trail)
{
    FString text;
    for (QE_QTEState state : trail.m_states) text += UQTrait_QTE::GetQTEStateName(state) + " ";
    return text;
}
}

class SampleStruggleNetTest : public FNetTestFixture
{
protected:
    static constexpr int32 Victim = 0;    // client index of the grabbed player
    static constexpr int32 Onlooker = 1;  // client index of the other player
    static constexpr int32 NumMachines = 3;  // the server, then the clients

    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
        // each client world is reachable at the host the server sees its connection come from, as
        // separate machines are: an honest client names its own beacon host
        AQBeaconManager::SetLocalAddressResolver([this](const UWorld* world) {
            for (int32 i = 0; i < NumClients(); ++i)
            {
                UNetConnection* connection = ServerConnectionOf(i);
                if (ClientWorld(i) == world && connection) return connection->GetRemoteHost();
            }
            return FString();
        });
        // the struggle's trace, for the failures' messages
        LogQTrait.SetVerbosity(ELogVerbosity::Verbose);
    }
    void TearDown() override
    {
        LogQTrait.ResetVerbosity();
        FNetTestFixture::TearDown();
    }
    // The traits' log of the test, one line each.
    FString Trace() const
    {
        FString text;
        for (const FString& line : m_log.Texts("LogQTrait")) text += line + "\n";
        return text;
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        AddTestFloor(*world->PersistentLevel);
        // a wall across the way from the zombie's spot to the victim's
        if (m_wallBeforeVictim) world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(110.0f, 0.0f, 0.0f), FVector(10.0f, 120.0f, 200.0f)));
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, LoadClass<AGameMode>(nullptr, StruggleGameModePath));
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->DefaultGameMode.Get(), nullptr);
    }

    // Two players; the victim's machine a player's with the game's input configuration; the victim on
    // the spot looking along +X, the onlooker out of the zombie's reach; then the zombie.
    void StartStruggleWorld()
    {
        StartServer(2);
        TickFrames(10);
        ASSERT_NE(ServerPawn(Victim), nullptr);
        ASSERT_NE(ServerPawn(Onlooker), nullptr);
        MakeVictimPlayer();
        ASSERT_NE(m_input, nullptr);
        Place(Victim, StruggleVictimSpot);
        Place(Onlooker, StruggleOnlookerSpot);
        TickFrames(10);
        UClass* zombieClass = LoadClass<ABP_SampleZombieBase>(nullptr, StruggleZombiePath);
        ASSERT_NE(zombieClass, nullptr);
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FVector at = StruggleZombieSpot + FVector(0.0f, 0.0f, ServerPawn(Victim)->GetActorLocation().Z);
        const FRotator facing(0.0f, 180.0f, 0.0f);
        m_zombie = Cast<ABP_SampleZombieBase>(ServerWorld()->SpawnActor(zombieClass, &at, &facing, params));
        ASSERT_NE(m_zombie, nullptr);
        TickFrames(2);
        for (int32 machine = 0; machine < NumMachines; ++machine)
        {
            m_victims[machine] = On(machine, ServerPawn(Victim));
            m_zombies[machine] = On<AQPawn>(machine, m_zombie);
            ASSERT_TRUE(m_victims[machine].IsValid() && m_zombies[machine].IsValid()) << machine;
        }
    }
    void MakeVictimPlayer()
    {
        AQPlayerController* controller = Cast<AQPlayerController>(ClientController(Victim));
        ASSERT_NE(controller, nullptr);
        controller->SetPlayer(NewObject<ULocalPlayer>());
        m_input = Cast<UQPlayerInput>(controller->PlayerInput);
        ASSERT_NE(m_input, nullptr);
        FConfigFile config;
        ASSERT_TRUE(config.Read(FPaths::ProjectConfigDir() + "DefaultInput.ini"));
        TArray<FString> lines;
        config.GetArray("/Script/Engine.InputSettings", "ActionMappings", lines);
        for (const FString& line : lines)
        {
            FInputActionKeyMapping mapping;
            if (UInputSettings::ParseActionMapping(line, mapping)) m_input->AddActionMapping(mapping);
        }
        lines.Reset();
        config.GetArray("/Script/Engine.InputSettings", "AxisMappings", lines);
        for (const FString& line : lines)
        {
            FInputAxisKeyMapping mapping;
            if (UInputSettings::ParseAxisMapping(line, mapping)) m_input->AddAxisMapping(mapping);
        }
    }
    // The player's pawn at the spot on the server and its own machine, looking along +X.
    void Place(int32 client, const FVector& spot)
    {
        AQPawn* server = ServerPawn(client);
        AQPawn* own = Cast<AQPawn>(ClientController(client)->GetPawn());
        ASSERT_TRUE(server && own);
        const FVector at(spot.X, spot.Y, server->GetActorLocation().Z);
        for (AQPawn* pawn : {server, own}) pawn->SetActorLocationAndRotation(at, FRotator::ZeroRotator);
        ServerControllerOf(client)->SetControlRotation(FRotator::ZeroRotator);
        ClientController(client)->SetControlRotation(FRotator::ZeroRotator);
    }

    AQPawn* ServerPawn(int32 client) const { return Cast<AQPawn>(ServerControllerOf(client)->GetPawn()); }
    // A server actor's copy on a machine (0 the server, 1 + client index a client).
    template <typename T>
    T* On(int32 machine, T* serverActor) const
    {
        return machine == 0 ? serverActor : FindClientCopy(machine - 1, serverActor);
    }
    static UQTrait_QTE_AI* AttackerTrait(const AQPawn* pawn) { return pawn ? Cast<UQTrait_QTE_AI>(pawn->GetTraitByName(pawn->m_traitZombieGrabAttackerName)) : nullptr; }
    static UQTrait_QTE_Player* VictimTrait(const AQPawn* pawn) { return pawn ? Cast<UQTrait_QTE_Player>(pawn->GetTraitByName(pawn->m_traitZombieGrabVictimName)) : nullptr; }

    // Ticks for seconds, noting each machine's states of both halves, and on the victim's machine
    // whether its target mark was ever shown with an attack possible.
    void Run(float seconds)
    {
        const float until = ServerWorld()->GetTimeSeconds() + seconds;
        while (ServerWorld()->GetTimeSeconds() < until - 1e-4f)
        {
            Tick();
            for (int32 machine = 0; machine < NumMachines; ++machine)
            {
                const AQPawn* victimCopy = m_victims[machine].Get();
                const AQPawn* zombieCopy = m_zombies[machine].Get();
                if (const UQTrait_QTE_Player* trait = VictimTrait(victimCopy)) m_victimTrail[machine].Note(trait->GetQTEState());
                if (const UQTrait_QTE_AI* trait = AttackerTrait(zombieCopy)) m_attackerTrail[machine].Note(trait->GetQTEState());
            }
            const UQTrait_QTE_Player* own = VictimTrait(m_victims[1 + Victim].Get());
            for (const AActor* mark : own ? own->m_targetActors : TArray<AActor*>())
            {
                const ABP_SampleQTETarget* target = Cast<ABP_SampleQTETarget>(mark);
                if (target && target->IsShown() && target->IsAttackPossible()) m_targetShownOnAim = true;
            }
        }
    }
    // Runs until the server's zombie is in the state (at most seconds); whether it got there.
    bool RunUntilZombieIn(QE_QTEState state, float seconds)
    {
        const UQTrait_QTE_AI* trait = AttackerTrait(m_zombie);
        for (float waited = 0.0f; trait && waited < seconds; waited += FrameSeconds)
        {
            if (trait->GetQTEState() == state) return true;
            Run(FrameSeconds);
        }
        return trait && trait->GetQTEState() == state;
    }
    void Play(const char* path)
    {
        UQPlayerInputRecord* record = LoadObject<UQPlayerInputRecord>(nullptr, path);
        ASSERT_NE(record, nullptr) << path;
        m_records.Add(record);
        m_input->StartPlayback(record);
    }
    // Every machine saw both halves go through these states.
    void ExpectTrails(const TArray<QE_QTEState>& states)
    {
        for (int32 machine = 0; machine < NumMachines; ++machine)
        {
            EXPECT_EQ(m_victimTrail[machine].m_states, states) << "victim on machine " << machine << ": " << *DescribeTrail(m_victimTrail[machine]);
            EXPECT_EQ(m_attackerTrail[machine].m_states, states) << "zombie on machine " << machine << ": " << *DescribeTrail(m_attackerTrail[machine]);
        }
    }
    int32 CountLog(const char* text) const { return m_log.Count(text); }

    bool m_wallBeforeVictim = false;
    ABP_SampleZombieBase* m_zombie = nullptr;
    // each machine's copy of the grabbed player's pawn and of the zombie (0 the server), kept from the
    // start: a dead pawn's copies are torn off from the server's
    TWeakObjectPtr<AQPawn> m_victims[NumMachines];
    TWeakObjectPtr<AQPawn> m_zombies[NumMachines];
    UQPlayerInput* m_input = nullptr;
    TArray<UQPlayerInputRecord*> m_records;
    FStateTrail m_victimTrail[NumMachines];
    FStateTrail m_attackerTrail[NumMachines];
    bool m_targetShownOnAim = false;
};

TEST_F(SampleStruggleNetTest, TheWinningRecordLooksOntoTheTargetAndShovesTheZombieOffOnEveryMachine)
{
    StartStruggleWorld();
    Play(StruggleWinRecordPath);
    Run(6.5f);

    ExpectTrails({QQTES_Into, QQTES_Idle, QQTES_HumanAttack, QQTES_None});
    EXPECT_TRUE(m_targetShownOnAim) << "the look input brought the aim onto the shown target";
    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        SCOPED_TRACE(machine);
        AQPawn* victimCopy = m_victims[machine].Get();
        AQPawn* zombieCopy = m_zombies[machine].Get();
        ASSERT_TRUE(victimCopy && zombieCopy);
        EXPECT_FALSE(VictimTrait(victimCopy)->IsTraitRunning());
        EXPECT_FALSE(AttackerTrait(zombieCopy)->IsTraitRunning());
        EXPECT_EQ(zombieCopy->GetAttachParentActor(), nullptr) << "the zombie let go";
        // the escape: the player keeps its health, the zombie lost the shove's
        EXPECT_FALSE(victimCopy->IsDead());
        EXPECT_FLOAT_EQ(victimCopy->GetHealth(), 100.0f);
        EXPECT_FLOAT_EQ(zombieCopy->GetHealth(), 60.0f);
    }
    EXPECT_EQ(CountLog("Rejected RPC"), 0) << "the player's machine only reported what the server takes\n" << *Trace() << *FString::Join(m_log.Texts(nullptr, ELogVerbosity::Warning), "\n");
}

TEST_F(SampleStruggleNetTest, TheLosingRecordMissesTwiceTheFirstBiteHurtsAndTheSecondKillsOnEveryMachine)
{
    StartStruggleWorld();
    Play(StruggleLoseRecordPath);
    Run(5.5f);

    // the first miss: bitten, and the struggle is over
    ExpectTrails({QQTES_Into, QQTES_Idle, QQTES_AIAttack_Failure, QQTES_None});
    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        AQPawn* victimCopy = m_victims[machine].Get();
        ASSERT_NE(victimCopy, nullptr) << machine;
        EXPECT_FLOAT_EQ(victimCopy->GetHealth(), 40.0f) << machine;
        EXPECT_FLOAT_EQ(m_zombies[machine].Get()->GetHealth(), 100.0f) << machine;
    }

    // the zombie grabs again and the second miss kills
    Run(5.0f);
    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        SCOPED_TRACE(machine);
        const TArray<QE_QTEState>& states = m_victimTrail[machine].m_states;
        ASSERT_GE(states.Num(), 7) << *DescribeTrail(m_victimTrail[machine]) << "\n" << *Trace() << *FString::Join(m_log.Texts(nullptr, ELogVerbosity::Warning), "\n");
        EXPECT_EQ(states[4], QQTES_Into);
        EXPECT_EQ(states[5], QQTES_Idle);
        EXPECT_EQ(states[6], QQTES_AIAttack_Failure);
        AQPawn* victimCopy = m_victims[machine].Get();
        ASSERT_NE(victimCopy, nullptr);
        EXPECT_TRUE(victimCopy->IsDead());
        EXPECT_FALSE(VictimTrait(victimCopy)->IsTraitRunning());
        EXPECT_FALSE(AttackerTrait(m_zombies[machine].Get())->IsTraitRunning());
    }
    EXPECT_EQ(CountLog("Rejected RPC"), 0) << *FString::Join(m_log.Texts(nullptr, ELogVerbosity::Warning), "\n");
}

TEST_F(SampleStruggleNetTest, WithoutInputTheZombiesTimedAttackBitesAfterItsDelay)
{
    StartStruggleWorld();
    ASSERT_TRUE(RunUntilZombieIn(QQTES_Idle, 3.0f)) << *Trace();
    AQPawn* victim = m_victims[0].Get();
    const UQTrait_QTE_AI* attacker = AttackerTrait(m_zombie);
    const float idleSince = ServerWorld()->GetTimeSeconds();
    // nothing happens while the delay runs
    Run(5.8f);
    EXPECT_EQ(attacker->GetQTEState(), QQTES_Idle);
    EXPECT_FLOAT_EQ(victim->GetHealth(), 100.0f);
    ASSERT_TRUE(RunUntilZombieIn(QQTES_AIAttack_Timer, 0.5f)) << *Trace();
    EXPECT_NEAR(ServerWorld()->GetTimeSeconds() - idleSince, 6.0f, 2.0f * FrameSeconds);
    Run(0.5f);
    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        EXPECT_TRUE(m_victimTrail[machine].m_states.Contains(QQTES_AIAttack_Timer)) << machine << ": " << *DescribeTrail(m_victimTrail[machine]);
        EXPECT_FLOAT_EQ(m_victims[machine].Get()->GetHealth(), 40.0f) << machine;
    }
}

TEST_F(SampleStruggleNetTest, AZombieKilledMidStruggleLetsGoOnEveryMachineAndItsBiteIsNeverDealt)
{
    StartStruggleWorld();
    Play(StruggleLoseRecordPath);
    ASSERT_TRUE(RunUntilZombieIn(QQTES_AIAttack_Failure, 5.0f)) << *Trace();
    // killed by someone else before the bite lands: the struggle is over, and so is its bite
    m_zombie->TakeDamage(1000.0f, FDamageEvent(UQDamageType::StaticClass()), nullptr, nullptr);
    Run(1.0f);
    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        SCOPED_TRACE(machine);
        AQPawn* victimCopy = m_victims[machine].Get();
        AQPawn* zombieCopy = m_zombies[machine].Get();
        ASSERT_TRUE(victimCopy && zombieCopy);
        EXPECT_TRUE(zombieCopy->IsDead());
        EXPECT_FALSE(VictimTrait(victimCopy)->IsTraitRunning()) << *DescribeTrail(m_victimTrail[machine]);
        EXPECT_FALSE(AttackerTrait(zombieCopy)->IsTraitRunning());
        EXPECT_EQ(zombieCopy->GetAttachParentActor(), nullptr);
        EXPECT_FALSE(victimCopy->IsDead());
        EXPECT_FLOAT_EQ(victimCopy->GetHealth(), 100.0f);
    }
    EXPECT_EQ(m_log.Count(" bites "), 0) << *Trace();
}

TEST_F(SampleStruggleNetTest, TheZombieGrabsNoPlayerBehindAWallAndNoZombieButAHumanItReaches)
{
    m_wallBeforeVictim = true;
    StartStruggleWorld();
    const UQTrait_QTE_AI* attacker = AttackerTrait(m_zombie);
    ASSERT_NE(attacker, nullptr);
    // within reach, free, but behind the wall
    Run(1.0f);
    EXPECT_FALSE(attacker->IsTraitRunning()) << *Trace();
    EXPECT_EQ(m_zombie->FindGrabVictim(), nullptr);

    // the other player beside the zombie, on its side of the wall: a zombie is not grabbed, a human is
    AQPawn* other = ServerPawn(Onlooker);
    Place(Onlooker, StruggleZombieSpot + FVector(0.0f, 150.0f, 0.0f));
    other->m_isZombie = true;
    Run(1.0f);
    EXPECT_FALSE(attacker->IsTraitRunning()) << *Trace();
    EXPECT_EQ(m_zombie->FindGrabVictim(), nullptr);
    other->m_isZombie = false;
    EXPECT_EQ(m_zombie->FindGrabVictim(), other);
    Run(1.0f);
    EXPECT_TRUE(attacker->IsTraitRunning()) << *Trace();
    EXPECT_EQ(attacker->m_victim, other);
    EXPECT_FALSE(VictimTrait(ServerPawn(Victim))->IsTraitRunning());
}
