/* rpc_client: the telemetry client library the server loads at run time (librpc_client.so under
 * Binaries/ThirdParty/CorvaneTelemetry/libs/x64/). This one is our own stand-in for the backend's
 * closed library: it carries each request, encoded through the server's exported codec, as one UDP
 * datagram to the address given at init, drops the events its settings list, and counts every call
 * so that tests can read what it was asked.
 *
 * Settings, read from the environment at GDS_client_init_adv:
 *   CORVANE_TELEMETRY_PORT   the UDP port requests go to (default RPC_CLIENT_DEFAULT_PORT)
 *   CORVANE_TELEMETRY_DROP   event ids to drop, decimal or 0x-hex, separated by commas or spaces
 *
 * Single-threaded: the server calls it on its game thread.
 */
#ifndef RPC_CLIENT_H
#define RPC_CLIENT_H

#include "GDSValue.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RPC_CLIENT_DEFAULT_PORT 7557

/* What a request's completion function receives; the server's forward to callback when it is set. */
typedef struct GDS_completion
{
    void (*callback)(struct GDS_completion* completion);
    int result; /* 0 sent, -1 not sent */
    void* user;
} GDS_completion;
typedef void (*GDS_completion_fn)(GDS_completion* completion);

/* ---- the seven calls the server makes ---- */
/* -1 when the server address is not an IPv4 address or no socket could be opened */
int GDS_client_init_adv(const char* title, const char* version, const char* serverAddress, const char* clientId, int mode);
void GDS_client_doframe(void);
void GDS_client_cleanup(void);
/* non-zero: the event is dropped */
int GDS_event_get_chance(uint32_t eventId);
int64_t Get_GDS_event_session_id(void);
/* milliseconds since init */
int32_t Get_GDS_ticktime_current(void);
/* Sends the records as one datagram and calls completion (when given) before returning; -1 when not
 * initialised or the records do not encode into one datagram. The records are only read. */
int GDS_rpc_process_request(GDS_value* values, int count, GDS_completion_fn completion, intptr_t a, intptr_t b, intptr_t c);

/* ---- what it was asked (for tests) ---- */
/* Calls of the named operation ("GDS_client_doframe", ...) since load or the last reset, and the
 * pseudo-operations "sent" (datagrams sent) and "dropped" (events get_chance dropped). */
long long rpc_client_call_count(const char* operation);
void rpc_client_reset_counts(void);

#ifdef __cplusplus
}
#endif

#endif /* RPC_CLIENT_H */
