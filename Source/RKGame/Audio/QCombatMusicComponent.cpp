/*
 * Derives a combat state from the enemies around the owning controller's pawn and sends it, with a
 * playlist number, to the background music cue. OnRegister resets the state, checks the config and
 * works out the query range. TickComponent then runs at intervals: it reports no combat during a
 * quiet window, otherwise it first lets UpdatePlaylistNumberChange act and then, unless that has
 * just cut a long fight, calculates the state anew. The tick draws new playlist numbers only
 * outside combat, which is why an overlong fight is interrupted by the quiet window.
 */
#include "Audio/QCombatMusicComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "AkAudio/QAkAudioDevice.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Manager/QAudioManager.h"
#include "Music/QMusicCue_Background.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"

DEFINE_LOG_CATEGORY(LogQCombatMusicComponent);

IMPLEMENT_CLASS(UQCombatMusicComponent, "/Script/RKGame", CLASS_Config)

bool UQCombatMusicComponent::s_showAudioDangerValue = false;
// Static, so this debug switch and the one above apply to all components at once.
bool UQCombatMusicComponent::s_showCombatPlaylistValue = false;

namespace
{
// Seconds a debug point, label or message stays up; the output is issued again at each update, so
// it need not last.
constexpr float CombatMusicDebugDisplayTime = 0.25f;
constexpr float CombatMusicDebugPointSize = 10.0f;
// Random draws of the global generator lie in 0 .. RandMax.
constexpr float CombatMusicRandRange = 32768.0f;

// The static object's constructor runs at program start and registers the hook, so no other code
// has to call it. The hook keeps debug switches set by one test from leaking into the next.
struct FRegisterCombatMusicReset
{
    FRegisterCombatMusicReset() { UE::Net::AddResetForTestsHook(&UQCombatMusicComponent::ResetForTests); }
} s_registerCombatMusicReset;
}

UQCombatMusicComponent::UQCombatMusicComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // Without a tick, a dedicated server runs no periodic pawn query and sends no combat state.
    PrimaryComponentTick.bAllowTickOnDedicatedServer = false;
}

void UQCombatMusicComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQCombatMusicComponent;
    // Names the config the CPF_Config properties below belong to.
    c.Config("Music");
    c.Property("m_combatStateParameter", &T::m_combatStateParameter, CPF_Config);
    c.Property("m_combatPlaylistParameter", &T::m_combatPlaylistParameter, CPF_Config);
    c.Property("m_dangerValuesEnemies", &T::m_dangerValuesEnemies, CPF_Config);
    c.Property("m_supportValuesSpeeder", &T::m_supportValuesSpeeder, CPF_Config);
    c.Property("m_supportValuesSupport", &T::m_supportValuesSupport, CPF_Config);
    c.Property("m_supportValuesBerserker", &T::m_supportValuesBerserker, CPF_Config);
    c.Property("m_supportValuesHunter", &T::m_supportValuesHunter, CPF_Config);
    c.Property("m_forceSwitchPlaylistNumberTime", &T::m_forceSwitchPlaylistNumberTime, CPF_Config);
    c.Property("m_combatToIdleDelay", &T::m_combatToIdleDelay, CPF_Config);
    c.Property("m_minPlaylistNumberSwitchTime", &T::m_minPlaylistNumberSwitchTime, CPF_Config);
    c.Property("m_maxPlaylistNumberSwitchTime", &T::m_maxPlaylistNumberSwitchTime, CPF_Config);
    c.Property("m_minPlaylistNumber", &T::m_minPlaylistNumber, CPF_Config);
    c.Property("m_maxPlaylistNumber", &T::m_maxPlaylistNumber, CPF_Config);
    c.Property("m_combatHighMusicThreatLevel", &T::m_combatHighMusicThreatLevel, CPF_Config);
    c.Property("m_combatMidHighMusicThreatLevel", &T::m_combatMidHighMusicThreatLevel, CPF_Config);
    c.Property("m_combatMidLowMusicThreatLevel", &T::m_combatMidLowMusicThreatLevel, CPF_Config);
    c.Property("m_combatLowMusicThreatLevel", &T::m_combatLowMusicThreatLevel, CPF_Config);
    c.Property("m_roamingMusicThreatLevel", &T::m_roamingMusicThreatLevel, CPF_Config);
    c.Property("m_supressDangerValueTime", &T::m_supressDangerValueTime, CPF_Config);
    // From here on the properties are run-time state: transient, so they are neither configured
    // nor saved.
    c.Property("m_lastTimeUpdated", &T::m_lastTimeUpdated, CPF_Transient);
    c.Property("m_farthestDangerValueRange", &T::m_farthestDangerValueRange, CPF_Transient);
    c.Property("m_lastUpdatedCombatPlayListTimeStamp", &T::m_lastUpdatedCombatPlayListTimeStamp, CPF_Transient);
    c.Property("m_enteredCombatTimeStamp", &T::m_enteredCombatTimeStamp, CPF_Transient);
    c.Property("m_lowerCombatValueTimeStamp", &T::m_lowerCombatValueTimeStamp, CPF_Transient);
    c.Property("m_lastCombatThreat", &T::m_lastCombatThreat, CPF_Transient);
    c.Property("m_timeUntilPlaylistValueCanChange", &T::m_timeUntilPlaylistValueCanChange, CPF_Transient);
    c.Property("m_suppressDangerValueTimeStamp", &T::m_suppressDangerValueTimeStamp, CPF_Transient);
    c.Property("m_combatPlaylistNumber", &T::m_combatPlaylistNumber, CPF_Transient);
    c.Property("m_lastPlaylistNumber", &T::m_lastPlaylistNumber, CPF_Transient);
    c.Property("m_isInCombat", &T::m_isInCombat, CPF_Transient);
    c.Property("m_shouldUpdatePlayslistNumber", &T::m_shouldUpdatePlayslistNumber, CPF_Transient);
    // The callable functions can be run from blueprints at any time, not only in the order
    // OnRegister and the tick use.
    c.Function("CheckCombatMusicQueryDistance", &T::CheckCombatMusicQueryDistance, FUNC_BlueprintCallable);
    c.Function("CheckInis", &T::CheckInis, FUNC_BlueprintCallable);
    c.Function("GenerateNewPlaylistNumber", &T::GenerateNewPlaylistNumber, FUNC_BlueprintCallable);
    c.Function("TriggerSwitchStinger", &T::TriggerSwitchStinger, FUNC_BlueprintCallable);
    c.Function("UpdatePlaylistNumberChange", &T::UpdatePlaylistNumberChange, FUNC_BlueprintCallable);
}

void UQCombatMusicComponent::ResetForTests()
{
    s_showAudioDangerValue = false;
    s_showCombatPlaylistValue = false;
}

const char* UQCombatMusicComponent::GetCombatStateName(int32 state)
{
    // The parameter is a plain integer, so values outside the enumeration can arrive and give
    // "Error".
    switch (state)
    {
    case QE_MusicCombatState::NoCombat: return "NoCombat";
    case QE_MusicCombatState::CombatLow: return "CombatLow";
    case QE_MusicCombatState::CombatMediumLow: return "CombatMediumLow";
    case QE_MusicCombatState::CombatMediumHigh: return "CombatMediumHigh";
    case QE_MusicCombatState::CombatHigh: return "CombatHigh";
    default: return "Error";
    }
}

// ---------------------------------------------------------------------------------------------
// UQCombatMusicComponent::OnRegister
// ---------------------------------------------------------------------------------------------
void UQCombatMusicComponent::OnRegister()
{
    Super::OnRegister();
    const UWorld* world = GetWorld();
    const bool bDedicatedServer = world && world->IsNetMode(NM_DedicatedServer);
    // CheckInis demands a range that starts at 0 or above, so with a valid config the first drawn
    // number cannot equal -1.
    m_lastPlaylistNumber = -1;
    m_lastUpdatedCombatPlayListTimeStamp = 0.0f;
    m_enteredCombatTimeStamp = 0.0f;
    m_lowerCombatValueTimeStamp = 0.0f;
    m_suppressDangerValueTimeStamp = 0.0f;
    // With this wait and the last change both at 0, the first call of UpdatePlaylistNumberChange
    // outside combat draws a number at once.
    m_timeUntilPlaylistValueCanChange = 0.0f;
    m_combatState = QE_MusicCombatState::NoCombat;
    m_isInCombat = false;
    m_combatThreat = 0.0f;
    m_idleThreat = 0.0f;
    m_heldBackCombatThreat = 0.0f;
    m_previousHeldBackCombatThreat = 0.0f;
    m_heldBackTimeLeft = 0.0f;
    m_isHoldingBackDrop = false;
    CheckInis();
    // Depends only on config values, so it is done once here instead of at each query; it has to
    // be called again if the ranges change at run time.
    CheckCombatMusicQueryDistance();
    // nobody hears it there: the server's random sequence is not spent on it
    if (!bDedicatedServer) GenerateNewPlaylistNumber();
}

// ---------------------------------------------------------------------------------------------
// UQCombatMusicComponent::CheckInis
// ---------------------------------------------------------------------------------------------
void UQCombatMusicComponent::CheckInis()
{
    // Assumed valid until a check below fails. When one does, UpdatePlaylistNumberChange does
    // nothing: the tick draws no new numbers and cuts no fights, but the combat state is still
    // calculated and sent.
    m_shouldUpdatePlayslistNumber = true;
    // The range needs at least two numbers: 3 to 3 is refused, 3 to 4 is accepted.
    if (m_minPlaylistNumber < 0 || m_maxPlaylistNumber < 0 || !(m_minPlaylistNumber < m_maxPlaylistNumber))
    {
        UE_LOG(LogQCombatMusicComponent, Error,
               "Invalid values on m_minPlaylistNumber and/or m_maxPlaylistNumber - Needs to be > 0 and m_minPlaylistNumber < m_maxPlaylistNumber");
        m_shouldUpdatePlayslistNumber = false;
    }
    // The comparisons are written as negated conditions so that a value that is not a number fails
    // too: every ordered comparison with it is false.
    if (!(m_minPlaylistNumberSwitchTime >= 0.0f) || !(m_maxPlaylistNumberSwitchTime >= 0.0f) ||
        !(m_minPlaylistNumberSwitchTime < m_maxPlaylistNumberSwitchTime))
    {
        UE_LOG(LogQCombatMusicComponent, Error,
               "Invalid values on m_minPlaylistNumberSwitchTime and/or m_maxPlaylistNumberSwitchTime - Needs to be > 0 and m_minPlaylistNumberSwitchTime < m_maxPlaylistNumberSwitchTime");
        UE_LOG(LogQCombatMusicComponent, Error, "m_minPlaylistNumberSwitchTime: %f m_maxPlaylistNumberSwitchTime: %f", m_minPlaylistNumberSwitchTime,
               m_maxPlaylistNumberSwitchTime);
        m_shouldUpdatePlayslistNumber = false;
    }
    // The wait between numbers, at most the maximum switch time, starts no later than the fight
    // does. With a longer force time it has always run out when the fight becomes due for cutting,
    // so only the force time decides that moment.
    if (!(m_maxPlaylistNumberSwitchTime < m_forceSwitchPlaylistNumberTime))
    {
        UE_LOG(LogQCombatMusicComponent, Error, "Invalid value on m_forceSwitchPlaylistNumberTime Needs to be > m_maxPlaylistNumberSwitchTime");
        m_shouldUpdatePlayslistNumber = false;
    }
}

void UQCombatMusicComponent::CheckCombatMusicQueryDistance()
{
    // Takes the largest configured range, so the box query cannot leave out an enemy that a range
    // test would count. Ranges of 1000, 1500 and 3000 give 3000. Starting from 0 makes an empty
    // config query a single point and lets negative ranges have no effect.
    float farthest = 0.0f;
    for (const FQMusicEnemyDangerValues& entry : m_dangerValuesEnemies)
    {
        farthest = FMath::Max(farthest, FMath::Max(entry.m_dangerRangeIdle, FMath::Max(entry.m_dangerRangeAlarmed, entry.m_dangerRangeInCombat)));
    }
    for (const FQMusicAllySupportValues* support : {&m_supportValuesSpeeder, &m_supportValuesSupport, &m_supportValuesBerserker, &m_supportValuesHunter})
    {
        farthest = FMath::Max(farthest, support->m_supportRange);
    }
    // a range that is not a number widens nothing
    m_farthestDangerValueRange = FMath::IsFinite(farthest) ? farthest : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// playlist number
// ---------------------------------------------------------------------------------------------
void UQCombatMusicComponent::GenerateNewPlaylistNumber()
{
    // Both ends belong to the range: 1 to 4 gives 4 numbers.
    const int32 count = m_maxPlaylistNumber - m_minPlaylistNumber + 1;
    int32 number = m_minPlaylistNumber;
    // Scales the draw to the range and truncates. For 1 to 4, a draw of 16384 gives 0.5 * 4 = 2
    // and so number 3; a draw of 32767 gives 3.99, truncated to 3, and so number 4, never 5. A
    // range without numbers keeps the minimum.
    if (count > 0) number = m_minPlaylistNumber + static_cast<int32>(static_cast<float>(FMath::Rand()) / CombatMusicRandRange * static_cast<float>(count));
    if (number == m_lastPlaylistNumber)
    {
        ++number;
        if (number > m_maxPlaylistNumber) number = m_minPlaylistNumber;
    }
    m_lastPlaylistNumber = m_combatPlaylistNumber;
    m_combatPlaylistNumber = number;
    // Sent at each draw because the periodic update sends only the combat state.
    SendPlaylistNumber();
}

// Returns true only when it has just cut a fight, which tells the tick to skip the state
// calculation for that update. A newly drawn number returns false, so the calculation goes on as
// usual.
bool UQCombatMusicComponent::UpdatePlaylistNumberChange(float currentTime)
{
    if (!m_shouldUpdatePlayslistNumber || currentTime < m_lastUpdatedCombatPlayListTimeStamp + m_timeUntilPlaylistValueCanChange) return false;
    if (!m_isInCombat)
    {
        GenerateNewPlaylistNumber();
        const int32 minWait = static_cast<int32>(m_minPlaylistNumberSwitchTime);
        const int32 spread = static_cast<int32>(m_maxPlaylistNumberSwitchTime) - minWait;
        // Whole seconds, because both limits were truncated: 30.5 to 60.9 becomes 30 plus 0 to 30,
        // so 30 to 60. Limits within the same second, such as 30.2 and 30.9, leave no spread and
        // give a fixed wait of 30.
        m_timeUntilPlaylistValueCanChange = static_cast<float>(minWait + (spread > 0 ? FMath::RandRange(0, spread) : 0));
        m_lastUpdatedCombatPlayListTimeStamp = currentTime;
        return false;
    }
    // Measured from the start of the fight. With a force time of 180, a fight entered at 100 is
    // cut at 280.
    if (currentTime >= m_enteredCombatTimeStamp + m_forceSwitchPlaylistNumberTime)
    {
        // Opens the quiet window that TickComponent checks. With a window of 10, a fight cut at
        // 280 stays at no combat until 290.
        m_suppressDangerValueTimeStamp = currentTime;
        // Needed so that the first update after the window takes the branch above and draws a
        // number; if enemies still fight, the tick then enters combat again with a new start time.
        m_isInCombat = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// UQCombatMusicComponent::TickComponent
// ---------------------------------------------------------------------------------------------
void UQCombatMusicComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // Limits the pawn query and the music messages to one run per UpdateInterval of world time,
    // however high the frame rate is.
    if (!(now > m_lastTimeUpdated + UpdateInterval)) return;
    // Stored before the pawn test, so a controller without a pawn also waits for the next
    // interval.
    m_lastTimeUpdated = now;

    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    AQPawnPlayer* pawn = controller ? controller->GetQPawnPlayer() : nullptr;
    // Nothing is sent without a pawn, so the cue keeps the last state it received.
    if (!pawn) return;

    // The time stamp is 0 after OnRegister, so the first m_supressDangerValueTime seconds of world
    // time count as a quiet window as well.
    if (now < m_suppressDangerValueTimeStamp + m_supressDangerValueTime)
    {
        m_combatState = QE_MusicCombatState::NoCombat;
    }
    else if (!UpdatePlaylistNumberChange(now))
    {
        m_combatState = CalculateCombatState(pawn, world, now);
        // Any state above NoCombat counts as a fight here, including CombatLow caused by roaming
        // enemies alone.
        if (m_combatState == QE_MusicCombatState::NoCombat)
        {
            m_isInCombat = false;
        }
        else if (!m_isInCombat)
        {
            // Set only on entering combat. Refreshing it at each update would keep the force time
            // from ever running out.
            m_enteredCombatTimeStamp = now;
            m_isInCombat = true;
        }
    }
    // Reached on every path above. On the update that cuts a fight the previous state goes out
    // once more; NoCombat follows from the next update inside the window.
    SendCombatState();
}

// ---------------------------------------------------------------------------------------------
// UQCombatMusicComponent::CalculateCombatState
// ---------------------------------------------------------------------------------------------
QE_MusicCombatState::Type UQCombatMusicComponent::CalculateCombatState(APawn* ownerpawn, UWorld* world, float curTime)
{
    if (!ownerpawn || !world) return QE_MusicCombatState::NoCombat;
    // A pawn without a root component is judged from the world origin.
    const FVector location = ownerpawn->GetRootComponent() ? ownerpawn->GetActorLocation() : FVector::ZeroVector;
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    // On a client the game state arrives by replication, so it can still be null early on; that
    // counts as no combat.
    if (!gameState) return QE_MusicCombatState::NoCombat;

    TArray<AQPawn*> pawns;
    // Half the edge of a cube around the pawn. Its corners lie farther away than the range, for
    // 1000 about 1732, so the distance tests below make the exact cut.
    const FVector extent(m_farthestDangerValueRange, m_farthestDangerValueRange, m_farthestDangerValueRange);
    gameState->GetPawnsInBox(pawns, FBox(location - extent, location + extent));

    float combatThreat = 0.0f;
    float idleThreat = 0.0f;
    for (AQPawn* candidate : pawns)
    {
        AQPawnAI* ai = Cast<AQPawnAI>(candidate);
        // Drops players and other pawns that are not AI, as well as enemies already being
        // destroyed.
        if (!ai || ai->IsPendingKillPending()) continue;
        const FQMusicEnemyDangerValues* entry = GetEnemyDangerValues(static_cast<uint8>(ai->GetEnemyType()));
        // An enemy type without a config entry adds no threat and logs an error at each update in
        // which it is in the box.
        if (!entry)
        {
            UE_LOG(LogQCombatMusicComponent, Error,
                   "UQCombatMusicComponent::CalculateCombatState Invalid enemy type passed in when trying to get danger values enemy type %i",
                   static_cast<int32>(ai->GetEnemyType()));
            continue;
        }
        const float distance = FVector::Dist(location, ai->GetActorLocation());
        float combatPart = 0.0f;
        float idlePart = 0.0f;
        const bool bInCombat = ai->GetStance() == QAIS_InCombat;
        if (bInCombat)
        {
            // an enemy fighting someone else adds nothing
            if (ai->m_currentAttackTarget.Get() == ownerpawn && distance < entry->m_dangerRangeInCombat) combatPart = entry->m_enemyDangerValue;
        }
        else if (distance < entry->m_dangerRangeIdle)
        {
            // Every stance other than QAIS_InCombat is handled here. The comparison is strict, so
            // an enemy exactly at the range adds nothing.
            idlePart = entry->m_enemyDangerValue;
        }
        combatThreat += combatPart;
        idleThreat += idlePart;
        if (s_showAudioDangerValue)
        {
            DrawDebugPoint(world, ai->GetActorLocation(), CombatMusicDebugPointSize, FColor::Red, false, CombatMusicDebugDisplayTime);
            DrawDebugString(world, ai->GetActorLocation(),
                            FString::Printf("N: %s \nS: %s \nCombat Threat: %f \nIdle   Threat: %f", *ai->GetName(), bInCombat ? "In Combat" : "Idle",
                                            combatPart, idlePart),
                            nullptr, FColor::White, CombatMusicDebugDisplayTime);
        }
    }
    // Kept as measured; the music levels below use m_lastCombatThreat, which can lag behind it.
    m_combatThreat = combatThreat;
    m_idleThreat = idleThreat;

    // drops are held back; each further drop restarts the wait
    if (combatThreat >= m_lastCombatThreat || curTime >= m_lowerCombatValueTimeStamp + m_combatToIdleDelay)
    {
        // A rise or an equal value is taken at once, and so is a lower one whose wait is over.
        // Equal values also renew the time stamp, so the wait begins at the last update that still
        // had the old threat.
        m_lastCombatThreat = combatThreat;
        m_lowerCombatValueTimeStamp = curTime;
        m_isHoldingBackDrop = false;
    }
    else
    {
        m_previousHeldBackCombatThreat = m_heldBackCombatThreat;
        // With a delay of 5 and a threat of 10 last seen at 0, a drop to 6 at 1 is held back. A
        // further drop to 4 at 2 restarts the wait, so 4 is taken at 7. A partial rise from 4 to 6
        // would not restart it.
        if (combatThreat < m_previousHeldBackCombatThreat) m_lowerCombatValueTimeStamp = curTime;
        m_heldBackCombatThreat = combatThreat;
        // In the same example the drop at 2 leaves 2 + 5 - 2 = 5 seconds. The value is only shown
        // in the debug output.
        m_heldBackTimeLeft = m_lowerCombatValueTimeStamp + m_combatToIdleDelay - curTime;
        m_isHoldingBackDrop = true;
    }

    // Tested from the highest level down, so the config has to keep the levels in descending order
    // or some states cannot be reached. With levels 30, 20, 10 and 5, a threat of 12 gives
    // CombatMediumLow.
    const float combat = m_lastCombatThreat;
    if (combat >= m_combatHighMusicThreatLevel) return QE_MusicCombatState::CombatHigh;
    if (combat >= m_combatMidHighMusicThreatLevel) return QE_MusicCombatState::CombatMediumHigh;
    if (combat >= m_combatMidLowMusicThreatLevel) return QE_MusicCombatState::CombatMediumLow;
    // Idle threat can raise the state to CombatLow at most and is not held back, so it ends as
    // soon as the enemies leave. A level of 0 would always be met and rule out NoCombat, as long
    // as no danger value is negative.
    if (idleThreat >= m_roamingMusicThreatLevel || combat >= m_combatLowMusicThreatLevel) return QE_MusicCombatState::CombatLow;
    return QE_MusicCombatState::NoCombat;
}

// The config names enemy types as text, so the value is turned into its enumerator name and
// compared with the entries. The result points into m_dangerValuesEnemies and is valid only while
// that array is unchanged.
const FQMusicEnemyDangerValues* UQCombatMusicComponent::GetEnemyDangerValues(uint8 enemyType) const
{
    const UEnum* enemyEnum = FindObject<UEnum>(nullptr, "RKGame.QE_EnemyType");
    if (!enemyEnum)
    {
        UE_LOG(LogQCombatMusicComponent, Error, "UQCombatMusicComponent::GetEnemyDangerValues Cant find enemy type enum. Aborting");
        return nullptr;
    }
    FString name = enemyEnum->GetNameStringByValue(enemyType);
    const int32 scope = name.Find("::");
    // Removes the scope: in "QE_EnemyType::X" the colons are found at 12, and the name from 14 on
    // is "X". A name without a scope stays as it is.
    if (scope != INDEX_NONE) name = name.Mid(scope + 2);
    // Without this test a value that has no name would match a config entry whose name was left
    // empty.
    if (name.IsEmpty()) return nullptr;
    for (const FQMusicEnemyDangerValues& entry : m_dangerValuesEnemies)
    {
        // Case does not matter, and the first of several entries for the same type wins.
        if (entry.m_enemyTypeEnumName.Equals(name, ESearchCase::IgnoreCase)) return &entry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// music output
// ---------------------------------------------------------------------------------------------
UQMusicCue_Background* UQCombatMusicComponent::FindBackgroundCue() const
{
    const AQAudioManager* manager = AQAudioManager::GetInstance(this);
    // Null when there is no manager or it has no cue; the callers test for it and then send
    // nothing.
    return manager ? manager->GetBackgroundMusicCue() : nullptr;
}

void UQCombatMusicComponent::ShowDebugMessage(const FString& text) const
{
    // The key -1 adds each message as a line of its own instead of replacing an earlier one.
    if (GEngine) GEngine->AddOnScreenDebugMessage(-1, CombatMusicDebugDisplayTime, FColor::White, text);
}

void UQCombatMusicComponent::SendCombatState()
{
    // Looked up at each send instead of being stored, so a replaced or ended cue leaves no stale
    // pointer here.
    if (UQMusicCue_Background* cue = FindBackgroundCue())
    {
        cue->SetMusicParameter(QAkAudioDevice::GetForWorld(this), m_combatStateParameter, static_cast<float>(m_combatState));
    }
    if (!s_showAudioDangerValue) return;
    // The held-back values keep their last contents after a wait has ended, so they are shown only
    // while the flag is set.
    if (m_isHoldingBackDrop)
    {
        ShowDebugMessage(FString::Printf("Time Left: %i", static_cast<int32>(m_heldBackTimeLeft)));
        ShowDebugMessage(FString::Printf("Desired Threat: %f", m_heldBackCombatThreat));
    }
    ShowDebugMessage(FString::Printf("Combat State: %s", GetCombatStateName(m_combatState)));
    // Shows the threat the state was chosen by, not the raw sum, which can already be lower.
    ShowDebugMessage(FString::Printf("Total Combat Threat: %f", m_lastCombatThreat));
    ShowDebugMessage(FString::Printf("Total Roaming Threat: %f", m_idleThreat));
}

void UQCombatMusicComponent::SendPlaylistNumber()
{
    if (UQMusicCue_Background* cue = FindBackgroundCue())
    {
        // Music parameters are passed as floats, so playlist number 3 goes out as 3.0.
        cue->SetMusicParameter(QAkAudioDevice::GetForWorld(this), m_combatPlaylistParameter, static_cast<float>(m_combatPlaylistNumber));
    }
    if (s_showCombatPlaylistValue) ShowDebugMessage(FString::Printf("Playlist Value: %i", m_combatPlaylistNumber));
}

void UQCombatMusicComponent::TriggerSwitchStinger()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    // Needs both the audio device and a cue; without a device the cue is not even looked up.
    UQMusicCue_Background* cue = device ? FindBackgroundCue() : nullptr;
    if (!cue) return;
    // Fires the trigger only; the playlist number and the combat state stay as they are.
    cue->CallMusicTrigger(device, PlaylistForceChangeTrigger);
    UE_LOG(LogQCombatMusicComponent, Warning, "TriggerSwitchStinger");
}
