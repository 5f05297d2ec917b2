#include "Online/QGameSession.h"

#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Online/QNimbrelAgentClient.h"
#include "Online/QServerAllocationBeaconHost.h"
#include "Online/QServerAllocationBeaconHostObject.h"
#include "QXBLComputeModule.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQGameSession, "/Script/RKGame", CLASS_None)

namespace QGameSessionCompute
{
void QuitServer()
{
    UE_LOG(LogQOnline, Log, "QUITting server");
    if (GEngine) GEngine->Exec(nullptr, "QUIT", *GLog);
}
}

AQGameSession::AQGameSession(const FObjectInitializer& init) : Super(init) {}

AQGameSession::~AQGameSession() = default;

void AQGameSession::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_allocationBeaconHost", &AQGameSession::m_allocationBeaconHost, CPF_Transient);
    c.Property("m_allocationBeaconHostObject", &AQGameSession::m_allocationBeaconHostObject, CPF_Transient);
}

void AQGameSession::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    const bool bComputeHost = FParse::Param(FCommandLine::Get(), "QXBLCompute");
    if (!IsNetMode(NM_ListenServer) && !IsNetMode(NM_DedicatedServer)) return;
    if (!bComputeHost) return;
    UE_LOG(LogQOnline, Log, "Staring Xbox Live Compute module");
    FQXBLComputeModule& module = FQXBLComputeModule::Get();
    if (!FQXBLComputeModule::IsLoaded()) module.StartupModule();
    if (!module.Startup())
    {
        UE_LOG(LogQOnline, Warning, "Xbox Live Compute startup failed");
        return;
    }
    UE_LOG(LogQOnline, Log, "Xbox Live Compute TitleId: %s", *module.GetConfigurationSettingValue("titleId"));
    m_computeShutdownHandle = module.m_onShutdown.AddUObject(this, &AQGameSession::OnXBLComputeShutdown);
    m_computeQuarantineHandle = module.m_onQuarantine.AddUObject(this, &AQGameSession::OnXBLComputeQuarantine);
}

void AQGameSession::Destroyed()
{
    if (FQXBLComputeModule::IsLoaded())
    {
        FQXBLComputeModule& module = FQXBLComputeModule::Get();
        module.m_onShutdown.Remove(m_computeShutdownHandle);
        module.m_onQuarantine.Remove(m_computeQuarantineHandle);
    }
    m_computeShutdownHandle = m_computeQuarantineHandle = FDelegateHandle();
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    m_worldCleanupHandle = FDelegateHandle();
    m_agentClient.reset();
    Super::Destroyed();
}

void AQGameSession::RegisterServer()
{
    UWorld* world = GetWorld();
    check(world);
    if (!m_allocationBeaconHost)
    {
        m_allocationBeaconHost = world->SpawnActor<AQServerAllocationBeaconHost>();
        if (m_allocationBeaconHost && m_allocationBeaconHost->InitHost())
        {
            m_allocationBeaconHostObject = world->SpawnActor<AQServerAllocationBeaconHostObject>();
            if (m_allocationBeaconHostObject) m_allocationBeaconHost->RegisterHost(m_allocationBeaconHostObject);
        }
        if (!m_worldCleanupHandle.IsValid())
        {
            m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQGameSession::OnWorldCleanup);
        }
    }
    if (!FQXBLComputeModule::IsLoaded()) return;

    UE_LOG(LogQOnline, Log, "XBLCompute: Waiting for session assignment");
    FQXBLComputeModule::Get().WaitForSessionAssignment();
    m_agentClient = std::make_unique<QNimbrelAgentClient>();
    if (!m_agentClient->Start(m_agentPort, FApp::GetSessionId().ToString(EGuidFormats::Digits), FPaths::GameLogDir()))
    {
        UE_LOG(LogQOnline, Warning, "XBLCompute: Failed to start nimbrel agent client");
        m_agentClient.reset();
    }
}

void AQGameSession::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    // one process may hold several worlds (a listen server's tests): only ours ends our beacon
    if (world != GetWorld()) return;
    UE_LOG(LogQOnline, Log, "AQGameSession::OnWorldCleanup: bSessionEnded=%d, bCleanupResources=%d", bSessionEnded ? 1 : 0, bCleanupResources ? 1 : 0);
    if (!bSessionEnded || !m_allocationBeaconHost) return;
    m_allocationBeaconHost->DestroyBeacon();
    m_allocationBeaconHost = nullptr;
}

void AQGameSession::OnXBLComputeShutdown()
{
    UE_LOG(LogQOnline, Log, "Shutdown message received from XBLCompute");
    FQXBLComputeModule::Get().Shutdown();
    QGameSessionCompute::QuitServer();
}

void AQGameSession::OnXBLComputeQuarantine()
{
    UE_LOG(LogQOnline, Log, "Quarantine message received from XBLCompute");
    QGameSessionCompute::QuitServer();
}
