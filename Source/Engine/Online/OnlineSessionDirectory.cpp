/*
 * Hosts, finds and invites to game sessions through an HTTP directory that speaks JSON. Hosting
 * sends a session record by POST, PUT or DELETE; searching posts a query, parses the records that
 * come back and filters them again here; invites are fetched by a request that repeats while a
 * listener is bound. Requests go through SendRequest, and their callbacks check the present state
 * against what they captured, since a session or search may be gone by the time the answer
 * arrives. Values in a reply are checked for type, range and length before they enter a session.
 */
#include "Online/OnlineSessionDirectory.h"

#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/Url.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Http/HttpModule.h"
#include "Net/NetDriver.h"
#include "Net/Transport/PacketTransport.h"
#include "Online/OnlineSubsystem.h"

#include <cmath>

namespace OnlineSessionDirectoryWire
{
// Keys that FindSessions leaves out of the query it sends. They are conditions to be judged on the
// results, in MatchesLocally and the general match it calls.
bool IsSpecialSearchKey(FName key)
{
    return key == SEARCH_DEDICATED_ONLY || key == SEARCH_EMPTY_SERVERS_ONLY || key == SEARCH_SECURE_SERVERS_ONLY || key == SEARCH_PRESENCE;
}

// Decides which settings WriteSessionRecord sends; a setting with another advertisement type is
// left out of the record.
bool IsAdvertisedToService(EOnlineDataAdvertisementType::Type type)
{
    return type == EOnlineDataAdvertisementType::ViaOnlineService || type == EOnlineDataAdvertisementType::ViaOnlineServiceAndPing;
}

// Names and ids: letters, digits and a few marks, nothing a log line or a URL path would trip on.
bool IsNameText(const FString& text, int32 maxLength)
{
    // Empty text fails here, whereas IsPlainText accepts it.
    if (text.IsEmpty() || text.Len() > maxLength) return false;
    for (const char c : text.View())
    {
        // Slash, question mark, percent sign and space are outside this set, so an id appended to
        // "/sessions/" cannot add a path segment or a query.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Printable text of bounded length (no control characters).
bool IsPlainText(const FString& text, int32 maxLength)
{
    if (text.Len() > maxLength) return false;
    for (const char c : text.View())
    {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative there and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Writes the type beside the value, so that an int32 5 becomes {"type": "Int32", "value": 5} and
// comes back as an int32, though JSON has a single number type. An Empty value gets no "value"
// field, and ReadValue refuses such an object.
TSharedPtr<FJsonObject> WriteValue(const FVariantData& data)
{
    TSharedPtr<FJsonObject> value = MakeShared<FJsonObject>();
    value->SetStringField("type", EOnlineKeyValuePairDataType::ToString(data.GetType()));
    int32 i = 0;
    float f = 0.0f;
    bool b = false;
    FString s;
    // GetValue succeeds only for the type that is held, so one branch at most runs and the order
    // of the tests does not matter.
    if (data.GetValue(i)) value->SetNumberField("value", i);
    else if (data.GetValue(f)) value->SetNumberField("value", f);
    else if (data.GetValue(b)) value->SetBoolField("value", b);
    else if (data.GetValue(s)) value->SetStringField("value", s);
    return value;
}

bool ReadWholeNumber(const FJsonValue& value, double low, double high, int32& out)
{
    if (value.Type != EJson::Number) return false;
    const double number = value.AsNumber();
    // The range is tested before the cast, because converting a double that does not fit an int32
    // is undefined. 5.0 passes as 5; 5.5 is refused and leaves out as it was.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high) return false;
    out = static_cast<int32>(number);
    return true;
}

// The counterpart of WriteValue. The type text picks the check, and the JSON value has to agree
// with it: type "Int32" with the value "5" in quotes is refused, not converted. out changes only
// when the result is true.
bool ReadValue(const FJsonValue& json, FVariantData& out)
{
    if (json.Type != EJson::Object || !json.AsObject().IsValid()) return false;
    const FJsonObject& object = *json.AsObject();
    FString type;
    const TSharedPtr<FJsonValue> value = object.TryGetField("value");
    if (!object.TryGetStringField("type", type) || !value.IsValid()) return false;
    if (type.Equals("Int32"))
    {
        int32 i = 0;
        if (!ReadWholeNumber(*value, -2147483648.0, 2147483647.0, i)) return false;
        out.SetValue(i);
        return true;
    }
    if (type.Equals("Float"))
    {
        // The largest float is about 3.4e38, so a number within this bound cannot overflow in the
        // cast below.
        if (value->Type != EJson::Number || !std::isfinite(value->AsNumber()) || std::fabs(value->AsNumber()) > 3.0e38) return false;
        out.SetValue(static_cast<float>(value->AsNumber()));
        return true;
    }
    if (type.Equals("Bool"))
    {
        if (value->Type != EJson::Boolean) return false;
        out.SetValue(value->AsBool());
        return true;
    }
    if (type.Equals("String"))
    {
        if (value->Type != EJson::String || !IsPlainText(value->AsString(), FOnlineSessionDirectory::MaxTextLength)) return false;
        out.SetValue(value->AsString());
        return true;
    }
    return false;
}
}

namespace OnlineSessionDirectoryWire
{
// The port the game's net driver listens on (-port= included); the configured default without one.
int32 GetGamePort()
{
    const UGameEngine* engine = Cast<UGameEngine>(GEngine);
    const UWorld* world = engine ? engine->GetGameWorld() : nullptr;
    const UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    const IPacketTransport* transport = driver ? driver->GetTransport() : nullptr;
    // Each step above passes a null on, so without a world, driver or transport the port is 0 and
    // the range test below turns it into the configured default.
    const int32 port = transport ? transport->GetLocalPort() : 0;
    return port > 0 && port <= 65535 ? port : FURL::UrlConfig.DefaultPort;
}
}

using namespace OnlineSessionDirectoryWire;

// Trailing slashes are cut because the request paths begin with one: "dir/" plus "/sessions" would
// give "dir//sessions". An empty URL is kept and means that no directory is configured, which
// SendRequest and OnInviteListenerAdded test for.
FOnlineSessionDirectory::FOnlineSessionDirectory(IOnlineSubsystem* subsystem, const FString& directoryUrl, float requestTimeoutSeconds)
    : FOnlineSessionNull(subsystem, false), m_directoryUrl(directoryUrl), m_requestTimeoutSeconds(requestTimeoutSeconds)
{
    while (m_directoryUrl.EndsWith("/")) m_directoryUrl = m_directoryUrl.LeftChop(1);
}

FString FOnlineSessionDirectory::GetDirectoryId(FName sessionName) const
{
    // a hosted session has its session info, with the directory's id, once the directory answered its creation
    const FNamedOnlineSession* session = FindConstSession(sessionName);
    // Empty for an unknown name, for a joined session and for a creation that has no answer yet.
    // Callers read the empty text as having nothing to address in the directory.
    return session && session->bHosting && session->SessionInfo.IsValid() ? session->SessionInfo->GetSessionId().ToString() : FString();
}

// onDone receives the HTTP status and the reply text. Status 0 with empty text stands for no
// configured directory or no answer, so a callback that tests for 200 covers those failures too.
// The return value tells only whether the request was started, not how it ended.
bool FOnlineSessionDirectory::SendRequest(const FString& verb, const FString& path, const FString& body, std::function<void(int32, const FString&)> onDone)
{
    if (m_directoryUrl.IsEmpty())
    {
        UE_LOG(LogOnline, Warning, "Session directory: no directory is configured ([OnlineSubsystemDirectory] DirectoryUrl or -SessionDirectoryUrl=)");
        // The false returned here still comes with a completion, so a caller like CreateSession
        // cleans up in its callback as it does for a refused request.
        PostCompletion([onDone]() { onDone(0, FString()); });
        return false;
    }
    TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
    request->SetVerb(verb);
    request->SetURL(m_directoryUrl + path);
    request->SetHeader("Content-Type", "application/json");
    if (!body.IsEmpty()) request->SetContentAsString(body);
    // Zero or a negative number leaves the request's own timeout in place.
    if (m_requestTimeoutSeconds > 0.0f) request->SetTimeout(m_requestTimeoutSeconds);
    // The request can outlast this object, and the onDone callbacks may hold a raw this. The weak
    // pointer is tested before onDone is touched.
    std::weak_ptr<int> alive = m_alive;
    request->OnProcessRequestComplete().BindLambda([alive, onDone, verb, path](FHttpRequestPtr, FHttpResponsePtr response, bool bConnected) {
        if (alive.expired()) return;
        // Only a missing answer is handled here. An error status such as 404 is an answer and goes
        // on to onDone with its code.
        if (!bConnected || !response.IsValid())
        {
            UE_LOG(LogOnline, Warning, "Session directory: %s %s got no answer", *verb, *path);
            onDone(0, FString());
            return;
        }
        onDone(response->GetResponseCode(), response->GetContentAsString());
    });
    return request->ProcessRequest();
}

// ---------------------------------------------------------------------------------------------
// hosting

TSharedPtr<FJsonObject> FOnlineSessionDirectory::WriteSessionRecord(const FNamedOnlineSession& session, int32 gamePort)
{
    // The full record is built for updates as well as for creation. ParseSessionRecord reads these
    // field names back, "name" and "port" aside, so a renamed field has to change in both. No host
    // address is written: the directory's replies bring it as "address".
    const FOnlineSessionSettings& settings = session.SessionSettings;
    TSharedPtr<FJsonObject> record = MakeShared<FJsonObject>();
    record->SetStringField("name", session.SessionName.ToString());
    record->SetStringField("owner", session.OwningUserId.IsValid() ? session.OwningUserId->ToString() : FString());
    record->SetStringField("ownerName", session.OwningUserName);
    record->SetNumberField("port", gamePort);
    record->SetNumberField("publicConnections", settings.NumPublicConnections);
    record->SetNumberField("privateConnections", settings.NumPrivateConnections);
    // The open slots travel with the totals because MatchesLocally compares the two to tell
    // whether a server is empty.
    record->SetNumberField("openPublicConnections", session.NumOpenPublicConnections);
    record->SetNumberField("openPrivateConnections", session.NumOpenPrivateConnections);
    record->SetBoolField("advertised", settings.bShouldAdvertise);
    record->SetBoolField("dedicated", settings.bIsDedicated);
    record->SetBoolField("lan", settings.bIsLANMatch);
    record->SetBoolField("joinInProgress", settings.bAllowJoinInProgress);
    record->SetBoolField("usesStats", settings.bUsesStats);
    record->SetBoolField("allowInvites", settings.bAllowInvites);
    record->SetBoolField("usesPresence", settings.bUsesPresence);
    record->SetBoolField("joinViaPresence", settings.bAllowJoinViaPresence);
    record->SetBoolField("joinViaPresenceFriendsOnly", settings.bAllowJoinViaPresenceFriendsOnly);
    record->SetBoolField("antiCheat", settings.bAntiCheatProtected);
    record->SetNumberField("buildId", settings.BuildUniqueId);
    TSharedPtr<FJsonObject> values = MakeShared<FJsonObject>();
    for (const auto& pair : settings.Settings)
    {
        // what is not advertised through the service stays on this machine
        if (!IsAdvertisedToService(pair.Value.AdvertisementType)) continue;
        values->SetObjectField(pair.Key.ToString(), WriteValue(pair.Value.Data));
    }
    record->SetObjectField("settings", values);
    return record;
}

bool FOnlineSessionDirectory::CreateSession(int32 hostingPlayerNum, FName sessionName, const FOnlineSessionSettings& newSessionSettings)
{
    // The session is added on this machine first and waits there for the directory's answer. The
    // callback below either completes it or takes it out again.
    const TSharedPtr<FNamedOnlineSession> session = AddHostedSession(hostingPlayerNum, sessionName, newSessionSettings);
    if (!session.IsValid()) return false;

    FString body;
    FJsonSerializer::Serialize(WriteSessionRecord(*session, GetGamePort()), body);
    // The session itself is captured beside its name. The name alone could by then belong to a
    // newer session, and comparing pointers tells the two apart.
    return SendRequest("POST", "/sessions", body, [this, sessionName, created = session](int32 code, const FString& reply) {
        FString id;
        FString hostIp;
        int32 hostPort = 0;
        // A status such as 503 becomes the error text itself; for 200 the text starts empty and
        // ParseCreateReply fills it if the reply is unusable.
        FString error = code == 200 ? FString() : FString::Printf("HTTP status %d", code);
        const bool bParsed = code == 200 && ParseCreateReply(reply, id, hostIp, hostPort, error);
        // Both parts are needed: the session has to be in the list still, and no other step may
        // have moved it out of Creating.
        const bool bStillWanted = m_sessions.Contains(created) && created->SessionState == EOnlineSessionState::Creating;
        if (bParsed && !bStillWanted)
        {
            // destroyed while the directory was creating it: take the directory's copy away too
            UE_LOG(LogOnline, Log, "Session directory: session %s was destroyed during its creation; removing %s", *sessionName.ToString(), *id);
            // The result is ignored, since the local session is gone already and no caller waits
            // for this removal.
            SendRequest("DELETE", "/sessions/" + id, FString(), [](int32, const FString&) {});
        }
        if (!bParsed || !bStillWanted)
        {
            if (!bParsed) UE_LOG(LogOnline, Warning, "Session directory: creating session %s failed: %s", *sessionName.ToString(), *error);
            m_sessions.RemoveSingle(created);
            // a new session of that name is being created by now: this old answer would read as its result
            const FNamedOnlineSession* current = FindConstSession(sessionName);
            // Example: a session is created, destroyed and created again under one name. The first
            // answer stops here without a word, and the second creation reports its own result.
            // With no newer session of that name, the failure is told.
            if (!bStillWanted && current && current != created.Get()) return;
            TriggerOnCreateSessionCompleteDelegates(sessionName, false);
            return;
        }
        // The info and the state are set before the delegates run, so a listener that updates or
        // destroys the session at once finds its directory id.
        created->SessionInfo = TSharedPtr<FOnlineSessionInfo>(new FOnlineSessionInfo(id, hostIp, hostPort));
        created->SessionState = EOnlineSessionState::Pending;
        UE_LOG(LogOnline, Log, "Created session %s (%s) in the session directory", *sessionName.ToString(), *created->SessionInfo->ToString());
        TriggerOnCreateSessionCompleteDelegates(sessionName, true);
    });
}

// The local record changes as soon as the session is found; the cases below differ in whether the
// directory hears of it and when the completion comes. A call made while another update is under
// way is counted and answered later.
bool FOnlineSessionDirectory::UpdateSession(FName sessionName, FOnlineSessionSettings& updatedSessionSettings, bool bShouldRefreshOnlineData)
{
    FNamedOnlineSession* session = UpdateLocalSession(sessionName, updatedSessionSettings);
    if (!session) return false;
    const FString id = GetDirectoryId(sessionName);
    // A joined session belongs to another host, so only its local copy changes. The same goes for
    // a caller that asks for no refresh, and both complete with success.
    if (!bShouldRefreshOnlineData || !session->bHosting)
    {
        PostCompletion([this, sessionName]() { TriggerOnUpdateSessionCompleteDelegates(sessionName, true); });
        return true;
    }
    if (id.IsEmpty())
    {
        UE_LOG(LogOnline, Warning, "Session directory: session %s is not registered yet; its update stays on this machine", *sessionName.ToString());
        PostCompletion([this, sessionName]() { TriggerOnUpdateSessionCompleteDelegates(sessionName, false); });
        return false;
    }
    // one update at a time for a session: two under way could reach the directory in either order
    if (int32* waiting = m_updatesWaiting.Find(id))
    {
        // An entry exists while an update of that id is under way, and its number counts the calls
        // made since. With three quick calls the first is sent, the other two raise the count to
        // 2, and one further request answers both.
        ++*waiting;
        return true;
    }
    // The entry has to exist before SendUpdate runs, or a second call would find none and send its
    // own request beside this one.
    m_updatesWaiting.Add(id, 0);
    return SendUpdate(sessionName, id, 1);
}

// calls is the number of UpdateSession calls this one request answers; the completion is triggered
// that many times, so that no caller is left waiting.
bool FOnlineSessionDirectory::SendUpdate(FName sessionName, const FString& id, int32 calls)
{
    const FNamedOnlineSession* session = FindConstSession(sessionName);
    if (!session)
    {
        // destroyed while its update waited: the calls fail, nothing goes to the directory
        UE_LOG(LogOnline, Warning, "Session directory: session %s is gone; its update is not sent", *sessionName.ToString());
        m_updatesWaiting.Remove(id);
        PostCompletion([this, sessionName, calls]() {
            for (int32 i = 0; i < calls; ++i) TriggerOnUpdateSessionCompleteDelegates(sessionName, false);
        });
        return false;
    }
    FString body;
    // The record is written at the moment of sending, so an update that stands for several calls
    // carries the settings of the last one.
    FJsonSerializer::Serialize(WriteSessionRecord(*session, GetGamePort()), body);
    return SendRequest("PUT", "/sessions/" + id, body, [this, sessionName, id, calls](int32 code, const FString&) {
        if (code != 200) UE_LOG(LogOnline, Warning, "Session directory: updating session %s failed (HTTP status %d)", *sessionName.ToString(), code);
        int32 waiting = 0;
        // Taking the entry out marks the request as finished and hands over the count; waiting
        // stays 0 when there is no entry.
        m_updatesWaiting.RemoveAndCopyValue(id, waiting);
        // the calls made meanwhile are answered by one update with the session's record as it is now
        // (sent before the completions run, so that an update they make waits for it too)
        const bool bStillHosted = GetDirectoryId(sessionName) == id;
        // The id is compared, not just the name. A session created anew under the same name with
        // another id must not receive the updates meant for the old one.
        if (waiting > 0 && bStillHosted)
        {
            m_updatesWaiting.Add(id, 0);
            SendUpdate(sessionName, id, waiting);
        }
        // The status goes to the calls this request served. Those counted meanwhile hear the
        // result of the next request, or fail below when the session is gone.
        for (int32 i = 0; i < calls; ++i) TriggerOnUpdateSessionCompleteDelegates(sessionName, code == 200);
        if (waiting > 0 && !bStillHosted)
        {
            UE_LOG(LogOnline, Warning, "Session directory: session %s is gone; %d waiting updates fail", *sessionName.ToString(), waiting);
            for (int32 i = 0; i < waiting; ++i) TriggerOnUpdateSessionCompleteDelegates(sessionName, false);
        }
    });
}

bool FOnlineSessionDirectory::DestroySession(FName sessionName)
{
    // Read before RemoveSession, because the lookup goes through the session that is about to be
    // removed.
    const FString id = GetDirectoryId(sessionName);
    // The session leaves this machine before the directory is asked. If the DELETE then fails, the
    // completion says so, but the local session does not come back.
    if (!RemoveSession(sessionName))
    {
        UE_LOG(LogOnline, Warning, "Can't destroy a directory session (%s) that does not exist", *sessionName.ToString());
        PostCompletion([this, sessionName]() { TriggerOnDestroySessionCompleteDelegates(sessionName, false); });
        return false;
    }
    if (id.IsEmpty())
    {
        // joined, or still being created (the creation's answer removes the directory's copy)
        PostCompletion([this, sessionName]() { TriggerOnDestroySessionCompleteDelegates(sessionName, true); });
        return true;
    }
    return SendRequest("DELETE", "/sessions/" + id, FString(), [this, sessionName](int32 code, const FString&) {
        // a directory that no longer knows the session has the state this call asked for
        if (code == 404) UE_LOG(LogOnline, Log, "Session directory: session %s was already gone", *sessionName.ToString());
        else if (code != 200) UE_LOG(LogOnline, Warning, "Session directory: destroying session %s failed (HTTP status %d)", *sessionName.ToString(), code);
        TriggerOnDestroySessionCompleteDelegates(sessionName, code == 200 || code == 404);
    });
}

// A reply {"id": "s1", "address": "host1:7777"} gives s1, host1 and 7777; further fields are
// ignored. On failure outError holds the reason and outSessionId is left as it was.
bool FOnlineSessionDirectory::ParseCreateReply(const FString& body, FString& outSessionId, FString& outHostIp, int32& outHostPort, FString& outError)
{
    TSharedPtr<FJsonObject> reply;
    if (!FJsonSerializer::Deserialize(body, reply) || !reply.IsValid())
    {
        outError = "the reply is not a JSON object";
        return false;
    }
    FString id;
    FString address;
    // The id is held to the name characters because it becomes part of the path of later PUT and
    // DELETE requests.
    if (!reply->TryGetStringField("id", id) || !IsNameText(id, MaxSessionIdLength))
    {
        outError = "the reply has no valid session id";
        return false;
    }
    if (!reply->TryGetStringField("address", address) || !ParseHostAddress(address, outHostIp, outHostPort))
    {
        outError = "the reply has no valid host address";
        return false;
    }
    outSessionId = id;
    return true;
}

// Splits at the last colon: in "host1:7777" it stands at index 5, so the host is the first 5
// characters and the port is what follows. The outputs are written only when both parts are valid.
bool FOnlineSessionDirectory::ParseHostAddress(const FString& text, FString& outHostIp, int32& outHostPort)
{
    int32 colon = INDEX_NONE;
    // An index below 1 means that no host stands before the colon, as in ":7777".
    if (!text.FindLastChar(':', colon) || colon < 1) return false;
    const FString host = text.Left(colon);
    const FString port = text.RightChop(colon + 1);
    // The name characters include no colon, so a host that still holds one, such as a numeric IPv6
    // address, is refused.
    if (!IsNameText(host, 253) || port.IsEmpty() || port.Len() > 5) return false;
    for (const char c : port.View())
    {
        if (c < '0' || c > '9') return false;
    }
    // By now the text is one to five digits, so atoi meets no sign or space, and the largest
    // value, 99999, fits an int32 before the range test refuses it.
    const int32 value = std::atoi(*port);
    if (value < 1 || value > 65535) return false;
    outHostIp = host;
    outHostPort = value;
    return true;
}

// ---------------------------------------------------------------------------------------------
// searching

bool FOnlineSessionDirectory::ParseSessionRecord(const FJsonObject& record, FOnlineSessionSearchResult& outResult, FString& outError)
{
    // The id and the address are required. The other fields may be missing and then keep the
    // defaults, but one that is present with a wrong type or range refuses the whole record.
    // outResult is written at the end, so a refused record leaves it unchanged.
    FString id;
    FString address;
    FString hostIp;
    int32 hostPort = 0;
    if (!record.TryGetStringField("id", id) || !IsNameText(id, MaxSessionIdLength))
    {
        outError = "no valid session id";
        return false;
    }
    if (!record.TryGetStringField("address", address) || !ParseHostAddress(address, hostIp, hostPort))
    {
        outError = "no valid address";
        return false;
    }
    FOnlineSession session;
    FString owner = id;
    // HasField separates a missing owner, which is allowed, from one that is present but not text,
    // which is not.
    if (record.HasField("owner") && (!record.TryGetStringField("owner", owner) || !IsPlainText(owner, MaxTextLength)))
    {
        outError = "an invalid owner";
        return false;
    }
    // An empty owner is treated like a missing one: the session id stands in, so the owner's net
    // id built below has text in it.
    if (owner.IsEmpty()) owner = id;
    if (record.HasField("ownerName") && (!record.TryGetStringField("ownerName", session.OwningUserName) || !IsPlainText(session.OwningUserName, MaxTextLength)))
    {
        outError = "an invalid owner name";
        return false;
    }
    struct FCount
    {
        const char* Name;
        int32* Out;
    };
    // The pointers lead into the local session, so the loop below fills it in place and a further
    // count needs one more row here.
    const FCount counts[] = {{"publicConnections", &session.SessionSettings.NumPublicConnections},
                             {"privateConnections", &session.SessionSettings.NumPrivateConnections},
                             {"openPublicConnections", &session.NumOpenPublicConnections},
                             {"openPrivateConnections", &session.NumOpenPrivateConnections},
                             {"buildId", &session.SessionSettings.BuildUniqueId}};
    for (const FCount& count : counts)
    {
        const TSharedPtr<FJsonValue> value = record.TryGetField(count.Name);
        if (!value.IsValid()) continue;
        // connection counts are small and never negative; a build id is any int32
        const bool bBuild = count.Out == &session.SessionSettings.BuildUniqueId;
        if (!ReadWholeNumber(*value, bBuild ? -2147483648.0 : 0.0, bBuild ? 2147483647.0 : 65535.0, *count.Out))
        {
            outError = FString::Printf("an invalid %s", count.Name);
            return false;
        }
    }
    struct FFlag
    {
        const char* Name;
        bool* Out;
    };
    FOnlineSessionSettings& settings = session.SessionSettings;
    const FFlag flags[] = {{"advertised", &settings.bShouldAdvertise},     {"dedicated", &settings.bIsDedicated},
                           {"lan", &settings.bIsLANMatch},                 {"joinInProgress", &settings.bAllowJoinInProgress},
                           {"usesStats", &settings.bUsesStats},            {"allowInvites", &settings.bAllowInvites},
                           {"usesPresence", &settings.bUsesPresence},      {"joinViaPresence", &settings.bAllowJoinViaPresence},
                           {"joinViaPresenceFriendsOnly", &settings.bAllowJoinViaPresenceFriendsOnly}, {"antiCheat", &settings.bAntiCheatProtected}};
    for (const FFlag& flag : flags)
    {
        // A missing flag keeps its default; one that is present but cannot be read as a bool
        // refuses the record.
        if (record.HasField(flag.Name) && !record.TryGetBoolField(flag.Name, *flag.Out))
        {
            outError = FString::Printf("an invalid %s", flag.Name);
            return false;
        }
    }
    const TSharedPtr<FJsonObject>* values = nullptr;
    if (record.HasField("settings"))
    {
        if (!record.TryGetObjectField("settings", values) || !values || !values->IsValid())
        {
            outError = "settings that are not an object";
            return false;
        }
        // Counted before the loop, so an oversized object is refused without a single setting
        // being read.
        if ((*values)->Values.Num() > MaxSettingsPerSession)
        {
            outError = "too many settings";
            return false;
        }
        for (const auto& pair : (*values)->Values)
        {
            FVariantData data;
            // Keys become setting names, so they are held to the name characters. A setting
            // written from an Empty value has no "value" field and refuses the record here.
            if (!IsNameText(pair.Key, MaxTextLength) || !pair.Value.IsValid() || !ReadValue(*pair.Value, data))
            {
                outError = FString::Printf("an invalid setting %s", *pair.Key.Left(MaxTextLength));
                return false;
            }
            // The record does not say how a setting was advertised, but the host sends only those
            // that go through the service, so that type is put back. ADDRESS is set after this
            // loop, from the directory's own address field.
            settings.Set(FName(*pair.Key), FOnlineSessionSetting(data, EOnlineDataAdvertisementType::ViaOnlineService));
        }
    }
    int32 beaconPort = 0;
    // A missing BEACONPORT is fine and 0 passes; a number above 65535 could not be a port and
    // refuses the record.
    if (settings.Settings.Contains(FName("BEACONPORT")) && (!settings.Get(FName("BEACONPORT"), beaconPort) || beaconPort < 0 || beaconPort > 65535))
    {
        outError = "an invalid BEACONPORT";
        return false;
    }
    // where the directory saw the host, with its game port: what a client connects to
    settings.Set(FName("ADDRESS"), FString::Printf("%s:%d", *hostIp, hostPort), EOnlineDataAdvertisementType::ViaOnlineService);
    session.OwningUserId = TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(owner));
    session.SessionInfo = TSharedPtr<FOnlineSessionInfo>(new FOnlineSessionInfo(id, hostIp, hostPort));
    outResult.Session = session;
    outResult.PingInMs = 0;
    return true;
}

// False means that the reply as a whole is unreadable. A single bad entry is logged and skipped,
// so one broken record does not hide the other servers.
bool FOnlineSessionDirectory::ParseSearchReply(const FString& body, int32 maxResults, TArray<FOnlineSessionSearchResult>& outResults)
{
    outResults.Reset();
    TSharedPtr<FJsonObject> reply;
    const TArray<TSharedPtr<FJsonValue>>* sessions = nullptr;
    if (!FJsonSerializer::Deserialize(body, reply) || !reply.IsValid() || !reply->TryGetArrayField("sessions", sessions) || !sessions)
    {
        UE_LOG(LogOnline, Warning, "Session directory: the search reply is not {\"sessions\": [...]}");
        return false;
    }
    // Zero or a negative number sets no wish, and the reply's own cap applies; a larger wish is
    // cut to that cap.
    const int32 limit = maxResults > 0 ? FMath::Min(maxResults, MaxResultsPerReply) : MaxResultsPerReply;
    if (sessions->Num() > limit) UE_LOG(LogOnline, Warning, "Session directory: the search reply has %d sessions; the first %d are read", sessions->Num(), limit);
    // The limit counts the results kept, not the entries read: with a limit of 3 and a bad second
    // entry, the first, third and fourth are taken.
    for (int32 i = 0; i < sessions->Num() && outResults.Num() < limit; ++i)
    {
        const TSharedPtr<FJsonValue>& entry = (*sessions)[i];
        FOnlineSessionSearchResult result;
        // The preset text serves entries that fail before ParseSessionRecord runs; that method
        // replaces it with its own reason.
        FString error = "not an object";
        if (!entry.IsValid() || entry->Type != EJson::Object || !entry->AsObject().IsValid() || !ParseSessionRecord(*entry->AsObject(), result, error))
        {
            UE_LOG(LogOnline, Warning, "Session directory: search result %d refused: %s", i, *error);
            continue;
        }
        // one session listed twice would show twice in the server list
        const FString id = result.GetSessionIdStr();
        // The first listing is kept and later ones are dropped. The scan over the kept results
        // stays short because the limit bounds them.
        if (outResults.ContainsByPredicate([&id](const FOnlineSessionSearchResult& kept) { return kept.GetSessionIdStr() == id; }))
        {
            UE_LOG(LogOnline, Warning, "Session directory: search result %d refused: the session %s is listed already", i, *id);
            continue;
        }
        outResults.Add(result);
    }
    return true;
}

namespace OnlineSessionDirectoryWire
{
// The parts of a query the directory does not answer, applied to one of its results. A result carries
// no players, only its open slots: it is empty when every slot is open. The map name compares without
// letter case (as a platform's map filter does), and a search that says it is no presence search
// looks for servers, not for players' lobbies.
bool MatchesLocally(const FOnlineSession& session, const FOnlineSessionSearch& search)
{
    // With 8 public slots and no private ones, 8 open slots mean empty and 7 do not. A session
    // that reports no slots at all also counts as empty, since 0 >= 0.
    const bool bEmpty = session.NumOpenPublicConnections >= session.SessionSettings.NumPublicConnections &&
                        session.NumOpenPrivateConnections >= session.SessionSettings.NumPrivateConnections;
    bool bPresence = true;
    if (const FOnlineSessionSearchParam* presence = search.QuerySettings.SearchParams.Find(SEARCH_PRESENCE))
    {
        // Only an explicit false is decided here. Without the parameter, or with true, the session
        // goes on to the tests below.
        if (presence->Data.GetValue(bPresence) && !bPresence && session.SessionSettings.bUsesPresence) return false;
    }
    const FOnlineSessionSearchParam* map = search.QuerySettings.SearchParams.Find(SETTING_MAPNAME);
    FString wantedMap;
    // The special treatment covers equality with a text. Without a map condition, or with another
    // kind, the query goes unchanged to the general match.
    if (!map || map->ComparisonOp != EOnlineComparisonOp::Equals || !map->Data.GetValue(wantedMap)) return FOnlineSessionNull::MatchesQuery(session, bEmpty, search);
    FString sessionMap;
    // An empty wish accepts whatever the session has. Otherwise "Harbor" matches "harbor", and a
    // session that names no map is refused.
    if (!wantedMap.IsEmpty() && (!session.SessionSettings.Get(SETTING_MAPNAME, sessionMap) || !sessionMap.Equals(wantedMap, ESearchCase::IgnoreCase))) return false;
    // The map is already judged, so the general match gets a copy of the query without it. Left
    // in, it could be judged a second time, and FVariantData's equality minds letter case. The
    // copy also keeps the caller's query intact.
    FOnlineSessionSearch rest;
    rest.QuerySettings = search.QuerySettings;
    rest.QuerySettings.SearchParams.Remove(SETTING_MAPNAME);
    return FOnlineSessionNull::MatchesQuery(session, bEmpty, rest);
}
}

bool FOnlineSessionDirectory::FindSessions(int32 searchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& searchSettings)
{
    // Nothing is sent when the search cannot begin, and no serial is used up.
    if (!BeginSearch(searchSettings)) return false;
    TSharedPtr<FJsonObject> query = MakeShared<FJsonObject>();
    // Only equality on ordinary settings goes to the directory. A condition such as greater than 5
    // is left out here and judged by MatchesLocally when the results arrive.
    for (const auto& pair : searchSettings->QuerySettings.SearchParams)
    {
        FString text;
        // the map name is compared here, without letter case
        if (IsSpecialSearchKey(pair.Key) || pair.Key == SETTING_MAPNAME || pair.Value.ComparisonOp != EOnlineComparisonOp::Equals) continue;
        // An empty text sets no condition; sent as it is, it would ask for sessions whose setting
        // is empty.
        if (pair.Value.Data.GetValue(text) && text.IsEmpty()) continue;
        query->SetObjectField(pair.Key.ToString(), WriteValue(pair.Value.Data));
    }
    TSharedPtr<FJsonObject> request = MakeShared<FJsonObject>();
    request->SetObjectField("query", query);
    const int32 wanted = searchSettings->MaxSearchResults > 0 ? FMath::Min(searchSettings->MaxSearchResults, MaxResultsPerReply) : MaxResultsPerReply;
    request->SetNumberField("max", wanted);
    FString body;
    FJsonSerializer::Serialize(request, body);

    // Numbers this search. If it is number 4 and a cancel raises the counter to 5, the answer
    // still carries 4 and is dropped at the top of the callback.
    const int32 serial = ++m_searchSerial;
    // The shared pointer keeps the search object alive until the answer arrives, even if the
    // caller lets go of it.
    TSharedPtr<FOnlineSessionSearch> search = searchSettings;
    return SendRequest("POST", "/sessions/search", body, [this, serial, search](int32 code, const FString& reply) {
        if (serial != m_searchSerial) return;  // cancelled
        // The search is no longer current before its result is told; the captured pointer still
        // holds it for the steps below.
        m_currentSearch.Reset();
        TArray<FOnlineSessionSearchResult> results;
        if (code != 200)
        {
            UE_LOG(LogOnline, Warning, "Session directory: the search failed (HTTP status %d)", code);
            FailSearch(search);
            return;
        }
        if (!ParseSearchReply(reply, search->MaxSearchResults, results))
        {
            FailSearch(search);
            return;
        }
        // The local filter runs after the directory has applied its maximum, so fewer results than
        // wanted may remain: of 10 records returned, 4 may match.
        for (const FOnlineSessionSearchResult& result : results)
        {
            if (search->MaxSearchResults > 0 && search->SearchResults.Num() >= search->MaxSearchResults) break;
            if (MatchesLocally(result.Session, *search)) search->SearchResults.Add(result);
        }
        CompleteSearch(*search);
    });
}

// Results and state are set before the delegates run, so a listener finds an empty list and the
// Failed state.
void FOnlineSessionDirectory::FailSearch(const TSharedPtr<FOnlineSessionSearch>& search)
{
    search->SearchResults.Reset();
    search->SearchState = EOnlineAsyncTaskState::Failed;
    TriggerOnFindSessionsCompleteDelegates(false);
}

// The HTTP request itself is not stopped. Raising the serial makes its callback return at the
// first test, before it touches the search or the delegates.
bool FOnlineSessionDirectory::CancelFindSessions()
{
    // a reply to the cancelled search is dropped
    if (m_currentSearch.IsValid()) ++m_searchSerial;
    return FOnlineSessionNull::CancelFindSessions();
}

// ---------------------------------------------------------------------------------------------
// invites

bool FOnlineSessionDirectory::SendSessionInviteToFriend(int32 localUserNum, FName sessionName, const FString& friendName)
{
    const FString id = GetDirectoryId(sessionName);
    // Only a session hosted here and known to the directory has an id, so a joined session, or one
    // still being created, sends no invite.
    if (id.IsEmpty() || !OnlineSessionDirectoryWire::IsPlainText(friendName, MaxTextLength))
    {
        UE_LOG(LogOnline, Warning, "Session directory: no invite sent to '%s': %s", *friendName.Left(MaxTextLength),
               id.IsEmpty() ? "the session is not in the directory" : "not a user name");
        return false;
    }
    IOnlineIdentityPtr identity = m_subsystem ? m_subsystem->GetIdentityInterface() : IOnlineIdentityPtr();
    TSharedPtr<FJsonObject> request = MakeShared<FJsonObject>();
    request->SetStringField("to", friendName);
    // The sender is named by nickname, as AskForInvites names its user; without an identity
    // interface the field is empty.
    request->SetStringField("from", identity.IsValid() ? identity->GetPlayerNickname(localUserNum) : FString());
    request->SetStringField("session", id);
    FString body;
    FJsonSerializer::Serialize(request, body);
    // The callback captures no this because it only logs. The result returned says that the
    // request was started, and a refusal by the directory shows up in the log alone.
    return SendRequest("POST", "/invites", body, [friendName, id](int32 code, const FString&) {
        if (code == 200) UE_LOG(LogOnline, Log, "Session directory: invite to %s into session %s sent", *friendName, *id);
        else UE_LOG(LogOnline, Warning, "Session directory: the invite to %s was refused (%d)", *friendName, code);
    });
}

bool FOnlineSessionDirectory::ParseInvitesReply(const FString& body, TArray<FOnlineSessionSearchResult>& outInvites)
{
    outInvites.Reset();
    TSharedPtr<FJsonObject> reply;
    const TArray<TSharedPtr<FJsonValue>>* invites = nullptr;
    if (!FJsonSerializer::Deserialize(body, reply) || !reply.IsValid() || !reply->TryGetArrayField("invites", invites) || !invites)
    {
        UE_LOG(LogOnline, Warning, "Session directory: the invites reply is not {\"invites\": [...]}");
        return false;
    }
    for (int32 i = 0; i < invites->Num() && outInvites.Num() < MaxResultsPerReply; ++i)
    {
        const TSharedPtr<FJsonValue>& entry = (*invites)[i];
        const TSharedPtr<FJsonObject>* session = nullptr;
        FOnlineSessionSearchResult result;
        FString error = "no session record";
        const bool bObject = entry.IsValid() && entry->Type == EJson::Object && entry->AsObject().IsValid();
        // The record sits one level down, as in {"invites": [{"session": {...}}]}, and goes
        // through the same checks as a search result.
        if (!bObject || !entry->AsObject()->TryGetObjectField("session", session) || !session || !session->IsValid() ||
            !ParseSessionRecord(**session, result, error))
        {
            UE_LOG(LogOnline, Warning, "Session directory: invite %d carries no usable session: %s", i, *error);
            // Unlike in a search, an unusable entry keeps its place as an empty result, so
            // AskForInvites still tells the listeners that an invite was there.
            result = FOnlineSessionSearchResult();
        }
        outInvites.Add(result);
    }
    return true;
}

void FOnlineSessionDirectory::OnInviteListenerAdded()
{
    // The flag keeps a single chain of requests going; a second listener shares the one already
    // running. Without a directory there is nothing to ask.
    if (m_bAskingForInvites || m_directoryUrl.IsEmpty()) return;
    m_bAskingForInvites = true;
    AskForInvites();
}

// One link of a chain: a good answer is handed to the listeners and the next request follows. The
// chain ends on a status other than 200, an unreadable reply or the lack of a listener. Each of
// these clears m_bAskingForInvites, without which OnInviteListenerAdded could not start it again.
void FOnlineSessionDirectory::AskForInvites()
{
    IOnlineIdentityPtr identity = m_subsystem ? m_subsystem->GetIdentityInterface() : IOnlineIdentityPtr();
    const FString user = identity.IsValid() ? identity->GetPlayerNickname(0) : FString();
    TSharedPtr<FJsonObject> request = MakeShared<FJsonObject>();
    request->SetStringField("user", user);
    FString body;
    FJsonSerializer::Serialize(request, body);
    SendRequest("POST", "/invites/take", body, [this, user](int32 code, const FString& reply) {
        if (code != 200)
        {
            // no retry loop against a directory that does not answer: the next listener asks again
            UE_LOG(LogOnline, Warning, "Session directory: invites for %s cannot be fetched (%d); no more are asked for", *user, code);
            m_bAskingForInvites = false;
            return;
        }
        TArray<FOnlineSessionSearchResult> invites;
        if (!ParseInvitesReply(reply, invites))
        {
            // a directory that answers at once with garbage would otherwise be asked again in a tight loop
            m_bAskingForInvites = false;
            return;
        }
        // Fetched again instead of captured, so the listeners get the user id that holds when the
        // answer arrives.
        IOnlineIdentityPtr identity = m_subsystem ? m_subsystem->GetIdentityInterface() : IOnlineIdentityPtr();
        TSharedPtr<const FUniqueNetId> userId = identity.IsValid() ? identity->GetUniquePlayerId(0) : TSharedPtr<const FUniqueNetId>();
        for (const FOnlineSessionSearchResult& invite : invites)
        {
            UE_LOG(LogOnline, Log, "Session directory: invite for %s into session %s accepted", *user, *invite.GetSessionIdStr());
            TriggerOnSessionUserInviteAcceptedDelegates(true, 0, userId, invite);
        }
        // Tested after the invites are told, because a listener may unbind itself in response.
        // With none left, asking again would take invites that no one hears about.
        if (!OnSessionUserInviteAcceptedDelegates.IsBound())
        {
            m_bAskingForInvites = false;
            return;
        }
        AskForInvites();
    });
}
