// FConfigFile: one ini file, or several layered into one (Base, Default, then the saved layer).
// Text is read in the engine's format:
//   [/Script/RKGame.QBeaconManager]     a section; names may hold '/', '.', blanks
//   Key=Value                           bare values lose trailing white space
//   Key="  spaced \"quoted\" "          quoted values keep blanks; \" and \\ are escapes
//   ; comment                           comment lines and blank lines are ignored
//   +Key=V  .Key=V  -Key=V  !Key=       add unless present, add always, remove V, clear the key
// Within one file, repeated "Key=" lines build a list. When a later layer is combined on top, its
// first plain "Key=" line for a key replaces the key's values from the lower layers and further
// lines add to them; a single-value read sees the last value.
// A missing file is an empty layer; a malformed line is skipped with a warning naming file and line.
#pragma once

#include "Core/Config/ConfigSection.h"
#include "Core/Containers/Map.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/UnrealString.h"

DECLARE_LOG_CATEGORY_EXTERN(LogConfig, Log, All);

class FConfigFile
{
public:
    // loading
    // Empties the file, then reads path as its only layer. False when the file is missing or unreadable.
    bool Read(const FString& path);
    // Applies path on top of what is loaded. False when the file is missing or unreadable (nothing changes).
    bool Combine(const FString& path);
    // Applies ini text on top of what is loaded; sourceName is used in warnings.
    void CombineFromBuffer(const FString& text, const FString& sourceName);

    // saving
    // Writes path when the file is dirty and clears the flag. With a base, writes only what differs
    // from it (the saved layer over the base layers). An empty result does not create a new file.
    // True when the file on disk is up to date.
    bool Write(const FString& path, const FConfigFile* base = nullptr);
    // The whole file as ini text.
    FString ToIniText() const;
    // The ini text that, combined over base, gives this file.
    FString GetDifferenceText(const FConfigFile& base) const;

    // sections
    FConfigSection* FindSection(const FString& name);
    const FConfigSection* FindSection(const FString& name) const;
    FConfigSection& FindOrAddSection(const FString& name);
    bool RemoveSection(const FString& name);
    void GetSectionNames(TArray<FString>& outNames) const;
    int32 Num() const { return m_sections.Num(); }
    void Empty();

    // typed reads; false leaves the out value untouched
    bool GetString(const FString& section, const FString& key, FString& value) const;
    // A value written as NSLOCTEXT("ns", "key", "Text"), LOCTEXT("key", "Text") or INVTEXT("Text")
    // gives its source text; any other value is returned as it is.
    bool GetText(const FString& section, const FString& key, FString& value) const;
    bool GetInt(const FString& section, const FString& key, int32& value) const;
    bool GetInt64(const FString& section, const FString& key, int64& value) const;
    bool GetFloat(const FString& section, const FString& key, float& value) const;
    bool GetDouble(const FString& section, const FString& key, double& value) const;
    // True/False, Yes/No, On/Off, 1/0 in any letter case.
    bool GetBool(const FString& section, const FString& key, bool& value) const;
    // Replaces out with every value of the key; returns their number (0 and out untouched when absent).
    int32 GetArray(const FString& section, const FString& key, TArray<FString>& out) const;

    // writes; each marks the file dirty when it changes something
    void SetString(const FString& section, const FString& key, const FString& value);
    void SetInt(const FString& section, const FString& key, int32 value);
    void SetFloat(const FString& section, const FString& key, float value);
    void SetDouble(const FString& section, const FString& key, double value);
    void SetBool(const FString& section, const FString& key, bool value);
    void SetArray(const FString& section, const FString& key, const TArray<FString>& values);
    bool RemoveKey(const FString& section, const FString& key);
    // Removes every key of the section; the section itself stays.
    bool EmptySection(const FString& section);

    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool bDirty) { m_dirty = bDirty; }

    bool operator==(const FConfigFile& other) const { return m_sections == other.m_sections; }
    bool operator!=(const FConfigFile& other) const { return !(*this == other); }

    auto begin() const { return m_sections.begin(); }
    auto end() const { return m_sections.end(); }

    // Parses the value words a bool accepts.
    static bool ParseBool(const FString& text, bool& outValue);

private:
    TMap<FString, FConfigSection> m_sections;
    bool m_dirty = false;
};
