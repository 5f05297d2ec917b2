// Crafting, salvage, consuming and quick activation through the owning client's calls over the
// loopback network: what a craft costs (row, rarity and level curves, extra items), that it charges
// everything or nothing, what salvage yields, the stack limits of ammunition and resources, and the
// calls the server refuses (logged, nothing changed).
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/Weapons/ModTestSupport.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QEquippableActor_Consumable.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "TestUtilities/TestGeometry.h"

#include <functional>
#include <limits>

namespace
{
// Stands for metal in these tests: SetUp hands this class to the world settings as the metal
// blueprint, so the m_metal amount of an item-table row is charged from, or paid out as, this
// class. The tests hold and count metal by it.
class UQTestCraftMetal : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestCraftMetal, UQInventoryItem_Crafting)

public:
    explicit UQTestCraftMetal(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Metal"); }
};

class UQTestCraftChemicals : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestCraftChemicals, UQInventoryItem_Crafting)

public:
    explicit UQTestCraftChemicals(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Chemicals"); }
};

// A resource whose stack holds at most five.
class UQTestCraftFuse : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestCraftFuse, UQInventoryItem_Crafting)

public:
    // The fuse recipe makes two at a time, so this limit decides whether its craft fits: four held
    // plus two is six and is refused, three held plus two is exactly five and goes through.
    explicit UQTestCraftFuse(const FObjectInitializer& init) : Super(init) { m_maximumItemCount = 5; }
};

// A resource whose base limit is near the largest count.
class UQTestCraftHoard : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestCraftHoard, UQInventoryItem_Crafting)

public:
    explicit UQTestCraftHoard(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Hoard");
        // Half the largest count is 1073741823. The limit test multiplies it by six, which gives
        // 6442450938 and no longer fits an int32, so a limit computed without a clamp would show
        // up as a wrong number.
        m_maximumItemCount = MAX_int32 / 2;
    }
};

class UQTestCraftBullets : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UQTestCraftBullets, UQInventoryItem_Ammo)

public:
    explicit UQTestCraftBullets(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Bullets"); }
};

// What the bomb recipe makes.
class UQTestCraftBomb : public UQInventoryItem
{
    DECLARE_CLASS(UQTestCraftBomb, UQInventoryItem)

public:
    explicit UQTestCraftBomb(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Bomb"); }
};

// Salvaged into resources (its item-table row).
class UQTestCraftScrap : public UQInventoryItem
{
    DECLARE_CLASS(UQTestCraftScrap, UQInventoryItem)

public:
    // The item-table row for this class is named QTestCraftScrap, the class name without its
    // leading U. Renaming the class without renaming the row in SetUp would leave the item with
    // nothing to yield.
    explicit UQTestCraftScrap(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Scrap"); }
};

// Has no item-table row: salvaging it yields nothing.
class UQTestCraftTrinket : public UQInventoryItem
{
    DECLARE_CLASS(UQTestCraftTrinket, UQInventoryItem)

public:
    explicit UQTestCraftTrinket(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
};

class UQTestCraftRifle : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestCraftRifle, UQInventoryItem_ModdedWeapon)

public:
    // The quick activation test draws this weapon, which needs an actor class to represent it in
    // the hand. The mod setup is left empty here; tests that mount a barrel fill m_modSetup
    // themselves.
    explicit UQTestCraftRifle(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestModdableWeapon::StaticClass(); }
};

// A weapon that is no modded weapon, and the weapon salvage yields.
class UQTestCraftPistol : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestCraftPistol, UQInventoryItem_Weapon)

public:
    using Super::Super;
};

// Scrap metal 3 and chemicals 1 make two bombs.
class UQTestCraftBombRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestCraftBombRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestCraftBombRecipe(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("BombRecipe");
        // The second argument is the quantity made per craft, so one craft adds two bombs. The
        // recipe is left as it is with regard to stacking and therefore survives its crafts,
        // unlike the flare recipe below.
        m_createdItems = {FQCraftingIngredient(UQTestCraftBomb::StaticClass(), 2)};
    }
};

// Used up one per craft; its row asks one metal and, as its extra item, metal again.
class UQTestCraftFlareRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestCraftFlareRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestCraftFlareRecipe(const FObjectInitializer& init) : Super(init)
    {
        // Being stackable is what makes a craft use up one of the recipe itself. With two held,
        // the first craft leaves one and the second removes the item from the inventory.
        m_isStackable = true;
        m_createdItems = {FQCraftingIngredient(UQTestCraftBomb::StaticClass(), 1)};
    }
};

// Makes fuses, whose stack holds five.
class UQTestCraftFuseRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestCraftFuseRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestCraftFuseRecipe(const FObjectInitializer& init) : Super(init) { m_createdItems = {FQCraftingIngredient(UQTestCraftFuse::StaticClass(), 2)}; }
};

// Mounts a barrel mod on a weapon.
class UQTestCraftBarrelRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestCraftBarrelRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestCraftBarrelRecipe(const FObjectInitializer& init) : Super(init)
    {
        m_createdItems = {FQCraftingIngredient(UQTestModBarrel::StaticClass(), 1)};
    }
};

// A mod recipe whose content asks two mods at once.
class UQTestCraftTwinRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestCraftTwinRecipe, UQInventoryItem_CraftingRecipe)

public:
    // The barrel is a mod, and a mod recipe can make just one per craft. The quantity of two makes
    // CraftItems refuse the recipe for its content, even when the weapon and the metal are there.
    explicit UQTestCraftTwinRecipe(const FObjectInitializer& init) : Super(init) { m_createdItems = {FQCraftingIngredient(UQTestModBarrel::StaticClass(), 2)}; }
};

// Counts its uses; refuses them while m_refuse. The consumables are drawn with the consumable actor.
class UQTestCraftMedkit : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestCraftMedkit, UQInventoryItem_Consumable)

public:
    explicit UQTestCraftMedkit(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquippableActor_Consumable::StaticClass(); }
    // The use is counted before the answer is given, so a refused use still raises s_uses. That
    // lets a test tell a use that was asked for and turned down from a call that did not get this
    // far.
    bool OnItemConsumed(AQPawn* byPawn) override
    {
        ++s_uses;
        return !s_refuse;
    }
    // Both are static because the item that is asked is the server's instance, while a test sets
    // and reads the values through the class. They outlive a single test, so SetUp puts them back
    // to 0 and false.
    static int32 s_uses;
    static bool s_refuse;
};
int32 UQTestCraftMedkit::s_uses = 0;
bool UQTestCraftMedkit::s_refuse = false;

class UQTestCraftPills : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestCraftPills, UQInventoryItem_Consumable)

public:
    explicit UQTestCraftPills(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquippableActor_Consumable::StaticClass(); }
};

class UQTestCraftSyringe : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestCraftSyringe, UQInventoryItem_Consumable)

public:
    explicit UQTestCraftSyringe(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquippableActor_Consumable::StaticClass(); }
};

// The inventory class the pawns of both players are given in SetUp. It adds nothing of its own, so
// the tests exercise the behaviour inherited from AQInventoryPlayer.
class AQTestCraftInventory : public AQInventoryPlayer
{
    DECLARE_CLASS(AQTestCraftInventory, AQInventoryPlayer)

public:
    using Super::Super;
};

// Hears the player's crafts.
class UQTestCraftListener : public UObject
{
    DECLARE_CLASS(UQTestCraftListener, UObject)

public:
    using Super::Super;
    // Appends one entry to each of the three arrays per call, so the same index in all of them
    // describes one craft. The parameter order must stay that of the OnItemCrafted event it is
    // bound to with AddDynamic.
    void OnCrafted(int32 craftedItemUniqueID, int32 recipeUniqueID, AQInventory* inventory)
    {
        m_crafted.Add(craftedItemUniqueID);
        m_recipes.Add(recipeUniqueID);
        m_inventories.Add(inventory);
    }
    TArray<int32> m_crafted;
    TArray<int32> m_recipes;
    TArray<AQInventory*> m_inventories;
};
}  // namespace

// These stand outside the unnamed namespace, but names declared in it remain visible through the
// rest of the file. A class added above with DECLARE_CLASS needs its own line here before
// StaticClass can be used on it.
IMPLEMENT_CLASS(UQTestCraftMetal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftChemicals, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftFuse, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftHoard, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftBullets, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftBomb, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftScrap, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftTrinket, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftPistol, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftBombRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftFlareRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftFuseRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftBarrelRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftTwinRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftMedkit, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftPills, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftSyringe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCraftInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCraftListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// The fixture runs a server with two clients. Client 0 makes the calls, client 1 owns the things
// that must not be touched. A test grants items on the server with Add, calls through Own, the
// client's copy, and then reads the result from the server's inventory with Held or Contents.
class QInventoryCraftingTest : public FModNetTest
{
protected:
    void SetUp() override
    {
        FModNetTest::SetUp();
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        StartServer(2);
        TickFrames(5);
        for (int32 client = 0; client < 2; ++client)
        {
            AQPawn* pawn = ServerPawn(client);
            ASSERT_NE(pawn, nullptr);
            // The class has to be set before SpawnInventory, which creates the inventory from it.
            // Set afterwards, the pawn would already carry an inventory of another class.
            pawn->m_inventoryBlueprint = AQTestCraftInventory::StaticClass();
            pawn->SpawnInventory();
            ASSERT_NE(pawn->GetInventory(), nullptr);
        }
        // The settings changed here belong to the server's world. That is why the tests that price
        // a recipe directly pass ServerWorld() to it: the table, resource classes and curves are
        // not set on a client's world.
        m_settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
        ASSERT_NE(m_settings, nullptr);
        m_items = Keep(NewObject<UQDataTable>(GetTransientPackage()));
        m_items->SetRowStruct(FQItemDataTable::StaticStruct());
        // The two numbers are metal and chemicals, and the row name is the recipe's class name
        // without its leading U. A bomb therefore costs 3 metal and 1 chemical while no curve or
        // attribute changes the price.
        AddRecipeRow("QTestCraftBombRecipe", 3, 1);
        // The extra item is metal too, so the price has two entries of one class: 1 from the metal
        // column and 1 from the extra item. A craft takes 2 metal, and holding 1 must not satisfy
        // both entries.
        AddRecipeRow("QTestCraftFlareRecipe", 1, 0, UQTestCraftMetal::StaticClass());
        AddRecipeRow("QTestCraftFuseRecipe", 1, 0);
        AddRecipeRow("QTestCraftBarrelRecipe", 2, 0);
        AddRecipeRow("QTestCraftTwinRecipe", 2, 0);
        FQItemDataTable scrap;
        scrap.m_metal = 3;
        scrap.m_chemicals = 2;
        m_items->AddRow(FName("QTestCraftScrap"), scrap);
        FQItemDataTable pistolScrap;
        pistolScrap.m_miscItem1 = UQTestCraftPistol::StaticClass()->GetPathName();
        // A chance of 1 makes the yield certain, so the salvage test can expect the pistol without
        // depending on a random draw.
        pistolScrap.m_miscItem1Chance = 1.0f;
        m_items->AddRow(FName("QTestCraftRifle"), pistolScrap);
        m_settings->m_itemsDataTablePtr = m_items;
        m_settings->m_metalInventoryBlueprintPtr = UQTestCraftMetal::StaticClass();
        m_settings->m_chemicalsInventoryBlueprintPtr = UQTestCraftChemicals::StaticClass();
        // A test that ends early can leave the medkit refusing or its counter raised. Resetting
        // both here keeps the tests independent of the order they run in.
        UQTestCraftMedkit::s_uses = 0;
        UQTestCraftMedkit::s_refuse = false;
        m_listener = NewObject<UQTestCraftListener>(Inventory());
        // The inventories were spawned after the first frames ran. These frames give them time to
        // reach the clients, since Own looks up the client's copy of the server's actor.
        TickFrames(3);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and the settings may then still be
        // null. The table and curve pointers are cleared before those objects leave the root set,
        // so the settings do not keep pointing at objects that may be collected.
        if (m_settings)
        {
            m_settings->m_itemsDataTablePtr = nullptr;
            m_settings->m_resourceRarityCurvePtr = nullptr;
            m_settings->m_resourceLevelCurvePtr = nullptr;
        }
        for (UObject* object : m_kept) object->RemoveFromRoot();
        FModNetTest::TearDown();
    }
    // Adds the object to the root set, so garbage collection during the ticks of a test does not
    // take it, and remembers it in m_kept for TearDown to release. The table and the curves go
    // through here; it returns its argument so it can wrap NewObject.
    template <typename T>
    T* Keep(T* object)
    {
        object->AddToRoot();
        m_kept.Add(object);
        return object;
    }
    // A recipe row: metal and chemicals, and an extra item [opt].
    void AddRecipeRow(const char* recipe, int32 metal, int32 chemicals, UClass* extra = nullptr)
    {
        FQItemDataTable row;
        row.m_recipeBlueprint = FString("/Game/Recipes/") + recipe;
        row.m_metal = metal;
        row.m_chemicals = chemicals;
        // The row stores the extra item as the path name of its class, as text. Because of that a
        // row can also name something that is no item or does not exist, which the test of
        // unusable recipe content relies on.
        if (extra) row.m_miscItem1 = extra->GetPathName();
        m_items->AddRow(FName(recipe), row);
    }
    // Builds a curve from time and value pairs, where time is the rarity or the level and value
    // the factor on the price. The tests ask at a key or use a flat curve, so their numbers do not
    // depend on how values between keys are interpolated.
    UCurveFloat* Curve(std::initializer_list<std::pair<float, float>> keys)
    {
        UCurveFloat* curve = Keep(NewObject<UCurveFloat>(GetTransientPackage()));
        for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
        return curve;
    }

    // The server's inventory of the player, where items are granted and results are checked. It
    // expects the pawn to exist, which SetUp has asserted for both clients.
    AQInventory* Inventory(int32 client = 0) const { return ServerPawn(client)->GetInventory(); }
    // The client's copy of that same inventory. A Server call made on it travels over the network
    // to the server's actor, so the server's own checks decide the outcome. It can be null while
    // the copy has not arrived.
    AQInventory* Own(int32 client = 0) const { return FindClientCopy(client, static_cast<const AQInventory*>(Inventory(client))); }
    // Grants items directly on the server, without a client call. The stack limit applies, so less
    // than the asked count may arrive: 500 bullets end up as 100. Adding a stackable class that is
    // already held tops up the existing stack.
    UQInventoryItem* Add(UClass* cls, int32 count, int32 client = 0) const
    {
        return Inventory(client)->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, QIR_None, false);
    }
    int32 Held(UClass* cls, int32 client = 0) const { return Inventory(client)->GetInventoryItemCountByClass(cls); }
    uint16 IdOf(UClass* cls, int32 client = 0) const
    {
        const UQInventoryItem* item = Inventory(client)->GetInventoryItemByClass(cls);
        return item ? item->m_uniqueItemID : 0;
    }
    int32 RefusalLines(const char* call, const FString& reason) const { return CountRefusals("LogQInventory", call, reason); }
    FString WarningLines() const { return WarningText("LogQInventory"); }
    // The server's inventory of player 0 as "class:count" entries in order.
    FString Contents() const
    {
        // Tests compare this text before and after a refused call. It looks like
        // "QTestCraftMetal:2 QTestCraftChemicals:1 " and follows the order of the inventory, so an
        // item added, removed, recounted or moved makes the texts differ. Rarity, level and ids
        // are not part of it.
        FString text;
        for (const UQInventoryItem* item : Inventory()->GetInventoryItems())
            text += FString::Printf("%s:%d ", *item->GetClass()->GetName(), item->m_itemCount);
        return text;
    }

    AQWorldSettings* m_settings = nullptr;
    UQDataTable* m_items = nullptr;
    UQTestCraftListener* m_listener = nullptr;
    // What Keep has put into the root set. Every entry must be taken out again in TearDown, or the
    // object would outlive the test.
    TArray<UObject*> m_kept;
};

// ---------------------------------------------------------------------------------------------
// crafting

TEST_F(QInventoryCraftingTest, ACraftFromTheClientChargesEveryIngredientHandsOutTheProductsAndTellsTheClient)
{
    // The bomb costs 3 metal and 1 chemical. Five metal leave 2 after the craft, while the single
    // chemical is used up, so one run covers both a stack that shrinks and one that disappears.
    Add(UQTestCraftMetal::StaticClass(), 5);
    Add(UQTestCraftChemicals::StaticClass(), 1);
    UQInventoryItem* recipe = Add(UQTestCraftBombRecipe::StaticClass(), 1);
    ASSERT_NE(recipe, nullptr);
    recipe->SetItemRarity(QIR_Uncommon);
    m_settings->m_resourceRarityCurvePtr = Curve({{0.0f, 1.0f}, {4.0f, 1.0f}});  // every rarity costs the row's amounts
    TickFrames(4);
    AQInventory* own = Own();
    ASSERT_NE(own, nullptr);
    AQPlayerController* clientController = own->GetQPlayerController();
    ASSERT_NE(clientController, nullptr);
    // The listener is bound to the client's controller, not the server's. An entry in it therefore
    // shows that the news of the craft crossed the network. It has to be bound before the craft is
    // sent.
    clientController->OnItemCrafted.AddDynamic(m_listener, &UQTestCraftListener::OnCrafted);
    m_log.Clear();

    // The second argument is the id of the weapon to craft onto, and 0 means none. The recipe
    // pointer is used again further down, which works because this recipe stays in the inventory
    // after the craft.
    Send([&] { own->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 2);
    EXPECT_EQ(Held(UQTestCraftChemicals::StaticClass()), 0);
    EXPECT_EQ(Inventory()->GetInventoryItemByClass(UQTestCraftChemicals::StaticClass()), nullptr) << "the last one leaves";
    const UQInventoryItem* bombs = Inventory()->GetInventoryItemByClass(UQTestCraftBomb::StaticClass());
    ASSERT_NE(bombs, nullptr);
    EXPECT_EQ(bombs->m_itemCount, 2);
    EXPECT_EQ(Held(UQTestCraftBombRecipe::StaticClass()), 1) << "a recipe that does not stack stays";
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty()) << *WarningLines();
    // the owning client hears of it with both ids and sees the products
    ASSERT_EQ(m_listener->m_crafted.Num(), 1);
    EXPECT_EQ(m_listener->m_crafted[0], bombs->m_uniqueItemID);
    EXPECT_EQ(m_listener->m_recipes[0], recipe->m_uniqueItemID);
    // The event hands over the client's own copy of the inventory, so code on the client that
    // hears it can look up both ids there.
    EXPECT_EQ(m_listener->m_inventories[0], own);
    EXPECT_EQ(own->GetInventoryItemCountByClass(UQTestCraftBomb::StaticClass()), 2);

    // what is left does not pay for another: refused, nothing taken
    Send([&] { own->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
    // The first craft left 2 metal and no chemicals against a price of 3 and 1. The log was not
    // cleared in between, but the check above showed it held no warning, so this one line belongs
    // to the second call.
    EXPECT_EQ(RefusalLines("ServerCraftRecipe", "does not hold its ingredients"), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 2);
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 2);
}

TEST_F(QInventoryCraftingTest, ACraftThatCannotBePaidOrMadeWholeIsRefusedAndTakesNothing)
{
    UQInventoryItem* rifle = Add(UQTestCraftRifle::StaticClass(), 1);
    UQInventoryItem* pistol = Add(UQTestCraftPistol::StaticClass(), 1);
    UQInventoryItem* bomb = Add(UQTestCraftBombRecipe::StaticClass(), 1);
    // The second player's recipe is named by its id in a call of client 0. The refusal shows that
    // the lookup covers the caller's own inventory, so knowing another player's item id gives no
    // access to it.
    UQInventoryItem* othersBomb = Add(UQTestCraftBombRecipe::StaticClass(), 1, 1);
    Add(UQTestCraftMetal::StaticClass(), 1, 1);
    ASSERT_TRUE(rifle && pistol && bomb && othersBomb);
    TickFrames(4);
    AQInventory* own = Own();
    ASSERT_NE(own, nullptr);

    struct FCase
    {
        const char* Name;
        int32 Metal;
        int32 Chemicals;
        UClass* Recipe;
        // Yields an id when the case runs. With a Recipe class given it is the target weapon's id,
        // with Recipe null it is sent in place of the recipe's id, which is how the cases name
        // something that is no recipe of the caller.
        std::function<uint16()> Target;
        FString Reason;
    };
    // The cases that are not about payment hold the full price, 3 metal and 1 chemical for the
    // bomb or 2 metal for the barrel. The refusal can then come from nothing but the wrong recipe
    // or target, and the expected reason text confirms which check spoke.
    const FCase cases[] = {
        {"an ingredient held in part", 2, 1, UQTestCraftBombRecipe::StaticClass(), [] { return uint16(0); }, "does not hold its ingredients"},
        {"an ingredient missing", 3, 0, UQTestCraftBombRecipe::StaticClass(), [] { return uint16(0); }, "does not hold its ingredients"},
        // one metal in the row and one as the extra item: two are needed
        {"two entries of one class", 1, 0, UQTestCraftFlareRecipe::StaticClass(), [] { return uint16(0); }, "does not hold its ingredients"},
        {"another player's recipe", 3, 1, nullptr, [&] { return othersBomb->m_uniqueItemID; }, "Can't find crafting blueprint item with unique ID"},
        {"an item that is no recipe", 3, 1, nullptr, [&] { return rifle->m_uniqueItemID; }, "Can't find crafting blueprint item with unique ID"},
        {"a target that is no modded weapon", 3, 1, UQTestCraftBombRecipe::StaticClass(), [&] { return pistol->m_uniqueItemID; },
         "Can't find targetWeapon item with unique name"},
        {"a target not held", 3, 1, UQTestCraftBombRecipe::StaticClass(), [] { return uint16(60000); }, "Can't find targetWeapon item with unique name 60000"},
        {"a mod recipe without a weapon", 2, 0, UQTestCraftBarrelRecipe::StaticClass(), [] { return uint16(0); }, "makes a mod but names no weapon"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Asking for the largest count empties the stack whatever it holds, so each case starts
        // from exactly the amounts in its row and not from leftovers of the case before.
        Inventory()->RemoveInventoryItemFromClass(UQTestCraftMetal::StaticClass(), MAX_int32, false);
        Inventory()->RemoveInventoryItemFromClass(UQTestCraftChemicals::StaticClass(), MAX_int32, false);
        if (c.Metal) Add(UQTestCraftMetal::StaticClass(), c.Metal);
        if (c.Chemicals) Add(UQTestCraftChemicals::StaticClass(), c.Chemicals);
        // A recipe added by an earlier case is still held, since refused crafts take nothing. It
        // is reused, and a new one is added just when the class is missing.
        UQInventoryItem* recipe = c.Recipe ? Inventory()->GetInventoryItemByClass(c.Recipe) : nullptr;
        if (c.Recipe && !recipe) recipe = Add(c.Recipe, 1);
        ASSERT_TRUE(!c.Recipe || recipe);
        TickFrames(4);
        const FString before = Contents();
        // For "another player's recipe" this sends the other player's id with target 0. For "a
        // target not held" it sends the bomb recipe's id with target 60000.
        const uint16 recipeId = recipe ? recipe->m_uniqueItemID : c.Target();
        const uint16 targetId = recipe ? c.Target() : uint16(0);
        // Cleared right before the call, after the items of the case were set up, so that the
        // count of one refers to this call alone.
        m_log.Clear();
        Send([&] { own->ServerCraftRecipe(recipeId, targetId); });
        EXPECT_EQ(RefusalLines("ServerCraftRecipe", c.Reason), 1) << *WarningLines();
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(Held(UQTestCraftMetal::StaticClass(), 1), 1) << "the other player's things stay";
    }
}

TEST_F(QInventoryCraftingTest, TheCraftPaysThePriceOfItsLevelAndProductsThatDoNotFitAreNotPaidFor)
{
    UQInventoryItem_Weapon* rifle = Cast<UQInventoryItem_Weapon>(Add(UQTestCraftRifle::StaticClass(), 1));
    ASSERT_NE(rifle, nullptr);
    rifle->SetWeaponLevel(10);
    UQInventoryItem_CraftingRecipe* bomb = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftBombRecipe::StaticClass(), 1));
    UQInventoryItem_CraftingRecipe* fuse = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftFuseRecipe::StaticClass(), 1));
    ASSERT_TRUE(bomb && fuse);
    // The factor is 1 at level 0 and 2 at level 10, so the same bomb costs 3 metal and 1 chemical
    // without a weapon, and 6 and 2 when crafted onto the level 10 rifle.
    m_settings->m_resourceLevelCurvePtr = Curve({{0.0f, 1.0f}, {10.0f, 2.0f}});
    Add(UQTestCraftMetal::StaticClass(), 3);
    Add(UQTestCraftChemicals::StaticClass(), 1);

    // the check prices at level 0 (3 metal, held); crafting onto the level 10 rifle costs 6
    EXPECT_TRUE(bomb->HasRequiredItems(ServerWorld()));
    // The list keeps the order metal, then chemicals, then extra items, and the checks by index
    // here and in the following tests rely on it.
    const TArray<FQCraftingIngredient> atLevel = bomb->GetConsumedItems(ServerWorld(), 10);
    ASSERT_EQ(atLevel.Num(), 2);
    EXPECT_EQ(atLevel[0].m_itemQuantity, 6);
    EXPECT_EQ(atLevel[1].m_itemQuantity, 2);
    m_log.Clear();
    // HasRequiredItems has just said yes, because it prices at level 0. CraftItems must price
    // again at the weapon's level and refuse before it takes anything, otherwise the 3 metal would
    // be gone for a craft that costs 6.
    EXPECT_FALSE(bomb->CraftItems(ServerWorld(), Cast<UQInventoryItem_ModdedWeapon>(rifle)));
    EXPECT_EQ(m_log.Count("The inventory does not contain the required items", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 3);
    EXPECT_EQ(Held(UQTestCraftChemicals::StaticClass()), 1);
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 0);

    // four fuses held of five: two more would not fit, so the metal stays
    Add(UQTestCraftFuse::StaticClass(), 4);
    m_log.Clear();
    // No weapon means level 0, where the curve gives 1, so the fuse costs 1 metal and 3 are held.
    // The payment is covered and the missing room for the products is the reason for the refusal.
    EXPECT_FALSE(fuse->CraftItems(ServerWorld(), nullptr));
    EXPECT_EQ(m_log.Count("do not fit the inventory", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 3);
    EXPECT_EQ(Held(UQTestCraftFuse::StaticClass()), 4);
    // with room it crafts
    Inventory()->RemoveInventoryItemFromClass(UQTestCraftFuse::StaticClass(), 1, false);
    // One fuse was removed, so 3 plus 2 reaches the limit of 5 exactly. A full stack is allowed,
    // and this time the one metal is charged.
    EXPECT_TRUE(fuse->CraftItems(ServerWorld(), nullptr));
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 2);
    EXPECT_EQ(Held(UQTestCraftFuse::StaticClass()), 5);
}

TEST_F(QInventoryCraftingTest, TheCostScalesByRarityAndAttributesWithHalvesUpwardAndExtraItemsCostOne)
{
    UQInventoryItem_CraftingRecipe* flare = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftFlareRecipe::StaticClass(), 1));
    UQInventoryItem_CraftingRecipe* bomb = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftBombRecipe::StaticClass(), 1));
    ASSERT_TRUE(flare && bomb);
    // Returns the quantities of the price in the order of its entries, without merging entries of
    // one class. The flare therefore gives 1 and 1 and not a single 2.
    const auto quantities = [&](const UQInventoryItem_CraftingRecipe* recipe, int32 level) {
        TArray<int32> result;
        for (const FQCraftingIngredient& entry : recipe->GetConsumedItems(ServerWorld(), level)) result.Add(entry.m_itemQuantity);
        return result;
    };
    EXPECT_EQ(quantities(bomb, 0), (TArray<int32>{3, 1}));
    EXPECT_EQ(quantities(flare, 0), (TArray<int32>{1, 1}));

    // rarity 2 weighs 1.5: 3 metal cost 5 (4.5 goes up), 1 chemical 2 (1.5), the extra item still 1
    m_settings->m_resourceRarityCurvePtr = Curve({{0.0f, 1.0f}, {2.0f, 1.5f}});
    bomb->SetItemRarity(QIR_Rare);
    flare->SetItemRarity(QIR_Rare);
    EXPECT_EQ(quantities(bomb, 0), (TArray<int32>{5, 2}));
    EXPECT_EQ(quantities(flare, 0), (TArray<int32>{2, 1}));
    EXPECT_EQ(Inventory()->FindRepDataByUniqueID(bomb->m_uniqueItemID, false)->m_itemRarity, QIR_Rare) << "the rarity reaches the record";

    // the pawn's cost attribute multiplies as well; an absurd factor clamps instead of wrapping
    UQGameplayAttributeComponent* attributes = ServerPawn(0)->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // The attribute is added with a base of 0 and the modifiers act on top of it. A base of 0 does
    // not make the craft free: the price is changed by the modifiers alone.
    attributes->AddAttribute(UQInventoryItem_CraftingRecipe::CraftingCostAttribute, 0.0f);
    const int32 modifier = attributes->AddAttributeModifier("AM(CraftingCostModifier -50%)", FName("TestCost"));
    ASSERT_GE(modifier, 0);
    EXPECT_EQ(quantities(bomb, 0), (TArray<int32>{2, 1}));  // 2.25 and 0.75
    // Removed before the next modifiers go in, so that the halving does not mix into the test of
    // the large factors.
    attributes->RemoveAttributeModifierByUniqueID(modifier);
    // Two factors are needed. With one, the metal would pass the int32 limit at 4.5 billion, but
    // the chemical would cost 1.5 billion and still fit. With both, each entry lies beyond
    // 2147483647 and has to clamp.
    ASSERT_GE(attributes->AddAttributeModifier("AM(CraftingCostModifier *1000000000)", FName("TestCost")), 0);
    ASSERT_GE(attributes->AddAttributeModifier("AM(CraftingCostModifier *1000000000)", FName("TestCost")), 0);
    EXPECT_EQ(quantities(bomb, 0), (TArray<int32>{MAX_int32, MAX_int32}));
    EXPECT_FALSE(bomb->HasRequiredItems(ServerWorld()));

    // without a row there is no cost, and a recipe without our world settings prices nothing
    m_log.Clear();
    UQInventoryItem_CraftingRecipe* fuse = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftFuseRecipe::StaticClass(), 1));
    // The recipe item stays in the inventory while its row is gone. The price comes back as an
    // empty list with an error in the log. An empty list does not stand for a free craft, since
    // HasRequiredItems answers no for such a recipe.
    m_items->RemoveRow(FName("QTestCraftFuseRecipe"));
    EXPECT_TRUE(fuse->GetConsumedItems(ServerWorld(), 0).IsEmpty());
    EXPECT_EQ(m_log.Count("no entry for recipe QTestCraftFuseRecipe", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_TRUE(fuse->GetConsumedItems(nullptr, 0).IsEmpty());
    EXPECT_EQ(m_log.Count("GetConsumedItems: No world settings!", "LogQInventory", ELogVerbosity::Warning), 1);
}

TEST_F(QInventoryCraftingTest, AStackableRecipeIsUsedUpOnePerCraftAndTheProductsTakeTheLowestIngredientRarity)
{
    // Each flare craft costs 2 metal and one of the recipes, so 4 metal pay for exactly the two
    // crafts and both run out together.
    UQInventoryItem* flares = Add(UQTestCraftFlareRecipe::StaticClass(), 2);
    ASSERT_NE(flares, nullptr);
    Add(UQTestCraftMetal::StaticClass(), 4);
    TickFrames(4);
    EXPECT_TRUE(Cast<AQInventoryPlayer>(Inventory())->HasCraftableBlueprints());

    Send([&] { Own()->ServerCraftRecipe(flares->m_uniqueItemID, 0); });
    EXPECT_EQ(Held(UQTestCraftFlareRecipe::StaticClass()), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 2);
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 1);
    // The first craft lowered the stack to one, so the same item and id still exist for the
    // second. After this call the item has left the inventory and its pointer is not used again.
    Send([&] { Own()->ServerCraftRecipe(flares->m_uniqueItemID, 0); });
    EXPECT_EQ(Held(UQTestCraftFlareRecipe::StaticClass()), 0) << "the last one is used up";
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 0);
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 2);
    EXPECT_FALSE(Cast<AQInventoryPlayer>(Inventory())->HasCraftableBlueprints());

    // the crafted rarity: the recipe's, unless an ingredient of lower rarity goes in; never none
    UQInventoryItem_CraftingRecipe* bomb = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftBombRecipe::StaticClass(), 1));
    ASSERT_NE(bomb, nullptr);
    int32 level = 0;
    // Starts as QIR_None so the check proves that the call wrote a value. The recipe itself has no
    // rarity at this point and the result is raised to common.
    EQItemRarity rarity = QIR_None;
    FName variation;
    bomb->GetCraftedItemParams(nullptr, ServerWorld(), level, rarity, variation);
    EXPECT_EQ(rarity, QIR_Common);
    bomb->SetItemRarity(QIR_Legendary);
    Add(UQTestCraftMetal::StaticClass(), 3);
    // Gives the metal a rarity below the recipe's. If resources counted as ingredients with a
    // rarity, the product would drop to uncommon, but it stays legendary.
    Inventory()->GetInventoryItemByClass(UQTestCraftMetal::StaticClass())->SetItemRarity(QIR_Uncommon);
    bomb->GetCraftedItemParams(nullptr, ServerWorld(), level, rarity, variation);
    EXPECT_EQ(rarity, QIR_Legendary) << "a resource knows no rarity";
}

TEST_F(QInventoryCraftingTest, AModRecipeMountsItsModOnTheNamedWeaponAndTwoModsAtOnceAreRefusedBeforePaying)
{
    UQInventoryItem_ModdedWeapon* rifle = Cast<UQInventoryItem_ModdedWeapon>(Add(UQTestCraftRifle::StaticClass(), 1));
    UQInventoryItem_CraftingRecipe* barrel = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftBarrelRecipe::StaticClass(), 1));
    UQInventoryItem_CraftingRecipe* twin = Cast<UQInventoryItem_CraftingRecipe>(Add(UQTestCraftTwinRecipe::StaticClass(), 1));
    ASSERT_TRUE(rifle && barrel && twin);
    // a weapon without a barrel slot in its setup takes no barrel, and nothing is paid for one
    Add(UQTestCraftMetal::StaticClass(), 4);
    m_log.Clear();
    EXPECT_FALSE(barrel->CraftItems(ServerWorld(), rifle));
    EXPECT_EQ(m_log.Count("does not take mod QTestModBarrel", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 4);
    // Gives the rifle two empty slots, a barrel and a grip, by records without a mod. This comes
    // after the refusal above on purpose: the same recipe and weapon are refused without the slot
    // and accepted with it.
    rifle->m_modSetup = {Record(nullptr, "Barrel"), Record(nullptr, "Grip")};
    EXPECT_TRUE(barrel->RequiresWeapon());
    TArray<UQInventoryItem_ModdedWeapon*> compatible;
    barrel->GetCompatibleWeapons(compatible);
    EXPECT_EQ(compatible, (TArray<UQInventoryItem_ModdedWeapon*>{rifle}));
    EXPECT_TRUE(barrel->GetDetailsForCrafting(ServerWorld()).Contains("Can be attached to a weapon"));
    TickFrames(4);

    m_log.Clear();
    // The twin recipe costs 2 metal, 4 are held, and the rifle now has a barrel slot. The quantity
    // of two mods is what remains to refuse, and it has to be found before the metal is taken.
    EXPECT_FALSE(twin->CraftItems(ServerWorld(), rifle));
    EXPECT_EQ(m_log.Count("Crafting recipe creates a mod but with a quantity > 1, not possible!", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 4) << "nothing paid for a craft that can not be made";

    // The weapon is named by its id, which the server resolves in the caller's inventory. The
    // craft costs 2 of the 4 metal, and its product goes into the weapon's mod setup.
    Send([&] { Own()->ServerCraftRecipe(barrel->m_uniqueItemID, rifle->m_uniqueItemID); });
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 2);
    EXPECT_TRUE(rifle->m_modSetup.ContainsByPredicate(
        [](const FQInventoryWeaponMod& mod) { return mod.m_weaponModBlueprint.Get() == UQTestModBarrel::StaticClass(); }))
        << "the barrel is mounted";
}

// ---------------------------------------------------------------------------------------------
// salvage

TEST_F(QInventoryCraftingTest, SalvageGivesWhatTheItemYieldsAndTakesOneOfItAlsoWhenItYieldsNothing)
{
    UQInventoryItem* scrap = Add(UQTestCraftScrap::StaticClass(), 2);
    UQInventoryItem* trinket = Add(UQTestCraftTrinket::StaticClass(), 1);
    UQInventoryItem_Weapon* rifle = Cast<UQInventoryItem_Weapon>(Add(UQTestCraftRifle::StaticClass(), 1));
    UQInventoryItem* othersScrap = Add(UQTestCraftScrap::StaticClass(), 1, 1);
    ASSERT_TRUE(scrap && trinket && rifle && othersScrap);
    rifle->SetWeaponLevel(7);
    m_settings->m_resourceLevelCurvePtr = Curve({{0.0f, 1.0f}, {100.0f, 1.0f}});  // yields do not grow with the level
    // The ids are copied while the items still exist. Salvaging removes the trinket and the rifle,
    // and afterwards the tests look them up by id to see that they are gone.
    const uint16 scrapId = scrap->m_uniqueItemID;
    const uint16 trinketId = trinket->m_uniqueItemID;
    const uint16 rifleId = rifle->m_uniqueItemID;
    TickFrames(4);
    m_log.Clear();

    // Salvage takes one from the stack of two and pays the amounts of the row, 3 metal and 2
    // chemicals. The scrap has no level, and neither a rarity curve nor a growing level curve
    // changes them.
    Send([&] { Own()->ServerSalvageItem(scrapId); });
    EXPECT_EQ(Held(UQTestCraftScrap::StaticClass()), 1);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 3);
    EXPECT_EQ(Held(UQTestCraftChemicals::StaticClass()), 2);
    Send([&] { Own()->ServerSalvageItem(trinketId); });
    EXPECT_EQ(Inventory()->GetInventoryItemByUniqueID(trinketId), nullptr) << "gone though it yielded nothing";
    // a salvaged weapon's weapons come at its level
    Send([&] { Own()->ServerSalvageItem(rifleId); });
    EXPECT_EQ(Inventory()->GetInventoryItemByUniqueID(rifleId), nullptr);
    const UQInventoryItem* pistol = Inventory()->GetInventoryItemByClass(UQTestCraftPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    int32 level = 0;
    EXPECT_TRUE(pistol->GetItemLevel(level));
    // The pistol takes over level 7 from the rifle it came from. Without that, salvaging a high
    // weapon would yield one of the default level.
    EXPECT_EQ(level, 7);
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty()) << *WarningLines();

    // another player's item, an id nobody holds, and a hidden item are refused
    UQInventoryItem* hidden = Add(UQTestCraftTrinket::StaticClass(), 1);
    // Hidden on the server before the snapshot is taken, so Contents includes it in both texts and
    // its removal would show.
    hidden->m_isHidden = true;
    const FString before = Contents();
    Send([&] { Own()->ServerSalvageItem(othersScrap->m_uniqueItemID); });
    Send([&] { Own()->ServerSalvageItem(60000); });
    Send([&] { Own()->ServerSalvageItem(hidden->m_uniqueItemID); });
    // Two lines are expected, one for the other player's scrap and one for an id nobody holds.
    // Both end in the same message because the lookup sees just the caller's inventory; the hidden
    // item is found and refused with its own reason.
    EXPECT_EQ(RefusalLines("ServerSalvageItem", "AQInventory::ServerSalvageItem: Can't find item with unique name"), 2);
    EXPECT_EQ(RefusalLines("ServerSalvageItem", "is hidden"), 1);
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(Held(UQTestCraftScrap::StaticClass(), 1), 1);
}

// ---------------------------------------------------------------------------------------------
// consuming

TEST_F(QInventoryCraftingTest, ConsumingUsesOneAndTheLastIsReplacedInTheDrugsSlotByTheLargestStack)
{
    UQInventoryItem* medkits = Add(UQTestCraftMedkit::StaticClass(), 2);
    Add(UQTestCraftPills::StaticClass(), 2);
    // The syringes are the largest stack, 3 against 2 pills, and are added last. When the medkits
    // run out, they can be picked for their count and not for being first in the inventory.
    Add(UQTestCraftSyringe::StaticClass(), 3);
    ASSERT_NE(medkits, nullptr);
    const uint16 medkitId = medkits->m_uniqueItemID;
    TickFrames(4);
    m_log.Clear();

    Send([&] { Own()->ServerConsumeItemByUniqueID(medkitId); });
    EXPECT_EQ(UQTestCraftMedkit::s_uses, 1);
    EXPECT_EQ(Held(UQTestCraftMedkit::StaticClass()), 1);
    // a refused use changes nothing
    UQTestCraftMedkit::s_refuse = true;
    // The medkit is asked, so the counter goes to 2, but its answer is no and the count stays at
    // 1. The item must therefore be taken after OnItemConsumed has agreed, not before.
    Send([&] { Own()->ServerConsumeItem(UQTestCraftMedkit::StaticClass()); });
    EXPECT_EQ(UQTestCraftMedkit::s_uses, 2);
    EXPECT_EQ(Held(UQTestCraftMedkit::StaticClass()), 1);
    UQTestCraftMedkit::s_refuse = false;
    Send([&] { Own()->ServerConsumeItem(UQTestCraftMedkit::StaticClass()); });
    EXPECT_EQ(Held(UQTestCraftMedkit::StaticClass()), 0);
    const UQInventoryItem* syringes = Inventory()->GetInventoryItemByClass(UQTestCraftSyringe::StaticClass());
    ASSERT_NE(syringes, nullptr);
    // The last medkit has gone and the slot now holds the syringes, without any equip call from
    // the client.
    EXPECT_EQ(Inventory()->GetEquipSlots()->GetEquippedItem(AQInventory::DrugsEquipSlot, false), syringes);
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty()) << *WarningLines();

    // restricted, not held, not a consumable: refused
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    // The restriction is set on the server's controller under a name, and the same name is needed
    // to lift it again below. While it is on, the syringes are held and usable, so the restriction
    // is the sole reason for the refusal.
    controller->SetSingleControlRestriction(QCR_ConsumeItem, FName("TestMenu"));
    Send([&] { Own()->ServerConsumeItem(UQTestCraftSyringe::StaticClass()); });
    EXPECT_EQ(RefusalLines("ServerConsumeItem", "consuming is restricted"), 1);
    controller->ClearSingleControlRestriction(QCR_ConsumeItem, FName("TestMenu"));
    Send([&] { Own()->ServerConsumeItem(UQTestCraftMedkit::StaticClass()); });
    EXPECT_EQ(RefusalLines("ServerConsumeItem", "no consumable of class QTestCraftMedkit"), 1);
    UQInventoryItem* scrap = Add(UQTestCraftScrap::StaticClass(), 1);
    // The scrap is held by the caller, so finding the item is not enough: an id must also belong
    // to a consumable.
    Send([&] { Own()->ServerConsumeItemByUniqueID(scrap->m_uniqueItemID); });
    EXPECT_EQ(RefusalLines("ServerConsumeItemByUniqueID", "no consumable with unique id"), 1);
    EXPECT_EQ(Held(UQTestCraftSyringe::StaticClass()), 3);
    EXPECT_EQ(Held(UQTestCraftScrap::StaticClass()), 1);
}

// ---------------------------------------------------------------------------------------------
// stack limits

TEST_F(QInventoryCraftingTest, AmmunitionAndResourceLimitsGrowWithAttributesRoundHalvesUpAndNeverWrap)
{
    UQInventoryItem* bullets = Add(UQTestCraftBullets::StaticClass(), 500);
    UQInventoryItem* metal = Add(UQTestCraftMetal::StaticClass(), 1);
    ASSERT_TRUE(bullets && metal);
    EXPECT_EQ(bullets->m_itemCount, 100) << "the base limit";
    EXPECT_EQ(metal->GetMaximumItemCount(), 5000);

    UQGameplayAttributeComponent* attributes = ServerPawn(0)->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // With a base of 0 the attribute leaves the limit of 100 as it is. A bonus is applied to that
    // limit, so 25% more gives 125.
    attributes->AddAttribute(UQInventoryItem_Ammo::MaxAmmoAttribute, 0.0f);
    attributes->AddAttribute(UQInventoryItem_Crafting::MaxResourceAttribute, 0.0f);
    const int32 quarter = attributes->AddAttributeModifier("AM(PawnMaxAmmoBonus +25%)", FName("TestAmmo"));
    ASSERT_GE(quarter, 0);
    EXPECT_EQ(bullets->GetMaximumItemCount(), 125);
    // Taken out before the next bonus, so that 12.5% works on 100 alone and gives 112.5, the half
    // that shows the rounding.
    attributes->RemoveAttributeModifierByUniqueID(quarter);
    ASSERT_GE(attributes->AddAttributeModifier("AM(PawnMaxAmmoBonus +12.5%)", FName("TestAmmo")), 0);
    EXPECT_EQ(bullets->GetMaximumItemCount(), 113) << "112.5 goes up";
    // A higher limit does not add bullets by itself. The stack still holds 100, and this second
    // grant fills it up to the new limit of 113.
    Add(UQTestCraftBullets::StaticClass(), 500);
    EXPECT_EQ(bullets->m_itemCount, 113);

    // six times a limit of half the largest count: the largest count, which never wraps; a stack
    // still stops at what its record carries, so the server holds what the client and profile see
    ASSERT_GE(attributes->AddAttributeModifier("AM(PawnMaxBackpackCraftingResourceModifier +500%)", FName("TestBackpack")), 0);
    // A bonus of 500% means six times the base: 5000 becomes 30000. This limit still fits the 16
    // bits of the record, the hoard's limit does not.
    EXPECT_EQ(metal->GetMaximumItemCount(), 30000);
    UQInventoryItem* hoard = Add(UQTestCraftHoard::StaticClass(), MAX_int32);
    ASSERT_NE(hoard, nullptr);
    EXPECT_EQ(hoard->GetMaximumItemCount(), MAX_int32);
    EXPECT_EQ(hoard->m_itemCount, 65535);
    // The stack is already full. Adding the largest count to 65535 would overflow an int32 if the
    // sum were formed first, so the count has to stay where it is.
    Add(UQTestCraftHoard::StaticClass(), MAX_int32);
    EXPECT_EQ(hoard->m_itemCount, 65535);
    EXPECT_EQ(Inventory()->FindRepDataByUniqueID(hoard->m_uniqueItemID, false)->m_itemCount, 65535) << "the record says what is held";
    EXPECT_EQ(UE::QInventory::RoundToCount(1e30), MAX_int32);
    EXPECT_EQ(UE::QInventory::RoundToCount(-5.0), 0);
    // Too large a count is held at the top of the 16-bit range. Cutting off the upper bits would
    // instead turn 70000 into 4464.
    EXPECT_EQ(UE::QInventory::ToRecordCount16(70000), 65535);
}

// ---------------------------------------------------------------------------------------------
// quick activation

TEST_F(QInventoryCraftingTest, QuickActivationEquipsAndDrawsTheCallersOwnEquippablesOnly)
{
    UQInventoryItem* rifle = Add(UQTestCraftRifle::StaticClass(), 1);
    UQInventoryItem* scrap = Add(UQTestCraftScrap::StaticClass(), 1);
    UQInventoryItem* othersRifle = Add(UQTestCraftRifle::StaticClass(), 1, 1);
    ASSERT_TRUE(rifle && scrap && othersRifle);
    TickFrames(4);
    m_log.Clear();

    // without a remembered pickup nothing happens
    Send([&] { Own()->ServerQuickActivateLastPickup(); });
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), nullptr);

    Send([&] { Own()->ServerQuickActivateItem(rifle->m_uniqueItemID); });
    // Drawing a weapon takes time, so the active item is checked after two seconds and not right
    // after the call.
    AdvanceSeconds(2.0f);
    EXPECT_EQ(Inventory()->GetEquipSlots()->GetSlotIndexOfItem(rifle), 0);
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), rifle);

    Send([&] { Own()->ServerQuickActivateItem(scrap->m_uniqueItemID); });
    Send([&] { Own()->ServerQuickActivateItem(othersRifle->m_uniqueItemID); });
    // The scrap is held but cannot be equipped, and the other player's rifle is not found in the
    // caller's inventory. Both come out as having no item to swap to, hence two lines of one
    // message.
    EXPECT_EQ(RefusalLines("ServerQuickActivateItem", "AQInventory::SwapActiveItem: no item!"), 2) << *WarningLines();
    EXPECT_EQ(Inventory(1)->GetActiveItem(QIST_MainHand), nullptr);
    EXPECT_EQ(Inventory()->GetEquipSlots()->GetSlotIndexOfItem(othersRifle), INDEX_NONE);
}
TEST_F(QInventoryCraftingTest, ARecipeWhoseContentCannotNameAPriceNeverCrafts)
{
    UQInventoryItem* recipe = Add(UQTestCraftBombRecipe::StaticClass(), 1);
    ASSERT_NE(recipe, nullptr);
    // Fifty of each are far more than the price of 3 and 1, so an empty pocket cannot be the cause
    // of a refusal. They also leave enough for the craft at the end of the test.
    Add(UQTestCraftMetal::StaticClass(), 50);
    Add(UQTestCraftChemicals::StaticClass(), 50);
    const FName rowName("QTestCraftBombRecipe");
    // Copied by value, because the row is removed from the table in the loop and a pointer to it
    // would no longer be valid. Each case starts from this copy and spoils one thing in it.
    const FQItemDataTable goodRow = *m_items->FindRowOverride<FQItemDataTable>(rowName, FString(), true);
    struct FCase
    {
        const char* Name;
        std::function<void(FQItemDataTable&)> Row;  // null: no row at all
        float RarityWeight;                         // the rarity curve at the recipe's rarity; 1: no curve
        bool WithoutChemicals;                      // the world settings name no chemicals class
        const char* Error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FCase cases[] = {
        {"no row", nullptr, 1.0f, false, "no entry for recipe QTestCraftBombRecipe"},
        {"a row that asks nothing", [](FQItemDataTable& row) { row.m_metal = row.m_chemicals = 0; }, 1.0f, false, "its row asks nothing"},
        {"an extra item that is no item class", [](FQItemDataTable& row) { row.m_miscItem1 = AQInventory::StaticClass()->GetPathName(); }, 1.0f, false,
         "is no item class"},
        {"an extra item that names nothing", [](FQItemDataTable& row) { row.m_miscItem2 = "/Game/Nowhere/NoItem.NoItem_C"; }, 1.0f, false, "is no item class"},
        {"a resource without its class", [](FQItemDataTable&) {}, 1.0f, true, "no resource class in the world settings"},
        {"a rarity weight that is no number", [](FQItemDataTable&) {}, nan, false, "cost factor"},
        {"a rarity weight of nothing", [](FQItemDataTable&) {}, 0.0f, false, "cost factor"},
        {"a negative rarity weight", [](FQItemDataTable&) {}, -2.0f, false, "cost factor"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Removed first, so that a case without a row finds none and the others put in their own
        // version under the same name.
        m_items->RemoveRow(rowName);
        if (c.Row)
        {
            FQItemDataTable row = goodRow;
            c.Row(row);
            m_items->AddRow(rowName, row);
        }
        // A weight of 1 means no curve and no rarity. The weight that is no number compares
        // unequal to 1, so it takes the other branch and gets its curve like the zero and the
        // negative one.
        recipe->SetItemRarity(c.RarityWeight == 1.0f ? QIR_None : QIR_Rare);
        m_settings->m_resourceRarityCurvePtr = c.RarityWeight == 1.0f ? nullptr : Curve({{0.0f, c.RarityWeight}, {4.0f, c.RarityWeight}});
        // Set in every round, both ways, so the case without chemicals does not carry over into
        // the cases after it.
        m_settings->m_chemicalsInventoryBlueprintPtr = c.WithoutChemicals ? nullptr : UQTestCraftChemicals::StaticClass();
        TickFrames(2);
        const FString before = Contents();
        m_log.Clear();
        // Asks the recipe directly first, to see the specific reason in the log. The client's call
        // that follows is refused with the general message about ingredients, whatever is wrong
        // with the content.
        EXPECT_FALSE(Cast<UQInventoryItem_CraftingRecipe>(recipe)->HasRequiredItems(ServerWorld()));
        EXPECT_TRUE(m_log.Contains(c.Error, "LogQInventory", ELogVerbosity::Warning)) << *WarningLines();
        Send([&] { Own()->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
        EXPECT_EQ(RefusalLines("ServerCraftRecipe", "does not hold its ingredients"), 1) << *WarningLines();
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 0);
    }
    // the same recipe with its row and classes back crafts, and a cost that rounds to nothing still costs one
    m_items->RemoveRow(rowName);
    m_items->AddRow(rowName, goodRow);
    m_settings->m_chemicalsInventoryBlueprintPtr = UQTestCraftChemicals::StaticClass();
    // The factor of 0.1 brings 3 metal to 0.3 and 1 chemical to 0.1, both of which round to 0. An
    // amount the row asks for is kept at 1 or more, so a small factor cannot make a craft free;
    // the counts go from 50 to 49.
    m_settings->m_resourceRarityCurvePtr = Curve({{0.0f, 0.1f}, {4.0f, 0.1f}});
    const TArray<FQCraftingIngredient> cheap = Cast<UQInventoryItem_CraftingRecipe>(recipe)->GetConsumedItems(ServerWorld(), 0);
    ASSERT_EQ(cheap.Num(), 2);
    EXPECT_EQ(cheap[0].m_itemQuantity, 1) << "0.3 metal";
    EXPECT_EQ(cheap[1].m_itemQuantity, 1) << "0.1 chemicals";
    Send([&] { Own()->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 2);
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 49);
    EXPECT_EQ(Held(UQTestCraftChemicals::StaticClass()), 49);
}

TEST_F(QInventoryCraftingTest, AHiddenRecipeIsNotTheClientsToCraft)
{
    UQInventoryItem* recipe = Add(UQTestCraftBombRecipe::StaticClass(), 1);
    ASSERT_NE(recipe, nullptr);
    // Exactly the price of one craft is held, so being hidden is the one obstacle. When the flag
    // is cleared below, the same call with the same items succeeds.
    Add(UQTestCraftMetal::StaticClass(), 3);
    Add(UQTestCraftChemicals::StaticClass(), 1);
    recipe->m_isHidden = true;
    TickFrames(4);
    const FString before = Contents();
    Send([&] { Own()->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
    EXPECT_EQ(RefusalLines("ServerCraftRecipe", "is hidden"), 1) << *WarningLines();
    EXPECT_EQ(Contents(), before);
    recipe->m_isHidden = false;
    Send([&] { Own()->ServerCraftRecipe(recipe->m_uniqueItemID, 0); });
    EXPECT_EQ(Held(UQTestCraftBomb::StaticClass()), 2);
}

TEST_F(QInventoryCraftingTest, ALegendaryWeaponOfLevelFiftyCraftedByThePlayerEarnsBffOnItsClient)
{
    UQInventoryItem_ModdedWeapon* rifle = Cast<UQInventoryItem_ModdedWeapon>(Add(UQTestCraftRifle::StaticClass(), 1));
    UQInventoryItem* recipe = Add(UQTestCraftBarrelRecipe::StaticClass(), 1);
    ASSERT_TRUE(rifle && recipe);
    rifle->m_modSetup = {Record(nullptr, "Barrel"), Record(nullptr, "Grip")};
    rifle->SetItemRarity(QIR_Legendary);
    // Pays for two barrel crafts at 2 metal each, one at level 49 and one at level 50.
    Add(UQTestCraftMetal::StaticClass(), 4);
    AQGameReplicationInfo* clientState = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState());
    // The achievement state is read from the client's game state, as the unlock is expected there.
    // The server has a system of its own, which is checked at the end.
    UQAchievementsSystem* achievements = clientState ? clientState->GetAchievementSystem() : nullptr;
    ASSERT_NE(achievements, nullptr);
    AQPlayerController* own = Own() ? Own()->GetQPlayerController() : nullptr;
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->IsLocalController());
    const FName bff("Bff");
    const FAchievementRowsScope rows(achievements, {"Bff"});
    const AQGameReplicationInfo* serverGameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    const FAchievementRowsScope serverRows(serverGameState ? serverGameState->GetAchievementSystem() : nullptr, {"Bff"});
    // a mod crafted onto the weapon makes the weapon the crafted item
    for (const int32 level : {49, 50})
    {
        SCOPED_TRACE(level);
        // Level 49 has to come before level 50: an achievement that is already unlocked would make
        // the check for the lower level fail.
        rifle->SetWeaponLevel(static_cast<uint32>(level));
        TickFrames(4);
        Send([&] { Own()->ServerCraftRecipe(recipe->m_uniqueItemID, rifle->m_uniqueItemID); });
        // The news of the craft must first travel back to the client, so the unlock is looked for
        // half a second later.
        AdvanceSeconds(0.5f);
        EXPECT_EQ(achievements->IsAchievementUnlocked(own, bff), level >= 50);
    }
    // All 4 metal are gone, so both crafts were made. The missing unlock at level 49 thus comes
    // from the level and not from a refused craft.
    EXPECT_EQ(Held(UQTestCraftMetal::StaticClass()), 0);
    const AQGameReplicationInfo* serverState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    ASSERT_TRUE(serverState && serverState->GetAchievementSystem());
    EXPECT_FALSE(serverState->GetAchievementSystem()->IsAchievementUnlocked(Cast<AQPlayerController>(ServerControllerOf(0)), bff))
        << "the server's controller is no local player";
}

TEST_F(QInventoryCraftingTest, ADropOfMoreThanOnePickupCountsIsRefusedAndTakesNothing)
{
    // a stack holds no more than one pickup's record carries: 70000 arrive as 65535
    UQInventoryItem* hoard = Add(UQTestCraftHoard::StaticClass(), 70000);
    ASSERT_NE(hoard, nullptr);
    EXPECT_EQ(hoard->m_itemCount, 65535);
    // A drop needs a class to put into the world, and the flag lets the server spawn it. Without
    // them the absence of pickups below would say nothing about the count check.
    hoard->m_pickupToSpawn = TAssetSubclassOf<AActor>(AQPickup::StaticClass());
    hoard->m_spawnDroppedPickupOnServer = true;
    TickFrames(4);
    // The count asked for is above the 65535 held. Cut down to 16 bits it would read 4464 and look
    // like a valid drop, so the server has to judge the full number.
    Send([&] { Own()->ServerDropItem(hoard->m_uniqueItemID, 70000); });
    EXPECT_EQ(RefusalLines("ServerDropItem", "count 70000 of item"), 1) << *WarningLines();
    EXPECT_EQ(hoard->m_itemCount, 65535);
    TArray<AQPickup*> pickups;
    ServerWorld()->GetActorsOfClass(pickups);
    EXPECT_TRUE(pickups.IsEmpty());
    // Copied before the drop, since the item leaves the inventory with its whole stack and the
    // lookup afterwards goes by id.
    const uint16 id = hoard->m_uniqueItemID;
    Send([&] { Own()->ServerDropItem(id, 65535); });
    EXPECT_EQ(Inventory()->GetInventoryItemByUniqueID(id), nullptr) << "the whole stack left";
    ServerWorld()->GetActorsOfClass(pickups);
    // The refused drop left no pickup behind, so the single one found here comes from the second
    // call. It carries all 65535, the most its count can hold.
    ASSERT_EQ(pickups.Num(), 1);
    EXPECT_EQ(pickups[0]->GetItemCount(), 65535) << "and lies in the world whole";
}

}  // namespace
