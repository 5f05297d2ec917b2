// DAVadiDevezo: the dedicated server's entry point.
#include "Core/CoreMinimal.h"

#include <cstdio>

DEFINE_LOG_CATEGORY_STATIC(LogServer, Log, All);

int main(int argc, char** argv)
{
    UE_LOG(LogServer, Display, "DAVadiDevezo starting");
    return 0;
}
