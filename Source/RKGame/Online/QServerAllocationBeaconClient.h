// AQServerAllocationBeaconClient: the allocation beacon's link actor on both ends. On a game client,
// RequestReservation opens a beacon link to the server named by a session search result (its
// ADDRESS and BEACONPORT settings) and asks for the server once the link is up; the answer (or a
// failure of the link) reaches m_onServerAllocationRequestComplete. On the server, the copy the host
// object made answers the request through the host object's decision, once per link.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Net/RemoteCall.h"
#include "Online/OnlineBeaconClient.h"

class FOnlineSessionSearchResult;

// The searched server that was asked (none after a broken link) and whether it was reserved.
DECLARE_DELEGATE_TwoParams(FOnServerAllocationRequestComplete, const FOnlineSessionSearchResult* /*desiredHost*/, bool /*bWasSuccessful*/);

class AQServerAllocationBeaconClient : public AOnlineBeaconClient
{
    DECLARE_CLASS(AQServerAllocationBeaconClient, AOnlineBeaconClient)

public:
    explicit AQServerAllocationBeaconClient(const FObjectInitializer& init);

    FString GetBeaconType() const override;
    void OnFailure() override;
    void OnConnected() override;

    DECLARE_SERVER_RPC(ServerAllocationRequest, Reliable, WithValidation)
    DECLARE_CLIENT_RPC(ClientAllocationResponse, Reliable, bool, bWasSuccessful)

    // Asks the server of desiredHost (which the caller keeps until the answer) for a reservation.
    // An unusable address or port, or a link that cannot start, answers (desiredHost, false) before
    // this returns. The answer's handler may ask again at once.
    void RequestReservation(const FOnlineSessionSearchResult& desiredHost);

    // "host:port" of the beacon to reach for a search result: the host of its ADDRESS (a host and an
    // optional port, which is not used; no "?", "/" or blanks) and its BEACONPORT (1 to 65535). False,
    // with why, when either is unusable.
    static bool MakeBeaconAddress(const FOnlineSessionSearchResult& desiredHost, FString& outAddress, FString& outWhy);

    FOnServerAllocationRequestComplete m_onServerAllocationRequestComplete;
    // The server whose reservation runs; none when idle.
    const FOnlineSessionSearchResult* m_desiredHost = nullptr;

private:
    void StartLink(FString address);
    void FailRequest(const FOnlineSessionSearchResult* desiredHost);

    // server's copy: its link's one request was answered
    bool m_bRequestAnswered = false;
};
