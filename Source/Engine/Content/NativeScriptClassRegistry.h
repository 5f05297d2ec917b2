// FNativeScriptClassRegistry: lets a C++ class stand in for script content. The sample world's
// scripts are C++ classes; each registers under the asset path the game names it by:
//
//   REGISTER_NATIVE_SCRIPT_CLASS(UBP_Foo, "/Game/Blueprints/BP_Foo")      // in the class's source
//
// Loading "/Game/Blueprints/BP_Foo" (or ".BP_Foo_C", ".BP_Foo") then makes, once, the script class
// "BP_Foo_C" in the package "/Game/Blueprints/BP_Foo" whose parent is UBP_Foo: objects of it are UBP_Foo
// objects, the class carries the name the game expects of a script class (with "_C"), and it is found
// again by that path like any loaded script class. No content file is read for a registered path.
#pragma once

#include "Core/CoreMinimal.h"

class UClass;

class FNativeScriptClassRegistry
{
public:
    using FClassGetter = UClass* (*)();

    // assetPath: a long package name ("/Game/Blueprints/BP_Foo") or the class path
    // ("/Game/Blueprints/BP_Foo.BP_Foo_C"); only the package counts. A second registration of the
    // same path replaces the first; an invalid path is ignored (registration runs before logging does).
    static void Register(const FString& assetPath, FClassGetter getClass);
    static void Unregister(const FString& assetPath);
    // The native class registered for a package, or null.
    static UClass* FindNativeClass(const FString& longPackageName);
    static bool IsRegistered(const FString& longPackageName);

    struct FAutoRegister
    {
        FAutoRegister(const char* assetPath, FClassGetter getClass) { Register(assetPath, getClass); }
    };
};

#define REGISTER_NATIVE_SCRIPT_CLASS(TClass, AssetPath) \
    static const FNativeScriptClassRegistry::FAutoRegister DAV_NativeScriptClass_##TClass(AssetPath, &TClass::StaticClass);
