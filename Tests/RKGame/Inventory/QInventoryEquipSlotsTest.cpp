// Equip slots: one- and two-handed items into the main and off hand, replacing and moving items,
// the drugs slot, the empty-hand item, unequipping; activating a slot's items and walking the slots
// with wrap-around; the server refusing equip calls that name slots out of range or items the
// caller does not hold; both clients seeing the slots and the slot in use.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/NetLogLimiter.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <functional>

namespace
{
// Adds nothing to its base. It gives every equippable test item a concrete actor class to name, so
// a test can tell what a hand holds by comparing actor pointers.
class AQEquipSlotsTestActor : public AQEquippableActor
{
    DECLARE_CLASS(AQEquipSlotsTestActor, AQEquippableActor)

public:
    using Super::Super;
};

// Root of the one-handed test items. The override of IsOneHanded is what lets these items stand in
// an off hand. The subclasses inherit it together with the actor class.
class UQEquipSlotsTestOneHanded : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQEquipSlotsTestOneHanded, UQInventoryItem_Equippable)

public:
    explicit UQEquipSlotsTestOneHanded(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquipSlotsTestActor::StaticClass(); }
    bool IsOneHanded() const override { return true; }
};

// Two more one-handed classes: an item class that does not stack is held once.
class UQEquipSlotsTestOneHandedB : public UQEquipSlotsTestOneHanded
{
    DECLARE_CLASS(UQEquipSlotsTestOneHandedB, UQEquipSlotsTestOneHanded)

public:
    using Super::Super;
};
class UQEquipSlotsTestOneHandedC : public UQEquipSlotsTestOneHanded
{
    DECLARE_CLASS(UQEquipSlotsTestOneHandedC, UQEquipSlotsTestOneHanded)

public:
    using Super::Super;
};

// Does not override IsOneHanded, so its two-handed behaviour comes from the base class's own
// answer. The cases with t depend on that default.
class UQEquipSlotsTestTwoHanded : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQEquipSlotsTestTwoHanded, UQInventoryItem_Equippable)

public:
    explicit UQEquipSlotsTestTwoHanded(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquipSlotsTestActor::StaticClass(); }
};

// The bare fists of the empty-hand class.
class UQEquipSlotsTestFists : public UQEquipSlotsTestOneHanded
{
    DECLARE_CLASS(UQEquipSlotsTestFists, UQEquipSlotsTestOneHanded)

public:
    using Super::Super;
};

// First of two consumable classes. The slot cases need two different consumables, one to occupy
// the drugs slot and another to be refused or to replace it.
class UQEquipSlotsTestPills : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQEquipSlotsTestPills, UQInventoryItem_Consumable)

public:
    explicit UQEquipSlotsTestPills(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQEquipSlotsTestActor::StaticClass(); }
};

class UQEquipSlotsTestSyringe : public UQEquipSlotsTestPills
{
    DECLARE_CLASS(UQEquipSlotsTestSyringe, UQEquipSlotsTestPills)

public:
    using Super::Super;
};

// Derives from the pills, so the cleared flag is its one difference from an item that does get
// equipped. A refusal therefore points at the flag and not at the item's kind.
class UQEquipSlotsTestNoEquip : public UQEquipSlotsTestPills
{
    DECLARE_CLASS(UQEquipSlotsTestNoEquip, UQEquipSlotsTestPills)

public:
    // The flag is cleared after the base constructors have run, so nothing they set can overwrite
    // it.
    explicit UQEquipSlotsTestNoEquip(const FObjectInitializer& init) : Super(init) { m_canBeEquipped = false; }
};

// Derives straight from the plain item class, so a cast to the equippable class gives null. It
// stands for things that can be held but never put into a hand.
class UQEquipSlotsTestResource : public UQInventoryItem
{
    DECLARE_CLASS(UQEquipSlotsTestResource, UQInventoryItem)

public:
    using Super::Super;
};

// Only a main hand: the plain view, no dual wielding.
class AQEquipSlotsTestOneHandInventory : public AQInventory
{
    DECLARE_CLASS(AQEquipSlotsTestOneHandInventory, AQInventory)

public:
    explicit AQEquipSlotsTestOneHandInventory(const FObjectInitializer& init) : Super(init)
    {
        // Whatever slots the base constructor set up are dropped first. The main hand entry added
        // next is then the only one, and without an off-hand entry the equip slots are expected to
        // report no dual wielding.
        m_inventorySlots.Reset();
        // The reference points into the array, so the slot has to be filled in before anything
        // else is added.
        FQInventorySlot& slot = m_inventorySlots.Emplace_GetRef();
        slot.m_slotType = QIST_MainHand;
        slot.m_acceptedFireInputs = {QFT_Primary};
    }
};
}

// Each class declared above with DECLARE_CLASS has its line here, outside the unnamed namespace. A
// new test class needs both halves before its StaticClass can be used.
IMPLEMENT_CLASS(AQEquipSlotsTestActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestOneHanded, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestOneHandedB, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestOneHandedC, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestTwoHanded, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestFists, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestPills, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestSyringe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestNoEquip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQEquipSlotsTestResource, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQEquipSlotsTestOneHandInventory, "/Script/RKGameTests", CLASS_None)

namespace
{
// The items a case plays with, by letter: a, b, c one-handed, t two-handed, f the fists, p and s
// consumables, n a consumable that may not be equipped, r no equippable at all.
struct FEquipSlotsItems
{
    UQInventoryItem* A = nullptr;
    UQInventoryItem* B = nullptr;
    UQInventoryItem* C = nullptr;
    UQInventoryItem* T = nullptr;
    UQInventoryItem* F = nullptr;
    UQInventoryItem* P = nullptr;
    UQInventoryItem* S = nullptr;
    UQInventoryItem* N = nullptr;
    UQInventoryItem* R = nullptr;

    // Letters n and r have no case because no expected row contains them: neither item may ever
    // reach a slot. They give null like '.', which Ids turns into an empty slot.
    const UQInventoryItem* ByLetter(char letter) const
    {
        switch (letter)
        {
        case 'a': return A;
        case 'b': return B;
        case 'c': return C;
        case 't': return T;
        case 'f': return F;
        case 'p': return P;
        case 's': return S;
        default: return nullptr;
        }
    }
    // The ids a slot row should hold: one letter per slot, '.' for empty.
    TArray<uint16> Ids(const char* row) const
    {
        // Builds the array that is compared whole with an inventory's hand row, so the length
        // counts as well as the ids. With five slots, "a.b.." becomes {id of A, 0, id of B, 0, 0}.
        // A row written with four characters would not match.
        TArray<uint16> ids;
        for (const char* at = row; *at; ++at)
        {
            const UQInventoryItem* item = ByLetter(*at);
            // An id of 0 marks an empty slot in the inventory's rows, so a missing item has to
            // become 0 here and may not be skipped; skipping it would shift the later slots.
            ids.Add(item ? item->m_uniqueItemID : 0);
        }
        return ids;
    }
};

// Gives each test a server with two clients and, on the server, a pawn holding one of each test
// item. Tests act on the server's inventory through Inventory(), name expected slots through
// m_items, and look up client copies themselves when they need them.
class QInventoryEquipSlotsTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(2);
        // The pawns are asked for only after some frames have run, which gives the clients time to
        // join and receive one. The check on m_holder stops the setup if that did not happen.
        TickFrames(5);
        m_holder = ServerPawn(0);
        ASSERT_NE(m_holder, nullptr);
        NewInventory(AQInventory::StaticClass());
        TickFrames(3);
    }

    // Reads the inventory from the pawn on each call, because NewInventory replaces it. A pointer
    // kept from before such a call would still name the old inventory.
    AQInventory* Inventory() const { return m_holder->GetInventory(); }
    // A fresh inventory of the class for the pawn, holding every item of FEquipSlotsItems.
    void NewInventory(UClass* inventoryClass)
    {
        // The class has to be set before SpawnInventory is called, so that the inventory made
        // there is of the requested class.
        m_holder->m_inventoryBlueprint = inventoryClass;
        m_holder->SpawnInventory();
        ASSERT_NE(Inventory(), nullptr);
        // All item pointers are overwritten here, so m_items belongs to the newest inventory.
        // Expected rows must be turned into ids after this call, not before it.
        m_items.A = Add(UQEquipSlotsTestOneHanded::StaticClass());
        m_items.B = Add(UQEquipSlotsTestOneHandedB::StaticClass());
        m_items.C = Add(UQEquipSlotsTestOneHandedC::StaticClass());
        m_items.T = Add(UQEquipSlotsTestTwoHanded::StaticClass());
        m_items.F = Add(UQEquipSlotsTestFists::StaticClass());
        m_items.P = Add(UQEquipSlotsTestPills::StaticClass());
        m_items.S = Add(UQEquipSlotsTestSyringe::StaticClass());
        m_items.N = Add(UQEquipSlotsTestNoEquip::StaticClass());
        m_items.R = Add(UQEquipSlotsTestResource::StaticClass());
    }
    UQInventoryItem* Add(UClass* cls) { return Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), 1, false, false, 0, false); }
    // Gives null for an item that is not equippable and also for a null item, since the cast
    // passes null through.
    AQEquippableActor* ActorOf(const UQInventoryItem* item) const
    {
        const UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item);
        return equippable ? equippable->GetItemActor() : nullptr;
    }
    // Fixes the log category, so a case needs to give just the name of the server call and the
    // exact reason.
    int32 RefusalLines(const char* call, const FString& reason) const { return CountRefusals("LogQInventory", call, reason); }

    // The server's pawn for client 0, which makes client 0 the owning client in the network tests.
    AQPawn* m_holder = nullptr;
    // The server's item objects. Clients have objects of their own, so a comparison across the
    // network goes by m_uniqueItemID and not by pointer.
    FEquipSlotsItems m_items;
};

// Runs each case on a fresh inventory and checks the return value of its steps and then both hand
// rows in full. Comparing whole rows also catches an item left behind in an old slot or copied
// into a second one.
TEST_F(QInventoryEquipSlotsTest, ItemsTakeTheirHandsAndSlotsByTheOneAndTwoHandedRules)
{
    using FItems = FEquipSlotsItems;
    struct FCase
    {
        const char* Name;
        // Steps are joined with &&, so a step that fails stops the rest and makes the result
        // false. Where false is expected, the rows show how far the steps got: "....p" proves that
        // the pills went in before the syringe was refused.
        std::function<bool(AQInventory&, const FItems&)> Equip;  // the last step's result
        bool Result;
        const char* Main;
        const char* Off;
        // When set, the fists become the inventory's empty-hand item. It is off by default, so an
        // emptied inventory stays empty in the other cases.
        bool EmptyHandClass = false;
    };
    // Each row lists slots 0 to 4 from left to right, slot 4 being the drugs slot. An off hand is
    // never filled while its main hand is empty: equipping A into the off hand of empty slot 1
    // gives ".a..." and an empty off-hand row.
    const FCase cases[] = {
        {"one-handed into the main hand", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 0, false); }, true, "a....", "....."},
        {"one-handed into the off hand of an empty slot stands in the main hand",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 1, true); }, true, ".a...", "....."},
        {"one-handed into the off hand beside another",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 1, false) && inv.EquipItemFromInventory(i.B, 1, true); }, true,
         ".a...", ".b..."},
        {"two-handed takes both hands",
         [](AQInventory& inv, const FItems& i) {
             // A and B fill both hands of slot 2 first, so the two-handed item has to push out two
             // items at once. The main row ends as "..t.." and B must be gone from the off-hand
             // row.
             return inv.EquipItemFromInventory(i.A, 2, false) && inv.EquipItemFromInventory(i.B, 2, true) && inv.EquipItemFromInventory(i.T, 2, false);
         },
         true, "..t..", "....."},
        {"one-handed into the off hand beside a two-handed one replaces it",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.T, 0, false) && inv.EquipItemFromInventory(i.A, 0, true); }, true,
         "a....", "....."},
        {"two-handed into the off hand is refused", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.T, 0, true); }, false,
         ".....", "....."},
        {"replacing the main item",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.B, 0, false); }, true,
         "b....", "....."},
        {"an equipped item moves out of its old slot",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.A, 3, false); }, true,
         "...a.", "....."},
        {"the off-hand item left alone takes the main hand",
         [](AQInventory& inv, const FItems& i) {
             // A starts in the main hand of slot 0 with B beside it. Moving A to slot 2 would
             // leave B alone in the off hand, so B moves up and the main row reads "b.a..".
             return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.B, 0, true) && inv.EquipItemFromInventory(i.A, 2, false);
         },
         true, "b.a..", "....."},
        {"the same item into its own slot changes nothing",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 1, false) && inv.EquipItemFromInventory(i.A, 1, false); }, true,
         ".a...", "....."},
        {"no slot named: the first free one",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.B, -1, false); }, true,
         "ab...", "....."},
        {"no slot named and slots 0 to 3 taken: refused, never the drugs slot",
         [](AQInventory& inv, const FItems& i) {
             // A, B and C take slots 0 to 2 by name, and T with -1 finds slot 3. F with -1 then
             // has only slot 4 left, which is not offered to an item that is no consumable, so the
             // last step fails and the row stays "abct.".
             return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.B, 1, false) && inv.EquipItemFromInventory(i.C, 2, false) &&
                    inv.EquipItemFromInventory(i.T, -1, false) && inv.EquipItemFromInventory(i.F, -1, false);
         },
         false, "abct.", "....."},
        {"no slot named: the empty-hand item's slot counts as free",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.F, 0, false) && inv.EquipItemFromInventory(i.A, -1, false); }, true,
         "a....", ".....", true},
        {"a consumable always goes to the drugs slot", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.P, 2, false); }, true,
         "....p", "....."},
        {"the drugs slot taken: a consumable for another slot is refused",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.P, 4, false) && inv.EquipItemFromInventory(i.S, 2, false); }, false,
         "....p", "....."},
        {"the drugs slot taken: named, a consumable replaces it",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.P, 4, false) && inv.EquipItemFromInventory(i.S, 4, false); }, true,
         "....s", "....."},
        {"a consumable that may not be equipped", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.N, 4, false); }, false,
         ".....", "....."},
        {"an item that is not equippable", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.R, 0, false); }, false, ".....",
         "....."},
        {"a slot past the last", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 5, false); }, false, ".....", "....."},
        {"a slot below none", [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, -2, false); }, false, ".....", "....."},
        {"no item", [](AQInventory& inv, const FItems&) { return inv.EquipItemFromInventory(nullptr, 0, false); }, false, ".....", "....."},
        {"unequipping from every slot",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 1, false) && inv.UnequipItemFromInventory(i.A, -1); }, true,
         ".....", "....."},
        {"unequipping the main item moves the off-hand item into the main hand",
         [](AQInventory& inv, const FItems& i) {
             // Reaches the same move into the main hand by another path: A is taken out of slot 0
             // and not moved elsewhere, and B must still not stay behind in the off hand.
             return inv.EquipItemFromInventory(i.A, 0, false) && inv.EquipItemFromInventory(i.B, 0, true) && inv.UnequipItemFromInventory(i.A, 0);
         },
         true, "b....", "....."},
        {"unequipping the last item equips the empty-hand item in the first free slot",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 2, false) && inv.UnequipItemFromInventory(i.A, -1); }, true,
         "f....", ".....", true},
        {"unequipping from a slot out of range",
         [](AQInventory& inv, const FItems& i) { return inv.EquipItemFromInventory(i.A, 0, false) && inv.UnequipItemFromInventory(i.A, 5); }, false,
         "a....", "....."},
    };
    // One failing case does not hide the others: the result and the rows are checked with EXPECT,
    // and the trace puts the case's name into the failure message.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Without a new inventory, items equipped by the previous case would still be in their
        // slots and the rows would depend on the order of the table.
        NewInventory(AQInventory::StaticClass());
        AQInventory& inventory = *Inventory();
        // Set after NewInventory because it is a property of the new inventory, and set in both
        // branches so that a default of the class cannot decide the outcome. NewInventory has
        // already added the fists, and the row "f...." compares ids, so that held item must be the
        // one equipped. It goes to slot 0, the first free one, even though A left slot 2.
        inventory.m_emptyEquipSlotItem = c.EmptyHandClass ? TSubclassOf<UQInventoryItem_Equippable>(UQEquipSlotsTestFists::StaticClass())
                                                          : TSubclassOf<UQInventoryItem_Equippable>();
        ASSERT_NE(inventory.GetEquipSlots(), nullptr);
        ASSERT_TRUE(inventory.GetEquipSlots()->SupportsDualWield());
        // The steps run inside this check, so it has to come before the rows are read.
        EXPECT_EQ(c.Equip(inventory, m_items), c.Result);
        EXPECT_EQ(inventory.m_equippedItemsMainHand, m_items.Ids(c.Main));
        EXPECT_EQ(inventory.m_equippedItemsOffHand, m_items.Ids(c.Off));
    }
}

// Covers the two ways out of a slot. A is drawn and then unequipped, so both the hand and the
// lookup by actor must forget it; B is merely equipped and then removed from the inventory
// altogether.
TEST_F(QInventoryEquipSlotsTest, AnItemThatLeavesTheSlotsLeavesTheHandsAndOneThatLeavesTheInventoryLeavesItsSlot)
{
    AQInventory* inventory = Inventory();
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.A, 0, false));
    ASSERT_TRUE(inventory->ActivateEquipSlotItems(0));
    AQEquippableActor* actor = ActorOf(m_items.A);
    // The actor must exist here, otherwise the comparisons that follow would be between null
    // pointers and would say nothing about the hand.
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), actor);
    // The lookups are checked in both directions, from the actor to its slot and from the slot to
    // its actor, so a change to one that misses the other shows up.
    EXPECT_EQ(inventory->GetEquipSlotIndexOfActor(actor), 0);
    EXPECT_EQ(inventory->GetEquipSlotItemActor(0, 0), actor);

    // A slot of -1 means every slot the item is in, so the caller need not know where it was
    // equipped.
    ASSERT_TRUE(inventory->UnequipItemFromInventory(m_items.A, -1));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), nullptr) << "an unequipped item leaves the hand";
    EXPECT_EQ(inventory->GetEquipSlotIndexOfActor(actor), INDEX_NONE);

    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.B, 3, false));
    ASSERT_TRUE(inventory->RemoveItem(m_items.B, false));
    // The slot is read by its number and compared with 0, not with anything taken from B, since B
    // has already left the inventory.
    EXPECT_EQ(inventory->m_equippedItemsMainHand[3], 0) << "a removed item leaves its slot";
}

// Prepares one slot for each situation: slot 0 empty, slot 1 with an item in each hand, slot 2
// with a two-handed item. Going from 1 to 2 shows that the off hand is cleared, not merely left as
// it was.
TEST_F(QInventoryEquipSlotsTest, ActivatingASlotDrawsItsItemsInBothHandsAndEquippingIntoTheSlotInUseDrawsAtOnce)
{
    AQInventory* inventory = Inventory();
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.A, 1, false));
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.B, 1, true));
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.T, 2, false));
    EXPECT_FALSE(inventory->ActivateEquipSlotItems(0)) << "an empty slot";
    EXPECT_FALSE(inventory->ActivateEquipSlotItems(9)) << "a slot out of range";
    // Neither failed activation may touch the slot in use, which is still none because nothing has
    // been activated so far.
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, INDEX_NONE);

    ASSERT_TRUE(inventory->ActivateEquipSlotItems(1));
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, 1);
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.A));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_OffHand), ActorOf(m_items.B));

    ASSERT_TRUE(inventory->ActivateEquipSlotItems(2));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.T));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_OffHand), nullptr) << "a slot without an off-hand item empties the off hand";

    // C replaces T in slot 2 while that slot is in use. There is no second activation here, so C's
    // actor can only be in the hand if equipping draws it.
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.C, 2, false));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.C)) << "the slot in use draws its new item";

    // Restoring draws the slot that is still current, slot 2, so C must be in the main hand
    // afterwards just as before.
    ASSERT_TRUE(inventory->RestoreCurrentActivatedEquipSlot());
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.C));
}

// Slots 0, 2 and 3 are filled, 1 and 4 are empty. Each walk therefore has a gap in the middle and
// another at the end to pass.
TEST_F(QInventoryEquipSlotsTest, TheSlotWalkSkipsEmptySlotsAndWrapsAroundBothWays)
{
    AQInventory* inventory = Inventory();
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.A, 0, false));
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.B, 2, false));
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.C, 3, false));
    struct FCase
    {
        const char* Name;
        int32 From;  // -1: no slot in use
        bool Forward;
        int32 Expected;
        // Holds the item and not its actor; the actor is looked up after the walk, once the slot
        // has been drawn.
        const UQInventoryItem* Drawn;
    };
    // Forward from 3, slot 4 is empty, so the walk wraps and stops at 0. Backward from 0 it wraps
    // to 4, finds that empty as well and stops at 3. With no slot in use, forward starts at 0 and
    // backward at the last slot, which again leads to 3.
    const FCase cases[] = {
        {"no slot in use, forward: the first", -1, true, 0, m_items.A},
        {"no slot in use, backward: the last", -1, false, 3, m_items.C},
        {"forward over an empty slot", 0, true, 2, m_items.B},
        {"forward", 2, true, 3, m_items.C},
        {"forward past the last, over the empty drugs slot, wraps to the first", 3, true, 0, m_items.A},
        {"backward from the first wraps to the last", 0, false, 3, m_items.C},
        {"backward over an empty slot", 2, false, 0, m_items.A},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Having no slot in use cannot be reached by activating a slot, so the field is written
        // directly. For the other cases a real activation puts both the slot and the hands into
        // the starting state.
        if (c.From == INDEX_NONE)
            inventory->m_currentActivatedEquipSlot = INDEX_NONE;
        else
            ASSERT_TRUE(inventory->ActivateEquipSlotItems(c.From));
        if (c.Forward)
            inventory->ActivateNextEquipSlot();
        else
            inventory->ActivatePreviousEquipSlot();
        EXPECT_EQ(inventory->m_currentActivatedEquipSlot, c.Expected);
        EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(c.Drawn));
    }

    // only the slot in use holds an item: the walk comes back and nothing happens
    ASSERT_TRUE(inventory->UnequipItemFromInventory(m_items.A, -1));
    // Only B in slot 2 is left now. The last case ended on slot 0, whose item has just been taken
    // out, so slot 2 has to be activated before the walks are tried.
    ASSERT_TRUE(inventory->UnequipItemFromInventory(m_items.C, -1));
    ASSERT_TRUE(inventory->ActivateEquipSlotItems(2));
    const int32 switchesBefore = inventory->GetNextEquipSlotRequests();
    inventory->ActivateNextEquipSlot();
    inventory->ActivatePreviousEquipSlot();
    // One step forward and one back together raise the counter by exactly 1, although neither of
    // them changes the slot.
    EXPECT_EQ(inventory->GetNextEquipSlotRequests(), switchesBefore + 1);
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, 2);
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.B));
}

// Replaces the inventory made by SetUp with the one that has just a main hand. Equipping and
// drawing in the main hand must go on working, so the refusals are known to concern the off hand
// alone.
TEST_F(QInventoryEquipSlotsTest, WithoutAnOffHandSlotThePlainViewRefusesEveryOffHandRequest)
{
    NewInventory(AQEquipSlotsTestOneHandInventory::StaticClass());
    AQInventory* inventory = Inventory();
    ASSERT_NE(inventory->GetEquipSlots(), nullptr);
    EXPECT_FALSE(inventory->GetEquipSlots()->SupportsDualWield());
    // The off-hand row has no entries at all here, as opposed to five zeros, so it cannot be
    // compared with Ids(".....").
    EXPECT_TRUE(inventory->m_equippedItemsOffHand.IsEmpty());
    // Asked while slot 0 is still empty. With dual wielding the same request would succeed and put
    // A into the main hand; here it must fail and leave the row empty.
    EXPECT_FALSE(inventory->EquipItemFromInventory(m_items.A, 0, true));
    EXPECT_EQ(inventory->m_equippedItemsMainHand, m_items.Ids("....."));
    ASSERT_TRUE(inventory->EquipItemFromInventory(m_items.A, 0, false));
    ASSERT_TRUE(inventory->ActivateEquipSlotItems(0));
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.A));
}

// ---------------------------------------------------------------------------------------------
// the owning client's calls and what the clients see

TEST_F(QInventoryEquipSlotsTest, TheServerRefusesEquipCallsOutOfRangeOrAboutItemsNotHeldAndChangesNothing)
{
    // SetUp gives an inventory to the first pawn only, so the second one gets its own here, along
    // with an item that really exists on the server but belongs to someone else.
    AQPawn* otherPawn = ServerPawn(1);
    ASSERT_NE(otherPawn, nullptr);
    otherPawn->m_inventoryBlueprint = AQInventory::StaticClass();
    otherPawn->SpawnInventory();
    UQInventoryItem* othersItem =
        otherPawn->GetInventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQEquipSlotsTestOneHanded::StaticClass()), 1, false, false, 0, false);
    ASSERT_NE(othersItem, nullptr);
    // A known starting state, A drawn from slot 0, against which each refused call is measured.
    // With empty slots, a call that wrongly cleared something could go unnoticed.
    ASSERT_TRUE(Inventory()->EquipItemFromInventory(m_items.A, 0, false));
    ASSERT_TRUE(Inventory()->ActivateEquipSlotItems(0));
    TickFrames(5);
    // Client 0's copy of the same inventory. Server calls made on it travel to the server, so they
    // pass through the checks that a direct call on Inventory() would not show.
    AQInventory* own = FindClientCopy(0, Inventory());
    ASSERT_NE(own, nullptr);
    const uint16 a = m_items.A->m_uniqueItemID;
    const uint16 others = othersItem->m_uniqueItemID;
    // Ids must differ between the two inventories for the case with the other player's item to
    // mean anything. If the caller held an item with that id, the call would be about its own
    // item.
    ASSERT_EQ(Inventory()->GetInventoryItemByUniqueID(others), nullptr);

    struct FCase
    {
        const char* Name;
        std::function<void()> Call;
        const char* CallName;
        FString Reason;
    };
    // The meaning of -1 depends on the call. Activating refuses it, while equipping takes it as
    // the first free slot and unequipping as every slot, so the equip case has to use -2. The id
    // 60000 still fits into 16 bits and so arrives unchanged. The largest int32 checks that a huge
    // index is caught before it is used.
    const FCase cases[] = {
        {"activating a slot past the last", [&] { own->ServerActivateEquipSlotItems(5); }, "ServerActivateEquipSlotItems", "equip slot 5 out of range"},
        {"activating no slot", [&] { own->ServerActivateEquipSlotItems(-1); }, "ServerActivateEquipSlotItems", "equip slot -1 out of range"},
        {"a huge slot", [&] { own->ServerActivateEquipSlotItems(MAX_int32); }, "ServerActivateEquipSlotItems",
         FString::Printf("equip slot %d out of range", MAX_int32)},
        {"equipping an id not held", [&] { own->ServerEquipItemFromInventory(60000, 1, false); }, "ServerEquipItemFromInventory",
         "No item with the given ID: 60000"},
        {"equipping another player's item", [&] { own->ServerEquipItemFromInventory(others, 1, false); }, "ServerEquipItemFromInventory",
         FString::Printf("No item with the given ID: %d", static_cast<int32>(others))},
        {"equipping into a slot past the last", [&] { own->ServerEquipItemFromInventory(a, 5, false); }, "ServerEquipItemFromInventory",
         "equip slot 5 out of range"},
        {"equipping into a slot below none", [&] { own->ServerEquipItemFromInventory(a, -2, false); }, "ServerEquipItemFromInventory",
         "equip slot -2 out of range"},
        {"unequipping an id not held", [&] { own->ServerUnequipItemFromInventory(60000, -1); }, "ServerUnequipItemFromInventory",
         "No item with the given ID: 60000"},
        {"unequipping from a slot past the last", [&] { own->ServerUnequipItemFromInventory(a, 7); }, "ServerUnequipItemFromInventory",
         "equip slot 7 out of range"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Call();
        // The call was only sent so far; these frames let it reach the server and be refused
        // before anything is checked.
        TickFrames(3);
        // Each case has its own pair of call name and reason, so a line from an earlier case
        // cannot make up the count. Exactly one line also means that the refusal is not logged
        // twice.
        EXPECT_EQ(RefusalLines(c.CallName, c.Reason), 1);
        EXPECT_EQ(Inventory()->m_equippedItemsMainHand, m_items.Ids("a....")) << "nothing changed";
        EXPECT_EQ(Inventory()->m_equippedItemsOffHand, m_items.Ids("....."));
        EXPECT_EQ(Inventory()->m_currentActivatedEquipSlot, 0);
        EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.A));
        // The second pawn's slots are watched too: naming its item's id must not equip that item
        // in its owner's inventory either.
        EXPECT_EQ(otherPawn->GetInventory()->m_equippedItemsMainHand, m_items.Ids("....."));
        // Otherwise the limiter could hold back a later case's line, and its count would be 0
        // although the call was refused.
        OpenFreshRefusalWindows(ServerDriver());  // past the refusal log's limit
    }

    // the caller's own calls about its own items are carried out
    own->ServerEquipItemFromInventory(m_items.B->m_uniqueItemID, 1, false);
    // The four calls go out without frames in between, so the result depends on the server
    // carrying them out in order. If C came before B, it would stand in the main hand of the empty
    // slot, B would replace it there and the off-hand row would end up empty.
    own->ServerEquipItemFromInventory(m_items.C->m_uniqueItemID, 1, true);
    own->ServerActivateEquipSlotItems(1);
    // A leaves slot 0 after slot 1 has become the one in use, so taking it out must not disturb B
    // and C in the hands.
    own->ServerUnequipItemFromInventory(a, -1);
    TickFrames(3);
    EXPECT_EQ(Inventory()->m_equippedItemsMainHand, m_items.Ids(".b..."));
    EXPECT_EQ(Inventory()->m_equippedItemsOffHand, m_items.Ids(".c..."));
    EXPECT_EQ(Inventory()->m_currentActivatedEquipSlot, 1);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.B));
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_OffHand), ActorOf(m_items.C));
}

// First checks that what the server equips arrives at the owner and at the other client alike,
// then goes the opposite way, from a walk on the owner's copy to the server and on to the other
// client.
TEST_F(QInventoryEquipSlotsTest, BothClientsSeeTheSlotsAndTheSlotInUseAndTheOwnersWalkReachesTheServer)
{
    ASSERT_TRUE(Inventory()->EquipItemFromInventory(m_items.A, 1, false));
    ASSERT_TRUE(Inventory()->EquipItemFromInventory(m_items.B, 1, true));
    ASSERT_TRUE(Inventory()->EquipItemFromInventory(m_items.T, 3, false));
    ASSERT_TRUE(Inventory()->ActivateEquipSlotItems(1));
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQInventory* copy = FindClientCopy(client, Inventory());
        ASSERT_NE(copy, nullptr);
        // The expected ids come from the server's items. An item keeps its id on every machine, so
        // the same rows serve for both clients.
        EXPECT_EQ(copy->m_equippedItemsMainHand, m_items.Ids(".a.t."));
        EXPECT_EQ(copy->m_equippedItemsOffHand, m_items.Ids(".b..."));
        EXPECT_EQ(copy->m_currentActivatedEquipSlot, 1);
        ASSERT_NE(copy->GetEquipSlots(), nullptr);
        // Asks the equip slots and not the raw row, so the id has to be resolved to an object. The
        // outer checked below shows that this object belongs to the client's copy and not to the
        // server's inventory.
        const UQInventoryItem_Equippable* seen = copy->GetEquipSlots()->GetEquippedItem(1, false);
        ASSERT_NE(seen, nullptr) << "the client's own item object of that id";
        EXPECT_EQ(seen->m_uniqueItemID, m_items.A->m_uniqueItemID);
        EXPECT_EQ(seen->GetOuter(), copy);
    }

    // the owner walks on: at once there, and the server follows
    AQInventory* own = FindClientCopy(0, Inventory());
    // Slot 2 is empty, so the walk goes from 1 to 3. The slot is read before any frame runs, which
    // proves that the owner does not wait for the server's answer.
    own->ActivateNextEquipSlot();
    EXPECT_EQ(own->m_currentActivatedEquipSlot, 3);
    TickFrames(5);
    EXPECT_EQ(Inventory()->m_currentActivatedEquipSlot, 3);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), ActorOf(m_items.T));
    // Slot 3 holds just the two-handed item, so B, drawn with slot 1 before, must have left the
    // off hand on the server as well.
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_OffHand), nullptr);
    // Client 1 made no call of its own, so it can have learned of the new slot only through the
    // server.
    EXPECT_EQ(FindClientCopy(1, Inventory())->m_currentActivatedEquipSlot, 3);
}
}
