// The server services module: a small helper for reporting what the process measures (QJSonUDP, the
// metrics sender). The module keeps no state of its own; this file holds what belongs to the module
// as a whole: its log category and its module object.
#pragma once

#include "Core/CoreMinimal.h"

// Every line of the metrics sender, warnings all.
DECLARE_LOG_CATEGORY_EXTERN(LogQJsonUDP, Log, VeryVerbose);

// The module object: linked statically, nothing to start or stop, and not reloadable, since its
// users hold its objects for the life of the process.
class FQUtilsModule
{
public:
    // The name the module is known by.
    static constexpr const char* ModuleName = "QUtils";

    void StartupModule() {}
    void ShutdownModule() {}
    bool SupportsDynamicReloading() const { return false; }
};
