// QJSonUDP: a fire-and-forget sender of metric series to a time-series store, one JSON datagram per
// series over UDP. Nothing is received or retried; a lost datagram is a lost sample, which a store of
// periodic measurements tolerates. Each user (the game engine's reports, the server game session)
// owns its own sender through a shared pointer and points it at the host and port of its own
// configuration:
//
//   TSharedPtr<QJSonUDP> metrics = MakeShared<QJSonUDP>();
//   if (!metrics->Initilize(host, port, "No debug name selected")) metrics.Reset();
//   FQMetricSeries series("server.metrics");
//   series.AddSample(FQMetricSample("players", 3));
//   metrics->SendData(series);
//
// Game thread only. Every failure is a warning in LogQJsonUDP and leaves the sender as it was.
#pragma once

#include "Core/CoreMinimal.h"
#include "QMetricSeries.h"
#include "Sockets/InternetAddr.h"

#include <memory>

class FSocket;

class QJSonUDP
{
public:
    // Largest payload one UDP datagram over IPv4 carries; a longer series is not sent.
    static constexpr int32 MaxDatagramSize = 65507;

    QJSonUDP();
    ~QJSonUDP();  // closes the socket
    QJSonUDP(const QJSonUDP&) = delete;
    QJSonUDP& operator=(const QJSonUDP&) = delete;

    // Resolves serverName (a host name or dotted IPv4 text; blocks until the lookup ends), sets the
    // port and builds a non-blocking, unbound UDP socket named socketDescription. False, with a
    // warning, for an empty or unresolvable name or without a socket subsystem; the sender then sends
    // nothing. A socket the system refuses still gives true, and every send warns.
    bool Initilize(const FString& serverName, int32 port, const FString& socketDescription);

    // Renders the series and sends it in one datagram. Warns and sends nothing when the sender is not
    // ready, the series renders to nothing or to more than MaxDatagramSize bytes, or the send fails.
    void SendData(const FQMetricSeries& series);

    // The resolved server address with its port; null before Initilize.
    TSharedPtr<FInternetAddr> GetServerAddress() const { return m_serverAddr; }
    bool HasSocket() const { return m_socket != nullptr; }

private:
    std::unique_ptr<FSocket> m_socket;  // owned; null until Initilize builds it
    TSharedPtr<FInternetAddr> m_serverAddr;  // null until Initilize creates it; kept unresolved on failure
};
