// UInputSettings: the project's key mappings, read from the input configuration (section
// "[/Script/Engine.InputSettings]" of DefaultInput.ini): which keys trigger which named action
// (+ActionMappings=(ActionName="Fire",Key=LeftMouseButton,bShift=False,...)) and which keys feed which
// named axis with what scale (+AxisMappings=(AxisName="MoveForward",Key=W,Scale=1.000000)). Bindings in
// code name actions and axes; these mappings decide the keys. Lines that do not parse, or name an
// unknown key, are logged and skipped.
#pragma once

#include "GameFramework/Key.h"

class FConfigSection;

struct FInputActionKeyMapping
{
    DECLARE_STRUCT(FInputActionKeyMapping)
public:
    static void DeclareReflection(FClassBuilder& c);

    FInputActionKeyMapping() = default;
    FInputActionKeyMapping(FName actionName, FKey key, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
        : ActionName(actionName), Key(key), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
    {
    }
    bool operator==(const FInputActionKeyMapping& other) const
    {
        return ActionName == other.ActionName && Key == other.Key && bShift == other.bShift && bCtrl == other.bCtrl && bAlt == other.bAlt &&
               bCmd == other.bCmd;
    }

    FName ActionName;
    FKey Key;
    // Modifiers that must be held as well.
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    bool bCmd = false;
};

struct FInputAxisKeyMapping
{
    DECLARE_STRUCT(FInputAxisKeyMapping)
public:
    static void DeclareReflection(FClassBuilder& c);

    FInputAxisKeyMapping() = default;
    FInputAxisKeyMapping(FName axisName, FKey key, float scale = 1.0f) : AxisName(axisName), Key(key), Scale(scale) {}
    bool operator==(const FInputAxisKeyMapping& other) const { return AxisName == other.AxisName && Key == other.Key && Scale == other.Scale; }

    FName AxisName;
    FKey Key;
    float Scale = 1.0f;
};

// A developer's key binding to a console command line (the player input's DebugExecBindings): a
// press of the key with the modifiers held runs the line on the player's console, unless a binding
// of the game took the key.
struct FKeyBind
{
    FKey Key;
    FString Command;
    bool Control = false;
    bool Shift = false;
    bool Alt = false;
    bool Cmd = false;
};

class UInputSettings : public UObject
{
    DECLARE_CLASS(UInputSettings, UObject)

public:
    explicit UInputSettings(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The project's settings: the default object, filled from the input configuration on first use.
    static UInputSettings* GetInputSettings();
    // Reads the process's input configuration again (GConfig, GInputIni).
    void ReloadFromGlobalConfig();
    // Replaces the mappings with those of a configuration section; returns how many were read.
    int32 LoadFromSection(const FConfigSection& section);

    // The text forms of one mapping, "(ActionName="Fire",Key=LeftMouseButton,...)"; false when the
    // text does not describe a mapping with a name and a known key.
    static bool ParseActionMapping(const FString& text, FInputActionKeyMapping& outMapping);
    static bool ParseAxisMapping(const FString& text, FInputAxisKeyMapping& outMapping);
    // "(Key=F9,Command="KillSelf",Control=True)"; false without a known key or a command.
    static bool ParseKeyBind(const FString& text, FKeyBind& outBind);
    // Replaces DebugExecBindings with those of the player input's section; returns how many were read.
    int32 LoadDebugExecBindings(const FConfigSection& section);

    void AddActionMapping(const FInputActionKeyMapping& keyMapping);
    void RemoveActionMapping(const FInputActionKeyMapping& keyMapping);
    void AddAxisMapping(const FInputAxisKeyMapping& keyMapping);
    void RemoveAxisMapping(const FInputAxisKeyMapping& keyMapping);

    static constexpr const char* SectionName = "/Script/Engine.InputSettings";
    static constexpr const char* PlayerInputSectionName = "/Script/Engine.PlayerInput";

    TArray<FInputActionKeyMapping> ActionMappings;
    TArray<FInputAxisKeyMapping> AxisMappings;
    // Seconds within which a second press is a double click.
    float DoubleClickTime = 0.2f;
    // The developer's key bindings to console commands ("+DebugExecBindings=" of the player input).
    TArray<FKeyBind> DebugExecBindings;

private:
    bool m_loadedFromConfig = false;
};
