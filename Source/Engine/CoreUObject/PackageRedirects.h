// Script package redirects: content made against one native module finds its classes in another.
// The server is built without the Scaleform UI plug-in; its content names "/Script/ScaleformUI.GFxMoviePlayer"
// and finds the inert class "/Script/ScaleformUI_Null.GFxMoviePlayer". The engine configuration lists them:
//   [/Script/Engine.Engine]
//   +ActiveGameNameRedirects=(OldGameName="/Script/ScaleformUI",NewGameName="/Script/ScaleformUI_Null")
// Object lookups by path use a redirect when the old package itself is not there. Any thread.
#pragma once

#include "Core/CoreMinimal.h"

namespace UE::PackageRedirects
{
// oldPackage and newPackage are long names ("/Script/ScaleformUI"); a later entry for oldPackage replaces it.
void Add(const FString& oldPackage, const FString& newPackage);
// The package oldPackage is redirected to; "" when none (case is ignored, as package names do).
FString Find(const FString& oldPackage);
// Adds the ActiveGameNameRedirects of [/Script/Engine.Engine] in GEngineIni; an entry that lacks a
// name is a warning and skipped. Returns how many were added.
int32 LoadFromConfig();
// No redirects (between tests).
void Reset();
}  // namespace UE::PackageRedirects
