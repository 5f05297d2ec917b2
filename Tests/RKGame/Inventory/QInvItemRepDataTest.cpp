// The item record's compact network form, its weapon modifications' and the loot definition's: which
// bits go out for which fields, what a receiver makes of them, and what it does with a stream that
// lies. Object references go through a three-slot table (slot 0 null), two bits each.
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Actor.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem.h"
#include "Loot/QLootDefinition.h"
#include "TestUtilities/NetObjectTable.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Adds nothing to its parent: the tests need only its class object, which sits in slot 1 of the
// reference table and counts as an item class when a received record is asked for its blueprint.
class UQTestWireItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestWireItem, UQInventoryItem)

public:
    using Super::Super;
};

// Not an item class, so the same reference can be tested in two ways: as an item's blueprint it
// resolves but names no item, and as a loot definition's actor it is accepted.
class AQTestWireLootActor : public AActor
{
    DECLARE_CLASS(AQTestWireLootActor, AActor)

public:
    using Super::Super;
};
}

IMPLEMENT_CLASS(UQTestWireItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWireLootActor, "/Script/RKGameTests", CLASS_None)

namespace
{
constexpr int64 RefBits = 2;  // one table reference
constexpr int64 FlagBits = 8;

class QInvItemRepDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Writer and reader both resolve references through this one table, so an entry must not
        // change between writing a value and reading it back. A test that needs another class
        // swaps the entry first, as the loot test does with slot 2.
        m_table.objects[1] = UQTestWireItem::StaticClass();
        m_table.objects[2] = UQWeaponModification::StaticClass();
        // Several tests expect a warning in the log. The limit lives outside the fixture, so it is
        // reset here to keep the warnings of one test from holding back those of the next.
        UE::QInventory::ResetMalformedRecordLogLimit();
    }

    // The bits a value writes.
    template <typename T>
    static TArray<uint8> Write(T& value, int64& outBits)
    {
        FNetBitWriter writer(nullptr, 1 << 16, true);
        bool ok = true;
        value.NetSerialize(writer, nullptr, ok);
        // The exact bit count is handed back beside the bytes because the array is rounded up to
        // whole bytes: a lone null reference is 2 bits but fills one byte. A reader given 8 bits
        // would see six that were never written.
        outBits = writer.GetNumBits();
        TArray<uint8> bytes;
        bytes.Append(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
        return bytes;
    }
    // Reads into the value as the caller prepared it, so whatever NetSerialize leaves alone stays
    // visible afterwards. The return value and the reader's error flag are reported apart, since a
    // malformed record has to raise both.
    template <typename T>
    static bool Read(const TArray<uint8>& bytes, int64 bits, T& r_value, bool* outError = nullptr)
    {
        FNetBitReader reader(nullptr, bytes.GetData(), bits);
        bool ok = true;
        const bool result = r_value.NetSerialize(reader, nullptr, ok);
        if (outError) *outError = reader.IsError();
        return result;
    }
    // Measures a value by writing it on its own, so that the expected sizes do not depend on how a
    // name is encoded. The parameter is a copy because the stream operator takes a modifiable
    // reference even when writing.
    template <typename T>
    static int64 BitsOf(T value)
    {
        FNetBitWriter writer(nullptr, 1 << 16, true);
        writer << value;
        return writer.GetNumBits();
    }
    // A record that differs from the defaults everywhere, so a reader shows what it resets.
    static FQInvItemRepData Junk()
    {
        FQInvItemRepData junk;
        junk.m_uniqueItemID = 999;
        junk.m_itemCount = 77;
        junk.m_ammoInMagazine = 33;
        junk.m_itemLevel = 12;
        junk.m_itemRarity = QIR_Legendary;
        junk.m_currentDurability = 0.25f;
        junk.m_materialVariation = FName("Rust");
        junk.m_featConfigs.SetConfigValue("Old", "1");
        // One entry is enough to tell replacing from appending: a reader that added to the list
        // would end up with one modification more than was sent.
        junk.m_weaponMods.AddDefaulted();
        return junk;
    }

    FTestNetObjectTable m_table;
    // Must stay declared after m_table: it is given the table's address on construction, and
    // members are destroyed in reverse order, so the scope ends while the table still exists.
    FScopedNetObjectSerializer m_scope{&m_table};
    FLogCapture m_log;
};

// Each case changes one field of a fresh record, checks the size and the flags byte, then reads
// the bits into a record full of other values. A field the writer left out must come back at its
// default, which shows that the reader resets and does not merely skip.
TEST_F(QInvItemRepDataTest, EachFieldGoesOutOnlyWhenItDiffersFromItsDefault)
{
    FQS_FeatConfigValue value;
    value.m_configNameHash = FQS_FeatConfigSet::HashConfigName("Damage");
    value.m_configValue = "1.50";
    FNetBitWriter valueWriter(nullptr, 1 << 16, true);
    UE::Net::SerializeNetValue(valueWriter, value);
    // The value is measured through the same serializer the record is expected to use, so the feat
    // case checks only what the record adds around it, a 32-bit count.
    const int64 valueBits = valueWriter.GetNumBits();
    const int64 nameBits = BitsOf(FName("Gold"));
    const int64 slotBits = BitsOf(FName("Scope"));

    struct FCase
    {
        const char* what;
        std::function<void(FQInvItemRepData&)> set;
        uint8 flags;
        int64 fieldBits;
    };
    // Sizes are those past the class reference and the flags. Level and rarity share one flag and
    // go out together, 16 + 8 = 24 bits, so a rarity alone costs as much as a level. A count of 0
    // is sent because the default is 1. The durability is compared exactly: 0.9999 costs its 32
    // bits, 1.0 costs none.
    const FCase cases[] = {
        {"the defaults", [](FQInvItemRepData&) {}, 0, 0},
        {"a unique id", [](FQInvItemRepData& r) { r.m_uniqueItemID = 7; }, FQInvItemRepData::NetField_UniqueID, 16},
        {"a count", [](FQInvItemRepData& r) { r.m_itemCount = 3; }, FQInvItemRepData::NetField_Count, 16},
        {"a count of 0", [](FQInvItemRepData& r) { r.m_itemCount = 0; }, FQInvItemRepData::NetField_Count, 16},
        {"a magazine", [](FQInvItemRepData& r) { r.m_ammoInMagazine = 12; }, FQInvItemRepData::NetField_Ammo, 16},
        {"a level", [](FQInvItemRepData& r) { r.m_itemLevel = 4; }, FQInvItemRepData::NetField_LevelAndRarity, 24},
        {"a rarity alone", [](FQInvItemRepData& r) { r.m_itemRarity = QIR_Common; }, FQInvItemRepData::NetField_LevelAndRarity, 24},
        {"a durability", [](FQInvItemRepData& r) { r.m_currentDurability = 0.5f; }, FQInvItemRepData::NetField_Durability, 32},
        {"a durability a hair below whole", [](FQInvItemRepData& r) { r.m_currentDurability = 0.9999f; }, FQInvItemRepData::NetField_Durability, 32},
        {"a whole durability", [](FQInvItemRepData& r) { r.m_currentDurability = 1.0f; }, 0, 0},
        {"a material variation", [](FQInvItemRepData& r) { r.m_materialVariation = FName("Gold"); }, FQInvItemRepData::NetField_MaterialVariation, nameBits},
        {"a feat configuration",
         [&value](FQInvItemRepData& r) { r.m_featConfigs.m_configs.Add(value); },
         FQInvItemRepData::NetField_FeatConfigs, 32 + valueBits},
        {"a free mod slot",
         [](FQInvItemRepData& r) { r.m_weaponMods.Emplace_GetRef().m_modSlot = FName("Scope"); },
         FQInvItemRepData::NetField_WeaponMods, 8 + RefBits + slotBits},
        {"a mounted mod",
         [](FQInvItemRepData& r) {
             FQInventoryWeaponMod& mod = r.m_weaponMods.Emplace_GetRef();
             mod.m_modSlot = FName("Scope");
             // Setting a class is what makes the rest of the modification go out: 8 + 32 bits more
             // than the free slot above, which stops after its reference and slot name.
             mod.m_weaponModBlueprint = UQWeaponModification::StaticClass();
             mod.m_itemRarity = QIR_Rare;
         },
         FQInvItemRepData::NetField_WeaponMods, 8 + RefBits + slotBits + 8 + 32},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
        c.set(record);
        int64 bits = 0;
        const TArray<uint8> bytes = Write(record, bits);
        // For the level case this is 2 + 8 + 24 = 34 bits. The exact total also catches a field
        // that goes out although its flag is not set.
        EXPECT_EQ(bits, RefBits + FlagBits + c.fieldBits);
        // the flags byte follows the class reference
        FNetBitReader peek(nullptr, bytes.GetData(), bits);
        // The reference has to be read first, as it moves the reader past its two bits to where
        // the flags begin.
        UObject* cls = nullptr;
        peek << cls;
        // No case expects 0xFF, so a read that leaves the variable untouched cannot pass as a
        // match.
        uint8 flags = 0xFF;
        peek << flags;
        EXPECT_EQ(flags, c.flags);

        // what was not sent is reset, what was sent arrives unchanged
        FQInvItemRepData received = Junk();
        EXPECT_TRUE(Read(bytes, bits, received));
        EXPECT_EQ(received.m_itemBlueprintAsset.Get(), UQTestWireItem::StaticClass());
        EXPECT_EQ(received.m_uniqueItemID, record.m_uniqueItemID);
        EXPECT_EQ(received.m_itemCount, record.m_itemCount);
        EXPECT_EQ(received.m_ammoInMagazine, record.m_ammoInMagazine);
        EXPECT_EQ(received.m_itemLevel, record.m_itemLevel);
        EXPECT_EQ(received.m_itemRarity, record.m_itemRarity);
        // Exact equality is right here, as the float travels in its full 32 bits and nothing is
        // quantized.
        EXPECT_EQ(received.m_currentDurability, record.m_currentDurability);
        EXPECT_EQ(received.m_materialVariation, record.m_materialVariation);
        ASSERT_EQ(received.m_featConfigs.m_configs.Num(), record.m_featConfigs.m_configs.Num());
        for (int32 i = 0; i < record.m_featConfigs.m_configs.Num(); ++i)
        {
            EXPECT_EQ(received.m_featConfigs.m_configs[i].m_configNameHash, record.m_featConfigs.m_configs[i].m_configNameHash);
            EXPECT_EQ(received.m_featConfigs.m_configs[i].m_configValue, record.m_featConfigs.m_configs[i].m_configValue);
        }
        // The sizes are asserted before the loop so that it never indexes past a shorter received
        // list. A failure here ends the whole test, including the cases still to come.
        ASSERT_EQ(received.m_weaponMods.Num(), record.m_weaponMods.Num());
        for (int32 i = 0; i < record.m_weaponMods.Num(); ++i)
        {
            EXPECT_EQ(received.m_weaponMods[i].m_modSlot, record.m_weaponMods[i].m_modSlot);
            EXPECT_EQ(received.m_weaponMods[i].m_weaponModBlueprint.Get(), record.m_weaponMods[i].m_weaponModBlueprint.Get());
            EXPECT_EQ(received.m_weaponMods[i].m_itemRarity, record.m_weaponMods[i].m_itemRarity);
        }
    }
}

// Where a set's values came from stays on the server: the record and the set's own form (as a
// remote call carries it) send the values alone, bit for bit as a set that names no table.
TEST_F(QInvItemRepDataTest, AFeatSetsTablesAndBlendWeightAreNotSent)
{
    auto named = [](FQS_FeatConfigSet& r_set) {
        r_set.m_generatingDataTable = FStringAssetReference("/Game/Tables/DT_FeatConfigs_Common.DT_FeatConfigs_Common");
        r_set.m_generatingDataTable2 = FStringAssetReference("/Game/Tables/DT_FeatConfigs_Rare.DT_FeatConfigs_Rare");
        r_set.m_dataTableLerpAlpha = 0.5f;
    };
    FQInvItemRepData plain;
    plain.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
    plain.m_featConfigs.SetConfigValue("Damage", "12.50");
    FQInventoryWeaponMod& mod = plain.m_weaponMods.Emplace_GetRef();
    mod.m_modSlot = FName("Scope");
    mod.m_weaponModBlueprint = UQWeaponModification::StaticClass();
    mod.m_featConfigs.SetConfigValue("Zoom", "2.00");
    // Copied before the tables are named, so the two records differ in nothing but the table
    // references and the blend weight, both on the record's own set and on the modification's.
    FQInvItemRepData record = plain;
    named(record.m_featConfigs);
    named(record.m_weaponMods[0].m_featConfigs);

    int64 plainBits = 0;
    int64 bits = 0;
    const TArray<uint8> plainBytes = Write(plain, plainBits);
    const TArray<uint8> bytes = Write(record, bits);
    // Both checks are needed: the byte arrays are padded to whole bytes, so a few extra bits at
    // the end could leave their length unchanged.
    EXPECT_EQ(bits, plainBits);
    EXPECT_EQ(bytes, plainBytes);
    FQInvItemRepData received;
    ASSERT_TRUE(Read(bytes, bits, received));
    EXPECT_EQ(received.m_featConfigs.m_configs.Num(), 1);
    EXPECT_TRUE(received.m_featConfigs.m_generatingDataTable.IsNull());
    EXPECT_TRUE(received.m_featConfigs.m_generatingDataTable2.IsNull());
    EXPECT_EQ(received.m_featConfigs.m_dataTableLerpAlpha, 0.0f);
    ASSERT_EQ(received.m_weaponMods.Num(), 1);
    EXPECT_EQ(received.m_weaponMods[0].m_featConfigs.m_configs.Num(), 1);
    EXPECT_TRUE(received.m_weaponMods[0].m_featConfigs.m_generatingDataTable.IsNull());

    // the set as a remote call's parameter
    FNetBitWriter writer(nullptr, 1 << 16, true);
    FQS_FeatConfigSet sent = record.m_featConfigs;
    UE::Net::SerializeNetValue(writer, sent);
    FNetBitWriter plainWriter(nullptr, 1 << 16, true);
    FQS_FeatConfigSet plainSet = plain.m_featConfigs;
    UE::Net::SerializeNetValue(plainWriter, plainSet);
    EXPECT_EQ(writer.GetNumBits(), plainWriter.GetNumBits());
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    FQS_FeatConfigSet arrived;
    UE::Net::SerializeNetValue(reader, arrived);
    EXPECT_FALSE(reader.IsError());
    ASSERT_EQ(arrived.m_configs.Num(), 1);
    EXPECT_EQ(arrived.m_configs[0].m_configValue, "12.50");
    EXPECT_TRUE(arrived.m_generatingDataTable.IsNull());
    EXPECT_EQ(arrived.m_dataTableLerpAlpha, 0.0f);
}

// Every field of the sender is set, yet only the two bits of the null reference go out, without a
// flags byte. The receiver then clears its class and stops, so its other fields keep their old
// values, unlike a record with a class, where unsent fields are reset. Such a record must
// therefore be judged by its class, not by its count.
TEST_F(QInvItemRepDataTest, ARecordWithoutClassIsTheNullReferenceAloneAndLeavesTheReceiverAsItWas)
{
    FQInvItemRepData record = Junk();
    record.m_itemBlueprintAsset = nullptr;
    int64 bits = 0;
    const TArray<uint8> bytes = Write(record, bits);
    EXPECT_EQ(bits, RefBits);

    FQInvItemRepData received = Junk();
    // Junk names no class, so one is set here to make it visible that reading clears it.
    received.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
    EXPECT_TRUE(Read(bytes, bits, received));
    EXPECT_EQ(received.m_itemBlueprintAsset.Get(), nullptr);
    EXPECT_EQ(received.m_uniqueItemID, 999);
    EXPECT_EQ(received.m_itemCount, 77);
    EXPECT_EQ(received.m_materialVariation, FName("Rust"));
    EXPECT_EQ(received.m_weaponMods.Num(), 1);
}

TEST_F(QInvItemRepDataTest, AClassThatIsNoItemClassArrivesButNamesNoItem)
{
    m_table.objects[1] = AQTestWireLootActor::StaticClass();
    FQInvItemRepData record;
    // The class goes into the raw reference directly, so the record holds something that does not
    // count as an item class when it is written.
    record.m_itemBlueprintAsset.GetRawRef() = AQTestWireLootActor::StaticClass();
    record.m_itemCount = 4;
    int64 bits = 0;
    const TArray<uint8> bytes = Write(record, bits);
    // the sender's own record names no item class: nothing but the null reference
    EXPECT_EQ(bits, RefBits);

    // Writing the record cannot produce this stream, so it is put together by hand in the order
    // the reader expects: reference, flags, then the count, 2 + 8 + 16 = 26 bits.
    FNetBitWriter writer(nullptr, 1 << 16, true);
    UObject* actorClass = AQTestWireLootActor::StaticClass();
    writer << actorClass;
    uint8 flags = FQInvItemRepData::NetField_Count;
    uint16 count = 4;
    writer << flags << count;
    TArray<uint8> forged;
    forged.Append(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
    FQInvItemRepData received;
    // The stream is well formed, so reading succeeds and the count of 4 arrives. Only
    // GetItemBlueprint filters the class, which is why a successful read does not yet mean that
    // there is an item.
    EXPECT_TRUE(Read(forged, writer.GetNumBits(), received));
    EXPECT_EQ(received.GetItemBlueprint(), nullptr);
    EXPECT_EQ(received.m_itemCount, 4);
}

// The number of modifications goes out in one byte. The writer cuts the list to its first 255
// entries, without failing; an uncut 300 would wrap to 44 and the reader would take the remaining
// entries for something else.
TEST_F(QInvItemRepDataTest, AtMostTwoHundredFiftyFiveModificationsTravel)
{
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
    record.m_weaponMods.SetNum(300);
    // Numbered names show which entries survive: index 254 is the last that fits, and finding its
    // own name there proves that the front of the list was kept in order.
    for (int32 i = 0; i < 300; ++i) record.m_weaponMods[i].m_modSlot = FName("Slot", i);
    int64 bits = 0;
    const TArray<uint8> bytes = Write(record, bits);
    FQInvItemRepData received;
    EXPECT_TRUE(Read(bytes, bits, received));
    ASSERT_EQ(received.m_weaponMods.Num(), FQInvItemRepData::MaxNetWeaponMods);
    EXPECT_EQ(received.m_weaponMods[254].m_modSlot, FName("Slot", 254));
}

// The rarity and the feat value are set on purpose: without a class neither is sent, so the size
// is only the reference and the slot name. The receiver starts with a class to show that the null
// reference clears it.
TEST_F(QInvItemRepDataTest, AModificationWithoutClassIsItsNullReferenceAndSlotName)
{
    FQInventoryWeaponMod mod;
    mod.m_modSlot = FName("Barrel");
    mod.m_itemRarity = QIR_Unique;
    mod.m_featConfigs.SetConfigValue("Range", "2");
    int64 bits = 0;
    const TArray<uint8> bytes = Write(mod, bits);
    EXPECT_EQ(bits, RefBits + BitsOf(FName("Barrel")));

    FQInventoryWeaponMod received;
    received.m_weaponModBlueprint = UQWeaponModification::StaticClass();
    EXPECT_TRUE(Read(bytes, bits, received));
    EXPECT_EQ(received.m_weaponModBlueprint.Get(), nullptr);
    EXPECT_EQ(received.m_modSlot, FName("Barrel"));
}

// Each stream is written by hand with a header that announces more than follows. The read has to
// return false, set the reader's error and put the record back to its defaults, so that a caller
// who overlooks the result does not find a mix of old and new fields.
TEST_F(QInvItemRepDataTest, AStreamThatLiesIsLoggedAndLeavesNoHalfRecord)
{
    struct FCase
    {
        const char* what;
        std::function<void(FNetBitWriter&)> write;
        // Null when the case does not check for a message.
        const char* logged;
    };
    const auto header = [](FNetBitWriter& w, uint8 flags) {
        UObject* cls = UQTestWireItem::StaticClass();
        w << cls << flags;
    };
    const FCase cases[] = {
        {"a feat configuration count beyond the stream",
         [&](FNetBitWriter& w) {
             header(w, FQInvItemRepData::NetField_Count | FQInvItemRepData::NetField_FeatConfigs);
             // This count is valid and is read before the announced number of feat values. The
             // record must still end with a count of 1, which shows that fields read before the
             // error are dropped too.
             uint16 count = 5;
             int32 num = 1000000;
             w << count << num;
         },
         "1000000 feat configuration values announced"},
        {"a negative feat configuration count",
         [&](FNetBitWriter& w) {
             header(w, FQInvItemRepData::NetField_FeatConfigs);
             int32 num = -3;
             w << num;
         },
         "-3 feat configuration values announced"},
        {"more modifications than the stream holds",
         [&](FNetBitWriter& w) {
             header(w, FQInvItemRepData::NetField_WeaponMods);
             // 200 fits the byte and lies below the limit of 255; it is wrong only because no bits
             // follow it.
             uint8 num = 200;
             w << num;
         },
         "200 weapon modifications announced"},
        {"a record cut short",
         [&](FNetBitWriter& w) {
             header(w, FQInvItemRepData::NetField_UniqueID | FQInvItemRepData::NetField_Durability);
             // The two flags promise 16 + 32 bits, but only 8 follow.
             uint8 half = 1;
             w << half;
         },
         nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this a warning from an earlier case could satisfy the check for the present one.
        m_log.Clear();
        FNetBitWriter writer(nullptr, 1 << 16, true);
        c.write(writer);
        TArray<uint8> bytes;
        bytes.Append(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
        FQInvItemRepData received = Junk();
        bool error = false;
        EXPECT_FALSE(Read(bytes, writer.GetNumBits(), received, &error));
        EXPECT_TRUE(error);
        if (c.logged)
        {
            EXPECT_TRUE(m_log.Contains(c.logged, "LogQInventory", ELogVerbosity::Warning)) << c.logged;
        }
        // no field of the lie, none of before: a record at its defaults
        EXPECT_EQ(received.GetItemBlueprint(), nullptr);
        EXPECT_EQ(received.m_itemCount, 1);
        EXPECT_EQ(received.m_uniqueItemID, 0);
        EXPECT_TRUE(received.m_featConfigs.m_configs.IsEmpty());
        EXPECT_TRUE(received.m_weaponMods.IsEmpty());
    }
}

// A rarity out of range is a bad value in a stream of the right length, so it is treated more
// mildly than a false count: the read succeeds, the level beside it is kept and only the rarity
// falls back to QIR_None.
TEST_F(QInvItemRepDataTest, ARarityPastNoneIsLoggedAndReadAsNone)
{
    FNetBitWriter writer(nullptr, 1 << 16, true);
    UObject* cls = UQTestWireItem::StaticClass();
    uint8 flags = FQInvItemRepData::NetField_LevelAndRarity;
    uint16 level = 3;
    uint8 rarity = 9;
    writer << cls << flags << level << rarity;
    TArray<uint8> bytes;
    bytes.Append(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
    FQInvItemRepData received;
    EXPECT_TRUE(Read(bytes, writer.GetNumBits(), received));
    EXPECT_EQ(received.m_itemLevel, 3);
    EXPECT_EQ(received.m_itemRarity, QIR_None);
    EXPECT_TRUE(m_log.Contains("rarity 9 out of range", "LogQInventory", ELogVerbosity::Warning));
}

TEST_F(QInvItemRepDataTest, ALootDefinitionSendsItsSetupOnlyWithALootActor)
{
    m_table.objects[2] = AQTestWireLootActor::StaticClass();
    FQLootDefinition definition;
    definition.m_lootActor = AQTestWireLootActor::StaticClass();
    definition.m_isLootAvailable = true;
    definition.m_lootItemSetup.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
    definition.m_lootItemSetup.m_itemCount = 6;
    int64 bits = 0;
    TArray<uint8> bytes = Write(definition, bits);
    // 2 bits for the actor and 32 for the definition's own part, then the nested record with 2 + 8
    // + 16 for its class, flags and count: 60 bits in all.
    EXPECT_EQ(bits, RefBits + 32 + RefBits + FlagBits + 16);
    FQLootDefinition received;
    EXPECT_TRUE(Read(bytes, bits, received));
    EXPECT_EQ(received.m_lootActor.Get(), AQTestWireLootActor::StaticClass());
    EXPECT_TRUE(received.m_isLootAvailable);
    EXPECT_EQ(received.m_lootItemSetup.GetItemBlueprint(), UQTestWireItem::StaticClass());
    EXPECT_EQ(received.m_lootItemSetup.m_itemCount, 6);

    // without an actor: its null reference alone; the receiver keeps its setup
    definition.m_lootActor = nullptr;
    bytes = Write(definition, bits);
    EXPECT_EQ(bits, RefBits);
    // Read into the same object as before, since a fresh definition could not show that the
    // earlier setup and availability are kept.
    EXPECT_TRUE(Read(bytes, bits, received));
    EXPECT_EQ(received.m_lootActor.Get(), nullptr);
    EXPECT_TRUE(received.m_isLootAvailable);
    EXPECT_EQ(received.m_lootItemSetup.m_itemCount, 6);
}

// Covers a definition with no classes at all, then one with a class in every place, beside a
// modification that has none: a null class counts as intact, not as an error.
TEST_F(QInvItemRepDataTest, IntegrityHoldsForNullAndLiveClasses)
{
    FQLootDefinition definition;
    EXPECT_TRUE(definition.CheckIntegrity());
    definition.m_lootActor = AQTestWireLootActor::StaticClass();
    definition.m_lootItemSetup.m_itemBlueprintAsset = UQTestWireItem::StaticClass();
    definition.m_lootItemSetup.m_weaponMods.Emplace_GetRef().m_weaponModBlueprint = UQWeaponModification::StaticClass();
    definition.m_lootItemSetup.m_weaponMods.AddDefaulted();
    EXPECT_TRUE(definition.CheckIntegrity());
    EXPECT_TRUE(definition.m_lootItemSetup.CheckIntegrity());
}

// Works on the reflected property flags and not on a stream. Properties are looked up by name, so
// a renamed member ends the test at the null check until the list here is changed as well.
TEST_F(QInvItemRepDataTest, TheDisplayNameNeverTravelsNorIsSaved)
{
    const FProperty* property = FQInvItemRepData::StaticStruct()->FindPropertyByName(FName("m_itemDisplayName"));
    ASSERT_NE(property, nullptr);
    EXPECT_FALSE(property->HasAnyPropertyFlags(CPF_SaveGame));
    EXPECT_TRUE(property->HasAnyPropertyFlags(CPF_Transient));
    for (const char* name : {"m_uniqueItemID", "m_itemCount", "m_ammoInMagazine", "m_itemLevel", "m_itemRarity", "m_currentDurability",
                             "m_materialVariation", "m_weaponMods", "m_featConfigs", "m_itemBlueprintAsset"})
    {
        const FProperty* saved = FQInvItemRepData::StaticStruct()->FindPropertyByName(FName(name));
        ASSERT_NE(saved, nullptr) << name;
        EXPECT_TRUE(saved->HasAnyPropertyFlags(CPF_SaveGame)) << name;
    }
}
}
