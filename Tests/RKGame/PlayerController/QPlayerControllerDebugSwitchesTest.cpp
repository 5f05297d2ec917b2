// The controller's debug switches: the attribute-query and feat-trigger log filters and their
// replies, the voice-line filter switch and the debug flags, on a server reached through the console
// route by a player allowed cheats ("id-0"), and untouched by one who is not.
#include "CoreGame/QGameDebugFlags.h"
#include "GUI/HUD/QHUD.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"

#include <gtest/gtest.h>

namespace
{
// Client 0 may cheat and client 1 may not. The log filters and debug flags are static, so one
// value serves the whole process, and tests read it directly instead of asking a particular
// controller.
class QPlayerControllerDebugSwitchesTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // Many replies are written at Log verbosity; the category has to let that level through
        // for m_log to catch them.
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);  // the flags' replies
    }
    void TearDown() override
    {
        // The verbosity belongs to the process and would otherwise carry over into other tests.
        LogQPlayerController.ResetVerbosity();
        FGameFrameworkNetTest::TearDown();
    }
    void Join()
    {
        // Starts without clients, so that the cheat list and the password are in place before the
        // first player logs in.
        StartServer(0);
        GameMode()->m_cheatPlayerIds = {"id-0"};
        GameMode()->m_adminPassword = "test-admin";
        // The order of joining matters: the first player gets index 0 and the id on the cheat
        // list. The second joins without a password and serves as the refused player in the tests
        // below.
        ASSERT_EQ(AddClient("Name=Player0?AdminPassword=test-admin"), 0);
        ASSERT_EQ(AddClient(), 1);
        m_server = Cast<AQPlayerController>(ServerControllerOf(0));
        ASSERT_NE(m_server, nullptr);
        ASSERT_TRUE(m_server->AreCheatsAllowed());
        // Checks the other half of the set-up too; if this player were allowed cheats, none of the
        // refusals below would mean anything.
        ASSERT_FALSE(Cast<AQPlayerController>(ServerControllerOf(1))->AreCheatsAllowed());
    }
    // The line as a client's console sends it to the server.
    void Send(int32 client, const FString& line)
    {
        // Goes through the client's controller, so the server applies its cheat check as it would
        // for a typed line. Tests that call m_server directly skip that route.
        Cast<AQPlayerController>(ClientController(client))->ServerCommand(line);
        TickFrames(3);
    }
    // The replies logged since the last call.
    TArray<FString> Replies(const char* category, ELogVerbosity::Type verbosity)
    {
        TArray<FString> replies = m_log.Texts(category, verbosity);
        // Clearing drops the lines of all categories, not only the one asked for, so anything else
        // a test needs from the log must be read before this.
        m_log.Clear();
        return replies;
    }
    AQPlayerController* m_server = nullptr;
};
}  // namespace

TEST_F(QPlayerControllerDebugSwitchesTest, TheAttributeQueryLogFollowsItsOptionsAndSaysWhatChanged)
{
    Join();
    using FList = FQGameplayAttributeComponentList;
    const FName damage("Damage");
    // Never selected by name, so it is logged only while all queries are. That tells the -ALL
    // option apart from a selection that happens to contain Damage.
    const FName health("Health");
    EXPECT_FALSE(FList::ShouldLogQuery(damage)) << "a fresh process logs no query";
    struct FStep
    {
        const char* argument;
        const char* reply;
        bool logsDamage;
        bool logsHealth;
    };
    // One running sequence: each row starts from the state the row before left, so rows cannot be
    // moved or dropped alone. Options match in any letter case but need the dash, which is why
    // "list" becomes a selected name. The selection survives -ANY and -ALL, and "damage" removes
    // "Damage" because names ignore case, leaving only "list" at the end.
    const FStep steps[] = {
        {"Damage", "attribute query logging for Damage toggled ON", true, false},
        {"-list", "Listing attributes we log the queries for: \n    Damage\n", true, false},
        {"list", "attribute query logging for list toggled ON", true, false},
        {"-ANY", "ToggleAttributeQueryLog - no attribute queries will be logged", false, false},
        {"-LIST", "attribute query logging is suppressed with -toggleany", false, false},
        {"-any", "ToggleAttributeQueryLog - attribute queries will be logged again", true, false},
        {"-ALL", "ToggleAttributeQueryLog - all attribute queries will be logged", true, true},
        {"-List", "attribute query logging is enabled for all attributes -toggleall", true, true},
        {"-All", "ToggleAttributeQueryLog - only selected attribute queries will be logged", true, false},
        {"-LOGTOCONSOLE", "ToggleAttributeQueryLog - log will not be written to ingame console", true, false},
        {"-logtoconsole", "ToggleAttributeQueryLog - log will be written to ingame console", true, false},
        {"damage", "attribute query logging for damage toggled OFF", false, false},
        {"-LIST", "Listing attributes we log the queries for: \n    list\n", false, false},
    };
    m_log.Clear();
    for (const FStep& step : steps)
    {
        Send(0, FString("ToggleAttributeQueryLog ") + step.argument);
        // Compares the whole array, so a step must give exactly one reply with exactly this text.
        EXPECT_EQ(Replies("LogQGameplayAttribute", ELogVerbosity::Log), TArray<FString>{step.reply}) << step.argument;
        EXPECT_EQ(FList::ShouldLogQuery(damage), step.logsDamage) << step.argument;
        EXPECT_EQ(FList::ShouldLogQuery(health), step.logsHealth) << step.argument;
    }
    // -ALL, -ANY and -LOGTOCONSOLE were each sent twice, so all three switches are back where they
    // began, with the console output on.
    EXPECT_FALSE(FList::IsQueryLogEnabled());
    EXPECT_TRUE(FList::IsQueryLoggingOn());
    EXPECT_TRUE(FList::IsQueryLogToConsole());
}

TEST_F(QPlayerControllerDebugSwitchesTest, AnyFirstSuppressesEvenSelectedNamesAndALongNameIsRefused)
{
    Join();
    using FList = FQGameplayAttributeComponentList;
    // Suppression comes first here and the name second. The name is still recorded while nothing
    // is logged, and shows its effect once the second -ANY lifts the suppression.
    m_server->ToggleAttributeQueryLog("-ANY");
    m_server->ToggleAttributeQueryLog("Damage");
    EXPECT_FALSE(FList::ShouldLogQuery(FName("Damage")));
    m_server->ToggleAttributeQueryLog("-ANY");
    EXPECT_TRUE(FList::ShouldLogQuery(FName("Damage")));

    m_log.Clear();
    // One character over the limit: 128 + 1 gives the 129 in the expected warning.
    const FString longName = FString::ChrN(AQPlayerController::MaxLogFilterNameLength + 1, 'a');
    m_server->ToggleAttributeQueryLog(longName);
    m_server->ToggleFeatTriggerLog(longName);
    // Two warnings, one from each of the two filters.
    EXPECT_EQ(m_log.Count("a name of 129 characters is longer than the 128 a filter takes; ignored", "LogQPlayerController", ELogVerbosity::Warning), 2);
    // The earlier selection is still there, so a refused name neither joins the list nor clears
    // it.
    EXPECT_EQ(FList::GetQueryLogSelection(), TArray<FName>{FName("Damage")});
    EXPECT_TRUE(UQFeatsComponent::s_featTriggerLogSelection.IsEmpty());
}

TEST_F(QPlayerControllerDebugSwitchesTest, TheFeatTriggerLogSelectsFeatsOrTriggersAndHasNoConsoleOption)
{
    Join();
    const FName feat("Berserk");
    const FName trigger("OnKill");
    EXPECT_FALSE(UQFeatsComponent::ShouldLogFeatTrigger(feat, trigger));
    struct FStep
    {
        const char* argument;
        const char* reply;
        bool logged;  // Berserk on OnKill
    };
    // Again a running sequence. There is no console option here, so -LOGTOCONSOLE is taken as a
    // name and stays selected. "onkill" removes OnKill, after which the pair is logged only
    // through -ALL, until Berserk is selected as a feat. Either half of the pair is enough for a
    // match.
    const FStep steps[] = {
        {"OnKill", "feat trigger logging for OnKill toggled ON", true},
        {"-LOGTOCONSOLE", "feat trigger logging for -LOGTOCONSOLE toggled ON", true},
        {"-any", "ToggleFeatTriggerLog - no feat triggers will be logged", false},
        {"-list", "feat trigger logging is suppressed with -toggleany", false},
        {"-ANY", "ToggleFeatTriggerLog - feat triggers will be logged again", true},
        {"onkill", "feat trigger logging for onkill toggled OFF", false},
        {"-ALL", "ToggleFeatTriggerLog - all feat triggers will be logged", true},
        {"-LIST", "feat trigger logging is enabled for all attributes -toggleall", true},
        {"-ALL", "ToggleFeatTriggerLog - only selected feat triggers will be logged", false},
        {"Berserk", "feat trigger logging for Berserk toggled ON", true},
    };
    m_log.Clear();
    for (const FStep& step : steps)
    {
        Send(0, FString("ToggleFeatTriggerLog ") + step.argument);
        // These replies come at Display verbosity, unlike those of the attribute filter.
        EXPECT_EQ(Replies("LogQFeat", ELogVerbosity::Display), TArray<FString>{step.reply}) << step.argument;
        EXPECT_EQ(UQFeatsComponent::ShouldLogFeatTrigger(feat, trigger), step.logged) << step.argument;
    }
    // What the sequence leaves, in the order of selection: the option taken as a name, then
    // Berserk. OnKill was removed on the way.
    EXPECT_EQ(UQFeatsComponent::s_featTriggerLogSelection, (TArray<FName>{FName("-LOGTOCONSOLE"), feat}));

    // a feats component traces the evaluation of the selected feat only
    UQFeatsComponent* feats = NewObject<UQFeatsComponent>(m_server);
    UQDataTable* table = GiveTestFeatRows(feats, {});
    // Both feats are set up alike and answer the same trigger, so a single trace can only come
    // from the filter and not from one of them staying idle.
    FQTestFeatTables::Add(table, {"Berserk", "OnAcquire()", "Kill()", ""});
    FQTestFeatTables::Add(table, {"Quiet", "OnAcquire()", "Kill()", ""});
    ASSERT_TRUE(feats->AddFeat(feat));
    ASSERT_TRUE(feats->AddFeat(FName("Quiet")));
    // Drops whatever adding the feats logged, so that only the trigger's own traces are counted.
    m_log.Clear();
    // Kill itself is not in the selection, so the trace that appears is owed to the feat's name.
    feats->HandleFeatTrigger(FName("Kill"), nullptr, nullptr);
    const TArray<FString> traces = Replies("LogQFeat", ELogVerbosity::Display);
    ASSERT_EQ(traces.Num(), 1);
    EXPECT_TRUE(traces[0].Contains("'s feat Berserk trigger Kill (other: ")) << *traces[0];
}

TEST_F(QPlayerControllerDebugSwitchesTest, DebugFlagsFlipOnTheServerOnlyForACheatPlayer)
{
    Join();
    struct FFlag
    {
        const char* command;
        const char* reply;  // with %s
        // Points at the static flag itself, which lets one loop read every switch right after its
        // command.
        bool* flag;
    };
    const FFlag flags[] = {
        {"ToggleAimDebugVis", "Aim debug lines %s", &QGameDebugFlags::s_aimDebugVis},
        {"ToggleDebugInteractionSensor", "Debug Interaction Sensor %s", &QGameDebugFlags::s_debugInteractionSensor},
        {"ToggleDebugLootManager", "Debug Loot Manager %s", &QGameDebugFlags::s_debugLootManager},
        {"ToggleDebugRage", "Debug Rage %s", &QGameDebugFlags::s_debugRage},
        {"ToggleDebugVehicle", "Vehicle debug visualiztion %s", &QGameDebugFlags::s_debugVehicle},
        {"ToggleDebugVehicleCamera", "Vehicle debug camera %s", &QGameDebugFlags::s_debugVehicleCamera},
        {"ToggleDebugWeaponLoot", "Debug weapon loot %s", &QGameDebugFlags::s_debugWeaponLoot},
        {"ToggleFireDebugVis", "Fire debug vis %s", &QGameDebugFlags::s_fireDebugVis},
        {"ToggleMeleeDebugLines", "Melee debug lines %s", &QGameDebugFlags::s_meleeDebugLines},
    };
    for (const FFlag& f : flags)
    {
        EXPECT_FALSE(*f.flag) << f.command;
        // Cleared for each flag, so the counts of 1 below belong to this command alone.
        m_log.Clear();
        // The player without cheats goes first, while the flag is still off; a command that
        // slipped through would turn it on and fail the next check.
        Send(1, f.command);
        EXPECT_FALSE(*f.flag) << f.command << ": refused without cheats";
        // The missing reply shows that the command did not run at all, not merely that the flag
        // ended up unchanged.
        EXPECT_FALSE(m_log.Contains(*FString::Printf(f.reply, "enabled"))) << f.command;
        Send(0, f.command);
        EXPECT_TRUE(*f.flag) << f.command;
        EXPECT_EQ(m_log.Count(*FString::Printf(f.reply, "enabled"), "LogQPlayerController", ELogVerbosity::Log), 1) << f.command;
        // The second toggle tests the way back and also leaves the process-wide flag off for later
        // tests.
        Send(0, f.command);
        EXPECT_FALSE(*f.flag) << f.command;
        EXPECT_EQ(m_log.Count(*FString::Printf(f.reply, "disabled"), "LogQPlayerController", ELogVerbosity::Log), 1) << f.command;
    }
}

TEST_F(QPlayerControllerDebugSwitchesTest, APlayerWithoutCheatsChangesNoFilterOnTheServer)
{
    Join();
    const char* lines[] = {"ToggleAttributeQueryLog -ALL", "ToggleAttributeQueryLog -ANY", "ToggleAttributeQueryLog Damage",
                           "ToggleFeatTriggerLog -ALL", "ToggleFeatTriggerLog OnKill", "ToggleVoiceLineEventFiltering"};
    // Remembered rather than assumed, so the check holds whichever way the filter is set when the
    // test begins.
    const bool filteringOff = UQVoiceLineEventFilterManager::s_filteringOff;
    for (const char* line : lines) Send(1, line);
    // Each of the checks matches one of the lines sent: -ALL would make this one true, -ANY would
    // turn the next one false, and a name would fill a selection.
    EXPECT_FALSE(FQGameplayAttributeComponentList::IsQueryLogEnabled());
    EXPECT_TRUE(FQGameplayAttributeComponentList::IsQueryLoggingOn());
    EXPECT_TRUE(FQGameplayAttributeComponentList::GetQueryLogSelection().IsEmpty());
    EXPECT_FALSE(UQFeatsComponent::s_featTriggerLogAll);
    EXPECT_TRUE(UQFeatsComponent::s_featTriggerLogSelection.IsEmpty());
    EXPECT_EQ(UQVoiceLineEventFilterManager::s_filteringOff, filteringOff);
}

TEST_F(QPlayerControllerDebugSwitchesTest, VoiceLineFilteringIsSwitchedOffFirst)
{
    Join();
    // The flag is true when filtering is off, so flipping it from true means filtering was
    // enabled; the expected reply is chosen accordingly.
    const bool before = UQVoiceLineEventFilterManager::s_filteringOff;
    m_log.Clear();
    Send(0, "ToggleVoiceLineEventFiltering");
    EXPECT_NE(UQVoiceLineEventFilterManager::s_filteringOff, before);
    EXPECT_EQ(m_log.Count(before ? "enabled voice line event filtering" : "disabled voice line event filtering", "LogQVoiceLineEventFiltering",
                          ELogVerbosity::Log),
              1);
    // Toggling again restores the static flag to what the test found.
    Send(0, "ToggleVoiceLineEventFiltering");
    EXPECT_EQ(UQVoiceLineEventFilterManager::s_filteringOff, before);
}

TEST_F(QPlayerControllerDebugSwitchesTest, HUDDebugScreensFlipOnTheGamesHUDOfACheatPlayerOnly)
{
    Join();
    // The commands run on the server's controllers, which have no HUD of their own there, so each
    // is given one in the server's world.
    auto giveHUD = [this](AQPlayerController* controller) {
        FActorSpawnParameters params;
        params.Owner = controller;
        AQHUD* hud = ServerWorld()->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->MyHUD = hud;
        return hud;
    };
    AQHUD* cheat = giveHUD(m_server);
    AQHUD* plain = giveHUD(Cast<AQPlayerController>(ServerControllerOf(1)));
    struct FScreen
    {
        const char* on;
        const char* off;  // the same command again for a toggle
        // A pointer to a member, so the same row can be checked on the cheating player's HUD and
        // on the other player's.
        bool AQHUD::*shown;
    };
    // The last row has separate commands for on and off, whereas the others use one command that
    // flips the screen.
    const FScreen screens[] = {
        {"ToggleDebugHUD", "ToggleDebugHUD", &AQHUD::m_debugHUDShown},
        {"ToggleDebugInventoryHUD", "ToggleDebugInventoryHUD", &AQHUD::m_debugInventoryHUDShown},
        {"ToggleDebugQuestHUD", "ToggleDebugQuestHUD", &AQHUD::m_debugQuestHUDShown},
        {"ToggleDebugAchievementsHUD", "ToggleDebugAchievementsHUD", &AQHUD::m_debugAchievementsHUDShown},
        {"ToggleDebugChallengesHUD", "ToggleDebugChallengesHUD", &AQHUD::m_debugChallengesHUDShown},
        {"ToggleDebugCollectiblesHUD", "ToggleDebugCollectiblesHUD", &AQHUD::m_debugCollectiblesHUDShown},
        {"DisplayDebugCraftingHUD", "DisableDebugCraftingHUD", &AQHUD::m_craftingHUDShown},
    };
    for (const FScreen& screen : screens)
    {
        EXPECT_FALSE(cheat->*screen.shown) << screen.on;
        // Sent before the permitted command, with the refused player's own HUD in place, so the
        // flag stays false because of the refusal and not for lack of a HUD.
        Send(1, screen.on);
        EXPECT_FALSE(plain->*screen.shown) << screen.on << ": refused without cheats";
        Send(0, screen.on);
        EXPECT_TRUE(cheat->*screen.shown) << screen.on;
        Send(0, screen.off);
        EXPECT_FALSE(cheat->*screen.shown) << screen.off;
    }
    // With a flip, a second call would have shown the screen again; this command sets the state.
    Send(0, "DisableDebugCraftingHUD");
    EXPECT_FALSE(cheat->m_craftingHUDShown) << "switching off twice stays off";

    // a HUD that is not the game's is left alone
    m_server->MyHUD = ServerWorld()->SpawnActor<AHUD>(AHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
    // The first HUD still exists but is no longer the controller's. Its flag staying false shows
    // that the command acts on the current HUD only, and a plain AHUD has no such screen to flip.
    Send(0, "ToggleDebugHUD");
    EXPECT_FALSE(cheat->m_debugHUDShown);
}

TEST_F(QPlayerControllerDebugSwitchesTest, TheFeatsDebugDisplayFlipsOnACheatPlayersPawnOnly)
{
    Join();
    // A bare pawn with a feats component is enough. The component is registered before the
    // controller takes the pawn, so it is there to be found from the start.
    auto giveFeats = [this](AQPlayerController* controller) {
        APawn* pawn = ServerWorld()->SpawnActor<APawn>(APawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
        UQFeatsComponent* feats = NewObject<UQFeatsComponent>(pawn, UQFeatsComponent::StaticClass(), FName("Feats"));
        feats->RegisterComponent();
        controller->Possess(pawn);
        return feats;
    };
    UQFeatsComponent* cheat = giveFeats(m_server);
    UQFeatsComponent* plain = giveFeats(Cast<AQPlayerController>(ServerControllerOf(1)));
    // Confirms that possession worked and that a search by class finds this very component;
    // otherwise the toggles below could be missing their target.
    ASSERT_EQ(m_server->GetPawn()->FindComponentByClass<UQFeatsComponent>(), cheat);
    Send(1, "ToggleDebugDisplayForAllFeats");
    EXPECT_FALSE(plain->m_debugDisplayAllFeats);
    Send(0, "ToggleDebugDisplayForAllFeats");
    EXPECT_TRUE(cheat->m_debugDisplayAllFeats);
    Send(0, "ToggleDebugDisplayForAllFeats");
    EXPECT_FALSE(cheat->m_debugDisplayAllFeats);
}

TEST_F(QPlayerControllerDebugSwitchesTest, LootLoggingFlipsOnTheClientAndReachesTheServersCopyOfACheatPlayerOnly)
{
    Join();
    struct FCase
    {
        int32 client;
        bool reachesServer;
    };
    // The refused player comes first. Each machine has its own copy of the loot manager, so the
    // flag can differ between client and server.
    for (const FCase& c : {FCase{1, false}, FCase{0, true}})
    {
        AQPlayerController* client = Cast<AQPlayerController>(ClientController(c.client));
        AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(c.client));
        ASSERT_NE(client->m_playerLootManagerComp, nullptr);
        ASSERT_NE(server->m_playerLootManagerComp, nullptr);
        EXPECT_EQ(server->m_playerLootManagerComp->GetFName(), FName("PlayerLootManagerComponent"));
        m_log.Clear();
        client->ToggleLootLogging();
        TickFrames(3);
        EXPECT_TRUE(client->m_playerLootManagerComp->m_lootLogging) << c.client << ": this machine's copy flips";
        // Client 1's request arrives and is refused with one warning, so the server's copy stays
        // false; client 0's is carried out without any.
        EXPECT_EQ(server->m_playerLootManagerComp->m_lootLogging, c.reachesServer) << c.client;
        EXPECT_EQ(m_log.Count("AQPlayerController::ServerToggleLootLogging: ", "LogQPlayerController", ELogVerbosity::Warning),
                  c.reachesServer ? 0 : 1)
            << c.client;
        // A second flip brings the client's copy back to false. The server's copy follows for
        // client 0 and had never changed for client 1, so both cases end alike.
        client->ToggleLootLogging();
        TickFrames(3);
        EXPECT_FALSE(client->m_playerLootManagerComp->m_lootLogging) << c.client;
        EXPECT_FALSE(server->m_playerLootManagerComp->m_lootLogging) << c.client;
    }
    // the server's own flip is its copy; nothing is sent
    m_log.Clear();
    m_server->ToggleLootLogging();
    EXPECT_TRUE(m_server->m_playerLootManagerComp->m_lootLogging);
    // The log was cleared just before, so any trace of the server call would have to come from
    // this flip.
    EXPECT_FALSE(m_log.Contains("ServerToggleLootLogging"));
}

TEST_F(QPlayerControllerDebugSwitchesTest, DisplayDebugLootShowsTheNormalOrDetailedLootDisplay)
{
    Join();
    // Raised in this test alone, since the fixture raises only the controller's category.
    LogQLoot.SetVerbosity(ELogVerbosity::Log);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    struct FCase
    {
        bool verbose;
        const char* mode;
    };
    for (const FCase& c : {FCase{false, "(normal)"}, FCase{true, "(detailed)"}})
    {
        m_log.Clear();
        // Called on the client's controller, and the output is checked without a tick, so the
        // display is produced locally and at once.
        client->DisplayDebugLoot(c.verbose);
        // No loot was placed, hence the 0 positions; the mode is checked separately because it is
        // the only part that differs between the two cases.
        EXPECT_EQ(m_log.Count("UQPlayerLootManagerComponent::DisplayDebugLoot: 0 loot positions managed for", "LogQLoot", ELogVerbosity::Log), 1)
            << c.mode;
        EXPECT_TRUE(m_log.Contains(c.mode, "LogQLoot")) << c.mode;
    }
    // any verbosity but the detailed one shows the normal log
    m_log.Clear();
    // Goes straight to the component, because the controller's version takes only a bool and could
    // not pass a verbosity such as 4.
    client->m_playerLootManagerComp->DisplayDebugLoot(4);
    EXPECT_TRUE(m_log.Contains("(normal), 0 in view", "LogQLoot"));
    LogQLoot.ResetVerbosity();
}
