/*
 * Answers the engine's socket requests with the system's BSD socket, resolver and interface calls,
 * for IPv4. ISocketSubsystem::Get leads to one shared instance without data members, so callers
 * share only the system's own state. Addresses read from the system are turned from network to
 * host byte order before they are handed to FInternetAddr. The query for the local address falls
 * back step by step: the -multihome= address, an interface, the host name, then loopback. Failures
 * become ESocketErrors values, taken from errno or from the resolver's own codes.
 */
#include "Sockets/SocketSubsystemPosix.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Sockets/Socket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// The category is declared in SocketSubsystem.h and FTcpLineClient logs to it too; the program may
// hold only this one definition.
DEFINE_LOG_CATEGORY(LogSockets);

ISocketSubsystem* ISocketSubsystem::Get(const FName& subsystemName)
{
    // Names of other platforms are accepted as well, so game code that asks for "WINDOWS" gets
    // this subsystem without a change.
    static const char* const PlatformNames[] = {"WINDOWS", "LINUX", "POSIX", "BSD", "MAC", "UNIX"};
    if (subsystemName.IsNone()) return &FSocketSubsystemPosix::Get();
    for (const char* name : PlatformNames)
    {
        if (subsystemName == FName(name)) return &FSocketSubsystemPosix::Get();
    }
    // A name outside the table is not replaced by the default, so callers that pass a name of
    // their own must check for nullptr.
    UE_LOG(LogSockets, Warning, "No socket subsystem named %s", *subsystemName.ToString());
    return nullptr;
}

FSocketSubsystemPosix& FSocketSubsystemPosix::Get()
{
    // C++ initialises a function-local static once even when several threads arrive together, so
    // the first call may come from any thread.
    static FSocketSubsystemPosix subsystem;
    return subsystem;
}

// ---------------------------------------------------------------------------------------------------
// sockets

FSocket* FSocketSubsystemPosix::CreateSocket(const FName& socketType, const FString& description, bool bForceUDP)
{
    ESocketType type;
    // bForceUDP only turns "Stream" into a datagram socket. An unknown name is refused with or
    // without it.
    if (socketType == NAME_DGram || (bForceUDP && socketType == NAME_Stream)) type = SOCKTYPE_Datagram;
    else if (socketType == NAME_Stream) type = SOCKTYPE_Streaming;
    else
    {
        UE_LOG(LogSockets, Warning, "CreateSocket: unknown socket type %s for %s", *socketType.ToString(), *description);
        return nullptr;
    }
    // SOCK_CLOEXEC is set in the same call that makes the descriptor, so a process started from
    // another thread at that moment cannot inherit it.
    const int descriptor = socket(AF_INET, (type == SOCKTYPE_Datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC,
                                  type == SOCKTYPE_Datagram ? IPPROTO_UDP : IPPROTO_TCP);
    if (descriptor < 0)
    {
        // GetSocketError without an argument reads errno, so no call that may change errno belongs
        // between socket() and this line.
        UE_LOG(LogSockets, Warning, "CreateSocket: cannot create the socket %s (%s)", *description, GetSocketError());
        return nullptr;
    }
    // The caller owns the result: it gives it to DestroySocket or deletes it, as the unique_ptr in
    // FTcpLineClient does.
    return new FSocket(descriptor, type, description);
}

// Deleting nullptr does nothing, so the result of a failed CreateSocket may be passed here.
void FSocketSubsystemPosix::DestroySocket(FSocket* socket)
{
    delete socket;
}

// ---------------------------------------------------------------------------------------------------
// addresses

TSharedRef<FInternetAddr> FSocketSubsystemPosix::CreateInternetAddr(uint32 address, uint32 port)
{
    // The port is limited before the cast: 70000 becomes 65535, and a value above the int32 range
    // cannot turn negative.
    return MakeShared<FInternetAddr>(address, static_cast<int32>(port > 65535 ? 65535 : port));
}

// outAddress is written only on the two paths that return SE_NO_ERROR; after a failure it still
// holds what the caller put in.
ESocketErrors FSocketSubsystemPosix::GetHostByName(const char* hostName, FInternetAddr& outAddress)
{
    if (!hostName || !*hostName) return SE_HOST_NOT_FOUND;
    uint32 ip = 0;
    if (FInternetAddr::ParseIpv4(hostName, ip))
    {
        outAddress.SetIp(ip);
        return SE_NO_ERROR;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // With no socket type given, getaddrinfo lists the same address once for each type. Naming one
    // keeps the list free of such repeats; the address found serves TCP as well.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(hostName, nullptr, &hints, &results);
    if (status != 0)
    {
        // getaddrinfo returns EAI_ codes, which are not errno values, so TranslateErrorCode cannot
        // map them. The two codes under #ifdef are not defined by every C library. No list was
        // allocated on this path, so there is nothing to free.
        switch (status)
        {
        case EAI_AGAIN: return SE_TRY_AGAIN;
        case EAI_FAIL: return SE_NO_RECOVERY;
#ifdef EAI_NODATA
        case EAI_NODATA: return SE_NO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY: return SE_ADDRFAMILY;
#endif
        case EAI_SYSTEM: return SE_SYSTEM;
        default: return SE_HOST_NOT_FOUND;
        }
    }
    ESocketErrors result = SE_HOST_NOT_FOUND;
    for (const addrinfo* entry = results; entry; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addr)
        {
            outAddress.SetIp(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
            result = SE_NO_ERROR;
            // Leaves the loop instead of returning, so that the list is freed below. The first
            // IPv4 entry wins, in the resolver's order.
            break;
        }
    }
    freeaddrinfo(results);
    return result;
}

bool FSocketSubsystemPosix::GetHostName(FString& outHostName)
{
    // The buffer starts as zeros and gethostname is told of one byte less, so the text ends in a
    // zero even if a long name is cut.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return false;
    outHostName = name;
    return true;
}

// getifaddrs gives one entry for each address, so an interface with IPv4 and IPv6 appears more
// than once. The loop stops through bFound rather than a return, so freeifaddrs runs on every path
// after a successful getifaddrs.
bool FSocketSubsystemPosix::FindPrimaryInterfaceAddress(uint32& outHostOrderIp)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool bFound = false;
    for (const ifaddrs* entry = interfaces; entry && !bFound; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr, so the pointer is tested before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const uint32 ip = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (ip == 0 || (ip >> 24) == 127) continue;
        outHostOrderIp = ip;
        bFound = true;
    }
    freeifaddrs(interfaces);
    return bFound;
}

bool FSocketSubsystemPosix::GetLocalAdapterAddresses(TArray<TSharedPtr<FInternetAddr>>& outAddresses)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool bFound = false;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const uint32 ip = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (ip == 0 || (ip >> 24) == 127) continue;
        TSharedRef<FInternetAddr> address = CreateInternetAddr(ip, 0);
        outAddresses.Add(TSharedPtr<FInternetAddr>(address));
        bFound = true;
    }
    freeifaddrs(interfaces);
    return bFound;
}

// An absent or empty switch gives false silently, while text that does not parse is logged. The
// parse goes into a separate object, so outAddress is replaced only on success and callers can go
// on using their own address after false.
bool FSocketSubsystemPosix::GetMultihomeAddress(TSharedRef<FInternetAddr>& outAddress)
{
    FString text;
    if (!FParse::Value(FCommandLine::Get(), "MULTIHOME=", text) || text.IsEmpty()) return false;
    bool bIsValid = false;
    TSharedRef<FInternetAddr> parsed = CreateInternetAddr();
    parsed->SetIp(*text, bIsValid);
    if (!bIsValid)
    {
        UE_LOG(LogSockets, Warning, "Ignoring -multihome=%s: not an IPv4 address", *text);
        return false;
    }
    outAddress = parsed;
    return true;
}

TSharedRef<FInternetAddr> FSocketSubsystemPosix::GetLocalHostAddr(FOutputDevice& out, bool& bCanBindAll)
{
    TSharedRef<FInternetAddr> address = CreateInternetAddr();
    if (GetMultihomeAddress(address))
    {
        bCanBindAll = false;
        return address;
    }
    // Set before the fallbacks, so it holds for each of them, loopback included; only -multihome=
    // makes it false.
    bCanBindAll = true;
    uint32 ip = 0;
    if (FindPrimaryInterfaceAddress(ip))
    {
        address->SetIp(ip);
        return address;
    }
    // A host name that resolves (through /etc/hosts, typically) to a real address is the next best.
    FString hostName;
    // This step may block in the resolver, which is one reason to ask the interfaces first.
    if (GetHostName(hostName) && GetHostByName(*hostName, *address) == SE_NO_ERROR && address->IsValid())
    {
        return address;
    }
    out.Logf("GetLocalHostAddr: no network interface address, using 127.0.0.1");
    address->SetLoopbackAddress();
    return address;
}

TSharedRef<FInternetAddr> FSocketSubsystemPosix::GetLocalBindAddr(FOutputDevice& out)
{
    TSharedRef<FInternetAddr> address = CreateInternetAddr();
    if (!GetMultihomeAddress(address)) address->SetAnyAddress();
    return address;
}

// ---------------------------------------------------------------------------------------------------
// errors

ESocketErrors FSocketSubsystemPosix::GetLastErrorCode()
{
    // errno belongs to the calling thread and later library calls may overwrite it, so ask right
    // after the call that failed.
    return TranslateErrorCode(errno);
}

ESocketErrors FSocketSubsystemPosix::TranslateErrorCode(int32 code)
{
    switch (code)
    {
    case 0: return SE_NO_ERROR;
    case EINTR: return SE_EINTR;
    case EBADF: return SE_EBADF;
    case EACCES: return SE_EACCES;
    case EFAULT: return SE_EFAULT;
    case EINVAL: return SE_EINVAL;
    case EMFILE: return SE_EMFILE;
    // On Linux EAGAIN has the same value as EWOULDBLOCK, so this case covers both; a second case
    // for EAGAIN would not compile there.
    case EWOULDBLOCK: return SE_EWOULDBLOCK;
    case EINPROGRESS: return SE_EINPROGRESS;
    case EALREADY: return SE_EALREADY;
    case ENOTSOCK: return SE_ENOTSOCK;
    case EDESTADDRREQ: return SE_EDESTADDRREQ;
    case EMSGSIZE: return SE_EMSGSIZE;
    case EPROTOTYPE: return SE_EPROTOTYPE;
    case ENOPROTOOPT: return SE_ENOPROTOOPT;
    case EPROTONOSUPPORT: return SE_EPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return SE_ESOCKTNOSUPPORT;
    case EOPNOTSUPP: return SE_EOPNOTSUPP;
    case EPFNOSUPPORT: return SE_EPFNOSUPPORT;
    case EAFNOSUPPORT: return SE_EAFNOSUPPORT;
    case EADDRINUSE: return SE_EADDRINUSE;
    case EADDRNOTAVAIL: return SE_EADDRNOTAVAIL;
    case ENETDOWN: return SE_ENETDOWN;
    case ENETUNREACH: return SE_ENETUNREACH;
    case ENETRESET: return SE_ENETRESET;
    case ECONNABORTED: return SE_ECONNABORTED;
    case ECONNRESET: return SE_ECONNRESET;
    // EPIPE comes from sending on a connection that can no longer be written. It shares a code
    // with ECONNRESET, so callers test one value for a broken connection.
    case EPIPE: return SE_ECONNRESET;
    case ENOBUFS: return SE_ENOBUFS;
    case EISCONN: return SE_EISCONN;
    case ENOTCONN: return SE_ENOTCONN;
    case ESHUTDOWN: return SE_ESHUTDOWN;
    case ETOOMANYREFS: return SE_ETOOMANYREFS;
    case ETIMEDOUT: return SE_ETIMEDOUT;
    case ECONNREFUSED: return SE_ECONNREFUSED;
    case ELOOP: return SE_ELOOP;
    case ENAMETOOLONG: return SE_ENAMETOOLONG;
    case EHOSTDOWN: return SE_EHOSTDOWN;
    case EHOSTUNREACH: return SE_EHOSTUNREACH;
    case ENOTEMPTY: return SE_ENOTEMPTY;
    case EUSERS: return SE_EUSERS;
    case EDQUOT: return SE_EDQUOT;
    case ESTALE: return SE_ESTALE;
    case EREMOTE: return SE_EREMOTE;
    case ENODEV: return SE_NODEV;
    default: break;
    }
    // Unknown codes come back as SE_EINVAL, the same as a real EINVAL; only this log line tells
    // them apart.
    UE_LOG(LogSockets, Verbose, "Unmapped socket error %d", code);
    return SE_EINVAL;
}

const char* FSocketSubsystemPosix::GetSocketError(ESocketErrors code)
{
    // The request value is replaced first: with errno at ECONNREFUSED, code becomes
    // SE_ECONNREFUSED and its name is returned. The results are string literals, so nobody frees
    // them.
    if (code == SE_GET_LAST_ERROR_CODE) code = GetLastErrorCode();
    switch (code)
    {
    case SE_NO_ERROR: return "SE_NO_ERROR";
    case SE_EINTR: return "SE_EINTR";
    case SE_EBADF: return "SE_EBADF";
    case SE_EACCES: return "SE_EACCES";
    case SE_EFAULT: return "SE_EFAULT";
    case SE_EINVAL: return "SE_EINVAL";
    case SE_EMFILE: return "SE_EMFILE";
    case SE_EWOULDBLOCK: return "SE_EWOULDBLOCK";
    case SE_EINPROGRESS: return "SE_EINPROGRESS";
    case SE_EALREADY: return "SE_EALREADY";
    case SE_ENOTSOCK: return "SE_ENOTSOCK";
    case SE_EDESTADDRREQ: return "SE_EDESTADDRREQ";
    case SE_EMSGSIZE: return "SE_EMSGSIZE";
    case SE_EPROTOTYPE: return "SE_EPROTOTYPE";
    case SE_ENOPROTOOPT: return "SE_ENOPROTOOPT";
    case SE_EPROTONOSUPPORT: return "SE_EPROTONOSUPPORT";
    case SE_ESOCKTNOSUPPORT: return "SE_ESOCKTNOSUPPORT";
    case SE_EOPNOTSUPP: return "SE_EOPNOTSUPP";
    case SE_EPFNOSUPPORT: return "SE_EPFNOSUPPORT";
    case SE_EAFNOSUPPORT: return "SE_EAFNOSUPPORT";
    case SE_EADDRINUSE: return "SE_EADDRINUSE";
    case SE_EADDRNOTAVAIL: return "SE_EADDRNOTAVAIL";
    case SE_ENETDOWN: return "SE_ENETDOWN";
    case SE_ENETUNREACH: return "SE_ENETUNREACH";
    case SE_ENETRESET: return "SE_ENETRESET";
    case SE_ECONNABORTED: return "SE_ECONNABORTED";
    case SE_ECONNRESET: return "SE_ECONNRESET";
    case SE_ENOBUFS: return "SE_ENOBUFS";
    case SE_EISCONN: return "SE_EISCONN";
    case SE_ENOTCONN: return "SE_ENOTCONN";
    case SE_ESHUTDOWN: return "SE_ESHUTDOWN";
    case SE_ETOOMANYREFS: return "SE_ETOOMANYREFS";
    case SE_ETIMEDOUT: return "SE_ETIMEDOUT";
    case SE_ECONNREFUSED: return "SE_ECONNREFUSED";
    case SE_ELOOP: return "SE_ELOOP";
    case SE_ENAMETOOLONG: return "SE_ENAMETOOLONG";
    case SE_EHOSTDOWN: return "SE_EHOSTDOWN";
    case SE_EHOSTUNREACH: return "SE_EHOSTUNREACH";
    case SE_ENOTEMPTY: return "SE_ENOTEMPTY";
    case SE_EPROCLIM: return "SE_EPROCLIM";
    case SE_EUSERS: return "SE_EUSERS";
    case SE_EDQUOT: return "SE_EDQUOT";
    case SE_ESTALE: return "SE_ESTALE";
    case SE_EREMOTE: return "SE_EREMOTE";
    case SE_EDISCON: return "SE_EDISCON";
    case SE_SYSNOTREADY: return "SE_SYSNOTREADY";
    case SE_VERNOTSUPPORTED: return "SE_VERNOTSUPPORTED";
    case SE_NOTINITIALISED: return "SE_NOTINITIALISED";
    case SE_HOST_NOT_FOUND: return "SE_HOST_NOT_FOUND";
    case SE_TRY_AGAIN: return "SE_TRY_AGAIN";
    case SE_NO_RECOVERY: return "SE_NO_RECOVERY";
    case SE_NO_DATA: return "SE_NO_DATA";
    case SE_UDP_ERR_PORT_UNREACH: return "SE_UDP_ERR_PORT_UNREACH";
    case SE_ADDRFAMILY: return "SE_ADDRFAMILY";
    case SE_SYSTEM: return "SE_SYSTEM";
    case SE_NODEV: return "SE_NODEV";
    // Cannot be reached with this value, as the line before the switch replaced it. Listing it
    // lets the switch do without a default, so a compiler can warn when a new enumerator has no
    // name here.
    case SE_GET_LAST_ERROR_CODE: break;
    }
    return "SE_UNKNOWN";
}
