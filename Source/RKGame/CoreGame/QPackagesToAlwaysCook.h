// The cooker's extra packages: every value of the engine configuration's section
// "/Script/Engine.PackagesToAlwaysCook" (whatever its key) is cooked even when nothing references it.
#pragma once

#include "Core/CoreMinimal.h"

// The engine configuration section the packages are named in.
extern const char* const QPackagesToAlwaysCookSection;

// Adds each value of the section to packagesToCook, in the section's order, unless an equal name
// (ignoring case) is there already. A missing section changes nothing and is not created.
void QAddPackagesToAlwaysCook(TArray<FString>& packagesToCook);

// Binds the handler to the engine's cook hook; the module does it once at start-up.
void QBindCookHooks();
