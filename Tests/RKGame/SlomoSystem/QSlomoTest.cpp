// Slow motion over the loopback co-op game: the curve played over the duration and clamped, the
// default duration and the stop, the chance test with its growing chance and timeout per player,
// a client's own slow motion reaching the server and the other clients with its audio parameter
// where there is sound, and the server's refusals of requests that are not about the caller's own
// pawn or its aligned-attack partner.
#include "RKGame/Audio/FeedbackTestSupport.h"

#include "Audio/AudioDevice.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioParameter.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Net/NetLogLimiter.h"
#include "QAkAudioEngineModule.h"
#include "PlayerController/QCheatManager.h"
#include "SlomoSystem/QSlomoComponent.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <limits>

namespace
{
class UQSlomoTestAttackerTrait : public UQTrait_AlignedMeleeAttack_Attacker
{
    DECLARE_CLASS(UQSlomoTestAttackerTrait, UQTrait_AlignedMeleeAttack_Attacker)
public:
    explicit UQSlomoTestAttackerTrait(const FObjectInitializer& init) : Super(init) { m_name = FName("SlomoAttacker"); }
};

class UQSlomoTestVictimTrait : public UQTrait_AlignedMeleeAttack_Victim
{
    DECLARE_CLASS(UQSlomoTestVictimTrait, UQTrait_AlignedMeleeAttack_Victim)
public:
    explicit UQSlomoTestVictimTrait(const FObjectInitializer& init) : Super(init) { m_name = FName("SlomoVictim"); }
};

// A player pawn that can be slowed and take either side of an aligned attack.
class AQSlomoTestPlayerPawn : public AQTestDamagePlayerPawn
{
    DECLARE_CLASS(AQSlomoTestPlayerPawn, AQTestDamagePlayerPawn)
public:
    explicit AQSlomoTestPlayerPawn(const FObjectInitializer& init) : Super(init)
    {
        m_slomo = CreateDefaultSubobject<UQSlomoComponent>("SlomoComponent");
        m_traitBlueprints.Add(UQSlomoTestAttackerTrait::StaticClass());
        m_traitBlueprints.Add(UQSlomoTestVictimTrait::StaticClass());
        m_traitAlignedAttackAttackerName = FName("SlomoAttacker");
        m_traitAlignedAttackVictimName = FName("SlomoVictim");
    }
    UQSlomoComponent* m_slomo = nullptr;
};

class AQSlomoTestGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQSlomoTestGameInfo, AQTestDamageGameInfo)
public:
    explicit AQSlomoTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQSlomoTestPlayerPawn::StaticClass(); }
};
}

IMPLEMENT_CLASS(UQSlomoTestAttackerTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQSlomoTestVictimTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSlomoTestPlayerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSlomoTestGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
constexpr float SlomoNaN = std::numeric_limits<float>::quiet_NaN();

class QSlomoTest : public FFeedbackNetTest
{
protected:
    void SetUp() override
    {
        FFeedbackNetTest::SetUp();
        m_gameModeClass = AQSlomoTestGameInfo::StaticClass();
    }
    // Two players; both pawns (every copy) slow by one curve, and may have one every second.
    void StartPlayers()
    {
        FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
        Start(2);
        m_curve = MakeCurve({{0.0f, 0.2f}, {2.0f, 0.6f}});
        m_parameter = Keep(NewObject<UQAudioParameter>(GetTransientPackage(), UQAudioParameter::StaticClass(), FName("Slomo_RTPC")));
        for (AQPawnPlayer* pawn : {ServerPlayerPawn(0), ServerPlayerPawn(1), ClientPawn(0), ClientPawn(1), OtherCopy(1, 0), OtherCopy(0, 1)})
        {
            ASSERT_NE(pawn, nullptr);
            SlomoOf(pawn)->slomoCurve = m_curve;
            pawn->m_contextualSlomoTimeout = 1.0f;
            pawn->m_contextualSlowmoAudioParameter = m_parameter;
        }
        AdvanceSeconds(1.5f);  // past the first timeout
    }
    // Client `client`'s copy of player `of`'s pawn.
    AQPawnPlayer* OtherCopy(int32 client, int32 of) const { return FindClientCopy(client, ServerPlayerPawn(of)); }
    static UQSlomoComponent* SlomoOf(const AActor* actor) { return UQSlomoManager::GetSlomoComponent(actor); }
    UCurveFloat* MakeCurve(std::initializer_list<std::pair<float, float>> keys)
    {
        UCurveFloat* curve = Keep(NewObject<UCurveFloat>(GetTransientPackage()));
        for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
        return curve;
    }
    // Refusal lines of the call that carry the reason.
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQSlomoManager", call, reason);
    }
    // victim [opt]: the pawn the attacker's side is started on, as the server's start records it.
    void RunAlignedAttack(AQPawn* pawn, bool attacker, bool running, AQPawn* victim = nullptr)
    {
        UQTrait* trait = pawn->GetTraitByName(attacker ? FName("SlomoAttacker") : FName("SlomoVictim"));
        ASSERT_NE(trait, nullptr);
        if (auto* attack = Cast<UQTrait_AlignedMeleeAttack_Attacker>(trait); attack && running) attack->m_currentAttackVictim = victim;
        trait->m_state = running ? QTS_Foreground : QTS_Stopped;
    }
    static FQAkSoundEngine& SoundEngine() { return QAkAudioDevice::Get()->GetSoundEngine(); }

    UCurveFloat* m_curve = nullptr;
    UQAudioParameter* m_parameter = nullptr;
};

TEST_F(QSlomoTest, TheCurveIsPlayedOverTheDurationAndItsValuesAreClamped)
{
    Start(1);
    // an actor of the client's world with a component of its own
    AActor* actor = ClientWorld(0)->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    USceneComponent* root = NewObject<USceneComponent>(actor, USceneComponent::StaticClass(), FName("Root"));
    actor->SetRootComponent(root);
    root->RegisterComponent();
    UQSlomoComponent* slomo = NewObject<UQSlomoComponent>(actor, UQSlomoComponent::StaticClass(), FName("Slomo"));
    slomo->RegisterComponent();
    slomo->slomoCurve = MakeCurve({{0.0f, 1.5f}, {1.0f, 0.5f}, {2.0f, -0.5f}});  // last key at 2 s

    slomo->StartSlomo(0.5f);
    ASSERT_TRUE(slomo->IsSlomoActive());
    EXPECT_TRUE(slomo->IsComponentTickEnabled());
    EXPECT_FLOAT_EQ(slomo->GetCurveTimeAt(0.1f), 0.4f);  // 4 x the elapsed time
    struct FStep
    {
        float m_delta;     // the tick's time
        float m_dilation;  // what the tick sets, sampled before the elapsed time moves on
    };
    // sampled at 0, 0.5, 1, 1.5 and 1.75 s of the curve: 1.5 -> 1, 1, 0.5, 0, -0.25 -> 0
    const FStep steps[] = {{0.125f, 1.0f}, {0.125f, 1.0f}, {0.125f, 0.5f}, {0.0625f, 0.0f}, {0.01f, 0.0f}};
    for (const FStep& step : steps)
    {
        const float elapsed = slomo->GetSlomoElapsed();
        slomo->TickComponent(step.m_delta, LEVELTICK_All, nullptr);
        EXPECT_NEAR(actor->CustomTimeDilation, step.m_dilation, 1e-4f) << "at " << elapsed;
    }

    // the stop timer ends it: the actor runs at its own pace again
    AdvanceSeconds(0.6f);
    EXPECT_FALSE(slomo->IsSlomoActive());
    EXPECT_FALSE(slomo->IsComponentTickEnabled());
    EXPECT_FLOAT_EQ(actor->CustomTimeDilation, 1.0f);

    // durations: none, or one that is no number, take the default
    struct FDuration
    {
        float m_given;
        float m_used;
    };
    slomo->m_defaultSlomoTime = 0.75f;
    for (const FDuration d : {FDuration{0.0f, 0.75f}, FDuration{-3.0f, 0.75f}, FDuration{SlomoNaN, 0.75f}, FDuration{2.0f, 2.0f}})
    {
        slomo->StartSlomo(d.m_given);
        EXPECT_FLOAT_EQ(slomo->GetCurrentSlomoDuration(), d.m_used);
        AdvanceSeconds(d.m_used - 0.1f);
        EXPECT_TRUE(slomo->IsSlomoActive());
        AdvanceSeconds(0.2f);
        EXPECT_FALSE(slomo->IsSlomoActive());
    }
    // a new start while slowed starts over with the new duration
    slomo->StartSlomo(1.0f);
    AdvanceSeconds(0.8f);
    slomo->StartSlomo(1.0f);
    EXPECT_FLOAT_EQ(slomo->GetSlomoElapsed(), 0.0f);
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(slomo->IsSlomoActive());

    // a curve without keys slows nothing
    slomo->slomoCurve = MakeCurve({});
    slomo->StartSlomo(1.0f);
    slomo->TickComponent(0.1f, LEVELTICK_All, nullptr);
    EXPECT_FLOAT_EQ(actor->CustomTimeDilation, 1.0f);
}

TEST_F(QSlomoTest, FailedTriggersRaiseTheChanceAtMostOncePerIncreaseTimeoutAndASuccessResetsIt)
{
    StartPlayers();
    AQPawnPlayer* player = ServerPlayerPawn(0);
    AQPawnPlayer* other = ServerPlayerPawn(1);
    UQSlomoComponent* target = SlomoOf(other);
    player->m_contextualSlomoBaseChance = 0.0f;
    player->m_contextualSlomoFailedTriggerChanceModifier = 0.25f;
    player->m_contextualSlomoChanceIncreaseTimeout = 0.2f;
    // within a long timeout every trigger fails, whatever the roll
    player->m_contextualSlomoTimeout = 1000.0f;
    player->m_lastContextualSlomoTime = ServerWorld()->GetTimeSeconds();

    // failures 0.1 s apart: counted at the first only, however long they keep coming
    for (int32 i = 0; i < 6; ++i)
    {
        EXPECT_FALSE(target->CheckActivateSlomo(player, false));
        EXPECT_FLOAT_EQ(player->m_contextualSlomoFailedTriggerChance, 0.25f) << i;
        AdvanceSeconds(0.1f);
    }
    AdvanceSeconds(0.25f);
    EXPECT_FALSE(target->CheckActivateSlomo(player, true));  // a check only changes nothing
    EXPECT_FLOAT_EQ(player->m_contextualSlomoFailedTriggerChance, 0.25f);
    EXPECT_FALSE(target->CheckActivateSlomo(player, false));
    EXPECT_FLOAT_EQ(player->m_contextualSlomoFailedTriggerChance, 0.5f);
    for (int32 i = 0; i < 4; ++i)
    {
        AdvanceSeconds(0.25f);
        target->CheckActivateSlomo(player, false);
    }
    EXPECT_FLOAT_EQ(player->m_contextualSlomoFailedTriggerChance, 1.0f);  // at most certain

    // certain now: a success resets the additional chance and blocks the player for the timeout
    player->m_contextualSlomoTimeout = 1.0f;
    player->m_lastContextualSlomoTime = 0.0f;
    const float before = ServerWorld()->GetTimeSeconds();
    player->m_contextualSlomoFailedTriggerChance = 0.0f;
    player->m_contextualSlomoBaseChance = 1.5f;
    EXPECT_TRUE(target->CheckActivateSlomo(player, false));
    EXPECT_FLOAT_EQ(player->m_lastContextualSlomoTime, before);
    EXPECT_FALSE(target->CheckActivateSlomo(player, false));
    AdvanceSeconds(0.9f);
    EXPECT_FALSE(target->CheckActivateSlomo(player, false));
    AdvanceSeconds(0.2f);
    EXPECT_TRUE(target->CheckActivateSlomo(player, false));
    // the other player's values are its own
    EXPECT_FLOAT_EQ(other->m_lastContextualSlomoTime, 0.0f);
    EXPECT_FLOAT_EQ(other->m_contextualSlomoFailedTriggerChance, 0.0f);

    // the debug flag passes within the timeout and without chance, never while the target is slowed
    player->m_contextualSlomoBaseChance = 0.0f;
    player->m_debugSlomo = true;
    EXPECT_TRUE(target->CheckActivateSlomo(player, false));
    target->StartSlomo(1.0f);
    EXPECT_FALSE(target->CheckActivateSlomo(player, false));
    // a test without player or curve fails
    EXPECT_FALSE(target->CheckActivateSlomo(nullptr, false));
    target->slomoCurve = nullptr;
    player->m_debugSlomo = false;
    AdvanceSeconds(2.0f);
    player->m_contextualSlomoBaseChance = 1.5f;
    EXPECT_FALSE(target->CheckActivateSlomo(player, false));
}

TEST_F(QSlomoTest, AClientsOwnSlowMotionStartsAtOnceThenOnTheServerAndTheOtherClients)
{
    StartPlayers();
    AQPawnPlayer* own = ClientPawn(0);
    own->m_contextualSlomoBaseChance = 1.5f;
    SoundEngine().ClearCalls();
    ASSERT_TRUE(UQSlomoManager::TryToActivateSlomo(own, own, 1.0f));
    EXPECT_TRUE(SlomoOf(own)->IsSlomoActive());
    EXPECT_FALSE(SlomoOf(ServerPlayerPawn(0))->IsSlomoActive());
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(ServerPlayerPawn(0))->IsSlomoActive());
    EXPECT_TRUE(SlomoOf(OtherCopy(1, 0))->IsSlomoActive());
    EXPECT_FALSE(SlomoOf(ServerPlayerPawn(1))->IsSlomoActive());
    EXPECT_GT(ServerPlayerPawn(0)->m_lastContextualSlomoTime, 1.0f);  // the server stamped the grant
    // the curve slows every copy; the audio parameter follows where there is sound
    EXPECT_GE(ServerPlayerPawn(0)->CustomTimeDilation, 0.2f);
    EXPECT_LT(ServerPlayerPawn(0)->CustomTimeDilation, 0.6f);
    EXPECT_LT(own->CustomTimeDilation, 1.0f);
    const FQAkSoundEngineCall* rtpc = SoundEngine().FindLastCall("SetRTPCValue", "Slomo_RTPC");
    ASSERT_NE(rtpc, nullptr);
    EXPECT_NEAR(rtpc->Number, (1.0f - OtherCopy(1, 0)->CustomTimeDilation) * 100.0f, 10.0f);
    AdvanceSeconds(1.2f);
    for (AQPawnPlayer* pawn : {own, ServerPlayerPawn(0), OtherCopy(1, 0)})
    {
        EXPECT_FALSE(SlomoOf(pawn)->IsSlomoActive());
        EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 1.0f);
    }
    EXPECT_FLOAT_EQ(SoundEngine().FindLastCall("SetRTPCValue", "Slomo_RTPC")->Number, 0.0f);

    // slow motion forced on the dedicated server stays there, and is never heard there
    SoundEngine().ClearCalls();
    ASSERT_TRUE(UQSlomoManager::ForceActivateSlomo(ServerPlayerPawn(1), 1.0f));
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(ServerPlayerPawn(1))->IsSlomoActive());
    EXPECT_LT(ServerPlayerPawn(1)->CustomTimeDilation, 1.0f);
    EXPECT_FALSE(SlomoOf(ClientPawn(1))->IsSlomoActive());
    EXPECT_EQ(SoundEngine().CountCalls("SetRTPCValue", "Slomo_RTPC"), 0);
}

TEST_F(QSlomoTest, TheServerSlowsOnlyTheCallersOwnPawnAndItsAlignedAttackPartner)
{
    StartPlayers();
    AQPlayerController* caller = ClientPlayer(0);
    AQPawnPlayer* own = ServerPlayerPawn(0);
    AQPawnPlayer* partner = ServerPlayerPawn(1);
    AQPawnPlayer* ownCopy = ClientPawn(0);
    AQPawnPlayer* partnerCopy = OtherCopy(0, 1);
    partner->SetActorLocation(own->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    AQPawn* third = SpawnVictim(own->GetActorLocation() + FVector(-3000.0f, 0.0f, 0.0f));
    ASSERT_NE(third, nullptr);
    auto anySlowed = [&] { return SlomoOf(own)->IsSlomoActive() || SlomoOf(partner)->IsSlomoActive(); };
    auto stopAll = [&] {
        SlomoOf(own)->StopSlomo();
        SlomoOf(partner)->StopSlomo();
        OpenFreshRefusalWindows(ServerDriver());
        AdvanceSeconds(own->m_contextualSlomoTimeout + 0.5f);  // past the pace
    };
    struct FCase
    {
        const char* m_name;
        std::function<void()> m_setUp;
        std::function<void()> m_call;
        const char* m_callName;
        const char* m_reason;
    };
    const FCase cases[] = {
        {"another player's pawn, not paired", [] {}, [&] { caller->ServerActivateSlomo(partnerCopy, 1.0f); }, "ServerActivateSlomo",
         "neither its pawn nor the pawn it is paired with"},
        {"a duration that is no number", [] {}, [&] { caller->ServerActivateSlomo(ownCopy, SlomoNaN); }, "ServerActivateSlomo", "not a number"},
        {"a duration past the bound", [] {}, [&] { caller->ServerActivateSlomo(ownCopy, 100.0f); }, "ServerActivateSlomo", "more than 5.00"},
        {"no target", [] {}, [&] { caller->ServerActivateSlomo(nullptr, 1.0f); }, "ServerActivateSlomo", "named no target"},
        {"a pair with a stranger", [] {}, [&] { caller->ServerActivatePairedSlomo(ownCopy, partnerCopy, 1.0f); }, "ServerActivatePairedSlomo",
         "neither its pawn nor the pawn it is paired with"},
        {"a nearby victim of the caller's attack on a third pawn",
         [&] {
             RunAlignedAttack(own, true, true, third);
             RunAlignedAttack(partner, false, true);
         },
         [&] { caller->ServerActivateSlomo(partnerCopy, 1.0f); }, "ServerActivateSlomo", "neither its pawn"},
        {"the partner too far away",
         [&] {
             RunAlignedAttack(own, true, true, partner);
             RunAlignedAttack(partner, false, true);
             partner->SetActorLocation(own->GetActorLocation() + FVector(5000.0f, 0.0f, 0.0f));
         },
         [&] { caller->ServerActivatePairedSlomo(ownCopy, partnerCopy, 1.0f); }, "ServerActivatePairedSlomo", "neither its pawn"},
        {"a partner whose record names another attacker",
         [&] {
             partner->SetActorLocation(own->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
             partner->GetTraitByName(FName("SlomoVictim"))->m_traitExecutionData.m_actorParam1 = partner;
         },
         [&] { caller->ServerActivateSlomo(partnerCopy, 1.0f); }, "ServerActivateSlomo", "neither its pawn"},
        {"the same target twice",
         [&] { partner->GetTraitByName(FName("SlomoVictim"))->m_traitExecutionData.m_actorParam1 = own; },
         [&] { caller->ServerActivatePairedSlomo(ownCopy, ownCopy, 1.0f); }, "ServerActivatePairedSlomo", "the same target twice"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_log.Clear();
        c.m_setUp();
        c.m_call();
        TickFrames(3);
        EXPECT_FALSE(anySlowed());
        EXPECT_EQ(RefusalLines(c.m_callName, c.m_reason), 1);
        stopAll();
    }

    // the partner of a running aligned attack, alone or with the caller's own pawn
    caller->ServerActivateSlomo(partnerCopy, 1.0f);
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(partner)->IsSlomoActive());
    EXPECT_TRUE(SlomoOf(partnerCopy)->IsSlomoActive());
    stopAll();
    // the two fell apart in the floorless world while one of them was slowed
    partner->SetActorLocation(own->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    caller->ServerActivatePairedSlomo(ownCopy, partnerCopy, -1.0f);
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(own)->IsSlomoActive());
    EXPECT_TRUE(SlomoOf(partner)->IsSlomoActive());
    EXPECT_FLOAT_EQ(SlomoOf(partner)->GetCurrentSlomoDuration(), SlomoOf(own)->m_defaultSlomoTime);
    // ... but not sooner than the pawn's timeout after the last one granted
    SlomoOf(own)->StopSlomo();
    SlomoOf(partner)->StopSlomo();
    caller->ServerActivateSlomo(ownCopy, 1.0f);
    TickFrames(3);
    EXPECT_FALSE(anySlowed());
    EXPECT_EQ(RefusalLines("ServerActivateSlomo", "sooner than 1.00"), 1);
    stopAll();
    // once the attack is over the partner is a stranger again
    RunAlignedAttack(own, true, false);
    RunAlignedAttack(partner, false, false);
    caller->ServerActivateSlomo(partnerCopy, 1.0f);
    TickFrames(3);
    EXPECT_FALSE(SlomoOf(partner)->IsSlomoActive());
    stopAll();

    // refusals keep the caller connected: its own pawn is still slowed on request
    caller->ServerActivateSlomo(ownCopy, 1.0f);
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(own)->IsSlomoActive());
    EXPECT_NE(ServerConnectionOf(0), nullptr);
    stopAll();

    // the caller's pawn as the victim: the pawn attacking it may be slowed
    partner->SetActorLocation(own->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    RunAlignedAttack(partner, true, true, own);
    RunAlignedAttack(own, false, true);
    caller->ServerActivateSlomo(partnerCopy, 1.0f);
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(partner)->IsSlomoActive());
    stopAll();
    // ... but not while that pawn's attack is on a third pawn
    RunAlignedAttack(partner, true, true, third);
    caller->ServerActivateSlomo(partnerCopy, 1.0f);
    TickFrames(3);
    EXPECT_FALSE(SlomoOf(partner)->IsSlomoActive());
}

TEST_F(QSlomoTest, TheDebugCheatSwitchesTheServersPawnOnly)
{
    StartPlayers();
    AQPlayerController* server = ServerPlayer(0);
    AQPlayerController* client = ClientPlayer(0);
    // a dedicated server allows nobody cheats by default: the client's console line changes nothing
    EXPECT_EQ(server->CheatManager, nullptr);
    client->ServerExecCommand("DebugSlomo");
    TickFrames(3);
    EXPECT_FALSE(ServerPlayerPawn(0)->m_debugSlomo);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
    server->AddCheats(true);
    client->AddCheats(true);
    ASSERT_NE(Cast<UQCheatManager>(server->CheatManager), nullptr);
    ASSERT_NE(Cast<UQCheatManager>(client->CheatManager), nullptr);
    client->CheatManager->ProcessConsoleExec("DebugSlomo", *GLog, nullptr);  // the client's copy has no authority
    EXPECT_FALSE(ClientPawn(0)->m_debugSlomo);
    server->CheatManager->ProcessConsoleExec("DebugSlomo", *GLog, nullptr);
    EXPECT_TRUE(ServerPlayerPawn(0)->m_debugSlomo);
    // now the server grants the player's own slow motion within its timeout
    client->ServerActivateSlomo(ClientPawn(0), 1.0f);
    TickFrames(3);
    client->ServerActivateSlomo(ClientPawn(0), 1.0f);
    TickFrames(3);
    EXPECT_TRUE(SlomoOf(ServerPlayerPawn(0))->IsSlomoActive());
    EXPECT_EQ(RefusalLines("ServerActivateSlomo", "sooner than"), 0);
    server->CheatManager->ProcessConsoleExec("DebugSlomo", *GLog, nullptr);
    EXPECT_FALSE(ServerPlayerPawn(0)->m_debugSlomo);
}

TEST_F(QSlomoTest, TheGameStatesManagerTakesNoCallFromAClient)
{
    StartPlayers();
    UQSlomoManager* clientManager = UQSlomoManager::GetSlomoManager(ClientWorld(0));
    ASSERT_NE(clientManager, nullptr);
    EXPECT_NE(clientManager, UQSlomoManager::GetSlomoManager(ServerWorld()));
    clientManager->ServerActivateSlomo(ClientPawn(0), 1.0f);
    clientManager->ServerActivatePairedSlomo(ClientPawn(0), OtherCopy(0, 1), 1.0f);
    TickFrames(3);
    EXPECT_FALSE(SlomoOf(ServerPlayerPawn(0))->IsSlomoActive());
    EXPECT_FALSE(SlomoOf(ServerPlayerPawn(1))->IsSlomoActive());
    EXPECT_FALSE(SlomoOf(ClientPawn(0))->IsSlomoActive());

    // missing pieces: false, nothing slowed
    EXPECT_FALSE(UQSlomoManager::TryToActivateSlomo(nullptr, ClientPawn(0), 1.0f));
    EXPECT_FALSE(UQSlomoManager::TryToActivateSlomo(ClientPawn(0), nullptr, 1.0f));
    EXPECT_FALSE(UQSlomoManager::TryToActivatePairedSlomo(ClientPawn(0), nullptr, ClientPawn(0), 1.0f));
    EXPECT_FALSE(UQSlomoManager::ForceActivateSlomo(nullptr, 1.0f));
    EXPECT_EQ(UQSlomoManager::GetSlomoComponent(nullptr), nullptr);
}
}
