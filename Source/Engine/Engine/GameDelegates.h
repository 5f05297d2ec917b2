// FGameDelegates: the hooks through which the engine asks the game module about engine-wide work
// the game has a say in. Each is bound once by the game module at start-up; the engine calls it when
// it does that work (the cooker, when it gathers the packages to cook).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"

// [in,out] the cooker's package names, extended in place with the packages the game adds.
DECLARE_DELEGATE_OneParam(FCookModificationDelegate, TArray<FString>&);

class FGameDelegates
{
public:
    static FGameDelegates& Get();

    FCookModificationDelegate& GetCookModificationDelegate() { return m_cookModificationDelegate; }

private:
    FCookModificationDelegate m_cookModificationDelegate;
};
