// The player controller's vehicle upgrade purchases: recorded once by the server, brought back to the
// owning client, and refused when a client names no group, no vehicle class or one purchase too many.
#include "Engine/World.h"
#include "QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

namespace
{
// Sends vehicle upgrade purchases through a server and one client and compares the lists the two
// hold. Server() and Client() fetch the two sides of player 0's controller, and Purchase() builds
// the record a list should contain, with AQVehicle as its class. A call on the client's controller
// shows its result only after frames have ticked, so each test ticks before it reads a list.
class QPlayerControllerVehicleTest : public FPawnDamageNetTest
{
protected:
    AQPlayerController* Server() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    static FQVehicleUpgradePurchase Purchase(const char* id)
    {
        FQVehicleUpgradePurchase purchase;
        purchase.m_id = FName(id);
        purchase.m_blueprint = AQVehicle::StaticClass();
        return purchase;
    }
};
}

TEST_F(QPlayerControllerVehicleTest, AClientsPurchaseIsRecordedOnceByTheServerAndComesBack)
{
    StartServer(1);
    TickFrames(5);
    ASSERT_NE(Client(), nullptr);
    Client()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    EXPECT_TRUE(Client()->m_purchasedVehicleUpgrades.IsEmpty()) << "the client waits for the server's list";
    TickFrames(5);
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});
    EXPECT_EQ(Client()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});

    // the same purchase again, from either side, keeps one record
    Client()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    // This goes straight to the server function, so a look at the client's own list cannot stand
    // in for the server's check for duplicates.
    Client()->ServerAddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    Server()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    TickFrames(5);
    // One record was there and three more requests followed; a server that appended without
    // looking could hold 4 by now.
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades.Num(), 1);

    // removing is this machine's own affair
    Client()->RemoveVehicleUpgradePurchase(FName("Armour"));
    TickFrames(5);
    EXPECT_TRUE(Client()->m_purchasedVehicleUpgrades.IsEmpty());
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades.Num(), 1);
}

TEST_F(QPlayerControllerVehicleTest, APurchaseNamingNoGroupOrNoVehicleOrOneTooManyIsRefused)
{
    StartServer(1);
    TickFrames(5);
    ASSERT_NE(Client(), nullptr);
    // With a limit of 1, "Armour" fills the list before the cases run. The first three cases must
    // still log their own reason, although the list is full for them too.
    Server()->m_maxVehicleUpgradePurchases = 1;
    Server()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    TickFrames(5);
    struct FCase
    {
        const char* m_what;
        FName m_id;
        UClass* m_class;
        // A fragment of the warning the case expects. The fixture has an m_log as well, which is
        // the captured log it is searched in.
        const char* m_log;
    } cases[] = {
        {"no group", NAME_None, AQVehicle::StaticClass(), "named no upgrade group"},
        {"no vehicle", FName("Wheels"), AActor::StaticClass(), "named Actor, which is no vehicle class"},
        {"no class", FName("Wheels"), nullptr, "named None, which is no vehicle class"},
        {"one too many", FName("Wheels"), AQVehicle::StaticClass(), "holds 1 purchases already"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        Client()->ServerAddVehicleUpgradePurchase(c.m_id, c.m_class);
        TickFrames(5);
        EXPECT_EQ(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        // Comparing the whole list shows that a refused purchase was neither added nor put in the
        // place of "Armour".
        EXPECT_EQ(Server()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});
    }
}
