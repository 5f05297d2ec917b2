/*
 * Turns a close code into readable text: known codes give string literals, others are formatted
 * into a per-thread buffer.
 */
#include "Net/Transport/TransportCloseReason.h"

#include <cstdio>

const char* GetTransportCloseReasonText(uint32 reasonCode)
{
    switch (reasonCode)
    {
    case ETransportCloseReason::None: return "Connection lost";
    case ETransportCloseReason::Closed: return "Connection closed";
    case ETransportCloseReason::Shutdown: return "Host shut down";
    case ETransportCloseReason::TimedOut: return "Connection timed out";
    case ETransportCloseReason::ConnectTimedOut: return "Connection attempt timed out";
    case ETransportCloseReason::ServerFull: return "Server full";
    case ETransportCloseReason::Kicked: return "Kicked";
    case ETransportCloseReason::ProtocolError: return "Protocol error";
    case ETransportCloseReason::Refused: return "Connection refused";
    default: break;
    }
    // One buffer per thread: the text stays valid until this thread asks for the next unknown code.
    thread_local char buffer[48];
    // The longest text fits: 26 characters before the number, 10 digits, the bracket and the
    // terminator make 38 of 48. Asking for 1000 and then 1001 returns the same pointer, so copy
    // the first text to keep both.
    std::snprintf(buffer, sizeof(buffer), "Connection closed (reason %u)", static_cast<unsigned>(reasonCode));
    return buffer;
}
