// The weapon card statistics, by fixed stat names: what a weapon reports and its item card renders.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Strings/Text.h"

using FQWeaponCardStatMap = TMap<FName, FText>;
