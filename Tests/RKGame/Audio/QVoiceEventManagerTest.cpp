// The voice events of a player on its own client: multi-kills within their window, the kill streak
// that damage restarts, the names of special enemies, cooldowns and the passive reload, fury kills by
// chance, character lines dropped while the commentator speaks, progression and achievement events,
// low health, fury mode and a full fury bar as the player's rage component tells them on its own
// client, and nothing at all on a dedicated server.
#include "RKGame/Audio/FeedbackTestSupport.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventoryPlayer.h"
#include "Pawn/Component/QRageComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassData.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Trait/QTrait_Repair.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Net/UnrealNetwork.h"

namespace
{
const FName VoiceTestFuryClass("Berserker");
constexpr float VoiceTestFuryRequirement = 20.0f;

// A player pawn whose class lets it gather rage and enter fury mode on every machine; fury mode
// asks for VoiceTestFuryRequirement rage (a fury attack's cost, replicated from the server, x 1).
class AQTestFuryVoicePawn : public AQTestDamagePlayerPawn
{
    DECLARE_CLASS(AQTestFuryVoicePawn, AQTestDamagePlayerPawn)
public:
    explicit AQTestFuryVoicePawn(const FObjectInitializer& init) : Super(init)
    {
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClass");
        m_rageComponent->m_furyModeRequirementMultiplier = 1.0f;
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_classComponent", &AQTestFuryVoicePawn::m_classComponent, CPF_InstancedReference);
    }
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        m_classComponent->m_classMeshes.Emplace_GetRef().m_className = VoiceTestFuryClass;
        m_classComponent->m_appliedClass = VoiceTestFuryClass;
        if (HasAuthority())
            GetGameplayAttributeComponent()->AddAttributeModifier(FString::Printf("AM(PawnFuryAttackRageCostBonus +%.0f)", VoiceTestFuryRequirement),
                                                                   FName("Test"));
    }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
};

class AQTestFuryVoiceGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestFuryVoiceGameInfo, AQTestDamageGameInfo)
public:
    explicit AQTestFuryVoiceGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQTestFuryVoicePawn::StaticClass(); }
};
}  // namespace

IMPLEMENT_CLASS(AQTestFuryVoicePawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFuryVoiceGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
class QVoiceEventManagerTest : public FFeedbackNetTest
{
protected:
    void SetUp() override
    {
        FFeedbackNetTest::SetUp();
        ChooseGame();
        Start(1);
        ASSERT_NE(ClientPawn(0), nullptr);
        m_manager = ClientPlayer(0)->m_voiceEventManager;
        ASSERT_NE(m_manager, nullptr);
        ASSERT_EQ(m_manager->GetOwningPawn(), ClientPawn(0));
        // no cooldowns unless a case asks for them
        for (float* cooldown : {&m_manager->m_reloadCooldown, &m_manager->m_lowHealthCooldown, &m_manager->m_outOfAmmoCooldown,
                                &m_manager->m_repairCooldown, &m_manager->m_carryBlueprintCooldown, &m_manager->m_havingSkillPointsCooldown,
                                &m_manager->m_killSpecialEnemyCooldown, &m_manager->m_furyModeKillCooldown})
            *cooldown = 0.0f;
        m_manager->m_killStreakTrackTime = 100.0f;
        m_manager->m_multikillNumber = 3;
        m_manager->m_multikillTrackTime = 5.0f;
        // what the events hand the commentator stays in its queue
        ClientCommentator(0)->SetComponentTickEnabled(false);
    }
    const TArray<FQCommentatorPlaybackItem>& Queue() const { return ClientCommentator(0)->GetPlaybackQueue(); }
    // The one queued direct feedback (the kind keeps one), or null.
    const FQCommentatorPlaybackItem* Direct() const
    {
        for (const FQCommentatorPlaybackItem& item : Queue())
            if (item.m_playbackType == EQCommentatorPlaybackType::DirectPlayerFeedback) return &item;
        return nullptr;
    }
    void ClearQueue()
    {
        ClientCommentator(0)->SetComponentTickEnabled(true);
        Tick();  // no radioman: every item is dropped
        ClientCommentator(0)->SetComponentTickEnabled(false);
        ASSERT_TRUE(Queue().IsEmpty());
    }
    // The client pawn speaks these events with short lines.
    void GivePawnVoice(std::initializer_list<const char*> events)
    {
        UQGenericVoiceLineSet* set = MakeSet({});
        for (const char* event : events) set->AddEvent(FName(event)).AddVoiceLine(MakeLine(event, 0.2f));
        ClientPawn(0)->GetPlayVoiceLineComponent()->SetGenericVoiceLineSet(set);
    }
    FString LastSpokenEvent() const
    {
        FString voice, set, last;
        ClientPawn(0)->GetPlayVoiceLineComponent()->GetVoiceOverDebugData(voice, set, last);
        return last;
    }

    // Before the game starts: a fixture may pick its own game mode (m_gameModeClass).
    virtual void ChooseGame() {}

    UQVoiceEventManager* m_manager = nullptr;
};

TEST_F(QVoiceEventManagerTest, ThreeKillsWithinFiveSecondsMakeOneMultiKill)
{
    struct FCase
    {
        const char* m_name;
        TArray<float> m_killTimes;
        int32 m_multiKill;  // -1: none sent
    };
    const FCase cases[] = {
        {"kills at 0, 2 and 4 s", {0.0f, 2.0f, 4.0f}, 3},
        {"kills at 0, 2 and 8 s", {0.0f, 2.0f, 8.0f}, -1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // a manager of the player's own with an empty window
        UQVoiceEventManager* manager = NewObject<UQVoiceEventManager>(ClientPlayer(0));
        manager->m_multikillNumber = 3;
        manager->m_multikillTrackTime = 5.0f;
        manager->RegisterComponent();
        float last = 0.0f;
        for (float at : c.m_killTimes)
        {
            AdvanceSeconds(at - last);
            last = at;
            manager->HandleMultiKill();
        }
        const FQCommentatorPlaybackItem* item = Direct();
        if (c.m_multiKill < 0)
        {
            EXPECT_EQ(item, nullptr);
            EXPECT_EQ(manager->GetMultiKillTimes().Num(), 1);  // only the last kill is within 5 s of the newest
        }
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_feedbackEventName, FName("OnKillStreak"));
            EXPECT_EQ(item->m_contextParams, FQCommentatorPlaybackItem_ContextParams(NAME_None, -1, 3, -1));
            EXPECT_TRUE(manager->GetMultiKillTimes().IsEmpty());
        }
        ClearQueue();
        manager->DestroyComponent();
    }
}

TEST_F(QVoiceEventManagerTest, EveryKillOnTheServerCountsTheStreakOnTheClientAndDamageRestartsIt)
{
    GivePawnVoice({"OnKillEnemy"});
    for (int32 kill = 1; kill <= 2; ++kill)
    {
        AQTestDamagePawn* victim = SpawnVictim(FVector(500.0f + 200.0f * kill, 0.0f, 100.0f));
        TickFrames(3);
        victim->TakeDamage(1000.0f, PointHit(1000.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
        TickFrames(3);
        EXPECT_EQ(m_manager->GetKillStreakCount(), kill);
        const FQCommentatorPlaybackItem* item = Direct();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_feedbackEventName, FName("OnKillStreak"));
        EXPECT_EQ(item->m_contextParams.m_killStreak, kill);
        EXPECT_EQ(LastSpokenEvent(), "OnKillEnemy");
        AdvanceSeconds(0.5f);
    }
    // the player's pawn loses health: the streak starts again
    ServerPawn(0)->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), nullptr, nullptr);
    TickFrames(3);
    EXPECT_LT(ClientPawn(0)->GetHealth(), ClientPawn(0)->GetMaxHealth());
    EXPECT_EQ(m_manager->GetKillStreakCount(), 0);
}

TEST_F(QVoiceEventManagerTest, LeadersAndStompersAreNamedOtherEnemiesAreNot)
{
    struct FCase
    {
        QE_EnemyType m_type;
        const char* m_name;  // null: nothing said
    };
    const FCase cases[] = {{QET_Leader, "Leader"}, {QET_Stomper, "Stomper"}, {QET_Thug, "Thug"}, {QET_Slobber, "Slobber"},
                           {QET_Runner, nullptr},  {QET_Assaulter, nullptr}, {QET_Invalid, nullptr}};
    AQTestDamagePawn* victim = SpawnVictim();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.m_type));
        AdvanceSeconds(0.1f);  // past the last special kill (no cooldown: a moment later)
        victim->m_enemyType = c.m_type;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_enemyType, victim);
        m_manager->HandleSpecialEnemyEvent(victim);
        const FQCommentatorPlaybackItem* item = Direct();
        if (!c.m_name)
        {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_feedbackEventName, FName("OnKillSpecial"));
        EXPECT_EQ(item->m_contextParams, FQCommentatorPlaybackItem_ContextParams(FName(c.m_name), -1, -1, -1));
        ClearQueue();
    }
    // within its cooldown a special kill says nothing, and a player's pawn is no special enemy
    m_manager->m_killSpecialEnemyCooldown = 10.0f;
    AdvanceSeconds(10.5f);
    victim->m_enemyType = QET_Leader;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_enemyType, victim);
    m_manager->HandleSpecialEnemyEvent(victim);
    ASSERT_NE(Direct(), nullptr);
    ClearQueue();
    m_manager->HandleSpecialEnemyEvent(victim);
    EXPECT_EQ(Direct(), nullptr);
    AdvanceSeconds(11.0f);
    m_manager->HandleSpecialEnemyEvent(ServerPawn(0));
    AdvanceSeconds(0.1f);
    m_manager->HandleSpecialEnemyEvent(victim);
    EXPECT_EQ(Direct(), nullptr);  // the player's pawn spent the cooldown
}

TEST_F(QVoiceEventManagerTest, AReloadWithinItsCooldownIsSilentAndOneTheGameStartedIsPassive)
{
    GivePawnVoice({"OnReloadActive", "OnReloadPassive", "OnOutOfAmmo"});
    m_manager->m_reloadCooldown = 5.0f;
    AdvanceSeconds(5.5f);  // a cooldown counts from the start of play too
    ClientPawn(0)->OnReloadWeapon.Broadcast(true);
    EXPECT_EQ(LastSpokenEvent(), "OnReloadActive");
    AdvanceSeconds(1.0f);
    ClientPawn(0)->OnReloadWeapon.Broadcast(false);
    EXPECT_EQ(LastSpokenEvent(), "OnReloadActive");
    AdvanceSeconds(4.5f);
    ClientPawn(0)->OnReloadWeapon.Broadcast(false);
    EXPECT_EQ(LastSpokenEvent(), "OnReloadPassive");
    AdvanceSeconds(0.5f);
    ClientPawn(0)->OnWeaponOutOfAmmo.Broadcast();
    EXPECT_EQ(LastSpokenEvent(), "OnOutOfAmmo");
}

TEST_F(QVoiceEventManagerTest, TheIdleLineRepeatsOnItsOwnTimerOnceStarted)
{
    GivePawnVoice({"OnIdling", "OnOutOfAmmo"});
    m_manager->m_playerIdleTimeForVoiceEvent = 3.0f;
    m_manager->OnPlayerIdling();
    EXPECT_EQ(LastSpokenEvent(), "OnIdling");
    AdvanceSeconds(0.5f);
    ClientPawn(0)->OnWeaponOutOfAmmo.Broadcast();
    EXPECT_EQ(LastSpokenEvent(), "OnOutOfAmmo");
    AdvanceSeconds(2.0f);
    EXPECT_EQ(LastSpokenEvent(), "OnOutOfAmmo");
    AdvanceSeconds(1.0f);  // 3 s after the first: said again, and again 3 s later
    EXPECT_EQ(LastSpokenEvent(), "OnIdling");
    ClientPawn(0)->OnWeaponOutOfAmmo.Broadcast();
    AdvanceSeconds(3.1f);
    EXPECT_EQ(LastSpokenEvent(), "OnIdling");
}

TEST_F(QVoiceEventManagerTest, FuryKillsAreAnnouncedOnlyByTheirChance)
{
    AdvanceSeconds(0.1f);
    m_manager->m_furyModeKillChance = 0;
    for (int32 i = 0; i < 30; ++i) m_manager->OnFuryKill();
    EXPECT_EQ(Direct(), nullptr);
    m_manager->m_furyModeKillChance = 101;  // anything above 100 is certain
    m_manager->OnFuryKill();
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnFuryModeKill"));
    // a pawn that spawns clamps the chance to [0, 100]
    m_manager->OnOwningPawnSpawned(ClientPawn(0));
    EXPECT_EQ(m_manager->m_furyModeKillChance, 100);
}

TEST_F(QVoiceEventManagerTest, CharacterLinesAreDroppedWhileTheCommentatorSpeaks)
{
    GivePawnVoice({"OnNotEnoughFury", "OnWeaponBroke"});
    UQCommentatorComponent* commentator = ClientCommentator(0);
    ClientGameState(0)->RegisterCommentator(SpawnRadioman(ClientWorld(0), ClientPawn(0)->GetActorLocation() + FVector(5000, 0, 0)));
    commentator->SetComponentTickEnabled(true);
    commentator->EnqueueDirectFeedback(NAME_None, nullptr, true);  // counts as a started line
    Tick();
    ASSERT_TRUE(commentator->IsPlayingComment());
    ClientPawn(0)->OnNotEnoughFury.Broadcast();
    ClientPawn(0)->OnWeaponBrokeAnyWeapon.Broadcast(true);
    EXPECT_FALSE(ClientPawn(0)->GetPlayVoiceLineComponent()->IsPlayingVoiceLine());
    // not queued: once the commentator is free they are not spoken after all
    AdvanceSeconds(31.0f);
    EXPECT_FALSE(commentator->IsPlayingComment());
    EXPECT_FALSE(ClientPawn(0)->GetPlayVoiceLineComponent()->IsPlayingVoiceLine());
    ClientPawn(0)->OnWeaponBrokeAnyWeapon.Broadcast(false);  // no warning to show: nothing said
    EXPECT_FALSE(ClientPawn(0)->GetPlayVoiceLineComponent()->IsPlayingVoiceLine());
    ClientPawn(0)->OnNotEnoughFury.Broadcast();
    EXPECT_EQ(LastSpokenEvent(), "OnNotEnoughFury");
}

TEST_F(QVoiceEventManagerTest, ProgressionAchievementsDeathAndLowHealthGoToTheCommentator)
{
    AQPlayerReplicationInfo* state = Cast<AQPlayerReplicationInfo>(ClientPlayer(0)->PlayerState);
    ASSERT_NE(state, nullptr);
    // the player-state events are bound at a pawn's spawn that finds the player state there
    m_manager->OnOwningPawnSpawned(ClientPawn(0));
    AdvanceSeconds(0.1f);
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.Broadcast(state, 5, 1);
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnReachingLevel"));
    EXPECT_EQ(Direct()->m_contextParams, FQCommentatorPlaybackItem_ContextParams(NAME_None, -1, -1, 5));
    ClearQueue();

    struct FCase
    {
        int32 m_available;
        bool m_said;
    };
    m_manager->m_numSkillPointsForEvent = 2;
    for (const FCase c : {FCase{1, false}, FCase{2, true}})
    {
        AQPlayerReplicationInfo::OnPlayerSkillPointsEarned.Broadcast(state, c.m_available);
        EXPECT_EQ(Direct() != nullptr, c.m_said) << c.m_available;
        ClearQueue();
    }

    // with the achievement component every controller has, another player's achievement is
    // celebrated, not the player's own
    UQPlayerAchievementComponent* own = ClientPlayer(0)->FindComponentByClass<UQPlayerAchievementComponent>();
    ASSERT_NE(own, nullptr);
    UQPlayerAchievementComponent* other = Keep(NewObject<UQPlayerAchievementComponent>(GetTransientPackage()));
    m_manager->OnOwningPawnSpawned(ClientPawn(0));  // bound once, however often the pawn comes
    UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.Broadcast(own, FName("Woops"));
    EXPECT_EQ(Direct(), nullptr);
    UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.Broadcast(other, FName("Woops"));
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnAchievementUnlocked"));
    EXPECT_TRUE(UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer.IsBoundToObject(m_manager));
    ClearQueue();

    // low health without a health pack
    m_manager->m_lowHealthEventPercentage = 30.0f;
    ServerPawn(0)->TakeDamage(ServerPawn(0)->GetMaxHealth() * 0.8f, PointHit(1.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass()),
                              nullptr, nullptr);
    AdvanceSeconds(0.6f);
    ASSERT_LE(ClientPawn(0)->GetHealth() / ClientPawn(0)->GetMaxHealth(), 0.3f);
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnLowHealthNoPack"));
    ClearQueue();

    // the player's death: said over the radio wherever the pawn is
    m_manager->OnPawnDied(10.0f, nullptr, nullptr);
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnInLimbo"));
    EXPECT_TRUE(Direct()->m_ignorePlayerLocation);
}

TEST_F(QVoiceEventManagerTest, TheRepairTraitsStartIsSaidOnceItsListenerIsBound)
{
    GivePawnVoice({"OnRepair"});
    UQTrait_Repair* repair = NewObject<UQTrait_Repair>(ClientPawn(0), UQTrait_Repair::StaticClass(), FName("Repair"));
    ClientPawn(0)->m_traits.Add(repair);
    repair->RegisterComponent();
    ASSERT_EQ(ClientPawn(0)->GetTraitByName(FName("MeleeRepair")), repair);
    FLogCapture log;
    m_manager->SetupInitialVoiceEventListeners();
    EXPECT_FALSE(log.Contains("Failed to find repair trait", "LogQVoiceEventManager", ELogVerbosity::Warning));
    repair->OnRepairStarted.Broadcast();
    AdvanceSeconds(0.1f);
    EXPECT_EQ(LastSpokenEvent(), FString("OnRepair"));
}

TEST_F(QVoiceEventManagerTest, AWeaponInventoryWithFewSpareSlotsGoesToTheCommentator)
{
    ServerPawn(0)->m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
    ServerPawn(0)->SpawnInventory();
    AdvanceSeconds(0.5f);
    const AQInventoryPlayer* inventory = Cast<AQInventoryPlayer>(ClientPawn(0)->GetInventory());
    ASSERT_NE(inventory, nullptr);
    const int32 spare = inventory->GetSpareWeaponSlotCount();
    m_manager->m_carryWeaponsInventoryCooldown = 0;
    struct FCase
    {
        int32 m_threshold;
        bool m_said;
    };
    for (const FCase c : {FCase{spare - 1, false}, FCase{spare, true}})
    {
        ClearQueue();
        m_manager->m_numItemsLessThanMaxForInventoryEvent = c.m_threshold;
        AdvanceSeconds(UQVoiceEventManager::TickCheckInterval + 0.1f);
        const bool said = Queue().ContainsByPredicate([](const FQCommentatorPlaybackItem& item) { return item.m_feedbackEventName == FName("OnInventoryFull"); });
        EXPECT_EQ(said, c.m_said) << c.m_threshold;
    }
}

TEST_F(QVoiceEventManagerTest, ThePlayersDeathOnTheServerGoesOverTheRadioOnItsClient)
{
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    pawn->TakeDamage(100000.0f, PointHit(1.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass()), nullptr, nullptr);
    ASSERT_TRUE(pawn->IsDead());
    TickFrames(3);
    ASSERT_NE(Direct(), nullptr);
    EXPECT_EQ(Direct()->m_feedbackEventName, FName("OnInLimbo"));
    EXPECT_TRUE(Direct()->m_ignorePlayerLocation);
}

TEST_F(QVoiceEventManagerTest, ADedicatedServerSendsNoVoiceEvent)
{
    UQVoiceEventManager* serverManager = ServerPlayer(0)->m_voiceEventManager;
    ASSERT_NE(serverManager, nullptr);
    EXPECT_FALSE(serverManager->IsComponentTickEnabled());
    EXPECT_FALSE(serverManager->PrimaryComponentTick.IsTickFunctionRegistered());  // the polled rules never run there
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    EXPECT_FALSE(pawn->OnReloadWeapon.IsBoundToObject(serverManager));
    EXPECT_FALSE(pawn->OnPawnKilled.IsBoundToObject(serverManager));
    EXPECT_FALSE(pawn->m_pawnHealth->OnHealthLostDelegate.IsBoundToObject(serverManager));
    AQTestDamagePawn* victim = SpawnVictim();
    TickFrames(3);
    victim->TakeDamage(1000.0f, PointHit(1000.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), pawn);
    TickFrames(3);
    EXPECT_EQ(serverManager->GetKillStreakCount(), 0);
    EXPECT_TRUE(ServerPlayer(0)->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
    EXPECT_EQ(m_manager->GetKillStreakCount(), 1);  // the owning client heard of it
}

// ---- fury mode, through the player pawn's rage component -----------------------------------------

class QVoiceEventManagerFuryTest : public QVoiceEventManagerTest
{
protected:
    void ChooseGame() override { m_gameModeClass = AQTestFuryVoiceGameInfo::StaticClass(); }
    void SetUp() override
    {
        QVoiceEventManagerTest::SetUp();
        if (HasFatalFailure()) return;
        m_serverRage = ServerPlayerPawn(0)->m_rageComponent;
        m_clientRage = ClientPawn(0)->m_rageComponent;
        ASSERT_NE(m_serverRage, nullptr);
        ASSERT_NE(m_clientRage, nullptr);
        ASSERT_TRUE(ClientPawn(0)->IsLocallyControlled());
        // the cost reached the client: fury mode is out of reach without rage
        ASSERT_FLOAT_EQ(m_clientRage->GetFuryModeRageRequirement(), VoiceTestFuryRequirement);
        GivePawnVoice({"OnFuryCharged", "OnFuryModeActivated", "OnOutOfAmmo"});
    }
    // The server's rage, as it reaches the owning client.
    void SetServerRage(float rage)
    {
        m_serverRage->m_currentRage = rage;
        TickFrames(3);
        ASSERT_FLOAT_EQ(m_clientRage->GetCurrentRage(), rage);
    }
    // Speaks something else, so that a later line is known to be a new one.
    void SayOtherLine()
    {
        AdvanceSeconds(0.3f);  // past the line before
        ClientPawn(0)->OnWeaponOutOfAmmo.Broadcast();
        ASSERT_EQ(LastSpokenEvent(), "OnOutOfAmmo");
        AdvanceSeconds(0.3f);
    }
    static void SetFurySkill(AQPawnPlayer* pawn, FName skill)
    {
        Cast<AQTestFuryVoicePawn>(pawn)->m_classComponent->m_classMeshes[0].m_furyModeSkillName = skill;
    }

    UQRageComponent* m_serverRage = nullptr;
    UQRageComponent* m_clientRage = nullptr;
};

TEST_F(QVoiceEventManagerFuryTest, AFullFuryBarIsSaidOnceWhenTheRageComponentAllowsFuryMode)
{
    struct FCase
    {
        const char* m_name;
        float m_rage;       // the server's
        FName m_furySkill;  // the class's fury-mode skill, which the player does not hold
    };
    const FCase notYet[] = {
        {"rage short of the requirement", VoiceTestFuryRequirement - 0.5f, NAME_None},
        {"enough rage, but the class's fury skill is missing", VoiceTestFuryRequirement + 10.0f, FName("FuryMode")},
    };
    for (const FCase& c : notYet)
    {
        SCOPED_TRACE(c.m_name);
        SetFurySkill(ServerPlayerPawn(0), c.m_furySkill);
        SetFurySkill(ClientPawn(0), c.m_furySkill);
        SetServerRage(c.m_rage);
        AdvanceSeconds(1.0f);  // two rounds of the polled rules
        EXPECT_FALSE(m_clientRage->CanActivateFuryMode());
        EXPECT_EQ(LastSpokenEvent(), "None");  // nothing said yet
    }
    SetFurySkill(ServerPlayerPawn(0), NAME_None);
    SetFurySkill(ClientPawn(0), NAME_None);

    // exactly the requirement is enough; said within half a second, and only once
    SetServerRage(VoiceTestFuryRequirement);
    ASSERT_TRUE(m_clientRage->CanActivateFuryMode());
    AdvanceSeconds(0.6f);
    EXPECT_EQ(LastSpokenEvent(), "OnFuryCharged");
    SayOtherLine();
    SetServerRage(VoiceTestFuryRequirement + 30.0f);
    AdvanceSeconds(2.0f);
    EXPECT_EQ(LastSpokenEvent(), "OnOutOfAmmo");
    EXPECT_TRUE(m_clientRage->CanActivateFuryMode());  // still full: said once until fury mode ends
}

TEST_F(QVoiceEventManagerFuryTest, FuryModeIsSaidWhoeverSwitchesItOnAndItsEndArmsTheFullBarAgain)
{
    // the dedicated server's manager hears nothing of its rage component
    EXPECT_FALSE(m_serverRage->OnFuryModeActiveChanged.IsBoundToObject(ServerPlayer(0)->m_voiceEventManager));
    EXPECT_TRUE(m_clientRage->OnFuryModeActiveChanged.IsBoundToObject(m_manager));

    struct FCase
    {
        const char* m_name;
        bool m_byServer;  // else the player on its own client
    };
    SetServerRage(VoiceTestFuryRequirement + 10.0f);
    AdvanceSeconds(0.6f);
    EXPECT_EQ(LastSpokenEvent(), "OnFuryCharged");
    for (const FCase c : {FCase{"the player switches it on and off", false}, FCase{"the server switches it on and off", true}})
    {
        SCOPED_TRACE(c.m_name);
        SayOtherLine();

        UQRageComponent* switcher = c.m_byServer ? m_serverRage : m_clientRage;
        ASSERT_TRUE(switcher->TryActivateFuryMode());
        TickFrames(3);
        ASSERT_TRUE(m_serverRage->IsFuryModeActive());
        ASSERT_TRUE(m_clientRage->IsFuryModeActive());
        EXPECT_EQ(LastSpokenEvent(), "OnFuryModeActivated");
        SayOtherLine();
        AdvanceSeconds(1.0f);  // in fury mode the bar is not full any more: nothing said
        EXPECT_EQ(LastSpokenEvent(), "OnOutOfAmmo");

        // the end arms the full bar again: the rage is still there, so it is said within half a second
        switcher->DeactivateFuryMode();
        TickFrames(3);
        ASSERT_FALSE(m_serverRage->IsFuryModeActive());
        ASSERT_FALSE(m_clientRage->IsFuryModeActive());
        AdvanceSeconds(0.6f);
        EXPECT_EQ(LastSpokenEvent(), "OnFuryCharged");
    }

    // fury mode the server ends because rage ran out: the full bar is said again once rage is back
    ASSERT_TRUE(m_clientRage->TryActivateFuryMode());
    TickFrames(3);
    ASSERT_TRUE(m_serverRage->IsFuryModeActive());
    SayOtherLine();
    m_serverRage->m_currentRage = 0.0f;
    TickFrames(3);
    ASSERT_FALSE(m_serverRage->IsFuryModeActive());
    ASSERT_FALSE(m_clientRage->IsFuryModeActive());
    SetServerRage(VoiceTestFuryRequirement);
    AdvanceSeconds(0.6f);
    EXPECT_EQ(LastSpokenEvent(), "OnFuryCharged");
}

TEST_F(QVoiceEventManagerFuryTest, ANewPawnsRageIsHeardAndThePawnBeforeIsNot)
{
    AQPawnPlayer* before = ClientPawn(0);
    AQPawnPlayer* serverBefore = ServerPlayerPawn(0);
    AQTestFuryVoicePawn* next = ServerWorld()->SpawnActor<AQTestFuryVoicePawn>(AQTestFuryVoicePawn::StaticClass(), FVector(0.0f, 400.0f, 100.0f),
                                                                             FRotator::ZeroRotator);
    ASSERT_NE(next, nullptr);
    next->GetCharacterMovement()->SetComponentTickEnabled(false);  // nothing to stand on
    ServerPlayer(0)->Possess(next);
    TickFrames(5);
    ASSERT_NE(ClientPawn(0), before);
    ASSERT_EQ(m_manager->GetOwningPawn(), ClientPawn(0));
    EXPECT_FALSE(before->m_rageComponent->OnFuryModeActiveChanged.IsBoundToObject(m_manager));
    EXPECT_TRUE(ClientPawn(0)->m_rageComponent->OnFuryModeActiveChanged.IsBoundToObject(m_manager));

    // the pawn before still switches fury mode (from the server, which keeps it): the player's
    // own pawn says nothing of it
    GivePawnVoice({"OnFuryModeActivated"});
    serverBefore->m_rageComponent->m_currentRage = VoiceTestFuryRequirement;
    ASSERT_TRUE(serverBefore->m_rageComponent->TryActivateFuryMode());
    TickFrames(3);
    ASSERT_TRUE(before->m_rageComponent->IsFuryModeActive());
    EXPECT_EQ(LastSpokenEvent(), "None");  // nothing said yet
}
}
