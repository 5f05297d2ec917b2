/* The telemetry client library stand-in: see rpc_client.h. */
#include "rpc_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* Keeps a function in the shared object's dynamic symbol table even when the build hides symbols
   by default. */
#define RPC_EXPORT __attribute__((visibility("default")))
#define RPC_MAX_DROPPED 64
/* Largest UDP payload over IPv4: 65535 less a 20-byte IP header and an 8-byte UDP header. */
#define RPC_MAX_DATAGRAM 65507

/* These index both g_calls and g_callNames, so a new entry goes before CALL_COUNT and at the same
   position in the name table. */
enum
{
    CALL_INIT,
    CALL_DOFRAME,
    CALL_CLEANUP,
    CALL_GET_CHANCE,
    CALL_SESSION_ID,
    CALL_TICKTIME,
    CALL_PROCESS_REQUEST,
    CALL_SENT,
    CALL_DROPPED,
    CALL_COUNT
};

static const char* const g_callNames[CALL_COUNT] = {
    "GDS_client_init_adv", "GDS_client_doframe", "GDS_client_cleanup", "GDS_event_get_chance", "Get_GDS_event_session_id",
    "Get_GDS_ticktime_current", "GDS_rpc_process_request", "sent", "dropped",
};

static long long g_calls[CALL_COUNT];
/* -1 means no open socket; requests then fail without being encoded. */
static int g_socket = -1;
static struct sockaddr_in g_target;
static uint32_t g_dropped[RPC_MAX_DROPPED];
static int g_droppedCount;
static int64_t g_sessionId;
static struct timespec g_start;

static void rpc_read_settings(void)
{
    const char* port = getenv("CORVANE_TELEMETRY_PORT");
    long value = port && *port ? strtol(port, NULL, 10) : RPC_CLIENT_DEFAULT_PORT;
    /* Zero, negative, oversized or non-numeric ports fall back to the default, so the cast to 16
       bits cannot truncate. */
    if (value <= 0 || value > 65535) value = RPC_CLIENT_DEFAULT_PORT;
    g_target.sin_port = htons((uint16_t)value);

    g_droppedCount = 0;
    const char* list = getenv("CORVANE_TELEMETRY_DROP");
    while (list && *list && g_droppedCount < RPC_MAX_DROPPED)
    {
        char* end = NULL;
        /* Base 0 accepts decimal, 0x hex and leading-zero octal. "0x10,7" stores 16, fails at the
           comma, skips it, then stores 7. */
        const unsigned long id = strtoul(list, &end, 0);
        if (end == list)
        {
            ++list;
            continue;
        }
        g_dropped[g_droppedCount++] = (uint32_t)id;
        list = end;
    }
}

RPC_EXPORT int GDS_client_init_adv(const char* title, const char* version, const char* serverAddress, const char* clientId, int mode)
{
    ++g_calls[CALL_INIT];
    /* A repeated init closes the previous socket first, so the descriptor is not leaked. */
    if (g_socket >= 0)
    {
        close(g_socket);
        g_socket = -1;
    }
    memset(&g_target, 0, sizeof(g_target));
    g_target.sin_family = AF_INET;
    /* Must follow the memset, which would otherwise wipe the port stored here. */
    rpc_read_settings();
    clock_gettime(CLOCK_MONOTONIC, &g_start);
    g_sessionId = ((int64_t)g_start.tv_sec << 20) ^ (int64_t)g_start.tv_nsec ^ ((int64_t)getpid() << 40);
    if (g_sessionId < 0) g_sessionId = -g_sessionId;
    /* Takes a dotted IPv4 address only; a host name fails and leaves the socket at -1. */
    if (!serverAddress || inet_pton(AF_INET, serverAddress, &g_target.sin_addr) != 1) return -1;
    g_socket = socket(AF_INET, SOCK_DGRAM, 0);
    return g_socket >= 0 ? 0 : -1;
}

RPC_EXPORT void GDS_client_doframe(void) { ++g_calls[CALL_DOFRAME]; }

RPC_EXPORT void GDS_client_cleanup(void)
{
    ++g_calls[CALL_CLEANUP];
    if (g_socket >= 0) close(g_socket);
    g_socket = -1;
}

RPC_EXPORT int GDS_event_get_chance(uint32_t eventId)
{
    ++g_calls[CALL_GET_CHANCE];
    for (int i = 0; i < g_droppedCount; ++i)
    {
        if (g_dropped[i] == eventId)
        {
            ++g_calls[CALL_DROPPED];
            /* 1 means the event is on the drop list, 0 that it is not. */
            return 1;
        }
    }
    return 0;
}

RPC_EXPORT int64_t Get_GDS_event_session_id(void)
{
    ++g_calls[CALL_SESSION_ID];
    return g_sessionId;
}

RPC_EXPORT int32_t Get_GDS_ticktime_current(void)
{
    ++g_calls[CALL_TICKTIME];
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* The nanosecond part may be negative: from 5.9 s to 7.1 s gives 2000 - 800 = 1200 ms. */
    const int64_t ms = (int64_t)(now.tv_sec - g_start.tv_sec) * 1000 + (now.tv_nsec - g_start.tv_nsec) / 1000000;
    return (int32_t)ms;
}

RPC_EXPORT int GDS_rpc_process_request(GDS_value* values, int count, GDS_completion_fn completion, intptr_t a, intptr_t b, intptr_t c)
{
    ++g_calls[CALL_PROCESS_REQUEST];
    int result = -1;
    const int bytes = g_socket >= 0 ? GDS_value_encoded_byte_count(values, count) : -1;
    /* An empty request measures 0 bytes and is reported as failed, like one too large for a
       datagram. */
    if (bytes > 0 && bytes <= RPC_MAX_DATAGRAM)
    {
        uint8_t* buffer = (uint8_t*)malloc((size_t)bytes);
        /* The buffer has exactly the measured size, so values must not change between measuring
           and encoding. Success means the system accepted the whole datagram, not that it arrived. */
        if (buffer && GDS_value_encode_values(values, count, buffer) == 0 &&
            sendto(g_socket, buffer, (size_t)bytes, 0, (const struct sockaddr*)&g_target, sizeof(g_target)) == bytes)
        {
            ++g_calls[CALL_SENT];
            result = 0;
        }
        free(buffer);
    }
    if (completion)
    {
        /* The completion runs before this function returns, on failure too, and its record lives
           on the stack, so it must not keep the pointer. */
        GDS_completion record = {NULL, result, NULL};
        completion(&record);
    }
    return result;
}

RPC_EXPORT long long rpc_client_call_count(const char* operation)
{
    for (int i = 0; operation && i < CALL_COUNT; ++i)
    {
        if (strcmp(g_callNames[i], operation) == 0) return g_calls[i];
    }
    /* Separates an unknown or null name from a known one with a count of 0. */
    return -1;
}

/* Clears the counters only; the socket, session id and drop list stay. */
RPC_EXPORT void rpc_client_reset_counts(void) { memset(g_calls, 0, sizeof(g_calls)); }
