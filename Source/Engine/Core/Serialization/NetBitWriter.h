// FNetBitWriter: the bit writer of a network connection. It is marked as a net archive, so that
// NetSerialize code can tell a packet from a save game, and it carries the connection's package map,
// through which object references are written (see INetObjectSerializer). Packets grow as needed.
#pragma once

#include "Core/Serialization/BitWriter.h"

class UPackageMap;

class FNetBitWriter : public FBitWriter
{
public:
    FNetBitWriter() : FNetBitWriter(nullptr, 0) {}
    explicit FNetBitWriter(int64 maxBits) : FNetBitWriter(nullptr, maxBits) {}
    // map: [opt] the connection's package map, not owned.
    FNetBitWriter(UPackageMap* map, int64 maxBits, bool allowResize = true);

    FArchive& operator<<(UObject*& object) override;
    using FArchive::operator<<;

    UPackageMap* GetPackageMap() const { return m_packageMap; }
    void SetPackageMap(UPackageMap* map) { m_packageMap = map; }

    FString GetArchiveName() const override { return FString("FNetBitWriter"); }

private:
    UPackageMap* m_packageMap = nullptr;
};
