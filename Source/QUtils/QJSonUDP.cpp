/*
 * Sends each metric series as a single UDP datagram without waiting for a reply. Initilize has to
 * succeed first: it resolves the server, stores the address with its port and builds the socket.
 * SendData then renders the series to JSON bytes, checks their size and sends them to that
 * address. It returns nothing, so a caller learns of a failed send only from the log.
 */
#include "QJSonUDP.h"

#include "QUtilsModule.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "Sockets/UdpSocketBuilder.h"

QJSonUDP::QJSonUDP() = default;

// Defined here because unique_ptr needs the complete FSocket type to delete the socket, and the
// header only forward-declares it.
QJSonUDP::~QJSonUDP() = default;

// ---------------------------------------------------------------------------------------------
// QJSonUDP::Initilize
// ---------------------------------------------------------------------------------------------
bool QJSonUDP::Initilize(const FString& serverName, int32 port, const FString& socketDescription)
{
    if (serverName.IsEmpty())
    {
        UE_LOG(LogQJsonUDP, Warning, "Sent in empty server name. This is not supported, Aborting. ");
        return false;
    }
    ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
    if (!sockets)
    {
        UE_LOG(LogQJsonUDP, Warning,
               "QJSonUDP::Initilize Failed when trying to get the socket subsystem when trying to create a socket towards server adress: %s. Aborting. ",
               *serverName);
        return false;
    }
    // A second call starts over: the old socket must not stay paired with the new address.
    m_socket.reset();

    // The address is replaced before the lookup, so after a failed lookup m_serverAddr is set
    // while m_socket is still null. SendData tests both and therefore refuses to send.
    m_serverAddr = sockets->CreateInternetAddr();
    const ESocketErrors lookup = sockets->GetHostByName(*serverName, *m_serverAddr);
    if (lookup != SE_NO_ERROR)
    {
        UE_LOG(LogQJsonUDP, Warning, "QJSonUDP::Initilize invalid error %i when trying to getting the host from server adress: %s. Aborting. ",
               static_cast<int32>(lookup), *serverName);
        return false;
    }
    m_serverAddr->SetPort(port);
    m_socket.reset(FUdpSocketBuilder(socketDescription).Build());
    return true;
}

// ---------------------------------------------------------------------------------------------
// QJSonUDP::SendData
// ---------------------------------------------------------------------------------------------
void QJSonUDP::SendData(const FQMetricSeries& series)
{
    if (!m_socket || !m_serverAddr)
    {
        UE_LOG(LogQJsonUDP, Warning, "QJSonUDP::SendData Socket or server adress was not valid when attempting to send data through udp. Aborting. ");
        return;
    }
    TArray<uint8> bytes;
    series.ToJsonBytes(bytes);
    // ToJsonBytes appends nothing when the JSON writer fails, so an empty array means there is no
    // datagram to send.
    if (bytes.Num() == 0)
    {
        UE_LOG(LogQJsonUDP, Warning, "QJSonUDP::SendData tried retriving json data but did not get any data back. Aborting. ");
        return;
    }
    // The system would refuse it anyway; saying so names the series that has grown too large.
    if (bytes.Num() > MaxDatagramSize)
    {
        UE_LOG(LogQJsonUDP, Warning, "QJSonUDP::SendData series %s is %d bytes, more than one datagram carries (%d). Aborting. ",
               *series.m_seriesName, bytes.Num(), MaxDatagramSize);
        return;
    }
    int32 bytesSent = 0;
    if (!m_socket->SendTo(bytes.GetData(), bytes.Num(), bytesSent, *m_serverAddr) || bytesSent < 0)
    {
        ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
        // Read straight after the failed send, since a later socket call could replace the last
        // error.
        const ESocketErrors error = sockets ? sockets->GetLastErrorCode() : SE_NO_ERROR;
        UE_LOG(LogQJsonUDP, Warning, "QJSonUDP::SendData tried sending json data through udp but no data was sent. Error Code: %d ",
               static_cast<int32>(error));
    }
}
