// The item record's network form: writing and reading one record, and its size on the wire, for a
// plain stack (class, id, count) and for a modded weapon (level, rarity, magazine, durability,
// material variation, three feat configuration values, two mounted mods). Object references go
// through a small table (two bits each), so the bytes are the record's own.
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem.h"
#include "TestUtilities/NetObjectTable.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <benchmark/benchmark.h>

namespace
{
FQInvItemRepData MakeRecord(bool bWeapon)
{
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = UQInventoryItem::StaticClass();
    record.m_uniqueItemID = 4711;
    record.m_itemCount = bWeapon ? 1 : 25;
    if (!bWeapon) return record;
    record.m_itemLevel = 17;
    record.m_itemRarity = QIR_Rare;
    record.m_ammoInMagazine = 24;
    record.m_currentDurability = 0.73f;
    record.m_materialVariation = FName("Gold");
    record.m_featConfigs.SetConfigValue("Damage", "12.50");
    record.m_featConfigs.SetConfigValue("Range", "3.00");
    record.m_featConfigs.SetConfigValue("Chance", "0.25");
    for (const char* slot : {"Scope", "Barrel"})
    {
        FQInventoryWeaponMod& mod = record.m_weaponMods.Emplace_GetRef();
        mod.m_modSlot = FName(slot);
        mod.m_itemRarity = QIR_Uncommon;
        mod.m_weaponModBlueprint = UQWeaponModification::StaticClass();
        mod.m_featConfigs.SetConfigValue("Bonus", "5.00");
    }
    return record;
}

void BM_ItemRecordNetSerialize(benchmark::State& state)
{
    FTestNetObjectTable table;
    table.objects[1] = UQInventoryItem::StaticClass();
    table.objects[2] = UQWeaponModification::StaticClass();
    FScopedNetObjectSerializer scope(&table);
    FQInvItemRepData record = MakeRecord(state.range(0) != 0);
    FQInvItemRepData received;
    FNetBitWriter writer(nullptr, 1 << 16, true);
    int64 bits = 0;
    for (auto _ : state)
    {
        writer.Reset();
        bool ok = true;
        record.NetSerialize(writer, nullptr, ok);
        bits = writer.GetNumBits();
        FNetBitReader reader(nullptr, writer.GetData(), bits);
        received.NetSerialize(reader, nullptr, ok);
        benchmark::DoNotOptimize(received.m_itemCount);
    }
    state.counters["bytes_per_record"] = static_cast<double>((bits + 7) / 8);
    state.SetLabel(state.range(0) ? "modded weapon" : "plain stack");
}
BENCHMARK(BM_ItemRecordNetSerialize)->Arg(0)->Arg(1);
}
