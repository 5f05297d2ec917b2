// Packets written by hand, as a client that does not play by the rules would send them: one bunch of a
// type, a control message, a remote call by target id and function name. Fields go in with the net
// layer's own serialisation, so only what a test chooses to get wrong is wrong.
#pragma once

#include "Core/Serialization/NetBitWriter.h"
#include "Net/NetSerialization.h"
#include "Net/NetTypes.h"
#include "Net/NetworkGuid.h"
#include "Net/RemoteFunction.h"

namespace RawPacket
{
// A packet of one bunch whose payload fill writes.
template <typename TFill>
TArray<uint8> Bunch(ENetBunchType type, TFill fill)
{
    FNetBitWriter payload(nullptr, 0, true);
    fill(payload);
    FNetBitWriter packet(nullptr, 0, true);
    uint32 typeValue = static_cast<uint32>(type);
    packet.SerializeInt(typeValue, static_cast<uint32>(ENetBunchType::Max));
    uint32 length = static_cast<uint32>(payload.GetNumBits());
    packet.SerializeIntPacked(length);
    if (length) packet.SerializeBits(payload.GetData(), length);
    return TArray<uint8>(packet.GetData(), static_cast<int32>(packet.GetNumBytes()));
}

template <typename TFill>
TArray<uint8> Control(ENetControlMessage message, TFill fill)
{
    return Bunch(ENetBunchType::Control, [&](FNetBitWriter& w) {
        uint8 value = static_cast<uint8>(message);
        w << value;
        fill(w);
    });
}

inline TArray<uint8> Hello()
{
    return Control(ENetControlMessage::Hello, [](FNetBitWriter& w) {
        uint32 version = UE::Net::NetProtocolVersion;
        w << version;
    });
}

// Login (the player's) or BeaconJoin (a beacon's): two texts.
inline TArray<uint8> TwoTexts(ENetControlMessage message, const FString& first, const FString& second)
{
    return Control(message, [&](FNetBitWriter& w) {
        FString a = first;
        FString b = second;
        w << a << b;
    });
}

// A remote call of cls's function (by name) on target; fill writes the parameters.
template <typename TFill>
TArray<uint8> Call(FNetworkGUID target, UClass* cls, const char* function, TFill fill)
{
    const TArray<const FRemoteFunction*>& table = UE::Net::GetRemoteFunctionTable(cls);
    uint32 index = 0;
    for (int32 i = 0; i < table.Num(); ++i)
    {
        if (table[i]->GetName().ToString() == function) index = static_cast<uint32>(i);
    }
    return Bunch(ENetBunchType::RemoteCall, [&](FNetBitWriter& w) {
        FNetworkGUID guid = target;
        w << guid;
        w.SerializeInt(index, static_cast<uint32>(table.Num()));
        fill(w);
    });
}

// An FName as the archives write it (its text and internal number), without making the name here.
inline void WriteNameText(FNetBitWriter& w, const FString& text)
{
    FString copy = text;
    int32 number = 0;
    w << copy << number;
}
}
