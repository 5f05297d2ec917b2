/*
 * Reads key mappings and debug key binds from the input configuration into the settings' default
 * object. GetInputSettings triggers the load on first use; ReloadFromGlobalConfig then finds the
 * sections and hands them to the two loaders, which parse line by line. Each line is split into
 * named fields by SplitStructText, and the Parse functions turn these into a typed entry. A bad
 * line is logged and skipped, so it does not cost the rest of the section.
 */
#include "GameFramework/InputSettings.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Strings/CString.h"

IMPLEMENT_CLASS(UInputSettings, "/Script/Engine", CLASS_Config)
IMPLEMENT_STRUCT(FInputActionKeyMapping, "/Script/Engine")
IMPLEMENT_STRUCT(FInputAxisKeyMapping, "/Script/Engine")

DEFINE_LOG_CATEGORY_STATIC(LogInputSettings, Log, All);

namespace
{
// The fields of "(Name=Value,Name="Quoted, value",...)"; false when the text is not one such group.
bool SplitStructText(const FString& text, TMap<FString, FString>& outFields)
{
    const FString trimmed = text.TrimStartAndEnd();
    const char* s = *trimmed;
    const int32 len = trimmed.Len();
    // The length test comes first because an empty text has no last character to look at, and a
    // lone "(" would otherwise have to serve as both brackets.
    if (len < 2 || s[0] != '(' || s[len - 1] != ')') return false;
    FString name, value;
    bool bInName = true, bInQuotes = false;
    // Ends the current field: stores it, clears both buffers and goes back to reading a name. A
    // blank name fails the whole text. A name without "=" is stored with an empty value, and a
    // repeated name keeps its last value.
    auto flush = [&]() -> bool
    {
        const FString key = name.TrimStartAndEnd();
        if (key.IsEmpty()) return false;
        outFields.Add(key, value.TrimStartAndEnd().TrimQuotes());
        name.Reset();
        value.Reset();
        bInName = true;
        return true;
    };
    for (int32 i = 1; i < len - 1; ++i)
    {
        const char c = s[i];
        // The quote only toggles the state and is still appended below; flush strips it from the
        // value. In (Key=F1,Command="a, b") the second comma is therefore kept as text and Command
        // becomes: a, b.
        if (c == '"') bInQuotes = !bInQuotes;
        if (!bInQuotes && c == ',')
        {
            if (!flush()) return false;
            continue;
        }
        // Only the first "=" of a field separates; once bInName is false, further ones belong to
        // the value, so Command=set x=1 yields "set x=1".
        if (bInName && !bInQuotes && c == '=')
        {
            bInName = false;
            continue;
        }
        (bInName ? name : value).AppendChar(c);
    }
    if (bInQuotes) return false;
    // The last field has no comma after it and is flushed here. A blank name means there is
    // nothing left to store, which accepts a trailing comma as in (A=1,) but rejects () because no
    // field was found.
    return name.TrimStartAndEnd().IsEmpty() ? outFields.Num() > 0 : flush();
}

// A missing field and a value that ParseBool does not accept both read as false, so modifiers may
// be left out of a line.
bool ReadBool(const TMap<FString, FString>& fields, const char* name)
{
    const FString* value = fields.Find(name);
    bool result = false;
    return value && FConfigFile::ParseBool(*value, result) && result;
}

// outKey may already be overwritten when this returns false, which is why the callers pass the key
// of a local entry and copy it out only on success.
bool ReadKey(const TMap<FString, FString>& fields, FKey& outKey)
{
    const FString* value = fields.Find("Key");
    if (!value || value->IsEmpty()) return false;
    outKey = FKey(FName(**value));
    return outKey.IsValid();
}
}

void FInputActionKeyMapping::DeclareReflection(FClassBuilder& c)
{
    c.Property("ActionName", &FInputActionKeyMapping::ActionName, CPF_Edit);
    c.Property("Key", &FInputActionKeyMapping::Key, CPF_Edit);
    c.Property("bShift", &FInputActionKeyMapping::bShift, CPF_Edit);
    c.Property("bCtrl", &FInputActionKeyMapping::bCtrl, CPF_Edit);
    c.Property("bAlt", &FInputActionKeyMapping::bAlt, CPF_Edit);
    c.Property("bCmd", &FInputActionKeyMapping::bCmd, CPF_Edit);
}

void FInputAxisKeyMapping::DeclareReflection(FClassBuilder& c)
{
    c.Property("AxisName", &FInputAxisKeyMapping::AxisName, CPF_Edit);
    c.Property("Key", &FInputAxisKeyMapping::Key, CPF_Edit);
    c.Property("Scale", &FInputAxisKeyMapping::Scale, CPF_Edit);
}

UInputSettings::UInputSettings(const FObjectInitializer& init) : Super(init) {}

void UInputSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("ActionMappings", &UInputSettings::ActionMappings, CPF_Edit);
    c.Property("AxisMappings", &UInputSettings::AxisMappings, CPF_Edit);
    c.Property("DoubleClickTime", &UInputSettings::DoubleClickTime, CPF_Edit);
}

// Everyone shares the class default object, so a mapping added through it is seen by all users.
// The load is tried again on each call until the configuration is available.
UInputSettings* UInputSettings::GetInputSettings()
{
    UInputSettings* settings = StaticClass()->GetDefaultObject<UInputSettings>();
    if (settings && !settings->m_loadedFromConfig) settings->ReloadFromGlobalConfig();
    return settings;
}

void UInputSettings::ReloadFromGlobalConfig()
{
    // asked before the input configuration is there (an early object, a program without it): read it
    // at the next ask instead of keeping no mappings for the rest of the process
    if (!GConfig || GInputIni.IsEmpty()) return;
    // Set before the sections are looked up, so a configuration without them also counts as loaded
    // and is not searched on every call. A direct call to this function still reads everything
    // again.
    m_loadedFromConfig = true;
    if (const FConfigSection* section = GConfig->GetSectionPrivate(SectionName, GInputIni)) LoadFromSection(*section);
    if (const FConfigSection* section = GConfig->GetSectionPrivate(PlayerInputSectionName, GInputIni)) LoadDebugExecBindings(*section);
    // Starts from the current value and is copied back only if the read succeeds, so a missing
    // entry keeps the present time.
    float doubleClick = DoubleClickTime;
    if (GConfig->GetFloat(SectionName, "DoubleClickTime", doubleClick, GInputIni)) DoubleClickTime = doubleClick;
}

// Replaces both lists, including mappings added at run time. The result counts the stored
// mappings, not the lines: equal ones are merged, so three valid action lines of which two are the
// same add 2.
int32 UInputSettings::LoadFromSection(const FConfigSection& section)
{
    ActionMappings.Reset();
    AxisMappings.Reset();
    TArray<FString> lines;
    section.MultiFind("ActionMappings", lines);
    for (const FString& line : lines)
    {
        FInputActionKeyMapping mapping;
        if (ParseActionMapping(line, mapping)) AddActionMapping(mapping);
        else UE_LOG(LogInputSettings, Warning, "Ignoring action mapping \"%s\": it needs an ActionName and a known Key", *line);
    }
    // The array is shared by both passes; emptying it keeps action lines out of the axis pass.
    lines.Reset();
    section.MultiFind("AxisMappings", lines);
    for (const FString& line : lines)
    {
        FInputAxisKeyMapping mapping;
        if (ParseAxisMapping(line, mapping)) AddAxisMapping(mapping);
        else UE_LOG(LogInputSettings, Warning, "Ignoring axis mapping \"%s\": it needs an AxisName and a known Key", *line);
    }
    return ActionMappings.Num() + AxisMappings.Num();
}

// Fills a local mapping and assigns it at the end, so outMapping is untouched on failure. From
// (ActionName="Jump",Key=SpaceBar) come the name Jump, the key SpaceBar and four modifiers that
// are false.
bool UInputSettings::ParseActionMapping(const FString& text, FInputActionKeyMapping& outMapping)
{
    TMap<FString, FString> fields;
    if (!SplitStructText(text, fields)) return false;
    const FString* name = fields.Find("ActionName");
    if (!name || name->IsEmpty()) return false;
    FInputActionKeyMapping mapping;
    mapping.ActionName = FName(**name);
    if (!ReadKey(fields, mapping.Key)) return false;
    mapping.bShift = ReadBool(fields, "bShift");
    mapping.bCtrl = ReadBool(fields, "bCtrl");
    mapping.bAlt = ReadBool(fields, "bAlt");
    mapping.bCmd = ReadBool(fields, "bCmd");
    outMapping = mapping;
    return true;
}

bool UInputSettings::ParseAxisMapping(const FString& text, FInputAxisKeyMapping& outMapping)
{
    TMap<FString, FString> fields;
    if (!SplitStructText(text, fields)) return false;
    const FString* name = fields.Find("AxisName");
    if (!name || name->IsEmpty()) return false;
    FInputAxisKeyMapping mapping;
    mapping.AxisName = FName(**name);
    if (!ReadKey(fields, mapping.Key)) return false;
    // Scale is optional and keeps the struct's default when absent. If it is present but does not
    // start with a number, end stays at the beginning of the text and the whole line is refused
    // rather than loaded with a wrong scale.
    if (const FString* scale = fields.Find("Scale"))
    {
        const char* end = nullptr;
        const double value = FCString::Strtod(**scale, &end);
        if (end == **scale) return false;
        mapping.Scale = static_cast<float>(value);
    }
    outMapping = mapping;
    return true;
}

// Adding an equal mapping again changes nothing, so one key press cannot match the same entry
// twice.
void UInputSettings::AddActionMapping(const FInputActionKeyMapping& keyMapping)
{
    ActionMappings.AddUnique(keyMapping);
}

void UInputSettings::RemoveActionMapping(const FInputActionKeyMapping& keyMapping)
{
    ActionMappings.Remove(keyMapping);
}

void UInputSettings::AddAxisMapping(const FInputAxisKeyMapping& keyMapping)
{
    AxisMappings.AddUnique(keyMapping);
}

void UInputSettings::RemoveAxisMapping(const FInputAxisKeyMapping& keyMapping)
{
    AxisMappings.Remove(keyMapping);
}

bool UInputSettings::ParseKeyBind(const FString& text, FKeyBind& outBind)
{
    TMap<FString, FString> fields;
    if (!SplitStructText(text, fields)) return false;
    FKeyBind bind;
    if (!ReadKey(fields, bind.Key)) return false;
    const FString* command = fields.Find("Command");
    // Trimmed again because flush strips blanks outside the quotes only: Command=" " arrives here
    // as a single blank and must be refused, and " stat fps " is stored as "stat fps".
    if (!command || command->TrimStartAndEnd().IsEmpty()) return false;
    bind.Command = command->TrimStartAndEnd();
    bind.Control = ReadBool(fields, "Control");
    bind.Shift = ReadBool(fields, "Shift");
    bind.Alt = ReadBool(fields, "Alt");
    bind.Cmd = ReadBool(fields, "Cmd");
    outBind = bind;
    return true;
}

// Replaces the list. Unlike the mappings, binds are added without a duplicate check, so repeated
// lines are all kept and counted, in the order they are read.
int32 UInputSettings::LoadDebugExecBindings(const FConfigSection& section)
{
    DebugExecBindings.Reset();
    TArray<FString> lines;
    section.MultiFind("DebugExecBindings", lines);
    for (const FString& line : lines)
    {
        FKeyBind bind;
        if (ParseKeyBind(line, bind)) DebugExecBindings.Add(bind);
        else UE_LOG(LogInputSettings, Warning, "Ignoring debug exec binding \"%s\": it needs a known Key and a Command", *line);
    }
    return DebugExecBindings.Num();
}
