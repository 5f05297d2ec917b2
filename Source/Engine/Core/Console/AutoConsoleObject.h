// FAutoConsoleObject: base of the static registration helpers. It owns the registration of one
// console object and removes it when destroyed, so a helper declared at file scope registers at
// start-up and unregisters at exit.
#pragma once

#include "Core/Console/ConsoleObject.h"

class FAutoConsoleObject
{
public:
    FAutoConsoleObject(const FAutoConsoleObject&) = delete;
    FAutoConsoleObject& operator=(const FAutoConsoleObject&) = delete;
    virtual ~FAutoConsoleObject();

    // The registered object; null when the registration was refused (the name held another kind).
    IConsoleObject* GetTarget() const { return m_target; }

protected:
    explicit FAutoConsoleObject(IConsoleObject* target) : m_target(target) {}

private:
    IConsoleObject* m_target;
};
