/*
 * Keeps the loaded ini files in a map from save path to a layered entry. Loading a hierarchy
 * merges the lower layers into one file, copies it and merges the saved file over the copy. Reads
 * and writes then work on that combined file in memory, and Flush passes it to Write along with
 * the untouched lower one. InitializeConfigSystem has to run before anything goes through GConfig.
 * The last function carries a section's entries over to the console variables.
 */
#include "Core/Config/ConfigCacheIni.h"

#include "Core/Console/IConsoleManager.h"

// Null until InitializeConfigSystem and again after Reset, which deletes it; the file keys below
// are filled and cleared along with it.
FConfigCacheIni* GConfig = nullptr;
FString GEngineIni;
FString GGameIni;
FString GInputIni;

namespace
{
// An empty directory gives the bare file name, not one at the root. "Config" and "Config/" both
// lead to "Config/BaseEngine.ini".
FString JoinPath(const FString& directory, const FString& file)
{
    if (directory.IsEmpty()) return file;
    const char last = directory[directory.Len() - 1];
    return (last == '/' || last == '\\') ? directory + file : directory + "/" + file;
}

// Matched by index with the keys array in InitializeConfigSystem, so the order and number of both
// must change together.
const char* const GNamedHierarchies[] = {"Engine", "Game", "Input"};
}

FConfigCacheIni::FConfigCacheIni(const FString& configDir, const FString& generatedConfigDir)
    : m_configDir(configDir)
    , m_generatedConfigDir(generatedConfigDir)
{
}

// ---------------------------------------------------------------------------------------------------
// process set-up

void FConfigCacheIni::InitializeConfigSystem(const FString& configDir, const FString& generatedConfigDir)
{
    // The old cache goes first, so neither argument may refer to a string inside it, such as the
    // result of GetConfigDir().
    Reset();
    GConfig = new FConfigCacheIni(configDir, generatedConfigDir);
    FString* keys[] = {&GEngineIni, &GGameIni, &GInputIni};
    for (int32 i = 0; i < 3; ++i) GConfig->LoadGlobalIniFile(*keys[i], GNamedHierarchies[i]);
}

void FConfigCacheIni::Reset()
{
    // Nothing is flushed here: unsaved changes are lost, and pointers obtained from Find or
    // LoadFile dangle from now on.
    delete GConfig;
    GConfig = nullptr;
    GEngineIni.Empty();
    GGameIni.Empty();
    GInputIni.Empty();
}

bool FConfigCacheIni::LoadLocalIniFile(FConfigFile& outFile, const char* iniName, bool isBaseIniName)
{
    outFile.Empty();
    if (!iniName || !*iniName) return false;
    // A plain path needs no directories, so this branch works without GConfig.
    if (!isBaseIniName) return outFile.Read(FString(iniName));
    if (!GConfig)
    {
        UE_LOG(LogConfig, Warning, "LoadLocalIniFile(%s): the config system is not initialised", iniName);
        return false;
    }
    // A temporary entry that never enters m_files. The layers come from disk, so changes set in
    // the cache but not flushed do not show in the result.
    FLayeredFile entry;
    GConfig->LoadHierarchy(entry, FString(iniName));
    outFile = entry.m_combined;
    // LoadHierarchy does not report missing files, so success is judged by whether the merged file
    // holds anything.
    return outFile.Num() > 0;
}

// ---------------------------------------------------------------------------------------------------
// files

void FConfigCacheIni::LoadHierarchy(FLayeredFile& entry, const FString& baseName) const
{
    // With the directories "Config" and "Saved", "Vehicle" merges Config/BaseVehicle.ini, then
    // Config/DefaultVehicle.ini, then Saved/Vehicle.ini. The order of the Combine calls is the
    // order of precedence.
    entry.m_baseName = baseName;
    entry.m_savePath = JoinPath(m_generatedConfigDir, baseName + ".ini");
    entry.m_lower.Empty();
    entry.m_lower.Combine(JoinPath(m_configDir, "Base" + baseName + ".ini"));
    entry.m_lower.Combine(JoinPath(m_configDir, "Default" + baseName + ".ini"));
    // Merging layers is not an edit. The mark is cleared before the copy, so m_combined is taken
    // from a file already marked unchanged.
    entry.m_lower.SetDirty(false);
    // The copy has to be made before the saved layer is merged: m_lower must stay without it, as
    // Flush compares against m_lower.
    entry.m_combined = entry.m_lower;
    entry.m_combined.Combine(entry.m_savePath);
}

bool FConfigCacheIni::LoadGlobalIniFile(FString& outFilename, const char* baseName)
{
    // A missing name is the only failure. When none of the files exist, the entry is still added
    // and the key returned.
    if (!baseName || !*baseName) return false;
    TSharedPtr<FLayeredFile> entry(new FLayeredFile());
    LoadHierarchy(*entry, FString(baseName));
    outFilename = entry->m_savePath;
    m_files.Add(outFilename, entry);
    return true;
}

// The result is never null, even when the file can not be read. It points into the cached entry
// and is valid until that entry is unloaded, flushed with removal or deleted with the cache.
// m_lower and m_baseName stay empty, so the entry is found by its path alone.
FConfigFile* FConfigCacheIni::LoadFile(const FString& path)
{
    TSharedPtr<FLayeredFile> entry(new FLayeredFile());
    entry->m_savePath = path;
    entry->m_combined.Read(path);
    m_files.Add(path, entry);
    return &entry->m_combined;
}

// The exact key is tried first, then the base names one by one. With "Saved" as the generated
// directory, "Saved/Engine.ini" is found at once and "Engine" by the scan.
FConfigCacheIni::FLayeredFile* FConfigCacheIni::FindEntry(const FString& filename) const
{
    if (const TSharedPtr<FLayeredFile>* found = m_files.Find(filename)) return found->Get();
    for (const auto& pair : m_files)
    {
        // Without the emptiness test, an empty filename would match the first single file, whose
        // base name is empty too.
        if (!pair.Value->m_baseName.IsEmpty() && pair.Value->m_baseName == filename) return pair.Value.Get();
    }
    return nullptr;
}

// Backs the setters. An unknown name is taken as a path as it stands, and nothing is read from
// disk for it. The reference outlives the local pointer because the map holds the entry as well.
FConfigCacheIni::FLayeredFile& FConfigCacheIni::FindOrCreateEntry(const FString& filename)
{
    if (FLayeredFile* found = FindEntry(filename)) return *found;
    TSharedPtr<FLayeredFile> entry(new FLayeredFile());
    entry->m_savePath = filename;
    m_files.Add(filename, entry);
    return *entry;
}

FConfigFile* FConfigCacheIni::Find(const FString& filename)
{
    FLayeredFile* entry = FindEntry(filename);
    return entry ? &entry->m_combined : nullptr;
}

const FConfigFile* FConfigCacheIni::Find(const FString& filename) const
{
    const FLayeredFile* entry = FindEntry(filename);
    return entry ? &entry->m_combined : nullptr;
}

void FConfigCacheIni::UnloadFile(const FString& filename)
{
    // Removal drops the entry without writing it, so changes not flushed are gone.
    if (m_files.Remove(filename) > 0) return;
    for (const auto& pair : m_files)
    {
        if (!pair.Value->m_baseName.IsEmpty() && pair.Value->m_baseName == filename)
        {
            // The key is copied because the original lies in the pair being removed. The return
            // must follow at once, as the loop can not go on over a changed map.
            m_files.Remove(FString(pair.Key));
            return;
        }
    }
}

void FConfigCacheIni::GetFilenames(TArray<FString>& outFilenames) const
{
    m_files.GetKeys(outFilenames);
}

// ---------------------------------------------------------------------------------------------------
// reads

bool FConfigCacheIni::GetString(const char* section, const char* key, FString& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    // The typed reads that follow share this form: the && stops at a file that is not loaded,
    // before value can be touched.
    return file && file->GetString(section, key, value);
}

bool FConfigCacheIni::GetText(const char* section, const char* key, FString& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file && file->GetText(section, key, value);
}

bool FConfigCacheIni::GetInt(const char* section, const char* key, int32& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file && file->GetInt(section, key, value);
}

bool FConfigCacheIni::GetFloat(const char* section, const char* key, float& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file && file->GetFloat(section, key, value);
}

bool FConfigCacheIni::GetDouble(const char* section, const char* key, double& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file && file->GetDouble(section, key, value);
}

bool FConfigCacheIni::GetBool(const char* section, const char* key, bool& value, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file && file->GetBool(section, key, value);
}

int32 FConfigCacheIni::GetArray(const char* section, const char* key, TArray<FString>& out, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file ? file->GetArray(section, key, out) : 0;
}

bool FConfigCacheIni::GetSection(const char* section, TArray<FString>& out, const FString& filename) const
{
    // Looked up before out is reset, so a missing file or section leaves the caller's array as it
    // was.
    const FConfigSection* found = GetSectionPrivate(section, filename);
    if (!found) return false;
    out.Reset();
    for (const FConfigSection::FEntry& entry : *found) out.Add(entry.Key + "=" + entry.Value);
    return true;
}

// Returns a pointer into the cached file, not a copy; use it at once and do not keep it across
// writes or unloading.
const FConfigSection* FConfigCacheIni::GetSectionPrivate(const char* section, const FString& filename) const
{
    const FConfigFile* file = Find(filename);
    return file ? file->FindSection(section) : nullptr;
}

bool FConfigCacheIni::GetSectionNames(const FString& filename, TArray<FString>& out) const
{
    const FConfigFile* file = Find(filename);
    if (!file) return false;
    file->GetSectionNames(out);
    return true;
}

bool FConfigCacheIni::DoesSectionExist(const char* section, const FString& filename) const
{
    return GetSectionPrivate(section, filename) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// writes

void FConfigCacheIni::SetString(const char* section, const char* key, const char* value, const FString& filename)
{
    // The setters change m_combined only. m_lower keeps the values from below, and disk is not
    // touched until Flush.
    FindOrCreateEntry(filename).m_combined.SetString(section, key, value);
}

void FConfigCacheIni::SetInt(const char* section, const char* key, int32 value, const FString& filename)
{
    FindOrCreateEntry(filename).m_combined.SetInt(section, key, value);
}

void FConfigCacheIni::SetFloat(const char* section, const char* key, float value, const FString& filename)
{
    FindOrCreateEntry(filename).m_combined.SetFloat(section, key, value);
}

void FConfigCacheIni::SetDouble(const char* section, const char* key, double value, const FString& filename)
{
    FindOrCreateEntry(filename).m_combined.SetDouble(section, key, value);
}

void FConfigCacheIni::SetBool(const char* section, const char* key, bool value, const FString& filename)
{
    FindOrCreateEntry(filename).m_combined.SetBool(section, key, value);
}

void FConfigCacheIni::SetArray(const char* section, const char* key, const TArray<FString>& values, const FString& filename)
{
    FindOrCreateEntry(filename).m_combined.SetArray(section, key, values);
}

bool FConfigCacheIni::RemoveKey(const char* section, const char* key, const FString& filename)
{
    // Uses Find, not FindOrCreateEntry, so removing from a file that is not loaded does not create
    // an entry for it.
    FConfigFile* file = Find(filename);
    return file && file->RemoveKey(section, key);
}

bool FConfigCacheIni::EmptySection(const char* section, const FString& filename)
{
    FConfigFile* file = Find(filename);
    return file && file->EmptySection(section);
}

void FConfigCacheIni::Flush(bool bRemoveFromCache, const FString& filename)
{
    // Keys are gathered first and removed after the loop, because the map must not change while it
    // is walked.
    TArray<FString> written;
    for (const auto& pair : m_files)
    {
        FLayeredFile& entry = *pair.Value;
        // An empty filename selects every entry; otherwise the key or the base name has to match,
        // as in FindEntry.
        if (!filename.IsEmpty() && pair.Key != filename && !(entry.m_baseName == filename && !entry.m_baseName.IsEmpty())) continue;
        if (!entry.m_savePath.IsEmpty()) entry.m_combined.Write(entry.m_savePath, &entry.m_lower);
        // Lists each selected entry, also one without a save path, so that removal covers them
        // all.
        written.Add(pair.Key);
    }
    if (bRemoveFromCache)
    {
        for (const FString& key : written) m_files.Remove(key);
    }
}

// ---------------------------------------------------------------------------------------------------

void ApplyCVarSettingsFromIni(const char* sectionName, const FString& iniFilename, uint32 setBy, bool bAllowCheating)
{
    if (!GConfig) return;
    const FConfigSection* section = GConfig->GetSectionPrivate(sectionName, iniFilename);
    if (!section) return;
    IConsoleManager& console = IConsoleManager::Get();
    // Walks the cached section itself, so nothing called from the loop may change or unload that
    // section.
    for (const FConfigSection::FEntry& entry : *section)
    {
        IConsoleObject* object = console.FindConsoleObject(*entry.Key);
        // A name not registered yet gives null and is no error: it goes on to the deferred set
        // below. A command has no value to set, so its entry is skipped and the rest still apply.
        if (object && !object->AsVariable())
        {
            UE_LOG(LogConfig, Warning, "[%s] of %s: '%s' is a console command, not a variable; ignored", sectionName, *iniFilename, *entry.Key);
            continue;
        }
        if (object && !bAllowCheating && object->TestFlags(ECVF_Cheat))
        {
            UE_LOG(LogConfig, Warning, "[%s] of %s: cheat variable '%s' may not be set from an ini file", sectionName, *iniFilename, *entry.Key);
            continue;
        }
        UE_LOG(LogConfig, Log, "Setting CVar [[%s:%s]]", *entry.Key, *entry.Value);
        // The mask lets only the priority bits of setBy through, so other flags in it do not reach
        // the console.
        console.SetConsoleVariableOrDefer(*entry.Key, *entry.Value, static_cast<EConsoleVariableFlags>(setBy & ECVF_SetByMask));
    }
}
