// Every test of this program runs with the marked properties checked.
#include "TestUtilities/PushModelVerification.h"

namespace QEnginePushModelVerification
{
const bool Registered = TestPushModelVerification::RegisterUnmarkedChangeListener();
}
