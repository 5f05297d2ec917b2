// An empty engine configuration of its own for a test that reads engine settings: GConfig and
// GEngineIni point at it until Restore or the end of the scope, so a failed assertion on the way
// never leaves the next test with a configuration that is gone.
#pragma once

#include "Core/Config/ConfigCacheIni.h"

class FEngineConfigScope
{
public:
    explicit FEngineConfigScope(const char* engineIni) : m_savedConfig(GConfig), m_savedEngineIni(GEngineIni)
    {
        GConfig = &m_config;
        GEngineIni = engineIni;
    }
    ~FEngineConfigScope() { Restore(); }
    FEngineConfigScope(const FEngineConfigScope&) = delete;
    FEngineConfigScope& operator=(const FEngineConfigScope&) = delete;

    FConfigCacheIni& Config() { return m_config; }
    // The configuration before the scope, again.
    void Restore()
    {
        if (!m_active) return;
        GConfig = m_savedConfig;
        GEngineIni = m_savedEngineIni;
        m_active = false;
    }

private:
    FConfigCacheIni m_config;
    FConfigCacheIni* m_savedConfig;
    FString m_savedEngineIni;
    bool m_active = true;
};
