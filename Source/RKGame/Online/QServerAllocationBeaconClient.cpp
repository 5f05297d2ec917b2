/*
 * Carries one allocation question and its answer over a beacon link, with the same class running
 * at both ends. On the asking side RequestReservation builds the address, StartLink opens the link
 * and OnConnected sends ServerAllocationRequest; the server's copy asks its host object and
 * replies through ClientAllocationResponse. m_desiredHost is set while a request runs. It is null
 * again before the completion delegate is called, because a handler may start the next request
 * from inside that call.
 */
#include "Online/QServerAllocationBeaconClient.h"

#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Misc/Url.h"
#include "Engine/TimerManager.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/RemoteCallRefusal.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/QServerAllocationBeaconHostObject.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQServerAllocationBeaconClient, "/Script/RKGame", CLASS_Transient)

AQServerAllocationBeaconClient::AQServerAllocationBeaconClient(const FObjectInitializer& init) : Super(init) {}

FString AQServerAllocationBeaconClient::GetBeaconType() const
{
    // The host object sets its BeaconTypeName from this same constant, so the two ends can not
    // drift apart.
    return AQServerAllocationBeaconHostObject::AllocationBeaconType;
}

// Joins the host part of ADDRESS with BEACONPORT: "gamehost:7777" and 15000 give "gamehost:15000".
// The port inside ADDRESS is dropped, but a bad one still refuses the whole address. outAddress is
// written only on success and outWhy only on failure.
bool AQServerAllocationBeaconClient::MakeBeaconAddress(const FOnlineSessionSearchResult& desiredHost, FString& outAddress, FString& outWhy)
{
    FString address;
    desiredHost.Session.SessionSettings.Get(FName("ADDRESS"), address);
    // Starts outside the accepted range, so a setting that is not filled in ends as "is no port"
    // below.
    int32 beaconPort = 0;
    desiredHost.Session.SessionSettings.Get(FName("BEACONPORT"), beaconPort);
    if (address.IsEmpty())
    {
        outWhy = "no ADDRESS";
        return false;
    }
    // the online service's text goes into a URL: nothing but a host and a port
    for (const char c : address.GetStd())
    {
        // "?", "/" and "#" would start other parts of a URL. The cast matters where char is
        // signed: bytes from 0x80 up would be negative there and would be refused as control
        // characters.
        if (c == '?' || c == '/' || c == '#' || FChar::IsWhitespace(c) || static_cast<unsigned char>(c) < 0x20)
        {
            outWhy = FString::Printf("ADDRESS %s is not a host and port", *UE::Net::CutClientTextForLog(address));
            return false;
        }
    }
    FString host = address;
    // The split is at the first colon, so "a:b:1" leaves "b:1" as the port, which is not numeric
    // and is refused.
    const int32 colon = address.Find(":", ESearchCase::CaseSensitive);
    if (colon != INDEX_NONE)
    {
        host = address.Left(colon);
        const FString port = address.Mid(colon + 1);
        // Text that is no plain whole number becomes 0, so the one range check below refuses it
        // together with real numbers out of range, such as 70000.
        const int32 portValue = port.IsEmpty() || !port.IsNumeric() || port.Contains(".") || port.Contains("-") ? 0 : FCString::Atoi(*port);
        if (host.IsEmpty() || portValue < 1 || portValue > 65535)
        {
            outWhy = FString::Printf("ADDRESS %s is not a host and port", *UE::Net::CutClientTextForLog(address));
            return false;
        }
    }
    if (beaconPort < 1 || beaconPort > 65535)
    {
        outWhy = FString::Printf("BEACONPORT %d is no port", beaconPort);
        return false;
    }
    outAddress = FString::Printf("%s:%d", *host, beaconPort);
    return true;
}

void AQServerAllocationBeaconClient::RequestReservation(const FOnlineSessionSearchResult& desiredHost)
{
    // One request at a time: a second one would overwrite the pointer, and the first caller would
    // never hear about its server.
    checkf(m_desiredHost == nullptr, "m_desiredHost == nullptr");
    FString address;
    FString why;
    if (!MakeBeaconAddress(desiredHost, address, why))
    {
        UE_LOG(LogQOnline, Warning, "RequestReservation: %s; the server can not be asked.", *why);
        // m_desiredHost is not set yet, so the handler may call RequestReservation again from here
        // without tripping the check above.
        FailRequest(&desiredHost);
        return;
    }
    // Only the pointer is kept. It is set before the link starts, so a request waiting for the
    // next tick already counts as running.
    m_desiredHost = &desiredHost;
    // a new request from the answer's handler runs inside the last link's dispatch: its driver goes
    // once that has returned
    UWorld* world = GetWorld();
    if (NetDriver && world)
    {
        // The address is captured by value because the local is gone by the next tick, and the
        // weak lambda does not run if this actor is destroyed before then.
        world->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this, address] { StartLink(address); }));
        return;
    }
    StartLink(address);
}

void AQServerAllocationBeaconClient::StartLink(FString address)
{
    const FOnlineSessionSearchResult* desiredHost = m_desiredHost;
    // The request may have ended while the start waited for its tick, for example through
    // OnFailure; a link opened now would ask for nobody.
    if (!desiredHost) return;
    FURL url(nullptr, *address, TRAVEL_Absolute);
    if (url.Valid && InitClient(url)) return;
    UE_LOG(LogQOnline, Warning, "RequestReservation: Failure to init client beacon with %s.", *url.ToString());
    FailRequest(desiredHost);
}

// Ends a request that never got a link. The server comes as an argument because the field is
// cleared before the handler runs, and was never set if the address was unusable.
void AQServerAllocationBeaconClient::FailRequest(const FOnlineSessionSearchResult* desiredHost)
{
    m_desiredHost = nullptr;
    m_onServerAllocationRequestComplete.ExecuteIfBound(desiredHost, false);
}

void AQServerAllocationBeaconClient::OnConnected()
{
    UE_LOG(LogQOnline, Log, "ServerAllocationBeaconClient: Connection established, sending server allocation request");
    ServerAllocationRequest();
}

void AQServerAllocationBeaconClient::OnFailure()
{
    UE_LOG(LogQOnline, Log, "ServerAllocationBeaconClient: Connection failure");
    m_desiredHost = nullptr;
    // Null instead of the searched server tells a broken link from a refusal or a link that could
    // not start, which both pass the server.
    m_onServerAllocationRequestComplete.ExecuteIfBound(nullptr, false);
    Super::OnFailure();
}

// The request carries no parameters to check; repeats are dealt with in the implementation.
bool AQServerAllocationBeaconClient::ServerAllocationRequest_Validate()
{
    return true;
}

void AQServerAllocationBeaconClient::ServerAllocationRequest_Implementation()
{
    UE_LOG(LogQOnline, Log, "ServerAllocationBeaconClient: Received server allocation request");
    // SpawnBeaconActor sets this owner on the server's copy.
    AQServerAllocationBeaconHostObject* hostObject = Cast<AQServerAllocationBeaconHostObject>(GetBeaconOwner());
    if (!hostObject)
    {
        // the server's own state: its host object is gone or never made this actor
        UE::Net::RefuseRemoteCallUncounted(this, "ServerAllocationRequest", "no allocation host object owns this beacon", &LogQOnline);
        // Answers all the same, so the client is not left waiting for a decision nobody can make.
        ClientAllocationResponse(false);
        return;
    }
    // the client asks once, when its link is up: a repeat is no client of ours
    if (m_bRequestAnswered)
        return UE::Net::RefuseRemoteCall(this, "ServerAllocationRequest", "a second allocation request on one beacon link", &LogQOnline);
    // Set whatever the decision turns out to be: a refused client needs a new link to ask again.
    m_bRequestAnswered = true;
    const UNetConnection* connection = GetNetConnection();
    // The remote host is the key for the back-off after an unused grant. Without a connection it
    // is empty, and a grant to an empty host is not watched.
    const bool bResult = hostObject->DecideAllocation(connection ? connection->GetRemoteHost() : FString());
    UE_LOG(LogQOnline, Log, "Allocation result = %d", bResult ? 1 : 0);
    ClientAllocationResponse(bResult);
}

void AQServerAllocationBeaconClient::ClientAllocationResponse_Implementation(bool bWasSuccessful)
{
    UE_LOG(LogQOnline, Log, "ServerAllocationBeaconClient: Received server allocation response: bWasSuccessful=%d", bWasSuccessful ? 1 : 0);
    // the server answers what was asked; an answer nobody waits for reserves nothing
    if (!m_desiredHost)
    {
        UE_LOG(LogQOnline, Warning, "ServerAllocationBeaconClient: an allocation response with no request running; ignored");
        return;
    }
    // cleared first: the handler may ask again on this beacon at once
    const FOnlineSessionSearchResult* desiredHost = m_desiredHost;
    m_desiredHost = nullptr;
    m_onServerAllocationRequestComplete.ExecuteIfBound(desiredHost, bWasSuccessful);
}

// ---------------------------------------------------------------------------------------------
// developer command: a reservation as the Steam allocator would ask for one

namespace QServerAllocationCommand
{
void RequestServerAllocation(const TArray<FString>& args, UWorld* world)
{
    if (!world || args.Num() < 2)
    {
        UE_LOG(LogQOnline, Display, "Usage: QRequestServerAllocation <ADDRESS> <BEACONPORT>");
        return;
    }
    AQServerAllocationBeaconClient* beacon = world->SpawnActor<AQServerAllocationBeaconClient>();
    if (!beacon) return;
    // the search result the server was found by, held by the answer's handler until it runs
    TSharedPtr<FOnlineSessionSearchResult> desiredHost = MakeShared<FOnlineSessionSearchResult>();
    // Stored under the names MakeBeaconAddress reads, so the typed arguments pass the same checks
    // as a real search result.
    desiredHost->Session.SessionSettings.Set(FName("ADDRESS"), args[0], EOnlineDataAdvertisementType::ViaOnlineService);
    desiredHost->Session.SessionSettings.Set(FName("BEACONPORT"), FCString::Atoi(*args[1]), EOnlineDataAdvertisementType::ViaOnlineService);
    // Weak, because the handler is stored in the beacon itself and its next-tick callback may find
    // the beacon already destroyed.
    TWeakObjectPtr<AQServerAllocationBeaconClient> weakBeacon(beacon);
    beacon->m_onServerAllocationRequestComplete.BindLambda([desiredHost, weakBeacon](const FOnlineSessionSearchResult* host, bool bWasSuccessful) {
        UE_LOG(LogQOnline, Display, "QRequestServerAllocation: %s answered bWasSuccessful=%d", host ? "the server" : "nobody", bWasSuccessful ? 1 : 0);
        AQServerAllocationBeaconClient* finished = weakBeacon.Get();
        UWorld* beaconWorld = finished ? finished->GetWorld() : nullptr;
        if (!beaconWorld) return;
        // the link's own dispatch may be running: the beacon goes on the next frame
        beaconWorld->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(finished, [weakBeacon] {
            if (AQServerAllocationBeaconClient* beacon = weakBeacon.Get()) beacon->DestroyBeacon();
        }));
    });
    // Comes after the binding because an unusable address or port runs the handler before this
    // call returns.
    beacon->RequestReservation(*desiredHost);
}

FAutoConsoleCommandWithWorldAndArgs GRequestServerAllocationCommand(
    "QRequestServerAllocation", "QRequestServerAllocation <ADDRESS> <BEACONPORT>: asks that server's allocation beacon for a reservation",
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RequestServerAllocation));
}
