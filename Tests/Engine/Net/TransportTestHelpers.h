// Small helpers shared by the transport tests: draining a transport's events into a list and making
// numbered packets whose order can be checked.
#pragma once

#include "Net/Transport/PacketTransport.h"

#include <vector>

namespace TransportTest
{
inline std::vector<FTransportEvent> Drain(IPacketTransport& transport)
{
    std::vector<FTransportEvent> events;
    FTransportEvent event;
    while (transport.PopEvent(event)) events.push_back(std::move(event));
    return events;
}

inline TArray<uint8> MakeNumbered(uint32 number, int32 size = 4)
{
    TArray<uint8> data;
    for (int32 i = 0; i < size; ++i) data.Add(static_cast<uint8>(i < 4 ? (number >> (8 * i)) & 0xFF : i));
    return data;
}

inline uint32 ReadNumber(const TArray<uint8>& data)
{
    uint32 number = 0;
    for (int32 i = 0; i < 4 && i < data.Num(); ++i) number |= static_cast<uint32>(data[i]) << (8 * i);
    return number;
}

inline TArray<uint8> FromText(const char* text)
{
    TArray<uint8> data;
    for (const char* c = text; *c; ++c) data.Add(static_cast<uint8>(*c));
    return data;
}

inline int32 CountOfType(const std::vector<FTransportEvent>& events, ETransportEventType type)
{
    int32 count = 0;
    for (const FTransportEvent& event : events) count += event.Type == type ? 1 : 0;
    return count;
}
}
