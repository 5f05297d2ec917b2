// The headers nearly every file of the server needs.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/Containers/Set.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/AssertionMacros.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Strings/Text.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/Optional.h"
#include "Core/Templates/SharedPointer.h"
