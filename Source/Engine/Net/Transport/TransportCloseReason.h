// Why a connection ended, as a number both ends agree on. The closing side sends the code (with ENet,
// in the disconnect's data word) and, when it has one, a text of its own; a side that gets only the
// code still has something readable to log through GetTransportCloseReasonText.
// Codes below FirstApplication are the transport's; the layers above number their own from there.
#pragma once

#include "Core/CoreTypes.h"

namespace ETransportCloseReason
{
enum Type : uint32
{
    // Never sent: a close without a code (ENet reports a lost peer with data 0).
    None = 0,
    // The other side closed without saying more.
    Closed = 1,
    // The other side is shutting its transport down.
    Shutdown = 2,
    // Nothing heard from the other side for the connection timeout.
    TimedOut = 3,
    // The handshake did not finish within the initial connect timeout.
    ConnectTimedOut = 4,
    // The listener has no room for another connection.
    ServerFull = 5,
    // The server sent this connection away.
    Kicked = 6,
    // The other side broke the rules (an oversize packet, a malformed control message).
    ProtocolError = 7,
    // The listener refused the connection.
    Refused = 8,

    FirstApplication = 1000,
};
}

// The shared text of a code: "Connection timed out" for TimedOut; for a code this table does not know
// (an application's), "Connection closed (reason 1234)".
const char* GetTransportCloseReasonText(uint32 reasonCode);
