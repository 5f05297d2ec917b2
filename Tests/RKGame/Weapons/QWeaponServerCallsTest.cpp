// The weapon's server calls from its owning client: they act only for the caller's own pawn, with a
// fire input and a shot count in range; a refused call changes nothing and goes through the engine's
// refusal: logged with the connection and the reason (rate-limited) and counted against it.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Inventory/QInventory.h"
#include "Net/NetDriver.h"
#include "Net/NetLogLimiter.h"
#include "TestUtilities/NetRefusalWindows.h"

class QWeaponServerCallsTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(2);
        AQPawn* holder = ServerPawn(0);
        if (!holder->GetInventory()) holder->SpawnInventory();
        m_weapon = SpawnWeapon<AQTestFirearm>(holder);
        // the server's item with a reserve to reload from
        GiveWeaponItem(holder->GetInventory(), m_weapon, 30, 4);  // magazine 4: room to reload
        m_weapon->m_ammo->m_reloadTime = 2.0f;
        ASSERT_TRUE(m_weapon->ActivateItem(holder, QIST_MainHand, true));  // drawn on the server
        TickFrames(5);
        m_own = FindClientCopy(0, m_weapon);
        m_other = FindClientCopy(1, m_weapon);
        ASSERT_NE(m_own, nullptr);
        ASSERT_NE(m_other, nullptr);
    }
    // Refusal lines of the call under the weapon's category that carry the reason.
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQWeapon", call, reason);
    }

    AQTestFirearm* m_weapon = nullptr;
    AQTestFirearm* m_own = nullptr;    // the holder's client
    AQTestFirearm* m_other = nullptr;  // another player's client
};

TEST_F(QWeaponServerCallsTest, TheOwningClientsCallsActOnTheServer)
{
    m_own->ServerReload();
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_ammo->GetReloadStarts(), 1);
    EXPECT_TRUE(m_weapon->m_ammo->IsReloading());

    m_own->ActivateNextShootingComponent();
    TickFrames(3);
    EXPECT_EQ(m_weapon->GetActiveShootingComponent(), m_weapon->m_shooting);

    m_own->ServerCancelReload();
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested, 1);
    AdvanceSeconds(2.5f);  // the running step ends, then the reload stops
    EXPECT_FALSE(m_weapon->m_ammo->IsReloading());

    m_weapon->m_ammo->SetAmmoInMagazine(5, false);
    m_own->ServerStartFire(QFT_Primary, 1, 7);
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 1);
    m_own->ServerStopFire(QFT_Primary);
    TickFrames(3);
    EXPECT_FALSE(m_weapon->m_shooting->IsShooting());
}

TEST_F(QWeaponServerCallsTest, AnotherPlayersCallsNeverReachTheServer)
{
    m_other->ServerReload();
    m_other->ActivateNextShootingComponent();
    m_other->ServerStartFire(QFT_Primary, 1, 7);
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_ammo->GetReloadStarts(), 0);
    EXPECT_EQ(m_weapon->GetActiveShootingComponent(), nullptr);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
}

TEST_F(QWeaponServerCallsTest, ValuesOutOfRangeAreRefusedLoggedAndChangeNothing)
{
    m_weapon->ActivateComponentShooting(m_weapon->m_shooting);
    m_weapon->m_ammo->SetAmmoInMagazine(5, false);
    struct FCase
    {
        const char* Name;
        std::function<void(AQTestFirearm&)> Call;
        const char* Call_;
        const char* Reason;
    };
    const FCase cases[] = {
        {"a fire input out of range", [](AQTestFirearm& w) { w.ServerStartFire(static_cast<EQFireInputType>(9), 1, 7); }, "ServerStartFire",
         "fire input 9 out of range"},
        {"a negative shot count", [](AQTestFirearm& w) { w.ServerStartFire(QFT_Primary, -3, 7); }, "ServerStartFire", "negative shot count -3"},
        {"a shot count past any burst", [](AQTestFirearm& w) { w.ServerStartFire(QFT_Primary, 1000000, 7); }, "ServerStartFire",
         "shot count 1000000 above 100"},
        {"a stop with an input out of range", [](AQTestFirearm& w) { w.ServerStopFire(static_cast<EQFireInputType>(200)); }, "ServerStopFire",
         "fire input 200 out of range"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Call(*m_own);
        TickFrames(3);
        EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
        EXPECT_EQ(RefusalLines(c.Call_, c.Reason), 1);
        OpenFreshRefusalWindows(ServerDriver());  // room in the log for the next line
    }
    // a start of fire for an item the server has holstered
    m_weapon->DeactivateItem();
    ASSERT_EQ(m_weapon->GetCurrentItemEquipState(), IES_Deactivated);
    m_own->ServerStartFire(QFT_Primary, 1, 7);
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
    EXPECT_EQ(RefusalLines("ServerStartFire", "is not drawn"), 1);
    // a trigger held over the server's own holster is an honest client's: 200 presses close nothing
    const int32 bound = ServerDriver()->MaxRefusedCalls;
    ServerDriver()->MaxRefusedCalls = 10;
    for (int32 press = 0; press < 200; ++press)
    {
        m_own->ServerStartFire(QFT_Primary, 1, 7);
        if (press % 20 == 19) AdvanceSeconds(0.05f);
    }
    TickFrames(3);
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
    ServerDriver()->MaxRefusedCalls = bound;
    // nor does it reload one (its magazine is empty while it is put away, so a reload would start)
    ASSERT_EQ(m_weapon->m_ammo->GetAmmoInMagazine(), 0);
    ASSERT_GT(m_weapon->m_ammo->GetAmmoInReserve(), 0);
    OpenFreshRefusalWindows(ServerDriver());
    m_own->ServerReload();
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_ammo->GetReloadStarts(), 0);
    EXPECT_FALSE(m_weapon->m_ammo->IsReloading());
    EXPECT_EQ(RefusalLines("ServerReload", "is not drawn"), 1);
    ASSERT_TRUE(m_weapon->ActivateItem(ServerPawn(0), QIST_MainHand, true));

    // the client stays connected: a good call still works
    m_own->ServerStartFire(QFT_Primary, 1, 7);
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QWeaponServerCallsTest, AFloodOfRefusedCallsIsHeldBackInTheLogAndClosesTheConnection)
{
    ServerDriver()->MaxRefusedCalls = 6;
    for (int32 i = 0; i < 5; ++i) m_own->ServerStartFire(static_cast<EQFireInputType>(7), 1, 0);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerStartFire", "fire input 7 out of range"), FNetLogLimiter::DefaultLinesPerInterval);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "within the limit the player stays";

    // the weapon's refusals count against the caller's connection like any other refused call
    m_own->ServerReload();  // fine: not refused
    m_own->ServerStopFire(static_cast<EQFireInputType>(50));
    m_own->ServerStopFire(static_cast<EQFireInputType>(50));
    TickFrames(5);
    EXPECT_EQ(ServerConnectionOf(0), nullptr) << "a seventh refused call closes the connection";
    EXPECT_NE(ServerConnectionOf(1), nullptr);
}

TEST_F(QWeaponServerCallsTest, ACallForAWeaponNoPlayerHoldsIsRefused)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestFirearm* aiWeapon = SpawnWeapon<AQTestFirearm>(ai);
    aiWeapon->ServerReload();  // made on the server, as a listen server's own call would be
    aiWeapon->ActivateNextShootingComponent();
    EXPECT_EQ(aiWeapon->m_ammo->GetReloadStarts(), 0);
    EXPECT_EQ(aiWeapon->GetActiveShootingComponent(), nullptr);
    // no connection to count them against: logged under the weapon's category alone
    EXPECT_EQ(m_log.Count("Rejected RPC ServerReload on ", "LogQWeapon", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("Rejected RPC ActivateNextShootingComponent on ", "LogQWeapon", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("no player controls the item's pawn"), 2);
    AQTestFirearm* loose = SpawnWeapon<AQTestFirearm>(nullptr);
    const int32 cancels = loose->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested;
    loose->ServerCancelReload();
    EXPECT_EQ(m_log.Count("Rejected RPC ServerCancelReload on "), 1);
    EXPECT_EQ(m_log.Count("the item has no pawn"), 1);
    EXPECT_EQ(loose->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested, cancels);
}
