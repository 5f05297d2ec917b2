// Everything a reflected class's header or source usually needs.
#pragma once

#include "CoreUObject/ClassBuilder.h"
#include "CoreUObject/CoreTypeTraits.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/Function.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/Interface.h"
#include "CoreUObject/ObjectIterator.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/UObjectGlobals.h"
#include "CoreUObject/WeakObjectPtr.h"
