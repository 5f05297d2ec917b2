// The player controller's debug switches: the attribute-query and feat-trigger log filters with their
// small option language, the voice-line filter's off switch and the process-wide debug flags. They
// act on this machine's switches only; a client reaches the server's through ServerCommand, which
// runs lines only for players the server allows cheats.
#include "QPlayerController.h"

#include "CoreGame/QGameDebugFlags.h"
#include "GUI/HUD/QHUD.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"

namespace
{
// Flips debug switches kept in static state or on components, and forwards display commands to the
// HUD or the pawn's feats. The two log filters parse their argument into one of these options,
// then flip a switch, list the selection or toggle one name in it, and answer in their own log
// category. The plain flags share one helper that flips and logs. Commands that need a HUD, pawn
// or component do nothing when it is absent. The commands are registered by name in
// DeclareDebugSwitchReflection.
enum class ELogFilterOption
{
    All,
    Any,
    List,
    LogToConsole,
    Name,
};

// Anything that matches no option is taken as a name, so a mistyped "-lst" is not rejected but
// goes on to be toggled as a feat or attribute name. With bHasLogToConsole false, "-logtoconsole"
// is treated the same way.
ELogFilterOption ParseLogFilterOption(const FString& argument, bool bHasLogToConsole)
{
    // Options match in any letter case, as "-Any" becomes "-ANY" here. Only this copy is changed,
    // so a name keeps the case it was typed in for the reply.
    const FString upper = argument.ToUpper();
    if (upper == "-ALL") return ELogFilterOption::All;
    if (upper == "-ANY") return ELogFilterOption::Any;
    if (upper == "-LIST") return ELogFilterOption::List;
    if (bHasLogToConsole && upper == "-LOGTOCONSOLE") return ELogFilterOption::LogToConsole;
    return ELogFilterOption::Name;
}

// The headline has to bring its own line break, because the first name is appended straight after
// it. Two selected names add two lines, each indented by four spaces; an empty selection returns
// the headline alone.
FString ListSelection(const char* headline, const TArray<FName>& selection)
{
    FString reply = headline;
    for (const FName name : selection) reply += FString::Printf("    %s\n", *name.ToString());
    return reply;
}

// The reply is passed as an argument to "%s" and not as the format itself, since it can contain a
// typed name and a percent sign in it would otherwise be read as a format code.
void ReplyAttributeQueryLog(const FString& reply)
{
    UE_LOG(LogQGameplayAttribute, Log, "%s", *reply);
}

// Display verbosity, unlike the Log level used for attribute queries, makes Unreal print the line
// to the console as well as to the log file.
void ReplyFeatTriggerLog(const FString& reply)
{
    UE_LOG(LogQFeat, Display, "%s", *reply);
}

// Returns true when the name is refused, so callers leave on true. A name of exactly
// MaxLogFilterNameLength characters still passes. Callers run this before building an FName,
// because Unreal keeps name table entries for the life of the process and limits their length.
bool RefuseLongName(const char* command, const FString& argument)
{
    if (argument.Len() <= AQPlayerController::MaxLogFilterNameLength) return false;
    UE_LOG(LogQPlayerController, Warning, "AQPlayerController::%s: a name of %d characters is longer than the %d a filter takes; ignored", command,
           argument.Len(), AQPlayerController::MaxLogFilterNameLength);
    return true;
}

// Takes the flag by reference, so callers must hand over the live switch and not a copy. The
// format needs exactly one %s, which receives the state after the flip: a flag that was false
// becomes true and logs "enabled".
void FlipDebugFlag(bool& r_flag, const char* format)
{
    r_flag = !r_flag;
    UE_LOG(LogQPlayerController, Log, format, r_flag ? "enabled" : "disabled");
}
}  // namespace

// FUNC_Exec is what makes a function callable as a console command. The string is given separately
// from the method pointer, so renaming a command means changing both.
void AQPlayerController::DeclareDebugSwitchReflection(FClassBuilder& c)
{
    c.Function("ToggleAttributeQueryLog", &AQPlayerController::ToggleAttributeQueryLog, FUNC_Exec);
    c.Function("ToggleFeatTriggerLog", &AQPlayerController::ToggleFeatTriggerLog, FUNC_Exec);
    c.Function("ToggleVoiceLineEventFiltering", &AQPlayerController::ToggleVoiceLineEventFiltering, FUNC_Exec);
    c.Function("ToggleAimDebugVis", &AQPlayerController::ToggleAimDebugVis, FUNC_Exec);
    c.Function("ToggleDebugInteractionSensor", &AQPlayerController::ToggleDebugInteractionSensor, FUNC_Exec);
    c.Function("ToggleDebugLootManager", &AQPlayerController::ToggleDebugLootManager, FUNC_Exec);
    c.Function("ToggleDebugRage", &AQPlayerController::ToggleDebugRage, FUNC_Exec);
    c.Function("ToggleDebugVehicle", &AQPlayerController::ToggleDebugVehicle, FUNC_Exec);
    c.Function("ToggleDebugVehicleCamera", &AQPlayerController::ToggleDebugVehicleCamera, FUNC_Exec);
    c.Function("ToggleDebugWeaponLoot", &AQPlayerController::ToggleDebugWeaponLoot, FUNC_Exec);
    c.Function("ToggleFireDebugVis", &AQPlayerController::ToggleFireDebugVis, FUNC_Exec);
    c.Function("ToggleMeleeDebugLines", &AQPlayerController::ToggleMeleeDebugLines, FUNC_Exec);
    c.Function("ToggleLootLogging", &AQPlayerController::ToggleLootLogging, FUNC_Exec);
    c.Function("ToggleDebugDynamicQuest", &AQPlayerController::ToggleDebugDynamicQuest, FUNC_Exec);
    c.Function("ToggleDebugEmberpactHUD", &AQPlayerController::ToggleDebugEmberpactHUD, FUNC_Exec);
    c.Function("DisableKinectGpuReservation", &AQPlayerController::DisableKinectGpuReservation, FUNC_Exec);
    c.Function("GetKinectGpuReservationStatus", &AQPlayerController::GetKinectGpuReservationStatus, FUNC_Exec);
    c.Function("ToggleDebugDisplayForAllFeats", &AQPlayerController::ToggleDebugDisplayForAllFeats, FUNC_Exec);
    c.Function("ToggleDebugHUD", &AQPlayerController::ToggleDebugHUD, FUNC_Exec);
    c.Function("ToggleDebugInventoryHUD", &AQPlayerController::ToggleDebugInventoryHUD, FUNC_Exec);
    c.Function("ToggleDebugQuestHUD", &AQPlayerController::ToggleDebugQuestHUD, FUNC_Exec);
    c.Function("ToggleDebugAchievementsHUD", &AQPlayerController::ToggleDebugAchievementsHUD, FUNC_Exec);
    c.Function("ToggleDebugChallengesHUD", &AQPlayerController::ToggleDebugChallengesHUD, FUNC_Exec);
    c.Function("ToggleDebugCollectiblesHUD", &AQPlayerController::ToggleDebugCollectiblesHUD, FUNC_Exec);
    c.Function("DisplayDebugCraftingHUD", &AQPlayerController::DisplayDebugCraftingHUD, FUNC_Exec);
    c.Function("DisableDebugCraftingHUD", &AQPlayerController::DisableDebugCraftingHUD, FUNC_Exec);
}

// ---------------------------------------------------------------------------------------------
// log filters

void AQPlayerController::ToggleAttributeQueryLog(const FString& attributeName)
{
    using FList = FQGameplayAttributeComponentList;
    // Passing true lets this filter accept "-logtoconsole". All options except Name return inside
    // the switch, so the code after it deals with names only.
    switch (ParseLogFilterOption(attributeName, true))
    {
    case ELogFilterOption::All:
        FList::SetQueryLogEnabled(!FList::IsQueryLogEnabled());
        // The switch is read back after the flip, so the reply tells the state now in force. The
        // helper returns void, which lets one return statement both answer and leave.
        return ReplyAttributeQueryLog(FList::IsQueryLogEnabled() ? "ToggleAttributeQueryLog - all attribute queries will be logged"
                                                                 : "ToggleAttributeQueryLog - only selected attribute queries will be logged");
    case ELogFilterOption::Any:
        FList::SetQueryLoggingOn(!FList::IsQueryLoggingOn());
        return ReplyAttributeQueryLog(FList::IsQueryLoggingOn() ? "ToggleAttributeQueryLog - attribute queries will be logged again"
                                                                : "ToggleAttributeQueryLog - no attribute queries will be logged");
    case ELogFilterOption::List:
        // The order of these tests decides the answer: suppressed logging is reported first, then
        // logging for all attributes, and the selection is listed only when neither applies. With
        // logging off and "all" on, the reply is the suppressed one.
        if (!FList::IsQueryLoggingOn()) return ReplyAttributeQueryLog("attribute query logging is suppressed with -toggleany");
        if (FList::IsQueryLogEnabled()) return ReplyAttributeQueryLog("attribute query logging is enabled for all attributes -toggleall");
        return ReplyAttributeQueryLog(ListSelection("Listing attributes we log the queries for: \n", FList::GetQueryLogSelection()));
    case ELogFilterOption::LogToConsole:
        FList::SetQueryLogToConsole(!FList::IsQueryLogToConsole());
        return ReplyAttributeQueryLog(FList::IsQueryLogToConsole() ? "ToggleAttributeQueryLog - log will be written to ingame console"
                                                                   : "ToggleAttributeQueryLog - log will not be written to ingame console");
    case ELogFilterOption::Name:
        break;
    }
    // The length test comes first, so an overlong argument neither becomes an FName nor touches
    // the selection.
    if (RefuseLongName("ToggleAttributeQueryLog", attributeName)) return;
    // The result picks the reply: true prints "toggled ON", false "toggled OFF". The typed name is
    // only ever an argument to those two fixed formats.
    const bool bOn = FList::ToggleQueryLogSelection(FName(*attributeName));
    ReplyAttributeQueryLog(FString::Printf(bOn ? "attribute query logging for %s toggled ON" : "attribute query logging for %s toggled OFF", *attributeName));
}

void AQPlayerController::ToggleFeatTriggerLog(const FString& featOrTriggerName)
{
    // Passing false means this filter has no console option: "-logtoconsole" parses as Name and is
    // toggled in the selection like a feat name.
    switch (ParseLogFilterOption(featOrTriggerName, false))
    {
    case ELogFilterOption::All:
        // These switches are static members of the feats component, so a flip applies to all feats
        // components in the process and not just to this player's pawn.
        UQFeatsComponent::s_featTriggerLogAll = !UQFeatsComponent::s_featTriggerLogAll;
        return ReplyFeatTriggerLog(UQFeatsComponent::s_featTriggerLogAll ? "ToggleFeatTriggerLog - all feat triggers will be logged"
                                                                         : "ToggleFeatTriggerLog - only selected feat triggers will be logged");
    case ELogFilterOption::Any:
        UQFeatsComponent::s_featTriggerLoggingOn = !UQFeatsComponent::s_featTriggerLoggingOn;
        return ReplyFeatTriggerLog(UQFeatsComponent::s_featTriggerLoggingOn ? "ToggleFeatTriggerLog - feat triggers will be logged again"
                                                                            : "ToggleFeatTriggerLog - no feat triggers will be logged");
    case ELogFilterOption::List:
        // Uses the same precedence as the attribute filter: suppressed, then all, then the listed
        // selection.
        if (!UQFeatsComponent::s_featTriggerLoggingOn) return ReplyFeatTriggerLog("feat trigger logging is suppressed with -toggleany");
        if (UQFeatsComponent::s_featTriggerLogAll) return ReplyFeatTriggerLog("feat trigger logging is enabled for all attributes -toggleall");
        return ReplyFeatTriggerLog(ListSelection("Listing feats and triggers we log: \n", UQFeatsComponent::s_featTriggerLogSelection));
    // The parser cannot return LogToConsole when called with false. The label keeps the switch
    // complete over the enum and shares the path for names.
    case ELogFilterOption::LogToConsole:
    case ELogFilterOption::Name:
        break;
    }
    if (RefuseLongName("ToggleFeatTriggerLog", featOrTriggerName)) return;
    const bool bOn = UQFeatsComponent::ToggleFeatTriggerLogSelection(FName(*featOrTriggerName));
    ReplyFeatTriggerLog(FString::Printf(bOn ? "feat trigger logging for %s toggled ON" : "feat trigger logging for %s toggled OFF", *featOrTriggerName));
}

void AQPlayerController::ToggleVoiceLineEventFiltering()
{
    // The manager's function is static and needs no instance; this command logs no reply of its
    // own.
    UQVoiceLineEventFilterManager::ToggleVoiceLineEventFiltering();
}

// ---------------------------------------------------------------------------------------------
// debug flags

void AQPlayerController::ToggleAimDebugVis()
{
    // This and the other QGameDebugFlags switches below are static, so two controllers in one
    // process share them: if both run the command, the second call undoes the first.
    FlipDebugFlag(QGameDebugFlags::s_aimDebugVis, "Aim debug lines %s");
}

void AQPlayerController::ToggleDebugInteractionSensor()
{
    FlipDebugFlag(QGameDebugFlags::s_debugInteractionSensor, "Debug Interaction Sensor %s");
}

void AQPlayerController::ToggleDebugLootManager()
{
    FlipDebugFlag(QGameDebugFlags::s_debugLootManager, "Debug Loot Manager %s");
}

void AQPlayerController::ToggleDebugRage()
{
    FlipDebugFlag(QGameDebugFlags::s_debugRage, "Debug Rage %s");
}

void AQPlayerController::ToggleDebugVehicle()
{
    FlipDebugFlag(QGameDebugFlags::s_debugVehicle, "Vehicle debug visualiztion %s");
}

void AQPlayerController::ToggleDebugVehicleCamera()
{
    FlipDebugFlag(QGameDebugFlags::s_debugVehicleCamera, "Vehicle debug camera %s");
}

void AQPlayerController::ToggleDebugWeaponLoot()
{
    FlipDebugFlag(QGameDebugFlags::s_debugWeaponLoot, "Debug weapon loot %s");
}

void AQPlayerController::ToggleFireDebugVis()
{
    FlipDebugFlag(QGameDebugFlags::s_fireDebugVis, "Fire debug vis %s");
}

void AQPlayerController::ToggleMeleeDebugLines()
{
    FlipDebugFlag(QGameDebugFlags::s_meleeDebugLines, "Melee debug lines %s");
}

void AQPlayerController::ToggleLootLogging()
{
    // Unlike the static flags, this switch sits on the player's own loot manager component, so
    // without that component there is nothing to flip.
    if (!m_playerLootManagerComp) return;
    // The flip comes before the server call because that call sends the resulting value, not a
    // bare request to flip. A client going from false to true sends true.
    m_playerLootManagerComp->m_lootLogging = !m_playerLootManagerComp->m_lootLogging;
    // with authority the flip above is the server's copy already
    if (!HasAuthority()) m_playerLootManagerComp->ServerToggleLootLogging(m_playerLootManagerComp->m_lootLogging);
}

// ---------------------------------------------------------------------------------------------
// feats and HUD screens

void AQPlayerController::ToggleDebugDisplayForAllFeats()
{
    // The feats component is looked up on the current pawn at each call, so the command has no
    // effect while the controller has no pawn, and after a respawn it acts on the new one.
    APawn* pawn = GetPawn();
    if (UQFeatsComponent* feats = pawn ? pawn->FindComponentByClass<UQFeatsComponent>() : nullptr) feats->ToggleDebugDisplayForAllFeats();
}

void AQPlayerController::ToggleDebugHUD()
{
    // A controller can be without a HUD, as on a dedicated server. The declaration inside the
    // condition covers that case, here and in the HUD commands below.
    if (AQHUD* hud = GetQHUD()) hud->ToggleDebugHUD();
}

void AQPlayerController::ToggleDebugInventoryHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleInventoryHUD();
}

void AQPlayerController::ToggleDebugQuestHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleDebugQuestHUD();
}

void AQPlayerController::ToggleDebugAchievementsHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleDebugAchievementsHUD();
}

void AQPlayerController::ToggleDebugChallengesHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleDebugChallengesHUD();
}

void AQPlayerController::ToggleDebugCollectiblesHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->ToggleDebugCollectiblesHUD();
}

void AQPlayerController::DisplayDebugCraftingHUD()
{
    // Crafting has separate commands for on and off instead of a toggle, so repeating this one
    // asks for the display again and does not hide it.
    if (AQHUD* hud = GetQHUD()) hud->EnableCraftingHUD();
}

void AQPlayerController::DisableDebugCraftingHUD()
{
    if (AQHUD* hud = GetQHUD()) hud->DisableCraftingHUD();
}
