// FNetBitReader: the bit reader of a network connection, the counterpart of FNetBitWriter: a net
// archive carrying the connection's package map, through which object references are read.
#pragma once

#include "Core/Serialization/BitReader.h"

class UPackageMap;

class FNetBitReader : public FBitReader
{
public:
    // map: [opt] the connection's package map, not owned; data: [in, opt] numBits bits to copy.
    explicit FNetBitReader(UPackageMap* map = nullptr, const uint8* data = nullptr, int64 numBits = 0);

    FArchive& operator<<(UObject*& object) override;
    using FArchive::operator<<;

    UPackageMap* GetPackageMap() const { return m_packageMap; }
    void SetPackageMap(UPackageMap* map) { m_packageMap = map; }

    FString GetArchiveName() const override { return FString("FNetBitReader"); }

private:
    UPackageMap* m_packageMap = nullptr;
};
