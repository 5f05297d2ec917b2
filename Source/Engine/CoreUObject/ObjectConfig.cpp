// Config properties of objects: read from and written to the class's section of its config file.
#include "Core/Config/ConfigCacheIni.h"
#include "CoreUObject/Class.h"
#include "CoreUObject/UObjectGlobals.h"

namespace
{
// The cache key of a config name: the engine's own files have their globals.
FString ConfigFileFor(const UClass* cls, const char* filename)
{
    // A given filename wins; null and empty both fall back to the class's config name. A name
    // other than the three below is returned unchanged and serves as the key itself.
    if (filename && *filename) return FString(filename);
    const FString name = cls->GetConfigName().ToString();
    if (name.Equals("Engine", ESearchCase::IgnoreCase)) return GEngineIni;
    if (name.Equals("Game", ESearchCase::IgnoreCase)) return GGameIni;
    if (name.Equals("Input", ESearchCase::IgnoreCase)) return GInputIni;
    return name;
}

// Sections from the base-most class down to cls, so subclasses override what their parents set.
TArray<const UClass*> ConfigChain(const UClass* cls)
{
    TArray<const UClass*> chain;
    // Inserting at the front turns the walk from child to parent into parent first.
    for (const UClass* c = cls; c; c = c->GetSuperClass()) chain.Insert(c, 0);
    return chain;
}

// A key that is absent leaves the value as it was. LoadConfig relies on this when it calls once
// per section: a child section without the key keeps what the parent section set.
void LoadProperty(UObject* object, FProperty* property, const char* section, const FString& file)
{
    void* value = property->ContainerPtrToValuePtr(object);
    const FPropertyTypeOps& ops = property->GetOps();
    const FString key = property->GetName();
    if (ops.GetKind() == EPropertyKind::Array)
    {
        TArray<FString> lines;
        if (GConfig->GetArray(section, *key, lines, file) == 0)
        {
            // an array may also be written whole, "(a,b)"
            FString whole;
            // Text that does not start with "(" is passed over without a warning, and the array
            // keeps its content.
            if (GConfig->GetString(section, *key, whole, file) && whole.StartsWith("("))
            {
                if (!property->ImportText(*whole, value))
                    UE_LOG(LogUObjectGlobals, Warning, "LoadConfig: bad value for %s in [%s]: %s", *key, section, *whole);
            }
            return;
        }
        const FPropertyTypeOps* inner = ops.GetInner();
        // Sized for every line first, so each has an element to be parsed into. A bad line does
        // not advance kept, and the next line goes into the same element. With three lines and the
        // second bad, lines one and three end up in elements 0 and 1, and the array is cut to 2.
        ops.SetArrayNum(value, lines.Num());
        int32 kept = 0;
        for (const FString& line : lines)
        {
            const char* cursor = *line;
            if (inner->ImportText(cursor, ops.GetArrayElement(value, kept), true))
                ++kept;
            else
                UE_LOG(LogUObjectGlobals, Warning, "LoadConfig: bad element for %s in [%s]: %s", *key, section, *line);
        }
        ops.SetArrayNum(value, kept);
        return;
    }
    FString text;
    if (!GConfig->GetString(section, *key, text, file)) return;
    if (!property->ImportText(*text, value))
    {
        UE_LOG(LogUObjectGlobals, Warning, "LoadConfig: bad value for %s in [%s]: %s", *key, section, *text);
    }
}
}

FString UObject::GetConfigSection() const
{
    return m_class ? m_class->GetConfigSectionName() : FString();
}

const char* UObject::GetConfigFilename() const
{
    // The returned pointer refers to this thread's one string, so it holds until the next call on
    // the same thread, for whichever object. Copy the text to keep it longer.
    static thread_local FString name;
    name = m_class ? ConfigFileFor(m_class, nullptr) : GEngineIni;
    return *name;
}

void UObject::LoadConfig(UClass* configClass, const char* filename)
{
    if (!GConfig) return;
    // The properties of this class are written into this object's memory, so configClass must be
    // the object's own class or one of its parents.
    UClass* cls = configClass ? configClass : m_class;
    if (!cls) return;
    const FString file = ConfigFileFor(cls, filename);
    // a class's own configuration ("Pawn", "Music") is read the first time a class asks for it
    if (!filename && !GConfig->Find(file))
    {
        FString loaded;
        GConfig->LoadGlobalIniFile(loaded, *file);
    }
    for (const UClass* sectionClass : ConfigChain(cls))
    {
        const FString section = sectionClass->GetConfigSectionName();
        for (FProperty* property : cls->GetProperties())
        {
            if (!property->HasAnyPropertyFlags(CPF_Config | CPF_GlobalConfig)) continue;
            // a global config property lives in the section of the class that declares it
            if (property->HasAnyPropertyFlags(CPF_GlobalConfig) && property->GetOwnerStruct() != sectionClass) continue;
            // A parent's section is not asked for a property declared further down. Take C
            // deriving from B deriving from A, and a config property declared in B: section A is
            // skipped, B is read, then C, whose value wins. Were it a global config property, the
            // test above would leave B alone.
            if (!sectionClass->IsChildOf(property->GetOwnerStruct())) continue;
            LoadProperty(this, property, *section, file);
        }
    }
}

// Writes the current values into the section of the object's own class, not along the parent
// chain. LoadConfig reads that section last, so the saved values override the parents' ones.
void UObject::SaveConfig(uint64 flags, const char* filename)
{
    if (!GConfig || !m_class) return;
    const FString file = ConfigFileFor(m_class, filename);
    const FString section = m_class->GetConfigSectionName();
    for (FProperty* property : m_class->GetProperties())
    {
        if (!property->HasAnyPropertyFlags(CPF_Config | CPF_GlobalConfig)) continue;
        // Global config values go to the declaring class's section, the one place LoadConfig looks
        // for them. The cast needs the owner to be a class, not a plain struct.
        const FString ownSection = property->HasAnyPropertyFlags(CPF_GlobalConfig)
                                       ? static_cast<UClass*>(property->GetOwnerStruct())->GetConfigSectionName()
                                       : section;
        const void* value = property->ContainerPtrToValuePtr(this);
        const FPropertyTypeOps& ops = property->GetOps();
        if (ops.GetKind() == EPropertyKind::Array)
        {
            // Arrays are stored as one line per element, the form LoadProperty tries first.
            TArray<FString> lines;
            const int32 num = ops.GetArrayNum(value);
            for (int32 i = 0; i < num; ++i)
            {
                FString text;
                ops.GetInner()->ExportText(text, ops.GetArrayElement(const_cast<void*>(value), i), false);
                lines.Add(text);
            }
            GConfig->SetArray(*ownSection, *property->GetName(), lines, file);
        }
        else
        {
            FString text;
            property->ExportTextItem(text, value);
            GConfig->SetString(*ownSection, *property->GetName(), *text, file);
        }
    }
    // Flushed once after the loop, when every property has been set in the cache.
    GConfig->Flush(false, file);
}
