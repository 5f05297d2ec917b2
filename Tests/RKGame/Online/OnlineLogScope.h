// Shows LogQOnline's progress lines (Log) for the length of a scope; the category stays at Display
// outside it.
#pragma once

#include "RKGameModule.h"

class FOnlineLogScope
{
public:
    FOnlineLogScope() { LogQOnline.SetVerbosity(ELogVerbosity::Log); }
    ~FOnlineLogScope() { LogQOnline.SetVerbosity(ELogVerbosity::Display); }
    FOnlineLogScope(const FOnlineLogScope&) = delete;
    FOnlineLogScope& operator=(const FOnlineLogScope&) = delete;
};
