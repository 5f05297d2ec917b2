// FConfigCacheIni: every configuration file the process has loaded, each the combination of its layers,
// reached through GConfig with the file's key (GEngineIni, GGameIni, GInputIni or another loaded name).
// For a named file "Engine" the layers are, lowest first:
//   <configDir>/BaseEngine.ini (when present), <configDir>/DefaultEngine.ini,
//   <generatedConfigDir>/Engine.ini   the saved layer: what SetXxx changed, written back by Flush.
// The cache remembers the lower layers, so Flush writes to the saved layer only what differs from them.
// Reads return false and leave the out value untouched when the file, section or key is missing.
#pragma once

#include "Core/Config/ConfigFile.h"
#include "Core/Templates/SharedPointer.h"

class FConfigCacheIni
{
public:
    explicit FConfigCacheIni(const FString& configDir = FString(), const FString& generatedConfigDir = FString());
    FConfigCacheIni(const FConfigCacheIni&) = delete;
    FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

    // process set-up
    // Replaces GConfig with a cache of the Engine, Game and Input hierarchies and sets GEngineIni,
    // GGameIni and GInputIni to their keys (the saved layers' paths).
    static void InitializeConfigSystem(const FString& configDir, const FString& generatedConfigDir);
    // Deletes GConfig and clears the file keys (for tests).
    static void Reset();
    // Loads a named hierarchy (iniName "Engine") or a single file (a path when not isBaseIniName) into
    // a file of the caller's, without touching the cache. Uses GConfig's directories. False when no
    // layer could be read.
    static bool LoadLocalIniFile(FConfigFile& outFile, const char* iniName, bool isBaseIniName);

    // files
    // Loads the hierarchy of baseName ("Vehicle") and returns its key in outFilename.
    bool LoadGlobalIniFile(FString& outFilename, const char* baseName);
    // Loads one file as its only layer, keyed by its path; Flush writes all of it back there.
    FConfigFile* LoadFile(const FString& path);
    // By key, or by base name for the named hierarchies ("Engine"). Null when not loaded.
    FConfigFile* Find(const FString& filename);
    const FConfigFile* Find(const FString& filename) const;
    void UnloadFile(const FString& filename);
    void GetFilenames(TArray<FString>& outFilenames) const;
    const FString& GetConfigDir() const { return m_configDir; }
    const FString& GetGeneratedConfigDir() const { return m_generatedConfigDir; }

    // reads
    bool GetString(const char* section, const char* key, FString& value, const FString& filename) const;
    bool GetText(const char* section, const char* key, FString& value, const FString& filename) const;
    bool GetInt(const char* section, const char* key, int32& value, const FString& filename) const;
    bool GetFloat(const char* section, const char* key, float& value, const FString& filename) const;
    bool GetDouble(const char* section, const char* key, double& value, const FString& filename) const;
    bool GetBool(const char* section, const char* key, bool& value, const FString& filename) const;
    // Replaces out with the key's values and returns their number; 0, out untouched, when absent.
    int32 GetArray(const char* section, const char* key, TArray<FString>& out, const FString& filename) const;
    // The section as "Key=Value" lines, in order.
    bool GetSection(const char* section, TArray<FString>& out, const FString& filename) const;
    const FConfigSection* GetSectionPrivate(const char* section, const FString& filename) const;
    bool GetSectionNames(const FString& filename, TArray<FString>& out) const;
    bool DoesSectionExist(const char* section, const FString& filename) const;

    // writes; a file not yet loaded is created in memory with filename as its saved layer
    void SetString(const char* section, const char* key, const char* value, const FString& filename);
    void SetText(const char* section, const char* key, const char* value, const FString& filename) { SetString(section, key, value, filename); }
    void SetInt(const char* section, const char* key, int32 value, const FString& filename);
    void SetFloat(const char* section, const char* key, float value, const FString& filename);
    void SetDouble(const char* section, const char* key, double value, const FString& filename);
    void SetBool(const char* section, const char* key, bool value, const FString& filename);
    void SetArray(const char* section, const char* key, const TArray<FString>& values, const FString& filename);
    bool RemoveKey(const char* section, const char* key, const FString& filename);
    bool EmptySection(const char* section, const FString& filename);

    // Writes the changed files' saved layers (all files when filename is empty); with bRemoveFromCache
    // the files are dropped from the cache afterwards.
    void Flush(bool bRemoveFromCache, const FString& filename = FString());

private:
    struct FLayeredFile
    {
        FConfigFile m_combined;  // what reads see
        FConfigFile m_lower;     // every layer below the saved one
        FString m_savePath;
        FString m_baseName;      // "Engine"; empty for a single file
    };

    FLayeredFile* FindEntry(const FString& filename) const;
    FLayeredFile& FindOrCreateEntry(const FString& filename);
    void LoadHierarchy(FLayeredFile& entry, const FString& baseName) const;

    TMap<FString, TSharedPtr<FLayeredFile>> m_files;
    FString m_configDir;
    FString m_generatedConfigDir;
};

extern FConfigCacheIni* GConfig;
extern FString GEngineIni;
extern FString GGameIni;
extern FString GInputIni;

// Sets the console variables named by the keys of an ini section ("[SystemSettings]",
// "[ConsoleVariables]") to their values with the given priority (an ECVF_SetBy... flag). Variables not
// registered yet take the value when they register. Cheat variables are skipped unless allowed.
void ApplyCVarSettingsFromIni(const char* sectionName, const FString& iniFilename, uint32 setBy, bool bAllowCheating = true);
