// FGDSClientApi: the seven calls the server makes into the telemetry client library, as function
// pointers resolved from the loaded library (or a test's stand-ins). A null pointer is a call that
// is not there: callers check before calling.
#pragma once

#include "Core/CoreMinimal.h"
#include "RpcClient/rpc_client.h"

struct FGDSClientApi
{
    using FInitAdv = int (*)(const char* title, const char* version, const char* serverAddress, const char* clientId, int mode);
    using FDoFrame = void (*)();
    using FCleanup = void (*)();
    using FGetChance = int (*)(uint32_t eventId);
    using FGetSessionId = int64_t (*)();
    using FGetTickTime = int32_t (*)();
    using FProcessRequest = int (*)(GDS_value* values, int count, GDS_completion_fn completion, intptr_t a, intptr_t b, intptr_t c);

    FInitAdv InitAdv = nullptr;                // GDS_client_init_adv
    FDoFrame DoFrame = nullptr;                // GDS_client_doframe
    FCleanup Cleanup = nullptr;                // GDS_client_cleanup
    FGetChance GetChance = nullptr;            // GDS_event_get_chance
    FGetSessionId GetSessionId = nullptr;      // Get_GDS_event_session_id
    FGetTickTime GetTickTime = nullptr;        // Get_GDS_ticktime_current
    FProcessRequest ProcessRequest = nullptr;  // GDS_rpc_process_request

    // Every call there.
    bool IsComplete() const { return InitAdv && DoFrame && Cleanup && GetChance && GetSessionId && GetTickTime && ProcessRequest; }
};
