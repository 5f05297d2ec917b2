// ISocketSubsystem: the engine's door to the platform's sockets. Game code asks for it by name (the
// game names the platform's "WINDOWS"; any platform name, or none, gives this platform's subsystem)
// and gets sockets, addresses, host-name lookups and the local addresses from it.
//
//   ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
//   TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr();
//   if (sockets->GetHostByName("localhost", *address) == SE_NO_ERROR) ...
//
// Every call may come from any thread.
#pragma once

#include "Core/CoreMinimal.h"
#include "Sockets/InternetAddr.h"
#include "Sockets/SocketTypes.h"

class FSocket;
class FOutputDevice;

DECLARE_LOG_CATEGORY_EXTERN(LogSockets, Log, All);

// The name the game's code passes for the platform's own subsystem, and the socket type names.
#define PLATFORM_SOCKETSUBSYSTEM FName("WINDOWS")
#define NAME_DGram FName("DGram")
#define NAME_Stream FName("Stream")

class ISocketSubsystem
{
public:
    virtual ~ISocketSubsystem() = default;

    // NAME_None or a platform's name ("WINDOWS", "LINUX", "POSIX", "BSD", "MAC") give this platform's
    // subsystem; any other name gives nullptr with a warning.
    static ISocketSubsystem* Get(const FName& subsystemName = FName());

    // sockets
    // type "DGram" (UDP) or "Stream" (TCP). nullptr, logged, for another type or when the system
    // refuses. bForceUDP turns a "Stream" request into UDP.
    virtual FSocket* CreateSocket(const FName& socketType, const FString& description, bool bForceUDP = false) = 0;
    virtual void DestroySocket(FSocket* socket) = 0;

    // addresses
    virtual TSharedRef<FInternetAddr> CreateInternetAddr(uint32 address = 0, uint32 port = 0) = 0;
    // Blocks until the lookup ends. Dotted IPv4 text is taken as it is, without a lookup. Sets only
    // the address's ip; its port is left as it was.
    virtual ESocketErrors GetHostByName(const char* hostName, FInternetAddr& outAddress) = 0;
    virtual bool GetHostName(FString& outHostName) = 0;
    // The host's primary IPv4 address (the -multihome= address when given), 127.0.0.1 when it has no
    // other. bCanBindAll: whether binding to the any-address is right (false with -multihome=).
    virtual TSharedRef<FInternetAddr> GetLocalHostAddr(FOutputDevice& out, bool& bCanBindAll) = 0;
    // The IPv4 addresses of this machine's network adapters that are up, loopback left out, in the
    // system's order; false (and nothing added) when there is none.
    virtual bool GetLocalAdapterAddresses(TArray<TSharedPtr<FInternetAddr>>& outAddresses) { return false; }
    // What a server binds: the -multihome= address when given, otherwise 0.0.0.0.
    virtual TSharedRef<FInternetAddr> GetLocalBindAddr(FOutputDevice& out) = 0;
    // The -multihome= address; false when the switch is absent or not an IPv4 address.
    virtual bool GetMultihomeAddress(TSharedRef<FInternetAddr>& outAddress) = 0;

    // errors
    // The calling thread's last socket error.
    virtual ESocketErrors GetLastErrorCode() = 0;
    virtual ESocketErrors TranslateErrorCode(int32 code) = 0;
    // "SE_ECONNREFUSED"; SE_GET_LAST_ERROR_CODE names the calling thread's last error.
    virtual const char* GetSocketError(ESocketErrors code = SE_GET_LAST_ERROR_CODE) = 0;

    virtual const char* GetSocketAPIName() const = 0;
    virtual bool HasNetworkDevice() = 0;
};
