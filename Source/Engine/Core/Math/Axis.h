// The axes of a matrix or transform, as the engine names them.
#pragma once

namespace EAxis
{
enum Type
{
    None,
    X,
    Y,
    Z,
};
}
