// FNetworkNotify: what a net driver tells the side that owns it: connections coming and going and the
// control messages of the login. The server's world answers with FServerNetworkNotify (Hello, Login,
// Join), a connecting client with UPendingNetGame (Challenge, Welcome, JoinAccepted, Failure).
#pragma once

#include "Net/NetTypes.h"

class FBitReader;
class UNetConnection;

class FNetworkNotify
{
public:
    virtual ~FNetworkNotify() = default;

    // server: a transport connection arrived; false refuses it.
    virtual bool NotifyAcceptingConnection() { return true; }
    // server: a client's connection is set up; client: the connection to the server is up.
    virtual void NotifyAcceptedConnection(UNetConnection* connection) {}
    // A control message; its type is read, bunch holds the rest. False when the message is malformed
    // (the connection is then closed).
    virtual bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) = 0;
    // The connection ended (either side closed it, or it timed out); the driver forgets it afterwards.
    virtual void NotifyConnectionClosed(UNetConnection* connection) {}
};
