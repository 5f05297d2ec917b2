// The project's configuration files (Config/) as the running server reads them, for tests and
// benchmarks whose classes must be configured the way the server configures them (the navigation's
// agents and mesh classes, for one). Test processes start without a configuration system; this one
// lives as long as the scope, its saved layers in a temporary directory. When a configuration is
// already installed it is left alone.
#pragma once

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/Paths.h"
#include "TestUtilities/TempDirectory.h"

class FProjectConfigScope
{
public:
    FProjectConfigScope()
    {
        if (GConfig) return;
        FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FString(m_saved.Path().string()));
        m_installed = true;
    }
    ~FProjectConfigScope()
    {
        if (m_installed) FConfigCacheIni::Reset();
    }
    FProjectConfigScope(const FProjectConfigScope&) = delete;
    FProjectConfigScope& operator=(const FProjectConfigScope&) = delete;

private:
    FTempDirectory m_saved{"dav-config"};
    bool m_installed = false;
};
