// FSocketSubsystemPosix: ISocketSubsystem over BSD sockets (Linux), IPv4. It is the one subsystem of
// this platform; ISocketSubsystem::Get hands out the process's instance.
#pragma once

#include "Sockets/SocketSubsystem.h"

class FSocketSubsystemPosix : public ISocketSubsystem
{
public:
    static FSocketSubsystemPosix& Get();

    // sockets
    FSocket* CreateSocket(const FName& socketType, const FString& description, bool bForceUDP = false) override;
    void DestroySocket(FSocket* socket) override;

    // addresses
    TSharedRef<FInternetAddr> CreateInternetAddr(uint32 address = 0, uint32 port = 0) override;
    ESocketErrors GetHostByName(const char* hostName, FInternetAddr& outAddress) override;
    bool GetHostName(FString& outHostName) override;
    TSharedRef<FInternetAddr> GetLocalHostAddr(FOutputDevice& out, bool& bCanBindAll) override;
    bool GetLocalAdapterAddresses(TArray<TSharedPtr<FInternetAddr>>& outAddresses) override;
    TSharedRef<FInternetAddr> GetLocalBindAddr(FOutputDevice& out) override;
    bool GetMultihomeAddress(TSharedRef<FInternetAddr>& outAddress) override;

    // errors
    ESocketErrors GetLastErrorCode() override;
    ESocketErrors TranslateErrorCode(int32 code) override;
    const char* GetSocketError(ESocketErrors code = SE_GET_LAST_ERROR_CODE) override;

    const char* GetSocketAPIName() const override { return "POSIX"; }
    bool HasNetworkDevice() override { return true; }

    // The first IPv4 address of an interface that is up and not loopback; false when there is none.
    static bool FindPrimaryInterfaceAddress(uint32& outHostOrderIp);
};
