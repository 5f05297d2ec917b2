// The player controller's AI and spawn debugging: debug data the server fills around a developer's
// pawn (navigation polygons, combat zones, window ledges, the spawn system, the spawn director's
// text) and the owning client draws, behaviour debugging of one AI pawn, cheap AI movement, and the
// AI's log files. A developer tool: only for players the server allows cheats, and bounded per call,
// per reply and per file, so no client can make the server send or write without limit.
#include "QPlayerController.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Navigation/QWindowLedge.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorld.h"
#include "Core/Console/ConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"
#include "CoreUObject/ObjectIterator.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Net/UnrealNetwork.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/HitResult.h"
#include "QPlayerControllerCallChecks.h"
#include "RKGameModule.h"

// Four m_wants flags drive most of the code: an exec command sets its flag on the machine that
// runs it and sends the value in a server call, AcceptAIDebugCall guards the server's copy, and
// TickActor then runs the matching update with authority and the matching drawing wherever the
// flag is set. In between, the records travel as replicated arrays, so a drawing shows what the
// last update left. Watching one AI pawn runs apart from this: TraceAIDebug picks it, the server
// lists it, and UpdateAIDebugHUD opens and feeds the HUD. Logs are asked of each AI's debug
// component, and SaveAILog turns a list of entries into a text file.
IMPLEMENT_STRUCT(FQS_AIPathPolyDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_CoverPointDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_CombatZoneDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_WindowLedgeDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_SpawnSystemDebugData, "/Script/RKGame")

namespace
{
const char* const RenderCommandBypassName = "r.RHICmdBypass";
constexpr float CombatZoneDebugInterval = 0.5f;    // seconds, exclusive
constexpr float AIPathsDebugInterval = 0.5f;       // seconds, exclusive
constexpr float SpawnSystemDebugInterval = 1.0f;   // seconds, inclusive
constexpr float SpawnDirectorDebugInterval = 1.0f;
// Ranges are kept squared so that DistSquared can be compared without a square root.
constexpr float WindowLedgeDebugRangeSquared = 5000.0f * 5000.0f;  // exclusive
constexpr float SpawnSystemDebugRangeSquared = 3000.0f * 3000.0f;  // inclusive
constexpr float AIPathsDebugRadius = 500.0f;
constexpr float AIPathsDrawHeight = 40.0f;
constexpr float CoverPointMarkHeight = 100.0f;
constexpr float PickAITraceLength = 5000.0f;
constexpr float PickAILineStart = 128.0f;
constexpr float PickAILineSeconds = 2.0f;
// DrawSpawnSystemDebugData flushes and redraws the strings each tick, so this time matters only
// once the drawing stops: the last strings then linger for about ten seconds.
constexpr float SpawnSystemStringSeconds = 10.001f;
const FName NAME_DebugAITrace("DebugAITrace_FindAIToDebug");
const FColor InfluenceColor(255, 200, 200, 255);
const FColor SpawnActorColor(200, 255, 200, 255);
const FColor AIPawnColor(255, 50, 50, 255);

// A debug text as it travels: at most MaxAIDebugTextLength bytes.
FString BoundDebugText(const FString& text)
{
    return QPlayerControllerCalls::BoundText(text, AQPlayerController::MaxAIDebugTextLength);
}

FVector LocationOf(const AActor* actor)
{
    // No actor gives the world origin, which a reader of the record cannot tell from a real
    // position there.
    return actor ? actor->GetActorLocation() : FVector::ZeroVector;
}

// The log's type names; the behaviour entries have none of their own.
const char* AILogTypeName(QE_AIDebugLogEntryType type)
{
    switch (type)
    {
    case QEADLET_INVALID: return "QEADLET_INVALID";
    case QEADLET_Melee: return "QEADLET_Melee";
    case QEADLET_Other: return "QEADLET_Other";
    case QEADLET_Pathfinding: return "QEADLET_Pathfinding";
    default: return "NOT SET YET:";
    }
}

// UTF-8 text as 8-bit characters: code points above 255 (and broken sequences) become '?'.
void AppendLatin1(TArray<uint8>& out, const FString& text)
{
    const int32 length = text.Len();
    for (int32 i = 0; i < length;)
    {
        const uint8 lead = static_cast<uint8>(text[i]);
        // The lead byte tells how many continuation bytes follow: 0x41 none, 0xC3 one, 0xE2 two,
        // 0xF0 three. A stray continuation byte such as 0x80, or 0xF8 and above, gives -1 and
        // costs one '?' for that byte alone.
        int32 extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
        {
            out.Add('?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two,
        // 0x07 for three. The bytes 0xC3 0xA9 give 3, then (3 << 6) | 0x29 = 233, which is written
        // as the single byte 0xE9.
        uint32 codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
        int32 used = 1;
        for (; used <= extra && i + used < length; ++used)
        {
            const uint8 next = static_cast<uint8>(text[i + used]);
            // A byte that is no continuation is left unread, so it starts the next character: 0xE2
            // 0x82 'A' becomes '?' and then 'A'.
            if ((next & 0xC0) != 0x80) break;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The loop ends with used at extra + 1 only if all the expected bytes were there; anything
        // less is a broken or cut-off sequence, and the bytes read so far become one '?' together.
        if (used <= extra) codePoint = '?';
        out.Add(codePoint <= 0xFF ? static_cast<uint8>(codePoint) : static_cast<uint8>('?'));
        // At least the lead byte has been used, so the loop moves on whatever the input.
        i += used;
    }
}

void SetRenderCommandBypass(int32 value)
{
    // Where the console variable does not exist this does nothing, so both callers work without
    // checking for it.
    if (IConsoleVariable* bypass = IConsoleManager::Get().FindConsoleVariable(RenderCommandBypassName))
        bypass->Set(*FString::Printf("%d", value), ECVF_SetByCode);
}
}  // namespace

void FQS_AIPathPolyDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_verts", &FQS_AIPathPolyDebugData::m_verts);
    c.Property("m_linkPoints", &FQS_AIPathPolyDebugData::m_linkPoints);
    c.Property("m_polyCenter", &FQS_AIPathPolyDebugData::m_polyCenter);
}

void FQS_CoverPointDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isOccupied", &FQS_CoverPointDebugData::m_isOccupied);
    c.Property("m_occupyingPawnLocation", &FQS_CoverPointDebugData::m_occupyingPawnLocation);
    c.Property("m_location", &FQS_CoverPointDebugData::m_location);
}

void FQS_CombatZoneDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isActive", &FQS_CombatZoneDebugData::m_isActive);
    c.Property("m_coverPoints", &FQS_CombatZoneDebugData::m_coverPoints);
}

void FQS_WindowLedgeDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_ledgeLoc", &FQS_WindowLedgeDebugData::m_ledgeLoc);
    c.Property("m_selectedPawnLoc", &FQS_WindowLedgeDebugData::m_selectedPawnLoc);
}

void FQS_SpawnSystemDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_debugString", &FQS_SpawnSystemDebugData::m_debugString);
    c.Property("m_location", &FQS_SpawnSystemDebugData::m_location);
    c.Property("m_color", &FQS_SpawnSystemDebugData::m_color);
}

void AQPlayerController::DeclareAIDebugReflection(FClassBuilder& c)
{
    // The four arrays marked CPF_Net here are the ones AddAIDebugReplicatedProps lists; a new
    // replicated array needs a line in both places.
    c.Property("m_pathPolysDebugData", &AQPlayerController::m_pathPolysDebugData, CPF_Net | CPF_Transient);
    c.Property("m_combatZoneDebugData", &AQPlayerController::m_combatZoneDebugData, CPF_Net | CPF_Transient);
    c.Property("m_windowLedgeDebugData", &AQPlayerController::m_windowLedgeDebugData, CPF_Net | CPF_Transient);
    c.Property("m_spawnSystemDebugData", &AQPlayerController::m_spawnSystemDebugData, CPF_Net | CPF_Transient);
    // The limits come from config, so their values are not fixed by this code. With
    // m_maxAIDebugRecordsPerReply at zero or less, the loops here that check it add no record and
    // request no log.
    c.Property("m_maxAIDebugRequestsPerSecond", &AQPlayerController::m_maxAIDebugRequestsPerSecond, CPF_Config);
    c.Property("m_maxAILogRequestsPerSecond", &AQPlayerController::m_maxAILogRequestsPerSecond, CPF_Config);
    c.Property("m_maxAIDebugRecordsPerReply", &AQPlayerController::m_maxAIDebugRecordsPerReply, CPF_Config);
    c.Property("m_maxDebuggedAIPawns", &AQPlayerController::m_maxDebuggedAIPawns, CPF_Config);
    c.Function("TraceAIDebug", &AQPlayerController::TraceAIDebug);
    c.Function("RequestAILogData", &AQPlayerController::RequestAILogData);
    c.Function("UpdateSpawnDirectorDebugData", &AQPlayerController::UpdateSpawnDirectorDebugData);
    c.Function("DebugAIPaths", &AQPlayerController::DebugAIPaths, FUNC_Exec);
    c.Function("DebugSpawnSystem", &AQPlayerController::DebugSpawnSystem, FUNC_Exec);
    c.Function("DebugWindowLedges", &AQPlayerController::DebugWindowLedges, FUNC_Exec);
    c.Function("SetRequestCombatZoneDebugData", &AQPlayerController::SetRequestCombatZoneDebugData, FUNC_Exec);
}

void AQPlayerController::AddAIDebugReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps)
{
    // The macro uses outLifetimeProps by that name, which is why the parameter appears nowhere
    // else in the body.
    DOREPLIFETIME(AQPlayerController, m_pathPolysDebugData);
    DOREPLIFETIME(AQPlayerController, m_combatZoneDebugData);
    DOREPLIFETIME(AQPlayerController, m_windowLedgeDebugData);
    DOREPLIFETIME(AQPlayerController, m_spawnSystemDebugData);
}

// Each server call here passes this gate before it changes anything. Cheats are checked first, so
// a player without them spends nothing of the budget. The view, spawn director, pawn and movement
// calls all draw on m_aiDebugCallBudget, so quick toggling of several views uses up one allowance;
// log requests have a budget of their own.
bool AQPlayerController::AcceptAIDebugCall(const char* call, FQRefillingBudget& budget, float ratePerSecond)
{
    if (!AreCheatsAllowed())
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("(player %s) is not allowed cheats", *GetPlayerNameForLog()));
        return false;
    }
    if (!TakeCallBudget(budget, ratePerSecond))
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("(player %s) asked for debug data too often", *GetPlayerNameForLog()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// debug data requests

void AQPlayerController::DebugAIPaths(bool enable)
{
    // The bypass is switched on the machine that runs the command, not by the server call, and the
    // old value is put back when the view is turned off.
    if (enable) ForceRenderCommandBypass();
    else RestoreRenderCommandBypass();
    // The local flag starts the drawing here; the records come from the server, once it has
    // accepted the call below.
    m_wantsAIPathsDebugData = enable;
    ServerRequestAIPathsDebugData(enable);
}

// Sets the flag twice, here for drawing and on the server for updating, as the two commands below
// also do; none of the three touches the render bypass.
void AQPlayerController::DebugSpawnSystem(bool enable)
{
    m_wantsSpawnSystemDebugData = enable;
    ServerRequestSpawnSystemDebugData(enable);
}

void AQPlayerController::DebugWindowLedges(bool enable)
{
    m_wantsWindowLedgeDebugData = enable;
    ServerRequestWindowLedgeDebugData(enable);
}

void AQPlayerController::SetRequestCombatZoneDebugData(bool enable)
{
    m_wantsCombatZoneDebugData = enable;
    ServerRequestCombatZoneDebugData(enable);
}

bool AQPlayerController::ServerRequestAIPathsDebugData_Validate(bool wantsData)
{
    // A false result from a validation function makes the engine close the connection. Returning
    // true leaves the decision to the implementation, which drops an unwelcome call and lets the
    // player stay.
    return true;
}

void AQPlayerController::ServerRequestAIPathsDebugData_Implementation(bool wantsData)
{
    // A refused call leaves the server's flag as it was.
    if (AcceptAIDebugCall("ServerRequestAIPathsDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond)) m_wantsAIPathsDebugData = wantsData;
}

bool AQPlayerController::ServerRequestSpawnSystemDebugData_Validate(bool wantsData)
{
    return true;
}

void AQPlayerController::ServerRequestSpawnSystemDebugData_Implementation(bool wantsData)
{
    if (AcceptAIDebugCall("ServerRequestSpawnSystemDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond))
        m_wantsSpawnSystemDebugData = wantsData;
}

bool AQPlayerController::ServerRequestWindowLedgeDebugData_Validate(bool wantsData)
{
    return true;
}

void AQPlayerController::ServerRequestWindowLedgeDebugData_Implementation(bool wantsData)
{
    if (AcceptAIDebugCall("ServerRequestWindowLedgeDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond))
        m_wantsWindowLedgeDebugData = wantsData;
}

bool AQPlayerController::ServerRequestCombatZoneDebugData_Validate(bool wantsData)
{
    return true;
}

void AQPlayerController::ServerRequestCombatZoneDebugData_Implementation(bool wantsData)
{
    if (AcceptAIDebugCall("ServerRequestCombatZoneDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond))
        m_wantsCombatZoneDebugData = wantsData;
}

// ---------------------------------------------------------------------------------------------
// render-command bypass

void AQPlayerController::ForceRenderCommandBypass()
{
    // The present value is read before it is overwritten, since RestoreRenderCommandBypass has
    // only m_rhiCmdBypass to go by.
    if (IConsoleVariable* bypass = IConsoleManager::Get().FindConsoleVariable(RenderCommandBypassName)) m_rhiCmdBypass = bypass->GetInt();
    SetRenderCommandBypass(1);
}

void AQPlayerController::RestoreRenderCommandBypass()
{
    SetRenderCommandBypass(m_rhiCmdBypass);
}

// ---------------------------------------------------------------------------------------------
// the server's updates and the client's drawings

void AQPlayerController::TickActor(float deltaTime, ELevelTick tickType, FActorTickFunction& thisTickFunction)
{
    Super::TickActor(deltaTime, tickType, thisTickFunction);
    // nearly every player asks for no view: nothing more for them
    if (!m_wantsCombatZoneDebugData && !m_wantsWindowLedgeDebugData && !m_wantsSpawnSystemDebugData && !m_wantsAIPathsDebugData) return;
    const bool updates = HasAuthority();
    if (updates)
    {
        // Updates run before the drawings, so a host that is server and viewer at once draws this
        // tick's records and not the previous ones.
        if (m_wantsCombatZoneDebugData) UpdateCombatZoneDebugData();
        if (m_wantsWindowLedgeDebugData) UpdateWindowLedgeDebugData();
        if (m_wantsSpawnSystemDebugData) UpdateSpawnSystemDebugData();
    }
    // Drawing depends on the flag and not on authority: a remote client skips the updates and
    // draws the replicated arrays.
    if (m_wantsCombatZoneDebugData) DrawCombatZoneDebugData();
    if (m_wantsWindowLedgeDebugData) DrawWindowLedgeDebugData();
    if (m_wantsSpawnSystemDebugData) DrawSpawnSystemDebugData();
    if (m_wantsAIPathsDebugData)
    {
        if (updates) UpdateAIPathsDebugData();
        DrawAIPathsDebugData();
    }
}

void AQPlayerController::UpdateCombatZoneDebugData()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // Updates come more than half a second apart: after one at 10.0 s, a tick at 10.5 s returns
    // here and one at 10.6 s goes on.
    if (!(now - m_lastCombatZoneDebugUpdate > CombatZoneDebugInterval)) return;
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
    {
        // The old records are cleared only when there is an AI world to refill them from;
        // otherwise the last reply stays and only the time moves on.
        m_combatZoneDebugData.Reset();
        int32 records = 0;  // zones and cover points together
        for (const TWeakObjectPtr<AQAICombatZone>& entry : aiWorld->m_globalAICombatZones)
        {
            const AQAICombatZone* zone = entry.Get();
            if (!zone) continue;
            // Zones and points share one limit. With a limit of 10, a zone with 4 points uses 5
            // records, a second with 6 points is cut to 4, and a third is not added at all. Zones
            // that no longer exist are skipped without being counted.
            if (records >= m_maxAIDebugRecordsPerReply) break;
            ++records;
            // The reference points into the array and may dangle once another zone is added, so
            // this zone's points are all filled in before the loop goes on.
            FQS_CombatZoneDebugData& data = m_combatZoneDebugData.Emplace_GetRef();
            data.m_isActive = zone->m_isActive;
            for (const FQAICoverPoint& coverPoint : zone->m_coverPoints)
            {
                if (records >= m_maxAIDebugRecordsPerReply) break;
                ++records;
                FQS_CoverPointDebugData& point = data.m_coverPoints.Emplace_GetRef();
                point.m_location = coverPoint.m_location;
                // The occupant is held weakly: once that pawn is destroyed the point counts as
                // free and the two occupant fields keep their defaults.
                if (const AQPawnAI* occupant = coverPoint.m_occupant.Get())
                {
                    point.m_isOccupied = true;
                    point.m_occupyingPawnLocation = LocationOf(occupant);
                }
            }
        }
    }
    m_lastCombatZoneDebugUpdate = now;
}

// Unlike the other three updates this one has no interval: it rebuilds the list on every server
// tick while the view is on.
void AQPlayerController::UpdateWindowLedgeDebugData()
{
    const APawn* pawn = GetPawn();
    const UWorld* world = GetWorld();
    // Returning before the reset keeps the last list while the player has no pawn to measure from.
    if (!pawn || !world) return;
    m_windowLedgeDebugData.Reset();
    const FVector pawnLocation = pawn->GetActorLocation();
    // The iterator walks the ledges of the whole process, which can hold several worlds at once,
    // as in an editor session.
    for (TObjectIterator<UQWindowLedge> it; it; ++it)
    {
        const UQWindowLedge* ledge = *it;
        if (ledge->GetWorld() != world) continue;  // the ledges of this server's world only
        const APawn* assigned = ledge->GetOccupyingPawn();
        // Only ledges with an occupying pawn are of interest, as the drawing is a line from ledge
        // to pawn.
        if (!assigned) continue;
        const FVector ledgeLocation = ledge->GetComponentLocation();
        if (!(FVector::DistSquared(ledgeLocation, pawnLocation) < WindowLedgeDebugRangeSquared)) continue;
        // The limit is tested after the filters, so free, distant and foreign ledges do not use it
        // up.
        if (m_windowLedgeDebugData.Num() >= m_maxAIDebugRecordsPerReply) break;
        FQS_WindowLedgeDebugData& data = m_windowLedgeDebugData.Emplace_GetRef();
        data.m_ledgeLoc = ledgeLocation;
        data.m_selectedPawnLoc = assigned->GetActorLocation();
    }
}

void AQPlayerController::UpdateSpawnSystemDebugData()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    if (!(now - m_lastSpawnSystemDebugUpdate >= SpawnSystemDebugInterval)) return;
    // The time is stored before the checks below, so a missing AI world or pawn also waits a full
    // second before the next try, and the old records stay meanwhile.
    m_lastSpawnSystemDebugUpdate = now;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    const APawn* pawn = GetPawn();
    if (!aiWorld || !pawn) return;
    m_spawnSystemDebugData.Reset();
    const FVector pawnLocation = pawn->GetActorLocation();
    // Adds one record, or silently nothing once the reply is full. Influences go first, then spawn
    // actors, then AI pawns, so in a crowded place the AI pawns are the first to be left out.
    auto add = [this](const FVector& location, const FColor& color, const FString& text) {
        if (m_spawnSystemDebugData.Num() >= m_maxAIDebugRecordsPerReply) return;
        FQS_SpawnSystemDebugData& data = m_spawnSystemDebugData.Emplace_GetRef();
        data.m_location = location;
        data.m_color = color;
        data.m_debugString = BoundDebugText(text);
    };
    for (const TWeakObjectPtr<AQAISpawnInfluence>& entry : aiWorld->m_globalSpawnInfluenceList)
    {
        const AQAISpawnInfluence* influence = entry.Get();
        // Exactly 3000 units away still counts, since only a greater distance is skipped.
        if (!influence || FVector::DistSquared(influence->GetActorLocation(), pawnLocation) > SpawnSystemDebugRangeSquared) continue;
        FString text;
        influence->GetDebugString(text);
        add(influence->GetActorLocation(), InfluenceColor, text);
    }
    for (const TWeakObjectPtr<AQAISpawn>& entry : aiWorld->m_globalSpawnActorList)
    {
        const AQAISpawn* spawnActor = entry.Get();
        if (!spawnActor || FVector::DistSquared(spawnActor->GetActorLocation(), pawnLocation) > SpawnSystemDebugRangeSquared) continue;
        FString text;
        spawnActor->GetDebugString(text);
        add(spawnActor->GetActorLocation(), SpawnActorColor, text);
    }
    // AI pawns are listed at any distance, unlike the two groups above. The number in the text is
    // the index GetAIController takes, so gaps in the numbers are controllers without a pawn.
    for (int32 k = 0; k < aiWorld->GetAIControllerCount(); ++k)
    {
        const AQAIController* controller = aiWorld->GetAIController(k);
        const APawn* aiPawn = controller ? controller->GetPawn() : nullptr;
        if (aiPawn) add(aiPawn->GetActorLocation(), AIPawnColor, FString::Printf("AI[%i]", k));
    }
}

void AQPlayerController::UpdateAIPathsDebugData()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    if (!(now - m_lastAIPathsDebugUpdate > AIPathsDebugInterval)) return;
    // Stored before the pawn and nav mesh are looked up, so a failed try is not repeated on the
    // next tick but after the interval.
    m_lastAIPathsDebugUpdate = now;
    const APawn* pawn = GetPawn();
    if (!pawn) return;
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    // The array and the record limit are handed to the nav mesh, which does the filling. Without a
    // nav mesh the array keeps what it had.
    if (const AQRecastNavMesh* navMesh = aiWorld ? aiWorld->GetNavMesh(0) : nullptr)
        navMesh->GetNavPolysDebugData(m_pathPolysDebugData, AIPathsDebugRadius, pawn, m_maxAIDebugRecordsPerReply);
}

// Yellow marks an occupied point, with a thinner line to its pawn; a free point is green in an
// active zone and red in an inactive one. The lifetime of -1 without persistence keeps a line for
// one frame, so it has to be drawn again each tick. A zone without points shows nothing.
void AQPlayerController::DrawCombatZoneDebugData() const
{
    const UWorld* world = GetWorld();
    for (const FQS_CombatZoneDebugData& zone : m_combatZoneDebugData)
    {
        for (const FQS_CoverPointDebugData& point : zone.m_coverPoints)
        {
            const FVector top = point.m_location + FVector(0.0f, 0.0f, CoverPointMarkHeight);
            if (point.m_isOccupied)
            {
                DrawDebugLine(world, point.m_location, point.m_occupyingPawnLocation, FColor::Yellow, false, -1.0f, 0, 2.0f);
                DrawDebugLine(world, point.m_location, top, FColor::Yellow, false, -1.0f, 0, 5.0f);
            }
            else
            {
                DrawDebugLine(world, point.m_location, top, zone.m_isActive ? FColor::Green : FColor::Red, false, -1.0f, 0, 5.0f);
            }
        }
    }
}

void AQPlayerController::DrawWindowLedgeDebugData() const
{
    for (const FQS_WindowLedgeDebugData& ledge : m_windowLedgeDebugData)
        DrawDebugLine(GetWorld(), ledge.m_ledgeLoc, ledge.m_selectedPawnLoc, FColor::Cyan, false, -1.0f, 0, 10.0f);
}

void AQPlayerController::DrawSpawnSystemDebugData() const
{
    const UWorld* world = GetWorld();
    // Each string lives for seconds but is drawn every tick, so without the flush copies would
    // pile up on one another. The flush takes all debug strings of this world, not only the ones
    // drawn here.
    FlushDebugStrings(world);
    for (const FQS_SpawnSystemDebugData& entry : m_spawnSystemDebugData)
        DrawDebugString(world, entry.m_location, entry.m_debugString, nullptr, entry.m_color, SpawnSystemStringSeconds);
}

void AQPlayerController::DrawAIPathsDebugData() const
{
    // the engine draws no filled triangles here: the polygons' outlines and links only
    const UWorld* world = GetWorld();
    // Raises the lines above the polygons so that the ground does not hide them.
    const FVector lift(0.0f, 0.0f, AIPathsDrawHeight);
    for (const FQS_AIPathPolyDebugData& poly : m_pathPolysDebugData)
    {
        const int32 corners = poly.m_verts.Num();
        // The remainder closes the outline: four corners give 0-1, 1-2, 2-3 and 3-0. With no
        // corners the loop does not run, so there is no division by zero.
        for (int32 i = 0; i < corners; ++i)
            DrawDebugLine(world, poly.m_verts[i] + lift, poly.m_verts[(i + 1) % corners] + lift, FColor::Green, false, -1.0f, 0, 3.0f);
        // Link points are read as pairs, start and end. An odd one at the end is ignored: five
        // points draw 0-1 and 2-3.
        for (int32 i = 0; i + 1 < poly.m_linkPoints.Num(); i += 2)
            DrawDebugLine(world, poly.m_linkPoints[i] + lift, poly.m_linkPoints[i + 1] + lift, FColor::Red, false, -1.0f, 0, 10.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// spawn director

bool AQPlayerController::ServerSetSpawnDirectorDebuggingEnabled_Validate(bool enabled)
{
    return true;
}

void AQPlayerController::ServerSetSpawnDirectorDebuggingEnabled_Implementation(bool enabled)
{
    if (!AcceptAIDebugCall("ServerSetSpawnDirectorDebuggingEnabled", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond)) return;
    // Asking for the present state changes nothing, so repeated enabling does not restart the
    // timer.
    if (enabled == m_isSpawnDirectorDebuggingEnabled) return;
    m_isSpawnDirectorDebuggingEnabled = enabled;
    UWorld* world = GetWorld();
    if (!world) return;
    if (enabled)
    {
        world->GetTimerManager().SetTimer(m_spawnDirectorDebugTimer, this, &AQPlayerController::UpdateSpawnDirectorDebugData,
                                          SpawnDirectorDebugInterval, true);
        // A looping timer first fires after a full interval, so the text is filled once by hand to
        // be there at once.
        UpdateSpawnDirectorDebugData();
    }
    else
    {
        world->GetTimerManager().ClearTimer(m_spawnDirectorDebugTimer);
    }
}

void AQPlayerController::UpdateSpawnDirectorDebugData()
{
    // Emptied first, so the result is either the AI world's current lines, each cut to length and
    // limited in number, or the single line saying there is none.
    m_spawnDirectorDebugData.Reset();
    if (const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
    {
        TArray<FString> lines;
        aiWorld->GetDebugText(this, lines);
        for (const FString& line : lines)
        {
            if (m_spawnDirectorDebugData.Num() >= m_maxAIDebugRecordsPerReply) break;
            m_spawnDirectorDebugData.Add(BoundDebugText(line));
        }
    }
    else
    {
        m_spawnDirectorDebugData.Add("No AI world");
    }
}

// ---------------------------------------------------------------------------------------------
// behaviour debugging of one AI pawn

AQPawnAI* AQPlayerController::PickAIToDebug()
{
    // the engine's debug camera is not here: the controller's own view
    FVector viewLocation;
    FRotator viewRotation;
    GetPlayerViewPoint(viewLocation, viewRotation);
    const FVector direction = viewRotation.Vector();
    const FVector traceEnd = viewLocation + direction * PickAITraceLength;
    // The trace starts at the eye, but the drawn line starts 128 units ahead; drawn from the eye
    // it would be seen end-on.
    const FVector lineStart = viewLocation + direction * PickAILineStart;
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    FHitResult hit;
    const FCollisionQueryParams params(NAME_DebugAITrace, true, GetPawn());
    // An object-type trace stops only at objects of the given type, so geometry of other types
    // does not block the pick. The player's own pawn is left out through the params.
    const bool hasHit = world->LineTraceSingleByObjectType(hit, viewLocation, traceEnd, FCollisionObjectQueryParams(ECC_GameTraceChannel2), params);
    if (AQPawnAI* pawn = hasHit ? Cast<AQPawnAI>(hit.GetActor()) : nullptr)
    {
        DrawDebugLine(world, lineStart, traceEnd, FColor::Green, false, PickAILineSeconds, 0, 1.0f);
        return pawn;
    }
    // A red line means no AI pawn was found: it ends at the blocking object if there was one,
    // otherwise at the full 5000 units.
    DrawDebugLine(world, lineStart, hasHit && hit.bBlockingHit ? FVector(hit.Location) : traceEnd, FColor::Red, false, PickAILineSeconds, 0, 1.0f);
    return nullptr;
}

void AQPlayerController::TraceAIDebug()
{
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    // The command is a toggle, and the HUD's state decides its direction: shown means stop
    // watching, hidden means pick a pawn.
    if (hud->IsAIDebugHUDShown())
    {
        RestoreRenderCommandBypass();
        // The server has to be told before the pointer is reset, as the pointer is what names the
        // pawn. If the pawn is already gone, null is sent and the server ignores it.
        ServerAbortRequestAIDebugData(m_debuggedAIPawn.Get());
        m_debuggedAIPawn.Reset();
        m_lastDebuggedAIPawn.Reset();
        hud->DisableAIDebugHUD();
        return;
    }
    AQPawnAI* pawn = PickAIToDebug();
    if (!pawn) return;
    // Comes after the pick, so a trace that finds nothing leaves the bypass alone.
    ForceRenderCommandBypass();
    ServerRequestAIDebugData(pawn);
    // Setting the pointer is what opens the HUD: UpdateAIDebugHUD sees it on its next run and
    // enables the display there.
    m_debuggedAIPawn = pawn;
}

void AQPlayerController::UpdateAIDebugHUD()
{
    // every frame of every local player: nothing more for one who watches no pawn
    if (m_debuggedAIPawn.GetWeak() == FWeakObjectPtr()) return;
    AQHUD* hud = GetQHUD();
    if (!hud) return;
    AQPawnAI* pawn = m_debuggedAIPawn.Get();
    // An unset pointer has already returned above, so null here means that a watched pawn has been
    // destroyed.
    if (!pawn)
    {
        // a pawn destroyed under debugging ends the debugging on this machine
        m_debuggedAIPawn.Reset();
        m_lastDebuggedAIPawn.Reset();
        if (hud->IsAIDebugHUDShown()) hud->DisableAIDebugHUD();
        return;
    }
    hud->OnAIDebugDataUpdated(pawn);
    // True once for each newly watched pawn. If its behaviour data has already arrived, the page
    // is built now and need not wait for the next replication.
    if (pawn != m_lastDebuggedAIPawn.Get())
    {
        if (pawn->m_clientHasGotBehaviorDebugData) hud->RefreshAIDebugPage(pawn);
        m_lastDebuggedAIPawn = pawn;
    }
    // The page needs nodes and procedures together, and they may arrive in different frames: nodes
    // now and procedures two frames later give one refresh, in the later frame. Clearing both
    // flags makes the next refresh wait for a new pair.
    if (pawn->m_replicatedDebugNodes && pawn->m_replicatedDebugProcedures)
    {
        hud->RefreshAIDebugPage(pawn);
        pawn->m_replicatedDebugNodes = false;
        pawn->m_replicatedDebugProcedures = false;
    }
    // Runs each time while a pawn is watched, so a HUD closed elsewhere opens again; TraceAIDebug
    // therefore resets the pointer as well when it stops.
    if (!hud->IsAIDebugHUDShown()) hud->EnableAIDebugHUD(pawn);
}

// Releases what this controller holds on the server: it stops debugging on each listed pawn that
// still exists and ends the repeating spawn director update, which would otherwise go on.
void AQPlayerController::EndAIDebugging()
{
    for (const TWeakObjectPtr<AQPawnAI>& entry : m_serverDebuggedAIPawns)
        if (AQPawnAI* pawn = entry.Get()) pawn->StopDebugging();
    m_serverDebuggedAIPawns.Reset();
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_spawnDirectorDebugTimer);
}

bool AQPlayerController::ServerRequestAIDebugData_Validate(APawn* tracedAI)
{
    return true;
}

void AQPlayerController::ServerRequestAIDebugData_Implementation(APawn* tracedAI)
{
    if (!AcceptAIDebugCall("ServerRequestAIDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond)) return;
    // A pawn can be destroyed while the call is on its way and then arrives as null, so this is no
    // reason for a refusal.
    if (!tracedAI) return;
    AQPawnAI* pawn = Cast<AQPawnAI>(tracedAI);
    if (!pawn) return QPlayerControllerCalls::Refuse(this, "ServerRequestAIDebugData", "named no AI pawn");
    // Destroyed pawns are dropped before counting, so they hold no place: with a limit of 2 and
    // one of two pawns gone, another can be added.
    m_serverDebuggedAIPawns.RemoveAll([](const TWeakObjectPtr<AQPawnAI>& entry) { return !entry.IsValid(); });
    // A pawn already on the list skips the limit and is not added twice, but debugging is started
    // on it again below.
    if (!m_serverDebuggedAIPawns.Contains(pawn))
    {
        if (m_serverDebuggedAIPawns.Num() >= m_maxDebuggedAIPawns)
            return QPlayerControllerCalls::Refuse(this, "ServerRequestAIDebugData",
                                                  FString::Printf("watches %d AI pawns already", m_serverDebuggedAIPawns.Num()));
        m_serverDebuggedAIPawns.Add(pawn);
    }
    pawn->StartDebugging();
}

bool AQPlayerController::ServerAbortRequestAIDebugData_Validate(APawn* tracedAI)
{
    return true;
}

void AQPlayerController::ServerAbortRequestAIDebugData_Implementation(APawn* tracedAI)
{
    if (!AcceptAIDebugCall("ServerAbortRequestAIDebugData", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond)) return;
    AQPawnAI* pawn = Cast<AQPawnAI>(tracedAI);
    if (!pawn) return;
    pawn->StopDebugging();
    m_serverDebuggedAIPawns.Remove(pawn);
}

// ---------------------------------------------------------------------------------------------
// cheap AI movement

bool AQPlayerController::ServerToggleDebuggingAIMovementMode_Validate(APawn* pawnAI)
{
    // Stricter than the other validations here: anything but an AI pawn, null included, fails it,
    // and the engine then closes the connection instead of skipping the call. Callers must pass an
    // AQPawnAI.
    return Cast<AQPawnAI>(pawnAI) != nullptr;
}

void AQPlayerController::ServerToggleDebuggingAIMovementMode_Implementation(APawn* pawnAI)
{
    if (!AcceptAIDebugCall("ServerToggleDebuggingAIMovementMode", m_aiDebugCallBudget, m_maxAIDebugRequestsPerSecond)) return;
    AQPawnAI* pawn = Cast<AQPawnAI>(pawnAI);
    if (!pawn) return;
    // The new mode is worked out from the pawn's own state on the server, so the caller sends no
    // wanted value and two calls in a row cancel out.
    const bool useCheapMovement = !pawn->IsUsingCheapMovement();
    pawn->SetUseCheapMovement(useCheapMovement);
    UE_LOG(LogQPlayerController, Log, "Changed cheap movement mode. Pawn=%s, UsesCheapMovement=%d", *pawn->GetName(), useCheapMovement ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// AI logs

void AQPlayerController::RequestAILogData()
{
    ServerRequestAILogData();
}

bool AQPlayerController::ServerRequestAILogData_Validate()
{
    return true;
}

void AQPlayerController::ServerRequestAILogData_Implementation()
{
    if (!HasAuthority()) return;
    if (!AcceptAIDebugCall("ServerRequestAILogData", m_aiLogRequestBudget, m_maxAILogRequestsPerSecond)) return;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return;
    // one file per AI: no more AI than a reply's records write for one request
    int32 requested = 0;
    // Only pawns actually asked count towards the limit; controllers without an AI pawn or debug
    // component are passed over, so the loop may look at more controllers than it asks.
    for (int32 i = 0; i < aiWorld->GetAIControllerCount() && requested < m_maxAIDebugRecordsPerReply; ++i)
    {
        const AQAIController* controller = aiWorld->GetAIController(i);
        const AQPawnAI* pawn = controller ? Cast<AQPawnAI>(controller->GetPawn()) : nullptr;
        if (!pawn || !pawn->m_aiDebugComponent) continue;
        pawn->m_aiDebugComponent->RequestDebugData(this);
        ++requested;
    }
}

void AQPlayerController::StoreAILog(const TArray<FQAIDebugLogEntry>& log)
{
    SaveAILog(log);
}

FString AQPlayerController::GetAILogFileName(const FString& ownerName, const FDateTime& utcTime)
{
    FString safeName;
    // Turns the owner's name into a single file name part: each byte outside the allowed set
    // becomes '_', path separators included, so the name cannot point into another folder. "AI
    // Grunt/3" becomes "AI_Grunt_3", and a two-byte UTF-8 letter becomes two underscores.
    for (int32 i = 0; i < ownerName.Len() && safeName.Len() < MaxAILogOwnerNameLength; ++i)
    {
        const char c = ownerName[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        safeName += allowed ? c : '_';
    }
    const FString fileName = FString::Printf("%s-%s-.txt", *safeName, *utcTime.ToString("%Y.%m.%d-%H.%M.%S"));
    return FPaths::Combine(FPaths::GameLogDir(), "AILogs", fileName);
}

void AQPlayerController::SaveAILog(const TArray<FQAIDebugLogEntry>& log)
{
    // An empty log has no first entry to take the owner's name from.
    if (log.IsEmpty()) return;
    // The file is named after the owner of the first entry; the owners of later entries are not
    // looked at.
    const FString fileName = GetAILogFileName(log[0].m_ownerName, FDateTime::UtcNow());
    // a log that cannot be written is dropped
    if (!FFileManager::Get().MakeDirectory(FPaths::GetPath(fileName), true)) return;
    TArray<uint8> bytes;
    // Entries are written from last to first, so if the file is cut, the entries at the front of
    // the list are the ones lost.
    for (int32 i = log.Num() - 1; i >= 0; --i)
    {
        // Remembered so that a line that does not fit can be taken back whole, leaving no half
        // line at the end.
        const int32 lineStart = bytes.Num();
        AppendLatin1(bytes, FString::Printf("%s : %s\r\n", AILogTypeName(log[i].m_type), *log[i].m_message));
        // Tested after conversion to 8-bit characters, so the limit counts bytes as they land in
        // the file. A line that reaches the limit exactly stays; the first to pass it is removed
        // and ends the file.
        if (bytes.Num() > MaxAILogFileBytes)
        {
            bytes.SetNum(lineStart);
            UE_LOG(LogQPlayerController, Warning, "AI log %s cut at %d bytes", *fileName, lineStart);
            break;
        }
    }
    FFileHelper::SaveArrayToFile(bytes, fileName);
}
