// FAssetLoader: makes the game's content exist as objects. It is the object model's loader
// (SetObjectLoader), so LoadObject, StaticLoadClass, TAssetPtr::LoadSynchronous and
// FStringAssetReference::TryLoad find content: given "/Game/Foo/Bar.Bar" it reads Content/Foo/Bar.json
// (FAssetPaths), creates the package "/Game/Foo/Bar" and the asset the file describes, and returns it.
//
// Each asset is made once: while it is in memory a second load finds it. Loaded assets are not rooted
// (script classes are): like cooked content, an asset nothing references is collected, and loading it
// again reads the file again. A missing or malformed file gives one Warning in LogContent and null.
//
// What a file holds is chosen by its "type" field; each type has a factory. Built in: "Class" (script
// classes, FScriptClassAsset), "Object" (one object of a native class with properties), "DataTable",
// "CurveFloat". Other layers add theirs with RegisterAssetType (the world layer adds "Map").
//
// Asset paths that a C++ class registered with FNativeScriptClassRegistry answer to need no file.
//
// Loading runs on the game thread. ReadAssetFile (file and JSON only) is safe on any thread, which is
// how asynchronous loading splits the work (FAsyncPackageLoader).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Json/JsonObject.h"
#include "Core/Templates/SharedPointer.h"

class UObject;
class UClass;
class UPackage;

// What a factory gets to make an asset from its file.
struct FAssetLoadContext
{
    UPackage* Package = nullptr;  // made already; the asset goes in it
    FString PackageName;          // "/Game/Foo/Bar"
    FString AssetName;            // "Bar"
    const FJsonObject* Json = nullptr;
    FString SourceFile;           // for messages
};

// Returns the asset (named AssetName, or AssetName_C for a class, in Package) or null with a warning.
using FAssetFactory = UObject* (*)(const FAssetLoadContext& context);

class FAssetLoader
{
public:
    // Installs the loader into the object model (done at start-up by a static registration; calling
    // it again is harmless).
    static void Install();

    // @name loading (game thread)
    // The object model's entry: an object path ("/Game/Foo/Bar.Bar", "/Game/Foo/BP_Door.BP_Door_C",
    // "/Game/Foo/BP_Door", a subobject path) of class cls (null: any). Null for paths outside content.
    static UObject* LoadObject(const FString& objectPath, UClass* cls);
    // The asset of a package, loaded when it is not in memory.
    static UObject* LoadPackage(const FString& longPackageName);
    // The asset of a package when it is in memory, else null; never reads a file.
    static UObject* FindLoadedAsset(const FString& longPackageName);
    // Makes the asset of a package from an already-read file (the second half of LoadPackage).
    static UObject* LoadPackageFromJson(const FString& longPackageName, const FJsonObject& json, const FString& sourceFile);
    // Whether the package is being made right now (a load further up the stack).
    static bool IsLoadingPackage(const FString& longPackageName);

    // @name files (any thread)
    // Reads and parses the file of a package. False with one Warning when the name is refused, the
    // file is missing, the JSON is malformed or its top level is not an object.
    static bool ReadAssetFile(const FString& longPackageName, TSharedPtr<FJsonObject>& outJson, FString* outFilename = nullptr);
    // The packages that must be loaded before this file's asset can be made (a script class's parent).
    static TArray<FString> GetPackageDependencies(const FJsonObject& json);

    // @name asset types
    static void RegisterAssetType(const FString& typeName, FAssetFactory factory);
    static FAssetFactory FindAssetType(const FString& typeName);

    // @name tests
    // Points content at a fixture directory (empty: the project's Content/).
    static void SetContentRootForTests(const FString& directory);
};
