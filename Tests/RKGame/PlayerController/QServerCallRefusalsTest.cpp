// Refused server calls all take the one refusal path: a client that floods a call the server refuses
// leaves a few log lines, whatever text it sends, and loses its connection past the refusal bound.
// A scan of the game's and the engine's sources keeps any server call from logging a refusal of its
// own (a warning or error and a return) beside that path.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Components/QBeaconMovementReplComponent.h"
#include "Core/Misc/Paths.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetLogLimiter.h"
#include "Online/QBeaconManager.h"
#include "PlayerController/QPlayerController.h"
#include "Vehicle/QVehicle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// An actor that carries a beacon movement component, which a client may name as the one it hosts.
class AQRefusalTestMovementActor : public AActor
{
    DECLARE_CLASS(AQRefusalTestMovementActor, AActor)

public:
    explicit AQRefusalTestMovementActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
        m_movement = CreateDefaultSubobject<UQBeaconMovementReplComponent>("Movement");
    }
    UQBeaconMovementReplComponent* m_movement = nullptr;
};
IMPLEMENT_CLASS(AQRefusalTestMovementActor, "/Script/RKGameTests", CLASS_None)

namespace
{
class QServerCallRefusalsTest : public FPawnDamageNetTest
{
};

// A client's own long text: what a flood would put in every line it can.
FString LongClientText()
{
    return FString::ChrN(60000, 'x');
}

TEST_F(QServerCallRefusalsTest, AThousandRefusedCallsLeaveAFewLinesAndCloseTheConnection)
{
    StartServer(1);
    const int32 bystander = 0;
    AQVehicle* vehicle = SpawnReplicated<AQVehicle>(FVector(500.0f, 500.0f, 100.0f));
    vehicle->SetupSeat(QVS_Driver, {}, false, false);
    AQRefusalTestMovementActor* movementActor = SpawnReplicated<AQRefusalTestMovementActor>();
    ASSERT_EQ(ServerPlayer(bystander)->CheatManager, nullptr);

    struct FCase
    {
        const char* Call;
        const char* Category;
        // a refused call from the client's own copies, found before the flood
        std::function<std::function<void()>(int32 client)> MakeSend;
        // what the server keeps whatever the client sent, checked on what is left of the sender after
        // it went (found before the flood)
        std::function<std::function<void()>(int32 client)> MakeCheck;
    };
    const FCase cases[] = {
        {"ServerGiveAsp", "LogQInventory",
         [&](int32 client) -> std::function<void()> {
             AQPawnPlayer* copy = FindClientCopy(client, static_cast<AQPawnPlayer*>(ServerPawn(client)));
             return [copy] { copy->ServerGiveAsp(1000000); };
         },
         [&](int32 client) -> std::function<void()> {
             TWeakObjectPtr<AQTestDamagePlayerPawn> pawn(ServerPawn(client));
             return [pawn] {
                 if (pawn.IsValid())
                 {
                     EXPECT_EQ(pawn->GetAspAmount(), 0);
                 }
             };
         }},
        {"ServerGiveSerumSkillPoints", "LogQCharacterProfile",
         [&](int32 client) -> std::function<void()> {
             AQPlayerReplicationInfo* copy = ClientState(client, client);
             return [copy] { copy->ServerGiveSerumSkillPoints(50); };
         },
         [&](int32 client) -> std::function<void()> {
             TWeakObjectPtr<AQPlayerReplicationInfo> state(ServerState(client));
             return [state] {
                 if (state.IsValid())
                 {
                     EXPECT_EQ(state->GetSerumSkillPoints(), 0);
                 }
             };
         }},
        {"ServerSetBeaconHostAddress", "LogQBeaconReplication",
         [&](int32 client) -> std::function<void()> {
             AQPlayerController* controller = Cast<AQPlayerController>(ClientController(client));
             UQBeaconMovementReplComponent* component = FindClientCopy(client, movementActor)->m_movement;
             return [controller, component] { controller->ServerSetBeaconHostAddress(component, LongClientText() + ":15000"); };
         },
         [&](int32) -> std::function<void()> { return [&] { EXPECT_TRUE(movementActor->m_movement->m_beaconHostAddress.IsEmpty()); }; }},
        {"ServerNotifyHostObjectCreated", "LogQBeacon",
         [&](int32 client) -> std::function<void()> {
             AQBeaconManager* copy = FindClientCopy(client, ServerPlayer(client)->m_beaconManager.Get());
             return [copy] { copy->ServerNotifyHostObjectCreated(FURL(nullptr, *(LongClientText() + ":15001"), TRAVEL_Absolute)); };
         },
         [&](int32) -> std::function<void()> {
             return [&] {
                 TArray<AQBeaconManager*> managers;
                 ServerWorld()->GetActorsOfClass(managers);
                 for (const AQBeaconManager* manager : managers) EXPECT_LT(manager->m_beaconHostUrl.Host.Len(), 100);
             };
         }},
        {"ServerLeaveVehicle", "LogQPawn",
         [&](int32 client) -> std::function<void()> {
             // the bystander's pawn named as the one to take out
             AQPawnPlayer* own = FindClientCopy(client, static_cast<AQPawnPlayer*>(ServerPawn(client)));
             AQVehicle* seat = FindClientCopy(client, vehicle);
             AQPawn* other = FindClientCopy(client, static_cast<AQPawn*>(ServerPawn(bystander)));
             return [own, seat, other] { own->ServerLeaveVehicle(seat, other); };
         },
         [&](int32) -> std::function<void()> {
             return [&] {
                 EXPECT_EQ(ServerPawn(bystander)->m_vehicleDriving.Get(), vehicle);
                 EXPECT_EQ(vehicle->m_leaveRequests, 0);
             };
         }},
        {"ServerLeaveVehicle", "LogQVehicle",
         [&](int32 client) -> std::function<void()> {
             // the vehicle's own call reaches the server only from its owner: the intruder owns a car
             // without a driver and names the bystander's pawn, who drives another one
             AQVehicle* owned = SpawnReplicated<AQVehicle>(FVector(900.0f, 500.0f, 100.0f));
             owned->SetupSeat(QVS_Driver, {}, false, false);
             owned->SetOwner(ServerPlayer(client));
             TickFrames(5);
             AQVehicle* ownedCopy = FindClientCopy(client, owned);
             AQPawnPlayer* other = FindClientCopy(client, static_cast<AQPawnPlayer*>(ServerPawn(bystander)));
             return [ownedCopy, other] { ownedCopy->ServerLeaveVehicle(other); };
         },
         [&](int32) -> std::function<void()> {
             return [&] {
                 EXPECT_EQ(ServerPawn(bystander)->m_vehicleDriving.Get(), vehicle);
                 EXPECT_EQ(vehicle->m_leaveRequests, 0);
             };
         }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Call);
        if (!vehicle->IsInside(ServerPawn(bystander))) vehicle->TakeSeat(ServerPawn(bystander), QVS_Driver);
        const int32 intruder = AddClient();
        TickFrames(5);
        ASSERT_NE(ServerConnectionOf(intruder), nullptr);
        ASSERT_NE(ServerPawn(intruder), nullptr);
        ASSERT_EQ(ServerPlayer(intruder)->CheatManager, nullptr);
        const std::function<void()> send = c.MakeSend(intruder);
        const std::function<void()> expectUnchanged = c.MakeCheck(intruder);
        m_log.Clear();
        // a thousand calls within a second, while the client is connected (its copies go with it)
        int32 sent = 0;
        for (; sent < 1000; ++sent)
        {
            send();
            if (sent % 50 != 49) continue;
            Tick();
            if (!ServerConnectionOf(intruder)) break;
        }
        EXPECT_GT(sent, UNetDriver::DefaultMaxRefusedCalls);
        TickFrames(3);

        EXPECT_EQ(ServerConnectionOf(intruder), nullptr) << "the flood closes the connection";
        EXPECT_TRUE(m_log.Contains("refused calls within 10 seconds; closing the connection", "LogNet", ELogVerbosity::Warning));
        const FString rejected = FString::Printf("Rejected RPC %s", c.Call);
        EXPECT_GE(m_log.Count(rejected, c.Category, ELogVerbosity::Warning), 1);
        // the refusal log's few lines, and nothing else of the call's category
        const TArray<FCapturedLogLine> lines = m_log.Lines(c.Category, ELogVerbosity::Warning);
        EXPECT_LE(lines.Num(), FNetLogLimiter::DefaultLinesPerInterval) << *WarningText(c.Category);
        for (const FCapturedLogLine& line : lines) EXPECT_LT(line.Text.Len(), 1000) << "the client's text is cut";
        expectUnchanged();
        ASSERT_NE(ServerConnectionOf(bystander), nullptr) << "only the sender goes";
        DisconnectClient(intruder);
        TickFrames(2);
    }
}

// ---- the scan -----------------------------------------------------------------------------------

namespace fs = std::filesystem;

struct FRefusalScan
{
    int32 NumBodies = 0;
    // "file:line Call" of every refusal logged beside the one path
    std::vector<std::string> Bypasses;
};

std::string ReadSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The index just past the bracket that closes the one at open ('(' or '{').
size_t SkipBalanced(const std::string& text, size_t open)
{
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : '}';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i)
    {
        if (text[i] == opening) ++depth;
        else if (text[i] == closing && --depth == 0) return i + 1;
    }
    return text.size();
}

// Every server call's implementation in source: a warning or error logged and then a return is a
// refusal that bypasses the one path (not counted, not limited by connection).
void ScanSource(const std::string& name, const std::string& source, const std::set<std::string>& serverCalls, FRefusalScan& scan)
{
    static const std::regex implementation(R"(::(\w+)_Implementation\s*\()");
    static const std::regex warning(R"(UE_LOG\s*\(\s*\w+\s*,\s*(Warning|Error)\s*,)");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), implementation); it != std::sregex_iterator(); ++it)
    {
        if (!serverCalls.count((*it)[1].str())) continue;
        const size_t afterName = static_cast<size_t>(it->position() + it->length()) - 1;
        const size_t afterParams = SkipBalanced(source, afterName);
        const size_t open = source.find_first_of("{;", afterParams);
        if (open == std::string::npos || source[open] != '{') continue;  // a call, not the definition
        const size_t close = SkipBalanced(source, open);
        ++scan.NumBodies;
        const std::string body = source.substr(open, close - open);
        for (auto log = std::sregex_iterator(body.begin(), body.end(), warning); log != std::sregex_iterator(); ++log)
        {
            const size_t paren = body.find('(', static_cast<size_t>(log->position()));
            size_t next = SkipBalanced(body, paren);
            next = body.find_first_not_of(" \t\r\n;", next);
            if (next == std::string::npos || body.compare(next, 6, "return") != 0) continue;
            const size_t line = 1 + static_cast<size_t>(std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(open + log->position()), '\n'));
            scan.Bypasses.push_back(name + ":" + std::to_string(line) + " " + (*it)[1].str());
        }
    }
}

std::set<std::string> ServerCallNames(const std::string& header)
{
    static const std::regex declaration(R"(DECLARE_SERVER_RPC\(\s*(\w+))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration); it != std::sregex_iterator(); ++it) names.insert((*it)[1].str());
    return names;
}

TEST(QServerCallRefusalScanTest, TheScanFindsARefusalLoggedBesideTheOnePath)
{
    const std::set<std::string> calls = ServerCallNames("DECLARE_SERVER_RPC(ServerDoIt, Reliable, WithValidation, int32, value)\n"
                                                        "DECLARE_SERVER_RPC(ServerFine, Reliable, WithValidation)");
    const std::string source = "void A::ServerDoIt_Implementation(int32 value)\n{\n    if (value < 0)\n    {\n"
                               "        UE_LOG(LogX, Warning, \"refused %d\", Twice(value));\n        return;\n    }\n"
                               "    UE_LOG(LogX, Warning, \"took %d\", value);\n    Use(value);\n}\n"
                               "void A::ServerFine_Implementation()\n{\n    if (!m_ok) return UE::Net::RefuseRemoteCall(this, \"ServerFine\", \"no\");\n}\n"
                               "void A::Other_Implementation()\n{\n    UE_LOG(LogX, Error, \"x\");\n    return;\n}\n";
    FRefusalScan scan;
    ScanSource("Sample.cpp", source, calls, scan);
    EXPECT_EQ(scan.NumBodies, 2);
    ASSERT_EQ(scan.Bypasses.size(), 1u);
    EXPECT_EQ(scan.Bypasses[0], "Sample.cpp:5 ServerDoIt");
}

TEST(QServerCallRefusalScanTest, NoServerCallLogsARefusalBesideTheOnePath)
{
    const fs::path sourceDir = fs::path(*FPaths::ProjectDir()) / "Source";
    const fs::path roots[] = {sourceDir / "RKGame", sourceDir / "Engine"};
    std::set<std::string> calls;
    std::vector<fs::path> sources;
    for (const fs::path& root : roots)
    {
        ASSERT_TRUE(fs::is_directory(root)) << root.string();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        {
            if (!entry.is_regular_file()) continue;
            const std::string extension = entry.path().extension().string();
            if (extension == ".h")
            {
                const std::set<std::string> declared = ServerCallNames(ReadSource(entry.path()));
                calls.insert(declared.begin(), declared.end());
            }
            else if (extension == ".cpp")
                sources.push_back(entry.path());
        }
    }
    FRefusalScan scan;
    for (const fs::path& source : sources) ScanSource(fs::relative(source, sourceDir).string(), ReadSource(source), calls, scan);
    // the scan sees the calls at all: the game has well over a hundred
    EXPECT_GT(calls.size(), 100u);
    EXPECT_GT(scan.NumBodies, 100);
    std::string found;
    for (const std::string& bypass : scan.Bypasses) found += "\n  " + bypass;
    EXPECT_TRUE(scan.Bypasses.empty()) << "refusals logged beside UE::Net::RefuseRemoteCall(Uncounted):" << found;
}
}  // namespace
