// Config properties of objects: read from and written to the class's section of its config file.
#include "CoreUObject/Class.h"
#include "CoreUObject/UObjectGlobals.h"

FString UObject::GetConfigSection() const
{
    return m_class ? m_class->GetConfigSectionName() : FString();
}

const char* UObject::GetConfigFilename() const
{
    static thread_local FString name;
    name = m_class ? m_class->GetConfigName().ToString() : FString("Engine");
    return *name;
}

void UObject::LoadConfig(UClass* configClass, const char* filename) {}

void UObject::SaveConfig(uint64 flags, const char* filename) {}
