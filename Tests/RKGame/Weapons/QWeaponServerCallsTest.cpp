// The weapon's server calls from its owning client: they act only for the caller's own pawn, with a
// fire input and a shot count in range; a refused call is logged with the player and the reason, at
// most once a second, and changes nothing.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"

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
        AQInventory* inventory = holder->GetInventory();
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(inventory);
        item->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
        inventory->m_inventoryItems.Add(item);
        inventory->AddInventoryItemFromClass(UQInventoryItem_Ammo::StaticClass(), 30, false, false, 0, false);
        m_weapon->SetInventoryItem(item);
        TickFrames(5);
        m_own = FindClientCopy(0, m_weapon);
        m_other = FindClientCopy(1, m_weapon);
        ASSERT_NE(m_own, nullptr);
        ASSERT_NE(m_other, nullptr);
    }
    int32 RefusalLines(const char* text) const { return m_log.Count(text); }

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
    EXPECT_FALSE(m_weapon->m_ammo->IsReloading());

    m_weapon->m_ammo->SetAmmoInMagazine(5);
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
    m_weapon->m_ammo->SetAmmoInMagazine(5);
    struct FCase
    {
        const char* Name;
        std::function<void(AQTestFirearm&)> Call;
        const char* Line;
    };
    const FCase cases[] = {
        {"a fire input out of range", [](AQTestFirearm& w) { w.ServerStartFire(static_cast<EQFireInputType>(9), 1, 7); },
         "AQEquippableActor::ServerStartFire: refused for Player0: fire input 9 out of range"},
        {"a negative shot count", [](AQTestFirearm& w) { w.ServerStartFire(QFT_Primary, -3, 7); },
         "AQEquippableActor::ServerStartFire: refused for Player0: negative shot count -3"},
        {"a stop with an input out of range", [](AQTestFirearm& w) { w.ServerStopFire(static_cast<EQFireInputType>(200)); },
         "AQEquippableActor::ServerStopFire: refused for Player0: fire input 200 out of range"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Call(*m_own);
        TickFrames(3);
        EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
        EXPECT_EQ(RefusalLines(c.Line), 1);
        AdvanceSeconds(FQRefusedCallLog::MinSecondsBetweenLines);  // the next line may go out
    }
    // the client stays connected: a good call still works
    m_own->ServerStartFire(QFT_Primary, 1, 7);
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 1);
}

TEST_F(QWeaponServerCallsTest, AFloodOfRefusedCallsWritesOneLineASecond)
{
    for (int32 i = 0; i < 5; ++i) m_own->ServerStartFire(static_cast<EQFireInputType>(7), 1, 0);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerStartFire: refused for Player0"), 1);
    AdvanceSeconds(FQRefusedCallLog::MinSecondsBetweenLines);
    m_own->ServerStartFire(static_cast<EQFireInputType>(7), 1, 0);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerStartFire: refused for Player0"), 2);
    EXPECT_EQ(RefusalLines("(4 more refused calls not logged)"), 1);
    EXPECT_EQ(m_weapon->m_shooting->GetShotRequests(), 0);
}

TEST_F(QWeaponServerCallsTest, ACallForAWeaponNoPlayerHoldsIsRefused)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestFirearm* aiWeapon = SpawnWeapon<AQTestFirearm>(ai);
    aiWeapon->ServerReload();  // made on the server, as a listen server's own call would be
    aiWeapon->ActivateNextShootingComponent();
    EXPECT_EQ(aiWeapon->m_ammo->GetReloadStarts(), 0);
    EXPECT_EQ(aiWeapon->GetActiveShootingComponent(), nullptr);
    EXPECT_EQ(m_log.Count("AQWeapon::ServerReload: refused for"), 1);
    EXPECT_EQ(m_log.Count("no player controls the item's pawn"), 1);  // the second within the second is held back
    AQTestFirearm* loose = SpawnWeapon<AQTestFirearm>(nullptr);
    loose->ServerCancelReload();
    EXPECT_EQ(m_log.Count("the item has no pawn"), 1);
}
