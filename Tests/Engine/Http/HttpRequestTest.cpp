// The HTTP client against a small cpp-httplib server on 127.0.0.1, on a port the system picks, run on
// its own thread for the length of each test.
#include <httplib.h>

#include "Http/HttpModule.h"
#include "Http/HttpRequest.h"
#include "Http/HttpUrl.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "TestUtilities/EngineConfigScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// Requests go through the HTTP module to the local server, and their results come back as tasks
// that run only when a test pumps the game thread. The fixture binds each request's completion to
// a local record, and tests either pump until that record is filled or hold the pump back to look
// at the state before delivery. The last tests need no server: they check URL parsing and status
// names alone. This limit bounds the waiting loops, so a lost completion fails a test instead of
// hanging it.
constexpr double WaitLimitSeconds = 10.0;

class FTestHttpServer
{
public:
    FTestHttpServer()
    {
        m_server.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Reply", "yes");
            response.set_header("X-Multi", "a");
            // The header container is a multimap, so this adds a second X-Multi line beside the
            // first. The client is expected to join the two as "a, b".
            response.headers.emplace("X-Multi", "b");
            response.set_content("{\"method\":\"" + request.method + "\",\"who\":\"" + request.get_param_value("who") + "\",\"header\":\"" +
                                     request.get_header_value("X-Test") + "\"}",
                                 "application/json");
        });
        m_server.Post("/json", [](const httplib::Request& request, httplib::Response& response) {
            // A status other than the usual 200 shows that the client passes on the code it
            // received. The request's content type travels back in a header of its own, so a test
            // can see what was really sent.
            response.status = 201;
            response.set_header("X-Request-Content-Type", request.get_header_value("Content-Type"));
            response.set_content(request.body, "application/json");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            // Holds the answer back until Release() or for five seconds at most. The predicate is
            // checked before waiting, so a request that comes after Release() is answered at once.
            m_released.wait_for(lock, std::chrono::seconds(5), [this] { return m_bReleased; });
            response.set_content("late", "text/plain");
        });
        m_server.Get("/big", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.get_param_value("size")), 'x'), "text/plain");
        });
        m_server.Get("/stream", [](const httplib::Request& request, httplib::Response& response) {
            const size_t total = std::stoul(request.get_param_value("size"));
            // The lambda is mutable because sent lives in its own copy and carries the progress
            // from one call to the next. Only whole chunks go out, so a size of 3000 takes three
            // of them, while 2500 would also send 3000 bytes.
            response.set_chunked_content_provider("text/plain", [total, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (sent >= total)
                {
                    sink.done();
                    return true;
                }
                const std::string chunk(1000, 'y');
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Binding happens here and not on the thread, so the port is known before a test can ask
        // for a URL.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server that has begun listening.
        const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
        while (!m_server.is_running() && FPlatformTime::Seconds() < deadline) FPlatformProcess::Sleep(0.001f);
    }

    ~FTestHttpServer()
    {
        // A handler still waiting in /slow would hold up the shutdown, so it is let go before
        // stop(). The join must come last but cannot be left out: destroying a joinable
        // std::thread ends the process.
        Release();
        m_server.stop();
        m_thread.join();
    }

    // Lets the handlers that wait finish.
    void Release()
    {
        // The flag changes under the mutex so that a handler cannot check it, miss the
        // notification and then go to sleep. It is not set back, but each test has a fixture, and
        // so a server, of its own.
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_released.notify_all();
    }

    FString Url(const char* path) const { return FString::Printf("http://127.0.0.1:%d%s", m_port, path); }
    int32 GetPort() const { return m_port; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int32 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased = false;
};

// What the completion delegate received. Calls is a count and not a flag, so tests can tell a
// single completion from a repeated one. Request is a shared pointer and keeps the request alive
// for as long as the record holds it.
struct FCompletion
{
    int32 Calls = 0;
    FHttpRequestPtr Request;
    FHttpResponsePtr Response;
    bool bConnected = false;
};

class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Task queue and module are shared by the whole process, so both are put back before and
        // after each test. Otherwise a setting such as the 4000-byte response limit would carry
        // over into the next one.
        FGameThreadTasks::Reset();
        FHttpModule::Get().ResetSettings();
    }
    void TearDown() override
    {
        // The server is released first, so that no handler is still holding back an answer while
        // the module shuts down. The test's local FCompletion is already gone at this point, so a
        // bound completion must not run from here on: its lambda would write through a dangling
        // reference.
        m_server.Release();
        FHttpModule::Get().Shutdown();
        FGameThreadTasks::Reset();
        FHttpModule::Get().ResetSettings();
    }

    // The lambda captures the completion by reference, so the record must outlive the last pump
    // that can deliver to it. Tests therefore declare it before the request.
    TSharedRef<IHttpRequest> MakeRequest(const FString& url, FCompletion& completion, const char* verb = "GET")
    {
        TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
        request->SetURL(url);
        request->SetVerb(verb);
        request->OnProcessRequestComplete().BindLambda([&completion](FHttpRequestPtr req, FHttpResponsePtr response, bool bConnected) {
            ++completion.Calls;
            completion.Request = req;
            completion.Response = response;
            completion.bConnected = bConnected;
        });
        return request;
    }

    // Pumps the game thread until the completion has run.
    static bool PumpUntilComplete(const FCompletion& completion)
    {
        const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
        while (FPlatformTime::Seconds() < deadline)
        {
            FGameThreadTasks::Pump();
            // Returns at the first completion and does not look for a second. A test that must
            // rule out a repeat has to pump again itself.
            if (completion.Calls > 0) return true;
            FPlatformProcess::Sleep(0.001f);
        }
        return false;
    }

    FTestHttpServer m_server;
};
}

TEST_F(HttpRequestTest, GetCompletesOnlyWhenTheGameThreadPumps)
{
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/echo?who=tester&x=1"), completion);
    request->SetHeader("X-Test", "hello");
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::NotStarted);
    ASSERT_TRUE(request->ProcessRequest());
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Processing);

    // The worker finishes and posts; nothing reaches the delegate until the pump.
    const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
    while (FGameThreadTasks::GetNumPending() == 0 && FPlatformTime::Seconds() < deadline) FPlatformProcess::Sleep(0.001f);
    // The loop above only watches the queue, so the finished result is still waiting here. The
    // status stays at Processing until the pump, which means game code never sees a request finish
    // in the middle of its own work.
    ASSERT_EQ(FGameThreadTasks::GetNumPending(), 1);
    EXPECT_EQ(completion.Calls, 0);
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Processing);
    FGameThreadTasks::Pump();

    ASSERT_EQ(completion.Calls, 1);
    EXPECT_TRUE(completion.bConnected);
    EXPECT_EQ(completion.Request.Get(), &*request);
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Succeeded);
    ASSERT_TRUE(completion.Response.IsValid());
    // The delegate and the request hand out the same response object, not two equal ones.
    EXPECT_EQ(completion.Response.Get(), request->GetResponse().Get());
    EXPECT_EQ(completion.Response->GetResponseCode(), 200);
    EXPECT_EQ(completion.Response->GetContentAsString(), FString("{\"method\":\"GET\",\"who\":\"tester\",\"header\":\"hello\"}"));
    EXPECT_EQ(completion.Response->GetContentType(), FString("application/json"));
    // The server sent "X-Reply"; looking it up in lower case shows that header names ignore case.
    EXPECT_EQ(completion.Response->GetHeader("x-reply"), FString("yes"));
    EXPECT_EQ(completion.Response->GetHeader("X-Multi"), FString("a, b"));
    EXPECT_EQ(completion.Response->GetHeader("X-Absent"), FString());
    EXPECT_TRUE(completion.Response->GetAllHeaders().Contains(FString("X-Reply: yes")));
    EXPECT_EQ(completion.Response->GetURL(), m_server.Url("/echo?who=tester&x=1"));
    EXPECT_EQ(completion.Response->GetURLParameter("who"), FString("tester"));
    EXPECT_EQ(completion.Response->GetContentLength(), completion.Response->GetContent().Num());
    EXPECT_GT(request->GetElapsedTime(), 0.0f);
    // The elapsed time stops with the request: a pause of 10 ms must leave the value exactly as it
    // was.
    const float elapsed = request->GetElapsedTime();
    FPlatformProcess::Sleep(0.01f);
    EXPECT_EQ(request->GetElapsedTime(), elapsed);
}

TEST_F(HttpRequestTest, PostSendsJsonBodyAndHeaders)
{
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/json"), completion, "post");
    request->SetHeader("Content-Type", "application/json");
    request->SetContentAsString("{\"titleId\":\"RK\",\"variants\":[1,2]}");
    EXPECT_EQ(request->GetVerb(), FString("POST"));
    // The verb was given as "post" and is read back in upper case. The length counts the bytes of
    // the body without a terminator: 33 for this text.
    EXPECT_EQ(request->GetContentLength(), 33);
    ASSERT_TRUE(request->ProcessRequest());
    ASSERT_TRUE(PumpUntilComplete(completion));

    ASSERT_TRUE(completion.bConnected);
    EXPECT_EQ(completion.Response->GetResponseCode(), 201);
    EXPECT_EQ(completion.Response->GetContentAsString(), FString("{\"titleId\":\"RK\",\"variants\":[1,2]}"));
    EXPECT_EQ(completion.Response->GetHeader("X-Request-Content-Type"), FString("application/json"));

    // Binary content the same way.
    FCompletion binary;
    TSharedRef<IHttpRequest> second = MakeRequest(m_server.Url("/json"), binary, "POST");
    // The zero byte in front would cut the body to nothing if it were handled as a C string
    // anywhere on the way. No content type is set, so the client is expected to send
    // application/octet-stream.
    second->SetContent(TArray<uint8>{0, 1, 2, 255});
    ASSERT_TRUE(second->ProcessRequest());
    ASSERT_TRUE(PumpUntilComplete(binary));
    EXPECT_EQ(binary.Response->GetContent(), (TArray<uint8>{0, 1, 2, 255}));
    EXPECT_EQ(binary.Response->GetHeader("X-Request-Content-Type"), FString("application/octet-stream"));
}

TEST_F(HttpRequestTest, MissingPathIsA404Response)
{
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/no/such/path"), completion);
    ASSERT_TRUE(request->ProcessRequest());
    ASSERT_TRUE(PumpUntilComplete(completion));
    EXPECT_TRUE(completion.bConnected);
    // Succeeded means that a response arrived, whatever its code. Callers have to check the code
    // as well, for example with IsOk, which is false for 404.
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Succeeded);
    ASSERT_TRUE(completion.Response.IsValid());
    EXPECT_EQ(completion.Response->GetResponseCode(), EHttpResponseCodes::NotFound);
    EXPECT_FALSE(EHttpResponseCodes::IsOk(completion.Response->GetResponseCode()));
}

TEST_F(HttpRequestTest, ServerSlowerThanTheTimeoutFailsTheRequest)
{
    FLogCapture capture;
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/slow"), completion);
    // The server holds /slow for up to five seconds, so the 0.3 second limit runs out first. A
    // timeout ends in Failed, without a response, and is kept apart from Failed_ConnectionError.
    request->SetTimeout(0.3f);
    EXPECT_FLOAT_EQ(request->GetTimeout(), 0.3f);
    ASSERT_TRUE(request->ProcessRequest());
    ASSERT_TRUE(PumpUntilComplete(completion));
    EXPECT_EQ(completion.Calls, 1);
    EXPECT_FALSE(completion.bConnected);
    EXPECT_FALSE(completion.Response.IsValid());
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Failed);
    EXPECT_GE(request->GetElapsedTime(), 0.3f);
    EXPECT_TRUE(capture.Contains("timed out", "LogHttp", ELogVerbosity::Warning));
}

TEST_F(HttpRequestTest, NobodyListeningIsAConnectionError)
{
    // A port that was just bound and is free again.
    int32 closedPort = 0;
    {
        std::unique_ptr<FSocket> probe(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, "probe"));
        // Port 0 lets the system choose a free one. The probe never listens, and it is destroyed
        // at the end of this block, so the number is read before that.
        ASSERT_TRUE(probe && probe->Bind(FInternetAddr(0x7F000001u, 0)));
        closedPort = probe->GetPortNo();
    }
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(FString::Printf("http://127.0.0.1:%d/echo", closedPort), completion);
    ASSERT_TRUE(request->ProcessRequest());
    ASSERT_TRUE(PumpUntilComplete(completion));
    EXPECT_FALSE(completion.bConnected);
    EXPECT_FALSE(completion.Response.IsValid());
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Failed_ConnectionError);
}

TEST_F(HttpRequestTest, MalformedUrlFailsCleanlyWithOneCompletion)
{
    // In turn: nothing at all, no scheme, a scheme that is not supported, no host twice, a port
    // above 65535, a port that is not a number, a space in the host, and user information.
    const char* urls[] = {"", "127.0.0.1/echo", "ftp://127.0.0.1/x", "http://", "http://:80/", "http://host:99999/", "http://host:x/",
                          "http://a b/", "http://user@host/"};
    for (const char* url : urls)
    {
        SCOPED_TRACE(url);
        FLogCapture capture;
        FCompletion completion;
        TSharedRef<IHttpRequest> request = MakeRequest(url, completion);
        // A false return does not mean that the delegate stays silent: the completion is still
        // queued and arrives with the next pump. Code that handles the failure at both places
        // would handle it twice.
        EXPECT_FALSE(request->ProcessRequest());
        EXPECT_EQ(completion.Calls, 0);
        FGameThreadTasks::Pump();
        EXPECT_EQ(completion.Calls, 1);
        EXPECT_FALSE(completion.bConnected);
        EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Failed);
        EXPECT_TRUE(capture.Contains("malformed URL", "LogHttp", ELogVerbosity::Warning));
    }
}

TEST_F(HttpRequestTest, ResponseAboveTheLimitFailsWithALogLine)
{
    FHttpModule::Get().SetMaxResponseSize(4000);
    struct FCase
    {
        const char* Path;
        bool bSucceeds;
    };
    // /big declares its length; /stream is chunked and only counted as it arrives.
    const FCase cases[] = {{"/big?size=4000", true}, {"/big?size=4001", false}, {"/stream?size=3000", true}, {"/stream?size=9000", false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Path);
        FLogCapture capture;
        FCompletion completion;
        TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url(c.Path), completion);
        ASSERT_TRUE(request->ProcessRequest());
        ASSERT_TRUE(PumpUntilComplete(completion));
        EXPECT_EQ(completion.bConnected, c.bSucceeds);
        EXPECT_EQ(request->GetStatus(), c.bSucceeds ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed);
        // The warning must appear exactly when the request fails, so a response within the limit
        // has to leave the log without it.
        EXPECT_EQ(capture.Contains("larger than 4000 bytes", "LogHttp", ELogVerbosity::Warning), !c.bSucceeds);
        if (c.bSucceeds)
        {
            EXPECT_LE(completion.Response->GetContentLength(), 4000);
        }
    }
}

TEST_F(HttpRequestTest, CancelEndsARunningRequestOnce)
{
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/slow"), completion);
    // Cancelling before the start changes nothing: the status stays NotStarted and the request can
    // still be processed.
    request->CancelRequest();
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::NotStarted);
    ASSERT_TRUE(request->ProcessRequest());
    // A request that is already running refuses a second start, and the refusal does not disturb
    // the first.
    EXPECT_FALSE(request->ProcessRequest());
    request->CancelRequest();
    request->CancelRequest();
    ASSERT_TRUE(PumpUntilComplete(completion));
    // The worker lets go promptly: the server still holds its answer back.
    const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
    while (FHttpModule::Get().GetNumActiveRequests() > 0 && FPlatformTime::Seconds() < deadline) FPlatformProcess::Sleep(0.001f);
    EXPECT_EQ(FHttpModule::Get().GetNumActiveRequests(), 0);
    // By now no request is active, so a second completion posted by the worker would be in the
    // queue. This pump would deliver it and raise Calls to 2.
    FGameThreadTasks::Pump();
    EXPECT_EQ(completion.Calls, 1);
    EXPECT_FALSE(completion.bConnected);
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Failed);
}

TEST_F(HttpRequestTest, UnboundCompletionAfterCancelIsNeverCalled)
{
    FCompletion completion;
    TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/slow"), completion);
    ASSERT_TRUE(request->ProcessRequest());
    // Unbinding has to come before the pump, since that is when the delegate would run. The status
    // still moves to Failed without a listener.
    request->OnProcessRequestComplete().Unbind();
    request->CancelRequest();
    // PumpUntilComplete would be no use here: with the delegate unbound, Calls stays 0 and the
    // wait would run to its limit. Shutting the module down ends the work before the single pump.
    FHttpModule::Get().Shutdown();
    FGameThreadTasks::Pump();
    EXPECT_EQ(completion.Calls, 0);
    EXPECT_EQ(request->GetStatus(), EHttpRequestStatus::Failed);
}

TEST_F(HttpRequestTest, RequestKeepsItselfAliveUntilItsCompletion)
{
    FCompletion completion;
    {
        TSharedRef<IHttpRequest> request = MakeRequest(m_server.Url("/echo?who=nobody"), completion);
        // The only reference the test holds goes away with this block, most likely while the
        // request is still running. The completion must come all the same.
        ASSERT_TRUE(request->ProcessRequest());
    }
    ASSERT_TRUE(PumpUntilComplete(completion));
    ASSERT_TRUE(completion.Request.IsValid());
    EXPECT_EQ(completion.Request->GetStatus(), EHttpRequestStatus::Succeeded);
    EXPECT_EQ(completion.Request->GetURLParameter("who"), FString("nobody"));
    // The record now holds the last strong reference. If the module or the request itself kept
    // another after completion, the weak pointer would stay valid after the reset and show the
    // leak.
    TWeakPtr<IHttpRequest> weak(completion.Request);
    completion.Request.Reset();
    EXPECT_FALSE(weak.IsValid());
}

TEST_F(HttpRequestTest, RequestHeadersReplaceByNameIgnoringCase)
{
    TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
    request->SetHeader("Content-Type", "text/plain");
    request->SetHeader("X-Trace", "1");
    request->SetHeader("content-type", "application/json");
    EXPECT_EQ(request->GetHeader("CONTENT-TYPE"), FString("application/json"));
    EXPECT_EQ(request->GetContentType(), FString("application/json"));
    const TArray<FString> all = request->GetAllHeaders();
    ASSERT_EQ(all.Num(), 2);
    // Three calls leave two headers, and the replaced one keeps its place at the front. The 14
    // characters are the name, the colon and the space; the new value is covered by the checks
    // above.
    EXPECT_EQ(all[0].Left(14), FString("Content-Type: "));
    EXPECT_EQ(all[1], FString("X-Trace: 1"));
    EXPECT_EQ(request->GetVerb(), FString("GET"));
    EXPECT_FLOAT_EQ(request->GetElapsedTime(), 0.0f);
}

TEST_F(HttpRequestTest, DefaultTimeoutComesFromTheEngineIni)
{
    FEngineConfigScope configScope("HttpTestEngine.ini");
    FConfigCacheIni& config = configScope.Config();

    EXPECT_FLOAT_EQ(FHttpModule::Get().GetHttpTimeout(), 180.0f);
    EXPECT_EQ(FHttpModule::Get().GetMaxResponseSize(), 16 * 1024 * 1024);
    // The getters have already been called once, so the new values show up only if the settings
    // are read again and not kept from the first call.
    config.SetFloat("HTTP", "HttpTimeout", 42.5f, GEngineIni);
    config.SetInt("HTTP", "MaxResponseSize", 1024, GEngineIni);
    EXPECT_FLOAT_EQ(FHttpModule::Get().GetHttpTimeout(), 42.5f);
    EXPECT_EQ(FHttpModule::Get().GetMaxResponseSize(), 1024);

    TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
    EXPECT_FLOAT_EQ(request->GetTimeout(), 42.5f);
    request->SetTimeout(5.0f);
    EXPECT_FLOAT_EQ(request->GetTimeout(), 5.0f);
    request->ClearTimeout();
    // This default is set after the request was created and cleared of its own timeout. The
    // request must report 7, so it looks the default up when asked; the value set in code also
    // wins over the 42.5 from the ini.
    FHttpModule::Get().SetHttpTimeout(7.0f);
    EXPECT_FLOAT_EQ(request->GetTimeout(), 7.0f);

    configScope.Restore();
}

TEST(HttpUrlTest, TakesUrlsApart)
{
    struct FCase
    {
        const char* Url;
        const char* Scheme;
        const char* Host;
        int32 Port;
        const char* PathAndQuery;
    };
    // Without a port the scheme decides: 80 for http, 443 for https. An empty path becomes "/",
    // also in front of a bare query, so "?x=1" turns into "/?x=1". The fragment is dropped, and an
    // IPv6 host loses its brackets.
    const FCase cases[] = {
        {"http://127.0.0.1:8080/QNimbrelService.svc/qosservers", "http", "127.0.0.1", 8080, "/QNimbrelService.svc/qosservers"},
        {"HTTP://Example.com", "http", "Example.com", 80, "/"},
        {"https://host/a?b=c#frag", "https", "host", 443, "/a?b=c"},
        {"http://host?x=1", "http", "host", 80, "/?x=1"},
        {"http://[::1]:9000/v6", "http", "::1", 9000, "/v6"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Url);
        FHttpUrl url;
        ASSERT_TRUE(FHttpUrl::Parse(c.Url, url));
        EXPECT_EQ(url.Scheme, FString(c.Scheme));
        // Compared with case, because the host must stay as it was written: Example.com is not
        // turned into lower case.
        EXPECT_TRUE(url.Host.Equals(c.Host, ESearchCase::CaseSensitive));
        EXPECT_EQ(url.Port, c.Port);
        EXPECT_TRUE(url.PathAndQuery.Equals(c.PathAndQuery, ESearchCase::CaseSensitive));
    }
    FHttpUrl v6;
    ASSERT_TRUE(FHttpUrl::Parse("http://[::1]:9000/", v6));
    // The brackets come back here; without them the colons of the address could not be told from
    // the one before the port.
    EXPECT_EQ(v6.GetSchemeHostPort(), FString("http://[::1]:9000"));

    // Among these are an IPv6 address without brackets, one whose bracket is never closed, one
    // with text between bracket and path, port 0, a colon with no port after it, and a line break
    // in the path.
    const char* bad[] = {"", "host/path", "http:/host", "http://", "http://[::1", "http://[::1]x/", "http://h:0/", "http://h:/",
                         "http://::1/", "http://h/\n", "http://u:p@h/"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        FHttpUrl url;
        EXPECT_FALSE(FHttpUrl::Parse(text, url));
    }
}

TEST(HttpUrlTest, ReadsDecodedQueryParameters)
{
    // Both %20 and + decode to a space, so "A%20B+C" reads as "A B C", while the invalid escape
    // %zz is left as it stands. The search ends at the #, so the second name is not found. Empty,
    // valueless and absent parameters all give an empty string and cannot be told apart by the
    // result.
    const FString url("http://h/p?name=A%20B+C&empty=&flag&bad=%zz#name=fragment");
    EXPECT_TRUE(FHttpUrl::GetQueryParameter(url, "name").Equals("A B C", ESearchCase::CaseSensitive));
    EXPECT_EQ(FHttpUrl::GetQueryParameter(url, "empty"), FString());
    EXPECT_EQ(FHttpUrl::GetQueryParameter(url, "flag"), FString());
    EXPECT_EQ(FHttpUrl::GetQueryParameter(url, "bad"), FString("%zz"));
    EXPECT_EQ(FHttpUrl::GetQueryParameter(url, "missing"), FString());
    EXPECT_EQ(FHttpUrl::GetQueryParameter("http://h/p", "name"), FString());
}

TEST(HttpRequestStatusTest, NamesEveryStatus)
{
    EXPECT_STREQ(EHttpRequestStatus::ToString(EHttpRequestStatus::NotStarted), "NotStarted");
    EXPECT_STREQ(EHttpRequestStatus::ToString(EHttpRequestStatus::Failed_ConnectionError), "Failed_ConnectionError");
    EXPECT_STREQ(EHttpRequestStatus::ToString(EHttpRequestStatus::Succeeded), "Succeeded");
    EXPECT_FALSE(EHttpRequestStatus::IsFinished(EHttpRequestStatus::Processing));
    // Failure counts as finished too, so code that waits on IsFinished must still check how the
    // request ended.
    EXPECT_TRUE(EHttpRequestStatus::IsFinished(EHttpRequestStatus::Failed));
}
